#!/usr/bin/env python3
"""Turns the README's practice problems into programs and their expected output.

Usage: practice.py CMARK_GFM README ANSWERS MAIN_CPP GOLDEN_LITTLE GOLDEN_BIG NEWLINE OUTDIR

Both Markdown files are read as cmark-gfm, GitHub's own parser, reads them, so
that a heading, a block or a link counts where GitHub shows one. The layout it
holds them to:

- README: under "## Practice problems", up to the next heading of level 1 or
  2, each level-3 heading "N. TITLE" is a problem, N its place. Under it stands
  one block of code, with the info string "diff", of one "-" line, which
  MAIN_CPP must hold exactly once, and one "+" line that takes its place; and a
  link with text to ANSWERS#answer-to-problem-N.
- ANSWERS: its Nth level-2 heading is "[Answer to problem N](README#ANCHOR)",
  ANCHOR that of problem N's heading. Every block of code in the file stands
  right after a paragraph that starts "On every host", "On a little-endian
  host" or "On a big-endian host" and ends with a colon, under an answer. Each
  row of such a block, "LINE | TEXT", gives the text of a line that the change
  changes on those hosts, so that all the file shows of the transcript is
  proven.
- No row that an answer gives stands in the practice section, where a reader
  would meet it before predicting.

It writes, for the Nth problem, OUTDIR/problem-N.cpp, MAIN_CPP with the change
made, and OUTDIR/problem-N-little-endian.txt and -big-endian.txt: the golden
transcript of that byte order with the answer's lines put in, each line ended
as NEWLINE says (lf or crlf). Exits 1 on a fault in the layout, naming its file
and line, and 3 if MAIN_CPP does not hold a "-" line exactly once: a reader's
change to MAIN_CPP does that.
"""

import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

PREFIX = "The practice problems cannot be tested: "
HOSTS = {"every": ("little", "big"), "little": ("little",), "big": ("big",)}


class Fault(Exception):
    """A fault in the layout, at PATH:LINE."""

    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: {message}")


def name(node):
    return node.tag.rpartition("}")[2]


def line_of(node):
    return int(node.get("sourcepos").split(":")[0])


def text_of(node):
    """The text a reader sees of NODE, a line break as a space."""
    parts = []
    for part in node.iter():
        if name(part) in ("text", "code"):
            parts.append(part.text or "")
        elif name(part) in ("softbreak", "linebreak"):
            parts.append(" ")
    return "".join(parts)


def squeezed(text):
    """White space as a browser shows it: one space."""
    return " ".join(text.split())


def read_markdown(cmark, path):
    """The top-level blocks of PATH, as cmark-gfm reads it with GitHub's
    extensions but footnotes, for which its XML is not well-formed."""
    extensions = ("table", "strikethrough", "autolink", "tagfilter", "tasklist")
    options = [option for extension in extensions for option in ("-e", extension)]
    result = subprocess.run([cmark, *options, "--sourcepos", "-t", "xml", path],
                            capture_output=True, check=False)
    if result.returncode != 0:
        reason = result.stderr.decode(errors="replace").strip()
        raise Fault(path, 1, f"{cmark} could not read it: {reason}")
    return list(ET.fromstring(result.stdout))


def anchors(blocks):
    """Each top-level heading's anchor as GitHub gives it: its text in lower
    case, without what is not a letter, a digit, "_", "-" or a space, a hyphen
    for each space, and "-1", "-2" and so on for a later heading of the same."""
    given = {}
    seen = {}
    for block in blocks:
        if name(block) == "heading":
            anchor = re.sub(r"[^\w\- ]", "", text_of(block).lower()).replace(" ", "-")
            given[block] = anchor if anchor not in seen else f"{anchor}-{seen[anchor]}"
            seen[anchor] = seen.get(anchor, 0) + 1
    return given


def level(block):
    return int(block.get("level")) if name(block) == "heading" else 0


def practice_section(blocks):
    """The practice section: its heading, if it has one, the line of the next
    section's, if there is one, and for each problem its heading and the blocks
    under it."""
    heading, end, problems = None, None, []
    for block in blocks:
        if heading is None:
            if level(block) == 2 and text_of(block) == "Practice problems":
                heading = block
        elif 1 <= level(block) <= 2:
            end = line_of(block)
            break
        elif level(block) == 3:
            problems.append((block, []))
        elif problems:
            problems[-1][1].append(block)
    return heading, end, problems


