# shellcheck shell=bash
# What the legs share: each leg sources this file from the project's root, in
# the environment that run gives it.
set -euo pipefail

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The two commands of the README's Quick start, exactly as written there.
mapfile -t quick_start < <(awk '
    /^## Quick start/ { section = 1; next }
    section && /^```/ { if (inside) exit; inside = 1; next }
    inside' README.md)
if [ "${#quick_start[@]}" -ne 2 ]; then
    echo "README.md: the Quick start block should hold two commands" >&2
    exit 1
fi

# The project's own C++ sources, for the linters.
# shellcheck disable=SC2034 # the legs that source this file use it
sources=(main.cpp tests/routines_test.cpp tests/reads_stdin.cpp bench/floor.cpp)

# The build's status line before the program's output, on the run target.
# shellcheck disable=SC2034 # the legs that source this file use it
status_line='^\[[0-9]+/[0-9]+\] bitdemo, as .* runs it:$'

# made PRESET: the build of PRESET, configured and built, for a leg that needs
# it; its output is shown only if it fails.
made() {
    { cmake --preset "$1" && cmake --build --preset "$1"; } >"$scratch/made.txt" 2>&1 ||
        { cat "$scratch/made.txt"; echo "the $1 build failed" >&2; exit 1; }
}

# copy_tree DIR: the project's files, as a clone has them, in a new DIR.
copy_tree() {
    mkdir "$1"
    git ls-files -z | xargs -0 cp --parents -t "$1"
}

# none_skipped CTEST_OUTPUT: every test ran. One skipped for want of a tool,
# cmark-gfm say, would pass unseen.
none_skipped() {
    ! grep -q '(Skipped)$' "$1" || { echo "a test was skipped: CI lacks what it needs" >&2; exit 1; }
}

# refused_stale CTEST_OUTPUT: ctest ran on a build with work left, and failed,
# said so, and passed no test.
refused_stale() {
    { grep -q 'the build is not current' "$1" && ! grep -q ' Passed ' "$1"; } ||
        { cat "$1"; echo "ctest ran tests on a build with work left" >&2; exit 1; }
}

# golden_of PRESET: the golden transcript that a preset's tests chose for its
# host's byte order and line ending.
golden_of() {
    grep -o '[^ "]*/transcript-[a-z-]*\.txt' "build/$1/tests/CTestTestfile.cmake" | head -n 1
}

# gone WHAT: neither the program nor transcript.txt of the default build
# outlived a build that failed at WHAT.
program_files=(build/default/transcript.txt build/default/bitdemo)
gone() {
    for file in "${program_files[@]}"; do
        { [ ! -e "$file" ] && [ ! -L "$file" ]; } ||
            { echo "$file outlived a build that failed at $1" >&2; exit 1; }
    done
}
# present: the program and transcript.txt of the default build are there, for
# a failed build to remove.
present() {
    for file in "${program_files[@]}"; do
        [ -e "$file" ] || { echo "$file is not there to be removed" >&2; exit 1; }
    done
}
