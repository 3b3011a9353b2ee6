// bitdemo: how small integers look as bits and bytes.
//
// The program writes a fixed eighteen-line transcript. Lines 1 to 3 pack two
// binary strings into a byte and add the two bytes; lines 4 to 18 take two
// 16-bit values apart into bytes and join them again, once by arithmetic and
// once by copying bytes in memory order, which shows the host's byte order.
//
// Everything here is defined behaviour in C++20 on a host with 8-bit bytes and
// a 32-bit int, which the static_asserts below make sure of, so the transcript
// is the same with every compiler. In its characters, only line 18 differs
// between hosts, because the host's byte order does. In its bytes, Windows
// differs too: its C library ends every line with CR LF.

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

// A byte is 8 bits: the flags, the narrowings and the copies below are written
// for that. printf receives int and unsigned, and line 15 prints a negative
// value's hex as its 32-bit pattern, so those must be 32 bits wide.
static_assert(std::numeric_limits<unsigned char>::digits == 8, "a byte must be 8 bits");
static_assert(std::numeric_limits<unsigned>::digits == 32, "unsigned must be 32 bits");
static_assert(std::numeric_limits<int>::digits == 31, "int must be 32 bits");

// Line 18 is explained for the two byte orders that hosts use.
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "the host must be little- or big-endian");

namespace {

// Prints one byte three ways: its eight bits, most significant first, then its
// decimal and hexadecimal value.
//
// The parameter is a signed byte, -128 to 127. It is stored in two's
// complement: the top bit weighs -128 rather than 128, so a byte of 0x80 or
// more is negative, and eb (1110 1011) is -128 + 107 = -21. The code says
// `signed char` rather than `char` because whether `char` is signed differs
// between hosts: of those the tests run on, it is unsigned on ARM and IBM Z
// Linux, and signed on x86, MIPS and Windows.
void fnBit(signed char value) {
    // Widening a signed byte copies its top bit into the 24 new ones (sign
    // extension): -21, the byte eb, becomes ffffffeb.
    // NOLINTNEXTLINE(bugprone-signed-char-misuse,cert-str34-c): sign extension is the point
    const int wide = value;

    // Each step brings bit n down to the bottom and `& 1` keeps only that bit,
    // bit n of the byte: a shift by 7 or less fills in only the top bits, far
    // from bit 0, whether with copies of the sign bit, as C++20 defines for a
    // negative value, or with zeros. (Before C++20, the result for a negative
    // value was up to the compiler.)
    for (int n = 7; n >= 0; --n) {
        // cppcheck-suppress shiftNegativeLHS ; defined, and arithmetic, since C++20
        std::printf("%d ", (wide >> n) & 1);
    }

    // "%x" prints an unsigned pattern: a negative value is handed over as its
    // 32-bit two's-complement pattern, which is why it overruns its field.
    std::printf("%5d %5x\n", wide, static_cast<unsigned>(wide));
}

// A holder of eight one-bit flags laid over one byte, bit0 the least
// significant. The flags are masks on the byte rather than bit-fields in a
// union: reading a union through a member other than the one last written is
// undefined in C++ (C allows it), and the order of bit-fields within a byte is
// implementation-defined: the compilers of the hosts the tests run on put the
// first field in bit 0 on the little-endian ones and in bit 7 on the big-endian
// ones. Setting or clearing one flag changes that bit of `byte` alone.
struct BitByte {
    static constexpr std::uint8_t bit0 = 1U << 0U;
    static constexpr std::uint8_t bit1 = 1U << 1U;
    static constexpr std::uint8_t bit2 = 1U << 2U;
    static constexpr std::uint8_t bit3 = 1U << 3U;
    static constexpr std::uint8_t bit4 = 1U << 4U;
    static constexpr std::uint8_t bit5 = 1U << 5U;
    static constexpr std::uint8_t bit6 = 1U << 6U;
    static constexpr std::uint8_t bit7 = 1U << 7U;

