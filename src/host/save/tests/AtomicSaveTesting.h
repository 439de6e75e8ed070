/*
 * Gives each atomic save test its own folder and an empty error slot, then lets it inspect the
 * files by content, name or kind. The listing helpers take a missing folder as an empty one, so a
 * test can check that nothing was created.
 */
#pragma once

// The atomic save writer's test fixture: a fresh folder per test and readers of what the writer
// left there.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/save/AtomicSave.h"
#include "testing/TempDir.h"

namespace SaveTesting {

namespace fs = std::filesystem;

class AtomicSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp_ = std::make_unique<Testing::TempDir>("norvane-save-test");
        dir_ = temp_->Path();
        ASSERT_FALSE(dir_.empty());
        // The error slot outlives a test, so a message left by an earlier one is dropped here.
        TakeSaveError();
    }
    void TearDown() override { temp_.reset(); }

    static std::string Read(const fs::path& p) {
        // A file that cannot be opened reads as "", the same as an empty one.
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const fs::path& p, const std::string& s) {
        std::ofstream out(p, std::ios::binary);
        out << s;
    }
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        // With the error code, a folder that cannot be opened yields no entries instead of
        // throwing.
        for (const auto& e : fs::directory_iterator(folder, ec)) {
            names.push_back(e.path().filename().string());
        }
        // Directory order is unspecified; sorting makes results comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Temporary files of the writer left in a folder.
    static int TempFiles(const fs::path& folder) {
        int n = 0;
        for (const auto& name : Names(folder)) {
            n += name.rfind(".norvane-save-", 0) == 0;
        }
        return n;
    }
    static std::vector<fs::path> Backups(const fs::path& target) {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fs::path(target.string() + ".backups"), ec)) {
            // Leaves out folders named like backups and partial copies ending in ".part".
            if (e.is_regular_file() && e.path().extension() == ".bak") {
                out.push_back(e.path());
            }
        }
        // Names start with a time of fixed width, so the oldest backup comes first.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::unique_ptr<Testing::TempDir> temp_;
    fs::path dir_;
};

}  // namespace SaveTesting
