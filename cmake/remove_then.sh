#!/bin/sh
# Removes FILE, then runs COMMAND in this script's place.
# Usage: remove_then.sh FILE COMMAND...
set -u
file=$1
shift
rm -f "$file" || exit 1
exec "$@"
