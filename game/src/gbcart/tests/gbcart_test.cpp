// The cartridge slots on real files in a scratch folder: what a card reads as (each layout's check
// on a save sealed as its cartridges seal it, the Japanese and Korean releases), the write-back
// (unedited saves left byte for byte, a gift changing only its fields with the checksum and the
// backup copy, saves that are not loaded never written, a save changed on disk left alone, a
// folder that refuses the write and then takes it, a disk that fills up part-way, told as a full
// disk, one with room for less than a save, not written again while nothing changes, the player's
// notices of a failed write and of the write that takes), a writer killed part-way and one killed
// at random moments (AWriterKilledAtAnyMoment...: the save and its companion of one write on both
// generations, the gift room's present among them, part writes between the pair writes and after
// each kill a load on a disk that takes no file followed by part writes; a few seconds), a pair
// write cut off before or after the save took its part, a record the load could not settle and
// the later writes that settle it first, the first write's backup copy, the companion file, the
// clock and the third edition's kept byte.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gbcart/companion.h"
#include "gbcart/gbcart.h"
#include "gbcart/gbcart_hooks.h"
#include "gbcart/slot_record.h"
#include "pending_fakes.h"
#include "host/save/AtomicSave.h"
#include "synth_cart/GbCards.h"
#include "testing/ChildProcess.h"
#include "testing/TempDir.h"
#include "vev/platform/Platform.h"

#include "gbcart_fixture.h"

namespace {

// While it lives no file grows past `bytes` (a disk that fills up, for root as well): a write past
// the limit fails instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        old_signal_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = std::min(bytes, old_.rlim_max);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*old_signal_)(int) = nullptr;
};

using ClockTime = std::array<int, 4>;
ClockTime Clock(uint16_t day, uint8_t hour, uint8_t minute, uint8_t second) {
    return {day, hour, minute, second};
}

struct CardCase {
    const char* what;
    int kind;            // 0: no card, -1 an image no edition names
    int save_bytes;      // -1 no save file; 0 a whole save
    bool damage;
    int pak, error, read_kind;
};

// What each kind of card reads as; only a loaded save has slot flags 8 and 9 and a usable bit.
TEST_F(GbCartTest, ACardReadsAsItsEditionAndItsSavesState) {
    const CardCase cases[] = {
        {"no card", 0, 0, false, 1, 1, 0},
        {"unknown edition", -1, 0, false, 2, 2, 0},
        {"first generation", 2, 0, false, 0, 0, 2},
        {"second generation", 5, 0, false, 0, 0, 5},
        {"third edition", 7, 0, false, 0, 0, 7},
        {"no save", 6, -1, false, 0, 3, 6},
        {"short save", 6, 0x4000, false, 0, 3, 6},
        {"damaged save", 5, 0, true, 0, 5, 5},
        {"first generation damaged", 1, 0, true, 0, 5, 1},
    };
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_present = {};
        if (c.kind != 0) {
            GbSaveSpec spec;
            spec.kind = c.kind < 0 ? 5 : c.kind;
            const SynthCart::GbCardFiles files = SynthCart::WriteGbCard(dir.Path().string(), "c", spec);
            if (c.kind < 0) {
                WriteFile(files.rom, SynthCart::GbEditionRom(0));
            }
            if (c.save_bytes < 0) {
                fs::remove(files.save);
            } else if (c.save_bytes > 0) {
                Bytes save = ReadFile(files.save);
                save.resize(size_t(c.save_bytes));
                WriteFile(files.save, save);
            }
            if (c.damage) {
                Bytes save = ReadFile(files.save);
                save[0x2598] ^= 1;
                WriteFile(files.save, save);
            }
            g_cards[1] = {files.rom, files.save};
            g_present[1] = true;
        }
        GbCart_InitAllSlots();
        EXPECT_EQ(GbCart_GetPakState(1), c.pak);
        EXPECT_EQ(GbCart_GetLoadError(1), c.error);
        EXPECT_EQ(GbCart_GetKind(1), c.read_kind);
        EXPECT_EQ(GbCart_GetUsableMask(), c.error == 0 ? 2u : 0u);
        EXPECT_EQ(GbCart_TestSlotFlag8(1), c.error == 0);
        EXPECT_EQ(GbCart_TestSlotFlag9(1), c.error == 0);
        EXPECT_EQ(GbCart_GetTrainerId(1), c.error == 0 ? 12345 : -1);
    }
}

// A save sealed as its cartridges seal it (the synthetic cartridges' own record of each check)
// loads, and fails its check with the first or the last summed byte changed. A Japanese or Korean
// release reads as an edition the layer does not know: its save's fields are not known, even
// where its check is.
TEST_F(GbCartTest, EachLayoutTakesTheSaveItsCartridgesSealAndRefusesAChangedSummedByte) {
    for (const SynthCart::GbSaveCheck& c : SynthCart::kGbSaveChecks) {
        SCOPED_TRACE(c.what);
        Bytes save = SynthCart::GbCheckedSave(c);
        const std::string rom = (dir.Path() / "c.gb").string();
        const std::string path = (dir.Path() / "c.sav").string();
        WriteFile(rom, SynthCart::GbEditionRom(c.kind, c.japanese));
        g_cards[1] = {rom, path};
        g_present[1] = true;
        const auto read = [&](const Bytes& bytes) {
            WriteFile(path, bytes);
            GbCart_InitAllSlots();
            return std::pair{GbCart_GetLoadError(1), GbCart_GetKind(1)};
        };
        if (c.japanese) {
            EXPECT_EQ(read(save), std::pair(kGbCartUnknownEdition, 0));
            continue;
        }
        EXPECT_EQ(read(save), std::pair(kGbCartLoaded, c.kind));
        for (const uint32_t at : {c.sum_start, c.sum_end}) {
            save[at] ^= 0x10;
            EXPECT_EQ(read(save), std::pair(kGbCartBadCheck, c.kind)) << std::hex << at;
            save[at] ^= 0x10;
        }
    }
    // The second generation's Japanese and Korean releases, with a save that passes the check of
    // the releases elsewhere.
    for (const char region : {'J', 'K'}) {
        SCOPED_TRACE(region);
        const SynthCart::GbCardFiles files = SynthCart::WriteGbCard(dir.Path().string(), "r", GbSaveSpec{});
        WriteFile(files.rom, SynthCart::GbRom("VINTARI_HML", 3, 0, 1, region));
        g_cards[1] = {files.rom, files.save};
        g_present[1] = true;
        GbCart_InitAllSlots();
        EXPECT_EQ(GbCart_GetLoadError(1), kGbCartUnknownEdition);
        EXPECT_EQ(GbCart_GetKind(1), 0);
    }
}

