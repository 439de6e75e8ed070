// The companion file as a player may leave it. What takes no file in its place (a FIFO, a link to a
// device, a folder, a link to one) or a file that cannot be read stops a whole cartridge write
// before the battery save is touched, whether it was there at the load or came after; one that
// cannot be read is kept byte for byte, and no writer of the slot replaces it. A write of both that
// fails at either file leaves both as they were, and what a kill leaves inside one is settled at
// the next load.
#include <sys/stat.h>

#include <functional>
#include <optional>

#include "gbcart/companion.h"
#include "host/enhancements/EnhFiles.h"
#include "host/save/AtomicSave.h"
#include "testing/HostileFiles.h"
#include "testing/UnreadableFile.h"
#include "vev/platform/Platform.h"

#include "gbcart_fixture.h"

namespace {

constexpr uint32_t Tag(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

constexpr uint32_t kGiftCounter = 1509;  // in the extra block

// A companion file with the sections a player stands to lose: the gift fields, the clock base and
// one the layer does not know.
Bytes FullCompanion() {
    GbCartCompanion c;
    c.has_extra = true;
    c.extra[kGiftCounter] = 5;
    c.extra[0] = 0x77;
    c.has_clock = true;
    c.clock = {1600000000, 12, 3, 4, 5};
    c.others.push_back({Tag("NOTE"), Bytes{1, 2, 3, 4}});
    return GbCart_CompanionBytes(c);
}

enum class InPlace { Fifo, DeviceLink, Folder, FolderLink, Unreadable };

struct Case {
    InPlace kind;
    const char* what;
    const char* reason;
};
constexpr Case kCases[] = {
    {InPlace::Fifo, "a FIFO", "not a regular file"},
    {InPlace::DeviceLink, "a link to /dev/zero", "not a regular file"},
    {InPlace::Folder, "a folder", "is a folder"},
    {InPlace::FolderLink, "a link to a folder", "is a folder"},
    {InPlace::Unreadable, "a companion file no one may read", "permission denied"},
};

// Puts the case at `path`; an unreadable file is the full companion, unreadable while `guard` lives.
void Make(InPlace kind, const std::string& path, std::optional<Testing::UnreadableFile>& guard) {
    std::error_code ec;
    fs::remove_all(path, ec);
    switch (kind) {
        case InPlace::Fifo: ASSERT_TRUE(Testing::MakeHostile(Testing::Hostile::Fifo, path)); break;
        case InPlace::DeviceLink: ASSERT_TRUE(Testing::MakeHostile(Testing::Hostile::DeviceLink, path)); break;
        case InPlace::Folder: ASSERT_TRUE(Testing::MakeHostile(Testing::Hostile::Folder, path)); break;
        case InPlace::FolderLink:
            fs::create_directories(path + ".target");
            fs::create_symlink(path + ".target", path);
            break;
        case InPlace::Unreadable:
            WriteFile(path, FullCompanion());
            guard.emplace(path);
            break;
    }
}

// Whether `folder` holds a temporary of the save writer.
bool HoldsTemporaries(const fs::path& folder) {
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        if (e.path().filename().string().rfind(".norvane-save-", 0) == 0) {
            return true;
        }
    }
    return false;
}

// An unreadable file root also meets, or the reason it cannot be made here.
std::string UnreadableHere(const Testing::TempDir& dir) {
    const std::string probe = dir.File("probe");
    WriteFile(probe, Bytes{1});
    Testing::UnreadableFile guard(probe);
    return guard.Readable();
}

class CompanionFileTest : public GbCartTest {};

TEST_F(CompanionFileTest, WhatTakesNoCompanionFileStopsTheWholeWriteBeforeTheSave) {
    const std::string cannot = UnreadableHere(dir);
    int n = 0;
    for (const Case& c : kCases) {
        if (c.kind == InPlace::Unreadable && !cannot.empty()) {
            continue;  // the skip at the end names why
        }
        for (bool after_load : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (after_load ? ", put there after the load" : ", there at the load"));
            GbSaveSpec spec;
            const SynthCart::GbCardFiles files = Insert(0, spec, "c" + std::to_string(n++));
            const std::string companion = files.save + ".norvane";
            std::optional<Testing::UnreadableFile> guard;
            if (after_load) {
                WriteFile(companion, FullCompanion());
            } else {
                Make(c.kind, companion, guard);
            }
            testing::internal::CaptureStderr();
            GbCart_LoadMainExtraAndBoxes(0);
            const std::string load = testing::internal::GetCapturedStderr();
            if (!after_load) {
                EXPECT_NE(load.find(companion + " could not be read (" + c.reason + ")"), std::string::npos) << load;
            }
            GbCart_SetGiftCounter(0, 9);
            GbCart_SetEventFlag(0, 681);
            if (after_load) {
                Make(c.kind, companion, guard);
            }
            const fs::file_type type = fs::symlink_status(companion).type();
            const Bytes before = ReadFile(files.save);

            testing::internal::CaptureStderr();
            EXPECT_EQ(GbCart_WriteAllBlocks(0), 0);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_NE(err.find(companion + " cannot be read (" + c.reason + ")"), std::string::npos) << err;
            // The save was never touched: the same bytes, and no backup or temporary of a write.
            EXPECT_EQ(ReadFile(files.save), before);
            EXPECT_FALSE(fs::exists(files.save + ".backups"));
            EXPECT_FALSE(HoldsTemporaries(dir.Path()));
            EXPECT_EQ(fs::symlink_status(companion).type(), type);
            EXPECT_EQ(GbCart_GetLoadError(0), kGbCartWriteFailed);
            // The slot waits while the companion still takes no file, then asks for a new load.
            EXPECT_EQ(GbCart_PollReinsert(0), kGbCartReinsertOut);
            EXPECT_EQ(GbCart_PollReinsert(0), kGbCartReinsertOut);
            if (guard) {
                guard.reset();
                EXPECT_EQ(ReadFile(companion), FullCompanion());
                EXPECT_FALSE(fs::exists(companion + ".bad"));
            } else {
                fs::remove_all(companion);
            }
            EXPECT_EQ(GbCart_PollReinsert(0), kGbCartReinsertAnother);

            GbCart_ReloadSlot(0);
            GbCart_SetGiftCounter(0, 9);
            GbCart_SetEventFlag(0, 681);
            ASSERT_EQ(GbCart_WriteAllBlocks(0), 1);
            EXPECT_TRUE(GbCart_IsEventFlagSet(0, 681));
            const Bytes written = ReadFile(companion);
            GbCartCompanion back;
            ASSERT_TRUE(GbCart_ParseCompanion(written.data(), written.size(), &back));
            EXPECT_EQ(back.extra[kGiftCounter], 9);
            // A companion that was only unreadable keeps every section it had.
            EXPECT_EQ(back.has_clock, c.kind == InPlace::Unreadable);
            EXPECT_EQ(back.extra[0], c.kind == InPlace::Unreadable ? 0x77 : 0);
        }
    }
    if (!cannot.empty()) {
        GTEST_SKIP() << "a file no one may read cannot be made here: " << cannot;
    }
}

