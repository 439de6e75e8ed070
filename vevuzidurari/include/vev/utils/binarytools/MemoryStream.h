#pragma once

#include "vev/utils/binarytools/Stream.h"

namespace Vev {

// A stream over a byte vector. The vector may be shared with whoever made the stream (an archive
// file's buffer), in which case nothing is copied.
class MemoryStream : public Stream {
  public:
    MemoryStream();
    MemoryStream(const char* data, size_t size);
    explicit MemoryStream(std::shared_ptr<std::vector<char>> buffer);
    MemoryStream(std::shared_ptr<std::vector<char>> buffer, uint64_t position);
    ~MemoryStream() override = default;

    uint64_t GetLength() override;
    // Seeking from the end counts from the last byte: an offset of 0 lands on it.
    void Seek(int32_t offset, SeekOffsetType seekType) override;
    std::unique_ptr<char[]> Read(size_t length) override;
    void Read(char* dest, size_t length) override;
    uint8_t ReadByte() override;
    void Write(const char* source, size_t length) override;
    void WriteByte(uint8_t value) override;
    std::vector<char> ToVector() override;
    void Flush() override;
    void Close() override;

    uint64_t GetRecordedLength() const { return mRecordedLength; }

  private:
    void CheckReadable(size_t length) const;

    std::shared_ptr<std::vector<char>> mBuffer;
    uint64_t mRecordedLength;
};

}  // namespace Vev
