#!/bin/sh
# The README's annotated listing and the manual page's example must show the
# transcript character for character, so that neither can drift from the
# program. The listing's line numbers and its format column are not compared.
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

exit "$status"