    std::uint8_t byte;
};

// Packs eight binary digits into the holder. digits[0] is the most significant
// digit and drives bit7, digits[7] drives bit0; the walk visits them from last
// to first, but the table, not the walk, decides which bit each one drives.
// Only digits[0] to digits[7] are read. A character that is neither '0' nor
// '1' leaves its flag as it was, so whatever the holder held before shows
// through.
void fnPack(BitByte& holder, const signed char* digits) {
    constexpr std::uint8_t flagOfIndex[8] = {
        BitByte::bit7, BitByte::bit6, BitByte::bit5, BitByte::bit4,
        BitByte::bit3, BitByte::bit2, BitByte::bit1, BitByte::bit0,
    };
    for (int index = 7; index >= 0; --index) {
        const std::uint8_t flag = flagOfIndex[index];
        if (digits[index] == '0') {
            holder.byte = static_cast<std::uint8_t>(holder.byte & ~flag);
        }
        if (digits[index] == '1') {
            holder.byte = static_cast<std::uint8_t>(holder.byte | flag);
        }
    }
}

// Adds two bytes as an 8-bit machine would. The addition itself happens in
// int, 0 to 510; the sum wraps when it is converted to a signed byte, which
// keeps its low 8 bits (C++20 defines that) and reads kept bits from 0x80 to
// 0xff as -128 to -1. Wrapping comes in two kinds, each possible without the
// other. An unsigned carry loses a ninth bit, so the byte read unsigned falls
// short: 0xff + 0x01 keeps 0x00, though as signed bytes -1 + 1 = 0 is right. A
// signed overflow gives a result outside -128 to 127, so the byte read signed
// is wrong: 0x40 + 0x40 keeps 0x80, 128 as unsigned and right, -128 as signed.
signed char fnSum(std::uint8_t a, std::uint8_t b) {
    return static_cast<signed char>(a + b);
}

// Lines 1 to 3: two binary strings packed into one holder, and their sum.
void fnShowPacking() {
    // The digits are signed bytes, as is every byte this program means as
    // signed, whatever the host's `char`. A literal ends in its NUL, and the
    // rest of the buffer, room for a longer string of your own, holds more
    // NULs. Only indices 0 to 7 are read.
    const signed char digitsA[100] = "00010101";
    const signed char digitsB[100] = "00100110";

    // One holder serves both packings and is not cleared in between. It starts
    // at zero because every step of a packing reads the byte it changes.
    BitByte holder{0};

    fnPack(holder, digitsA);
    const std::uint8_t packedA = holder.byte;
    fnBit(static_cast<signed char>(packedA));

    fnPack(holder, digitsB);
    const std::uint8_t packedB = holder.byte;
    fnBit(static_cast<signed char>(packedB));

    const signed char packedSum = fnSum(packedA, packedB);
    fnBit(packedSum);
}

// Lines 4 to 18: two 16-bit values taken apart into bytes and joined again.
//
// Each value is widened where it is passed, so that printf receives exactly the
// int or unsigned its placeholder names: an unsigned value is filled with
// zeros (zero extension), a signed byte with copies of its sign bit.
void fnShowByteViews() {
    // The low byte of 235, 0xeb, has its top bit set: it reads -21 as a signed
    // byte and 235 as an unsigned one. That of 4 has not, and reads 4 both
    // ways. Both high bytes are 0, which is why a big-endian host ends with 0.
    const std::uint16_t valueA = 4;    // 0x0004
    const std::uint16_t valueB = 235;  // 0x00eb
    std::uint16_t joined = 0;

    std::printf("\n");
    std::printf("1 %02x  %d\n", unsigned{valueA}, int{valueA});
    std::printf("1 %02x  %d\n", unsigned{valueB}, int{valueB});

    // The high byte by shifting, kept unsigned, so that a high byte of 0x80 or
    // more prints as it is; the low byte by narrowing to a signed byte, which
    // keeps the low 8 bits, so that a low byte of 0x80 or more reads as
    // negative and prints as eight hex digits.
    std::printf("\n");
    const unsigned highA = unsigned{valueA} >> 8U;
    const auto lowA = static_cast<signed char>(valueA);
    std::printf("2 %02x  %d\n", highA, static_cast<int>(highA));
    std::printf("2 %02x  %d\n", static_cast<unsigned>(lowA), int{lowA});

    // The same two bytes of valueB, kept unsigned this time: 0xeb is 235.
    std::printf("\n");
    auto byteOfB = static_cast<std::uint8_t>(valueB >> 8U);
    std::printf("3 %02x  %d\n", unsigned{byteOfB}, int{byteOfB});
    byteOfB = static_cast<std::uint8_t>(valueB);
    std::printf("3 %02x  %d\n", unsigned{byteOfB}, int{byteOfB});

    // The low bytes as bit patterns. As a signed byte 0xeb is -21.
    std::printf("\n");
    fnBit(static_cast<signed char>(valueA));
    fnBit(static_cast<signed char>(valueB));

    std::printf("1 %x %x\n", unsigned{valueA}, unsigned{valueB});

    // Arithmetic joining puts the low byte of valueA in the high byte, or-ed
    // with the high byte of valueB, whatever the host. The high byte of valueA
    // moves past bit 15, and keeping 16 bits drops it.
    joined = static_cast<std::uint16_t>((valueA << 8U) | valueB);
    std::printf("2 %x\n", unsigned{joined});

    // Copying bytes in memory order shows where the host keeps each byte. Both
    // copies overwrite a byte of joined, so nothing of line 17 survives: a
    // little-endian host keeps the low byte first and prints eb04; a big-endian
    // one keeps the high byte first, copies two zeros and prints 0. The bytes
    // of any object may be reached through unsigned char.
    auto* const joinedBytes = reinterpret_cast<unsigned char*>(&joined);
    std::memcpy(joinedBytes, &valueA, 1);
    std::memcpy(joinedBytes + 1, &valueB, 1);
    std::printf("3 %x\n", unsigned{joined});
}

}  // namespace

// The transcript is fixed: nothing here reads the arguments, the environment
// or standard input.
int main() {
    fnShowPacking();
    fnShowByteViews();

    // With glibc, into a file or a pipe the lines wait in stdout's buffer, when
    // it could allocate one, and a full disk or a closed output shows at this
    // flush; to a terminal each line leaves at its newline. The Windows build's
    // C library (wine's msvcrt, as the tests run it) writes a line or two at a
    // time even into a file. So a write can fail long before this flush,
    // leaving it nothing to do: the stream's error flag remembers. And the
    // close can report a failure of its own. Check all three, so that every
    // failure that a write, the flush or the close reports ends in status 1.
    // The close comes before the message, so that nothing of the transcript
    // can follow it.
    const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    const int writeError = errno;
    const bool closed = std::fclose(stdout) == 0;
    if (!written || !closed) {
        const int reason = written ? errno : writeError;
        std::fprintf(stderr, "bitdemo: write error: %s\n", std::strerror(reason));
        return 1;
    }
    return 0;
}
