#!/usr/bin/env python3
"""Turns the README's practice problems into programs and their expected output.

Usage: practice.py CMARK_GFM README ANSWERS MAIN_CPP LITTLE BIG NEWLINE OUTDIR

It reads both Markdown files as cmark-gfm, GitHub's own parser, reads them, so
that a heading, a block or a link counts where GitHub shows one, and holds them
to the layout that CONTRIBUTING.md gives under "Adding a practice problem".

It writes, for the Nth problem, OUTDIR/problem-N.cpp, MAIN_CPP with the change
made, and OUTDIR/problem-N-little-endian.txt and -big-endian.txt: the golden
transcript of that byte order, LITTLE or BIG, with the answer's lines put in,
each ended as NEWLINE says (lf or crlf). On a fault it exits 1 and names the
file and the line: a reader's change to MAIN_CPP that a "-" line lost is one.
"""

import os
import posixpath
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

PREFIX = "The practice problems cannot be tested: "
# The hosts that a line before a block of rows names, and their byte orders.
HOSTS = {"every host": ("little", "big"), "a little-endian host": ("little",),
         "a big-endian host": ("big",)}


class Fault(Exception):
    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: {message}")


class Markdown:
    """A file as cmark-gfm reads it with GitHub's extensions, but footnotes, for
    which its XML is not well-formed, and tagfilter, which changes only HTML:
    its blocks, its lines, and the heading that each id GitHub gives goes to."""

    def __init__(self, cmark, path):
        self.path, self.name = path, os.path.basename(path)
        extensions = ("table", "strikethrough", "autolink", "tasklist")
        options = [arg for extension in extensions for arg in ("-e", extension)]
        result = subprocess.run([cmark, *options, "--sourcepos", "-t", "xml", path],
                                capture_output=True, check=False)
        if result.returncode != 0:
            reason = result.stderr.decode(errors="replace").strip()
            raise Fault(path, 1, f"{cmark} could not read it: {reason}")
        # Text that is not UTF-8 would make XML that is not well-formed, and so
        # would a control character or U+FFFE or U+FFFF, which cmark-gfm passes
        # on: each reads as "?".
        data = Path(path).read_bytes()
        try:
            self.lines = lines_of(data.decode("utf-8"))
        except UnicodeDecodeError as error:
            raise Fault(path, len(re.split(rb"\r\n?|\n", data[:error.start])),
                        "this line is not UTF-8") from error
        invalid = rb"[\x00-\x08\x0b\x0c\x0e-\x1f]|\xef\xbf[\xbe\xbf]"
        self.document = ET.fromstring(re.sub(invalid, b"?", result.stdout))
        self.blocks = list(self.document)
        # The node right before each, in the same block.
        self.before = {node: before for up in self.document.iter()
                       for before, node in zip(up, up[1:])}
        # Every heading's id, in a quote or a list too: its text in lower case,
        # without what is not a letter, a digit, "_", "-" or a space, a hyphen
        # for each space, and "-1", "-2" and so on for a repeat.
        self.ids, seen = {}, {}
        for heading in (node for node in self.document.iter() if name(node) == "heading"):
            anchor = re.sub(r"[^\w\- ]", "", text_of(heading).lower()).replace(" ", "-")
            self.ids[anchor if anchor not in seen else f"{anchor}-{seen[anchor]}"] = heading
            seen[anchor] = seen.get(anchor, 0) + 1

    def id_of(self, heading):
        return next(anchor for anchor, node in self.ids.items() if node is heading)

    def first_row(self, block):
        """The line of a block of code's first row, after the fence if any."""
        line, column = map(int, block.get("sourcepos").split("-")[0].split(":"))
        return line + (self.lines[line - 1].encode()[column - 1:column] in (b"`", b"~"))


def name(node):
    return node.tag.rpartition("}")[2]


def line_of(node):
    """The line where NODE starts: cmark-gfm gives a link the line where it
    ends, but the text in it its own."""
    return min(int(part.get("sourcepos").split(":")[0]) for part in node.iter()
               if part.get("sourcepos"))


