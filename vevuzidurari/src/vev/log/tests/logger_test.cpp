/*
 * Drives the file logger through real files and threads. The fixture gives each test its own
 * temporary folder, the test body starts a Logger there with Init, and lines logged through
 * spdlog's global functions travel by way of the worker thread to the file. Because writing is
 * asynchronous, a test polls the file or drains the queue before it checks contents. The default
 * logger, the registry and the tap are process-wide state, so the tear-down resets spdlog and the
 * tap test removes its own tap.
 */
#include "vev/log/Logger.h"

#include "vev/log/LogTap.h"

#include "testing/LogCapture.h"

#include <unistd.h>

#include <gtest/gtest.h>
#include <spdlog/sinks/sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that does not exist or cannot be opened reads as an empty string, so callers may poll
// before it appears.
std::string ReadFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Waits for the log worker: the file must show the text without any further message or flush.
bool WaitForText(const fs::path& path, const std::string& text) {
    // Up to 500 tries 10 ms apart: about five seconds before the wait counts as failed.
    for (int i = 0; i < 500; i++) {
        if (ReadFile(path).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class LoggerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep test processes running at once out of each other's
        // folders.
        mDir = fs::temp_directory_path() / (std::string("norvane-log-") + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(mDir);
        mLogPath = mDir / "logs" / "norvane.log";
    }
    void TearDown() override {
        // Shutdown drops the default logger, so it has to come before the restore, or it would
        // drop the restored one as well.
        spdlog::shutdown();
        Testing::RestoreDefaultLogger();
        fs::remove_all(mDir);
    }

    fs::path mDir;
    fs::path mLogPath;
};

TEST_F(LoggerTest, WritesWarningsWithTheirLocationAndDropsInfo) {
    auto logger = std::make_shared<Vev::Logger>("Norvane", mLogPath.string());
    EXPECT_EQ(logger->GetName(), "Logger");
    // The logger pointer is assigned only at the end of a successful Init.
    EXPECT_EQ(logger->GetLogger(), nullptr);
    logger->Init();
    ASSERT_NE(logger->GetLogger(), nullptr);
    EXPECT_EQ(spdlog::default_logger_raw(), logger->GetLogger().get());
    EXPECT_EQ(spdlog::get("Norvane"), logger->GetLogger());
    EXPECT_TRUE(fs::exists(mLogPath)) << "the missing folder and the file are created";

    SPDLOG_INFO("an info line");
    spdlog::info("another info line");
    // The warning must stay on the very next line: the pattern below looks for this number in the
    // file.
    const int warnLine = __LINE__ + 1;
    SPDLOG_WARN("a warning {}", 42);
    ASSERT_TRUE(WaitForText(mLogPath, "a warning 42"));
    spdlog::error("no location");
    ASSERT_TRUE(WaitForText(mLogPath, "no location"));

    const std::string text = ReadFile(mLogPath);
    // One worker writes in queue order, so with the later "no location" already in the file, an
    // accepted info line would be there too.
    EXPECT_EQ(text.find("info line"), std::string::npos);
    const std::regex warning("\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] \\[[^\\]]*logger_test\\.cpp:" +
                             std::to_string(warnLine) + "\\] \\[warning\\] a warning 42\n");
    EXPECT_TRUE(std::regex_search(text, warning)) << text;
    EXPECT_NE(text.find("] [] [error] no location\n"), std::string::npos) << text;
}

TEST_F(LoggerTest, RotatesAtTenMebibytes) {
    auto logger = std::make_shared<Vev::Logger>("Norvane", mLogPath.string());
    logger->Init();
    const std::string payload(1000, 'x');
    // The division rounds down by less than one payload, so the 100 extra messages push the
    // payloads alone past the limit by more than 99,000 bytes.
    const size_t messages = Vev::Logger::kMaxFileSize / payload.size() + 100;
    for (size_t i = 0; i < messages; i++) {
        spdlog::warn("{} {}", i, payload);
    }
    spdlog::warn("last message");
    const fs::path rotated = mDir / "logs" / "norvane.1.log";
    ASSERT_TRUE(WaitForText(mLogPath, "last message"));
    ASSERT_TRUE(fs::exists(rotated));
    EXPECT_LE(fs::file_size(rotated), Vev::Logger::kMaxFileSize);
    // Rotation happens when the next line would not fit, so the full file falls short by less than
    // one line, which is under two payloads long.
    EXPECT_GT(fs::file_size(rotated), Vev::Logger::kMaxFileSize - 2 * payload.size());
    EXPECT_LT(fs::file_size(mLogPath), Vev::Logger::kMaxFileSize / 2);
    // Finding message 0 here also shows that there was just one rotation, since a second would
    // have moved it out of .1.
    EXPECT_NE(ReadFile(rotated).find("] [warning] 0 x"), std::string::npos) << "the oldest lines moved to .1";
}

TEST_F(LoggerTest, AFileThatCannotBeOpenedFailsTheSetUp) {
    fs::create_directories(mLogPath);  // a folder where the file should be
    Vev::Logger logger("Norvane", mLogPath.string());
    testing::internal::CaptureStdout();
    EXPECT_THROW(logger.Init(), spdlog::spdlog_ex);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Log initialization failed: ", 0), 0u) << out;
    EXPECT_FALSE(logger.IsInitialized());
}

TEST_F(LoggerTest, DestructionShutsTheLibraryDownOnlyWhenADefaultLoggerExists) {
    auto keep = std::make_shared<spdlog::logger>("keep");
    spdlog::register_logger(keep);
    // With no default logger the destructor skips the shutdown, so "keep" stays registered.
    spdlog::set_default_logger(nullptr);
    { Vev::Logger unused("Norvane", mLogPath.string()); }
    EXPECT_EQ(spdlog::get("keep"), keep);

    {
        Vev::Logger logger("Norvane", mLogPath.string());
        logger.Init();
    }
    EXPECT_EQ(spdlog::default_logger_raw(), nullptr);
    EXPECT_EQ(spdlog::get("keep"), nullptr);
    EXPECT_EQ(spdlog::get("Norvane"), nullptr);
}

TEST_F(LoggerTest, TheTapSeesEachWrittenMessageWithItsLevelOnTheWorkerOnly) {
    auto logger = std::make_shared<Vev::Logger>("Norvane", mLogPath.string());
    logger->Init();
    struct Seen {
        int32_t level;
        std::string text;
        bool onWriter;
    };
    std::mutex mutex;
    std::vector<Seen> seen;
    const std::thread::id writer = std::this_thread::get_id();
    // The tap captures locals by reference and runs on the worker, hence the mutex and its removal
    // before the test ends.
    Vev::SetLogTap([&](int32_t level, std::string_view text) {
        std::lock_guard lock(mutex);
        seen.push_back({level, std::string(text), std::this_thread::get_id() == writer});
    });
    spdlog::info("below the level");
    spdlog::warn("a warning {}", 1);
    spdlog::error("an error");
    spdlog::critical("critical %s");
    // The tap's sink comes before the counting one, so a drained queue means the tap has seen all
    // three accepted lines.
    ASSERT_TRUE(Vev::LogDrainQueue(std::chrono::seconds(5)));
    // The crash path's direct write reaches the file but not the tap.
    const std::string direct = "written directly";
    const spdlog::details::log_msg msg(spdlog::source_loc{}, "Norvane", spdlog::level::critical, direct);
    for (const auto& sink : Vev::LogDirectSinks(*spdlog::default_logger())) {
        sink->log(msg);
        sink->flush();
    }
    ASSERT_TRUE(WaitForText(mLogPath, direct));
    Vev::SetLogTap({});
    spdlog::warn("after the tap was removed");
    ASSERT_TRUE(WaitForText(mLogPath, "after the tap was removed"));

    std::lock_guard lock(mutex);
    // Three of six: the info line was filtered, the direct write bypassed the tap, and the last
    // warning came after its removal.
    ASSERT_EQ(seen.size(), 3u);
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {3, "a warning 1"}, {4, "an error"}, {5, "critical %s"}};
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(seen[i].level, expected[i].first);
        EXPECT_EQ(seen[i].text, expected[i].second);
        EXPECT_FALSE(seen[i].onWriter) << "called on the log's worker";
    }
}

}  // namespace
