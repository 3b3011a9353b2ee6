#!/bin/sh
# The watch on standard input, wherever the temporary directory is: under a
# link, and under a name with characters that strace escapes (a quote, a
# backslash and a letter outside ASCII). Each way of run_bitdemo.sh that
# watches standard input must pass the program and fail the same program with
# a read of standard input put in.
# Usage: watch_any_tmpdir.sh RUN_BITDEMO GOLDEN NEWLINE PROGRAM READER WAY...
set -u
script=$1 golden=$2 newline=$3 program=$4 reader=$5
shift 5

dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
# A real path, so that the link below works wherever TMPDIR is.
dir=$(CDPATH='' cd -P -- "$dir" && pwd -P) || exit 1
real=$dir/'tmp "q\ é'
mkdir "$real" && ln -s "$real" "$dir/link" || exit 1

failed='' missed=''
for way in "$@"; do
    TMPDIR=$dir/link sh "$script" "$way" "$golden" "$newline" "$program" </dev/null 2>"$dir/stderr" ||
        { cat "$dir/stderr" >&2; failed="$failed $way"; }
    TMPDIR=$dir/link sh "$script" "$way" "$golden" "$newline" "$reader" </dev/null 2>"$dir/stderr"
    grep -q 'standard input' "$dir/stderr" || missed="$missed $way"
done
[ -z "$failed" ] || echo "FAIL: these ways failed the program:$failed" >&2
[ -z "$missed" ] || echo "FAIL: the program read standard input, and these ways did not see it:$missed" >&2
[ -z "$failed$missed" ]
