/*
 * Tests single archives made without a resource manager, so that loading, reading, writing and
 * refusing show on their own. Zip archives are compared with known contents or with what libzip
 * reads from the same file, and zips are altered byte by byte where damage is needed. Folder
 * archives are checked for what they list and for staying below their folder. Counters of pooled
 * handles and file reads show how a read was served, not just what it gave. Reads that could
 * exhaust memory or block run in a child process, whose exit code carries the result.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

#include "TestSupport.h"
#include "vev/core/Context.h"
#include "vev/resource/archive/FolderArchive.h"
#include "vev/resource/archive/N2rArchive.h"

using namespace Vev;
using namespace ResourceTest;

// Archives made without a resource manager have no one to accept a game version, so these tests
// read the version an archive found even when that leaves the archive unloaded.
TEST(ArchiveLoad, VersionFileAndManifest) {
    // One row: the entries of a zip, then what the archive must report after Load. The text names
    // the row when a check fails.
    struct Case {
        const char* what;
        Entries entries;
        bool loaded;
        bool hasVersion;
        uint32_t version;
    };
    // 0xFFFFFFFF stands for no version. The first byte chooses the order, so {0, 0x34, 0x12, 0, 0}
    // and {1, 0, 0, 0x12, 0x34} both give 0x1234, and the extra 0xEE is ignored. The manifest's 7
    // wins over the file's 5. A version file that is too short gives no version yet still keeps
    // the archive unloaded, unlike having no version file.
    const Case cases[] = {
        {"nothing", {{"a.txt", "x"}}, true, false, 0xFFFFFFFF},
        {"little-endian version", {{"version", Bytes({0, 0x34, 0x12, 0, 0})}}, false, true, 0x1234},
        {"big-endian version", {{"version", Bytes({1, 0, 0, 0x12, 0x34, 0xEE})}}, false, true, 0x1234},
        {"manifest overrides", {{"version", Bytes({0, 5, 0, 0, 0})}, {"manifest.json", R"({"name":"m","game_version":7})"}},
         false, true, 7},
        {"manifest without version", {{"manifest.json", R"({"name":"m"})"}}, true, false, 0xFFFFFFFF},
        {"short version file", {{"version", Bytes({0, 1, 2})}, {"a.txt", "x"}}, false, false, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        TempDir dir;
        MakeZip(dir / "a.n2r", c.entries);
        auto archive = std::make_shared<N2rArchive>(dir / "a.n2r", nullptr);
        archive->Load();
        EXPECT_EQ(archive->IsLoaded(), c.loaded) << c.what;
        EXPECT_EQ(archive->HasGameVersion(), c.hasVersion) << c.what;
        EXPECT_EQ(archive->GetGameVersion(), c.version) << c.what;
        // Without a manager nothing gives the archive a place in an order, so the index stays at
        // -1.
        EXPECT_EQ(archive->GetArchiveIndex(), -1) << c.what;
    }
}

TEST(ArchiveLoad, ManifestDefaultsAndPartialFailure) {
    TempDir dir;
    MakeZip(dir / "full.n2r", {{"manifest.json", R"({"name":"Pack","binaries":{"a":"b"},"dependencies":["x"]})"}});
    auto full = std::make_shared<N2rArchive>(dir / "full.n2r", nullptr);
    full->Load();
    const auto& m = full->GetManifest();
    EXPECT_EQ(m.Name, "Pack");
    // The manifest leaves these fields out, so their defaults show.
    EXPECT_EQ(m.Author, "Unknown");
    EXPECT_EQ(m.Version, "1.0");
    EXPECT_EQ(m.Description, "No description provided.");
    EXPECT_EQ(m.License, "All rights reserved");
    EXPECT_FALSE(m.Website.empty());
    EXPECT_EQ(m.CodeVersion, 1);
    EXPECT_EQ(m.GameVersion, -1);
    EXPECT_EQ(m.Binaries.at("a"), "b");
    EXPECT_EQ(m.Dependencies, std::vector<std::string>{"x"});

    LogCapture log;
    // The numeric author stops the reading of the manifest partway. The name was already taken,
    // while the license, though given, stays empty and does not even get its default. The archive
    // loads all the same.
    MakeZip(dir / "bad.n2r", {{"manifest.json", R"({"name":"x","author":5,"license":"L"})"}});
    auto bad = std::make_shared<N2rArchive>(dir / "bad.n2r", nullptr);
    bad->Load();
    EXPECT_TRUE(bad->IsLoaded());
    EXPECT_EQ(bad->GetManifest().Name, "x");
    EXPECT_EQ(bad->GetManifest().Icon, "");
    EXPECT_EQ(bad->GetManifest().Author, "");
    EXPECT_EQ(bad->GetManifest().License, "");
    EXPECT_EQ(log.Count("Failed to parse metadata.json for archive"), 1u);

    // An array is valid JSON but has no fields to read, so this manifest fails as well.
    MakeZip(dir / "noname.n2r", {{"manifest.json", R"([1,2])"}, {"a", "b"}});
    auto noName = std::make_shared<N2rArchive>(dir / "noname.n2r", nullptr);
    noName->Load();
    EXPECT_TRUE(noName->IsLoaded());
    // The capture has lived through both failures, hence 2.
    EXPECT_EQ(log.Count("Failed to parse metadata.json for archive"), 2u);
}

TEST(ArchiveIndex, PathsAreHashedExactly) {
    TempDir dir;
    MakeZip(dir / "a.zip", {{"Textures/a.png", "1"}, {"textures/a.png", "2"}, {"dir/", ""}, {"dir/a.txt", "3"}});
    auto archive = std::make_shared<N2rArchive>(dir / "a.zip", nullptr);
    archive->Load();
    ASSERT_TRUE(archive->IsLoaded());
    // Four entries but three files: the folder entry is not indexed, while the two names that
    // differ only in case are separate files.
    EXPECT_EQ(archive->ListFiles()->size(), 3u);
    EXPECT_TRUE(archive->HasFile("Textures/a.png"));
    EXPECT_TRUE(archive->HasFile(Crc64("textures/a.png")));
    EXPECT_FALSE(archive->HasFile("dir/"));
    // A leading slash is not stripped, so this is another path with another hash.
    EXPECT_FALSE(archive->HasFile("/dir/a.txt"));
    EXPECT_EQ(archive->ListFiles("dir/*")->size(), 1u);
    EXPECT_EQ(archive->ListFiles()->at(Crc64("dir/a.txt")), "dir/a.txt");
    EXPECT_EQ(std::string(archive->LoadFile("Textures/a.png")->Buffer->data(), 1), "1");
    // Without a resource manager no table of all archives exists to resolve a hash.
    EXPECT_EQ(archive->LoadFile(Crc64("dir/a.txt")), nullptr);
}

TEST(N2rArchive, ReadsAndRefusals) {
    TempDir dir;
    MakeZip(dir / "a.n2r", {{"empty.bin", ""}, {"data.bin", std::string(100000, 'q')}});
    LogCapture log;
    auto archive = std::make_shared<N2rArchive>(dir / "a.n2r", nullptr);
    archive->Load();
    ASSERT_TRUE(archive->IsLoaded());

    auto file = archive->LoadFile("data.bin");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsLoaded);
    EXPECT_EQ(file->BodyOffset, 0u);
    EXPECT_EQ(*file->Buffer, std::vector<char>(100000, 'q'));

    // An empty zip entry counts as a failed load, whereas a folder archive gives an empty file for
    // the same case.
    EXPECT_EQ(archive->LoadFile("empty.bin"), nullptr);
    EXPECT_TRUE(log.Has("Failed to load file empty.bin; filesize 0"));
    EXPECT_EQ(archive->LoadFile("missing.bin"), nullptr);
    EXPECT_TRUE(log.Has("Failed to find file missing.bin in zip archive  "));

    dir.WriteFile("not.n2r", "this is not a zip file at all");
    auto notZip = std::make_shared<N2rArchive>(dir / "not.n2r", nullptr);
    notZip->Load();
    EXPECT_FALSE(notZip->IsLoaded());
    EXPECT_TRUE(log.Has("Failed to load zip file \"" + (dir / "not.n2r") + "\""));
}

TEST(N2rArchive, CorruptEntryIsAFailedLoadNotZeroes) {
    TempDir dir;
    // Stored (uncompressed) so the entry's bytes can be damaged in place; the CRC then fails.
    const std::string path = dir / "c.n2r";
    {
        int error = 0;
        zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        // libzip does not copy a source buffer and reads it in zip_close, so the content has to
        // live until then. The final 0 in the next call tells libzip not to free it.
        static const std::string content(4096, 'A');
        zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
        const zip_int64_t index = zip_file_add(zip, "f.bin", source, 0);
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        ASSERT_EQ(zip_close(zip), 0);
    }
    auto bytes = ReadBytes(path);
    const std::string image(bytes.begin(), bytes.end());
    // The run of 64 letters marks where the stored data begins; 100 bytes further on is still well
    // inside its 4096.
    const size_t at = image.find(std::string(64, 'A'));
    ASSERT_NE(at, std::string::npos);
    bytes[at + 100] = 'B';
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    auto archive = std::make_shared<N2rArchive>(path, nullptr);
    archive->Load();
    // The directory is intact, so the archive opens. The damage shows when the entry is read.
    ASSERT_TRUE(archive->IsLoaded());
    EXPECT_EQ(archive->LoadFile("f.bin"), nullptr);
}

TEST(N2rArchive, InMemoryImageIsReadOnly) {
    const auto image = MakeZipImage({{"a.txt", "abc"}, {"version", Bytes({0, 9, 0, 0, 0})}});
    LogCapture log;
    auto archive = std::make_shared<N2rArchive>("mem (built in)", image.data(), image.size(), nullptr);
    // Open is called directly because Load would leave the archive unloaded: it has a version, and
    // no manager to accept it. The files are indexed either way.
    EXPECT_TRUE(archive->Open());
    EXPECT_TRUE(archive->HasFile("a.txt"));
    auto file = archive->LoadFile("a.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::string(file->Buffer->begin(), file->Buffer->end()), "abc");
    EXPECT_FALSE(archive->WriteFile("b.txt", {1, 2, 3}));
    EXPECT_TRUE(log.Has("Failed to add file \"b.txt\" to ZIP"));
    EXPECT_TRUE(archive->Close());
}

TEST(N2rArchive, WriteThenRead) {
    TempDir dir;
    MakeZip(dir / "w.n2r", {{"old.txt", "old"}});
    auto archive = std::make_shared<N2rArchive>(dir / "w.n2r", nullptr);
    archive->Load();
    ASSERT_NE(archive->LoadFile("old.txt"), nullptr);  // leaves a pooled handle of the old state

    const std::vector<uint8_t> data = {'n', 'e', 'w', 0, 1};
    ASSERT_TRUE(archive->WriteFile("sub/new.bin", data));
    EXPECT_TRUE(archive->HasFile("sub/new.bin"));
    // The handle pooled before the write knows nothing of this entry, so the read must not be
    // served from it.
    auto file = archive->LoadFile("sub/new.bin");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(file->Buffer->begin(), file->Buffer->end()), data);
    ASSERT_TRUE(archive->WriteFile("old.txt", {'x'}));
    // Writing to an existing name replaces the entry, and the next read shows the new bytes.
    EXPECT_EQ(archive->LoadFile("old.txt")->Buffer->at(0), 'x');
    EXPECT_TRUE(archive->Close());
    EXPECT_FALSE(archive->WriteFile("late.txt", {1}));

    // The writes reached the disk.
    auto reopened = std::make_shared<N2rArchive>(dir / "w.n2r", nullptr);
    reopened->Load();
    EXPECT_TRUE(reopened->HasFile("sub/new.bin"));
    EXPECT_EQ(reopened->LoadFile("old.txt")->Buffer->at(0), 'x');
}

TEST(N2rArchive, ConcurrentReadsKeepTheHandlePoolBounded) {
    TempDir dir;
    Entries entries;
    for (int i = 0; i < 16; i++) {
        // Each file has its own length and letter, such as 20002 times 'c' for f2, so the size and
        // last byte tell whether a thread got the file it asked for.
        entries.push_back(
            {std::string("f").append(std::to_string(i)), std::string(20000 + i, static_cast<char>('a' + i))});
    }
    MakeZip(dir / "p.n2r", entries);
    // Declared before the archive that is given a pointer to it, so it is destroyed later.
    const auto image = MakeZipImage(entries);
    auto fileArchive = std::make_shared<N2rArchive>(dir / "p.n2r", nullptr);
    auto memArchive = std::make_shared<N2rArchive>("mem", image.data(), image.size(), nullptr);
    for (auto archive : {fileArchive, memArchive}) {
        archive->Load();
        ASSERT_TRUE(archive->IsLoaded());
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; t++) {
            threads.emplace_back([&, t]() {
                for (int round = 0; round < 40; round++) {
                    // The threads start one file apart and so keep meeting on the same files:
                    // thread 0 in its second round asks for f1, as thread 1 does in its first.
                    const int i = (t + round) % 16;
                    auto file = archive->LoadFile(std::string("f").append(std::to_string(i)));
                    if (file == nullptr || file->Buffer->size() != static_cast<size_t>(20000 + i) ||
                        file->Buffer->back() != static_cast<char>('a' + i)) {
                        // Failures are counted atomically and checked after the join, in the
                        // test's own thread.
                        failures++;
                    }
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(failures.load(), 0);
        EXPECT_GE(archive->GetPooledHandleCount(), 1u);
        // At most eight reads run at once, so more than eight pooled handles would mean that
        // returned handles are not used again.
        EXPECT_LE(archive->GetPooledHandleCount(), 8u);
        EXPECT_TRUE(archive->Close());
        EXPECT_EQ(archive->GetPooledHandleCount(), 0u);
    }
}

// A reader asked for one file after another reads ahead of the file it was asked for: files that
// end beyond what it holds, files larger than it reads ahead, and reads in order, backwards and
// in strides all give each file its own bytes, from the reader itself.
TEST(N2rArchive, ReadingAheadGivesEachFileItsOwnBytes) {
    TempDir dir;
    Entries entries;
    uint32_t seed = 1;
    for (int i = 0; i < 120; i++) {
        // Every 17th file, from f0 on, has 100000 bytes or more; the others have 50 to 3049. So f1
        // has 50 + 977 = 1027 bytes and f17 has 100017.
        std::string content(i % 17 == 0 ? 100000 + i : 50 + (i * 977) % 3000, '\0');
        for (char& c : content) {
            // A linear congruential generator with a fixed seed gives the same bytes on each run;
            // unsigned overflow simply wraps. The top byte is taken because the low bits of such a
            // generator repeat quickly. Noise hardly compresses, so the entries keep about their
            // full size in the zip.
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>(seed >> 24);
        }
        entries.push_back({std::string("f").append(std::to_string(i)), content});
    }
    MakeZip(dir / "r.n2r", entries);
    auto archive = std::make_shared<N2rArchive>(dir / "r.n2r", nullptr);
    archive->Load();
    ASSERT_TRUE(archive->IsLoaded());
    std::vector<size_t> forward(entries.size());
    std::iota(forward.begin(), forward.end(), 0);
    std::vector<size_t> strided;
    // Gives 0, 3, 6 up to 117, then 1, 4, 7 and so on, then 2, 5, 8: each file once, with gaps
    // between neighbours.
    for (size_t start = 0; start < 3; start++) {
        for (size_t i = start; i < entries.size(); i += 3) {
            strided.push_back(i);
        }
    }
    for (const auto& order : {forward, std::vector<size_t>(forward.rbegin(), forward.rend()), strided}) {
        for (size_t i : order) {
            auto file = archive->LoadFile(entries[i].first);
            ASSERT_NE(file, nullptr) << entries[i].first;
            // With both ends given for both ranges, std::equal also compares the lengths.
            EXPECT_TRUE(std::equal(file->Buffer->begin(), file->Buffer->end(), entries[i].second.begin(),
                                   entries[i].second.end()))
                << entries[i].first;
        }
    }
    // One reader served every read: none fell back to a libzip handle.
    EXPECT_EQ(archive->GetPooledHandleCount(), 1u);
}

// Small files asked for in the archive's order come from a few reads of the file, not one each:
// each file's range reaches past its data (room for a local extra field), so the next file
// begins inside the last range, and a local extra field longer than that room asks for the same
// start again. Asked for backwards, every file is a read of its own (but the last few, which the
// pass before left in the reader).
TEST(N2rArchive, FilesInTheArchivesOrderShareReads) {
    constexpr int kCount = 600;
    TempDir dir;
    const std::string path = dir / "small.n2r";
    std::vector<std::string> contents;
    {
        int error = 0;
        zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        static const std::string padding(300, 'p');
        for (int i = 0; i < kCount; i++) {
            // libzip keeps pointers into these strings until zip_close, while the vector grows and
            // moves them. A moved string keeps its heap buffer, but not characters stored inside
            // the object itself. The shortest content is "file 0" plus 20 letters, 26 characters,
            // which is too long for in-object storage in the usual standard libraries. Shorter
            // contents would need a reserve first.
            contents.push_back("file " + std::to_string(i) + std::string(20 + i % 50, 'a' + i % 26));
            zip_source_t* source = zip_source_buffer(zip, contents.back().data(), contents.back().size(), 0);
            const zip_int64_t index = zip_file_add(zip, ("d/" + std::to_string(i)).c_str(), source, 0);
            ASSERT_GE(index, 0);
            // Picks 5, 102, 199 and so on up to 587, seven files. The field goes into the local
            // header alone, so the central directory gives no hint that the data starts further
            // on.
            if (i % 97 == 5) {
                zip_file_extra_field_set(zip, static_cast<zip_uint64_t>(index), 0x7A7A, 0,
                                         reinterpret_cast<const zip_uint8_t*>(padding.data()),
                                         static_cast<zip_uint16_t>(padding.size()), ZIP_FL_LOCAL);
            }
        }
        ASSERT_EQ(zip_close(zip), 0);
    }
    auto archive = std::make_shared<N2rArchive>(path, nullptr);
    archive->Load();
    ASSERT_TRUE(archive->IsLoaded());
    std::vector<int> forward(kCount);
    std::iota(forward.begin(), forward.end(), 0);
    const struct {
        const char* name;
        std::vector<int> order;
        // Bounds on the number of file reads for the 600 files: 1 to 30 in order, 540 to 1200
        // backwards. The lower bound of 540 leaves room for the files still held from the pass
        // before, so the backwards case has to run second.
        uint64_t fewest, most;
    } cases[] = {
        {"in order", forward, 1, kCount / 20},
        {"backwards", std::vector<int>(forward.rbegin(), forward.rend()), kCount * 9 / 10, kCount * 2},
    };
    for (const auto& c : cases) {
        // The counter runs on over both passes, so each pass is measured as a difference.
        const uint64_t before = archive->GetFileReadCount();
        for (int i : c.order) {
            auto file = archive->LoadFile("d/" + std::to_string(i));
            ASSERT_NE(file, nullptr) << c.name << " " << i;
            EXPECT_EQ(std::string(file->Buffer->begin(), file->Buffer->end()), contents[static_cast<size_t>(i)])
                << c.name << " " << i;
        }
        const uint64_t reads = archive->GetFileReadCount() - before;
        EXPECT_GE(reads, c.fewest) << c.name;
        EXPECT_LE(reads, c.most) << c.name;
    }
    EXPECT_EQ(archive->GetPooledHandleCount(), 1u) << "no read fell back to libzip";
}

// The shared directory and the archive's own readers give what libzip gives, also where the
// archive is unusual: a local extra field longer than the central one, bytes before the archive
// (every offset in the directory is then off), a damaged deflated entry.
TEST(N2rArchive, SharedDirectoryReadsWhatLibzipReads) {
    const std::string text(3000, 't');
    std::string mixed;
    for (int i = 0; i < 5000; i++) {
        // The numbers jump about, as in 0, 919, 838, so the deflated entry stays long enough to be
        // damaged in its middle. A single repeated letter would shrink to a few bytes.
        mixed += std::to_string(i * 7919 % 1000);
    }
    const auto build = [&](const std::string& path) {
        int error = 0;
        zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (const auto& [name, content, method] :
             {std::tuple<const char*, const std::string*, int32_t>{"stored.bin", &text, ZIP_CM_STORE},
              {"deflated.txt", &mixed, ZIP_CM_DEFLATE}, {"text.txt", &text, ZIP_CM_DEFLATE}}) {
            zip_source_t* source = zip_source_buffer(zip, content->data(), content->size(), 0);
            const zip_int64_t index = zip_file_add(zip, name, source, 0);
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), method, 0);
            if (std::string(name) == "deflated.txt") {
                static const std::string padding(300, 'p');
                zip_file_extra_field_set(zip, static_cast<zip_uint64_t>(index), 0x7A7A, 0,
                                         reinterpret_cast<const zip_uint8_t*>(padding.data()),
                                         static_cast<zip_uint16_t>(padding.size()), ZIP_FL_LOCAL);
            }
        }
        EXPECT_EQ(zip_close(zip), 0);
    };
    // The reference reader. It gives a value only when the whole entry was read and found intact;
    // a zip that does not open, a missing name and damaged data all give nullopt.
    const auto viaLibzip = [](const std::string& path, const char* name) -> std::optional<std::string> {
        int error = 0;
        zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
        if (zip == nullptr) {
            return std::nullopt;
        }
        std::optional<std::string> result;
        zip_stat_t stat;
        zip_file_t* file = zip_stat(zip, name, 0, &stat) == 0 ? zip_fopen(zip, name, 0) : nullptr;
        if (file != nullptr) {
            std::string bytes(stat.size, '\0');
            char extra = 0;
            // libzip checks the CRC when it reaches the end of the data, so one more byte is asked
            // for: 0 means a proper end, while a mismatch makes the read fail.
            if (zip_fread(file, bytes.data(), stat.size) == static_cast<zip_int64_t>(stat.size) &&
                zip_fread(file, &extra, 1) == 0 && zip_fclose(file) == 0) {
                result = bytes;
            }
        }
        zip_discard(zip);
        return result;
    };

    TempDir dir;
    build(dir / "plain.n2r");
    auto bytes = ReadBytes(dir / "plain.n2r");
    // A thousand foreign bytes in front leave the offsets stored in the directory 1000 too small.
    std::vector<char> prefixed(1000, 'x');
    prefixed.reserve(1000 + bytes.size());
    prefixed.insert(prefixed.end(), bytes.begin(), bytes.end());
    std::ofstream(dir / "prefixed.n2r", std::ios::binary).write(prefixed.data(), static_cast<std::streamsize>(prefixed.size()));
    const std::string image(bytes.begin(), bytes.end());
    // The first match is the name in the local header, because the central directory stands at the
    // end of the file.
    const size_t deflated = image.find("deflated.txt");
    ASSERT_NE(deflated, std::string::npos);
    // From the start of the name: 12 bytes of name, 2 of field id, 2 of field length, 300 of
    // padding, then 40 into the deflated data. Flipping bits keeps the file's length, so all
    // offsets still hold.
    bytes[deflated + 12 + 2 + 2 + 300 + 40] ^= 0x55;  // inside the compressed bytes, past the local extra
    std::ofstream(dir / "damaged.n2r", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    for (const char* archiveName : {"plain.n2r", "prefixed.n2r", "damaged.n2r"}) {
        const std::string path = dir / archiveName;
        auto archive = std::make_shared<N2rArchive>(path, nullptr);
        archive->Load();
        const auto copy = ReadBytes(path);
        // The same bytes are read again from memory, so both ways of opening an archive face each
        // case. The copy is declared first and so outlives the archive.
        auto memory = std::make_shared<N2rArchive>("mem", copy.data(), copy.size(), nullptr);
        memory->Load();
        for (auto& opened : {archive, memory}) {
            for (const char* name : {"stored.bin", "deflated.txt", "text.txt", "missing"}) {
                const auto expected = viaLibzip(path, name);
                auto file = opened->IsLoaded() ? opened->LoadFile(name) : nullptr;
                // Success and failure must both agree with libzip. An archive that did not load
                // counts as failing for each name.
                ASSERT_EQ(file != nullptr, expected.has_value()) << archiveName << " " << name;
                if (file != nullptr) {
                    EXPECT_EQ(std::string(file->Buffer->begin(), file->Buffer->end()), *expected)
                        << archiveName << " " << name;
                }
            }
        }
    }
    // Checks the test itself: had the flipped byte missed the entry, the comparisons above would
    // pass without having met any damage.
    EXPECT_FALSE(viaLibzip(dir / "damaged.n2r", "deflated.txt").has_value()) << "the damage must show";
    EXPECT_EQ(viaLibzip(dir / "plain.n2r", "deflated.txt"), mixed);
}

TEST(FolderArchive, IndexesFilesBelowTheFolder) {
    TempDir dir;
    dir.WriteFile("pack/a.txt", "A");
    dir.WriteFile("pack/sub/b.txt", "B");
    dir.WriteFile("pack/empty.bin", "");
    fs::create_directories(dir.Path() / "pack/emptydir");
    fs::create_symlink(dir.Path() / "pack/sub", dir.Path() / "pack/link");

    // The folder is given with and without a trailing slash; the indexed paths must be the same.
    for (const std::string& given : {dir / "pack", dir / "pack" + "/"}) {
        auto archive = std::make_shared<FolderArchive>(given, nullptr);
        archive->Load();
        ASSERT_TRUE(archive->IsLoaded()) << given;
        // a.txt, sub/b.txt and empty.bin. The empty folder adds nothing, and the link to sub is
        // not descended into, so b.txt is not found twice.
        EXPECT_EQ(archive->ListFiles()->size(), 3u) << given;
        EXPECT_TRUE(archive->HasFile("a.txt"));
        EXPECT_TRUE(archive->HasFile("sub/b.txt"));
        EXPECT_FALSE(archive->HasFile("link/b.txt"));
        auto b = archive->LoadFile("sub/b.txt");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Buffer->at(0), 'B');
        auto empty = archive->LoadFile("empty.bin");
        // An empty file is a successful load with an empty buffer; null is kept for failures.
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->IsLoaded);
        EXPECT_TRUE(empty->Buffer->empty());
        EXPECT_EQ(archive->LoadFile("missing"), nullptr);
        EXPECT_EQ(archive->LoadFile("sub"), nullptr);
        EXPECT_TRUE(archive->Close());
        // Reading from a folder still works after Close, unlike writing to a closed zip archive.
        EXPECT_NE(archive->LoadFile("a.txt"), nullptr);
    }
    auto missing = std::make_shared<FolderArchive>(dir / "nowhere", nullptr);
    // A folder that does not exist opens as an empty archive and is not an error.
    EXPECT_TRUE(missing->Open());
    EXPECT_TRUE(missing->ListFiles()->empty());
}

TEST(FolderArchive, BasePathUsesForwardSlashes) {
    FolderArchive archive("C:\\mods\\pack", nullptr);
    EXPECT_EQ(archive.GetBasePath(), "C:/mods/pack/");
    FolderArchive trailing("mods/pack/", nullptr);
    // One slash is appended whatever the path ends with, so a trailing slash comes out doubled.
    EXPECT_EQ(trailing.GetBasePath(), "mods/pack//");
}

TEST(FolderArchive, WritesStayInsideTheFolder) {
    TempDir dir;
    dir.WriteFile("pack/a.txt", "A");
    dir.WriteFile("secret.txt", "S");
    auto archive = std::make_shared<FolderArchive>(dir / "pack", nullptr);
    archive->Load();

    ASSERT_TRUE(archive->WriteFile("new/sub/x.bin", {1, 2}));
    EXPECT_EQ(ReadBytes(dir / "pack/new/sub/x.bin"), (std::vector<char>{1, 2}));
    EXPECT_FALSE(archive->HasFile("new/sub/x.bin"));  // entered on the next Open
    archive->Open();
    EXPECT_TRUE(archive->HasFile("new/sub/x.bin"));

    // Steps up at the start and in the middle, a bare parent, absolute paths, a backslash, a drive
    // letter and the empty path. The absolute path inside the temporary folder names a file that
    // exists, so its refusal is not just a missing file.
    const std::string outside[] = {"../secret.txt", "sub/../../secret.txt", "..", "/etc/passwd",
                                   dir / "secret.txt", "..\\secret.txt", "C:/x", ""};
    for (const auto& path : outside) {
        EXPECT_EQ(archive->LoadFile(path), nullptr) << path;
        EXPECT_FALSE(archive->WriteFile(path, {9})) << path;
    }
    // A write that got through would have left a 9 here.
    EXPECT_EQ(ReadBytes(dir / "secret.txt"), (std::vector<char>{'S'}));
    // Dots inside a longer name are no step upwards: "a..b" and "..c" are ordinary names.
    EXPECT_TRUE(FolderArchive::IsContainedPath("a..b/..c"));

    // A write the file system refuses reports false: here a folder stands where the file would go.
    fs::create_directories(dir.Path() / "pack/taken");
    EXPECT_FALSE(archive->WriteFile("taken", {1}));
}

namespace {

// Writes the entries stored (uncompressed), then makes the named one's headers claim `claimed`
// bytes, as a damaged or hostile archive would.
void MakeZipWithClaim(const std::string& path, const Entries& entries, const std::string& name, uint32_t claimed) {
    {
        int error = 0;
        zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (const auto& [entryName, content] : entries) {
            // The sources point into the caller's entries, which therefore have to live until
            // zip_close has written them.
            zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
            const zip_int64_t index = zip_file_add(zip, entryName.c_str(), source, 0);
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        // On failure the ASSERT macros return from the function they stand in, which is why this
        // helper returns void and is left early without ending the calling test.
        ASSERT_EQ(zip_close(zip), 0);
    }
    auto bytes = ReadBytes(path);
    const std::string image(bytes.begin(), bytes.end());
    int patched = 0;
    // Local headers keep the size at offset 22 and the name at 30; central ones at 24 and 46.
    for (const auto& [signature, sizeAt, nameAt] :
         {std::tuple<std::string, size_t, size_t>{"PK\3\4", 22, 30}, {"PK\1\2", 24, 46}}) {
        // Each signature found is checked against the name that should follow it, so headers of
        // other entries stay as they are. The next search starts one byte on.
        for (size_t at = image.find(signature); at != std::string::npos; at = image.find(signature, at + 1)) {
            if (image.compare(at + nameAt, name.size(), name) == 0) {
                for (int i = 0; i < 4; i++) {
                    // Zip numbers are little-endian: 0xFFFFFFF0 is written as F0 FF FF FF. The
                    // field is the uncompressed size; the compressed size is left alone, so the
                    // two disagree.
                    bytes[at + sizeAt + i] = static_cast<char>((claimed >> (8 * i)) & 0xFF);
                }
                patched++;
            }
        }
    }
    // One local and one central header must have matched. Any other count means that the file is
    // not laid out as the test assumes.
    ASSERT_EQ(patched, 2);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// An entry whose headers claim more than it holds is a failed load, refused before anything is
// allocated for it: beyond 1 GiB, or beyond what its stored bytes can be. Runs in a child process
// whose memory is limited, so a 4 GiB allocation fails there.
TEST(N2rArchiveDeath, DeclaredSizesAreNotTrusted) {
    // In this style the child starts the test program afresh and runs this test from its top, so
    // it makes a temporary folder and zips of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    const std::string body(200, 'v');
    // Just under 4 GiB, which is beyond the 1 GiB limit. The second entry keeps its true size, to
    // show that one bad entry does not spoil the archive.
    MakeZipWithClaim(dir / "huge.n2r", {{"a.bin", body}, {"ok.txt", "fine"}}, "a.bin", 0xFFFFFFF0u);
    // 100 MiB is within the 1 GiB limit, so this one has to be refused because its 200 stored
    // bytes cannot give that much.
    MakeZipWithClaim(dir / "tall.n2r", {{"a.bin", body}}, "a.bin", 100u << 20);
    // Results inside the child reach the parent through its exit code alone, so they are gathered
    // in one flag. The child has to remove its folder itself, because _Exit runs no destructors.
    EXPECT_EXIT(
        {
            LimitAddressSpace(512u << 20);
            const auto start = std::chrono::steady_clock::now();
            bool ok = true;
            for (const char* name : {"huge.n2r", "tall.n2r"}) {
                auto archive = std::make_shared<N2rArchive>(dir / name, nullptr);
                archive->Load();
                // The archive must load and the entry alone be refused; a failed Load would also
                // give null and prove nothing.
                ok = ok && archive->IsLoaded() && archive->LoadFile("a.bin") == nullptr;
            }
            auto huge = std::make_shared<N2rArchive>(dir / "huge.n2r", nullptr);
            huge->Load();
            auto fine = huge->LoadFile("ok.txt");
            ok = ok && fine != nullptr && std::string(fine->Buffer->begin(), fine->Buffer->end()) == "fine";
            ok = ok && std::chrono::steady_clock::now() - start < std::chrono::seconds(5);
            std::error_code ec;
            fs::remove_all(dir.Path(), ec);
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Confinement follows the real path: links that lead outside the folder are neither listed, read
// nor written through; a name with a NUL byte is refused whole; only regular files are read (a
// named pipe would block the reader for ever, so that part runs in a child with a time limit).
TEST(FolderArchive, ConfinementFollowsTheRealPath) {
    TempDir dir;
    dir.WriteFile("pack/a.txt", "A");
    dir.WriteFile("outside.txt", "secret");
    fs::create_directories(dir.Path() / "outdir");
    // A relative link target is resolved from the folder that holds the link, so this one leads
    // out of pack.
    fs::create_symlink("../outside.txt", dir.Path() / "pack/link.txt");
    fs::create_symlink("../outdir", dir.Path() / "pack/linkdir");
    fs::create_symlink("a.txt", dir.Path() / "pack/inner.txt");
    ASSERT_EQ(::mkfifo((dir / "pack/pipe").c_str(), 0600), 0);
    auto archive = std::make_shared<FolderArchive>(dir / "pack", nullptr);
    archive->Load();
    ASSERT_TRUE(archive->IsLoaded());

    EXPECT_FALSE(archive->HasFile("link.txt"));
    EXPECT_FALSE(archive->HasFile("pipe"));
    EXPECT_TRUE(archive->HasFile("inner.txt")) << "a link that stays inside is a file of the folder";
    EXPECT_EQ(archive->LoadFile("link.txt"), nullptr);
    auto inner = archive->LoadFile("inner.txt");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Buffer->at(0), 'A');

    // The path has no step upwards in its text, so the refusal has to come from where linkdir
    // leads.
    EXPECT_FALSE(archive->WriteFile("linkdir/x", {1}));
    EXPECT_FALSE(fs::exists(dir.Path() / "outdir/x"));
    EXPECT_FALSE(archive->WriteFile("link.txt", {1}));
    // Writing through the link would have replaced these bytes.
    EXPECT_EQ(ReadBytes(dir / "outside.txt"), (std::vector<char>{'s', 'e', 'c', 'r', 'e', 't'}));
    // The length is given because the literal would otherwise end at the NUL and the name would be
    // just "a".
    const std::string nul("a\0b", 3);
    EXPECT_FALSE(archive->WriteFile(nul, {1}));
    EXPECT_EQ(archive->LoadFile(nul), nullptr);
    // Here the literal does end at the NUL, so this looks for pack/a, the file that a name cut
    // short would have created.
    EXPECT_FALSE(fs::exists(dir.Path() / "pack/a\0b"));
    EXPECT_EQ(ReadBytes(dir / "pack/a.txt"), (std::vector<char>{'A'}));
    // The refusals must not cost ordinary writes, which still create the folders they need.
    ASSERT_TRUE(archive->WriteFile("sub/new.bin", {7}));
    EXPECT_EQ(ReadBytes(dir / "pack/sub/new.bin"), (std::vector<char>{7}));

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // If opening the pipe blocked, the alarm would end the child by a signal after five seconds,
    // which is not an exit with code 0. The child has run the lines above itself, so the archive
    // and pipe are its own, and it removes its folder before _Exit.
    EXPECT_EXIT(
        {
            alarm(5);
            const bool refused = archive->LoadFile("pipe") == nullptr && !archive->WriteFile("pipe", {1});
            std::error_code ec;
            fs::remove_all(dir.Path(), ec);
            std::_Exit(refused ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
