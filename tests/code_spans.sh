#!/bin/sh
# No code span of a Markdown file may be broken over two lines: GitHub shows the
# break as a space, but a command copied from the file itself would paste as
# two commands. cmark-gfm, GitHub's own parser, gives each span the lines it
# starts and ends on, wherever it stands: in a paragraph, a list or a quote.
# Usage: code_spans.sh CMARK_GFM FILE...
# Exits 77, which the test takes for skipped, where CMARK_GFM is not a program:
# configure found none, or it has gone since.
set -u
cmark=$1
shift
if [ ! -f "$cmark" ] || [ ! -x "$cmark" ]; then
    echo "cmark-gfm is not installed (on Debian: apt-get install cmark-gfm):" \
        "the code spans of $* go unchecked"
    exit 77
fi
status=0
for file in "$@"; do
    xml=$("$cmark" -e table --sourcepos -t xml "$file") ||
        { echo "FAIL: $cmark could not read $file" >&2; exit 1; }
    # <code sourcepos="LINE:COLUMN-LINE:COLUMN">, a span's start and end.
    spans=$(printf '%s\n' "$xml" | grep -o '<code sourcepos="[0-9]*:[0-9]*-[0-9]*:')
    [ -n "$spans" ] || { echo "FAIL: $cmark gave the place of no code span in $file" >&2; exit 1; }
    starts=$(printf '%s\n' "$spans" | awk -F'[":-]' '$2 != $4 { print $2 }')
    [ -n "$starts" ] || continue
    echo "FAIL: a code span is broken over two lines:" >&2
    printf '%s\n' "$starts" |
        awk 'NR == FNR { start[$1]; next } FNR in start { print FILENAME ":" FNR ": " $0 }' - "$file" >&2
    status=1
done
exit "$status"
