/*
 * Pins the exact bytes of the packed field encodings and reads them back, from single integers up
 * to strings, run-length lists and the reader and writer classes built on them. Integers are
 * stored high byte first as a magnitude, with the top bit as the sign. Positions count from 1 and
 * the free functions advance them even past the end of the data, so checks often pair a value with
 * the position after it. Some free functions accept short data where PackedReader reports a
 * failure.
 */
#include <gtest/gtest.h>

#include "gamestate/packed_string.h"

namespace vellumar {
namespace {

// Built byte by byte so that zeros inside the data survive; a string made from a plain literal
// would stop at the first one.
std::string Bytes(std::initializer_list<int> codes) {
    std::string out;
    for (int c : codes)
        out += static_cast<char>(c);
    return out;
}

// The bytes do not say whether they are signed, so each case names the reader that suits its
// field.
struct IntegerCase {
    int64_t value;
    int width;
    std::string bytes;
    int32_t readBack; // as the field is meant to be read
    bool readSigned;
};

TEST(PackInteger, ByteLayoutsAndBack) {
    // For -300 in two bytes the magnitude is 0x012C, and setting the top bit gives 0x81 0x2C.
    // Positive values may use the top bit as well, as 200 does, and then only the unsigned reader
    // returns them.
    const IntegerCase cases[] = {
        {5, 1, Bytes({0x05}), 5, true},
        {-5, 1, Bytes({0x85}), -5, true},
        {300, 1, Bytes({0x2C}), 44, false}, // the high byte is dropped
        {300, 2, Bytes({0x01, 0x2C}), 300, true},
        {-300, 2, Bytes({0x81, 0x2C}), -300, true},
        {0, 4, Bytes({0, 0, 0, 0}), 0, true},
        {22222, 2, Bytes({0x56, 0xCE}), 22222, false},
        {21212, 2, Bytes({0x52, 0xDC}), 21212, false},
        {11111, 2, Bytes({0x2B, 0x67}), 11111, false},
        {-1, 1, Bytes({0x81}), -1, true}, // a true flag
        {200, 1, Bytes({0xC8}), 200, false},
        {65535, 2, Bytes({0xFF, 0xFF}), 65535, false},
        {2147483647, 4, Bytes({0x7F, 0xFF, 0xFF, 0xFF}), 2147483647, true},
        {-2147483647, 4, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), -2147483647, true},
        {-127, 1, Bytes({0xFF}), -127, true},
        {-32767, 2, Bytes({0xFF, 0xFF}), -32767, true},
        {-300, 1, Bytes({0xFF}), -127, true}, // clamped to the largest magnitude that fits
        {-2147483648LL, 4, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), -2147483647, true},
        {int64_t{1} << 32, 4, Bytes({0, 0, 0, 0}), 0, true}, // not a 32-bit number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.width);
        EXPECT_EQ(PackInteger(c.value, c.width), c.bytes);
        int32_t position = 1;
        if (c.readSigned) {
            EXPECT_EQ(UnpackSigned(c.bytes, position, c.width), c.readBack);
        } else {
            EXPECT_EQ(UnpackUnsigned(c.bytes, position, c.width), c.readBack);
        }
        EXPECT_EQ(position, 1 + c.width);
    }
}

TEST(PackInteger, FractionsRoundHalfToEvenAndOddValuesStayReadable) {
    // Halves go to the even neighbour, so 2.5 becomes 2 while 3.5 becomes 4; plain rounding up
    // would give 3 for the first.
    EXPECT_EQ(PackInteger(2.5, 1), Bytes({2}));
    EXPECT_EQ(PackInteger(3.5, 1), Bytes({4}));
    EXPECT_EQ(PackInteger(-2.5, 1), Bytes({0x82}));
    // There are two ways to be too large: a number outside 32 bits is written as zero, while a
    // negative one inside 32 bits that exceeds the field is clamped.
    EXPECT_EQ(PackInteger(1e12, 2), Bytes({0, 0})); // not a 32-bit number
    EXPECT_EQ(PackInteger(int64_t{1} << 40, 2), Bytes({0, 0}));
    // No encoding exists for these; they are clamped to the largest magnitude.
    EXPECT_EQ(PackInteger(-200, 1), Bytes({0xFF}));
    EXPECT_EQ(PackInteger(-40000, 2), Bytes({0xFF, 0xFF}));
}

