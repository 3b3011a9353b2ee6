#!/bin/sh
# Runs the built program one way and checks what it writes and how it ends.
# Usage: run_bitdemo.sh WAY GOLDEN NEWLINE COMMAND...
# NEWLINE is how the host ends a line of text: lf, or crlf on Windows.
# COMMAND is the program, with an emulator in front of it on a cross build.
# BITDEMO_STRACE, where set, is an strace that can trace COMMAND: every way but
# transcript_stdin_closed then also fails if any system call touches the
# program's standard input, and the ways that put a fault into a system call
# need it.
set -u
way=$1 golden=$2
case $3 in
lf) cr= ;;
crlf) cr=$(printf '\r') ;;
*) echo "unknown newline: $3" >&2; exit 2 ;;
esac
shift 3
strace=${BITDEMO_STRACE:-}

dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
# Its real path, the one strace names open files by: given a path through a
# link, strace -P would also say on standard error what that resolved into.
dir=$(CDPATH='' cd -P -- "$dir" && pwd -P) || exit 1
out=$dir/stdout err=$dir/stderr

fail() {
    echo "FAIL ($way): $*" >&2
    echo "--- stderr:" >&2
    cat "$err" >&2
    exit 1
}

# Standard input is, in most ways, a file that this script shares with the
# program, so both see one file offset. At exit glibc seeks a standard input it
# has read back to where the program's reading stopped, so the offset shows only
# what the program kept: a character read and pushed back leaves it where it
# was, and so do pread() and a read in a branch the run does not take. strace,
# where there is one, sees each system call on a descriptor of standard input's
# file, whatever characters its path holds, and the imports test sees a read
# called through the C library by name, on any branch that the compiler keeps.
input="a line that no run of bitdemo reads"
printf '%s\n' "$input" >"$dir/input"
# The file that is the program's standard input, which the watch looks for; the
# ways that give it another set it.
stdin=$dir/input
: >"$dir/trace"

# traced STRACE_OPTION... COMMAND...: runs COMMAND under strace, which writes
# every system call it traces to $dir/trace with each descriptor's path, so
# that a call on standard input names its file there. strace escapes some
# characters of a path, and -xx makes it write every byte of one as \xHH.
traced() {
    "$strace" -f -qq -xx -y -e signal=none -o "$dir/trace" "$@"
}

# as_traced PATH: a real PATH as it stands in the trace, each byte as \xHH.
as_traced() {
    printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n' | sed 's/../\\x&/g'
}

# watched COMMAND...: runs COMMAND, traced for calls on $stdin where there is an
# strace, with the caller's standard input and output.
watched() {
    if [ -n "$strace" ]; then
        traced -P "$stdin" "$@"
    else
        "$@"
    fi
}

# After a run: where strace watched it, no system call touched standard input,
# and where that is the shared file, the rest of it, in $left, is all of it.
expect_input_untouched() {
    [ "$stdin" != "$dir/input" ] || [ "$left" = "$input" ] ||
        fail "standard input was read: '$left' was left of '$input'"
    ! grep -F "$(as_traced "$stdin")" "$dir/trace" >&2 ||
        fail "system calls touched standard input, $stdin"
}

# A run that ends well: status 0, the golden transcript's bytes on standard
# output, and nothing on standard error.
expect_transcript() {
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    cmp "$golden" "$out" >&2 || { diff "$golden" "$out" >&2; fail "standard output differs from $golden"; }
    [ ! -s "$err" ] || fail "standard error is not empty"
}

# A write error: status 1, and on standard error one line that names the
# reason.
expect_write_error() {
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
    printf 'bitdemo: write error: %s%s\n' "$1" "$cr" >"$dir/expected"
    cmp "$dir/expected" "$err" >/dev/null || fail "expected 'bitdemo: write error: $1'"
}

# A signal's default action ended the program, and it wrote nothing of its own.
expect_end_by_signal() {
    { [ "$status" -gt 128 ] && [ "$(kill -l "$status")" = "$1" ]; } ||
        fail "exit status $status, expected an end by SIG$1"
    [ ! -s "$err" ] || fail "standard error is not empty"
}

# Standard output on a pipe whose reader has gone: a FIFO opened for reading and
# writing, then for writing alone, then closed for reading, so that no reader
# is left and nothing waits for one. (Opening a FIFO for both at once is
# Linux's, and never blocks.)
pipe_without_reader() {
    mkfifo "$dir/fifo" || exit 1
    # shellcheck disable=SC2094 # a FIFO's two ends, not one file
    exec 3<>"$dir/fifo" 4>"$dir/fifo" 3<&-
}