def text_of(node):
    """The text a reader sees of NODE, a line break as a space."""
    return "".join(part.text or "" if name(part) in ("text", "code") else
                   " " if name(part) in ("softbreak", "linebreak") else "" for part in node.iter())


def squeezed(text):
    """White space as a browser shows it: one space."""
    return " ".join(text.split())


def level(block):
    return int(block.get("level")) if name(block) == "heading" else 0


def misleveled(markdown, blocks, pattern, wanted, what):
    """A fault at the first heading of BLOCKS that PATTERN gives a number that
    no heading of level WANTED has: a problem or an answer misleveled."""
    found = [(block, re.match(pattern, squeezed(text_of(block)))) for block in blocks
             if level(block)]
    placed = {match.group(1) for block, match in found if match and level(block) == wanted}
    for block, match in found:
        if match and match.group(1) not in placed:
            return Fault(markdown.path, line_of(block), f"this heading is of level"
                         f" {level(block)}, and that of {what} is of level {wanted}")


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


def read_problems(readme):
    """Each problem's heading, link to its answer, and "-" and "+" lines."""
    problems = []
    for number, (heading, under) in enumerate(practice_section(readme.blocks)[1], start=1):
        if not text_of(heading).startswith(f"{number}. "):
            raise Fault(readme.path, line_of(heading),
                        f'the heading of problem {number} does not start with "{number}. "')
        code = [node for block in under for node in block.iter() if name(node) == "code_block"]
        change = next((node for node in code if node.get("info") == "diff"), (code or [None])[0])
        if change is None or len(code) > 1:
            where = next((node for node in code if node is not change), heading)
            raise Fault(readme.path, line_of(where), f"problem {number} has {len(code)} blocks"
                        " of code, and its change, a diff, is to be the only one")
        if change.get("info") != "diff":
            raise Fault(readme.path, line_of(change), f"the change of problem {number} is a"
                        ' block of code whose info string is not "diff"')
        rows = {}
        for line, row in enumerate(lines_of(change.text or ""), start=readme.first_row(change)):
            if row[:1] not in ("-", "+") or row[:1] in rows:
                raise Fault(readme.path, line, f'this line of the change of problem {number} is'
                            ' neither its one "-" line nor its one "+" line')
            rows[row[:1]] = (line, row[1:])
        if len(rows) != 2 or rows["-"][1] == rows["+"][1]:
            raise Fault(readme.path, line_of(change), f"the change of problem {number} is not"
                        ' one "-" line and one "+" line that differ')
        # The last block that holds a link alone: in a sentence, [^N] is a
        # footnote where GitHub shows one, and in an image's text a link is
        # text. A bare URL such as https://x.y has no place in cmark-gfm's XML.
        links = [link for block in under for link in block
                 if len(block) == 1 and name(link) == "link"]
        if not links:
            anywhere = [node for block in under for node in block.iter()
                        if name(node) == "link" and node.get("sourcepos")]
            raise Fault(readme.path, line_of(anywhere[-1] if anywhere else heading), f"problem"
                        f" {number} has no paragraph that holds only a link to its answer")
        problems.append({"heading": heading, "link": links[-1], "line": rows["-"][0],
                         "old": rows["-"][1], "new": rows["+"][1]})
    return problems


def follow(markdown, link, target, wanted, what, others):
    """Faults unless LINK, that of WHAT in MARKDOWN, leads to the heading
    WANTED in TARGET, a file beside it. A heading it leads to that is none of
    OTHERS, those that such links are for, has taken WANTED's id."""
    goal = f"{target.name}#{target.id_of(wanted)}"
    end_line, end_column = map(int, link.get("sourcepos").split("-")[1].split(":"))
    path, _, fragment = (link.get("destination") or "").partition("#")
    landed = target.ids.get(fragment) if posixpath.normpath(path) == target.name else None
    if markdown.lines[end_line - 1].encode()[end_column - 1:end_column] != b")":
        reason = f"is not written [TEXT]({goal}), the one form GitHub always shows as a link"
    elif not text_of(link).strip():
        reason = "has no text"
    elif landed is wanted:
        return
    elif landed is not None and all(landed is not other for other in others):
        raise Fault(target.path, line_of(landed), f"this heading takes the id {fragment}, which"
                    f" the link of {what} ({markdown.path}:{line_of(link)}) goes to; the heading"
                    f" it is for, at line {line_of(wanted)}, has {target.id_of(wanted)}")
    else:
        reason = f"does not go to {goal}"
    raise Fault(markdown.path, line_of(link), f"the link of {what} {reason}")