// The removal watch reads one port per call, the four in turn: a card taken out of a watched port
// is dropped at its third failed read in a row (the port then holds none); one in use runs the
// fatal handler instead, and keeps its card; an unwatched port is never read.
TEST_F(GbCartTest, TheRemovalWatchDropsAPulledCardOrStopsOnOneInUse) {
    static std::vector<std::pair<int32_t, int32_t>> fatal;
    fatal.clear();
    GbCart_SetFatalHandler([](int32_t port, int32_t code) { fatal.push_back({port, code}); });
    GbSaveSpec spec;
    spec.kind = 5;
    Insert(1, spec, "one");
    Insert(2, spec, "two");
    GbCart_LoadMainExtraAndBoxes(1);
    GbCart_MarkSlotInUse(2);
    // Until the cards are pulled every read passes.
    for (int call = 0; call < 12; call++) GbCart_PollRemoval();
    EXPECT_EQ(GbCart_GetLoadError(1), kGbCartLoaded);
    g_present[1] = g_present[2] = false;
    // Two reads of each port fail: both still hold their cards.
    for (int call = 0; call < 8; call++) GbCart_PollRemoval();
    EXPECT_EQ(GbCart_GetLoadError(1), kGbCartLoaded);
    EXPECT_TRUE(fatal.empty());
    for (int call = 0; call < 4; call++) GbCart_PollRemoval();
    EXPECT_EQ(GbCart_GetLoadError(1), kGbCartNoCartridge) << "dropped at the third read";
    EXPECT_EQ(GbCart_GetKind(1), 0);
    EXPECT_EQ(fatal, (std::vector<std::pair<int32_t, int32_t>>{{2, kGbCartFatalRemoved}}));
    EXPECT_EQ(GbCart_GetLoadError(2), kGbCartLoaded) << "the port in use is left to the error screen";
    // A port the watch does not hold is not read.
    g_present[2] = true;
    Insert(3, spec, "three");
    const uint8_t previous = GbCart_SetRemovalPollMask(0x07);
    EXPECT_EQ(previous, 0x0F) << "all four watched at the start";
    g_present[3] = false;
    for (int call = 0; call < 16; call++) GbCart_PollRemoval();
    EXPECT_EQ(GbCart_GetLoadError(3), kGbCartLoaded);
    GbCart_SetRemovalPollMask(previous);
    GbCart_SetFatalHandler(nullptr);
}

// What the save holds of the game's work, as a cartridge taken out is told: all of it until the
// loaded parts change (the main block, the companion's extra block), all again once written, and
// a last write that did not take (the save changed on disk meanwhile) as such; the file is not
// read for it, so a save gone from its folder is told the same.
TEST_F(GbCartTest, WhatTheSaveHoldsOfTheGamesWorkIsToldWithoutReadingIt) {
    GbSaveSpec spec;
    spec.kind = 5;
    const SynthCart::GbCardFiles files = Insert(1, spec, "card-b");
    EXPECT_EQ(GbCart_SaveFileName(1), "card-b.sav");
    EXPECT_EQ(GbCart_SaveFileName(0), "") << "no card";
    EXPECT_EQ(GbCart_WrittenState(1), kGbCartAllWritten) << "nothing loaded";
    GbCart_LoadMainExtraAndBoxes(1);
    EXPECT_EQ(GbCart_WrittenState(1), kGbCartAllWritten);
    GbCart_SetEventFlag(1, 100);
    EXPECT_EQ(GbCart_WrittenState(1), kGbCartChangesNotWritten);
    ASSERT_EQ(GbCart_WriteAllBlocks(1), 1);
    EXPECT_EQ(GbCart_WrittenState(1), kGbCartAllWritten);
    GbCart_SetGiftCounter(1, 3);
    EXPECT_EQ(GbCart_WrittenState(1), kGbCartChangesNotWritten) << "the companion's extra block";
    ASSERT_EQ(GbCart_WriteAllBlocks(1), 1);
    EXPECT_EQ(GbCart_WrittenState(1), kGbCartAllWritten);

    Bytes other = ReadFile(files.save);
    other[0x10] ^= 0xFF;
    WriteFile(files.save, other);
    GbCart_SetEventFlag(1, 101);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GbCart_WriteAllBlocks(1), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(GbCart_WrittenState(1), kGbCartLastWriteFailed);
    fs::remove(files.save);
    EXPECT_EQ(GbCart_WrittenState(1), kGbCartLastWriteFailed);
    EXPECT_EQ(GbCart_SaveFileName(1), "card-b.sav");
}

TEST_F(GbCartTest, TheSavesFieldsReadThroughTheLayer) {
    GbSaveSpec spec;
    spec.kind = 7;
    spec.party = 4;
    spec.owned = 120;
    spec.flag20 = false;
    Insert(0, spec);
    EXPECT_EQ(func_8005D948(0), 4);
    EXPECT_EQ(GbCart_CountOwnedSpecies(0), 120);
    EXPECT_FALSE(GbCart_TestSlotFlag20(0));
    EXPECT_EQ(GbCart_GetListGroupCount(0, 0x21), 14);
    EXPECT_EQ(GbCart_GetListGroupCount(0, 0x20), 1);
    EXPECT_TRUE(GbCart_IsSlotFlag13Clear(0));
    GbCart_LoadExtraBlock(0);
    EXPECT_FALSE(GbCart_IsSlotFlag13Clear(0));
    GbCart_SetEventFlag(0, 712);
    EXPECT_TRUE(GbCart_IsEventFlagSet(0, 712));
    EXPECT_FALSE(GbCart_IsEventFlagSet(0, 711));
    EXPECT_TRUE(GbCart_IsEventFlagSet(0, 2048));

    spec.kind = 3;
    spec.flag20 = true;
    Insert(2, spec, "first");
    EXPECT_EQ(GbCart_GetListGroupCount(2, 0x21), 12);
    EXPECT_FALSE(GbCart_TestSlotFlag20(2));  // first-generation saves have no such bit
    GbCart_LoadExtraBlock(2);
    EXPECT_TRUE(GbCart_IsSlotFlag13Clear(2));  // nor an extra block
    GbCart_SetGiftHandout(2, 9);
    EXPECT_EQ(GbCart_GetGiftHandout(2), 0);
    EXPECT_EQ(GbCart_ReadGameClock(2, nullptr, nullptr, nullptr, nullptr), 1);
}