def read_problems(path, section, answers_file):
    """Each problem's heading, and its change as a "-" line and a "+" line."""
    problems = []
    for number, (heading, under) in enumerate(section[2], start=1):
        if not text_of(heading).startswith(f"{number}. "):
            raise Fault(path, line_of(heading),
                        f'the heading of problem {number} does not start with "{number}. "')
        code = [node for block in under for node in block.iter() if name(node) == "code_block"]
        if len(code) != 1 or code[0].get("info") != "diff":
            place = line_of(code[-1] if code else heading)
            raise Fault(path, place, f"problem {number} has {len(code)} blocks of code, and its one"
                        ' block is its change, with the info string "diff"')
        lines = code[0].text.splitlines()
        old = [line[1:] for line in lines if line.startswith("-")]
        new = [line[1:] for line in lines if line.startswith("+")]
        if len(lines) != 2 or len(old) != 1 or len(new) != 1:
            raise Fault(path, line_of(code[0]),
                        f'the change of problem {number} is not one "-" line and one "+" line')
        target = f"{answers_file}#answer-to-problem-{number}"
        links = [node for block in under for node in block.iter() if name(node) == "link"]
        if not any(link.get("destination") == target and text_of(link).strip() for link in links):
            place = line_of(links[0] if links else heading)
            raise Fault(path, place, f"problem {number} has no link with text to {target}")
        problems.append({"heading": heading, "old": old[0], "new": new[0]})
    return problems


def host_of(block):
    """The hosts that a paragraph introduces a block of rows for, if any."""
    match = re.fullmatch(r"On (every|a little-endian|a big-endian) host\b.*:",
                         squeezed(text_of(block)))
    if name(block) != "paragraph" or not match:
        return None
    return match.group(1).split()[-1].split("-")[0]


def read_answers(path, source, blocks, problems, readme_file, readme_anchors, golden):
    """Each answer's rows: for each byte order, the line numbers it gives and
    their texts."""
    headings = [block for block in blocks if level(block) == 2]
    if len(headings) != len(problems):
        place = headings[len(problems)] if len(headings) > len(problems) else blocks[-1]
        raise Fault(path, line_of(place), f"it holds {len(headings)} answers, for the"
                    f" {len(problems)} practice problems of {readme_file}: level-3 headings"
                    ' under "## Practice problems"')
    for number, (heading, problem) in enumerate(zip(headings, problems), start=1):
        if text_of(heading) != f"Answer to problem {number}":
            raise Fault(path, line_of(heading), f'answer {number} is headed "{text_of(heading)}",'
                        f' not "Answer to problem {number}"')
        target = f"{readme_file}#{readme_anchors[problem['heading']]}"
        links = [node for node in heading.iter() if name(node) == "link"]
        if not any(link.get("destination") == target for link in links):
            raise Fault(path, line_of(heading),
                        f"the heading of answer {number} does not link back to {target}")
    answers = {heading: {"little": {}, "big": {}} for heading in headings}
    proven = set()
    answer = host = None
    for block in blocks:
        if block in answers:
            answer = answers[block]
        elif name(block) == "code_block" and host and answer:
            proven.add(block)
            read_rows(path, source, block, host, answer, golden)
        host = host_of(block)
    for node in (node for block in blocks for node in block.iter()):
        if name(node) == "code_block" and node not in proven:
            raise Fault(path, line_of(node), "no answer proves this block of code: under an"
                        ' answer, a block stands right after a line such as "On every host:"')
    return [answers[heading] for heading in headings]


def read_rows(path, source, block, host, answer, golden):
    # The rows of a fence start on the line after it.
    first = line_of(block) + (1 if re.match(r" *(```|~~~)", source[line_of(block) - 1]) else 0)
    for line, row in enumerate(block.text.splitlines(), start=first):
        match = re.fullmatch(r" *([0-9]+) \| (.*)", row)
        count = len(golden["little"])
        if not match or not 1 <= int(match.group(1)) <= count:
            raise Fault(path, line, f'this row is not "LINE | TEXT", LINE from 1 to {count}')
        number, text = int(match.group(1)), match.group(2)
        for order in HOSTS[host]:
            if text == golden[order][number - 1]:
                raise Fault(path, line, f"line {number} does not change on a {order}-endian host")
            if number in answer[order]:
                raise Fault(path, line, f"line {number} is given twice for a {order}-endian host")
            answer[order][number] = text


