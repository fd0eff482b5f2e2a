// Framing: whole frames out, the same payloads back however the bytes are cut, and a
// stream that breaks the framing refused.
#include <gtest/gtest.h>

#include "net/frame.h"

namespace vellumar {
namespace {

std::vector<std::string> ReadAll(FrameReader& reader) {
    // An empty payload is still a value, so the loop goes on past it and ends only when Next has
    // no whole frame to give.
    std::vector<std::string> payloads;
    while (auto payload = reader.Next())
        payloads.push_back(*payload);
    return payloads;
}

TEST(Frame, HeaderIsMarkerAndBigEndianLength) {
    const std::string frame = BuildServerFrame(std::string(0x010203, 'a'));
    // The explicit count of 6 keeps the zero byte, where a plain literal would end. 0x010203 is
    // 66051, so the four length bytes after the marker are 00 01 02 03, highest first.
    EXPECT_EQ(frame.substr(0, 6), std::string("$$\x00\x01\x02\x03", 6));
    EXPECT_EQ(frame.size(), 6u + 0x010203);
}

TEST(Frame, PayloadsComeBackWhereverTheStreamIsCut) {
    // An empty payload, one made of 300 marker characters ('\x24' is '$') and one holding zero
    // bytes: the reader must go by length and never look for the marker inside a payload. With
    // headers the frames take 7, 6, 306 and 9 bytes, so the stream is 328 bytes long.
    const std::vector<std::string> sent = {std::string("\x06", 1), "", std::string(300, '\x24'),
                                           std::string("\x0c\x00\x00", 3)};
    std::string stream;
    for (const auto& payload : sent)
        stream += BuildServerFrame(payload);
    // Every cut into two pieces, the header's inside included.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        FrameReader reader;
        reader.Feed(stream.substr(0, cut));
        // Draining between the two feeds makes the reader meet the incomplete frame and keep its
        // bytes for the second feed.
        auto got = ReadAll(reader);
        reader.Feed(stream.substr(cut));
        for (auto& payload : ReadAll(reader))
            got.push_back(payload);
        ASSERT_EQ(got, sent) << "cut at " << cut;
        EXPECT_EQ(reader.Pending(), 0u);
    }
    // One byte at a time.
    FrameReader reader;
    std::vector<std::string> got;
    for (char byte : stream) {
        reader.Feed(std::string_view(&byte, 1));
        for (auto& payload : ReadAll(reader))
            got.push_back(payload);
    }
    EXPECT_EQ(got, sent);
}

TEST(Frame, BrokenStreamsAreRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        FrameError error;
    };
    // The two length cases supply only a header, so the refusal must come from the announced
    // length without waiting for a payload. 0x01000001 is 16777217.
    const Case cases[] = {
        {"no marker", "x$\x00\x00\x00\x01\x06", FrameError::NoMarker},
        {"half a marker", "$x", FrameError::NoMarker},
        {"junk after a frame", BuildServerFrame("\x06") + "#", FrameError::NoMarker},
        {"length over the bound", std::string("$$\x01\x00\x00\x01", 6), FrameError::TooLong},
        {"largest 32-bit length", std::string("$$\xff\xff\xff\xff", 6), FrameError::TooLong},
    };
    for (const Case& c : cases) {
        FrameReader reader;
        reader.Feed(c.bytes);
        // Frames before the break have to be read first: the junk case reports its error only once
        // the good frame in front is consumed.
        ReadAll(reader);
        EXPECT_EQ(reader.Error(), c.error) << c.name;
        reader.Feed(BuildServerFrame("\x06"));
        EXPECT_FALSE(reader.Next()) << c.name << ": nothing after the break is trusted";
    }
}

TEST(Frame, PayloadAboveSixteenBitsRoundTrips) {
    // 100000 is 0x0186A0 and needs a third length byte; cut to 16 bits it would read as 34464.
    const std::string payload(100000, '\x01');
    FrameReader reader;
    reader.Feed(BuildServerFrame(payload));
    EXPECT_EQ(reader.Next(), payload);
}

} // namespace
} // namespace vellumar
