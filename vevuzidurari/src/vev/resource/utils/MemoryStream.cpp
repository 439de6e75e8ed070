/*
 * Keeps a growable byte buffer behind a shared pointer, with one position that reads and writes
 * both advance. Reads are checked against the buffer's size and throw when they do not fit, while
 * writes enlarge the buffer as needed. Streams built from the same shared buffer see each other's
 * bytes but keep their own positions.
 */
#include "vev/utils/binarytools/MemoryStream.h"

#include <cstring>
#include <stdexcept>

namespace Vev {

MemoryStream::MemoryStream() : mBuffer(std::make_shared<std::vector<char>>()), mRecordedLength(0) {}

MemoryStream::MemoryStream(const char* data, size_t size)
    : mBuffer(std::make_shared<std::vector<char>>(data, data + size)), mRecordedLength(size) {}

// The given buffer is shared, not copied; null gets a fresh empty one. The length is read through
// mBuffer because the parameter has been moved from, so mBuffer must be declared before
// mRecordedLength.
MemoryStream::MemoryStream(std::shared_ptr<std::vector<char>> buffer)
    : mBuffer(buffer ? std::move(buffer) : std::make_shared<std::vector<char>>()),
      mRecordedLength(mBuffer->size()) {}

MemoryStream::MemoryStream(std::shared_ptr<std::vector<char>> buffer, uint64_t position)
    : MemoryStream(std::move(buffer)) {
    mPosition = position;
}

uint64_t MemoryStream::GetLength() {
    return mBuffer->size();
}

void MemoryStream::Seek(int32_t offset, SeekOffsetType seekType) {
    const int64_t off = offset;
    switch (seekType) {
        case SeekOffsetType::Start:
            mPosition = static_cast<uint64_t>(off);
            break;
        case SeekOffsetType::Current:
            // Negative offsets work through unsigned wraparound: position 10 with offset -4 gives
            // 6.
            mPosition += static_cast<uint64_t>(off);
            break;
        case SeekOffsetType::End:
            mPosition = mRecordedLength - 1 - static_cast<uint64_t>(off);
            break;
        default:
            break;
    }
}

// A read never touches memory outside the vector: one that starts at the end, or would run past
// it, throws the same error a checked vector access gives.
void MemoryStream::CheckReadable(size_t length) const {
    const uint64_t size = mBuffer->size();
    // Subtracting avoids the overflow that mPosition + length could hit. With size 10 and position
    // 8, a length of 3 exceeds the remaining 2 and throws.
    if (mPosition >= size || length > size - mPosition) {
        throw std::out_of_range("vector");
    }
}

std::unique_ptr<char[]> MemoryStream::Read(size_t length) {
    auto result = std::make_unique<char[]>(length);
    CheckReadable(length);
    std::memcpy(result.get(), mBuffer->data() + mPosition, length);
    mPosition += length;
    return result;
}

void MemoryStream::Read(char* dest, size_t length) {
    CheckReadable(length);
    std::memcpy(dest, mBuffer->data() + mPosition, length);
    mPosition += length;
}

uint8_t MemoryStream::ReadByte() {
    const uint64_t at = mPosition++;
    if (at >= mBuffer->size()) {
        throw std::out_of_range("vector");
    }
    return static_cast<uint8_t>((*mBuffer)[at]);
}

void MemoryStream::Write(const char* source, size_t length) {
    if (mPosition + length >= mBuffer->size()) {
        mBuffer->resize(mPosition + length);
        mRecordedLength += length;
    }
    // With no bytes to copy, either pointer may be null, which memcpy does not allow.
    if (length != 0) {
        std::memcpy(mBuffer->data() + mPosition, source, length);
    }
    mPosition += length;
}

void MemoryStream::WriteByte(uint8_t value) {
    if (mPosition >= mBuffer->size()) {
        mBuffer->resize(mPosition + 1);
        mRecordedLength = mPosition;
    }
    (*mBuffer)[mPosition] = static_cast<char>(value);
    mPosition++;
}

std::vector<char> MemoryStream::ToVector() {
    return *mBuffer;
}

void MemoryStream::Flush() {}

void MemoryStream::Close() {}

}  // namespace Vev