// A companion file that cannot be read when the card is loaded (after its first replace of the
// run, so that no backup stands in the way): every writer of the slot refuses (the battery save's
// parts, its RAM, the extra block, the clock, the whole write), and the file stays byte for byte.
TEST_F(CompanionFileTest, ACompanionFileThatCannotBeReadIsKeptWhole) {
    GbSaveSpec spec;
    const SynthCart::GbCardFiles files = Insert(1, spec);
    const std::string companion = files.save + ".norvane";
    WriteFile(companion, FullCompanion());
    GbCart_InitAllSlots();
    GbCart_LoadMainExtraAndBoxes(1);
    GbCart_SetGiftCounter(1, 6);
    ASSERT_EQ(GbCart_WriteExtraBlock(1), 1);
    const Bytes kept = ReadFile(companion);
    std::optional<Testing::UnreadableFile> guard(std::in_place, companion);
    if (!guard->Readable().empty()) {
        GTEST_SKIP() << "a file no one may read cannot be made here: " << guard->Readable();
    }
    testing::internal::CaptureStderr();
    GbCart_InitAllSlots();
    GbCart_LoadMainExtraAndBoxes(1);
    const Bytes save = ReadFile(files.save);
    ASSERT_EQ(GbCart_GetLoadError(1), kGbCartLoaded);
    const uint8_t byte = 0x42;
    EXPECT_EQ(GbCart_WriteRam(1, &byte, 0x100, 1), 2);
    GbCart_SetGiftCounter(1, 1);
    GbCart_SetEventFlag(1, 100);
    EXPECT_EQ(GbCart_WriteMainBlock(1), 0);
    EXPECT_EQ(GbCart_WriteExtraBlock(1), 0);
    EXPECT_EQ(GbCart_SetRawClock(1, 3, 4, 5, 6), 1);
    EXPECT_EQ(GbCart_WriteAllBlocks(1), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(companion + " could not be read (permission denied); it is kept as it is"), std::string::npos)
        << err;
    guard.reset();
    EXPECT_EQ(ReadFile(companion), kept);
    EXPECT_EQ(ReadFile(files.save), save);
    EXPECT_FALSE(fs::exists(companion + ".bad"));

    // Readable again, a new load takes every section.
    GbCart_ReloadSlot(1);
    EXPECT_EQ(GbCart_GetGiftCounter(1), 6);
    EXPECT_EQ(GbCart_Slot(1)->companion.clock.base, 1600000000);
}

