# Every Linux host that is not this machine: built with Debian's GNU cross
# compiler and run under qemu-user with the target's own libraries. A preset
# names the host with two cache variables:
#   BITDEMO_TRIPLE  the GNU triple, such as aarch64-linux-gnu; it prefixes the
#                   compilers and names the target's tree, /usr/TRIPLE
#   BITDEMO_QEMU    the qemu-user program, such as qemu-aarch64; its name does
#                   not follow from the triple (arm-linux-gnueabihf runs under
#                   qemu-arm, i686-linux-gnu under qemu-i386)
# The i686 preset also links statically: qemu-i386 7.2 hangs in the child of a
# fork of a dynamically linked 32-bit x86 program, and the death tests fork.

# try_compile re-reads this file in a project of its own, which sees the cache
# variables only if they are forwarded.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BITDEMO_TRIPLE BITDEMO_QEMU)
if(NOT BITDEMO_TRIPLE OR NOT BITDEMO_QEMU)
  message(FATAL_ERROR "cmake/linux-cross.cmake needs -DBITDEMO_TRIPLE=... and -DBITDEMO_QEMU=...")
endif()

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${BITDEMO_TRIPLE}")

# GoogleTest's own build enables C as well.
set(CMAKE_C_COMPILER ${BITDEMO_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${BITDEMO_TRIPLE}-g++)

# Libraries and packages come from the target's tree only, never the host's.
set(bitdemo_sysroot /usr/${BITDEMO_TRIPLE})
set(CMAKE_FIND_ROOT_PATH ${bitdemo_sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(BITDEMO_QEMU_PROGRAM ${BITDEMO_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BITDEMO_QEMU_PROGRAM} -L ${bitdemo_sysroot})
