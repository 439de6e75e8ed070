/*
 * An abstract byte stream whose reads and writes share one position, which the derived classes
 * must move themselves.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vev {

// A byte stream with a read/write position. Only in-memory streams exist in the framework.
class Stream {
  public:
    enum class SeekOffsetType { Start = 0, Current = 1, End = 2 };

    virtual ~Stream() = default;

    virtual uint64_t GetLength() = 0;
    // The offset is signed 32-bit, so one call from Start reaches at most byte 2147483647.
    virtual void Seek(int32_t offset, SeekOffsetType seekType) = 0;
    // The caller owns the array, which does not carry its length.
    virtual std::unique_ptr<char[]> Read(size_t length) = 0;
    virtual void Read(char* dest, size_t length) = 0;
    virtual uint8_t ReadByte() = 0;
    virtual void Write(const char* source, size_t length) = 0;
    virtual void WriteByte(uint8_t value) = 0;
    virtual std::vector<char> ToVector() = 0;
    virtual void Flush() = 0;
    virtual void Close() = 0;

    uint64_t GetPosition() const { return mPosition; }

  protected:
    uint64_t mPosition = 0;
};

}  // namespace Vev
