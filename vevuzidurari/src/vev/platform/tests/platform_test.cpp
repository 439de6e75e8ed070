#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "testing/TempDir.h"
#include "vev/platform/Platform.h"

namespace {

using Vev::Platform::ReplaceResult;
using Vev::Platform::WriteAndReplace;

// Limits the size of any file this process writes, so a write past the limit fails (EFBIG) as on
// a full disk; restored at the end of the scope.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &mSaved);
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mSaved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &mSaved);
        std::signal(SIGXFSZ, mOldHandler);
    }

  private:
    rlimit mSaved{};
    void (*mOldHandler)(int) = nullptr;
};

class WriteAndReplaceTest : public ::testing::Test {
  protected:
    void SetUp() override { Testing::WriteText(mTarget, "old contents"); }

    // The target holds its old contents and no temporary is left beside it.
    void ExpectTargetKept() {
        EXPECT_EQ(Testing::ReadText(mTarget), "old contents");
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(mTemp)));
    }

    Testing::TempDir mDir{"platform"};
    std::filesystem::path mTarget = mDir.Path() / "file.json";
    std::filesystem::path mTemp = mDir.Path() / "file.json.tmp";
};

TEST_F(WriteAndReplaceTest, ReplacesTheTargetAndLeavesNoTemporary) {
    const std::string text = "new contents";
    int checks = 0;
    EXPECT_EQ(WriteAndReplace(mTarget, mTemp, text.data(), text.size(),
                              [&] {
                                  // The hook sees the temporary complete, the target still old.
                                  checks++;
                                  EXPECT_EQ(Testing::ReadText(mTemp), text);
                                  EXPECT_EQ(Testing::ReadText(mTarget), "old contents");
                                  return true;
                              }),
              ReplaceResult::Written);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(Testing::ReadText(mTarget), text);
    EXPECT_FALSE(std::filesystem::exists(mTemp));

    // An empty file works as well.
    EXPECT_EQ(WriteAndReplace(mTarget, mTemp, nullptr, 0), ReplaceResult::Written);
    EXPECT_EQ(std::filesystem::file_size(mTarget), 0u);
}

TEST_F(WriteAndReplaceTest, AFailedWriteKeepsTheTarget) {
    const std::string text(256 * 1024, 'x');
    ReplaceResult result;
    {
        FileSizeLimit limit(4096);
        result = WriteAndReplace(mTarget, mTemp, text.data(), text.size());
    }
    EXPECT_EQ(result, ReplaceResult::WriteFailed);
    ExpectTargetKept();
}

TEST_F(WriteAndReplaceTest, ARefusalBeforeTheReplaceKeepsTheTarget) {
    const std::string text = "new contents";
    EXPECT_EQ(WriteAndReplace(mTarget, mTemp, text.data(), text.size(), [] { return false; }),
              ReplaceResult::Aborted);
    ExpectTargetKept();
}

TEST_F(WriteAndReplaceTest, AFailedRenameKeepsTheTargetAndReportsTheError) {
    // The target's folder is gone: the temporary cannot be renamed into it.
    const std::filesystem::path target = mDir.Path() / "gone" / "file.json";
    const std::string text = "new contents";
    long error = 0;
    EXPECT_EQ(WriteAndReplace(target, mTemp, text.data(), text.size(), {}, &error), ReplaceResult::CannotReplace);
    EXPECT_EQ(error, ENOENT);
    ExpectTargetKept();
}

