/*
 * Tests the archive manager through managers mounted on temporary zip files and folders: which
 * archive answers for a path, how configured paths turn into archives, which game versions are
 * accepted, and what removal, reload and writing change. Where messages matter, a LogCapture is
 * made before the manager, because mounting already logs.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ManagerSupport.h"
#include "vev/core/Context.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/archive/FolderArchive.h"

using namespace Vev;
using namespace ResourceTest;

namespace {

// Works on its own copy; used where a listing's order is not part of what is tested.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(ArchiveManager, LaterArchivesWinAndFilesAreFoundByPathAndHash) {
    TempDir dir;
    // A version file is a byte-order byte, 0 for little-endian, then a 32-bit number, so these
    // bytes give version 1.
    MakeZip(dir / "a.n2r", {{"a.txt", "from a"}, {"only_a.txt", "A"}, {"x.json.meta", "{}"},
                            {"version", Bytes({0, 1, 0, 0, 0})}});
    dir.WriteFile("b/a.txt", "from b");
    dir.WriteFile("b/deep/er/c.txt", "C");
    dir.WriteFile("b/version", Bytes({0, 1, 0, 0, 0}));
    auto manager = MakeManager({{dir / "a.n2r", dir / "b"}});
    auto archives = manager->GetArchiveManager();

    // Both archives hold a.txt. The folder comes second in the list and answers, by path and by
    // hash alike.
    EXPECT_EQ(Text(archives->LoadFileAtPath("a.txt")), "from b");
    EXPECT_EQ(Text(archives->LoadFileByHash(Crc64("a.txt"))), "from b");
    EXPECT_EQ(Text(archives->LoadFileByHash(Crc64("only_a.txt"))), "A");
    // Indexes follow the order of the configured paths: 0 for the zip, 1 for the folder, and -1
    // for a path that no archive holds.
    EXPECT_EQ(archives->GetFileArchiveIndex(ResourceIdentifier("a.txt")), 1);
    EXPECT_EQ(archives->GetFileArchiveIndex(ResourceIdentifier(Crc64("only_a.txt"))), 0);
    EXPECT_EQ(archives->GetFileArchiveIndex(ResourceIdentifier("nope")), -1);
    EXPECT_EQ(archives->GetArchiveFromFile("a.txt")->GetPath(), fs::absolute(dir / "b").string());
    EXPECT_EQ(archives->GetGameVersions(), (std::vector<uint32_t>{1, 1}));

    // A ".meta" file makes its base path known by name, not as a file.
    EXPECT_STREQ(archives->PathForHash(Crc64("x.json")), "x.json");
    EXPECT_FALSE(archives->HasFile("x.json"));
    EXPECT_TRUE(archives->HasFile("x.json.meta"));
    const auto all = *archives->ListFiles();
    // The listing goes by known names, so x.json appears in it although HasFile denies it.
    EXPECT_NE(std::find(all.begin(), all.end(), "x.json"), all.end());

    EXPECT_EQ(archives->LoadFileAtPath(""), nullptr);
    EXPECT_EQ(archives->LoadFileByHash(Crc64("unknown")), nullptr);
    EXPECT_FALSE(archives->HasFile(Crc64("unknown")));
    EXPECT_EQ(archives->PathForHash(Crc64("unknown")), nullptr);

    // The first list includes and the second excludes. The star also matches across slashes, which
    // lets in deep/er/c.txt, and a.txt is listed once although two archives hold it.
    EXPECT_EQ(Sorted(*archives->ListFiles({"*.txt"}, {"only_*"})),
              (std::vector<std::string>{"a.txt", "deep/er/c.txt"}));
    // A directory is listed for the files directly in it: deep holds just another folder and is
    // left out.
    EXPECT_EQ(*archives->ListDirectories("*"), std::vector<std::string>{"deep/er"});
}

TEST(ArchiveManager, ArchivePathsInConfiguredFolders) {
    TempDir dir;
    // The extension is matched without regard to case, so b.ZIP counts; c.txt does not, and
    // neither does d.n2r, since subfolders are not searched.
    for (const char* name : {"mods/a.n2r", "mods/b.ZIP", "mods/c.txt", "mods/sub/d.n2r"}) {
        dir.WriteFile(name, "x");
    }
    // A folder whose name has an archive extension counts as an archive too.
    fs::create_directories(dir.Path() / "mods/e.n2r");
    dir.WriteFile("loose/file.txt", "x");
    dir.WriteFile("single.bin", "x");

    LogCapture log;
    ArchiveManager manager(nullptr);
    const auto found = manager.GetArchiveListInPaths({dir / "mods", "", dir / "loose", dir / "single.bin", dir / "gone"});
    // The first three come from one folder in whatever order the file system lists them, so they
    // are sorted before the comparison.
    EXPECT_EQ(Sorted(std::vector<std::string>(found.begin(), found.begin() + 3)),
              (std::vector<std::string>{dir / "mods/a.n2r", dir / "mods/b.ZIP", dir / "mods/e.n2r"}));
    ASSERT_EQ(found.size(), 5u);
    // A folder without archives in it is itself the archive, and a file named directly is taken
    // whatever its extension. The empty and the missing path add nothing but a log line.
    EXPECT_EQ(found[3], dir / "loose");
    EXPECT_EQ(found[4], dir / "single.bin");
    EXPECT_TRUE(log.Has("No archive path supplied"));
    EXPECT_TRUE(log.Has("The archive at path " + (dir / "gone") + " does not exist"));
}

TEST(ArchiveManager, ExtensionsChooseTheArchiveKind) {
    TempDir dir;
    MakeZip(dir / "pack.nvr", {{"n.txt", "nvr"}});
    MakeZip(dir / "pack.mpq", {{"m.txt", "mpq"}});
    dir.WriteFile("folder/f.txt", "folder");
    LogCapture log;
    auto manager = MakeManager({{dir / "pack.nvr", dir / "pack.mpq", dir / "folder"}});
    auto archives = manager->GetArchiveManager();
    EXPECT_EQ(Text(archives->LoadFileAtPath("n.txt")), "nvr");
    EXPECT_EQ(Text(archives->LoadFileAtPath("m.txt")), "mpq");
    EXPECT_EQ(Text(archives->LoadFileAtPath("f.txt")), "folder");
    // One message each for .nvr and .mpq; the folder is recognized and adds none.
    EXPECT_EQ(log.Count("not recognized, trying to create an n2r archive."), 2u);
    EXPECT_TRUE(log.Has("File extension \".nvr\" not recognized"));
}

TEST(ArchiveManager, AcceptedVersionsAndReloadKeepTheBuiltInArchive) {
    TempDir dir;
    // Declared before the manager, which is given a pointer to these bytes, so that it is
    // destroyed after it.
    const auto builtIn = MakeZipImage({{"base.txt", "built in"}, {"shared.txt", "built in"}});
    MakeZip(dir / "good.n2r", {{"version", Bytes({0, 0x34, 0x12, 0, 0})}, {"shared.txt", "good"}});
    MakeZip(dir / "none.n2r", {{"n.txt", "n"}});
    // These bytes read as 0x1235, one above the accepted 0x1234, and appear in the log as 4661.
    MakeZip(dir / "bad.n2r", {{"version", Bytes({0, 0x35, 0x12, 0, 0})}, {"b.txt", "b"}});
    MakeZip(dir / "short.n2r", {{"version", Bytes({0, 0x34})}, {"s.txt", "s"}});

    LogCapture log;
    auto manager = MakeManager({{dir / "good.n2r", dir / "none.n2r", dir / "bad.n2r", dir / "short.n2r"},
                                {0x1234},
                                &builtIn});
    auto archives = manager->GetArchiveManager();
    // The built-in archive and good.n2r remain. An archive without a version, or with a version
    // file too short to read, counts as 4294967295, which is not in the accepted list.
    ASSERT_EQ(archives->GetArchives()->size(), 2u);
    EXPECT_TRUE(archives->HasFile("base.txt"));
    EXPECT_EQ(Text(archives->LoadFileAtPath("shared.txt")), "good");
    EXPECT_FALSE(archives->HasFile("n.txt"));
    EXPECT_FALSE(archives->HasFile("b.txt"));
    EXPECT_FALSE(archives->HasFile("s.txt"));
    EXPECT_TRUE(log.Has("with invalid Game Version 4294967295 to Archive Manager"));
    EXPECT_TRUE(log.Has("Attempting to load Archive \"" + fs::absolute(dir / "bad.n2r").string() +
                        "\" with invalid version 4661"));

    // Removing an archive reloads the rest in order; the built-in one keeps its place although
    // it declares no accepted version.
    EXPECT_FALSE(archives->RemoveArchive(dir / "nothing.n2r"));
    EXPECT_TRUE(archives->RemoveArchive(fs::absolute(dir / "good.n2r").string()));
    ASSERT_EQ(archives->GetArchives()->size(), 1u);
    EXPECT_EQ(archives->GetArchives()->at(0)->GetArchiveIndex(), 0);
    EXPECT_EQ(Text(archives->LoadFileAtPath("shared.txt")), "built in");
    archives->ReloadArchives();
    EXPECT_EQ(Text(archives->LoadFileAtPath("base.txt")), "built in");
}

TEST(ArchiveManager, TheProgramsBuiltInImageMounts) {
    ASSERT_GT(GetBuiltinArchiveSize(), 0u);
    std::vector<char> image(GetBuiltinArchiveData(), GetBuiltinArchiveData() + GetBuiltinArchiveSize());
    auto manager = MakeManager({{}, {0xABCD}, &image});
    auto archives = manager->GetArchiveManager();
    ASSERT_EQ(archives->GetArchives()->size(), 1u);
    auto version = archives->LoadFileAtPath("version");
    ASSERT_NE(version, nullptr);
    // One byte for the byte order and four for the number.
    EXPECT_EQ(version->Buffer->size(), 5u);
    EXPECT_TRUE(archives->GetArchives()->at(0)->HasGameVersion());
}

TEST(ArchiveManager, WriteRegistersTheFile) {
    TempDir dir;
    dir.WriteFile("mod/a.txt", "a");
    auto manager = MakeManager({{dir / "mod"}});
    auto archives = manager->GetArchiveManager();
    auto archive = archives->GetArchiveFromFile("a.txt");
    ASSERT_TRUE(archives->WriteFile(archive, "saved/b.txt", {'b'}));
    // The manager's table takes the new file in at once, by path and by hash, with no reload.
    EXPECT_TRUE(archives->HasFile("saved/b.txt"));
    EXPECT_EQ(Text(archives->LoadFileByHash(Crc64("saved/b.txt"))), "b");
    EXPECT_FALSE(archives->WriteFile(archive, "../escape.txt", {'x'}));
    EXPECT_FALSE(archives->HasFile("../escape.txt"));
    // A write that got through would have landed here, beside the mod folder.
    EXPECT_FALSE(fs::exists(dir.Path() / "escape.txt"));
    EXPECT_FALSE(archives->WriteFile(nullptr, "c.txt", {'c'}));
}
