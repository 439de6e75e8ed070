#include "vev/resource/archive/N2rArchive.h"

#include <zip.h>

#include <algorithm>

#include "ResourceLog.h"

namespace Vev {

N2rArchive::N2rArchive(const std::string& archivePath, std::shared_ptr<ResourceManager> owner)
    : Archive(archivePath, std::move(owner)) {}

N2rArchive::N2rArchive(const std::string& name, const void* data, uint64_t size,
                       std::shared_ptr<ResourceManager> owner)
    : Archive(name, std::move(owner)), mData(data), mDataSize(size) {}

N2rArchive::~N2rArchive() {
    VEV_RES_TRACE("destruct n2rarchive: {}", GetPath());
    Close();
}

zip_t* N2rArchive::OpenZipHandle(int flags) {
    if (mData != nullptr) {
        // An image in memory is always read-only, whatever was asked for.
        zip_error_t error;
        zip_error_init(&error);
        zip_t* handle = nullptr;
        zip_source_t* source = zip_source_buffer_create(mData, mDataSize, 0, &error);
        if (source != nullptr) {
            handle = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (handle == nullptr) {
                zip_source_free(source);
            }
        }
        zip_error_fini(&error);
        return handle;
    }
    return zip_open(GetPath().c_str(), flags, nullptr);
}

zip_t* N2rArchive::AcquireHandle() {
    std::lock_guard<std::mutex> lock(mHandlePoolMutex);
    if (!mHandlePool.empty()) {
        zip_t* handle = mHandlePool.back();
        mHandlePool.pop_back();
        return handle;
    }
    return OpenZipHandle(ZIP_RDONLY);
}

void N2rArchive::ReleaseHandle(zip_t* handle) {
    if (handle == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(mHandlePoolMutex);
    mHandlePool.push_back(handle);
}

size_t N2rArchive::GetPooledHandleCount() {
    std::lock_guard<std::mutex> lock(mHandlePoolMutex);
    return mHandlePool.size();
}

bool N2rArchive::Open() {
    mMainHandle = OpenZipHandle(ZIP_CREATE);
    if (mMainHandle == nullptr) {
        VEV_RES_ERROR("Failed to load zip file \"{}\"", GetPath());
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(mMainHandle, 0);
    for (zip_int64_t i = 0; i < count; i++) {
        const char* name = zip_get_name(mMainHandle, static_cast<zip_uint64_t>(i), 0);
        if (name == nullptr) {
            continue;
        }
        const std::string entry(name);
        if (entry.empty() || entry.back() == '/') {
            continue;
        }
        IndexFile(entry);
    }
    return true;
}

bool N2rArchive::Close() {
    bool ok = true;
    if (mMainHandle != nullptr) {
        if (zip_close(mMainHandle) == -1) {
            VEV_RES_ERROR("Failed to close zip file \"{}\"", GetPath());
            zip_discard(mMainHandle);
            ok = false;
        }
        mMainHandle = nullptr;
    }
    std::lock_guard<std::mutex> lock(mHandlePoolMutex);
    for (zip_t* handle : mHandlePool) {
        if (zip_close(handle) == -1) {
            VEV_RES_ERROR("Failed to close pooled zip file \"{}\"", GetPath());
            zip_discard(handle);
            ok = false;
        }
    }
    mHandlePool.clear();
    return ok;
}

namespace {

// No resource comes near this; a larger declared size is a damaged or hostile archive.
constexpr zip_uint64_t kMaxEntrySize = zip_uint64_t{1} << 30;
// Deflate cannot expand data by more than about 1032 to 1.
constexpr zip_uint64_t kMaxDeflateRatio = 1032;
constexpr zip_uint64_t kFirstChunk = 64 * 1024;

bool DeclaredSizeIsPlausible(const zip_stat_t& stat) {
    if (stat.size > kMaxEntrySize) {
        return false;
    }
    if ((stat.valid & ZIP_STAT_COMP_SIZE) == 0 || (stat.valid & ZIP_STAT_COMP_METHOD) == 0) {
        return true;
    }
    if (stat.comp_method == ZIP_CM_STORE) {
        return stat.size <= stat.comp_size;
    }
    if (stat.comp_method == ZIP_CM_DEFLATE) {
        return stat.size <= stat.comp_size * kMaxDeflateRatio + 1024;
    }
    return true;
}

}  // namespace

std::shared_ptr<File> N2rArchive::LoadFile(const std::string& filePath) {
    zip_t* handle = AcquireHandle();
    if (handle == nullptr) {
        VEV_RES_TRACE("Failed to open file {} from zip archive {}. Archive not open.", filePath, GetPath());
        return nullptr;
    }

    const zip_int64_t index = zip_name_locate(handle, filePath.c_str(), 0);
    if (index < 0) {
        VEV_RES_TRACE("Failed to find file {} in zip archive  {}.", filePath, GetPath());
        ReleaseHandle(handle);
        return nullptr;
    }

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(handle, static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
        VEV_RES_TRACE("Failed to get entry information for file {} in zip archive  {}.", filePath, GetPath());
        ReleaseHandle(handle);
        return nullptr;
    }
    if (stat.size == 0) {
        VEV_RES_TRACE("Failed to load file {}; filesize 0", filePath);
        ReleaseHandle(handle);
        return nullptr;
    }
    // The declared size is the archive's word, not a fact: an entry larger than any resource, or
    // larger than its stored data can expand to, is refused before anything is allocated for it.
    if (!DeclaredSizeIsPlausible(stat)) {
        VEV_RES_ERROR("Refusing file {} in zip archive {}: it claims {} bytes", filePath, GetPath(),
                      static_cast<unsigned long long>(stat.size));
        ReleaseHandle(handle);
        return nullptr;
    }

    zip_file_t* entry = zip_fopen_index(handle, static_cast<zip_uint64_t>(index), 0);
    if (entry == nullptr) {
        VEV_RES_TRACE("Failed to open file {} in zip archive  {}.", filePath, GetPath());
        ReleaseHandle(handle);
        return nullptr;
    }

    auto file = std::make_shared<File>();
    file->Buffer = std::make_shared<std::vector<char>>();
    // The buffer grows with the data that really arrives, up to the declared size; zip_fread may
    // return fewer bytes than asked, so reading goes on until the entry is complete.
    zip_uint64_t total = 0;
    bool readFailed = false;
    while (total < stat.size) {
        const zip_uint64_t room = std::min<zip_uint64_t>(stat.size, std::max<zip_uint64_t>(total * 2, kFirstChunk));
        file->Buffer->resize(static_cast<size_t>(room));
        const zip_int64_t got = zip_fread(entry, file->Buffer->data() + total, room - total);
        if (got <= 0) {
            readFailed = true;
            break;
        }
        total += static_cast<zip_uint64_t>(got);
    }
    file->Buffer->resize(static_cast<size_t>(total));
    if (!readFailed) {
        // Reading on to the end of the entry is what makes libzip check its CRC; more data than
        // the directory promised is a damaged entry as well.
        char extra = 0;
        readFailed = zip_fread(entry, &extra, 1) != 0;
    }
    if (readFailed) {
        VEV_RES_TRACE("Error reading file {} in zip archive  {}.", filePath, GetPath());
    }
    if (zip_fclose(entry) != 0) {
        VEV_RES_TRACE("Error closing file {} in zip archive  {}.", filePath, GetPath());
        readFailed = true;
    }
    ReleaseHandle(handle);

    // A file that could not be read whole is not handed out as loaded.
    if (readFailed) {
        return nullptr;
    }
    file->IsLoaded = true;
    return file;
}

std::shared_ptr<File> N2rArchive::LoadFile(uint64_t hash) {
    return LoadFileThroughManager(hash);
}

bool N2rArchive::WriteFile(const std::string& filePath, const std::vector<uint8_t>& data) {
    if (mMainHandle == nullptr) {
        VEV_RES_ERROR("Cannot write to zip: Archive is not open.");
        return false;
    }
    zip_source_t* source = zip_source_buffer(mMainHandle, data.data(), data.size(), 0);
    if (source == nullptr) {
        VEV_RES_ERROR("Failed to create zip source for file \"{}\"", filePath);
        return false;
    }
    if (zip_file_add(mMainHandle, filePath.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        VEV_RES_ERROR("Failed to add file \"{}\" to ZIP", filePath);
        zip_source_free(source);
        return false;
    }
    if (zip_close(mMainHandle) < 0) {
        zip_error_t* error = zip_get_error(mMainHandle);
        VEV_RES_ERROR("Failed to save changes to zip archive: {} ({})", zip_error_strerror(error),
                      zip_error_code_zip(error));
        zip_discard(mMainHandle);
        mMainHandle = nullptr;
        return false;
    }
    mMainHandle = nullptr;

    {
        // The pooled handles still show the archive as it was before the write.
        std::lock_guard<std::mutex> lock(mHandlePoolMutex);
        for (zip_t* handle : mHandlePool) {
            if (zip_close(handle) == -1) {
                zip_discard(handle);
            }
        }
        mHandlePool.clear();
    }

    VEV_RES_INFO("Successfully wrote file: {}", filePath);

    mMainHandle = zip_open(GetPath().c_str(), ZIP_CREATE, nullptr);
    if (mMainHandle == nullptr) {
        VEV_RES_ERROR("Failed to reopen zip file after writing.");
        return false;
    }
    IndexFile(filePath);
    return true;
}

}  // namespace Vev