// Writing back what was loaded leaves every kind's save as it was, its trailer too, and makes no
// companion file.
TEST_F(GbCartTest, UneditedSavesStayByteForByte) {
    for (int kind : {1, 4, 5, 6, 7}) {
        SCOPED_TRACE(kind);
        GbSaveSpec spec;
        spec.kind = kind;
        spec.trailer = 48;
        const SynthCart::GbCardFiles files = Insert(0, spec, std::string("k").append(std::to_string(kind)));
        GbCart_LoadMainExtraAndBoxes(0);
        const Bytes before = ReadFile(files.save);
        const auto stamp = fs::last_write_time(files.save);
        EXPECT_EQ(GbCart_WriteAllBlocks(0), 1);
        EXPECT_EQ(ReadFile(files.save), before);
        EXPECT_EQ(fs::last_write_time(files.save), stamp);
        EXPECT_FALSE(fs::exists(files.save + ".norvane"));
        EXPECT_EQ(GbCart_PollReinsert(0), kGbCartReinsertIdle);
    }
}

// A gift changes the main block's hand-out bit and an event flag: the file differs in those bytes,
// the checksum and the backup copy only; the gift fields go to the companion file.
TEST_F(GbCartTest, AGiftChangesOnlyItsFieldsTheChecksumAndTheBackup) {
    for (int kind : {5, 7}) {
        SCOPED_TRACE(kind);
        GbSaveSpec spec;
        spec.kind = kind;
        const SynthCart::GbCardFiles files = Insert(3, spec, std::string("g").append(std::to_string(kind)));
        GbCart_LoadMainExtraAndBoxes(3);
        const Bytes before = ReadFile(files.save);
        GbCart_SetGiftHandout(3, 0);
        GbCart_SetEventFlag(3, 676 + 5);
        GbCart_SetGiftCounter(3, 2);
        GbCart_SetDecorationReceived(3, 5);
        ASSERT_EQ(GbCart_WriteAllBlocks(3), 1);
        const Bytes after = ReadFile(files.save);
        ASSERT_EQ(after.size(), before.size());
        const SynthCart::GbSaveOffsets o = SynthCart::GbSaveLayoutOf(kind);
        const uint32_t checksum = kind == 7 ? 0x2D0D : 0x2D69;
        const uint32_t backup_checksum = kind == 7 ? 0x1F0D : 0x7E6D;
        Bytes expected = before;
        expected[o.handout] |= 0x02;
        expected[o.event_flags + 681 / 8] |= uint8_t(1u << (681 % 8));
        SynthCart::SealGbSave(expected, kind);
        EXPECT_EQ(after, expected);
        for (size_t i = 0; i < after.size(); i++) {
            const bool field = i == o.handout || i == o.event_flags + 681 / 8;
            const bool sum = i == checksum || i == checksum + 1 || i == backup_checksum || i == backup_checksum + 1;
            if (after[i] != before[i] && !field && !sum) {
                // Any other change is the backup copy's image of a changed field.
                EXPECT_TRUE(after[i] == after[o.handout] || after[i] == after[o.event_flags + 681 / 8]) << i;
            }
        }
        GbCartCompanion c;
        const Bytes raw = ReadFile(files.save + ".norvane");
        ASSERT_TRUE(GbCart_ParseCompanion(raw.data(), raw.size(), &c));
        EXPECT_TRUE(c.has_extra);
        EXPECT_EQ(c.extra[1509], 2);
        EXPECT_EQ(c.extra[1520], 1u << 5);
        GbCart_ReloadSlot(3);
        EXPECT_EQ(GbCart_GetGiftCounter(3), 2);
        EXPECT_TRUE(GbCart_HasDecoration(3, 5));
        EXPECT_TRUE(GbCart_IsEventFlagSet(3, 681));
    }
}

// The layer's files go to disk through the program's save writer: the first write of a save in a
// run keeps the file as it was loaded in "<save>.backups/", a later one keeps nothing more, and a
// companion file new in the run had nothing to keep.
TEST_F(GbCartTest, TheFirstWriteOfARunKeepsTheSaveAsLoaded) {
    GbSaveSpec spec;
    const SynthCart::GbCardFiles files = Insert(0, spec);
    auto kept = [](const std::string& file) {
        std::vector<Bytes> copies;
        std::error_code ec;
        for (fs::directory_iterator it(fs::u8path(file + ".backups"), ec), end; !ec && it != end; it.increment(ec)) {
            copies.push_back(ReadFile(it->path().string()));
        }
        return copies;
    };
    GbCart_LoadMainExtraAndBoxes(0);
    const Bytes loaded = ReadFile(files.save);
    GbCart_SetEventFlag(0, 100);
    GbCart_SetGiftCounter(0, 3);
    ASSERT_EQ(GbCart_WriteAllBlocks(0), 1);
    const Bytes first = ReadFile(files.save);
    EXPECT_NE(first, loaded);
    EXPECT_EQ(kept(files.save), std::vector<Bytes>{loaded});
    ASSERT_TRUE(fs::exists(files.save + ".norvane"));
    EXPECT_FALSE(fs::exists(files.save + ".norvane.backups"));

    GbCart_SetEventFlag(0, 101);
    GbCart_SetGiftCounter(0, 4);
    ASSERT_EQ(GbCart_WriteAllBlocks(0), 1);
    EXPECT_NE(ReadFile(files.save), first);
    EXPECT_EQ(kept(files.save), std::vector<Bytes>{loaded});
    EXPECT_FALSE(fs::exists(files.save + ".norvane.backups"));
}

