#!/bin/sh
# Passes only when the build in BUILD_DIR has no work left, a re-run of CMake
# included. ninja -n plans the build and runs none of it.
# Usage: build_is_current.sh NINJA BUILD_DIR
set -u
plan=$("$1" -C "$2" -n 2>&1) || { printf '%s\n' "$plan" >&2; exit 1; }
case $plan in
*"ninja: no work to do."*) exit 0 ;;
esac
echo "FAIL: the build is not current. Its next steps would be:" >&2
printf '%s\n' "$plan" | grep -v '^ninja: Entering directory' | head -n 3 | sed 's/^/  /' >&2
echo "Build first (cmake --build $2), then test." >&2
exit 1
