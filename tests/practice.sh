#!/bin/sh
# Turns the README's practice problems into programs and their expected output.
# Usage: practice.sh CMARK_GFM README MAIN_CPP GOLDEN_LITTLE GOLDEN_BIG NEWLINE OUTDIR
#
# The README is read as cmark-gfm, GitHub's own parser, reads it with GitHub's
# extensions, so that a block or a link counts in whatever form GitHub shows
# it, and only where it does: a link in a code span is none. What it cannot
# vouch for fails: HTML anywhere in the README, which GitHub could show as
# code or give an anchor, and a node of the XML that this reader does not know.
#
# A problem is a level-3 heading "N. TITLE" under "## Practice problems", N its
# place there. Its change is a block of code with the info string "diff", of
# one "-" line, which must stand exactly once in MAIN_CPP, and one "+" line that
# takes its place, and it links to its answer with a link that a reader can
# see. From that section's heading to the next section's, no other block of
# code may stand, in any form, nor an image, which could show anything, nor
# what an answer gives for a line, wherever its text stands: a reader would
# meet an answer there before predicting. So that no character there can pass
# for another or for none, all of them are ASCII. The answer of problem N is
# under "### [Answer to problem N](#ANCHOR)" in "## Answers to the practice
# problems", where ANCHOR is the problem heading's; no other heading may have
# either anchor, where a link could land instead. It holds one or more blocks
# of "LINE | TEXT" rows, without an info string, each right after a paragraph
# that starts with "On every host", "On a little-endian host" or "On a
# big-endian host" and ends with a colon; a row gives the text of a line that
# the change changes. No other block of code, nor an image, stands in that
# section, so that all it shows of the transcript is proven.
#
# It writes the README as cmark-gfm reads it to OUTDIR/readme.xml, and for the
# Nth problem OUTDIR/problem-N.cpp, MAIN_CPP with the change made, and
# OUTDIR/problem-N-little-endian.txt and -big-endian.txt: the golden
# transcript of that byte order with the answer's lines put in, each line
# ended as NEWLINE says (lf or crlf). It stops with status 1 and the reason if a
# problem or an answer does not have that shape, if the links between them are
# missing, or if an answer gives a line that does not change, and with status 3
# if a "-" line is not in MAIN_CPP once, naming every problem whose line that
# is: a reader's change to MAIN_CPP does that, and so does a README whose "-"
# line MAIN_CPP does not hold once as it stands.
set -u
[ "$#" -eq 7 ] ||
    { echo "usage: $0 CMARK_GFM README MAIN_CPP GOLDEN_LITTLE GOLDEN_BIG NEWLINE OUTDIR" >&2; exit 2; }
case $6 in
lf) eol='\n' ;;
crlf) eol='\r\n' ;;
*) echo "unknown newline: $6" >&2; exit 2 ;;
esac
xml=$7/readme.xml
"$1" -e table -e strikethrough -e autolink -e tagfilter -e tasklist -e footnotes --sourcepos -t xml "$2" >"$xml" ||
    { echo "The practice problems cannot be tested: $1 could not read $2" >&2; exit 1; }

exec awk -v readme="$2" -v outdir="$7" -v eol="$eol" '
# A fault in the README. A line it quotes goes on a line of its own, which
# CMake shows as it stands.
function fail(message) {
    if (problem) message = "problem " problem " (" title[problem] "): " message
    print "The practice problems cannot be tested: " readme ": " message | "cat 1>&2"
    failed = 1
    exit 1
}
# Which byte order a paragraph introduces an answer block for, if any.
function host_of(text) {
    if (text !~ /:$/) return ""
    if (text ~ /^On every host/) return "every"
    if (text ~ /^On a little-endian host/) return "little"
    if (text ~ /^On a big-endian host/) return "big"
    return ""
}
# The anchor GitHub gives a heading of ASCII text: lower case, without what is
# not a letter, a digit, "_", "-" or a space, and a hyphen for each space.
function anchor(text) {
    text = tolower(text)
    gsub(/[^a-z0-9_ -]/, "", text)
    gsub(/ /, "-", text)
    return "#" text
}