def hosts_of(block):
    """The byte orders that a paragraph introduces a block of rows for, if any."""
    text = squeezed(text_of(block)) if name(block) == "paragraph" else ""
    match = re.fullmatch(r"On ([a-z -]+)(?:, .*)?:", text)
    return HOSTS.get(match.group(1)) if match else None


def read_answers(answers, problems, readme, golden):
    """For each answer, each byte order's lines that it gives and their text."""
    headings = [block for block in answers.blocks if level(block) == 2]
    for number, (heading, problem) in enumerate(zip(headings, problems), start=1):
        if text_of(heading) != f"Answer to problem {number}":
            raise Fault(answers.path, line_of(heading), f'answer {number} is headed'
                        f' "{text_of(heading)}", not "Answer to problem {number}"')
    if len(headings) > len(problems):
        raise Fault(answers.path, line_of(headings[len(problems)]), f"answer {len(problems) + 1}"
                    f" has no problem: the practice section of {readme.name} holds"
                    f" {len(problems)} problems, its level-3 headings")
    if len(headings) < len(problems):
        raise Fault(readme.path, line_of(problems[len(headings)]["heading"]),
                    f"problem {len(headings) + 1} has no answer: {answers.name} holds"
                    f" {len(headings)}, its level-2 headings")
    starts = [problem["heading"] for problem in problems]
    for number, (heading, problem) in enumerate(zip(headings, problems), start=1):
        follow(readme, problem["link"], answers, heading, f"problem {number}", headings)
        link = next((node for node in heading.iter() if name(node) == "link"), heading)
        follow(answers, link, readme, problem["heading"], f"answer {number}", starts)
    rows = {heading: {"little": {}, "big": {}} for heading in headings}
    proven, answer, hosts = set(), None, None
    for block in answers.blocks:
        if block in rows:
            answer = rows[block]
        elif name(block) == "code_block" and hosts and answer:
            proven.add(block)
            read_rows(answers, block, hosts, answer, golden)
        hosts = hosts_of(block)
    for node in answers.document.iter():
        if name(node) == "code_block" and node not in proven:
            # A misspelt host line is named: the paragraph or heading before.
            previous = answers.before.get(node, node)
            misspelt = name(previous) in ("paragraph", "heading") and level(previous) != 2
            misspelt = misspelt and not hosts_of(previous)
            what = ("this block, right before a block of code, is not a paragraph" if misspelt else
                    "this block of code is not a block of rows under an answer, right after")
            raise Fault(answers.path, line_of(previous if misspelt else node), f'{what} "On'
                        ' every host:", "On a little-endian host:" or "On a big-endian host:",'
                        " with more after a comma if need be; the file holds no other block"
                        " of code, since the tests check each one")
    return [rows[heading] for heading in headings]


def read_rows(answers, block, hosts, answer, golden):
    count = len(golden["little"])
    for line, row in enumerate(lines_of(block.text or ""), start=answers.first_row(block)):
        match = re.fullmatch(r" *([0-9]+) \| (.*)", row)
        if not match or not 1 <= int(match.group(1)) <= count:
            raise Fault(answers.path, line, f'this row is not "LINE | TEXT", LINE 1 to {count}')
        number, text = int(match.group(1)), match.group(2)
        for order in hosts:
            fault = ("does not change" if text == golden[order][number - 1] else
                     "is given twice" if number in answer[order] else None)
            if fault:
                raise Fault(answers.path, line, f"line {number} {fault} on a {order}-endian host")
            answer[order][number] = text