// Only a regular file (or a link to one, or nothing) is replaced: a folder, a FIFO, a device node
// and a link to a device stay what they are, and no temporary is left.
TEST_F(WriteAndReplaceTest, ReplacesOnlyRegularFiles) {
    const std::filesystem::path folder = mDir.Path() / "folder";
    std::filesystem::create_directories(folder / "inside");
    const std::filesystem::path fifo = mDir.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path deviceLink = mDir.Path() / "device-link";
    std::filesystem::create_symlink("/dev/null", deviceLink);
    const std::filesystem::path fileLink = mDir.Path() / "file-link";
    const std::filesystem::path linked = mDir.Path() / "linked";
    Testing::WriteText(linked, "linked");
    std::filesystem::create_symlink(linked, fileLink);
    const std::filesystem::path dangling = mDir.Path() / "dangling";
    std::filesystem::create_symlink(mDir.Path() / "nowhere", dangling);
    struct Case {
        std::filesystem::path target;
        ReplaceResult result;
        std::filesystem::file_type after;  // what is at the target's name afterwards (not following links)
    };
    const Case cases[] = {
        {folder, ReplaceResult::NotRegularFile, std::filesystem::file_type::directory},
        {fifo, ReplaceResult::NotRegularFile, std::filesystem::file_type::fifo},
        {"/dev/null", ReplaceResult::NotRegularFile, std::filesystem::file_type::character},
        {deviceLink, ReplaceResult::NotRegularFile, std::filesystem::file_type::symlink},
        {fileLink, ReplaceResult::Written, std::filesystem::file_type::regular},
        {dangling, ReplaceResult::Written, std::filesystem::file_type::regular},
        {mDir.Path() / "new", ReplaceResult::Written, std::filesystem::file_type::regular},
    };
    const std::string text = "new contents";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        EXPECT_EQ(WriteAndReplace(c.target, mTemp, text.data(), text.size()), c.result);
        EXPECT_EQ(std::filesystem::symlink_status(c.target).type(), c.after);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(mTemp)));
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder / "inside"));
    EXPECT_EQ(Testing::ReadText(linked), "linked");  // the link itself was replaced, not what it named
}

// Reading refuses what is not a regular file at once (a FIFO without a writer would otherwise wait
// for ever) and names the reason.
TEST(OpenRegularFileForReading, RefusesWithTheReason) {
    Testing::TempDir dir{"platform-read"};
    const std::filesystem::path fifo = dir.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path file = dir.Path() / "file";
    Testing::WriteText(file, "bytes");
    const std::filesystem::path link = dir.Path() / "link";
    std::filesystem::create_symlink(file, link);
    const std::filesystem::path locked = dir.Path() / "locked";
    Testing::WriteText(locked, "bytes");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const bool root = ::geteuid() == 0;
    struct Case {
        std::filesystem::path path;
        const char* reason;  // empty: opens
    };
    const Case cases[] = {
        {file, ""},
        {link, ""},
        {dir.Path(), "is a folder"},
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir.Path() / "missing", "no such file or directory"},
        {locked, root ? "" : "permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::string reason;
        std::FILE* opened = Vev::Platform::OpenRegularFileForReading(c.path.c_str(), reason);
        if (c.reason[0] == '\0') {
            ASSERT_NE(opened, nullptr) << reason;
            char bytes[8] = {};
            EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, opened), 5u);
            std::fclose(opened);
        } else {
            EXPECT_EQ(opened, nullptr);
            EXPECT_EQ(reason, c.reason);
        }
    }
}

// A log opened for writing never goes through a link (the file it names keeps its bytes), never
// waits on a FIFO, and empties a regular file it opens.
TEST(OpenFileForWritingNoLink, RefusesLinksAndWhatIsNoRegularFile) {
    Testing::TempDir dir{"platform-write"};
    const std::filesystem::path fifo = dir.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path file = dir.Path() / "file";
    Testing::WriteText(file, "old bytes");
    const std::filesystem::path victim = dir.Path() / "victim";
    Testing::WriteText(victim, "victim");
    const std::filesystem::path link = dir.Path() / "link";
    std::filesystem::create_symlink(victim, link);
    struct Case {
        std::filesystem::path path;
        const char* reason;  // empty: opens
    };
    const Case cases[] = {
        {file, ""},
        {dir.Path() / "new", ""},
        {link, "is a link"},
        {dir.Path(), "is a folder"},
        {fifo, "no such device or address"},
        {dir.Path() / "missing" / "log", "no such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::string reason;
        std::FILE* opened = Vev::Platform::OpenFileForWritingNoLink(c.path.c_str(), reason);
        if (c.reason[0] == '\0') {
            ASSERT_NE(opened, nullptr) << reason;
            EXPECT_GE(std::fputs("line\n", opened), 0);
            std::fclose(opened);
            EXPECT_EQ(Testing::ReadText(c.path), "line\n");
        } else {
            EXPECT_EQ(opened, nullptr);
            EXPECT_EQ(reason, c.reason);
        }
    }
    EXPECT_EQ(Testing::ReadText(victim), "victim");
}

TEST_F(WriteAndReplaceTest, NeverWritesThroughAnExistingTemporaryOrALinkAtItsName) {
    const std::filesystem::path victim = mDir.Path() / "victim";
    Testing::WriteText(victim, "victim");
    std::filesystem::create_symlink(victim, mTemp);
    const std::string text = "new contents";
    EXPECT_EQ(WriteAndReplace(mTarget, mTemp, text.data(), text.size()), ReplaceResult::CannotCreate);
    EXPECT_EQ(Testing::ReadText(victim), "victim");
    EXPECT_EQ(Testing::ReadText(mTarget), "old contents");
    // The caller's link is its own: it stays.
    EXPECT_TRUE(std::filesystem::is_symlink(mTemp));
}

}  // namespace