// A save that is not loaded (unknown, short or damaged) is never written.
TEST_F(GbCartTest, SavesThatAreNotLoadedAreNeverWritten) {
    GbSaveSpec spec;
    const SynthCart::GbCardFiles files = Insert(0, spec);
    Bytes damaged = ReadFile(files.save);
    damaged[0x2100] ^= 0xFF;
    WriteFile(files.save, damaged);
    GbCart_InitAllSlots();
    ASSERT_EQ(GbCart_GetLoadError(0), kGbCartBadCheck);
    GbCart_SetEventFlag(0, 3);
    EXPECT_EQ(GbCart_WriteAllBlocks(0), 0);
    EXPECT_EQ(ReadFile(files.save), damaged);

    WriteFile(files.save, Bytes(0x2000, 0));
    GbCart_InitAllSlots();
    EXPECT_EQ(GbCart_GetLoadError(0), kGbCartNoSave);
    EXPECT_EQ(GbCart_WriteAllBlocks(0), 0);
    EXPECT_EQ(ReadFile(files.save).size(), 0x2000u);

    WriteFile(files.rom, SynthCart::GbEditionRom(0));
    WriteFile(files.save, ReadFile(files.save));
    GbCart_InitAllSlots();
    EXPECT_EQ(GbCart_WriteAllBlocks(0), 0);
    EXPECT_FALSE(fs::exists(files.save + ".norvane"));
}

// A save another program changed after the load is left alone: the write fails with one line, the
// poll reports another cartridge; reloading takes the new save.
TEST_F(GbCartTest, ASaveChangedOnDiskIsNotOverwritten) {
    GbSaveSpec spec;
    const SynthCart::GbCardFiles files = Insert(1, spec);
    GbCart_LoadMainExtraAndBoxes(1);
    GbSaveSpec other = spec;
    other.id = 777;
    const Bytes theirs = SynthCart::GbSave(other);
    WriteFile(files.save, theirs);
    GbCart_SetEventFlag(1, 10);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GbCart_WriteAllBlocks(1), 0);
    EXPECT_EQ(GbCart_WriteAllBlocks(1), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("[gbcart]"), err.rfind("[gbcart]")) << err;
    EXPECT_NE(err.find("changed on disk"), std::string::npos) << err;
    EXPECT_EQ(ReadFile(files.save), theirs);
    EXPECT_EQ(GbCart_GetLoadError(1), kGbCartWriteFailed);
    EXPECT_EQ(GbCart_PollReinsert(1), kGbCartReinsertOut);
    EXPECT_EQ(GbCart_PollReinsert(1), kGbCartReinsertAnother);
    EXPECT_EQ(GbCart_PollReinsert(1), kGbCartReinsertAnother);
    GbCart_ReloadSlot(1);
    EXPECT_EQ(GbCart_GetTrainerId(1), 777);
    EXPECT_EQ(GbCart_GetLoadError(1), 0);
    EXPECT_EQ(GbCart_PollReinsert(1), kGbCartReinsertIdle);
}

// A folder that refuses the write (read-only; as root, which writes there anyway, a file where the
// save's first write of the run keeps its backup): the write fails and leaves the save; the poll
// answers 1 until the folder takes files again, then 2, and the retry writes.
TEST_F(GbCartTest, AFolderThatRefusesTheWriteIsWaitedOutThenWritten) {
    GbSaveSpec spec;
    fs::create_directories(dir.Path() / "ro");
    const SynthCart::GbCardFiles files = SynthCart::WriteGbCard((dir.Path() / "ro").string(), "card", spec);
    g_cards[2] = {files.rom, files.save};
    g_present[2] = true;
    GbCart_InitAllSlots();
    GbCart_LoadMainExtraAndBoxes(2);
    const Bytes before = ReadFile(files.save);
    const bool root = geteuid() == 0;
    if (root) {
        WriteFile(files.save + ".backups", Bytes{1});
    } else {
        fs::permissions(dir.Path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    }
    GbCart_SetEventFlag(2, 100);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GbCart_WriteAllBlocks(2), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(files.save), before);
    EXPECT_EQ(GbCart_GetUsableMask() & 4u, 0u);
    EXPECT_EQ(GbCart_PollReinsert(2), kGbCartReinsertOut);
    EXPECT_EQ(GbCart_PollReinsert(2), kGbCartReinsertOut);
    if (root) {
        fs::remove(files.save + ".backups");
    } else {
        fs::permissions(dir.Path() / "ro", fs::perms::owner_all);
    }
    EXPECT_EQ(GbCart_PollReinsert(2), kGbCartReinsertBack);
    EXPECT_EQ(GbCart_WriteAllBlocks(2), 1);
    EXPECT_EQ(GbCart_GetUsableMask() & 4u, 4u);
    Bytes expected = before;
    expected[SynthCart::GbSaveLayoutOf(5).event_flags + 100 / 8] |= uint8_t(1u << (100 % 8));
    SynthCart::SealGbSave(expected, 5);
    EXPECT_EQ(ReadFile(files.save), expected);
}

// A disk that fills up during a cartridge write, at the new save or at the backup of the old one,
// is told as a full disk on both generations; the save stays as it was, and the retry once there is
// room writes it.
TEST_F(GbCartTest, AFullDiskIsToldAsAFullDisk) {
    int n = 0;
    for (int kind : {1, 5}) {
        for (int64_t left : {int64_t{0}, int64_t{0x8000}}) {
            SCOPED_TRACE(std::to_string(kind) + ", room for " + std::to_string(left) + " bytes");
            GbSaveSpec spec;
            spec.kind = kind;
            const SynthCart::GbCardFiles files = Insert(0, spec, "full" + std::to_string(n++));
            GbCart_LoadMainExtraAndBoxes(0);
            const Bytes before = ReadFile(files.save);
            GbCart_SetTrainerId(0, 4321);
            testing::internal::CaptureStderr();
            Vev::Platform::SimulateFullDisk(left);
            EXPECT_EQ(GbCart_WriteAllBlocks(0), 0);
            Vev::Platform::SimulateFullDisk(-1);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_NE(err.find("[gbcart] port 1: " + files.save + " was not written: "), std::string::npos) << err;
            EXPECT_NE(err.find("the disk is full"), std::string::npos) << err;
            EXPECT_EQ(err.find("Input/output error"), std::string::npos) << err;
            EXPECT_EQ(ReadFile(files.save), before);
            EXPECT_EQ(GbCart_PollReinsert(0), kGbCartReinsertOut);
            EXPECT_EQ(GbCart_PollReinsert(0), kGbCartReinsertBack);
            EXPECT_EQ(GbCart_WriteAllBlocks(0), 1);
            GbCart_ReloadSlot(0);
            EXPECT_EQ(GbCart_GetTrainerId(0), 4321);
        }
    }
}