TEST(UnpackInteger, TheSameByteReadBothWaysAndPastTheEnd) {
    const std::string byte200 = Bytes({200});
    int32_t position = 1;
    EXPECT_EQ(UnpackUnsigned(byte200, position, 1), 200);
    position = 1;
    // 200 is 0xC8: the top bit makes it negative and the remaining 0x48 is 72.
    EXPECT_EQ(UnpackSigned(byte200, position, 1), -72);

    const std::string one = Bytes({0x12});
    position = 1;
    // The absent low byte counts as zero, so 0x12 alone reads as 0x1200. The signed reader gives
    // no value for the same data, but it advances just as far.
    EXPECT_EQ(UnpackUnsigned(one, position, 2), 0x1200);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(UnpackUnsigned(one, position, 2), 0);
    EXPECT_EQ(position, 5);
    position = 1;
    EXPECT_FALSE(UnpackSigned(one, position, 2).has_value());
    EXPECT_EQ(position, 3);
}

TEST(ReadChars, ShortAtTheEndNothingOutsideAndAlwaysAdvances) {
    const std::string text = "abcdef";
    int32_t position = 5;
    // Only two characters are left, yet the position moves by the four that were asked for, from 5
    // to 9.
    EXPECT_EQ(ReadChars(text, position, 4), "ef");
    EXPECT_EQ(position, 9);
    EXPECT_EQ(ReadChars(text, position, 2), "");
    EXPECT_EQ(position, 11);
    // Position 0 lies before the first character. The result is empty rather than the part of the
    // range that would fall inside the text.
    position = 0;
    EXPECT_EQ(ReadChars(text, position, 3), "");
    EXPECT_EQ(position, 3);
    position = 2;
    EXPECT_EQ(ReadChars(text, position, int64_t{1} << 40), "bcdef");
    EXPECT_EQ(position, INT32_MAX); // saturates rather than wrapping
}

TEST(PackString, LengthFormsAndMask) {
    EXPECT_EQ(PackString("abc", true, false), Bytes({3}) + "abc");
    EXPECT_EQ(PackString("", true, false), Bytes({0}));
    EXPECT_EQ(PackString("", false, true), Bytes({0, 0}));
    const std::string long300(300, 'x');
    // 254 in the first byte announces a four-byte length; 300 is 0x012C. The two-byte form needs
    // no such escape.
    EXPECT_EQ(PackString(long300, true, false), Bytes({0xFE, 0, 0, 1, 0x2C}) + long300);
    EXPECT_EQ(PackString(long300, true, true), Bytes({0x01, 0x2C}) + long300);
    // 253 is the longest text with a plain one-byte length, because 254 is taken as the escape.
    const std::string at253(253, 'y'), at254(254, 'y');
    EXPECT_EQ(PackString(at253, true, false).substr(0, 1), Bytes({253}));
    EXPECT_EQ(PackString(at254, true, false).substr(0, 5), Bytes({0xFE, 0, 0, 0, 254}));

    const std::string masked = PackString("abc", false, false);
    ASSERT_EQ(masked.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<uint8_t>(masked[1 + i]), ("abc"[i] ^ kPackedCharMask));
}

TEST(UnpackString, EveryFormRoundTripsEveryByte) {
    // At 256 characters this text also exceeds the one-byte length, so it exercises the escape
    // form.
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    for (bool plain : {true, false}) {
        for (bool two : {true, false}) {
            for (const std::string& text : {std::string(), std::string("abc"), all}) {
                // The extra "Z" shows where reading stops: the position must end on it, which is
                // the field's last index counted from 1.
                const std::string field = PackString(text, plain, two) + "Z";
                int32_t position = 1;
                EXPECT_EQ(UnpackString(field, position, plain, two), text);
                EXPECT_EQ(position, static_cast<int32_t>(field.size()));
            }
        }
    }
}

