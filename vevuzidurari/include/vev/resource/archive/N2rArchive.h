#pragma once

#include <mutex>

#include "vev/resource/archive/Archive.h"

typedef struct zip zip_t;

namespace Vev {

// An archive over a zip file, or over a zip image held in memory (the built-in archive). Every
// read borrows a read-only handle of its own from a pool, so concurrent reads never share one.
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

    // Idle read handles; bounded by the largest number of simultaneous readers.
    size_t GetPooledHandleCount();

  private:
    zip_t* OpenZipHandle(int flags);
    zip_t* AcquireHandle();
    void ReleaseHandle(zip_t* handle);

    const void* mData = nullptr;
    uint64_t mDataSize = 0;
    zip_t* mMainHandle = nullptr;
    std::mutex mHandlePoolMutex;
    std::vector<zip_t*> mHandlePool;
};

}  // namespace Vev
