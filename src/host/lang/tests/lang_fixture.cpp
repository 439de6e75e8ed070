/*
 * Builds the world the language tests run in. A global gtest environment prepares the application
 * folder and loads the synthetic cartridge once, before the first test; LangTest then gives each
 * test cleared resident memory, an en.csv without rows and a reset language state. Console
 * addresses reach the test's memory through fake_pointer, which LangTest installs as the pointer
 * function and takes out again. The folder is shared by the whole run, so a file a test writes
 * stays until it is overwritten or removed.
 */
#include "lang_fixture.h"

#include <cstdlib>
#include <cstring>

#include "host/runtime/cart_rom.h"
#include "synth_cart/Areas.h"

namespace LangTesting {

namespace {

std::vector<uint8_t>& resident() {
    // The 16 spare bytes let a short access that starts at the last valid address end inside the
    // vector, since fake_pointer checks only the first byte.
    static std::vector<uint8_t> bytes(kResidentSize + 16, 0);
    return bytes;
}
bool g_mapped = true;

void* fake_pointer(uint32_t address) {
    // The end is exclusive: 0x800AFFFF is the last address that translates, 0x800B0000 gives null.
    if (!g_mapped || address < kResidentBase || address >= kResidentBase + kResidentSize) {
        return nullptr;
    }
    return resident().data() + (address - kResidentBase);
}

// Loads the shipped port text table and the synthetic cartridge once for the whole run.
class Environment : public ::testing::Environment {
  public:
    void SetUp() override {
        setenv("VEV_HOME", AppFolder().Path().c_str(), 1);
        std::ifstream shipped(NORVANE_SOURCE_DIR "/assets/builtin/translation/port.csv", std::ios::binary);
        WriteAppFile("translation/port.csv", std::string(std::istreambuf_iterator<char>(shipped), {}));
        const std::string image = AppFolder().File("us.z64");
        ASSERT_TRUE(SynthCart::Build({"text-archive"}).Write(image));
        ASSERT_TRUE(cart_rom_load(image.c_str()));
    }
};

// Registered during static initialisation, so it is in place before the tests run; gtest owns and
// deletes the object.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

const Testing::TempDir& AppFolder() {
    static Testing::TempDir dir("norvane-lang");
    return dir;
}

void WriteAppFile(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = AppFolder().Path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void RemoveAppFile(const std::string& relative) {
    std::filesystem::remove(AppFolder().Path() / relative);
}

std::string EnCsv(const std::vector<std::vector<std::string>>& rows) {
    std::string out = "id,md5,address,es,jp,pt,de,ko,fr,it,note\n";
    for (const auto& row : rows) {
        std::string line = row.at(0) + ",0,0";
        // Every row gets all seven language cells, empty ones where the caller gave fewer. A quote
        // inside a cell is doubled, so commas and quotes survive the CSV reader.
        for (size_t i = 1; i < 8; i++) {
            std::string cell = i < row.size() ? row[i] : "";
            std::string quoted = "\"";
            for (char c : cell) {
                quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            }
            line += "," + quoted + "\"";
        }
        out += line + ",\n";
    }
    return out;
}

uint8_t* Resident(uint32_t address) {
    return static_cast<uint8_t*>(fake_pointer(address));
}

void SetResidentMapped(bool mapped) {
    g_mapped = mapped;
}

void WriteImage(const std::string& path, const std::map<uint32_t, std::vector<uint8_t>>& pieces) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& [offset, bytes] : pieces) {
        out.seekp(std::streamoff(offset));
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    out.close();
    // Stretches the file to full size without writing the zeros, also when there are no pieces at
    // all.
    std::filesystem::resize_file(path, kLangRomSize);
}

Bytes Be32s(std::initializer_list<uint32_t> words) {
    Bytes out;
    for (uint32_t w : words) {
        out.insert(out.end(), {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)});
    }
    return out;
}

void LangTest::SetUp() {
    lang_reset_for_tests();
    lang_set_rom_rows_for_tests(nullptr, 0);
    lang_set_pointer_for_tests(fake_pointer);
    std::fill(resident().begin(), resident().end(), 0);
    g_mapped = true;
    WriteAppFile("translation/en.csv", EnCsv({}));
}

void LangTest::TearDown() {
    lang_reset_for_tests();
    // Injected rows can live in the fixture, as LanguageImage's row_ does, so they are withdrawn
    // before it is destroyed.
    lang_set_rom_rows_for_tests(nullptr, 0);
    lang_set_pointer_for_tests(nullptr);
}

}  // namespace LangTesting