TEST(UnpackString, ShortDataAndMismatchedOptions) {
    // A first byte of 255 is a length of 255, not an escape.
    int32_t position = 1;
    EXPECT_EQ(UnpackString(Bytes({255}) + "ab", position, true, false), "ab");
    // One for the start, one for the length byte and 255 for the claimed length, although only two
    // characters were there.
    EXPECT_EQ(position, 257);
    position = 1;
    // Masked text is strict: a length of 5 with two characters gives no value, where the plain
    // form above returned what it had.
    EXPECT_FALSE(UnpackString(Bytes({5}) + "ab", position, false, false).has_value());
    // A huge 4-byte length neither reads outside the data nor wraps the position.
    position = 1;
    EXPECT_EQ(UnpackString(Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 'q'}), position, true, false), "q");
    EXPECT_EQ(position, INT32_MAX);
    // Read with other options, the position goes astray.
    const std::string field = PackString("hello", false, true);
    // The two-byte length of "hello" is 0, 5, so a reader expecting one byte takes the 0 as an
    // empty text.
    position = 1;
    EXPECT_NE(UnpackString(field, position, false, false), "hello");
}

TEST(RunLength, LayoutsAndBack) {
    // Entry 0 is not stored. The rest becomes pairs of run length and value: three times 7, then
    // one 0.
    EXPECT_EQ(PackRunLength({0, 7, 7, 7, 0}, 1), Bytes({0x03, 0x07, 0x01, 0x00}));
    EXPECT_EQ(PackRunLength(std::vector<int16_t>(301, 0), 2), Bytes({0xFE, 0x01, 0x2C, 0, 0}));
    EXPECT_EQ(PackRunLength({0}, 1), "");
    EXPECT_EQ(PackRunLength({0, -1, -1}, 1), Bytes({2, 0x81})); // a true flag

    // Filled with 9 to show what unpacking touches: the run sets entries 1 to 3, the entries after
    // it become zero and entry 0 keeps its 9.
    std::vector<int16_t> ten(11, 9);
    int32_t position = 1;
    ASSERT_TRUE(UnpackRunLength(ten, Bytes({0x03, 0x07}), position, 1));
    EXPECT_EQ(ten, (std::vector<int16_t>{9, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0}));

    const std::vector<int16_t> values = {0, 1, 1, 2, 300, 300, 300, 0, 5};
    auto packed = PackRunLength(values, 2);
    ASSERT_TRUE(packed.has_value());
    std::vector<int16_t> back(values.size());
    position = 1;
    ASSERT_TRUE(UnpackRunLength(back, *packed, position, 2));
    // The packed form does not carry entry 0, so it is set by hand before the comparison.
    back[0] = 0;
    EXPECT_EQ(back, values);
    EXPECT_EQ(position, static_cast<int32_t>(packed->size()) + 1);
}

TEST(RunLength, RunsAndValuesBeyondSixteenBitsFail) {
    // Without entry 0 this is a run of 32768, one more than a 16-bit signed count can hold; the
    // next line has 32767 and passes.
    EXPECT_FALSE(PackRunLength(std::vector<int16_t>(32769, 1), 1).has_value());
    EXPECT_TRUE(PackRunLength(std::vector<int16_t>(32768, 1), 1).has_value());
    std::vector<int16_t> values(4);
    int32_t position = 1;
    EXPECT_FALSE(UnpackRunLength(values, Bytes({1, 0x80, 0x00}), position, 2));
    position = 1;
    // Here the run length itself, given after the escape byte 254, is 0x8000 and too large; in the
    // case above it was the value.
    EXPECT_FALSE(UnpackRunLength(values, Bytes({254, 0x80, 0x00, 1}), position, 1));
}

