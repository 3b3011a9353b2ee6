#!/bin/sh
# Runs a command with its standard output in a file, then prints the file: the
# terminal and the file get the same bytes, and the command's exit status is
# this script's.
# Usage: run_into_file.sh FILE COMMAND...
set -u
file=$1
shift
"$@" >"$file"
status=$?
cat "$file"
exit "$status"
