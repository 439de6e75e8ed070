#include "vev/resource/archive/N2rArchive.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "ResourceLog.h"
#include "ZipDirectory.h"
#include "vev/platform/Platform.h"

namespace Vev {

// What a read needs to know of an entry, taken from libzip's own view of the directory; the
// local header's place comes from the shared directory.
struct N2rArchive::Directory {
    struct Entry {
        uint64_t HeaderOffset = 0;
        uint64_t CompressedSize = 0;
        uint64_t Size = 0;
        uint64_t Valid = 0;  // libzip's ZIP_STAT_* bits of the fields below
        uint32_t Crc = 0;
        uint16_t Method = 0;
        uint16_t NameLength = 0;
        bool Readable = false;  // stored or deflated, not encrypted: read here, not through libzip
    };
    std::unordered_map<std::string, Entry> Entries;
    uint64_t ArchiveSize = 0;
};

struct N2rArchive::Reader {
    explicit Reader(uint64_t generation) : Generation(generation) {}
    ~Reader() {
        if (InflaterReady) {
            inflateEnd(&Inflater);
        }
        if (Stream != nullptr) {
            std::fclose(Stream);
        }
    }

    // Reads exactly `length` bytes at `offset`, in one call to the system.
    bool Read(uint64_t offset, void* into, size_t length) const {
        CountRead();
        return Platform::ReadAt(Descriptor, offset, into, length) == static_cast<int64_t>(length);
    }

