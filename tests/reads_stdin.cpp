// bitdemo with a fault put in: before the transcript it reads a character of
// standard input, then sets the stream back where it was. The file offset then
// shows nothing, even where a signal ends the program, so only a watch on
// system calls can see the read, and the watch test makes sure that the watch
// does.
#include <cstdio>

#include "main.cpp"  // NOLINT(bugprone-suspicious-include): the program, its entry point renamed

#undef main
int main() {
    std::fpos_t start{};
    const bool seekable = std::fgetpos(stdin, &start) == 0;
    std::getchar();
    if (seekable) {
        std::fsetpos(stdin, &start);
    }
    return bitdemo_main();
}
