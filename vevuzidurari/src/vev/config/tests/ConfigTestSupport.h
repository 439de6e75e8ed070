/*
 * Gives configuration tests a private application folder and a record of what was logged. TempHome
 * sets up both before each test and takes them down afterwards; tests then look at files through
 * ReadFile and WriteFile and at messages through the CaptureSink in mSink.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include "vev/platform/Platform.h"

namespace ConfigTest {

// Collects the messages of the default logger, so tests can check what was reported.
class CaptureSink : public spdlog::sinks::base_sink<std::mutex> {
  public:
    // Returns a copy made under the sink's mutex, so the caller can walk it while other threads
    // log.
    std::vector<std::pair<spdlog::level::level_enum, std::string>> Messages() {
        std::lock_guard lock(mutex_);
        return mMessages;
    }
    // Must not lock mutex_ itself: Messages does that, and std::mutex cannot be locked twice by
    // one thread.
    int Count(spdlog::level::level_enum level, const std::string& part) {
        int count = 0;
        for (const auto& [l, text] : Messages()) {
            count += (l == level && text.find(part) != std::string::npos) ? 1 : 0;
        }
        return count;
    }

  protected:
    // base_sink calls this with mutex_ already held, so it must not lock. The payload is a view
    // valid just for the call, hence the copy.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        mMessages.emplace_back(msg.level, std::string(msg.payload.data(), msg.payload.size()));
    }
    void flush_() override {}

  private:
    std::vector<std::pair<spdlog::level::level_enum, std::string>> mMessages;
};

// Binary mode keeps line ends as they are on disk. A missing file reads as an empty string.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << text;
}

// A fresh folder as the application folder (VEV_HOME) and a capturing default logger.
class TempHome : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test name and process id keep tests running in parallel out of each other's
        // folders.
        mDir = std::filesystem::temp_directory_path() /
               (std::string("norvane-config-") + info->test_suite_name() + "-" + info->name() + "-" +
                std::to_string(Vev::Platform::ProcessId()));
        std::filesystem::remove_all(mDir);
        std::filesystem::create_directories(mDir);
        Vev::Platform::SetEnvironment("VEV_HOME", reinterpret_cast<const char*>(mDir.u8string().c_str()));
        mSink = std::make_shared<CaptureSink>();
        auto logger = std::make_shared<spdlog::logger>("config-test", mSink);
        // A logger starts at info level, which would drop trace and debug messages before they
        // reach the sink.
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger);
    }
    void TearDown() override {
        spdlog::drop_all();
        spdlog::set_default_logger(nullptr);
        std::filesystem::remove_all(mDir);
        Vev::Platform::SetEnvironment("VEV_HOME", nullptr);
    }

    std::string ConfigPath() const { return (mDir / "norvane.cfg.json").string(); }

    std::filesystem::path mDir;
    std::shared_ptr<CaptureSink> mSink;
};

// The settings-file tests' fixture (shared by the files of the suite).
class ConfigFile : public TempHome {};

}  // namespace ConfigTest
