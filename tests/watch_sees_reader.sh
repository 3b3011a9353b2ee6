#!/bin/sh
# Each way of run_bitdemo.sh that watches standard input must fail a program
# that reads it, with the temporary directory of its files under a name whose
# characters strace escapes: a quote, a backslash, a space and a letter outside
# ASCII.
# Usage: watch_sees_reader.sh RUN_BITDEMO GOLDEN NEWLINE READER WAY...
set -u
script=$1 golden=$2 newline=$3 reader=$4
shift 4

dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
tmp=$dir/'tmp "q\ é'
mkdir "$tmp" || exit 1

missed=
for way in "$@"; do
    TMPDIR=$tmp sh "$script" "$way" "$golden" "$newline" "$reader" 2>"$dir/stderr" </dev/null
    grep -q 'standard input' "$dir/stderr" || missed="$missed $way"
done
if [ -n "$missed" ]; then
    echo "FAIL: the program read standard input, and these ways did not see it:$missed" >&2
    exit 1
fi
