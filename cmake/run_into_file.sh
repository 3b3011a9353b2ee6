#!/bin/sh
# Runs a command with its standard output in FILE, then copies FILE to this
# script's standard output. A file or a link at that path is removed first; a
# directory there stops the script, with rm's error. Exits with the command's
# status, or with 1 if FILE cannot be removed, made or copied.
# Usage: run_into_file.sh FILE COMMAND...
set -u
file=$1
shift
# Left in place, a link would send the output elsewhere, and one to a device
# could make the copy endless.
rm -f "$file" || exit 1
"$@" >"$file"
status=$?
cat "$file" || exit 1
exit "$status"