// On a disk with room for less than a save, the dialog stepped after a failed write (each step
// polls, and writes again when the poll says the cartridge is back) writes no more while nothing
// changes: the poll says "back" once room for the whole save is there, or once the save was taken
// away and put back (which writes again at once, room or not). No probe or temporary is left.
TEST_F(GbCartTest, ANearlyFullDiskIsNotWrittenAgainAndAgain) {
    GbSaveSpec spec;
    const SynthCart::GbCardFiles files = Insert(0, spec, "nearly-full");
    GbCart_LoadMainExtraAndBoxes(0);
    const Bytes before = ReadFile(files.save);
    GbCart_SetTrainerId(0, 2468);
    int writes = 0;
    int written = 0;
    const auto step = [&](int steps) {
        for (int i = 0; i < steps; i++) {
            if (GbCart_PollReinsert(0) == kGbCartReinsertBack) {
                writes++;
                written += GbCart_WriteAllBlocks(0);
            }
        }
    };
    testing::internal::CaptureStderr();
    Vev::Platform::SimulateFullDisk(4096);
    EXPECT_EQ(GbCart_WriteAllBlocks(0), 0);
    step(600);
    EXPECT_EQ(writes, 0);
    // Taken out and put back: written again once, and it fails again.
    fs::rename(files.save, files.save + ".away");
    step(3);
    fs::rename(files.save + ".away", files.save);
    step(600);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(written, 0);
    // Room again.
    Vev::Platform::SimulateFullDisk(-1);
    step(1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(written, 1);
    size_t failures = 0;
    for (size_t at = err.find(" was not written"); at != std::string::npos; at = err.find(" was not written", at + 1)) {
        failures++;
    }
    EXPECT_EQ(failures, 2u) << err;
    EXPECT_NE(ReadFile(files.save), before);
    for (const fs::directory_entry& e : fs::directory_iterator(dir.Path())) {
        EXPECT_EQ(e.path().filename().string().rfind(".norvane-", 0), std::string::npos) << e.path();
    }
    GbCart_ReloadSlot(0);
    EXPECT_EQ(GbCart_GetTrainerId(0), 2468);
}

// A failed write is told to the player over the picture once per failure (which cartridge, why,
// and what writes it again), held there as long as a screen polls after it (each poll keeps it up),
// a save another program changed once however often it is refused, and the write that takes after
// a failure takes the failure's notice down and says so once more; a write without a failure
// before says nothing.
TEST_F(GbCartTest, AFailedWriteIsToldToThePlayerAndSoIsTheWriteThatTakes) {
    GbSaveSpec spec;
    const SynthCart::GbCardFiles files = Insert(1, spec, "told");
    GbCart_LoadMainExtraAndBoxes(1);
    TakeFileNotices();
    TakeFileNoticeHolds();
    GbCart_SetTrainerId(1, 1357);
    testing::internal::CaptureStderr();
    Vev::Platform::SimulateFullDisk(0);
    EXPECT_EQ(GbCart_WriteAllBlocks(1), 0);
    Vev::Platform::SimulateFullDisk(-1);
    EXPECT_TRUE(TakeFileNotices().empty());
    std::vector<FileNoticeHold> told = TakeFileNoticeHolds();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].key, "gbcart-port-2");
    // The writer's reason names the file the player knows, not its temporary.
    EXPECT_EQ(told[0].text.rfind(
                  "The Game Boy save in port 2 (told.sav) was not written. Could not finish writing: " + files.save, 0),
              0u)
        << told[0].text;
    EXPECT_NE(told[0].text.find(" (the disk is full). It is written again when the cartridge is taken out and put "
                                "back, or once there is room and access for it."),
              std::string::npos)
        << told[0].text;
    EXPECT_EQ(GbCart_PollReinsert(1), kGbCartReinsertOut);
    EXPECT_EQ(TakeFileNoticeHolds(), told) << "kept up while the screen polls";
    EXPECT_EQ(GbCart_PollReinsert(1), kGbCartReinsertBack);
    EXPECT_EQ(TakeFileNoticeHolds(), told);
    EXPECT_TRUE(TakeFileNotices().empty());
    EXPECT_EQ(GbCart_WriteAllBlocks(1), 1);
    EXPECT_EQ(TakeFileNoticeHolds(), (std::vector<FileNoticeHold>{{"gbcart-port-2", ""}})) << "taken down";
    EXPECT_EQ(TakeFileNotices(), std::vector<std::string>{"The Game Boy save in port 2 (told.sav) is written now."});
    EXPECT_EQ(GbCart_PollReinsert(1), kGbCartReinsertIdle);
    EXPECT_TRUE(TakeFileNoticeHolds().empty());
    GbCart_SetTrainerId(1, 1358);
    EXPECT_EQ(GbCart_WriteMainBlock(1), 1);
    EXPECT_TRUE(TakeFileNotices().empty());

    Bytes other = ReadFile(files.save);
    other[0x3000] ^= 1;
    WriteFile(files.save, other);
    GbCart_SetTrainerId(1, 1359);
    EXPECT_EQ(GbCart_WriteAllBlocks(1), 0);
    EXPECT_EQ(GbCart_WriteMainBlock(1), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TakeFileNoticeHolds(),
              (std::vector<FileNoticeHold>{{"gbcart-port-2", "The Game Boy save in port 2 (told.sav) was not written. "
                                                             "Another program changed it on disk since it was loaded, "
                                                             "and it is not written over."}}));
    EXPECT_EQ(ReadFile(files.save), other);
}

// A writer killed at any moment leaves the old save or the new one, each whole and checked, and
// the next start writes again.
TEST_F(GbCartTest, AWriterKilledPartWayLeavesAWholeSave) {
    GbSaveSpec spec;
    const SynthCart::GbCardFiles files = Insert(0, spec);
    const Bytes first = ReadFile(files.save);
    int changed = 0;
    for (int round = 0; round < 8; round++) {
        Testing::ChildProcess writer([] {
            GbCart_InitAllSlots();
            for (int n = 0;; n++) {
                GbCart_LoadMainExtraAndBoxes(0);
                GbCart_SetEventFlag(0, n % 2048);
                GbCart_SetGiftCounter(0, n);
                GbCart_WriteAllBlocks(0);
            }
        });
        ASSERT_TRUE(writer.Started());
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 7 * round));
        writer.End();
        const Bytes now = ReadFile(files.save);
        ASSERT_EQ(now.size(), 0x8000u);
        changed += now != first;
        GbCart_InitAllSlots();
        ASSERT_EQ(GbCart_GetLoadError(0), 0) << "round " << round;
        const GbSaveLayout* l = GbSave_LayoutOf(5);
        EXPECT_TRUE(GbSave_CheckPasses(*l, now.data()));
    }
    EXPECT_GT(changed, 0);
    GbCart_LoadMainExtraAndBoxes(0);
    GbCart_SetEventFlag(0, 2000);
    EXPECT_EQ(GbCart_WriteAllBlocks(0), 1);
}

