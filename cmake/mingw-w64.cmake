# Windows x64: built with Debian's MinGW-w64 cross compiler and run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix flavour: GoogleTest needs std::mutex, which the win32 flavour of
# this compiler lacks. bitdemo itself uses no threads.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
# The compiler's own DLLs are not where wine, or a Windows user, would look
# for them: link its libraries into the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A throwaway wine configuration inside the build tree, so that a run neither
# reads nor changes the user's. WINEDEBUG=-all keeps wine's debugging notes off
# standard error, which the tests read; it does not silence the notes wine
# prints while it makes a configuration on first use, which is why the build
# makes it beforehand. env, not `cmake -E env`, so that the
# program inherits the very descriptors the test gives it (a closed stdout).
set(BITDEMO_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
find_program(BITDEMO_ENV_PROGRAM env REQUIRED)
find_program(BITDEMO_WINE_PROGRAM wine REQUIRED)
find_program(BITDEMO_WINESERVER_PROGRAM wineserver REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${BITDEMO_ENV_PROGRAM} WINEPREFIX=${BITDEMO_WINEPREFIX} WINEDEBUG=-all ${BITDEMO_WINE_PROGRAM})
