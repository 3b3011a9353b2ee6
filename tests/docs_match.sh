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

# No code span may hold a line break. Spans are paired as CommonMark pairs
# them within a paragraph: a run of backticks opens one and the next run of as
# many closes it, a run that nothing closes is plain text, and so is a backtick
# after a backslash. A paragraph ends at a blank line and before a fence, a
# heading ("#" to "######", then a space), a list item or a table; each row of
# a table (a header row with "|" and the row of dashes under it, then rows up
# to a blank line) and each heading is read alone. Skipped: fenced code (three
# or more backticks or tildes, to a closing fence), indented code, and HTML
# blocks, from a line outside a paragraph that begins with a tag to the next
# blank line.
# Unknown here, and unused in the README: block quotes, tabs, thematic breaks,
# setext headings, inline HTML and autolinks, link reference definitions.
broken=$(awk '
function run_at(text, i) { match(substr(text, i), /^`+/); return RLENGTH }
function add(line) {
    if (!lines) first = FNR
    shown[lines++] = line
}
# Pairs the runs of backticks in the lines so far, then starts anew.
function flush(   text, i, n, j, k, closed, before) {
    text = shown[0]
    for (i = 1; i < lines; i++) text = text "\n" shown[i]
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
    lines = 0
}
function alone(line) { flush(); add(line); flush() }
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
rest == "" { flush(); blank = 1; table = 0; next }
{
    if (blank && indent < list) list = 0
    blank = 0
}
table { alone($0); next }
# Indented code, which cannot break into a paragraph.
!lines && indent >= list + 4 { next }
# A fence; one of backticks has none in its info string.
indent <= list + 3 && match(rest, /^(```+|~~~+)/) &&
        !(rest ~ /^`/ && substr(rest, RLENGTH + 1) ~ /`/) {
    flush()
    fence = substr(rest, 1, RLENGTH)
    next
}
!lines && rest ~ /^<\/?[A-Za-z]/ { html = 1; next }
indent <= 3 && rest ~ /^#+( |$)/ && rest !~ /^#######/ { alone($0); next }
# The row of dashes under a header row makes the two of them a table.
lines && shown[lines - 1] ~ /\|/ && rest ~ /^\|? *:?-+:? *(\| *:?-+:? *)*\|? *$/ && rest ~ /\|/ {
    header = shown[--lines]
    flush()
    alone(header)
    table = 1
    next
}
indent <= 3 && match(rest, /^([-+*]|[0-9]+[.)])( +|$)/) { flush(); list = indent + RLENGTH }
{ add($0) }
END { flush() }' "$readme") || { echo "FAIL: the search for broken code spans failed" >&2; exit 1; }
if [ -n "$broken" ]; then
    echo "FAIL: a code span is broken over two lines:" >&2
    printf '%s\n' "$broken" >&2
    status=1
fi

exit "$status"
