#!/usr/bin/env python3
"""Turns the README's practice problems into programs and their expected output.

Usage: practice.py CMARK_GFM README ANSWERS MAIN_CPP GOLDEN_LITTLE GOLDEN_BIG NEWLINE OUTDIR

Both Markdown files are read as cmark-gfm, GitHub's own parser, reads them, so
that a heading, a block or a link counts where GitHub shows one. The layout it
holds them to:

- README: under "## Practice problems", up to the next heading of level 1 or
  2, every level-3 heading is a problem, "N. TITLE" with N its place. Under it
  stands one block of code, with the info string "diff", of one "-" line,
  which MAIN_CPP must hold exactly once, and one "+" line that takes its place;
  and a link with text to ANSWERS#answer-to-problem-N.
- ANSWERS: one level-2 heading for each problem, the Nth of them
  "[Answer to problem N](README#ANCHOR)", ANCHOR that of problem N's heading.
  Every block of code in the file is a block of rows that stands under an
  answer, right after a paragraph "On every host:", "On a little-endian host:"
  or "On a big-endian host:", each of which may hold more after a comma. Each
  row, "LINE | TEXT", gives the text of a line that the change changes on those
  hosts, so that every block of the file is proven.
- README holds no row that an answer gives, where a reader would meet it
  before predicting.

It writes, for the Nth problem, OUTDIR/problem-N.cpp, MAIN_CPP with the change
made, and OUTDIR/problem-N-little-endian.txt and -big-endian.txt: the golden
transcript of that byte order with the answer's lines put in, each line ended
as NEWLINE says (lf or crlf). On a fault it exits 1 and names the file and the
line; a reader's change to MAIN_CPP is one, where a "-" line no longer stands.
"""

import os
import posixpath
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

PREFIX = "The practice problems cannot be tested: "
# The hosts that each paragraph before a block of rows names, and the byte
# orders that its rows are for.
HOSTS = {
    "every host": ("little", "big"),
    "a little-endian host": ("little",),
    "a big-endian host": ("big",),
}


class Fault(Exception):
    """A fault at PATH:LINE."""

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


def lands(link, file, anchor):
    """Whether LINK goes to ANCHOR in FILE, a file beside the one it stands in."""
    path, _, fragment = link.get("destination").partition("#")
    return posixpath.normpath(path) == file and fragment == anchor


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
    # Text that is not UTF-8 would make XML that is not well-formed, and so
    # would a control character or U+FFFE or U+FFFF, which cmark-gfm passes on
    # and which no layout rule reads.
    with open(path, "rb") as file:
        data = file.read()
    try:
        data.decode("utf-8")
    except UnicodeDecodeError as error:
        raise Fault(path, data[:error.start].count(b"\n") + 1, "this line is not UTF-8") from error
    invalid = rb"[\x00-\x08\x0b\x0c\x0e-\x1f]|\xef\xbf[\xbe\xbf]"
    return list(ET.fromstring(re.sub(invalid, b"?", result.stdout)))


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


def misleveled(path, blocks, pattern, wanted, what):
    """A fault at the first heading of BLOCKS that PATTERN gives a number that
    no heading of level WANTED has, and whose level is another, if there is
    one: a problem or an answer headed at the wrong level."""
    found = [(block, re.match(pattern, text_of(block))) for block in blocks if level(block)]
    placed = {match.group(1) for block, match in found if match and level(block) == wanted}
    for block, match in found:
        if match and level(block) != wanted and match.group(1) not in placed:
            return Fault(path, line_of(block), f"this heading is of level {level(block)}, and"
                         f" that of {what} is of level {wanted}")
    return None


def practice_section(blocks):
    """The practice section's heading, or None, and for each problem its
    heading and the blocks under it."""
    heading, problems = None, []
    for block in blocks:
        if heading is None:
            if level(block) == 2 and text_of(block) == "Practice problems":
                heading = block
        elif 1 <= level(block) <= 2:
            break
        elif level(block) == 3:
            problems.append((block, []))
        elif problems:
            problems[-1][1].append(block)
    return heading, problems