# run_without_room ACTION COMMAND...: runs COMMAND, watched, with SIGXFSZ's
# action set by trap (- for the default, '' to ignore it) and a file-size limit
# of 0 for it alone, not for this script or strace. Its standard output is a
# file, and its standard error a pipe, which the limit does not reach. Core
# dumps are off: SIGXFSZ's default action would write one.
run_without_room() {
    mkfifo "$dir/errors" || exit 1
    cat "$dir/errors" >"$err" &
    # shellcheck disable=SC2016 # the inner shell expands them
    { watched sh -c 'trap "$1" XFSZ; ulimit -c 0; ulimit -f 0; errors=$0; shift; exec "$@" 2>"$errors"' \
          "$dir/errors" "$@" >"$out"; status=$?; left=$(cat); } <"$dir/input"
    wait
    [ ! -s "$out" ] || fail "standard output is not empty: a write got past the limit"
}

case $way in
transcript)
    { watched "$@" >"$out" 2>"$err"; status=$?; left=$(cat); } <"$dir/input"
    expect_input_untouched
    expect_transcript ;;
transcript_with_arguments)
    { watched "$@" --help -v 42 '' 'two words' - >"$out" 2>"$err"; status=$?; left=$(cat); } <"$dir/input"
    expect_input_untouched
    expect_transcript ;;
transcript_stdin_closed)
    "$@" <&- >"$out" 2>"$err"; status=$?
    expect_transcript ;;
transcript_stdin_full)
    # Endless input: a program that read it to the end would never finish.
    stdin=/dev/zero
    watched "$@" <"$stdin" >"$out" 2>"$err"; status=$?
    expect_input_untouched
    expect_transcript ;;
transcript_empty_environment)
    { watched env -i "$@" >"$out" 2>"$err"; status=$?; left=$(cat); } <"$dir/input"
    expect_input_untouched
    expect_transcript ;;
reader_leaves_early)
    # `bitdemo | head -n 1`: with glibc's default buffering into a pipe, the
    # transcript leaves in one write, done before head, which waits to read it,
    # can have gone.
    stdin=/dev/null
    { { watched "$@" 2>"$err"; echo "$?" >"$dir/status"; } | head -n 1 >"$out"; } <"$stdin"
    status=$(cat "$dir/status")
    expect_input_untouched
    head -n 1 "$golden" >"$dir/expected"
    cmp "$dir/expected" "$out" >&2 || fail "the reader's line differs from the transcript's first"
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    [ ! -s "$err" ] || fail "standard error is not empty" ;;
stdio_buffer_from_mmap)
    # Every brk fails, so malloc falls back to mmap for stdout's buffer and
    # leaves errno at ENOMEM although nothing failed that the program sees. A
    # brk names no file, so every call is traced.
    { traced -e inject=brk:error=ENOMEM "$@" >"$out" 2>"$err"; status=$?; left=$(cat); } <"$dir/input"
    expect_input_untouched
    expect_transcript ;;
write_error_dev_full)
    { watched "$@" >/dev/full 2>"$err"; status=$?; left=$(cat); } <"$dir/input"
    expect_input_untouched
    expect_write_error 'No space left on device' ;;
write_error_stdout_closed)
    { watched "$@" >&- 2>"$err"; status=$?; left=$(cat); } <"$dir/input"
    expect_input_untouched
    expect_write_error 'Bad file descriptor' ;;
write_error_at_close)
    # The transcript is written, and only the close of standard output fails.
    # A fault goes only into calls on the paths that strace traces.
    # shellcheck disable=SC2094 # -P names a path to trace: strace opens none
    { traced -P "$out" -P "$dir/input" -e inject=close:error=EIO "$@" >"$out" 2>"$err"
      status=$?; left=$(cat); } <"$dir/input"
    expect_input_untouched
    expect_write_error 'Input/output error' ;;
write_error_before_close_error)
    # The write fails, and the close after it too: the message names the
    # first failure, the one that lost the transcript.
    # shellcheck disable=SC2094 # -P names a path to trace: strace opens none
    { traced -P /dev/full -P "$dir/input" -e inject=close:error=EIO "$@" >/dev/full 2>"$err"
      status=$?; left=$(cat); } <"$dir/input"
    expect_input_untouched
    expect_write_error 'No space left on device' ;;
reader_gone)
    # A program that leaves SIGPIPE at its default, as most C filters do, ends
    # silently by it.
    pipe_without_reader
    { watched "$@" >&4 2>"$err"; status=$?; left=$(cat); } <"$dir/input"
    expect_input_untouched
    expect_end_by_signal PIPE ;;
reader_gone_sigpipe_ignored)
    # An ignored signal stays ignored across exec.
    pipe_without_reader
    { (trap '' PIPE; watched "$@" >&4 2>"$err"); status=$?; left=$(cat); } <"$dir/input"
    expect_input_untouched
    expect_write_error 'Broken pipe' ;;
file_size_limit)
    # A shell may say what ended it; the program itself says nothing.
    run_without_room - "$@"
    expect_input_untouched
    expect_end_by_signal XFSZ ;;
file_size_limit_sigxfsz_ignored)
    run_without_room '' "$@"
    expect_input_untouched
    expect_write_error 'File too large' ;;
*)
    echo "unknown way: $way" >&2
    exit 2 ;;
esac