def shown_in(readme, answers, golden):
    """Faults if a row of an answer stands in README, its characters in their
    order, in prose, code or a comment: in prose white space counts as one
    space, as a browser shows it, and in a block of code as it stands ("3 4" is
    in no "3     4" there). A match stands apart from letters and digits ("3 1"
    is in "3 1 |", not "3 10"), and what a line of GOLDEN prints may stand
    anywhere, since README holds the transcript: "3 eb" is in "3 eb  235"."""
    code = {line for node in readme.document.iter() if name(node) == "code_block" for line in
            range(line_of(node), int(node.get("sourcepos").split("-")[1].split(":")[0]) + 1)}
    text, starts = "", []
    for line, piece in enumerate(readme.lines, start=1):
        if piece.strip():
            starts.append((len(text), line))
            text += (piece if line in code else squeezed(piece)) + " "
    printed = "\n".join(squeezed(line) for lines in golden.values() for line in lines)
    for number, answer in enumerate(answers, start=1):
        for given, row in (item for rows in answer.values() for item in rows.items()):
            forms = "|".join(map(re.escape, {row, squeezed(row)}))
            pattern = rf"(?<![A-Za-z0-9])(?:{forms})(?![A-Za-z0-9])"
            found = re.search(pattern, text)
            if found and not re.search(pattern, printed):
                line = [line for start, line in starts if start <= found.start()][-1]
                raise Fault(readme.path, line, f"what answer {number} gives for line {given}"
                            " stands here, where a reader meets it before predicting")


def lines_of(text):
    """The lines of TEXT as cmark-gfm counts them, broken at LF, CR LF or CR
    alone (str.splitlines breaks at a form feed too), without their ends."""
    lines = re.split(r"\r\n?|\n", text)
    return lines[:-1] if lines[-1] == "" else lines


def main(argv):
    if len(argv) != 9 or argv[7] not in ("lf", "crlf"):
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    cmark, readme_path, answers_path, main_cpp, little, big, newline, outdir = argv[1:]
    eol = {"lf": "\n", "crlf": "\r\n"}[newline]
    golden = {order: lines_of(Path(path).read_text(encoding="utf-8"))
              for order, path in (("little", little), ("big", big))}
    readme, answers = Markdown(cmark, readme_path), Markdown(cmark, answers_path)
    section = practice_section(readme.blocks)[0]
    if section is None:
        raise Fault(readme.path, 1, 'it has no level-2 heading "Practice problems"')
    try:
        problems = read_problems(readme)
        rows = read_answers(answers, problems, readme, golden)
    except Fault as fault:
        # A problem's or an answer's heading of the wrong level shifts the
        # numbers and counts after it: name it, rather than what it shifted. The
        # problems run to the next heading of level 1 or 2 not numbered as one.
        after, numbered = readme.blocks[readme.blocks.index(section) + 1:], r"([0-9]+)\. "
        ends = [i for i, block in enumerate(after)
                if 1 <= level(block) <= 2 and not re.match(numbered, text_of(block))]
        problem = misleveled(readme, after[:(ends or [None])[0]], numbered, 3, "a problem")
        answer = misleveled(answers, answers.blocks, r"Answer to problem ([0-9]+)$", 2, "an answer")
        raise (problem or answer or fault) from None
    shown_in(readme, rows, golden)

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
            held = f"holds {source.count(old)} times, not once," if old in source else "lacks"
            numbers, lines = zip(*replacers)
            which = (f"problems {', '.join(map(str, numbers[:-1]))} and {numbers[-1]} replace"
                     if numbers[1:] else f"problem {numbers[0]} replaces")
            places = ", ".join(f"{readme.path}:{line}" for line in lines)
            message += f" {main_cpp} {held} the line that {which} ({places}):\n  {old}\n"
        print(f"{PREFIX}{message}While {main_cpp} holds a change, yours or that of a problem,"
              f" that is to be expected: `git checkout {main_cpp}` undoes the change. If it holds"
              f" none, the fault is in {readme.path}.", file=sys.stderr)
        return 1

    for number, (problem, answer) in enumerate(zip(problems, rows), start=1):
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