// A writer killed at any moment leaves the battery save and the companion file of one write: the
// next load finds the pair of one write (the prize counter the save holds and the gift counter and
// present the companion holds are set together at each write of both), or puts back the pair the
// write kept, saying so at that load only. Between its writes of both the writer writes parts, as
// the trade and the debug editors do (the main block, its checksum, the cartridge RAM, the extra
// block), which change neither counter. After each kill the load finds a disk that takes no file
// (so that a record the kill left cannot be settled then), and once the disk takes files again a
// part write of the save and of its RAM follows, as a run would go on: none of them lets the
// killed write's companion stand beside the save. A first-generation cartridge's companion (a
// section of its own) stays as it was. Each kill comes at a random moment: after the first round
// the child reports, a random part of the time the first round's next round took.
TEST_F(GbCartTest, AWriterKilledAtAnyMomentLeavesTheSaveAndTheCompanionOfOneWrite) {
    struct Case {
        int kind;
        int rounds;  // a first-generation write is one file: fewer rounds show it
    } cases[] = {{1, 12}, {5, 30}};
    const auto pair_of_one_write = [](int kind, const Bytes& note, const std::string& companion) {
        if (kind < 5) {
            return ReadFile(companion) == note;
        }
        const int32_t prize = GbCart_ReadPrizeCounter(0);
        return GbCart_GetGiftCounter(0) == (prize & 0xFF) && GbCart_GetGiftHandout(0) == (prize % 2 == 0 ? 7 : 0);
    };
    for (const auto& [kind, rounds] : cases) {
        SCOPED_TRACE(kind);
        std::chrono::microseconds one_round{0};
        GbSaveSpec spec;
        spec.kind = kind;
        const SynthCart::GbCardFiles files = Insert(0, spec, "kill" + std::to_string(kind));
        const std::string companion = files.save + ".norvane";
        GbCartCompanion c;
        c.others.push_back({0x45544F4Eu, Bytes{1, 2, 3}});  // "NOTE"
        WriteFile(companion, GbCart_CompanionBytes(c));
        const Bytes note = ReadFile(companion);
        std::mt19937 random{uint32_t(kind)};
        for (int round = 0; round < rounds; round++) {
            int reports[2];
            ASSERT_EQ(pipe(reports), 0);
            Testing::ChildProcess writer([&] {
                close(reports[0]);
                GbCart_InitAllSlots();
                for (;;) {
                    GbCart_LoadMainExtraAndBoxes(0);
                    const uint16_t prize = uint16_t((GbCart_ReadPrizeCounter(0) + 1) % 10000);
                    GbCart_WritePrizeCounter(0, prize);
                    GbCart_SetGiftCounter(0, prize & 0xFF);
                    GbCart_SetGiftHandout(0, prize % 2 == 0 ? 7 : 0);
                    if (GbCart_WriteAllBlocks(0) != 1) {
                        _exit(2);
                    }
                    GbCart_SetTrainerId(0, uint16_t(GbCart_GetTrainerId(0) + 1));
                    const uint8_t ram = uint8_t(prize);
                    if (GbCart_WriteMainBlock(0) != 1 || GbCart_WriteChecksum(0) != 1 ||
                        GbCart_WriteRam(0, &ram, 0x6000, 1) != 0 || GbCart_WriteExtraBlock(0) != 1) {
                        _exit(3);
                    }
                    const char written = 1;
                    if (write(reports[1], &written, 1) != 1) {
                        _exit(4);
                    }
                }
            });
            close(reports[1]);
            ASSERT_TRUE(writer.Started());
            char written = 0;
            ASSERT_EQ(read(reports[0], &written, 1), 1) << "the writer failed before its first round";
            if (round == 0) {
                const auto first = std::chrono::steady_clock::now();
                ASSERT_EQ(read(reports[0], &written, 1), 1) << "the writer failed";
                one_round =
                    std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - first);
            }
            std::uniform_int_distribution<int64_t> part(0, one_round.count());
            std::this_thread::sleep_for(std::chrono::microseconds(part(random)));
            writer.Signal(SIGKILL);
            const int status = writer.Wait();
            close(reports[0]);
            ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer ended on its own";

            // The load on a disk that takes no file: a record the kill left stays.
            testing::internal::CaptureStderr();
            Vev::Platform::SimulateFullDisk(0);
            GbCart_InitAllSlots();
            GbCart_LoadMainExtraAndBoxes(0);
            Vev::Platform::SimulateFullDisk(-1);
            const std::string load = testing::internal::GetCapturedStderr();
            ASSERT_EQ(GbCart_GetLoadError(0), 0) << "round " << round;
            EXPECT_TRUE(pair_of_one_write(kind, note, companion)) << "round " << round << load;
            const int32_t prize = GbCart_ReadPrizeCounter(0);

            // The run goes on: part writes once files can be written again.
            testing::internal::CaptureStderr();
            GbCart_SetTrainerId(0, uint16_t(GbCart_GetTrainerId(0) + 1));
            EXPECT_EQ(GbCart_WriteMainBlock(0), 1) << "round " << round;
            const uint8_t ram = uint8_t(round);
            EXPECT_EQ(GbCart_WriteRam(0, &ram, 0x6001, 1), 0) << "round " << round;
            const int32_t id = GbCart_GetTrainerId(0);
            GbCart_InitAllSlots();
            GbCart_LoadMainExtraAndBoxes(0);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "round " << round << ": said again";
            EXPECT_TRUE(pair_of_one_write(kind, note, companion)) << "round " << round << load;
            EXPECT_EQ(GbCart_ReadPrizeCounter(0), prize);
            EXPECT_EQ(GbCart_GetTrainerId(0), id);
            uint8_t back = 0;
            EXPECT_EQ(GbCart_ReadRam(0, &back, 0x6001, 1), 0);
            EXPECT_EQ(back, uint8_t(round));
        }
    }
}

