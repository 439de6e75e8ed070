#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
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
    // A folder with an entry in it cannot be replaced by a file.
    const std::filesystem::path folder = mDir.Path() / "folder";
    std::filesystem::create_directories(folder / "inside");
    const std::string text = "new contents";
    long error = 0;
    EXPECT_EQ(WriteAndReplace(folder, mTemp, text.data(), text.size(), {}, &error), ReplaceResult::CannotReplace);
    EXPECT_NE(error, 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "inside"));
    ExpectTargetKept();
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