# The XML escapes these four characters, and no others.
function unescape(text) {
    gsub(/&lt;/, "<", text)
    gsub(/&gt;/, ">", text)
    gsub(/&quot;/, "\"", text)
    gsub(/&amp;/, "\\&", text)
    return text
}
function attribute(tag, name) {
    if (!match(tag, " " name "=\"[^\"]*\"")) return ""
    return unescape(substr(tag, RSTART + length(name) + 3, RLENGTH - length(name) - 4))
}
# The README line that a node starts on.
function line_of(tag) { return attribute(tag, "sourcepos") + 0 }

# A node with children, at DEPTH 1 if it is a block of the document itself.
# Only a paragraph right before a block of rows can introduce it.
function open_node(name, tag, depth) {
    if (depth == 1 && name != "paragraph") host = ""
    if (name == "image") {
        if (section != "") fail("line " line_of(tag) ": no image may stand here, which could show anything")
        images++
    }
    if (name ~ /^(paragraph|heading|table_header|table_row)$/) shows()
    else if (name == "table_cell") shows(" ")
    if (name == "heading") {
        level = attribute(tag, "level") + 0
        heading_depth = depth
        heading_line = line_of(tag)
        form = plain = ""
    }
    else if (name == "paragraph") text = ""
    else if (name == "link") {
        target = attribute(tag, "destination")
        form = form "["
        link_text = ""
    }
    # Any other node in a heading gives it a form that no rule below accepts.
    else form = form "<" name ">"
}
function close_node(name, depth) {
    if (name == "image") images--
    else if (name == "link") {
        form = form "](" target ")"
        # A link counts where a reader sees it: with a letter or a digit.
        if (section == "problems" && problem && link_text ~ /[A-Za-z0-9]/ &&
            target == "#answer-to-problem-" problem) linked[problem] = 1
    }
    else if (name == "heading") heading_ends()
    else if (name == "paragraph" && depth == 1) host = host_of(text)
}
# A node without children: its TEXT, where it has one.
function leaf(name, tag, text_of, depth) {
    if (name == "code_block") { code_block(tag, text_of, depth); return }
    if (depth == 1) host = ""
    if (name ~ /^html_/)
        fail("line " line_of(tag) ": HTML, which GitHub could show as code or give an anchor, stands in the README")
    if (name == "image" && section != "") fail("line " line_of(tag) ": no image may stand here, which could show anything")
    if (name == "text" || name == "code") {
        form = form (name == "code" ? "`" text_of "`" : text_of)
        text = text (name == "code" ? "`" text_of "`" : text_of)
        # GitHub leaves the text of an image out of the anchor of a heading.
        if (!images) plain = plain text_of
        link_text = link_text text_of
        if (name == "text" && text_of ~ /:[a-z0-9_+-]+:/ && section == "problems")
            fail("line " line_of(tag) ": an emoji code, which GitHub shows as a picture")
        shows(text_of)
    }
    else if (name == "softbreak" || name == "linebreak") { form = form " "; text = text " "; plain = plain " "; shows(" ") }
    else form = form "<" name ">"
}
# What a reader of the practice section sees: its blocks and the rows of its
# tables a line each, and every other break a space.
function shows(what) {
    if (section != "problems") return
    if (what ~ /[\200-\377]/)
        fail("a character that is not ASCII, which could pass for another or for none, stands in the practice section")
    gsub(/[\t\n\r\f\v]/, " ", what)
    shown = shown (what == "" ? "\n" : what)
}
# White space, which a browser shows as one space, as one space.
function squeezed(what) {
    gsub(/[ \t\n\r\f\v]+/, " ", what)
    return what
}
# Whether the practice section shows WHAT, not as part of a longer word or
# number: "3 1" stands in "3 1 |", not in "3 1s".
function shown_in(what,    from, at, before, after) {
    if (what !~ /[^ ]/) return 0
    for (from = 1; (at = index(substr(seen, from), what)); from += at) {
        before = substr(seen, from + at - 2, 1)
        after = substr(seen, from + at - 1 + length(what), 1)
        if (before !~ /[A-Za-z0-9]/ && after !~ /[A-Za-z0-9]/) return 1
    }
    return 0
}