// The companion file: its sections read back, unknown ones are kept in their place, a known one of
// another length reads as absent, a damaged file goes aside as ".bad" and reads as empty.
TEST_F(GbCartTest, TheCompanionFileKeepsWhatItDoesNotKnow) {
    GbCartCompanion c;
    c.has_extra = true;
    c.extra[0] = 7;
    c.extra[1599] = 9;
    c.has_clock = true;
    c.clock = {123456789012LL, 300, 4, 5, 6};
    c.others.push_back({0x4C424F4D, Bytes{1, 2, 3}});  // "MOBL"
    const Bytes bytes = GbCart_CompanionBytes(c);
    GbCartCompanion back;
    ASSERT_TRUE(GbCart_ParseCompanion(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(GbCart_CompanionBytes(back), bytes);
    EXPECT_EQ(back.clock.base, 123456789012LL);
    EXPECT_EQ(back.clock.day, 300);

    // A clock section two bytes short: absent, the rest kept.
    GbCartCompanion shortClock;
    shortClock.others.push_back({0x4B434C43, Bytes(12, 0)});  // "CLCK" of 12 bytes
    shortClock.others.push_back({0x52435356, Bytes{9}});       // "VSCR"
    const Bytes odd = GbCart_CompanionBytes(shortClock);
    ASSERT_TRUE(GbCart_ParseCompanion(odd.data(), odd.size(), &back));
    EXPECT_FALSE(back.has_clock);
    ASSERT_EQ(back.others.size(), 1u);
    EXPECT_EQ(back.others[0].tag, 0x52435356u);

    for (size_t cut : {size_t(3), bytes.size() / 2, bytes.size() - 1}) {
        Bytes damaged(bytes.begin(), bytes.begin() + ptrdiff_t(cut));
        EXPECT_FALSE(GbCart_ParseCompanion(damaged.data(), damaged.size(), &back)) << cut;
    }
    Bytes flipped = bytes;
    flipped[20] ^= 1;
    EXPECT_FALSE(GbCart_ParseCompanion(flipped.data(), flipped.size(), &back));

    GbSaveSpec spec;
    const SynthCart::GbCardFiles files = Insert(0, spec);
    WriteFile(files.save + ".norvane", flipped);
    testing::internal::CaptureStderr();
    GbCart_LoadMainExtraAndBoxes(0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[gbcart]"), std::string::npos);
    EXPECT_EQ(ReadFile(files.save + ".norvane.bad"), flipped);
    EXPECT_EQ(GbCart_GetGiftHandout(0), 0);

    // Unknown sections survive the layer's own write.
    WriteFile(files.save + ".norvane", bytes);
    GbCart_LoadMainExtraAndBoxes(0);
    EXPECT_EQ(GbCart_GetGiftHandout(0), 0);
    GbCart_SetGiftCounter(0, 4);
    ASSERT_EQ(GbCart_WriteAllBlocks(0), 1);
    const Bytes written = ReadFile(files.save + ".norvane");
    ASSERT_TRUE(GbCart_ParseCompanion(written.data(), written.size(), &back));
    ASSERT_EQ(back.others.size(), 1u);
    EXPECT_EQ(back.others[0].bytes, (Bytes{1, 2, 3}));
    EXPECT_EQ(back.extra[0], 7);
    EXPECT_EQ(back.extra[1509], 4);
    EXPECT_EQ(back.clock.day, 300);
}

// The clock runs on the host's clock from its stored base; the save's offset is added; a time
// before the offset is refused; a cartridge without a stored base starts at the host's time of
// day on day 0.
TEST_F(GbCartTest, TheClockRunsOnTheHostsClockWithTheSavesOffset) {
    GbSaveSpec spec;
    const SynthCart::GbCardFiles files = Insert(0, spec);
    GbCartCompanion c;
    c.has_clock = true;
    c.clock = {g_now - (2 * 86400 + 3 * 3600 + 4 * 60 + 5), 10, 23, 59, 59};
    const Bytes bytes = GbCart_CompanionBytes(c);
    WriteFile(files.save + ".norvane", bytes);
    GbCart_LoadMainExtraAndBoxes(0);
    uint16_t day = 0;
    uint8_t hour = 0, minute = 0, second = 0;
    ASSERT_EQ(GbCart_ReadRawClock(0, &day, &hour, &minute, &second), 0);
    EXPECT_EQ(Clock(day, hour, minute, second), (ClockTime{2, 3, 4, 5}));
    ASSERT_EQ(GbCart_ReadGameClock(0, &day, &hour, &minute, &second), 0);
    EXPECT_EQ(Clock(day, hour, minute, second), (ClockTime{13, 3, 4, 4}));
    g_now += 61;
    ASSERT_EQ(GbCart_ReadGameClock(0, &day, &hour, &minute, &second), 0);
    EXPECT_EQ(Clock(day, hour, minute, second), (ClockTime{13, 3, 5, 5}));

    EXPECT_EQ(GbCart_SetGameClock(0, 10, 23, 59, 58), 1);  // before the offset
    EXPECT_EQ(ReadFile(files.save + ".norvane"), bytes);
    ASSERT_EQ(GbCart_SetGameClock(0, 20, 0, 0, 0), 0);
    ASSERT_EQ(GbCart_ReadRawClock(0, &day, &hour, &minute, &second), 0);
    EXPECT_EQ(Clock(day, hour, minute, second), (ClockTime{9, 0, 0, 1}));
    GbCartCompanion stored;
    const Bytes written = ReadFile(files.save + ".norvane");
    ASSERT_TRUE(GbCart_ParseCompanion(written.data(), written.size(), &stored));
    EXPECT_EQ(stored.clock.base, g_now - (9 * 86400 + 1));
    ASSERT_EQ(GbCart_SetRawClock(0, 511, 23, 59, 59), 0);
    g_now += 1;
    ASSERT_EQ(GbCart_ReadRawClock(0, &day, &hour, &minute, &second), 0);
    EXPECT_EQ(Clock(day, hour, minute, second), (ClockTime{0, 0, 0, 0}));

    // No stored base: day 0 at the host's time of day.
    fs::remove(files.save + ".norvane");
    GbCart_LoadMainExtraAndBoxes(0);
    ASSERT_EQ(GbCart_ReadRawClock(0, &day, &hour, &minute, &second), 0);
    const std::time_t t = std::time_t(g_now);
    const std::tm* local = std::localtime(&t);
    EXPECT_EQ(Clock(day, hour, minute, second),
              (ClockTime{0, local->tm_hour, local->tm_min, local->tm_sec}));

    // A day count past 0x3FFF.
    c.clock = {g_now, 0x3FFF, 23, 0, 0};
    WriteFile(files.save + ".norvane", GbCart_CompanionBytes(c));
    GbCart_LoadMainExtraAndBoxes(0);
    g_now += 3600;
    EXPECT_EQ(GbCart_ReadGameClock(0, &day, &hour, &minute, &second), 2);
}

}  // namespace

// The mobile buffers of a kind-7 cartridge: read from the companion file's "MOBL" section only at
// its exact length, each list's count bounded by its capacity, a write at the count appending and
// the section written again byte for byte, the player-data mark, a write the file refused.
TEST_F(GbCartTest, TheMobileBuffersLiveInTheCompanionsSection) {
    constexpr size_t kSection = 4096 + 1 + 544;
    constexpr uint32_t kMobl = 0x4C424F4D;
    auto section_of = [&](const std::string& save) {
        const Bytes bytes = ReadFile(save + ".norvane");
        GbCartCompanion c;
        if (!GbCart_ParseCompanion(bytes.data(), bytes.size(), &c)) {
            return Bytes{};
        }
        for (const auto& s : c.others) {
            if (s.tag == kMobl) {
                return s.bytes;
            }
        }
        return Bytes{};
    };
    auto load = [](int port) {
        GbCart_LoadMainExtraAndBoxes(port);
        return GbCart_LoadMobileDataBuffer(port) + GbCart_LoadMobileTeamBuffer(port);
    };
    KernelTesting::TheFakes().mobile_link_on = true;

    // Only kind 7 has the buffers.
    GbSaveSpec other;
    other.kind = 6;
    Insert(1, other, "six");
    EXPECT_EQ(load(1), 0);
    EXPECT_FALSE(GbCart_MobileNeedsPlayerData(1));
    uint8_t rules[68] = {'R', 1};
    EXPECT_EQ(GbCart_MobileListWrite(0x26, 1, 0, rules), 0);

    GbSaveSpec spec;
    spec.kind = 7;
    const SynthCart::GbCardFiles files = Insert(0, spec);
    ASSERT_EQ(load(0), 2);
    EXPECT_TRUE(GbCart_MobileNeedsPlayerData(0));
    EXPECT_FALSE(GbCart_MobileNeedsPlayerData(4));
    for (int kind : {0x26, 0x27, 0x28}) {
        EXPECT_EQ(GbCart_MobileListLength(kind, 0), 0) << kind;
    }
    // Appending at the count, never past it or past the capacity.
    EXPECT_EQ(GbCart_MobileListWrite(0x26, 0, 1, rules), 0);
    for (int i = 0; i < 5; i++) {
        rules[1] = uint8_t(i);
        EXPECT_EQ(GbCart_MobileListWrite(0x26, 0, i, rules), 1) << i;
    }
    EXPECT_EQ(GbCart_MobileListWrite(0x26, 0, 5, rules), 0);
    EXPECT_FALSE(GbCart_MobileNeedsPlayerData(0));
    std::vector<uint8_t> card(1168, 0xC1), team(544, 0x7E);
    ASSERT_EQ(GbCart_MobileListWrite(0x27, 0, 0, card.data()), 1);
    ASSERT_EQ(GbCart_MobileListWrite(0x28, 0, 0, team.data()), 1);
    EXPECT_EQ(GbCart_MobileListWrite(0x28, 0, 1, team.data()), 0);
    Bytes s = section_of(files.save);
    ASSERT_EQ(s.size(), kSection);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[1], 5);
    EXPECT_EQ(s[16 + 68 * 4 + 1], 4);
    EXPECT_EQ(Bytes(s.begin() + 384, s.begin() + 384 + 1168), card);
    EXPECT_EQ(s[4096], 1);
    EXPECT_EQ(Bytes(s.begin() + 4097, s.end()), team);
    GbCart_MobileListTruncate(0x26, 0, 2);
    s = section_of(files.save);
    EXPECT_EQ(s[1], 2);

    // Read back from the section: counts above the capacity are the capacity.
    s[0] = 9;
    GbCartCompanion c;
    c.others.push_back({kMobl, s});
    WriteFile(files.save + ".norvane", GbCart_CompanionBytes(c));
    ASSERT_EQ(load(0), 2);
    EXPECT_FALSE(GbCart_MobileNeedsPlayerData(0));
    EXPECT_EQ(GbCart_MobileListLength(0x27, 0), 3);
    EXPECT_EQ(GbCart_MobileListLength(0x26, 0), 2);
    std::vector<uint8_t> back(1168);
    ASSERT_EQ(GbCart_MobileListRead(0x27, 0, 0, back.data()), 1);
    EXPECT_EQ(back, card);
    EXPECT_EQ(GbCart_MobileListRead(0x28, 0, 1, back.data()), 0);

    // A section one byte short is no section, and is written again whole.
    c.others[0].bytes.pop_back();
    WriteFile(files.save + ".norvane", GbCart_CompanionBytes(c));
    ASSERT_EQ(load(0), 2);
    EXPECT_TRUE(GbCart_MobileNeedsPlayerData(0));
    EXPECT_EQ(GbCart_MobileListLength(0x27, 0), 0);
    ASSERT_EQ(GbCart_MobileListWrite(0x28, 0, 0, team.data()), 1);
    const Bytes whole = section_of(files.save);
    EXPECT_EQ(whole.size(), kSection);

    // A file that is not taken (the disk fills up part-way): the write answers 0 and the file stays.
    {
        testing::internal::CaptureStderr();
        {
            const FileSizeLimit full(1024);
            EXPECT_EQ(GbCart_MobileListWrite(0x27, 0, 0, card.data()), 0);
        }
        EXPECT_NE(testing::internal::GetCapturedStderr().find("[gbcart]"), std::string::npos);
        EXPECT_EQ(section_of(files.save), whole);
    }
    EXPECT_EQ(GbCart_MobileListWrite(0x27, 0, 0, card.data()), 1);
    EXPECT_EQ(section_of(files.save)[0], 1);

    // With the option off the buffer changes and the file stays.
    KernelTesting::TheFakes().mobile_link_on = false;
    ASSERT_EQ(GbCart_MobileListWrite(0x26, 0, 0, rules), 1);
    EXPECT_EQ(section_of(files.save)[1], 0);
}
