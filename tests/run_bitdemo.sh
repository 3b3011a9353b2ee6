#!/bin/sh
# Runs the built program one way and checks what it writes and how it ends.
# Usage: run_bitdemo.sh WAY GOLDEN NEWLINE COMMAND...
# NEWLINE is how the host ends a line of text: lf, or crlf on Windows.
# COMMAND is the program, with an emulator in front of it on a cross build.
set -u
way=$1 golden=$2
case $3 in
lf) cr= ;;
crlf) cr=$(printf '\r') ;;
*) echo "unknown newline: $3" >&2; exit 2 ;;
esac
shift 3

dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
out=$dir/stdout err=$dir/stderr

fail() {
    echo "FAIL ($way): $*" >&2
    echo "--- stderr:" >&2
    cat "$err" >&2
    exit 1
}

# Standard input is a file that this script shares with the program, so both
# see one file offset: a read by the program, even of a single character,
# moves it, and what the script reads afterwards comes up short.
input="a line that no run of bitdemo reads"
printf '%s\n' "$input" >"$dir/input"
run_on_input() {
    { "$@" >"$out" 2>"$err"; status=$?; left=$(cat); } <"$dir/input"
    [ "$left" = "$input" ] || fail "standard input was read: '$left' was left of '$input'"
}

# The transcript is fixed: whatever the program is given, it reads nothing and
# writes the same bytes.
expect_transcript() {
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    cmp "$golden" "$out" >&2 || { diff "$golden" "$out" >&2; fail "standard output differs from $golden"; }
    [ ! -s "$err" ] || fail "standard error is not empty"
}

# Output that cannot be written is a failure, reported in one line that names
# the reason.
expect_write_error() {
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
    printf 'bitdemo: write error: %s%s\n' "$1" "$cr" >"$dir/expected"
    cmp "$dir/expected" "$err" >/dev/null || fail "expected 'bitdemo: write error: $1'"
}

# Standard output on a pipe whose reader has gone: a FIFO opened for reading and
# writing, then for writing alone, then closed for reading, so that no reader
# is left and nothing waits for one. (Opening a FIFO for both at once is
# Linux's, and never blocks.)
pipe_without_reader() {
    mkfifo "$dir/fifo" || exit 1
    exec 3<>"$dir/fifo" 4>"$dir/fifo" 3<&-
}

case $way in
transcript)
    run_on_input "$@"
    expect_transcript ;;
transcript_with_arguments)
    run_on_input "$@" --help -v 42 '' 'two words' -
    expect_transcript ;;
transcript_stdin_closed)
    "$@" <&- >"$out" 2>"$err"; status=$?
    expect_transcript ;;
transcript_stdin_full)
    # Endless input: a program that read it to the end would never finish.
    "$@" </dev/zero >"$out" 2>"$err"; status=$?
    expect_transcript ;;
transcript_empty_environment)
    run_on_input env -i "$@"
    expect_transcript ;;
write_error_dev_full)
    "$@" >/dev/full 2>"$err"; status=$?
    expect_write_error 'No space left on device' ;;
reader_gone)
    # As for any filter, SIGPIPE's default action ends the program silently.
    pipe_without_reader
    "$@" >&4 2>"$err"; status=$?
    { [ "$status" -gt 128 ] && [ "$(kill -l "$status")" = PIPE ]; } ||
        fail "exit status $status, expected an end by SIGPIPE"
    [ ! -s "$err" ] || fail "standard error is not empty" ;;
reader_gone_sigpipe_ignored)
    # An ignored signal stays ignored across exec.
    pipe_without_reader
    (trap '' PIPE; exec "$@" >&4 2>"$err"); status=$?
    expect_write_error 'Broken pipe' ;;
write_error_stdout_closed)
    "$@" >&- 2>"$err"; status=$?
    expect_write_error 'Bad file descriptor' ;;
*)
    echo "unknown way: $way" >&2
    exit 2 ;;
esac
