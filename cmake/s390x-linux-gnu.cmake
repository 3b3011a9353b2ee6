# s390x: a big-endian host on which plain char is unsigned, the opposite of x86
# on both counts. Built with Debian's cross compiler (g++-s390x-linux-gnu); the
# tests run under qemu-user (qemu-s390x) with the target's libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)

set(BITDEMO_S390X_SYSROOT /usr/s390x-linux-gnu)
# GoogleTest's own build enables C as well.
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)

# Libraries and packages come from the target's tree only, never the host's.
set(CMAKE_FIND_ROOT_PATH ${BITDEMO_S390X_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(BITDEMO_QEMU_S390X qemu-s390x REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BITDEMO_QEMU_S390X} -L ${BITDEMO_S390X_SYSROOT})
