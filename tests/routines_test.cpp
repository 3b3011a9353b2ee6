// The program's own routines, called directly. main.cpp is compiled into this
// file with its entry point renamed, so these are the routines the program runs.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#if defined(__GLIBC__)
#include <unistd.h>
#endif

#include "main.cpp"  // NOLINT(bugprone-suspicious-include): the routines under test

namespace {

// What fnBit writes for one value.
std::string fnPrinted(signed char value) {
    testing::internal::CaptureStdout();
    fnBit(value);
    return testing::internal::GetCapturedStdout();
}

TEST(FnBit, ShowsBitsDecimalAndHexOfASignedByte) {
    struct Case {
        signed char value;
        const char* line;
    };
    // A negative value prints its 32-bit pattern, eight hex digits that fill
    // the field and push past it; the single space before it stays.
    const Case cases[] = {
        {0,    "0 0 0 0 0 0 0 0     0     0\n"   },
        {21,   "0 0 0 1 0 1 0 1    21    15\n"   },
        {127,  "0 1 1 1 1 1 1 1   127    7f\n"   },
        {-1,   "1 1 1 1 1 1 1 1    -1 ffffffff\n"},
        {-21,  "1 1 1 0 1 0 1 1   -21 ffffffeb\n"},
        {-128, "1 0 0 0 0 0 0 0  -128 ffffff80\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.value});
        EXPECT_EQ(fnPrinted(c.value), c.line);
    }
}

// A digit buffer as the program keeps them: room to spare after the text.
std::array<signed char, 100> fnDigits(std::string_view text) {
    std::array<signed char, 100> digits{};
    for (std::size_t i = 0; i < text.size(); ++i) {
        digits.at(i) = static_cast<signed char>(text[i]);
    }
    return digits;
}

TEST(FnPack, ReadsEightDigitsMostSignificantFirst) {
    using namespace std::string_view_literals;
    struct Case {
        std::uint8_t before;
        std::string_view digits;
        std::uint8_t after;
    };
    // The last two rows hold characters that must leave their flags alone:
    // '/' and '2', next to '0' and '1' in ASCII; a space and ':'; the
    // look-alikes 'O', 'l' and 'I'; 0xb0 and 0xb1, negative bytes whose low
    // seven bits are '0' and '1'. The last row's NULs, at index 0 over a set
    // bit7 and at index 5 over a set bit2, are neither '0' nor the end of the
    // digits: the digits on both sides of them still count.
    const Case cases[] = {
        {0x00, "00010101"sv,          0x15},
        {0xff, "00100110"sv,          0x26}, // binary digits write every flag
        {0x00, "10000000"sv,          0x80}, // index 0 drives bit7
        {0x00, "00000001"sv,          0x01}, // index 7 drives bit0
        {0x00, "000101011111"sv,      0x15}, // what lies past index 7 changes nothing
        {0xff, "0001x101"sv,          0x1d}, // a non-binary digit keeps its flag...
        {0x00, "0001x101"sv,          0x15}, // ...whichever way it was
        {0xa5, "2 \xb0/:OlI"sv,       0xa5},
        {0x84, "\0001\26101\00010"sv, 0xce}, // NUL 1 0xb1 0 1 NUL 1 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string{c.digits}));
        BitByte holder{c.before};
        fnPack(holder, fnDigits(c.digits).data());
        EXPECT_EQ(int{holder.byte}, int{c.after});
    }
}

// One binary digit among characters that leave their flags alone: its flag,
// and no other bit, takes the digit. A mask wider than its bit would set or
// clear a neighbour that no later digit writes again.
TEST(FnPack, EachDigitDrivesItsOwnBitAlone) {
    struct Case {
        std::uint8_t before;
        const char* digits;
        std::uint8_t after;
    };
    const Case cases[] = {
        {0x00, "1xxxxxxx", 0x80},
        {0x00, "x1xxxxxx", 0x40},
        {0x00, "xx1xxxxx", 0x20},
        {0x00, "xxx1xxxx", 0x10},
        {0x00, "xxxx1xxx", 0x08},
        {0x00, "xxxxx1xx", 0x04},
        {0x00, "xxxxxx1x", 0x02},
        {0x00, "xxxxxxx1", 0x01},
        {0xff, "0xxxxxxx", 0x7f},
        {0xff, "x0xxxxxx", 0xbf},
        {0xff, "xx0xxxxx", 0xdf},
        {0xff, "xxx0xxxx", 0xef},
        {0xff, "xxxx0xxx", 0xf7},
        {0xff, "xxxxx0xx", 0xfb},
        {0xff, "xxxxxx0x", 0xfd},
        {0xff, "xxxxxxx0", 0xfe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        BitByte holder{c.before};
        fnPack(holder, fnDigits(c.digits).data());
        EXPECT_EQ(int{holder.byte}, int{c.after});
    }
}

TEST(FnPack, SecondPackingInheritsWhatTheFirstLeft) {
    BitByte holder{0};
    fnPack(holder, fnDigits("11110000").data());
    fnPack(holder, fnDigits("0x1x0x1x").data());
    EXPECT_EQ(int{holder.byte}, 0x72);  // 0111 0010
}

TEST(FnSum, KeepsTheLowEightBitsAsASignedByte) {
    struct Case {
        std::uint8_t a;
        std::uint8_t b;
        int sum;
    };
    const Case cases[] = {
        {0x15, 0x26, 59  }, // the transcript's sum
        {0x00, 0x7f, 127 }, // the largest that stays positive
        {0x80, 0x7f, -1  }, // 128 to 255 read back negative
        {0x64, 0x1c, -128},
        {0x80, 0x80, 0   }, // past 255 the sum wraps
        {0xff, 0x01, 0   },
        {0xff, 0xff, -2  },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.a} << " + " << int{c.b});
        EXPECT_EQ(int{fnSum(c.a, c.b)}, c.sum);
    }
}

// The program's standard output on the host's /dev/full, which wine reaches
// through its drive for the root directory, with the buffering of both streams
// set as a program or a wrapper around it may set them.
[[noreturn]] void fnRunIntoAFullDevice(int stdoutMode, int stderrMode) {
    if (std::freopen("/dev/full", "w", stdout) == nullptr) {
        std::abort();
    }
    std::setvbuf(stdout, nullptr, stdoutMode, BUFSIZ);
    std::setvbuf(stderr, nullptr, stderrMode, BUFSIZ);
    std::exit(bitdemo_main());
}

// Unbuffered, glibc makes every printf call a write of its own, 58 in all, and
// a failed write then leaves nothing for the final flush or the close to fail
// on: only the stream's error flag still knows.
TEST(MainDeathTest, ReportsAWriteErrorWhenOutputIsUnbuffered) {
    EXPECT_EXIT(fnRunIntoAFullDevice(_IONBF, _IONBF), testing::ExitedWithCode(1),
                "^bitdemo: write error: No space left on device\r?\n$");
}

// A fully buffered standard error holds the reason until the exit flushes it:
// with glibc, a program that ended without that flush (_Exit) would lose it.
// (Under wine, msvcrt flushes its streams even at _Exit.)
TEST(MainDeathTest, ReportsAWriteErrorThroughABufferedStandardError) {
    EXPECT_EXIT(fnRunIntoAFullDevice(_IOFBF, _IOFBF), testing::ExitedWithCode(1),
                "^bitdemo: write error: No space left on device\r?\n$");
}

#if defined(__GLIBC__)
// A stream whose first write fails and whose later writes go to standard error,
// so that the transcript and the message land in one file in the order they
// are written. A cookie's write reports a failure by writing nothing: a return
// of -1 fails the write too, but garbles what glibc writes after it.
ssize_t fnFailTheFirstWrite(void* cookie, const char* data, std::size_t size) {
    int& writes = *static_cast<int*>(cookie);
    if (writes++ == 0) {
        errno = EIO;
        return 0;
    }
    return write(STDERR_FILENO, data, size);
}

[[noreturn]] void fnRunWithOneFailedWrite() {
    int writes = 0;
    FILE* const stream =
        fopencookie(&writes, "w", {nullptr, fnFailTheFirstWrite, nullptr, nullptr});
    if (stream == nullptr) {
        std::abort();
    }
    // Smaller than the transcript, so that the failed write comes before the
    // end and the rest is still to be written. (glibc takes a size only with a
    // buffer.)
    char buffer[64];
    std::setvbuf(stream, buffer, _IOFBF, sizeof buffer);
    stdout = stream;
    std::exit(bitdemo_main());
}

// Whatever of the transcript is still to be written comes before the reason:
// the message is the last thing the program writes.
TEST(MainDeathTest, WritesTheReasonLast) {
    EXPECT_EXIT(fnRunWithOneFailedWrite(), testing::ExitedWithCode(1),
                "\n3 [0-9a-f]+\nbitdemo: write error: Input/output error\n$");
}
#endif

}  // namespace
