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
# A real path, which no command takes for an option.
dir=$(CDPATH='' cd -P -- "$dir" && pwd -P) || exit 1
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
# after a backslash. A paragraph ends at a blank line and where a fence, a
# heading ("#" to "######", then a space), a block quote, a table, an HTML
# block or a list item may break into it: an item of the list it is in, or a
# bullet or an item numbered 1 that is not empty. A table is a header row over
# a row of dashes with as many cells, with a "|" in one of them or a ":" in the
# dashes, and the rows below it up to a blank line or another block; each of
# its rows, and each heading, is read alone. A block quote's lines are read
# without their markers. Skipped: fenced code (three or more backticks or
# tildes, to a closing fence), indented code, and HTML blocks (to their end
# tag, "-->", "?>", ">" or "]]>", or to a blank line, as each kind ends).
# Indentation is counted in spaces. Unknown here, and unused in the README:
# tabs, thematic breaks, setext headings, inline HTML, autolinks and links,
# link reference definitions, blocks but paragraphs in a block quote, and
# blocks but paragraphs, lists and fences on lines of their own in a list item.
broken=$(awk '
function run_at(text, i) { match(substr(text, i), /^`+/); return RLENGTH }
# How many cells a table row has: its bars but any at its ends, plus one.
function cells(row) {
    gsub(/\\\|/, "", row)
    sub(/^ *\|/, "", row)
    sub(/\| *$/, "", row)
    return gsub(/\|/, "", row) + 1
}
# How the HTML block that rest begins ends: at a line that matches what this
# returns, or at a blank line ("blank"); "" where rest begins none.
function html_end_of(rest, in_paragraph,   low) {
    low = tolower(rest)
    if (low ~ /^<(pre|script|style|textarea)([ >]|$)/) return "</(pre|script|style|textarea)>"
    if (low ~ /^<!--/) return "-->"
    if (low ~ /^<\?/) return "\\?>"
    if (low ~ /^<![a-z]/) return ">"
    if (low ~ /^<!\[cdata\[/) return "]]>"
    if (low ~ ("^</?(" block_tags ")([ >]|/>|$)")) return "blank"
    if (!in_paragraph && low ~ lone_tag) return "blank"
    return ""
}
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
BEGIN {
    blank = 1
    block_tags = "address|article|aside|base|basefont|blockquote|body|caption|center|col|" \
        "colgroup|dd|details|dialog|dir|div|dl|dt|fieldset|figcaption|figure|footer|form|" \
        "frame|frameset|h[1-6]|head|header|hr|html|iframe|legend|li|link|main|menu|" \
        "menuitem|nav|noframes|ol|optgroup|option|p|param|search|section|summary|table|" \
        "tbody|td|tfoot|th|thead|title|tr|track|ul"
    # A line of one open or close tag alone, with the attributes CommonMark
    # allows; \047 is a single quote.
    value = "([^ \"\047=<>`]+|\047[^\047]*\047|\"[^\"]*\")"
    attribute = "( +[a-z_:][a-z0-9_.:-]*( *= *" value ")?)"
    lone_tag = "^(<[a-z][a-z0-9-]*" attribute "* */?>|</[a-z][a-z0-9-]* *>) *$"
}
{
    # A quote marker is taken off; a line without one goes on with the
    # quote only as the lazy continuation of a paragraph.
    line = $0
    quoted = match(line, /^ ? ? ?>/)
    if (quoted) {
        line = substr(line, RLENGTH + 1)
        sub(/^ /, "", line)
        if (!in_quote) { flush(); table = 0 }
    } else if (in_quote && !lines) {
        in_quote = 0
    }
    in_quote = quoted || (in_quote && lines)
    match(line, /^ */)
    indent = RLENGTH
    rest = substr(line, indent + 1)
}
fence != "" {
    if (indent <= list + 3 && rest ~ ("^" fence "+ *$")) fence = ""
    next
}
html_end != "" {
    if (html_end == "blank" ? rest == "" : tolower(rest) ~ html_end) html_end = ""
    if (rest == "") blank = 1
    next
}
rest == "" { flush(); blank = 1; table = 0; next }
{
    if (blank && indent < list) list = 0
    blank = 0
}
# Indented code, which cannot break into a paragraph.
!lines && indent >= list + 4 { table = 0; next }
# A fence; one of backticks has none in its info string.
indent <= list + 3 && match(rest, /^(```+|~~~+)/) &&
        !(rest ~ /^`/ && substr(rest, RLENGTH + 1) ~ /`/) {
    flush()
    table = 0
    fence = substr(rest, 1, RLENGTH)
    next
}
indent <= 3 && (end = html_end_of(rest, lines > 0)) != "" {
    flush()
    table = 0
    if (end == "blank" || tolower(rest) !~ end) html_end = end
    next
}
indent <= 3 && rest ~ /^#+( |$)/ && rest !~ /^#######/ { table = 0; alone(line); next }
indent <= 3 && match(rest, /^([-+*]|[0-9]+[.)])( +|$)/) &&
        (!lines || (list && indent < list) || rest ~ /^([-+*]|1[.)]) +[^ ]/) {
    flush()
    table = 0
    list = indent + RLENGTH
}
table { alone(line); next }
# The row of dashes under a header row makes the two of them a table.
lines && indent <= 3 && rest ~ /^\|? *:?-+:? *(\| *:?-+:? *)*\|? *$/ &&
        (rest ~ /[|:]/ || shown[lines - 1] ~ /\|/) && cells(rest) == cells(shown[lines - 1]) {
    header = shown[--lines]
    flush()
    alone(header)
    table = 1
    next
}
{ add(line) }
END { flush() }' "$readme") || { echo "FAIL: the search for broken code spans failed" >&2; exit 1; }
if [ -n "$broken" ]; then
    echo "FAIL: a code span is broken over two lines:" >&2
    printf '%s\n' "$broken" >&2
    status=1
fi

exit "$status"
