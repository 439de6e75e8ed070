#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vev/resource/archive/Archive.h"

typedef struct zip zip_t;

namespace Vev {

// An archive over a zip file, or over a zip image held in memory (the built-in archive). The
// central directory is read once when the archive opens and shared by every read; a read borrows
// a reader (an open stream on the file, an inflater and the bytes it read ahead) from a pool, so
// concurrent reads never share one and none re-reads the directory. Entries this reader does not
// take on itself (encrypted ones, other compression methods) are read through libzip handles,
// pooled the same way.
class N2rArchive : virtual public Archive {
  public:
    N2rArchive(const std::string& archivePath, std::shared_ptr<ResourceManager> owner);
    // The image is neither copied nor freed: it must outlive the archive.
    N2rArchive(const std::string& name, const void* data, uint64_t size, std::shared_ptr<ResourceManager> owner);
    ~N2rArchive() override;

    bool Open() override;
    bool Close() override;
    bool WriteFile(const std::string& filePath, const std::vector<uint8_t>& data) override;
    std::shared_ptr<File> LoadFile(const std::string& filePath) override;
    std::shared_ptr<File> LoadFile(uint64_t hash) override;

    // Idle readers and libzip handles; bounded by the largest number of simultaneous readers.
    size_t GetPooledHandleCount();
    // How many reads of the file its readers have made (each one call to the system).
    uint64_t GetFileReadCount() const { return mFileReads.load(std::memory_order_relaxed); }

  private:
    struct Directory;
    struct Reader;

    zip_t* OpenZipHandle(int flags);
    zip_t* AcquireHandle();
    void ReleaseHandle(zip_t* handle);
    std::shared_ptr<File> LoadFileWithLibzip(const std::string& filePath);
    // Reads the central directory of the archive as it now is; null when it cannot be shared.
    std::shared_ptr<const Directory> ReadDirectory();
    void SetDirectory(std::shared_ptr<const Directory> directory);
    // A reader of the current directory; null when there is none to share or no reader opens.
    std::unique_ptr<Reader> AcquireReader();
    void ReleaseReader(std::unique_ptr<Reader> reader);
    std::unique_ptr<Reader> OpenReader(uint64_t generation);

    const void* mData = nullptr;
    uint64_t mDataSize = 0;
    zip_t* mMainHandle = nullptr;
    std::mutex mHandlePoolMutex;
    std::vector<zip_t*> mHandlePool;
    // Guarded by mHandlePoolMutex. A new directory (after a write, or a close) starts a new
    // generation: readers of an older one are closed when they come back.
    std::shared_ptr<const Directory> mDirectory;
    std::vector<std::unique_ptr<Reader>> mReaders;
    uint64_t mGeneration = 0;
    std::atomic<uint64_t> mFileReads{0};
};

}  // namespace Vev
