// What the tests of the game's save layer and of the code above it (session, save model) build
// on: a fake flash device behind the save layer's flash seam, and a harness that puts the game
// heap on a buffer of its own, the resident save data (bank sizes, current team box), the
// synthetic images' handheld character table and message file 65 in place, without a cartridge
// or a boot.
//
//     Testing::SaveHarness save;          // blank flash, every bank one sector
//     ASSERT_EQ(Save_OpenBank(3), 1);
//     save.flash.fail_erases = 4;         // the next four erases fail
//     EXPECT_EQ(Save_WriteBank(3), -1);
//
// One harness at a time (the save layer and the heap are the game's globals).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/handheld_text.h"
#include "data/save.h"
#include "data/save_format/save_format.h"
#include "game_link.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"

namespace Testing {

// The 128 KiB flash as the save layer sees it: page transfers, sector erases and the deferral
// bracket. The file is "written" once per change outside a bracket and once per bracket in which
// something changed, as the host's flash does.
class FakeFlash {
  public:
    std::vector<uint8_t> image = std::vector<uint8_t>(kSaveImageSize, 0xFF);
    // Failures to inject: the next n erases, or the next n page programs, answer -1 (undone).
    int fail_erases = 0;
    int fail_programs = 0;
    // Counts of what happened.
    int file_writes = 0;
    int erases = 0;
    int pages_read = 0;
    int pages_written = 0;

    FakeFlash() {
        Current() = this;
        static constexpr SaveFlashServices kServices = {Transfer, Erase, DeferBegin, DeferEnd};
        Save_SetFlashServicesForTests(&kServices);
    }
    ~FakeFlash() {
        Save_SetFlashServicesForTests(nullptr);
        Current() = nullptr;
    }
    FakeFlash(const FakeFlash&) = delete;
    FakeFlash& operator=(const FakeFlash&) = delete;

    const uint8_t* Element(int32_t type, int32_t box, int32_t index, int32_t copy) const {
        SaveElement e{};
        return Save_FindElement(type, box, index, &e) ? image.data() + Save_ImageOffset(e, copy) : nullptr;
    }
    bool ElementValid(int32_t type, int32_t box, int32_t index, int32_t copy) const {
        SaveElement e{};
        return Save_FindElement(type, box, index, &e) &&
               Save_IsBlockValid(image.data() + Save_ImageOffset(e, copy), e.size);
    }

  private:
    static FakeFlash*& Current() {
        static FakeFlash* current = nullptr;
        return current;
    }
    void Changed() {
        if (deferring_) {
            changed_ = true;
        } else {
            file_writes++;
        }
    }
    static int32_t Transfer(void* buffer, int32_t first_page, int32_t count, int32_t write) {
        FakeFlash& f = *Current();
        auto* p = static_cast<uint8_t*>(buffer);
        for (int32_t i = 0; i < count; i++) {
            const size_t at = size_t(first_page + i) * kSavePageSize;
            if (at + kSavePageSize > f.image.size()) {
                return -1;
            }
            if (write != 0) {
                if (f.fail_programs > 0) {
                    f.fail_programs--;
                    return -1;
                }
                std::memcpy(f.image.data() + at, p + size_t(i) * kSavePageSize, kSavePageSize);
                f.pages_written++;
                f.Changed();
            } else {
                std::memcpy(p + size_t(i) * kSavePageSize, f.image.data() + at, kSavePageSize);
                f.pages_read++;
            }
        }
        return 0;
    }
    static int32_t Erase(int32_t sector) {
        FakeFlash& f = *Current();
        f.erases++;
        if (f.fail_erases > 0) {
            f.fail_erases--;
            return -1;
        }
        if (sector < 0 || sector > 7) {
            return -1;
        }
        std::memset(f.image.data() + size_t(sector) * kSaveBankSize, 0xFF, kSaveBankSize);
        f.Changed();
        return 0;
    }
    static void DeferBegin() {
        Current()->deferring_ = true;
        Current()->changed_ = false;
    }
    static void DeferEnd() {
        FakeFlash& f = *Current();
        f.deferring_ = false;
        if (f.changed_) {
            f.changed_ = false;
            f.file_writes++;
        }
    }
    bool deferring_ = false;
    bool changed_ = false;
};

// Codes of a text in the handheld table of SynthCart::FillHandheldCharTable (letters, digits,
// space), then 0x50.
inline std::vector<uint8_t> TestCodes(const std::string& text) {
    std::vector<uint8_t> codes;
    for (char c : text) {
        codes.push_back(c >= 'A' && c <= 'Z'   ? uint8_t(0x80 + c - 'A')
                        : c >= 'a' && c <= 'z' ? uint8_t(0xA0 + c - 'a')
                        : c >= '0' && c <= '9' ? uint8_t(0xF6 + c - '0')
                        : c == ' '             ? uint8_t(0x7F)
                                               : uint8_t(0));
    }
    codes.push_back(0x50);
    return codes;
}

// Message file 65's texts in the harness: entry 1 the default box name with number variable #02,
// entry 2 the fixed trainer name.
constexpr const char* kTestBoxNameFormat = "BOX #02";
constexpr const char* kTestTrainerName = "RIVAL";

class SaveHarness {
  public:
    explicit SaveHarness(size_t heap_bytes = 1u << 20) : heap_(heap_bytes, 0) {
        Heap_Init(heap_.data(), heap_.data() + heap_.size());
        Heap_CreateScratchPool();
        save_reset_for_tests();
        for (uint32_t& size : gSaveBankSizes) {
            size = kSaveBankSize;
        }
        gCurrentTeamBox = 0;
        for (uint32_t t = 0; t < 3; t++) {
            SynthCart::FillHandheldCharTable(RegionCharTables + 256 * t);
        }
        gCharTable.text = RegionCharTables;
        std::memset(&common_, 0, sizeof common_);
        std::memset(&archive_, 0, sizeof archive_);
        common_.archives[kSlotMessages] = &archive_;
        SetMessages65({"FILE 65 ENTRY 0", kTestBoxNameFormat, kTestTrainerName});
    }
    ~SaveHarness() {
        save_reset_for_tests();
        assets_set_for_tests(nullptr, nullptr, nullptr);
    }
    SaveHarness(const SaveHarness&) = delete;
    SaveHarness& operator=(const SaveHarness&) = delete;

    // Message file 65's entries in place of the harness's (entry 0 first).
    void SetMessages65(const std::vector<std::string>& texts) { SetFile65(SynthCart::MessageFile(texts)); }
    // Message file 65 as these bytes, in a block at the top of the heap as the loaders leave it.
    void SetFile65(const std::vector<uint8_t>& bytes) {
        void* block = Heap_Alloc(uint32_t(bytes.size()), 1);
        std::memcpy(block, bytes.data(), bytes.size());
        assets_set_for_tests(&common_, nullptr, block);
    }

    FakeFlash flash;

  private:
    std::vector<uint8_t> heap_;
    CommonAssets common_;
    RomArchive archive_;
};

}  // namespace Testing