namespace {

std::string gCopied;

void CopyInto(const char* line, size_t size) {
    gCopied.append("<").append(line, size).append(">");
}

// Standard error still gets every byte at once; the copy gets whole lines, those from before it
// was set first.
TEST(CopyStandardErrorDeathTest, HandsEveryLineToTheCopy) {
    EXPECT_EXIT(
        {
            if (!Vev::Platform::CopyStandardError()) {
                std::_Exit(5);
            }
            std::fprintf(stderr, "early\n");
            Vev::Platform::SetStandardErrorCopy(CopyInto);
            std::fprintf(stderr, "a");
            std::fputs("b\nc\n", stderr);
            std::fprintf(stderr, "%s", "unfinished");
            Vev::Platform::SetStandardErrorCopy(nullptr);
            const std::string report = "|" + gCopied + "\n";
            ::write(STDERR_FILENO, report.data(), report.size());
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), testing::MatchesRegex("^early\nab\nc\nunfinished\\|<early><ab><c>\n$"));
}

}  // namespace

// A rename replaces a file under the new name; a missing file or a folder keeps things as they were.
TEST(RenameFile, ReplacesTheFileUnderTheNewNameAndRefusesFolders) {
    Testing::TempDir dir("platform-rename");
    const std::filesystem::path from = dir.Path() / "choices.hue";
    const std::filesystem::path to = dir.Path() / "choices.hue.bad";
    Testing::WriteText(from, "new");
    Testing::WriteText(to, "older");
    EXPECT_TRUE(Vev::Platform::RenameFile(from, to));
    EXPECT_FALSE(std::filesystem::exists(from));
    EXPECT_EQ(Testing::ReadText(to), "new");
    EXPECT_FALSE(Vev::Platform::RenameFile(from, to));  // gone
    std::filesystem::create_directory(from);
    EXPECT_FALSE(Vev::Platform::RenameFile(from, to));
    EXPECT_TRUE(std::filesystem::is_directory(from));
    EXPECT_EQ(Testing::ReadText(to), "new");
}

namespace {

// A "program" (a child of the test) forks a "box" that would wait for ever and then ends; the box
// goes with it only while the program's thread tied its forks.
bool BoxOutlivesItsProgram(bool tie) {
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    const pid_t program = fork();
    if (program == 0) {
        close(fds[0]);
        Vev::Platform::TieForkedChildren(tie);
        const pid_t box = fork();
        if (box == 0) {
            pause();
            _exit(0);
        }
        Vev::Platform::TieForkedChildren(false);
        const ssize_t written = write(fds[1], &box, sizeof box);
        _exit(written == sizeof box ? 0 : 1);
    }
    close(fds[1]);
    pid_t box = -1;
    const bool read_box = read(fds[0], &box, sizeof box) == sizeof box;
    close(fds[0]);
    waitpid(program, nullptr, 0);
    if (!read_box || box <= 0) {
        return false;
    }
    bool alive = true;
    for (int i = 0; i < 40 && alive; i++) {
        // Gone, or a zombie that nobody reaps yet: ended either way.
        char state = 0;
        if (std::FILE* stat = std::fopen(("/proc/" + std::to_string(box) + "/stat").c_str(), "r")) {
            char line[512] = {};
            const size_t n = std::fread(line, 1, sizeof line - 1, stat);
            std::fclose(stat);
            const char* close = n > 0 ? std::strrchr(line, ')') : nullptr;
            state = close != nullptr && close[1] == ' ' ? close[2] : 0;
        }
        alive = state != 0 && state != 'Z' && state != 'X';
        if (alive) {
            usleep(50000);
        }
    }
    if (alive) {
        kill(box, SIGKILL);
    }
    return alive;
}

}  // namespace

TEST(TieForkedChildren, AChildForkedWhileTiedEndsWithItsParent) {
    EXPECT_FALSE(BoxOutlivesItsProgram(true));
    EXPECT_TRUE(BoxOutlivesItsProgram(false));
}