// A write of both files that fails at either of them (its first replace of the run cannot keep the
// old file: a file lies where its backups go, for root as well) leaves both as they were: the
// companion goes first, so its failure never touches the save, and a save that fails after it puts
// the companion back. The next write, with the way clear, writes both.
TEST_F(CompanionFileTest, AWriteOfBothThatFailsAtEitherFileLeavesBothAsTheyWere) {
    for (bool companion_fails : {true, false}) {
        SCOPED_TRACE(companion_fails ? "the companion's write fails" : "the save's write fails after the companion's");
        GbSaveSpec spec;
        const SynthCart::GbCardFiles files = Insert(2, spec, companion_fails ? "c" : "s");
        const std::string companion = files.save + ".norvane";
        const std::string failing = companion_fails ? companion : files.save;
        WriteFile(companion, FullCompanion());
        WriteFile(failing + ".backups", Bytes{1});
        GbCart_InitAllSlots();
        GbCart_LoadMainExtraAndBoxes(2);
        const Bytes loaded = ReadFile(files.save);
        GbCart_SetGiftCounter(2, 9);
        GbCart_SetEventFlag(2, 681);
        testing::internal::CaptureStderr();
        EXPECT_EQ(GbCart_WriteAllBlocks(2), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(failing + " was not written: Cannot back up"), std::string::npos) << err;
        EXPECT_EQ(ReadFile(files.save), loaded);
        EXPECT_EQ(ReadFile(companion), FullCompanion());
        EXPECT_EQ(GbCart_GetLoadError(2), kGbCartWriteFailed);

        fs::remove(failing + ".backups");
        EXPECT_EQ(GbCart_PollReinsert(2), kGbCartReinsertOut);
        EXPECT_EQ(GbCart_PollReinsert(2), kGbCartReinsertBack);
        ASSERT_EQ(GbCart_WriteAllBlocks(2), 1);
        Bytes expected = loaded;
        expected[SynthCart::GbSaveLayoutOf(5).event_flags + 681 / 8] |= uint8_t(1u << (681 % 8));
        SynthCart::SealGbSave(expected, 5);
        EXPECT_EQ(ReadFile(files.save), expected);
        const Bytes written = ReadFile(companion);
        GbCartCompanion back;
        ASSERT_TRUE(GbCart_ParseCompanion(written.data(), written.size(), &back));
        EXPECT_EQ(back.extra[kGiftCounter], 9);
        EXPECT_TRUE(back.has_clock);
        EXPECT_FALSE(back.has_pair);
    }
}

