#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vev/utils/binarytools/Stream.h"

namespace Vev {

enum class Endianness : int32_t { Little = 0, Big = 1 };

// Reads binary values from a stream. Any endianness other than Little reverses the bytes of
// multi-byte values (the hosts are little-endian).
class BinaryReader {
  public:
    BinaryReader(const char* data, size_t size);
    explicit BinaryReader(Stream* stream);
    explicit BinaryReader(std::shared_ptr<Stream> stream);

    void Close();
    void SetEndianness(Endianness endianness) { mEndianness = endianness; }
    Endianness GetEndianness() const { return mEndianness; }

    void Seek(int32_t offset, Stream::SeekOffsetType seekType);
    void Skip(int32_t offset);
    uint64_t GetPosition() const;
    std::shared_ptr<Stream> GetStream() const { return mStream; }

    void Read(char* dest, int32_t length);
    char ReadChar();
    int8_t ReadInt8();
    uint8_t ReadUInt8();
    int16_t ReadInt16();
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    int64_t ReadInt64();
    uint64_t ReadUInt64();
    // A NaN cannot be told from a failed read, so both throw std::runtime_error.
    float ReadFloat();
    double ReadDouble();
    // A signed 32-bit length followed by that many bytes.
    std::string ReadString();
    // Bytes up to and including the first zero byte, or to the end of the stream.
    std::string ReadCString();
    std::vector<char> ToVector();

  private:
    template <typename T> T ReadScalar();

    std::shared_ptr<Stream> mStream;
    Endianness mEndianness = Endianness::Little;
};

}  // namespace Vev