TEST(PackedReader, StrictAboutTheEndAndSixteenBitFields) {
    const std::string flagThenShortText = Bytes({0x81, 3, 'a'});
    PackedReader reader(flagThenShortText, 1);
    EXPECT_EQ(reader.Flag(), -1);
    EXPECT_EQ(reader.Text(), ""); // length 3, one byte left
    EXPECT_TRUE(reader.Failed());
    // The 'a' is still unread, but once a read has failed the reader gives zero instead of going
    // on.
    EXPECT_EQ(reader.U1(), 0);

    const std::string tooBig = Bytes({0x80, 0x00});
    PackedReader big(tooBig, 1);
    // 0x8000 is 32768, which does not fit the signed 16-bit fields. UnpackUnsigned accepts such a
    // value, so the limit is the reader's own.
    EXPECT_EQ(big.U2(), 0);
    EXPECT_TRUE(big.Failed());

    const std::string markers = Bytes({22, 33});
    PackedReader marker(markers, 1);
    EXPECT_TRUE(marker.Marker(22));
    EXPECT_FALSE(marker.Marker(44));

    // The escape promises four length bytes and only two follow.
    const std::string shortEscape = Bytes({254, 0, 0});
    PackedReader escape(shortEscape, 1);
    escape.Text();
    EXPECT_TRUE(escape.Failed());
}

TEST(PackedWriter, ASectionAfterOthersFailsAloneAndARunTooLongAddsNothing) {
    PackedString buffer = "head";
    PackedWriter out(buffer);
    out.I2(300);
    EXPECT_EQ(buffer, "head" + Bytes({0x01, 0x2C}));
    // Only the bytes this writer added are replaced, by a marker that wraps them; "head", which
    // was there before, stays.
    out.FailSection("Sec", "bad");
    EXPECT_EQ(buffer, "head" + SectionErrorMarker("Sec", "bad", Bytes({0x01, 0x2C})));

    PackedString layer = "x";
    EXPECT_FALSE(AppendRunLength(layer, std::vector<int16_t>(32769, 1), 1));
    EXPECT_EQ(layer, "x");
}

// The block writer is a faster route to the same bytes: every field form, whether the room
// guessed is too much (the rest is given back), too little (the buffer grows) or none.
TEST(PackedBlockWriter, TheSameBytesAsThePlainWriterWhateverTheGuess) {
    const std::string longText(300, 'q');
    const std::string tooLongText(40000, 'z'); // cut to 32,767 characters
    // A generic lambda, so that both writers receive exactly the same calls.
    const auto writeFields = [&](auto& out) {
        for (const int64_t value : {int64_t{-5}, int64_t{255}})
            out.I1(value);
        for (const int64_t value : {int64_t{-40000}, int64_t{300}})
            out.I2(value);
        for (const int64_t value : {int64_t{-7}, int64_t{1} << 40})
            out.I4(value);
        for (const std::string& text :
             {std::string(), std::string("Unit 12"), longText, tooLongText})
            out.Text(text);
    };
    PackedString expected = "head";
    PackedWriter plain(expected);
    writeFields(plain);
    // The fields take about 33,000 bytes, so 0 and 3 force the buffer to grow and 100,000 leaves
    // room to give back.
    for (const size_t guess : {size_t{0}, size_t{3}, size_t{100000}}) {
        PackedString buffer = "head";
        {
            // The inner scope ends the block writer before the buffer is compared.
            PackedBlockWriter block(buffer, guess);
            writeFields(block);
        }
        EXPECT_EQ(buffer, expected) << "guess " << guess;
    }
}

// Reading a text into a string that held one replaces it whole, and a text that cannot be
// read leaves it empty.
TEST(PackedReader, TextIntoAStringReplacesItOrEmptiesIt) {
    // The first text takes bytes 1 to 3. The second claims five characters but has one, so it
    // fails at position 4.
    const std::string data = PackString("ab", false, false) + Bytes({5, 'x'});
    PackedReader in(data, 1);
    std::string text = "a longer text than the one read";
    in.Text(text);
    EXPECT_EQ(text, "ab");
    in.Text(text);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Position(), 4); // a text that cannot be read leaves the position at its start
}

TEST(SectionErrorMarker, FormAndDetection) {
    const std::string marker = SectionErrorMarker("UnitTypeData", "Overflow", "ab");
    EXPECT_EQ(marker, "\\\\ErrorUnitTypeData Overflow\\\\ab\\\\");
    EXPECT_EQ(marker.find("Overflow"), 20u); // "\\ErrorUnitTypeData " is 20 characters
    EXPECT_TRUE(HoldsSectionError("xyz" + marker));
    // In source form this is a single backslash, while a real marker starts with two.
    EXPECT_FALSE(HoldsSectionError("\\Error"));
}

} // namespace
} // namespace vellumar
