#!/bin/sh
# The README's annotated listing and the manual page's example must show the
# transcript character for character, so that neither can drift from the
# program, and no code span of the README may be broken over two lines, where
# it would paste as two commands. The listing's line numbers and its format
# column are not compared.
# Usage: docs_match.sh README MANPAGE GOLDEN   (GOLDEN: the little-endian one)
set -u
readme=$1 page=$2 golden=$3
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
status=0

# compare NAME FILE: FILE, taken from NAME, must be the golden transcript.
compare() {
    if ! cmp -s "$golden" "$2"; then
        echo "FAIL: $1 differs from $golden:" >&2
        diff "$golden" "$2" >&2
        status=1
    fi
}

# The first code block after the heading; a row is "LINE | OUTPUT | FORMAT",
# and OUTPUT is padded with spaces to the width of the longest.
awk -F'|' '
/^## The transcript, line by line$/ { section = 1; next }
section && /^```/ { if (inside) exit; inside = 1; next }
inside && $1 ~ /^ *[0-9]+ $/ {
    output = substr($2, 2)
    sub(/ +$/, "", output)
    print output
}' "$readme" >"$dir/listing"
compare "the listing in $readme" "$dir/listing"

# The example's lines after the command, with the page's escaped minus signs
# as the minus signs they render.
awk '
/^\$ \\fBbitdemo\\fP$/ { inside = 1; next }
inside && /^\.EE$/ { exit }
inside { gsub(/\\-/, "-"); print }' "$page" >"$dir/example"
compare "the example in $page" "$dir/example"

# No code span may hold a line break. Spans are found as CommonMark finds them:
# a run of backticks opens one and the next run of as many closes it, a run
# that nothing closes in its paragraph is plain text, and so is a backtick after
# a backslash. They are looked for in paragraphs, list items, block quotes,
# headings and table rows (lines that begin with "#" or "|"), and not in fenced
# code blocks (of three or more backticks or tildes), indented code blocks or
# HTML blocks. Indentation is counted in spaces.
broken=$(awk '
function run_at(text, i) { match(substr(text, i), /^`+/); return RLENGTH }
# Adds a line to the inline text that spans are looked for in.
function add(line) {
    if (!lines) first = FNR
    text = lines ? text "\n" line : line
    shown[lines++] = line
}
# Looks for spans in the text so far, then starts anew.
function flush(   i, n, j, k, closed, before) {
    for (i = 1; i <= length(text); ) {
        if (substr(text, i, 1) == "\\") { i += 2; continue }
        if (substr(text, i, 1) != "`") { i++; continue }
        n = run_at(text, i)
        closed = 0
        for (j = i + n; (k = index(substr(text, j), "`")) > 0; j += run_at(text, j)) {
            j += k - 1
            if (run_at(text, j) == n) { closed = 1; break }
        }
        if (!closed) { i += n; continue }
        if (index(substr(text, i, j - i), "\n")) {
            before = substr(text, 1, i)
            k = gsub(/\n/, "", before)
            print FILENAME ":" first + k ": " shown[k]
        }
        i = j + n
    }
    text = ""; lines = 0
}
{
    match($0, /^ */)
    indent = RLENGTH
    rest = substr($0, indent + 1)
}
fence != "" {
    if (indent <= list + 3 && rest ~ ("^" fence "+ *$")) fence = ""
    next
}
html { if (rest == "") html = 0; next }
rest == "" { flush(); blank = 1; next }
{
    if (blank && indent < list) list = 0
    blank = 0
}
# An indented code block, which cannot break into a paragraph.
!lines && indent >= list + 4 { next }
# A fence; one of backticks has none in its info string.
indent <= list + 3 && match(rest, /^(```+|~~~+)/) &&
        !(rest ~ /^`/ && substr(rest, RLENGTH + 1) ~ /`/) {
    flush()
    fence = substr(rest, 1, RLENGTH)
    next
}
!lines && rest ~ /^<[A-Za-z\/!?]/ { html = 1; next }
indent <= 3 && rest ~ /^(#|\|)/ { flush(); add($0); flush(); next }
indent <= 3 && match(rest, /^([-+*]|[0-9]+[.)])( +|$)/) { flush(); list = indent + RLENGTH }
{ add($0) }
END { flush() }' "$readme") || { echo "FAIL: the search for broken code spans failed" >&2; exit 1; }
if [ -n "$broken" ]; then
    echo "FAIL: a code span is broken over two lines:" >&2
    printf '%s\n' "$broken" >&2
    status=1
fi

exit "$status"