def shown_in_practice(path, source, section, answers):
    """Faults if a row of an answer stands in the practice section's source,
    in any form that keeps its characters in their order: prose, code, a
    table, a comment. White space counts as one space, and a match must stand
    apart from letters and digits: "3 1" stands in "3 1 |", not in "3 10"."""
    heading, end = section[:2]
    if heading is None:
        return
    end = end - 1 if end else len(source)
    starts, pieces, offset = [], [], 0
    for line in range(line_of(heading), end + 1):
        piece = squeezed(source[line - 1])
        if piece:
            starts.append((offset, line))
            pieces.append(piece)
            offset += len(piece) + 1
    text = " ".join(pieces)
    for number, answer in enumerate(answers, start=1):
        for order, rows in answer.items():
            for given, row in rows.items():
                pattern = rf"(?<![A-Za-z0-9]){re.escape(squeezed(row))}(?![A-Za-z0-9])"
                found = re.search(pattern, text)
                if found:
                    line = [line for start, line in starts if start <= found.start()][-1]
                    raise Fault(path, line, f"what answer {number} gives for line {given} stands in"
                                " the practice section, where a reader meets it before predicting")


def read_lines(path):
    with open(path, encoding="utf-8") as file:
        return file.read().splitlines()


def main(argv):
    if len(argv) != 9:
        print(f"usage: {argv[0]} CMARK_GFM README ANSWERS MAIN_CPP GOLDEN_LITTLE GOLDEN_BIG"
              " NEWLINE OUTDIR", file=sys.stderr)
        return 2
    cmark, readme, answers_file, main_cpp, little, big, newline, outdir = argv[1:]
    eol = {"lf": "\n", "crlf": "\r\n"}.get(newline)
    if eol is None:
        print(f"unknown newline: {newline}", file=sys.stderr)
        return 2
    golden = {"little": read_lines(little), "big": read_lines(big)}
    readme_blocks = read_markdown(cmark, readme)
    answers_blocks = read_markdown(cmark, answers_file)
    section = practice_section(readme_blocks)
    problems = read_problems(readme, section, os.path.basename(answers_file))
    answers = read_answers(answers_file, read_lines(answers_file), answers_blocks, problems,
                           os.path.basename(readme), anchors(readme_blocks), golden)
    shown_in_practice(readme, read_lines(readme), section, answers)

    # Each "-" line that main.cpp does not hold once, with the problems that
    # replace it.
    source = read_lines(main_cpp)
    missing = {}
    for number, problem in enumerate(problems, start=1):
        if source.count(problem["old"]) != 1:
            missing.setdefault(problem["old"], []).append(number)
    if missing:
        message = f"each one is {main_cpp} as it stands with one line replaced."
        for old, numbers in missing.items():
            times = source.count(old)
            held = f"holds {times} times, not once," if times else "does not hold"
            names = ", ".join(map(str, numbers[:-1])) + (" and " if numbers[1:] else "")
            names += str(numbers[-1])
            which = f"problems {names} replace" if numbers[1:] else f"problem {names} replaces"
            message += f" {main_cpp} {held} the line that {which}:\n  {old}\n"
        print(f"{PREFIX}{message}While {main_cpp} holds a change, yours or that of a problem,"
              f" that is to be expected: `git checkout {main_cpp}` undoes the change. If it holds"
              f" none, the fault is in {readme}.", file=sys.stderr)
        return 3

    for number, (problem, answer) in enumerate(zip(problems, answers), start=1):
        with open(f"{outdir}/problem-{number}.cpp", "w", encoding="utf-8") as file:
            file.writelines((problem["new"] if line == problem["old"] else line) + "\n"
                            for line in source)
        for order, lines in golden.items():
            expected = f"{outdir}/problem-{number}-{order}-endian.txt"
            with open(expected, "w", encoding="utf-8", newline="") as file:
                file.writelines(answer[order].get(i, line) + eol
                                for i, line in enumerate(lines, start=1))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except Fault as fault:
        print(PREFIX + str(fault), file=sys.stderr)
        sys.exit(1)