// What a write of the save and its companion as one, cut off by a kill, leaves for the next load:
// the companion holding the record of the write beside the save as it was before (the companion as
// it was comes back, or goes when there was none, with one line at that load only), beside the
// save the write made (only the record goes), or beside a save another hand changed since (the
// sections stay as they are).
TEST_F(CompanionFileTest, ALoadSettlesAWriteOfTheSaveAndItsCompanionCutOffByAKill) {
    struct Case {
        const char* what;
        bool save_before;  // the save on disk is the one before the write
        bool save_after;   // ... the one the write made
        bool had_companion;
        int counter;  // the gift counter the load finds
        bool said;
    } cases[] = {
        {"cut off before the save took its part", true, false, true, 5, true},
        {"cut off before the save, no companion before", true, false, false, 0, true},
        {"cut off after the save took its part", false, true, true, 9, false},
        {"the save changed since by another hand", false, false, true, 9, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GbSaveSpec spec;
        const SynthCart::GbCardFiles files = Insert(0, spec, "settle" + std::to_string(n++));
        const std::string companion = files.save + ".norvane";
        const Bytes save = ReadFile(files.save);
        Bytes was = save;  // the saves before and after the write, as the record names them
        Bytes made = save;
        (c.save_before ? made : was)[0x10] ^= 0xFF;
        if (!c.save_before && !c.save_after) {
            made[0x11] ^= 0xFF;
        }
        const Bytes before = c.had_companion ? FullCompanion() : Bytes{};
        GbCartCompanion written;
        written.has_extra = true;
        written.extra[kGiftCounter] = 9;
        written.has_pair = true;
        written.pair = {uint32_t(was.size()), enh_crc32(was.data(), was.size()), uint32_t(made.size()),
                        enh_crc32(made.data(), made.size()), before};
        const Bytes record = GbCart_CompanionBytes(written);
        WriteFile(companion, record);

        testing::internal::CaptureStderr();
        GbCart_InitAllSlots();
        GbCart_LoadMainExtraAndBoxes(0);
        const std::string load = testing::internal::GetCapturedStderr();
        EXPECT_EQ(GbCart_GetLoadError(0), kGbCartLoaded);
        EXPECT_EQ(GbCart_GetGiftCounter(0), c.counter);
        const std::string line = "[gbcart] port 1: the last write of " + files.save +
                                 " was cut off between its companion file and the save; both are back as they were "
                                 "before it\n";
        EXPECT_EQ(load, c.said ? line : "");
        EXPECT_EQ(ReadFile(files.save), save);
        if (c.save_before) {
            EXPECT_EQ(ReadFile(companion), before);
            EXPECT_EQ(fs::exists(companion), c.had_companion);
        } else if (c.save_after) {
            GbCartCompanion back;
            const Bytes now = ReadFile(companion);
            ASSERT_TRUE(GbCart_ParseCompanion(now.data(), now.size(), &back));
            EXPECT_FALSE(back.has_pair);
            EXPECT_EQ(back.extra[kGiftCounter], 9);
        } else {
            EXPECT_EQ(ReadFile(companion), record);
        }
        testing::internal::CaptureStderr();
        GbCart_InitAllSlots();
        GbCart_LoadMainExtraAndBoxes(0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "said once";
        EXPECT_EQ(GbCart_GetGiftCounter(0), c.counter);
    }
}

// What a kill between the two files of a pair write leaves, beside the save as it was before: the
// companion holding the killed write's sections (the gift counter 10) and the record, which names
// the companion as it was (the counter 127).
Bytes CutOffRecord(const Bytes& save, Bytes* before) {
    GbCartCompanion was;
    was.has_extra = true;
    was.extra[kGiftCounter] = 127;
    was.others.push_back({Tag("NOTE"), Bytes{1, 2, 3, 4}});
    *before = GbCart_CompanionBytes(was);
    Bytes made = save;
    made[0x10] ^= 0xFF;
    GbCartCompanion killed;
    killed.has_extra = true;
    killed.extra[kGiftCounter] = 10;
    killed.has_pair = true;
    killed.pair = {uint32_t(save.size()), enh_crc32(save.data(), save.size()), uint32_t(made.size()),
                   enh_crc32(made.data(), made.size()), *before};
    return GbCart_CompanionBytes(killed);
}

// A record of a pair write that the load could not settle (no file could be written then: a full
// disk here, which root meets too) stays beside the save, and the load says so in the order it
// happened, once. Every later write of the cartridge, a part write among them, settles it first (a
// write of the companion alone settles it by being written whole), so that the killed write's
// companion never stands beside a new save; while it cannot, the write is refused with its
// sentence and both files stay.
TEST_F(CompanionFileTest, ARecordTheLoadCouldNotSettleIsSettledBeforeAnyLaterWrite) {
    uint8_t marked = 0x5A;
    struct Writer {
        const char* what;
        std::function<bool()> write;
        std::function<bool()> on_disk;  // after a load of the files the write left
    } writers[] = {
        {"the main block", [] { GbCart_SetTrainerId(0, 4321); return GbCart_WriteMainBlock(0) == 1; },
         [] { return GbCart_GetTrainerId(0) == 4321; }},
        {"the cartridge RAM", [&] { return GbCart_WriteRam(0, &marked, 0x6000, 1) == 0; },
         [] {
             uint8_t b = 0;
             return GbCart_ReadRam(0, &b, 0x6000, 1) == 0 && b == 0x5A;
         }},
        {"the extra block", [] { GbCart_SetGiftHandout(0, 7); return GbCart_WriteExtraBlock(0) == 1; },
         [] { return GbCart_GetGiftHandout(0) == 7; }},
        {"every block", [] { GbCart_SetEventFlag(0, 681); return GbCart_WriteAllBlocks(0) == 1; },
         [] { return GbCart_IsEventFlagSet(0, 681); }},
    };
    int n = 0;
    for (const Writer& w : writers) {
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(std::string(w.what) + (refused ? ", while nothing can be written" : ""));
            GbSaveSpec spec;
            const SynthCart::GbCardFiles files = Insert(0, spec, "unsettled" + std::to_string(n++));
            const std::string companion = files.save + ".norvane";
            const Bytes save = ReadFile(files.save);
            Bytes before;
            const Bytes record = CutOffRecord(save, &before);
            WriteFile(companion, record);

            Vev::Platform::SimulateFullDisk(0);
            testing::internal::CaptureStderr();
            GbCart_InitAllSlots();
            GbCart_LoadMainExtraAndBoxes(0);
            const std::string load = testing::internal::GetCapturedStderr();
            EXPECT_EQ(load.rfind("[gbcart] port 1: the last write of " + files.save +
                                     " was cut off between its companion file and the save; the save is as it was "
                                     "before it, and " + companion + " could not be put back yet (",
                                 0),
                      0u)
                << load;
            EXPECT_NE(load.find("): the next write of the cartridge does it first\n"), std::string::npos) << load;
            EXPECT_EQ(load.find("[gbcart]"), load.rfind("[gbcart]")) << "said once";
            EXPECT_EQ(load.find("both are back"), std::string::npos) << load;
            EXPECT_EQ(GbCart_GetGiftCounter(0), 127);
            EXPECT_EQ(ReadFile(companion), record);

            TakeFileNotices();
            TakeFileNoticeHolds();
            if (refused) {
                testing::internal::CaptureStderr();
                EXPECT_FALSE(w.write());
                const std::string err = testing::internal::GetCapturedStderr();
                Vev::Platform::SimulateFullDisk(-1);
                EXPECT_NE(err.find(" was not written: "), std::string::npos) << err;
                EXPECT_EQ(ReadFile(files.save), save);
                EXPECT_EQ(ReadFile(companion), record);
                const std::vector<FileNoticeHold> told = TakeFileNoticeHolds();
                ASSERT_EQ(told.size(), 1u);
                EXPECT_EQ(told[0].text.rfind("The Game Boy save in port 1 (" +
                                                 fs::path(files.save).filename().string() + ") was not written. ",
                                             0),
                          0u)
                    << told[0].text;
                continue;
            }
            // The folder takes files again; the run goes on with the slot as loaded.
            Vev::Platform::SimulateFullDisk(-1);
            ASSERT_TRUE(w.write());
            GbCartCompanion now;
            const Bytes after = ReadFile(companion);
            ASSERT_TRUE(GbCart_ParseCompanion(after.data(), after.size(), &now));
            EXPECT_FALSE(now.has_pair);
            testing::internal::CaptureStderr();
            GbCart_InitAllSlots();
            GbCart_LoadMainExtraAndBoxes(0);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            EXPECT_EQ(GbCart_GetGiftCounter(0), 127) << "the companion of the write before the killed one";
            EXPECT_TRUE(w.on_disk());
            EXPECT_TRUE(TakeFileNotices().empty());
        }
    }
}

// A record too short to be one, or another known section of another length, reads as absent and is
// told with one line each; a damaged companion file goes aside beside every one set aside before.
TEST_F(CompanionFileTest, WhatACompanionFileLosesIsTold) {
    GbSaveSpec spec;
    const SynthCart::GbCardFiles files = Insert(0, spec, "told");
    const std::string companion = files.save + ".norvane";
    GbCartCompanion c;
    c.others.push_back({Tag("PAIR"), Bytes(15, 1)});
    c.others.push_back({Tag("CLCK"), Bytes(3, 2)});
    c.others.push_back({Tag("NOTE"), Bytes{4}});
    WriteFile(companion, GbCart_CompanionBytes(c));
    testing::internal::CaptureStderr();
    GbCart_InitAllSlots();
    GbCart_LoadMainExtraAndBoxes(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[gbcart] " + companion + ": its record of a write holds 15 bytes, fewer than a record's 16; it reads "
              "as absent\n[gbcart] " + companion + ": its clock holds 3 bytes, not 14; it reads as absent\n");

    const Bytes damaged = {'N', 'V', 'G', 'B', 9};
    for (int round = 0; round < 3; round++) {
        WriteFile(companion, damaged);
        testing::internal::CaptureStderr();
        GbCart_InitAllSlots();
        GbCart_LoadMainExtraAndBoxes(0);
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string kept = round == 0   ? companion + ".bad"
                                 : round == 1 ? companion + ".bad-2, beside an earlier copy"
                                              : companion + ".bad-3, beside 2 earlier copies";
        EXPECT_EQ(err, "[gbcart] " + companion + " could not be read (not a companion file of a Game Boy save), kept "
                       "as " + kept + "\n");
    }
    EXPECT_EQ(ReadFile(companion + ".bad"), damaged);
    EXPECT_EQ(ReadFile(companion + ".bad-3"), damaged);

    // With no name free for it the damaged file stays where it is, and nothing of the cartridge is
    // written over it.
    for (int n = 4; n <= 999; n++) {
        WriteFile(companion + ".bad-" + std::to_string(n), damaged);
    }
    WriteFile(companion, damaged);
    testing::internal::CaptureStderr();
    GbCart_InitAllSlots();
    GbCart_LoadMainExtraAndBoxes(0);
    GbCart_SetTrainerId(0, 2222);
    EXPECT_EQ(GbCart_WriteAllBlocks(0), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(companion + " could not be read (not a companion file of a Game Boy save) nor set aside "
                                   "(every name from told.sav.norvane.bad to told.sav.norvane.bad-999 is taken)"),
              std::string::npos)
        << err;
    EXPECT_EQ(ReadFile(companion), damaged);
    for (int n = 1; n <= 999; n++) {
        fs::remove(companion + ".bad" + (n == 1 ? std::string() : std::string("-").append(std::to_string(n))));
    }
}

}  // namespace
