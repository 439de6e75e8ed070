/*
 * Decodes integers, floats and strings from a Stream it holds by shared pointer. The position is
 * kept in the stream alone, so readers sharing one advance together. Multi-byte numbers all go
 * through ReadScalar, the one place where byte order is applied; raw reads and single bytes bypass
 * it.
 */
#include "vev/utils/binarytools/BinaryReader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "vev/utils/binarytools/MemoryStream.h"

namespace Vev {

BinaryReader::BinaryReader(const char* data, size_t size)
    : mStream(std::make_shared<MemoryStream>(data, size)) {}

// Takes ownership: the pointer must come from new and have no other owner, as the last shared copy
// deletes it.
BinaryReader::BinaryReader(Stream* stream) : mStream(stream) {}

BinaryReader::BinaryReader(std::shared_ptr<Stream> stream) : mStream(std::move(stream)) {}

void BinaryReader::Close() {
    mStream->Close();
}

void BinaryReader::Seek(int32_t offset, Stream::SeekOffsetType seekType) {
    mStream->Seek(offset, seekType);
}

void BinaryReader::Skip(int32_t offset) {
    mStream->Seek(offset, Stream::SeekOffsetType::Current);
}

uint64_t BinaryReader::GetPosition() const {
    return mStream->GetPosition();
}

void BinaryReader::Read(char* dest, int32_t length) {
    mStream->Read(dest, static_cast<size_t>(static_cast<int64_t>(length)));
}

char BinaryReader::ReadChar() {
    return static_cast<char>(mStream->ReadByte());
}

int8_t BinaryReader::ReadInt8() {
    return static_cast<int8_t>(mStream->ReadByte());
}

uint8_t BinaryReader::ReadUInt8() {
    return mStream->ReadByte();
}

template <typename T> T BinaryReader::ReadScalar() {
    char bytes[sizeof(T)] = {};
    mStream->Read(bytes, sizeof(T));
    // Reversing for everything but Little assumes a little-endian host. With bytes 12 34 56 78,
    // Little gives 0x78563412 and any other setting 0x12345678.
    if (mEndianness != Endianness::Little) {
        std::reverse(bytes, bytes + sizeof(T));
    }
    T value;
    // Copying avoids the alignment and aliasing trouble of casting the char buffer to T*.
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

int16_t BinaryReader::ReadInt16() { return ReadScalar<int16_t>(); }
uint16_t BinaryReader::ReadUInt16() { return ReadScalar<uint16_t>(); }
int32_t BinaryReader::ReadInt32() { return ReadScalar<int32_t>(); }
uint32_t BinaryReader::ReadUInt32() { return ReadScalar<uint32_t>(); }
int64_t BinaryReader::ReadInt64() { return ReadScalar<int64_t>(); }
uint64_t BinaryReader::ReadUInt64() { return ReadScalar<uint64_t>(); }

float BinaryReader::ReadFloat() {
    // The bits are read as an integer so the byte swap happens before they become a float. On NaN
    // the four bytes are already consumed when the exception is thrown.
    const float value = std::bit_cast<float>(ReadScalar<uint32_t>());
    if (std::isnan(value)) {
        throw std::runtime_error("BinaryReader::ReadFloat(): Error reading stream");
    }
    return value;
}

double BinaryReader::ReadDouble() {
    const double value = std::bit_cast<double>(ReadScalar<uint64_t>());
    if (std::isnan(value)) {
        throw std::runtime_error("BinaryReader::ReadDouble(): Error reading stream");
    }
    return value;
}

std::string BinaryReader::ReadString() {
    std::string result;
    // The count follows the reader's byte order. Appending byte by byte means an oversized count
    // fails when the stream runs out instead of allocating it all up front.
    const int32_t length = ReadInt32();
    for (int32_t i = 0; i < length; i++) {
        result += static_cast<char>(mStream->ReadByte());
    }
    return result;
}

std::string BinaryReader::ReadCString() {
    // A block at a time rather than byte by byte; what was read past the zero is given back, so
    // the position ends just after the zero (which the text keeps) or at the stream's end.
    std::string result;
    char block[64];
    while (mStream->GetPosition() < mStream->GetLength()) {
        // Capped at what remains, because MemoryStream refuses a block that runs past its end as a
        // whole.
        const size_t take =
            static_cast<size_t>(std::min<uint64_t>(sizeof(block), mStream->GetLength() - mStream->GetPosition()));
        mStream->Read(block, take);
        const auto* zero = static_cast<const char*>(std::memchr(block, '\0', take));
        if (zero == nullptr) {
            result.append(block, take);
            continue;
        }
        const size_t used = static_cast<size_t>(zero - block) + 1;
        result.append(block, used);
        // With 27 bytes taken and 23 used, this seeks by -4. The value is negated after the cast
        // to a signed type, so it cannot wrap as size_t would.
        mStream->Seek(-static_cast<int32_t>(take - used), Stream::SeekOffsetType::Current);
        break;
    }
    return result;
}

std::vector<char> BinaryReader::ToVector() {
    return mStream->ToVector();
}

}  // namespace Vev
