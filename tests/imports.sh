#!/bin/sh
# What the program's own code calls through the C library by name, on any
# branch that the compiler keeps, taken or not, writes the transcript and
# reports a failure: nothing of it reads input or the environment. A run shows
# only the branches it takes, and a lookup of the environment makes no system
# call at all, so this reads the names that the object file imports. The
# environment can also reach main as its third parameter, with no import at
# all: the routines test calls main with no arguments, and does not build with
# such a main.
# Usage: imports.sh NM OBJECT...
set -u
nm=$1
shift

# Every name the program may import, as an extended regular expression. Windows
# links through __imp_ pointers, and a hardened build turns a call into its
# checked __NAME_chk form.
allowed=$(sed -e 's/[[:space:]]*#.*//' -e '/^$/d' <<'END' | paste -sd '|' -
printf|fprintf|vprintf|vfprintf|putchar|putc|fputc|puts|fputs|fwrite   # writing
__(printf|fprintf|vprintf|vfprintf|puts|fputs|fwrite)_chk|__mingw_v?f?printf
fflush|ferror|fclose|stdout|stderr|__acrt_iob_func|__iob_func    # the streams
strerror|__errno_location|_errno                                 # a failure's reason
memcpy|memmove|memset                                            # byte copies
__main|_GLOBAL_OFFSET_TABLE_|_gp_disp|__gnu_local_gp             # the compiler's
__x86\.get_pc_thunk\..*|__aeabi_.*|__stack_chk_(fail|fail_local|guard)   # runtime
__(asan|ubsan|sanitizer)_.*|_ZTVN10__cxxabiv1.*                  # the sanitizers'
END
)

symbols=$("$nm" -u "$@") || { echo "FAIL: $nm -u $* failed" >&2; exit 1; }
names=$(printf '%s\n' "$symbols" | awk 'NF { print $NF }' | sed 's/^__imp_//')
[ -n "$names" ] || { echo "FAIL: no imports in $*: not the program's object file?" >&2; exit 1; }

unknown=$(printf '%s\n' "$names" | grep -Evx "$allowed")
if [ -n "$unknown" ]; then
    echo "FAIL: the program calls what it has no need of to write its transcript" >&2
    echo "(a read of input or of the environment is one such call):" >&2
    printf '%s\n' "$unknown" | sed 's/^/  /' >&2
    exit 1
fi
