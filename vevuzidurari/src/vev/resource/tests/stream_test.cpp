/*
 * Pins down how MemoryStream moves its position, grows and fails, then how BinaryReader decodes
 * values on top of it. Each test builds its own stream or reader from a literal byte sequence, and
 * since the position lives in the stream, the order of calls inside a test matters: every
 * expectation depends on the reads and seeks before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "TestSupport.h"
#include "vev/utils/binarytools/BinaryReader.h"
#include "vev/utils/binarytools/MemoryStream.h"

using namespace Vev;
using ResourceTest::Bytes;

namespace {

// Copies by iterator range, so zero bytes inside the string survive and the stream owns a buffer
// of exactly bytes.size() chars.
std::shared_ptr<MemoryStream> StreamOf(const std::string& bytes) {
    return std::make_shared<MemoryStream>(std::make_shared<std::vector<char>>(bytes.begin(), bytes.end()));
}

}  // namespace

// With 10 bytes, End with offset 0 lands on 10 - 1 - 0 = 9 and offset 2 on 7: a positive End
// offset moves backwards. An unknown seek type leaves the position alone.
TEST(MemoryStream, SeekCountsFromTheLastByteAtTheEnd) {
    auto stream = StreamOf(std::string(10, 'x'));
    stream->Seek(0, Stream::SeekOffsetType::End);
    EXPECT_EQ(stream->GetPosition(), 9u);
    stream->Seek(2, Stream::SeekOffsetType::End);
    EXPECT_EQ(stream->GetPosition(), 7u);
    stream->Seek(-3, Stream::SeekOffsetType::Current);
    EXPECT_EQ(stream->GetPosition(), 4u);
    stream->Seek(1, Stream::SeekOffsetType::Start);
    EXPECT_EQ(stream->GetPosition(), 1u);
    stream->Seek(5, static_cast<Stream::SeekOffsetType>(7));
    EXPECT_EQ(stream->GetPosition(), 1u);
}

// The stream holds the same vector rather than a copy, so a change made through the caller's
// pointer shows up in the next read. The second argument is the starting position.
TEST(MemoryStream, SharesTheBufferItWasGiven) {
    auto buffer = std::make_shared<std::vector<char>>(std::vector<char>{1, 2, 3});
    MemoryStream stream(buffer, 1);
    EXPECT_EQ(stream.GetPosition(), 1u);
    EXPECT_EQ(stream.ReadByte(), 2);
    (*buffer)[2] = 9;
    EXPECT_EQ(stream.ReadByte(), 9);
}

TEST(MemoryStream, ReadsPastTheEndThrowWithoutTouchingOtherMemory) {
    auto stream = StreamOf(Bytes({1, 2, 3}));
    stream->Seek(3, Stream::SeekOffsetType::Start);
    try {
        stream->ReadByte();
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        // The text is that of the standard exception, compared exactly, so wrapping or rewording
        // it breaks this test.
        EXPECT_STREQ(e.what(), "vector");
    }
    // The failed single-byte read still advances the position from 3 to 4, whereas the failed
    // block read below leaves it at 1.
    EXPECT_EQ(stream->GetPosition(), 4u);

    // A multi-byte read that starts inside but runs past the end is refused whole.
    stream->Seek(1, Stream::SeekOffsetType::Start);
    char dest[4];
    EXPECT_THROW(stream->Read(dest, 4), std::out_of_range);
    EXPECT_EQ(stream->GetPosition(), 1u);
    EXPECT_THROW(stream->Read(8), std::out_of_range);
}

TEST(MemoryStream, WritesGrowTheVectorAndTheRecordedLength) {
    auto stream = StreamOf(Bytes({1, 2, 3, 4}));
    stream->Seek(2, Stream::SeekOffsetType::Start);
    const char data[4] = {5, 6, 7, 8};
    stream->Write(data, 4);
    // Four bytes written at position 2 end at 2 + 4 = 6, overwriting two and appending two. The
    // recorded length instead adds the full write to the initial size: 4 + 4 = 8.
    EXPECT_EQ(stream->GetLength(), 6u);
    EXPECT_EQ(stream->GetRecordedLength(), 8u);
    EXPECT_EQ(stream->GetPosition(), 6u);
    EXPECT_EQ(stream->ToVector(), (std::vector<char>{1, 2, 5, 6, 7, 8}));

    auto other = StreamOf(Bytes({1, 2, 3, 4}));
    other->Seek(4, Stream::SeekOffsetType::Start);
    // WriteByte at the end grows the vector to 5 but leaves the recorded length at 4, unlike the
    // block write above.
    other->WriteByte(9);
    EXPECT_EQ(other->GetLength(), 5u);
    EXPECT_EQ(other->GetRecordedLength(), 4u);
    EXPECT_EQ(other->ToVector().back(), 9);
}

TEST(BinaryReader, IntegersFollowTheByteOrder) {
    struct Case {
        int32_t endianness;
        uint32_t expected;
    };
    // Value 2 decodes like 1, because the reader swaps bytes for anything that is not Little.
    for (const Case& c : {Case{0, 0x78563412u}, Case{1, 0x12345678u}, Case{2, 0x12345678u}}) {
        BinaryReader reader(StreamOf(Bytes({0x12, 0x34, 0x56, 0x78})));
        reader.SetEndianness(static_cast<Endianness>(c.endianness));
        EXPECT_EQ(reader.ReadUInt32(), c.expected) << "endianness " << c.endianness;
    }
    BinaryReader reader(StreamOf(Bytes({0xFF, 0xFE, 0x01, 0, 0, 0, 0, 0, 0, 0x80})));
    EXPECT_EQ(reader.ReadInt8(), -1);
    EXPECT_EQ(reader.ReadUInt8(), 0xFE);
    // No byte order was set, so this also fixes the default: the lowest byte, 0x01, comes first
    // and the sign byte, 0x80, last.
    EXPECT_EQ(reader.ReadInt64(), static_cast<int64_t>(0x8000000000000001ULL));
}

TEST(BinaryReader, FloatsRejectNaN) {
    BinaryReader one(StreamOf(Bytes({0x00, 0x00, 0x80, 0x3F})));
    EXPECT_EQ(one.ReadFloat(), 1.0f);
    BinaryReader big(StreamOf(Bytes({0x3F, 0xF0, 0, 0, 0, 0, 0, 0})));
    big.SetEndianness(Endianness::Big);
    EXPECT_EQ(big.ReadDouble(), 1.0);
    // These bytes form 0x7FC00000, a quiet NaN; the double below is 0x7FF8000000000000.
    BinaryReader nan(StreamOf(Bytes({0x00, 0x00, 0xC0, 0x7F})));
    EXPECT_THROW(nan.ReadFloat(), std::runtime_error);
    BinaryReader nanDouble(StreamOf(Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x7F})));
    EXPECT_THROW(nanDouble.ReadDouble(), std::runtime_error);
}

TEST(BinaryReader, Strings) {
    BinaryReader cstring(StreamOf(Bytes({0x61, 0x62, 0x00, 0x63})));
    const std::string first = cstring.ReadCString();
    // The terminator is part of the result, hence size 3 for "ab". Text that ends with the stream,
    // such as "c", comes back without one, and a read at the end gives an empty string.
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(first, std::string("ab\0", 3));
    EXPECT_EQ(cstring.GetPosition(), 3u);
    EXPECT_EQ(cstring.ReadCString(), "c");
    EXPECT_EQ(cstring.ReadCString(), "");
    // Longer than the reader's block: the position still ends just past the zero.
    const std::string text(150, 'x');
    BinaryReader longer(StreamOf(text + std::string(1, '\0') + "tail"));
    EXPECT_EQ(longer.ReadCString(), text + std::string(1, '\0'));
    // Blocks of 64 and 64 are followed by one of 27 with the zero at index 22; 23 bytes are used,
    // so the reader steps back 4: 155 - 4 = 151.
    EXPECT_EQ(longer.GetPosition(), 151u);
    EXPECT_EQ(longer.ReadCString(), "tail");

    // A zero or negative count yields an empty string and consumes only the 4-byte prefix, leaving
    // "zz" unread.
    for (int32_t length : {0, -5}) {
        std::string bytes(4, '\0');
        std::memcpy(bytes.data(), &length, 4);
        BinaryReader reader(StreamOf(bytes + "zz"));
        EXPECT_EQ(reader.ReadString(), "") << length;
        EXPECT_EQ(reader.GetPosition(), 4u);
    }
    BinaryReader counted(StreamOf(Bytes({3, 0, 0, 0}) + "abcd"));
    EXPECT_EQ(counted.ReadString(), "abc");
}

TEST(BinaryReader, CopyingConstructorDoesNotShare) {
    char data[2] = {7, 8};
    BinaryReader reader(data, 2);
    data[0] = 0;
    EXPECT_EQ(reader.ReadUInt8(), 7);
    reader.Skip(-1);
    // Skip(-1) steps back over the byte just read, so 7 and 8 are read together, low byte first.
    EXPECT_EQ(reader.ReadUInt16(), 0x0807);
}
