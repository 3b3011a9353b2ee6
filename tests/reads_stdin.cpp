// bitdemo with a fault put in: before the transcript it reads a character of
// standard input and pushes it back. glibc seeks the input back at exit, so only
// a watch on system calls can see the read, and the watch test makes sure that
// the watch does.
#include <cstdio>

#include "main.cpp"  // NOLINT(bugprone-suspicious-include): the program, its entry point renamed

#undef main
int main() {
    std::ungetc(std::getchar(), stdin);
    return bitdemo_main();
}
