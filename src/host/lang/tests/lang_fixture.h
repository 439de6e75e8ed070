// What the language tests share: an application folder (VEV_HOME) holding the shipped
// translation/port.csv, the US synthetic cartridge image with the whole text archive loaded once,
// resident memory of the tests' own for the lifted data (lang_set_pointer_for_tests), and a fresh
// language state per test. Regional images are sparse files whose digests the tests inject as rows
// (lang_set_rom_rows_for_tests).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host/lang/lang.h"
#include "host/lang/lang_internal.h"
#include "host/runtime/Sha1.h"
#include "testing/TempDir.h"

namespace LangTesting {

// The application folder of the whole run.
const Testing::TempDir& AppFolder();
// Writes a file into the application folder (relative path).
void WriteAppFile(const std::string& relative, const std::string& bytes);
void RemoveAppFile(const std::string& relative);
// An en.csv with the shipped header and the given rows (id, then the cells of es jp pt de ko fr it).
std::string EnCsv(const std::vector<std::vector<std::string>>& rows);

// The resident data the tests lift: 128 KiB from 0x80090000, with the three region tables, the
// character-table pointer, the comment table and the name orders at their addresses.
constexpr uint32_t kResidentBase = 0x80090000;
constexpr uint32_t kResidentSize = 0x20000;
uint8_t* Resident(uint32_t address);
// Whether console addresses translate at all (off: the game's data is not lifted).
void SetResidentMapped(bool mapped);

// A sparse 64 MiB image: the given pieces at their offsets, zeros elsewhere.
void WriteImage(const std::string& path, const std::map<uint32_t, std::vector<uint8_t>>& pieces);

class LangTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

using Bytes = std::vector<uint8_t>;
Bytes Be32s(std::initializer_list<uint32_t> words);

// A regional image of the test's own and a row that knows its digest.
class LanguageImage : public LangTest {
  protected:
    void Make(const char* code, std::map<uint32_t, Bytes> pieces) {
        path_ = AppFolder().File(std::string("region-") + code + ".z64");
        pieces[0] = Be32s({0x80371240});
        WriteImage(path_, pieces);
        digest_ = sha1_file(path_);
        row_ = *lang_rom_info_for(code);
        row_.sha1 = digest_.c_str();
        lang_set_rom_rows_for_tests(&row_, 1);
    }
    std::string Load() {
        testing::internal::CaptureStderr();
        std::string error = lang_load_language_rom(path_);
        log_ = testing::internal::GetCapturedStderr();
        return error;
    }
    std::string path_;
    std::string digest_;
    std::string log_;
    LanguageRomInfo row_{};
};

}  // namespace LangTesting
