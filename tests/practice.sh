#!/bin/sh
# Turns the README's practice problems into programs and their expected output.
# Usage: practice.sh README MAIN_CPP GOLDEN_LITTLE GOLDEN_BIG NEWLINE OUTDIR
#
# A problem is a "### " heading under "## Practice problems". Its change is a
# ```diff block of one "-" line, which must stand exactly once in MAIN_CPP, and
# one "+" line that takes its place, and a link to its answer follows. The
# answer of problem N is under "### [Answer to problem N](#ANCHOR)" in
# "## Answers to the practice problems", where ANCHOR is the problem heading's,
# and holds one or more blocks of "LINE | TEXT" rows, each under a line that
# starts with "On every host", "On a little-endian host" or "On a big-endian
# host" and ends with a colon; a row gives the text of a line that the change
# changes. Under a problem no block but its change may stand, so that no answer
# is seen there before predicting.
#
# For the Nth problem it writes OUTDIR/problem-N.cpp, MAIN_CPP with the change
# made, and OUTDIR/problem-N-little-endian.txt and -big-endian.txt: the golden
# transcript of that byte order with the answer's lines put in, each line
# ended as NEWLINE says (lf or crlf). It stops with status 1 and the reason if a
# problem or an answer does not have that shape, if the links between them are
# missing, or if an answer gives a line that does not change, and with status 3
# if a "-" line is not in MAIN_CPP once, naming every problem whose line that
# is: a reader's change to MAIN_CPP does that, and so does a README whose "-"
# line MAIN_CPP does not hold once as it stands.
set -u
[ "$#" -eq 6 ] || { echo "usage: $0 README MAIN_CPP GOLDEN_LITTLE GOLDEN_BIG NEWLINE OUTDIR" >&2; exit 2; }
case $5 in
lf) eol='\n' ;;
crlf) eol='\r\n' ;;
*) echo "unknown newline: $5" >&2; exit 2 ;;
esac

exec awk -v readme="$1" -v outdir="$6" -v eol="$eol" '
# A fault in the README. A line it quotes goes on a line of its own, which
# CMake shows as it stands.
function fail(message) {
    if (problem) message = "problem " problem " (" title[problem] "): " message
    print "The practice problems cannot be tested: " readme ": " message | "cat 1>&2"
    failed = 1
    exit 1
}
# Which byte order a line of text introduces an answer block for, if any.
function host_of(line) {
    if (line !~ /:$/) return ""
    if (line ~ /^On every host/) return "every"
    if (line ~ /^On a little-endian host/) return "little"
    if (line ~ /^On a big-endian host/) return "big"
    return ""
}
# The anchor GitHub gives a heading of ASCII letters, digits, dots and single
# spaces between them, the only headings whose anchor this knows: lower case,
# without the dots, a hyphen for each space.
function anchor(heading) {
    if (heading !~ /^[A-Za-z0-9.]+( [A-Za-z0-9.]+)*$/)
        fail("its heading holds more than letters, digits, dots and single spaces between them")
    heading = tolower(heading)
    gsub(/[.]/, "", heading)
    gsub(/ /, "-", heading)
    return "#" heading
}

FNR == 1 { file++ }
file == 1 { source[++source_lines] = $0; next }
file == 2 { golden["little", FNR] = $0; golden_lines["little"] = FNR; next }
file == 3 { golden["big", FNR] = $0; golden_lines["big"] = FNR; next }

# From here on, the README.
/^```/ {
    if (fenced) { fenced = 0; next }
    fenced = 1
    block = ""
    if (section == "problems" && problem) {
        if ($0 == "```diff") block = "diff"
        else fail("no block but its change may stand under it: an answer goes under \"## Answers to the practice problems\"")
    }
    if (section == "answers" && problem) block = host
    next
}
fenced && block == "diff" {
    if (/^-/ && !(problem in old)) old[problem] = substr($0, 2)
    else if (/^\+/ && !(problem in new)) new[problem] = substr($0, 2)
    else fail("a change is one \"-\" line and one \"+\" line, and line " FNR " is not:\n  " $0)
    next
}
fenced && block != "" {
    if (!match($0, /^ *[0-9]+ \| /)) fail("an answer row is \"LINE | TEXT\", and line " FNR " is not:\n  " $0)
    line = substr($0, 1, RLENGTH) + 0
    if (line < 1 || line > golden_lines["little"]) fail("there is no line " line)
    if ((problem, block, line) in answer) fail("line " line " is given twice")
    answer[problem, block, line] = substr($0, RLENGTH + 1)
    rows[problem]++
    next
}
fenced { next }
/^## / {
    if (section == "problems") count = problem
    section = $0 == "## Practice problems" ? "problems" : $0 == "## Answers to the practice problems" ? "answers" : ""
    problem = 0
    next
}
# The title without its number, which CMake would set apart with two spaces.
section == "problems" && /^### / {
    problem++
    heading[problem] = substr($0, 5)
    title[problem] = heading[problem]
    sub(/^[0-9]*[.] */, "", title[problem])
    host = ""
    next
}
section == "problems" && problem && index($0, "](#answer-to-problem-" problem ")") { linked[problem] = 1 }
section == "answers" && /^### / {
    problem = 0
    if (!match($0, /^### \[Answer to problem [0-9]+\]\(/)) fail("an answer heading is \"### [Answer to problem N](#ANCHOR)\", and line " FNR " is not:\n  " $0)
    n = substr($0, 24, RLENGTH - 25) + 0
    if (n < 1 || n > count || n in answered) fail("line " FNR " answers no problem, or one answered before:\n  " $0)
    problem = n
    answered[n] = 1
    if (substr($0, RLENGTH + 1) != anchor(heading[n]) ")") fail("its answer does not link back to " anchor(heading[n]))
    host = ""
    next
}
/[^ ]/ { host = host_of($0) }

END {
    if (failed) exit 1
    if (section == "problems") { count = problem; problem = 0 }
    if (!count) fail("there are no practice problems")
    for (problem = 1; problem <= count; problem++) {
        if (!(problem in old) || !(problem in new)) fail("it has no ```diff block of one change")
        if (!linked[problem]) fail("it has no link to #answer-to-problem-" problem)
        if (!(problem in answered)) fail("it has no answer under \"## Answers to the practice problems\"")
        if (!rows[problem]) fail("its answer gives no line")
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
                text = given != "" ? answer[problem, given, i] : golden[order, i]
                if (given != "" && text == golden[order, i])
                    fail("line " i " does not change on a " order "-endian host")
                printf "%s" eol, text > expected
            }
            close(expected)
        }
    }
}' "$2" "$3" "$4" "$1"