# A heading of the document ends a section, starts a problem or starts an
# answer. Each heading, wherever it stands, takes an anchor: the one its text
# gives, or for a later heading of the same text, that anchor with "-1",
# "-2" and so on.
function heading_ends(    n, rest, given) {
    given = anchor(plain)
    anchors[given]++
    if (headings[given]) anchors[given "-" headings[given]]++
    headings[given]++
    if (heading_depth != 1) return
    if (level == 1 && section != "") fail("line " heading_line ": a level-1 heading in a section of level 2")
    if (level <= 2) {
        if (section == "problems") count = problem
        section = level == 2 && form == "Practice problems" ? "problems" : \
            level == 2 && form == "Answers to the practice problems" ? "answers" : ""
        if (section != "" && sections[section]++) fail("line " heading_line ": a second section \"" form "\"")
        problem = 0
    } else if (level == 3 && section == "problems") {
        problem++
        # The title without its number, which CMake would set apart with two
        # spaces.
        title[problem] = form
        sub(/^[0-9]*[.] */, "", title[problem])
        if (index(form, problem ". ") != 1) fail("its heading, at line " heading_line ", does not start with \"" problem ". \"")
        anchor_of[problem] = given
    } else if (level == 3 && section == "answers") {
        problem = 0
        if (!match(form, /^\[Answer to problem [0-9]+\]\(/))
            fail("an answer heading is \"### [Answer to problem N](#ANCHOR)\", and that of line " heading_line " is not")
        rest = substr(form, RLENGTH + 1)
        n = substr(form, length("[Answer to problem ") + 1) + 0
        if (n < 1 || n > count || n in answered) fail("the heading of line " heading_line " answers no problem, or one answered before")
        problem = n
        answered[n] = 1
        if (rest != anchor_of[n] ")") fail("its answer does not link back to " anchor_of[n])
    }
}

function code_block(tag, text_of, depth,    line, rows, n, i, number) {
    line = line_of(tag)
    sub(/\n$/, "", text_of)
    n = split(text_of, rows, "\n")
    if (section == "problems") {
        shows()
        shows(text_of)
        if (!problem) fail("line " line ": a block of code stands before the first problem, where a reader meets it before predicting")
        if (attribute(tag, "info") != "diff" || depth != 1 || blocks[problem]++)
            fail("line " line ": no block but its change may stand under it: an answer goes under \"## Answers to the practice problems\"")
        for (i = 1; i <= n; i++) {
            if (rows[i] ~ /^-/ && !(problem in old)) old[problem] = substr(rows[i], 2)
            else if (rows[i] ~ /^\+/ && !(problem in new)) new[problem] = substr(rows[i], 2)
            else fail("its change, at line " line ", is one \"-\" line and one \"+\" line, and this is not:\n  " rows[i])
        }
    } else if (section == "answers") {
        if (!problem) fail("line " line ": a block of code stands before the first answer, where no answer proves it")
        if (depth != 1 || host == "" || attribute(tag, "info") != "")
            fail("line " line ": a block of an answer has no info string and stands right after a line such as \"On every host:\", and this one does not")
        for (i = 1; i <= n; i++) {
            if (!match(rows[i], /^ *[0-9]+ \| /)) fail("an answer row is \"LINE | TEXT\", and this one, in the block at line " line ", is not:\n  " rows[i])
            number = substr(rows[i], 1, RLENGTH) + 0
            if (number < 1 || number > golden_lines["little"]) fail("there is no line " number)
            if ((problem, host, number) in answer) fail("line " number " is given twice")
            answer[problem, host, number] = substr(rows[i], RLENGTH + 1)
            rows_of[problem]++
        }
    }
    host = ""
}

# The files by name, so that an empty one is not taken for the next.
FILENAME == ARGV[1] { source[++source_lines] = $0; next }
FILENAME == ARGV[2] { golden["little", FNR] = $0; golden_lines["little"] = FNR; next }
FILENAME == ARGV[3] { golden["big", FNR] = $0; golden_lines["big"] = FNR; next }

# From here on, the README as cmark-gfm writes it in XML: a line for each node,
# indented by its depth, but for the text of a leaf, which runs on until its
# closing tag. The text escapes "<", so the first "<" in it starts that tag.
literal != "" {
    end = index($0, "</" literal ">")
    if (!end) { content = content "\n" $0; next }
    leaf(literal, tag, unescape(content "\n" substr($0, 1, end - 1)), depth)
    literal = ""
    next
}
{ sub(/^ +/, "") }
/^<[?!]/ { next }
# An attribute that holds a line break, as the info string of a fence can.
!/^<[^>]*>/ { fail("line " line_of($0) ": a node whose attributes run over a line break, which this reader cannot follow") }
/^<\// { depth--; close_node(substr($0, 3, length($0) - 3), depth); next }
{
    name = substr($0, 2)
    sub(/[ \/>].*/, "", name)
    # cmark-gfm writes a footnote as "<<unknown>".
    if (name !~ /^[a-z_]+$/) fail("line " line_of($0) ": a node this reader does not know, such as a footnote")
}
/\/>$/ { leaf(name, $0, "", depth); next }
{
    start = index($0, ">")
    if (index($0, " xml:space=\"preserve\"")) {
        end = index($0, "</" name ">")
        if (end) { leaf(name, $0, unescape(substr($0, start + 1, end - start - 1)), depth); next }
        literal = name
        tag = substr($0, 1, start)
        content = substr($0, start + 1)
        next
    }
    open_node(name, $0, depth)
    depth++
}

END {
    if (failed) exit 1
    if (section == "problems") { count = problem; problem = 0 }
    if (!count) fail("there are no practice problems")
    split("every little big", hosts, " ")
    seen = squeezed(shown)
    for (problem = 1; problem <= count; problem++) {
        if (!(problem in old) || !(problem in new)) fail("it has no ```diff block of one change")
        if (!linked[problem]) fail("it has no link to #answer-to-problem-" problem)
        if (!(problem in answered)) fail("it has no answer under \"## Answers to the practice problems\"")
        if (!rows_of[problem]) fail("its answer gives no line")
        if (anchors[anchor_of[problem]] != 1 || anchors["#answer-to-problem-" problem] != 1)
            fail("another heading has its anchor or that of its answer, where a link between them could land")
        for (h = 1; h <= 3; h++)
            for (i = 1; i <= golden_lines["little"]; i++)
                if ((problem, hosts[h], i) in answer && shown_in(squeezed(answer[problem, hosts[h], i])))
                    fail("what its answer gives for line " i " stands in the practice section too, where a reader meets it before predicting")
    }
    problem = 0

    # Each "-" line that main.cpp does not hold once, with the problems that
    # replace it.
    for (p = 1; p <= count; p++) {
        found = 0
        for (i = 1; i <= source_lines; i++) if (source[i] == old[p]) found++
        if (found == 1) continue
        if (!(old[p] in replacers)) { gone[++gone_lines] = old[p]; times[old[p]] = found }
        replacers[old[p]] = replacers[old[p]] " " p
    }
    if (gone_lines) {
        message = "The practice problems cannot be tested: each one is main.cpp as it" \
            " stands with one line replaced."
        for (g = 1; g <= gone_lines; g++) {
            n = split(replacers[gone[g]], numbers, " ")
            names = numbers[1]
            for (k = 2; k <= n; k++) names = names (k == n ? " and " : ", ") numbers[k]
            message = message (g == 1 ? " " : "") "main.cpp " \
                (times[gone[g]] ? "holds " times[gone[g]] " times, not once," : "does not hold") \
                " the line that " (n == 1 ? "problem " names " replaces" : "problems " names " replace") \
                ":\n  " gone[g] "\n"
        }
        printf "%sWhile main.cpp holds a change, yours or that of a problem, that is to be" \
            " expected: `git checkout main.cpp` undoes the change. If it holds none, the fault" \
            " is in README.md.\n", message | "cat 1>&2"
        exit 3
    }

    for (problem = 1; problem <= count; problem++) {
        variant = outdir "/problem-" problem ".cpp"
        for (i = 1; i <= source_lines; i++) print (source[i] == old[problem] ? new[problem] : source[i]) > variant
        close(variant)

        for (h = 1; h <= 2; h++) {
            order = h == 1 ? "little" : "big"
            expected = outdir "/problem-" problem "-" order "-endian.txt"
            for (i = 1; i <= golden_lines[order]; i++) {
                # Which answer block gives this line, if any.
                given = ""
                if ((problem, "every", i) in answer) given = "every"
                if ((problem, order, i) in answer) {
                    if (given != "") fail("line " i " is given for every host and for one")
                    given = order
                }
                written = given != "" ? answer[problem, given, i] : golden[order, i]
                if (given != "" && written == golden[order, i])
                    fail("line " i " does not change on a " order "-endian host")
                printf "%s" eol, written > expected
            }
            close(expected)
        }
    }
}' "$3" "$4" "$5" "$xml"
