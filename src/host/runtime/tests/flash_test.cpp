/*
 * Plays the game's part towards the cartridge's flash and SRAM devices, and checks the status
 * words, the bytes read back and the save file that result. FlashDriver sends register writes and
 * DMA transfers, SramDma does the SRAM transfers, and ReplaceCounter tells how often a save was
 * replaced. The devices keep their image, mode and status outside these objects, so the fixture
 * sets a fresh path and then resets them before each test. Command order matters: the result of an
 * erase or program can be read in status mode (0xD2000000), while identifier and read-array mode
 * read 0.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/runtime/cart_rom.h"
#include "host/runtime/flash.h"
#include "host/runtime/ultra_os.h"
#include "host/save/AtomicSave.h"
#include "testing/HostileFiles.h"
#include "vev/platform/Platform.h"

namespace fs = std::filesystem;

namespace {

// Status is read at this address; commands go to the register 0x10000 above it.
constexpr u32 kBase = 0xA8000000u;

// The game's own flash routines, reduced to the calls they make of the device.
class FlashDriver {
public:
    // One message slot is enough, because Dma takes the completion message of a transfer before
    // the next one starts.
    FlashDriver() {
        ultra_create_mesg_queue(&queue_, &slot_, 1);
        handle_.type = DEVICE_TYPE_FLASH;
        handle_.baseAddress = kBase;
        handle_.latency = 5;
        handle_.pageSize = 0x0F;
        handle_.relDuration = 2;
        handle_.pulse = 0x0C;
        handle_.domain = PI_DOMAIN2;
        pi_link_handle(&handle_);
    }
    OSPiHandle* Handle() { return &handle_; }

    void Cmd(u32 data) { flash_write_io(&handle_, kBase | 0x10000, data); }
    // 0xDEAD is no status the tests expect, so a read that left the word unwritten would show in
    // their direct comparisons.
    u32 Io() {
        u32 v = 0xDEAD;
        flash_read_status(&handle_, kBase, &v);
        return v;
    }
    // The receive does not block, so the transfer must have posted its message by the time
    // pi_start_dma returns. A failed ASSERT_EQ leaves this function alone; the calling method runs
    // on.
    void Dma(void* dram, u32 dev, u64 size, s32 direction) {
        OSIoMesg mb{};
        mb.hdr.retQueue = &queue_;
        mb.dramAddr = dram;
        mb.devAddr = dev;
        mb.size = size;
        mb.piHandle = &handle_;
        pi_start_dma(&handle_, &mb, direction);
        OSMesg got = nullptr;
        ASSERT_EQ(ultra_recv_mesg(&queue_, &got, OS_MESG_NOBLOCK), 0);
    }

    // The first command and read are thrown away and the low byte of the second read is the
    // answer. The device stays in status mode afterwards, which an erase or program needs to
    // report success.
    u8 ReadStatus() {
        Cmd(0xD2000000u);
        Io();
        Cmd(0xD2000000u);
        return static_cast<u8>(Io());
    }
    // The buffer is prefilled to show which words the transfer wrote. 16 bytes are asked for, type
    // and vendor arrive in the first 8, and the third word must still hold the fill.
    void ReadId(u32* type, u32* vendor) {
        ReadStatus();
        Cmd(0xE1000000u);
        alignas(16) u32 buf[4] = {0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu};
        Dma(buf, 0, 16, OS_READ);
        *type = buf[0];
        *vendor = buf[1];
        EXPECT_EQ(buf[2], 0xAAAAAAAAu) << "only 8 bytes of identifier";
    }
    // Leaves the device in status mode, which is why a second WriteArray or SectorErase can
    // succeed after the first one failed in another mode. The last status survives this call: a
    // read after it still gives the 4 of a program or the 8 of an erase.
    void ClearStatus() {
        Cmd(0xD2000000u);
        flash_write_io(&handle_, kBase, 0);
    }
    void ReadArray(u32 page, u8* dst, u32 pages) {
        Cmd(0xF0000000u);
        Io();
        while (pages > 0) {
            // A run ends at a 256-page boundary: 10 pages from page 250 become runs of 6 (256 -
            // 250) and 4, and the whole image of 1024 pages takes four runs.
            const u32 run = std::min(pages, 256 - page % 256);
            // The device address counts 16-bit words, 64 to a page, while the size counts bytes,
            // 128 to a page. Page 1023 is therefore at address 65472 but at byte 130944 of the
            // image.
            Dma(dst, page * 64, u64{run} * 128, OS_READ);
            dst += run * 128;
            page += run;
            pages -= run;
        }
    }
    // Hands over one page of 128 bytes; WriteArray then names the page it goes to. The cast is
    // needed because the request has one plain pointer for both directions, and with OS_WRITE the
    // bytes go from it to the device.
    void WriteBuffer(const u8* src) {
        Cmd(0xB4000000u);
        Dma(const_cast<u8*>(src), 0, 128, OS_WRITE);
    }
    // Polls bit 0 as busy, reads the status once more and takes bit 2 as success, so 4 or 0x44
    // gives 0. Outside status mode the status reads 0 and the result is -1, even though the page
    // may have been programmed.
    s32 WriteArray(u32 page) {
        Cmd(0xA5000000u | page);
        u32 s;
        while ((s = Io()) & 1) {
        }
        s = Io();
        ClearStatus();
        return (((s & 0xFF) | 0x40) == 0x44 || (s & 4)) ? 0 : -1;
    }
    // Takes a page number, not a sector number: a sector is 128 pages, so sector 7 starts at page
    // 896. One command selects the sector and a second starts the erase. Here bit 1 is busy and
    // bit 3 is success, so 8 gives 0, and the 0 read outside status mode gives -1.
    s32 SectorErase(u32 page) {
        Cmd(0x4B000000u | page);
        Cmd(0x78000000u);
        u32 s;
        while ((s = Io()) & 2) {
        }
        s = Io();
        ClearStatus();
        return (((s & 0xFF) | 0x40) == 0x48 || (s & 8)) ? 0 : -1;
    }
    // The game's bank writer: erase and program the bank, then its copy four sectors on, each
    // step tried up to four times, all inside one deferral bracket. Returns the erase tries.
    int WriteBank(int bank, const u8* data) {
        int erase_tries = 0;
        flash_defer_begin();
        for (int copy : {bank, bank + 4}) {
            for (int t = 0; t < 4; ++t) {
                ++erase_tries;
                if (SectorErase(static_cast<u32>(copy) * 128) == 0) {
                    break;
                }
            }
            // A bank is one sector, 128 pages of 128 bytes, so data must hold 0x4000 bytes. The
            // page buffer is loaded again for each try.
            for (u32 p = 0; p < 128; ++p) {
                for (int t = 0; t < 4; ++t) {
                    WriteBuffer(data + p * 128);
                    if (WriteArray(static_cast<u32>(copy) * 128 + p) == 0) {
                        break;
                    }
                }
            }
        }
        // Saves asked for by the steps above are held back until here, so a bank with its copy
        // costs one replacement of the file and not one for each erase and program.
        flash_defer_end();
        return erase_tries;
    }

private:
    OSPiHandle handle_{};
    OSMesgQueue queue_{};
    OSMesg slot_ = nullptr;
};

// Counts the completed replacements of one file in a folder.
class ReplaceCounter {
public:
    // The watch reports names moved into the folder, the last step of a save written under a
    // temporary name; a plain write to the file gives no such event. Moves made before
    // construction are not seen, so the counter has to exist before the saves it counts.
    ReplaceCounter(const fs::path& folder, std::string name) : name_(std::move(name)) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO);
    }
    ~ReplaceCounter() { close(fd_); }
    // Reading the events removes them, so each call answers for the time since the call before.
    // The descriptor is non-blocking: with no event left, read fails and the loop ends instead of
    // waiting.
    int Take() {
        int n = 0;
        alignas(inotify_event) char buf[8192];
        ssize_t len;
        while ((len = read(fd_, buf, sizeof buf)) > 0) {
            for (char* p = buf; p < buf + len;) {
                auto* ev = reinterpret_cast<inotify_event*>(p);
                // The kernel pads the name with NULs and counts them in len, so the name is
                // compared as a C string while len gives the step to the next event.
                n += ev->len > 0 && name_ == ev->name;
                p += sizeof(inotify_event) + ev->len;
            }
        }
        return n;
    }

private:
    int fd_;
    std::string name_;
};

// One SRAM transfer through the cartridge DMA, waiting for its completion message.
void SramDma(OSPiHandle& h, void* dram, u32 dev, u64 size, s32 dir) {
    // Queue and slot live in this call's frame, which relies on the transfer being complete when
    // pi_start_dma returns.
    OSMesgQueue q;
    OSMesg slot;
    ultra_create_mesg_queue(&q, &slot, 1);
    OSIoMesg mb{};
    mb.hdr.retQueue = &q;
    mb.dramAddr = dram;
    mb.devAddr = dev;
    mb.size = size;
    pi_start_dma(&h, &mb, dir);
    OSMesg got;
    ultra_recv_mesg(&q, &got, OS_MESG_NOBLOCK);
}

// Gives each test an empty folder with norvane.flash as the save path. The file itself is not
// created, so a test begins with an erased image unless it writes a file first.
class FlashTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the Xs, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/norvane-flash-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        path_ = dir_ / "norvane.flash";
        setenv("PORT_FLASH_FILE", path_.c_str(), 1);
        // Without a path of its own the SRAM save takes its name from the flash path and so lands
        // in the same folder.
        unsetenv("PORT_SRAM_FILE");
        // Drops the image and mode of the test before. The save is loaded at the device's next
        // use, so a test can still put its own file in place after this.
        flash_reset_for_tests();
        // Taking an error clears it, so one left by an earlier test cannot be mistaken for this
        // test's.
        TakeSaveError();
    }
    void TearDown() override {
        // The error_code form does not throw if the folder cannot be removed.
        std::error_code ec;
        fs::remove_all(dir_, ec);
        unsetenv("PORT_FLASH_FILE");
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const fs::path& p, const std::string& s) {
        std::ofstream out(p, std::ios::binary);
        out << s;
    }
    fs::path dir_, path_;
};

TEST_F(FlashTest, IdentifierAndStatusReads) {
    FlashDriver drv;
    u32 type = 0, vendor = 0;
    drv.ReadId(&type, &vendor);
    EXPECT_EQ(type, 0x11118001u);
    EXPECT_EQ(vendor, 0x00C2001Eu);
    EXPECT_EQ(drv.Io(), 0u) << "identifier mode reads 0";

    drv.Cmd(0xD2000000u);
    EXPECT_EQ(drv.Io(), 0u) << "no operation yet";
    drv.Cmd(0x4B000000u);
    drv.Cmd(0x78000000u);
    EXPECT_EQ(drv.Io(), 8u) << "erase and program leave the mode alone";
    drv.Cmd(0xF0000000u);
    EXPECT_EQ(drv.Io(), 0u) << "read-array mode reads 0";
    drv.Cmd(0xD2000000u);
    drv.Cmd(0x12345678u);  // unknown commands change nothing
    EXPECT_EQ(drv.Io(), 8u) << "status is kept, also long after";
    // Other handles and addresses without bits 16-27 are not commands.
    OSPiHandle sram{};
    sram.type = DEVICE_TYPE_SRAM;
    // Starts at 7 to show that 0 is really written for a handle of another device.
    u32 v = 7;
    flash_read_status(&sram, kBase, &v);
    EXPECT_EQ(v, 0u);
    // 0xF0000000 would select read-array mode, where Io gives 0. The 8 read next shows that the
    // write was not taken as a command.
    flash_write_io(drv.Handle(), 0x0000FFFFu, 0xF0000000u);
    EXPECT_EQ(drv.Io(), 8u);
}

// Programming ANDs the new bytes into the old: 0xF0 and then 0x3C leave 0x30. That value also
// shows that the first program took effect although it returned -1, since without it the page
// would read 0x3C.
TEST_F(FlashTest, ProgramOnlyClearsBitsAndEraseRestores) {
    FlashDriver drv;
    std::vector<u8> a(128, 0xF0), b(128, 0x3C), out(128);
    drv.WriteBuffer(a.data());
    EXPECT_EQ(drv.WriteArray(1023), -1) << "a program straight after a read reports failure";
    drv.WriteBuffer(b.data());
    EXPECT_EQ(drv.WriteArray(1023), 0);
    drv.ReadArray(1023, out.data(), 1);
    EXPECT_EQ(out, std::vector<u8>(128, 0x30));

    // Page 1024 lies past the image: nothing changes, but status and save happen.
    fs::remove(path_);
    drv.WriteBuffer(std::vector<u8>(128, 0).data());
    drv.WriteArray(1024);
    // The result of WriteArray is ignored because ReadArray had left the device in read-array
    // mode. ClearStatus has switched to status mode since, so this read gets the program's 4.
    EXPECT_EQ(drv.Io(), 4u);
    EXPECT_TRUE(fs::exists(path_));
    const std::string file = Read(path_);
    ASSERT_EQ(file.size(), kFlashSize);
    // The first byte that is not 0xFF belongs to page 1023, so page 1024 did not wrap round to
    // page 0.
    EXPECT_EQ(file.find_first_not_of('\xFF'), 1023u * 128);

    EXPECT_EQ(drv.SectorErase(7 * 128), 0);  // the sector holding page 1023
    drv.ReadArray(1023, out.data(), 1);
    EXPECT_EQ(out, std::vector<u8>(128, 0xFF));
    drv.Cmd(0x3C000000u);
    drv.Cmd(0x78000000u);
    EXPECT_EQ(Read(path_), std::string(kFlashSize, '\xFF'));
}

TEST_F(FlashTest, BankSaveWritesTheFileOncePerBracketAndReadsBack) {
    FlashDriver drv;
    ReplaceCounter writes(dir_, "norvane.flash");
    u32 type, vendor;
    drv.ReadId(&type, &vendor);
    std::vector<u8> bank(0x4000), all(kFlashSize);
    for (size_t i = 0; i < bank.size(); ++i) {
        bank[i] = static_cast<u8>(i * 13 + 1);
    }
    drv.ReadArray(0, all.data(), 1024);  // the game reads before it writes: mode 0
    // The three tries are two for bank 0, the first of them in read-array mode, and one for its
    // copy at bank 4, by which time the device is in status mode.
    EXPECT_EQ(drv.WriteBank(0, bank.data()), 3) << "first erase fails after a read, then succeeds";
    EXPECT_EQ(writes.Take(), 1);

    drv.ReadArray(0, all.data(), 1024);
    EXPECT_EQ(std::memcmp(all.data(), bank.data(), bank.size()), 0);
    EXPECT_EQ(std::memcmp(all.data() + 4 * 0x4000, bank.data(), bank.size()), 0);
    // Erased bytes read 0xFF. The count is therefore those in the pattern itself, twice, and one
    // for every byte outside the two copies.
    EXPECT_EQ(std::count(all.begin(), all.end(), 0xFF), std::count(bank.begin(), bank.end(), 0xFF) * 2 +
                                                            static_cast<long>(kFlashSize - 2 * bank.size()));
    EXPECT_EQ(Read(path_), std::string(all.begin(), all.end()));

    bank.assign(bank.size(), 0x5A);
    drv.WriteBank(1, bank.data());
    EXPECT_EQ(writes.Take(), 1);
    flash_defer_begin();
    drv.ReadStatus();
    flash_defer_end();
    EXPECT_EQ(writes.Take(), 0) << "a bracket without erase or program writes nothing";
    EXPECT_EQ(TakeSaveError(), "");

    // A new run reads the file back.
    flash_reset_for_tests();
    FlashDriver again;
    std::vector<u8> reread(kFlashSize);
    again.ReadArray(0, reread.data(), 1024);
    EXPECT_EQ(std::memcmp(reread.data() + 0x4000, bank.data(), bank.size()), 0);
}

TEST_F(FlashTest, FailedSavesKeepTheOldFileAndRecordOneError) {
    const std::string old(kFlashSize, '\x11');
    Write(path_, old);
    // A file where the backups folder belongs stops the write even for root.
    Write(path_.string() + ".backups", "in the way");
    FlashDriver drv;
    std::vector<u8> bank(0x4000, 0);
    testing::internal::CaptureStderr();
    // Neither bracket can save. The file keeps its old bytes, while the image in memory goes on
    // with banks 0 and 1 zeroed.
    drv.WriteBank(0, bank.data());
    drv.WriteBank(1, bank.data());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[flash] SAVE FAILED: Cannot back up the existing save"), std::string::npos) << err;
    EXPECT_EQ(Read(path_), old);
    // Starts as the other kind, so the check below proves that the call set it.
    SaveErrorKind kind = SaveErrorKind::UnreadableSave;
    const std::string error = TakeSaveError(&kind);
    EXPECT_EQ(kind, SaveErrorKind::WriteFailed);
    EXPECT_NE(SaveErrorText(error, kind).find("Free disk space or restore write access"), std::string::npos);
    EXPECT_EQ(TakeSaveError(), "") << "one error for the user";

    // The image stayed in memory: once the way is clear the next save succeeds.
    fs::remove(path_.string() + ".backups");
    drv.WriteBank(2, bank.data());
    // Banks 0 and 1 were changed during the failed saves and bank 2 just now; zeros in all three
    // show that nothing was lost in between.
    EXPECT_EQ(Read(path_).substr(0, 3 * 0x4000), std::string(3 * 0x4000, '\0'));
}

// A disk that fills up during a save, at the new image or at the backup of the old one, is told
// to the player as a full disk; the old file stays.
TEST_F(FlashTest, AFullDiskIsToldAsAFullDisk) {
    const std::string old(kFlashSize, '\x11');
    // The number is how many bytes still fit: with 0 the first write fails, with kFlashSize one
    // image's worth goes through and a later write fails.
    for (int64_t left : {int64_t{0}, int64_t{kFlashSize}}) {
        SCOPED_TRACE(left);
        flash_reset_for_tests();
        TakeSaveError();
        Write(path_, old);
        FlashDriver drv;
        std::vector<u8> bank(0x4000, 0);
        testing::internal::CaptureStderr();
        Vev::Platform::SimulateFullDisk(left);
        drv.WriteBank(0, bank.data());
        Vev::Platform::SimulateFullDisk(-1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("[flash] SAVE FAILED: "), std::string::npos) << err;
        EXPECT_NE(err.find("the disk is full"), std::string::npos) << err;
        EXPECT_EQ(err.find("Input/output error"), std::string::npos) << err;
        EXPECT_NE(TakeSaveError().find("the disk is full"), std::string::npos);
        EXPECT_EQ(Read(path_), old);
    }
}

TEST_F(FlashTest, UnreadableSaveIsReportedAndNeverOverwritten) {
    // A folder where the save should be: it opens but cannot be read.
    fs::create_directories(path_ / "keep");
    FlashDriver drv;
    testing::internal::CaptureStderr();
    drv.ReadStatus();
    drv.WriteBuffer(std::vector<u8>(128, 0).data());
    drv.Cmd(0xD2000000u);
    drv.WriteArray(0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[flash] Cannot read the existing save"), std::string::npos) << err;
    EXPECT_NE(err.find("[flash] SAVE FAILED"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_directory(path_ / "keep"));
    // The player's error is the failed read, the cause, though stderr names the failed save too.
    // rfind from position 0 tests for a prefix.
    EXPECT_EQ(TakeSaveError().rfind("Cannot read the existing save", 0), 0u);
    EXPECT_EQ(TakeSaveError(), "");
}

// What a player may put where the save belongs is refused at once with its reason (nothing waits
// on a FIFO or reads a device to its end) and kept as it is; a file cut short loads its bytes (a
// longer one: LongerSavesLoadTheirStartAndAreKeptWhole).
TEST_F(FlashTest, HostileSaveFilesAreRefusedWithTheReasonAndKept) {
    for (Testing::Hostile kind : Testing::kHostileFiles) {
        if (kind == Testing::Hostile::Oversized) {
            continue;
        }
        SCOPED_TRACE(Testing::HostileName(kind));
        flash_reset_for_tests();
        TakeSaveError();
        ASSERT_TRUE(Testing::MakeHostile(kind, path_, kFlashSize + 1, std::string(300, '\0')));
        // symlink_status looks at the entry itself, so for a link the last check sees the link and
        // not its target.
        const fs::file_type type = fs::symlink_status(path_).type();
        FlashDriver drv;
        testing::internal::CaptureStderr();
        std::vector<u8> out(kFlashSize);
        drv.ReadArray(0, out.data(), 1024);
        drv.WriteBuffer(std::vector<u8>(128, 0x42).data());
        drv.Cmd(0xD2000000u);
        drv.WriteArray(1000);
        const std::string err = testing::internal::GetCapturedStderr();
        // A kind without a reason is the file cut short: its 300 zero bytes load, the rest reads
        // as erased, and saving over it is no error.
        if (Testing::HostileReason(kind) == nullptr) {
            EXPECT_EQ(std::count(out.begin(), out.end(), 0), 300);
            EXPECT_EQ(TakeSaveError(), "");
            continue;
        }
        const std::string sentence = "Cannot read the existing save " + path_.string() + " (" +
                                     Testing::HostileReason(kind);
        EXPECT_NE(err.find("[flash] " + sentence), std::string::npos) << err;
        // The player is told what to do about a file that is not a save, not to free disk space.
        SaveErrorKind error_kind = SaveErrorKind::WriteFailed;
        const std::string error = TakeSaveError(&error_kind);
        EXPECT_EQ(error.rfind(sentence, 0), 0u);
        EXPECT_EQ(error_kind, SaveErrorKind::UnreadableSave);
        EXPECT_EQ(SaveErrorText(error, error_kind).find("disk space"), std::string::npos);
        EXPECT_EQ(fs::symlink_status(path_).type(), type) << "left as it was";
    }
}

// A save longer than the image (the flash's or the SRAM's) loads its first image's worth, and only
// that much is read, however long the file (a sparse one of 64 GiB here, never saved over); the
// game saves on, and the first save keeps the whole longer file among the backups and, outside
// their rotation, under a name of its own that one line names.
TEST_F(FlashTest, LongerSavesLoadTheirStartAndAreKeptWhole) {
    OSPiHandle sram{};
    sram.type = DEVICE_TYPE_SRAM;
    struct Case {
        const char* what;
        bool flash;
        uint64_t extra;  // bytes past the image
        bool save;
    } cases[] = {
        {"a flash save one byte long", true, 1, true},
        {"a flash save 4 KiB long", true, 4096, true},
        {"an SRAM save 100 bytes long", false, 100, true},
        {"a flash save of 64 GiB", true, (uint64_t{64} << 30) - kFlashSize, false},
        {"an SRAM save of 64 GiB", false, (uint64_t{64} << 30) - kSramSize, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        flash_reset_for_tests();
        TakeSaveError();
        TakeFileNotices();
        // A file of its own each: a file's backup is taken at its first save of the run only.
        const fs::path path = dir_ / ("longer" + std::to_string(n++) + (c.flash ? ".flash" : ".sra"));
        // The SRAM cases set the flash path as well. The SRAM path comes from it by a change of
        // extension, so a path ending in .sra maps to itself.
        setenv("PORT_FLASH_FILE", path.c_str(), 1);
        const size_t image = c.flash ? kFlashSize : kSramSize;
        // At most 4096 extra bytes are really written. For the 64 GiB cases truncate then extends
        // the file with a hole instead of data.
        std::string bytes(image + std::min<uint64_t>(c.extra, 4096), '\0');
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>(i * 7 + 3);
        }
        Write(path, bytes);
        if (c.extra > 4096) {
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(image + c.extra)), 0);
        }
        std::vector<u8> out(image);
        testing::internal::CaptureStderr();
        if (c.flash) {
            FlashDriver drv;
            drv.ReadArray(0, out.data(), 1024);
            if (c.save) {
                drv.WriteBuffer(std::vector<u8>(128, 0).data());
                drv.Cmd(0xD2000000u);
                drv.WriteArray(3);
            }
        } else {
            SramDma(sram, out.data(), 0, image, OS_READ);
            if (c.save) {
                u8 changed[4] = {0, 0, 0, 0};
                // Byte 384 of the pattern is 131 (384 * 7 + 3, modulo 256) and the next three are
                // not 0 either, so these zeros are a change and cause a save.
                SramDma(sram, changed, 3 * 128, sizeof changed, OS_WRITE);
            }
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string(out.begin(), out.end()), bytes.substr(0, image));
        EXPECT_EQ(err.find("Cannot read"), std::string::npos) << err;
        EXPECT_EQ(TakeSaveError(), "");
        if (!c.save) {
            EXPECT_EQ(fs::file_size(path), image + c.extra) << "not written";
            EXPECT_TRUE(TakeFileNotices().empty());
            continue;
        }
        std::string expected = bytes.substr(0, image);
        // Page 3 and SRAM offset 384 are the same place in the image: 128 zero bytes for the
        // flash, 4 for the SRAM.
        expected.replace(3 * 128, c.flash ? 128 : 4, c.flash ? 128 : 4, '\0');
        EXPECT_EQ(Read(path), expected);
        std::vector<fs::path> kept;
        for (const fs::directory_entry& e : fs::directory_iterator(path.string() + ".backups")) {
            kept.push_back(e.path());
        }
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(Read(kept[0]), bytes);
        const std::string original = path.string() + ".original";
        EXPECT_EQ(Read(original), bytes);
        const std::string line = std::string(c.flash ? "[flash] " : "[sram] ") + path.string() + " held " +
                                 std::to_string(bytes.size()) + " bytes, more than a save's " + std::to_string(image) +
                                 ": the whole file is kept as " + original;
        EXPECT_NE(err.find(line), std::string::npos) << err;
        EXPECT_EQ(err.find(line), err.rfind(line)) << "said once";
        // The player is told over the picture too, once.
        EXPECT_EQ(TakeFileNotices(), std::vector<std::string>{line.substr(line.find(' ') + 1) + ", and the save keeps its first " +
                                                              std::to_string(image) + " bytes"});
        // Cut to the image, it is kept no further: the next saves say nothing more of it.
        testing::internal::CaptureStderr();
        if (c.flash) {
            FlashDriver drv;
            drv.WriteBuffer(std::vector<u8>(128, 1).data());
            drv.Cmd(0xD2000000u);
            drv.WriteArray(4);
        } else {
            u8 changed[4] = {1, 1, 1, 1};
            SramDma(sram, changed, 4 * 128, sizeof changed, OS_WRITE);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("kept as"), std::string::npos);
        EXPECT_TRUE(TakeFileNotices().empty());
        EXPECT_EQ(Read(original), bytes);
    }
}

// A long save whose cutting write fails after its whole was kept says nothing of a cut that did
// not happen (the failure is the save error's); the write that takes later tells it, once.
TEST_F(FlashTest, ALongSavesNoticeWaitsForTheWriteThatCutsIt) {
    flash_reset_for_tests();
    TakeSaveError();
    TakeFileNotices();
    const fs::path path = dir_ / "cut.flash";
    setenv("PORT_FLASH_FILE", path.c_str(), 1);
    std::string bytes(kFlashSize + 100, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 11 + 5);
    }
    Write(path, bytes);
    FlashDriver drv;
    std::vector<u8> out(kFlashSize);
    drv.ReadArray(0, out.data(), 1024);
    const auto write_page = [&] {
        drv.WriteBuffer(std::vector<u8>(128, 0).data());
        drv.Cmd(0xD2000000u);
        drv.WriteArray(3);
    };
    // Room for the whole's copy only: the save itself then meets a full disk.
    testing::internal::CaptureStderr();
    Vev::Platform::SimulateFullDisk(int64_t(bytes.size()));
    write_page();
    Vev::Platform::SimulateFullDisk(-1);
    const std::string failed = testing::internal::GetCapturedStderr();
    const std::string original = path.string() + ".original";
    EXPECT_EQ(Read(original), bytes);
    EXPECT_EQ(Read(path), bytes) << "not cut";
    EXPECT_NE(failed.find("[flash] SAVE FAILED: "), std::string::npos) << failed;
    EXPECT_EQ(failed.find("kept as"), std::string::npos) << failed;
    EXPECT_TRUE(TakeFileNotices().empty());
    EXPECT_NE(TakeSaveError(), "");

    testing::internal::CaptureStderr();
    // The page is already zero in memory from the failed try. A program asks for a save even when
    // no bit changes, so this call cuts the file, and the second one checks that the cut is not
    // told again.
    write_page();
    write_page();
    const std::string written = testing::internal::GetCapturedStderr();
    const std::string line = path.string() + " held " + std::to_string(bytes.size()) + " bytes, more than a save's " +
                             std::to_string(kFlashSize) + ": the whole file is kept as " + original;
    EXPECT_NE(written.find("[flash] " + line + ", and the save keeps its first"), std::string::npos) << written;
    EXPECT_EQ(written.find(line), written.rfind(line)) << "said once";
    const std::string cut = ", and the save keeps its first " + std::to_string(kFlashSize) + " bytes";
    EXPECT_EQ(TakeFileNotices(), std::vector<std::string>{line + cut});
    EXPECT_EQ(Read(path).size(), kFlashSize);
}

TEST_F(FlashTest, ShortFileLoadsOnlyItsBytes) {
    Write(path_, std::string(200, '\0'));
    FlashDriver drv;
    std::vector<u8> out(kFlashSize);
    drv.ReadArray(0, out.data(), 1024);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), 200);
    EXPECT_EQ(out[200], 0xFF);
}

TEST_F(FlashTest, SramPathFollowsTheFlashPath) {
    // A dot counts as an extension in the last part of the path: saves.d and a.b keep theirs, and
    // a name without one gets .sra added. A backslash separates folders just as a slash does.
    struct Case {
        const char* flash;
        const char* sram;
    } cases[] = {
        {"saves/norvane.flash", "saves/norvane.sra"},
        {"C:\\saves.d\\norvane", "C:\\saves.d\\norvane.sra"},
        {"a.b/c.d.flash", "a.b/c.d.sra"},
        {"norvane", "norvane.sra"},
    };
    for (const auto& c : cases) {
        setenv("PORT_FLASH_FILE", c.flash, 1);
        EXPECT_EQ(sram_file_path(), c.sram) << c.flash;
        EXPECT_STREQ(flash_file_path_c(), c.flash);
    }
    unsetenv("PORT_FLASH_FILE");
    EXPECT_EQ(flash_file_path(), "norvane.flash");
    EXPECT_EQ(sram_file_path(), "norvane.sra");
    // A path of its own wins over the derived one. It is still set when the test ends; SetUp
    // unsets it for the next.
    setenv("PORT_SRAM_FILE", "/x/y.bin", 1);
    EXPECT_EQ(sram_file_path(), "/x/y.bin");
}

TEST_F(FlashTest, SramWritesClampAndSaveOnlyChanges) {
    const fs::path sram = dir_ / "norvane.sra";
    OSPiHandle h{};
    h.type = DEVICE_TYPE_SRAM;
    h.baseAddress = 0x08000000u;
    auto dma = [&](void* dram, u32 dev, u64 size, s32 dir) { SramDma(h, dram, dev, size, dir); };
    std::vector<u8> zeros(64, 0), ones(64, 1), out(64, 0xEE);
    // With no file the SRAM starts as zeros, so writing zeros is no change.
    dma(zeros.data(), 0x08000000u, 64, OS_WRITE);
    EXPECT_FALSE(fs::exists(sram)) << "unchanged bytes save nothing";

    // 16 of the 64 bytes fit before the end. The checks on position and count show that the other
    // 48 are dropped and do not wrap round to the start.
    dma(ones.data(), 0x08000000u + kSramSize - 16, 64, OS_WRITE);
    const std::string file = Read(sram);
    ASSERT_EQ(file.size(), kSramSize);
    EXPECT_EQ(file.find('\x01'), kSramSize - 16);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\x01'), 16);

    // This address lacks the 0x08000000 used for the write and still reaches the same bytes.
    dma(out.data(), kSramSize - 16, 64, OS_READ);
    EXPECT_EQ(std::count(out.begin(), out.begin() + 16, 1), 16);
    // The read is cut at the end of the SRAM too, so byte 16 keeps the 0xEE it was filled with.
    EXPECT_EQ(out[16], 0xEE);
}

TEST_F(FlashTest, SramFileIsLoadedOnFirstTransfer) {
    std::string saved(kSramSize, '\0');
    for (size_t i = 0; i < saved.size(); ++i) {
        saved[i] = static_cast<char>(i * 3 + 1);
    }
    const fs::path sram = dir_ / "norvane.sra";
    Write(sram, saved);
    OSPiHandle h{};
    h.type = DEVICE_TYPE_SRAM;
    auto dma = [&](void* dram, u32 dev, u64 size, s32 dir) { SramDma(h, dram, dev, size, dir); };
    // Writing back the bytes the file already holds changes nothing, so nothing is saved.
    ReplaceCounter writes(dir_, "norvane.sra");
    std::vector<u8> same(saved.begin() + 0x100, saved.begin() + 0x140);
    // The first transfer here is a write, so the file must be loaded before the bytes are
    // compared. Against an image of zeros they would count as a change, and the save would lose
    // the rest of the file.
    dma(same.data(), 0x08000100u, same.size(), OS_WRITE);
    EXPECT_EQ(writes.Take(), 0);
    std::vector<u8> out(kSramSize);
    dma(out.data(), 0x08000000u, kSramSize, OS_READ);
    EXPECT_EQ(std::string(out.begin(), out.end()), saved);
}

}  // namespace