def read_problems(path, blocks, answers_file):
    """Each problem's heading, and its change as a "-" line and a "+" line."""
    problems = []
    for number, (heading, under) in enumerate(practice_section(blocks)[1], start=1):
        if not text_of(heading).startswith(f"{number}. "):
            raise Fault(path, line_of(heading),
                        f'the heading of problem {number} does not start with "{number}. "')
        code = [node for block in under for node in block.iter() if name(node) == "code_block"]
        if len(code) != 1:
            raise Fault(path, line_of(code[-1] if code else heading),
                        f"problem {number} has {len(code)} blocks of code, and its change, a"
                        " diff, is to be the only one")
        if code[0].get("info") != "diff":
            raise Fault(path, line_of(code[0]), f"the change of problem {number} is a block of code"
                        ' whose info string is not "diff"')
        lines = lines_of(code[0].text or "")
        old = [line[1:] for line in lines if line.startswith("-")]
        new = [line[1:] for line in lines if line.startswith("+")]
        if len(lines) != 2 or len(old) != 1 or len(new) != 1:
            raise Fault(path, line_of(code[0]),
                        f'the change of problem {number} is not one "-" line and one "+" line')
        links = [node for block in under for node in block.iter() if name(node) == "link"]
        anchor = f"answer-to-problem-{number}"
        if not any(lands(link, answers_file, anchor) and text_of(link).strip() for link in links):
            raise Fault(path, line_of(links[0] if links else heading),
                        f"problem {number} has no link with text to {answers_file}#{anchor}")
        problems.append({"heading": heading, "line": line_of(code[0]),
                         "old": old[0], "new": new[0]})
    return problems


def hosts_of(block):
    """The byte orders that a paragraph introduces a block of rows for, if any."""
    match = re.fullmatch(r"On ([a-z -]+ host)(, .*)?:", squeezed(text_of(block)))
    return HOSTS.get(match.group(1)) if name(block) == "paragraph" and match else None


def read_answers(path, blocks, problems, readme_path, readme_blocks, golden):
    """Each answer's rows: for each byte order, the line numbers it gives and
    their texts."""
    readme = os.path.basename(readme_path)
    headings = [block for block in blocks if level(block) == 2]
    readme_anchors = anchors(readme_blocks)
    for number, (heading, problem) in enumerate(zip(headings, problems), start=1):
        if text_of(heading) != f"Answer to problem {number}":
            raise Fault(path, line_of(heading), f'answer {number} is headed "{text_of(heading)}",'
                        f' not "Answer to problem {number}"')
        anchor = readme_anchors[problem["heading"]]
        links = [node for node in heading.iter() if name(node) == "link"]
        if not any(lands(link, readme, anchor) for link in links):
            raise Fault(path, line_of(heading),
                        f"the heading of answer {number} does not link back to {readme}#{anchor}")
    if len(headings) > len(problems):
        section = practice_section(readme_blocks)[0]
        where = (f"the practice section of {readme}, from line {line_of(section)}," if section
                 else f'{readme}, which has no "## Practice problems",')
        raise Fault(path, line_of(headings[len(problems)]), f"answer {len(problems) + 1} has no"
                    f" problem: {where} holds {len(problems)} problems, its level-3 headings")
    if len(headings) < len(problems):
        raise Fault(readme_path, line_of(problems[len(headings)]["heading"]),
                    f"problem {len(headings) + 1} has no answer: {path} holds {len(headings)},"
                    " its level-2 headings")

    answers = {heading: {"little": {}, "big": {}} for heading in headings}
    source = read_lines(path)
    proven = set()
    answer = hosts = None
    for block in blocks:
        if block in answers:
            answer = answers[block]
        elif name(block) == "code_block" and hosts and answer:
            proven.add(block)
            read_rows(path, source, block, hosts, answer, golden)
        hosts = hosts_of(block)
    for node in (node for block in blocks for node in block.iter()):
        if name(node) == "code_block" and node not in proven:
            raise Fault(path, line_of(node), "this block of code is not a block of rows under an"
                        ' answer, right after "On every host:", "On a little-endian host:" or "On a'
                        ' big-endian host:", with more after a comma if need be; the file holds no'
                        " other, so that the tests prove every block")
    return [answers[heading] for heading in headings]


def read_rows(path, source, block, hosts, answer, golden):
    # The rows of a fence start on the line after it.
    first = line_of(block) + (1 if re.match(r" *(```|~~~)", source[line_of(block) - 1]) else 0)
    for line, row in enumerate(lines_of(block.text or ""), start=first):
        match = re.fullmatch(r" *([0-9]+) \| (.*)", row)
        count = len(golden["little"])
        if not match or not 1 <= int(match.group(1)) <= count:
            raise Fault(path, line, f'this row is not "LINE | TEXT", LINE from 1 to {count}')
        number, text = int(match.group(1)), match.group(2)
        for order in hosts:
            if text == golden[order][number - 1]:
                raise Fault(path, line, f"line {number} does not change on a {order}-endian host")
            if number in answer[order]:
                raise Fault(path, line, f"line {number} is given twice for a {order}-endian host")
            answer[order][number] = text