    // The bytes [offset, offset + length) of the file, or null when they are not there. A reader
    // asked for one file after another in the archive's order reads ahead of what it was asked
    // for (never past `end`), so that the next files come from what it already holds; asked for
    // a file elsewhere it reads only that again. Each call reads from the system at most once.
    // A file's range is asked for with room for its local header's extra field, so the next
    // file in order may begin inside the last range: onward is past its start and not far past
    // its end; the same start asked for again (the whole of a longer header) keeps the pace.
    const unsigned char* View(uint64_t offset, size_t length, uint64_t end) {
        const bool again = offset == LastStart;
        const bool onward = LastStart != UINT64_MAX && offset > LastStart && offset - LastStart <= LastLength + kMaxReadAhead;
        LastStart = offset;
        LastLength = length;
        if (offset >= WindowStart && length <= WindowLength && offset - WindowStart <= WindowLength - length) {
            return Window.get() + (offset - WindowStart);
        }
        if (!again) {
            ReadAhead = onward ? std::clamp<size_t>(ReadAhead * 2, kMinReadAhead, kMaxReadAhead) : 0;
        }
        const uint64_t room = end > offset ? end - offset : 0;
        const size_t want = static_cast<size_t>(std::max<uint64_t>(std::min<uint64_t>(length + ReadAhead, room), length));
        if (want > WindowCapacity) {
            Window.reset(new unsigned char[want]);
            WindowCapacity = want;
        }
        CountRead();
        const int64_t got = Platform::ReadAt(Descriptor, offset, Window.get(), want);
        if (got < static_cast<int64_t>(length)) {
            WindowLength = 0;
            return nullptr;
        }
        WindowStart = offset;
        WindowLength = static_cast<size_t>(got);
        return Window.get();
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    static constexpr size_t kMinReadAhead = 4 * 1024;
    static constexpr size_t kMaxReadAhead = 64 * 1024;

    uint64_t Generation;
    // The directory of its generation: a read looks entries up through the reader it holds.
    std::shared_ptr<const Directory> Entries;
    std::FILE* Stream = nullptr;  // read only at offsets, never through its buffer
    int Descriptor = -1;
    z_stream Inflater{};
    bool InflaterReady = false;
    // What the last read from the system brought: the file's bytes from WindowStart on.
    std::unique_ptr<unsigned char[]> Window;
    size_t WindowCapacity = 0;
    size_t WindowLength = 0;
    uint64_t WindowStart = 0;
    uint64_t LastStart = UINT64_MAX;  // the last range asked for
    size_t LastLength = 0;
    size_t ReadAhead = 0;
    std::atomic<uint64_t>* Reads = nullptr;  // the archive's count of reads of the file

    void CountRead() const {
        if (Reads != nullptr) {
            Reads->fetch_add(1, std::memory_order_relaxed);
        }
    }
};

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
    return mHandlePool.size() + mReaders.size();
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
    SetDirectory(ReadDirectory());
    return true;
}

bool N2rArchive::Close() {
    SetDirectory(nullptr);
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

bool DeclaredSizeIsPlausible(uint64_t valid, zip_uint64_t size, zip_uint64_t compressedSize, uint16_t method) {
    if (size > kMaxEntrySize) {
        return false;
    }
    if ((valid & ZIP_STAT_COMP_SIZE) == 0 || (valid & ZIP_STAT_COMP_METHOD) == 0) {
        return true;
    }
    if (method == ZIP_CM_STORE) {
        return size <= compressedSize;
    }
    if (method == ZIP_CM_DEFLATE) {
        return size <= compressedSize * kMaxDeflateRatio + 1024;
    }
    return true;
}

bool DeclaredSizeIsPlausible(const zip_stat_t& stat) {
    return DeclaredSizeIsPlausible(stat.valid, stat.size, stat.comp_size, stat.comp_method);
}

constexpr uint64_t kNeededStat = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                                 ZIP_STAT_ENCRYPTION_METHOD;
// Room read beyond the local header's fixed part on the first try: its name and an extra field of
// about the central one's length, so one read usually brings the header and the data together.
constexpr size_t kLocalExtraGuess = 64;

}  // namespace

std::shared_ptr<File> N2rArchive::LoadFileWithLibzip(const std::string& filePath) {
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

std::shared_ptr<const N2rArchive::Directory> N2rArchive::ReadDirectory() {
    if (mMainHandle == nullptr) {
        return nullptr;
    }
    auto directory = std::make_shared<Directory>();
    std::unique_ptr<Reader> reader;
    Zip::ReadAt read;
    if (mData != nullptr) {
        directory->ArchiveSize = mDataSize;
        read = [this](uint64_t offset, size_t length, std::vector<unsigned char>& into) {
            if (offset > mDataSize || length > mDataSize - offset) {
                return false;
            }
            const auto* bytes = static_cast<const unsigned char*>(mData) + offset;
            into.assign(bytes, bytes + length);
            return true;
        };
    } else {
        reader = OpenReader(0);
        if (reader == nullptr) {
            return nullptr;
        }
        const int64_t end = Platform::DescriptorSize(reader->Descriptor);
        if (end < 0) {
            return nullptr;
        }
        directory->ArchiveSize = static_cast<uint64_t>(end);
        Reader& stream = *reader;
        read = [&stream](uint64_t offset, size_t length, std::vector<unsigned char>& into) {
            into.resize(length);
            return stream.Read(offset, into.data(), length);
        };
    }
    std::vector<Zip::CentralRecord> records;
    if (!Zip::ReadCentralDirectory(directory->ArchiveSize, read, records)) {
        return nullptr;
    }
    // The directory read here must be the one libzip read, record for record; anything else (an
    // archive libzip repaired or reads another way) is left to libzip whole.
    const zip_int64_t count = zip_get_num_entries(mMainHandle, ZIP_FL_UNCHANGED);
    if (count < 0 || static_cast<uint64_t>(count) != records.size()) {
        return nullptr;
    }
    directory->Entries.reserve(records.size());
    for (zip_int64_t i = 0; i < count; i++) {
        const auto index = static_cast<zip_uint64_t>(i);
        const Zip::CentralRecord& record = records[static_cast<size_t>(i)];
        const char* raw = zip_get_name(mMainHandle, index, ZIP_FL_ENC_RAW | ZIP_FL_UNCHANGED);
        const char* name = zip_get_name(mMainHandle, index, ZIP_FL_UNCHANGED);
        if (raw == nullptr || name == nullptr || record.RawName != raw) {
            return nullptr;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(mMainHandle, index, ZIP_FL_UNCHANGED, &stat) != 0) {
            return nullptr;
        }
        Directory::Entry entry;
        entry.HeaderOffset = record.HeaderOffset;
        entry.CompressedSize = stat.comp_size;
        entry.Size = stat.size;
        entry.Valid = stat.valid;
        entry.Crc = stat.crc;
        entry.Method = stat.comp_method;
        entry.NameLength = static_cast<uint16_t>(record.RawName.size());
        entry.Readable = (stat.valid & kNeededStat) == kNeededStat && stat.encryption_method == ZIP_EM_NONE &&
                         (record.Flags & 1) == 0 && stat.size == record.Size &&
                         stat.comp_size == record.CompressedSize && stat.crc == record.Crc &&
                         stat.comp_size <= UINT_MAX &&
                         ((stat.comp_method == ZIP_CM_STORE && stat.comp_size == stat.size) ||
                          stat.comp_method == ZIP_CM_DEFLATE);
        // The first of two entries with one name is the one libzip finds.
        directory->Entries.emplace(name, entry);
    }
    if (reader != nullptr) {
        // The reader that read the directory serves the first load; SetDirectory starts its generation.
        reader->Entries = directory;
        std::lock_guard<std::mutex> lock(mHandlePoolMutex);
        reader->Generation = mGeneration + 1;
        mReaders.push_back(std::move(reader));
    }
    return directory;
}

void N2rArchive::SetDirectory(std::shared_ptr<const Directory> directory) {
    std::vector<std::unique_ptr<Reader>> stale;
    std::lock_guard<std::mutex> lock(mHandlePoolMutex);
    mGeneration++;
    mDirectory = std::move(directory);
    for (auto& reader : mReaders) {
        if (reader->Generation != mGeneration || mDirectory == nullptr) {
            stale.push_back(std::move(reader));
        }
    }
    std::erase(mReaders, nullptr);
}

std::unique_ptr<N2rArchive::Reader> N2rArchive::OpenReader(uint64_t generation) {
    auto reader = std::make_unique<Reader>(generation);
    reader->Reads = &mFileReads;
    if (mData == nullptr) {
        reader->Stream = Platform::OpenFile(GetPath().c_str(), "rb");
        if (reader->Stream == nullptr) {
            return nullptr;
        }
        reader->Descriptor = Platform::StreamDescriptor(reader->Stream);
    }
    return reader;
}

std::unique_ptr<N2rArchive::Reader> N2rArchive::AcquireReader() {
    std::shared_ptr<const Directory> directory;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(mHandlePoolMutex);
        if (mDirectory == nullptr) {
            return nullptr;
        }
        // A pooled reader is of the current generation: SetDirectory drops the others.
        if (!mReaders.empty()) {
            auto reader = std::move(mReaders.back());
            mReaders.pop_back();
            return reader;
        }
        directory = mDirectory;
        generation = mGeneration;
    }
    auto reader = OpenReader(generation);
    if (reader != nullptr) {
        reader->Entries = std::move(directory);
    }
    return reader;
}

void N2rArchive::ReleaseReader(std::unique_ptr<Reader> reader) {
    if (reader == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(mHandlePoolMutex);
    if (reader->Generation == mGeneration && mDirectory != nullptr) {
        mReaders.push_back(std::move(reader));
    }
}

std::shared_ptr<File> N2rArchive::LoadFile(const std::string& filePath) {
    // Without a shared directory, or without a reader for it, libzip reads the file.
    std::unique_ptr<Reader> reader = AcquireReader();
    if (reader == nullptr) {
        return LoadFileWithLibzip(filePath);
    }
    const Directory& directory = *reader->Entries;
    const auto found = directory.Entries.find(filePath);
    if (found == directory.Entries.end()) {
        VEV_RES_TRACE("Failed to find file {} in zip archive  {}.", filePath, GetPath());
        ReleaseReader(std::move(reader));
        return nullptr;
    }
    const Directory::Entry& entry = found->second;
    if (entry.Size == 0) {
        VEV_RES_TRACE("Failed to load file {}; filesize 0", filePath);
        ReleaseReader(std::move(reader));
        return nullptr;
    }
    if (!DeclaredSizeIsPlausible(entry.Valid, entry.Size, entry.CompressedSize, entry.Method)) {
        VEV_RES_ERROR("Refusing file {} in zip archive {}: it claims {} bytes", filePath, GetPath(),
                      static_cast<unsigned long long>(entry.Size));
        ReleaseReader(std::move(reader));
        return nullptr;
    }
    if (!entry.Readable) {
        ReleaseReader(std::move(reader));
        return LoadFileWithLibzip(filePath);
    }

    // The local header, then the entry's bytes: from the image in memory, or from the reader, with
    // one read when the local extra field is no longer than guessed.
    const unsigned char* bytes = nullptr;
    uint64_t available = 0;
    const auto view = [&](uint64_t length) {
        if (entry.HeaderOffset > directory.ArchiveSize) {
            return false;
        }
        length = std::min(length, directory.ArchiveSize - entry.HeaderOffset);
        if (mData != nullptr) {
            bytes = static_cast<const unsigned char*>(mData) + entry.HeaderOffset;
        } else {
            bytes = reader->View(entry.HeaderOffset, static_cast<size_t>(length), directory.ArchiveSize);
            if (bytes == nullptr) {
                return false;
            }
        }
        available = length;
        return true;
    };
    const uint64_t guess = Zip::kLocalHeaderSize + entry.NameLength + kLocalExtraGuess + entry.CompressedSize;
    bool readFailed = !view(mData != nullptr ? entry.CompressedSize + Zip::kLocalHeaderSize + 0xFFFF * 2 : guess) ||
                      available < Zip::kLocalHeaderSize || Zip::ReadU32(bytes) != Zip::kLocalHeaderSignature;
    uint64_t dataAt = 0;
    if (!readFailed) {
        dataAt = Zip::kLocalHeaderSize + Zip::ReadU16(bytes + 26) + Zip::ReadU16(bytes + 28);
        if (dataAt + entry.CompressedSize > available) {
            readFailed = !view(dataAt + entry.CompressedSize) || dataAt + entry.CompressedSize > available;
        }
    }
    if (readFailed) {
        // Not where the directory says: whatever libzip makes of it is the answer.
        ReleaseReader(std::move(reader));
        return LoadFileWithLibzip(filePath);
    }

    auto file = std::make_shared<File>();
    file->Buffer = std::make_shared<std::vector<char>>(static_cast<size_t>(entry.Size));
    auto* out = reinterpret_cast<unsigned char*>(file->Buffer->data());
    const unsigned char* data = bytes + dataAt;
    if (entry.Method == ZIP_CM_STORE) {
        std::memcpy(out, data, static_cast<size_t>(entry.Size));
    } else {
        z_stream& z = reader->Inflater;
        if (!reader->InflaterReady) {
            reader->InflaterReady = inflateInit2(&z, -MAX_WBITS) == Z_OK;
        } else {
            reader->InflaterReady = inflateReset(&z) == Z_OK;
        }
        if (!reader->InflaterReady) {
            ReleaseReader(std::move(reader));
            return LoadFileWithLibzip(filePath);
        }
        // Deflate ends on its own: data that stops short of it, or runs on past the declared
        // size, is a damaged entry.
        z.next_in = const_cast<unsigned char*>(data);
        z.avail_in = static_cast<uInt>(entry.CompressedSize);
        uint64_t produced = 0;
        int result = Z_OK;
        while (result == Z_OK) {
            const uint64_t room = std::min<uint64_t>(entry.Size - produced, UINT_MAX);
            z.next_out = out + produced;
            z.avail_out = static_cast<uInt>(room);
            result = inflate(&z, Z_FINISH);
            produced += room - z.avail_out;
            if (result == Z_BUF_ERROR && produced < entry.Size && z.avail_in > 0) {
                result = Z_OK;  // only the 32-bit output window was full
            }
        }
        readFailed = result != Z_STREAM_END || produced != entry.Size;
    }
    // The check libzip makes on reading an entry to its end.
    if (!readFailed && crc32_z(0, out, static_cast<size_t>(entry.Size)) != entry.Crc) {
        readFailed = true;
    }
    ReleaseReader(std::move(reader));
    if (readFailed) {
        VEV_RES_TRACE("Error reading file {} in zip archive  {}.", filePath, GetPath());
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
    SetDirectory(nullptr);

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
    SetDirectory(ReadDirectory());
    return true;
}

}  // namespace Vev