def shown_in(path, answers):
    """Faults if a row of an answer stands in PATH, in any form that keeps its
    characters in their order: prose, code, a table, a comment. White space
    counts as one space, and a match must stand apart from letters and digits:
    "3 1" stands in "3 1 |", not in "3 10"."""
    starts, pieces, offset = [], [], 0
    for line, text in enumerate(read_lines(path), start=1):
        piece = squeezed(text)
        if piece:
            starts.append((offset, line))
            pieces.append(piece)
            offset += len(piece) + 1
    text = " ".join(pieces)
    for number, answer in enumerate(answers, start=1):
        for rows in answer.values():
            for given, row in rows.items():
                pattern = rf"(?<![A-Za-z0-9]){re.escape(squeezed(row))}(?![A-Za-z0-9])"
                found = re.search(pattern, text)
                if found:
                    line = [line for start, line in starts if start <= found.start()][-1]
                    raise Fault(path, line, f"what answer {number} gives for line {given} stands"
                                " here, where a reader meets it before predicting")


def lines_of(text):
    """The lines of TEXT as cmark-gfm counts them, broken at each newline alone
    (str.splitlines breaks at a form feed too), without their ends."""
    lines = [line.removesuffix("\r") for line in text.split("\n")]
    return lines[:-1] if lines[-1] == "" else lines


def read_lines(path):
    with open(path, encoding="utf-8") as file:
        return lines_of(file.read())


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
    try:
        problems = read_problems(readme, readme_blocks, os.path.basename(answers_file))
        answers = read_answers(answers_file, answers_blocks, problems, readme, readme_blocks,
                               golden)
    except Fault as fault:
        # A problem's or an answer's heading of the wrong level shifts the
        # numbers and counts after it: name it, rather than what it shifted.
        # The problems' headings run from the practice section's heading to
        # the next heading of level 1 or 2 that is not numbered as one.
        section = practice_section(readme_blocks)[0]
        after = readme_blocks[readme_blocks.index(section) + 1:] if section is not None else []
        ends = [i for i, block in enumerate(after)
                if 1 <= level(block) <= 2 and not re.match(r"[0-9]+\. ", text_of(block))]
        raise (misleveled(readme, after[:ends[0] if ends else None], r"([0-9]+)\. ", 3,
                          "a problem")
               or misleveled(answers_file, answers_blocks, r"Answer to problem ([0-9]+)$", 2,
                             "an answer")
               or fault) from None
    shown_in(readme, answers)

    # main.cpp's bytes as they stand, UTF-8 or not, and its lines broken at
    # each newline alone, go into each problem's program. Each "-" line that
    # main.cpp does not hold once is named, with the problems that replace it.
    with open(main_cpp, encoding="utf-8", errors="surrogateescape", newline="") as file:
        held = file.read().split("\n")
    source = [line.removesuffix("\r") for line in held]
    missing = {}
    for number, problem in enumerate(problems, start=1):
        if source.count(problem["old"]) != 1:
            missing.setdefault(problem["old"], []).append((number, problem["line"]))
    if missing:
        message = f"each one is {main_cpp} as it stands with one line replaced."
        for old, replacers in missing.items():
            times = source.count(old)
            held = f"holds {times} times, not once," if times else "does not hold"
            numbers, lines = zip(*replacers)
            names = ", ".join(map(str, numbers[:-1])) + (" and " if numbers[1:] else "")
            names += str(numbers[-1])
            which = f"problems {names} replace" if numbers[1:] else f"problem {names} replaces"
            places = ", ".join(f"{readme}:{line}" for line in lines)
            message += f" {main_cpp} {held} the line that {which} ({places}):\n  {old}\n"
        print(f"{PREFIX}{message}While {main_cpp} holds a change, yours or that of a problem,"
              f" that is to be expected: `git checkout {main_cpp}` undoes the change. If it holds"
              f" none, the fault is in {readme}.", file=sys.stderr)
        return 1

    for number, (problem, answer) in enumerate(zip(problems, answers), start=1):
        with open(f"{outdir}/problem-{number}.cpp", "w", encoding="utf-8",
                  errors="surrogateescape", newline="") as file:
            file.write("\n".join(problem["new"] if line == problem["old"] else whole
                                 for line, whole in zip(source, held)))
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
