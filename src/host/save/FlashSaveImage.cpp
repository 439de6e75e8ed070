/*
 * Loads a 128 KiB save image, picks the settings block out of it, exposes the progress fields of
 * that block and writes the image back. Load fills the image and the working block, Progress
 * decodes the block, SetProgress patches and seals it and copies it over both places in the image,
 * and Save puts the image on disk. Save never looks at the working block, so a change reaches the
 * file only through SetProgress first. Image bytes outside the two block copies stay as loaded.
 */
#include "host/save/FlashSaveImage.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "data/save_format/save_format.h"
#include "host/save/AtomicSave.h"
#include "vev/platform/Platform.h"

namespace brevast_save {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kRoundOffsets[2] = {kSaveSettingsRounds, kSaveSettingsRounds + kSaveRoundRecordSize};
constexpr uint32_t kRoundWordByte = kSaveSettingsOptions + kSaveOptionsRoundWord;
constexpr uint32_t kStageBits = kSaveSettingsOptions + kSaveOptionsFlagWord;
// A new game's flag word: stages 23-28 open.
constexpr uint32_t kNewStageBits = 0x1F800000;

// Load and SetProgress copy kBlockSize bytes, while the offsets above come from the settings
// layout; a mismatch would cut the block short or spill past it, so it stops the build.
static_assert(FlashSaveImage::kBlockSize == kSaveSettingsSize);

// Going through u8string makes the path read as UTF-8 on every platform; a plain std::string would
// be taken in the native narrow encoding, which on Windows may not be UTF-8.
fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

// Must mirror WriteRound offset for offset. The second castle word is stored ahead of the first,
// and nothing past byte 12 is touched.
ProgressRound ReadRound(const uint8_t* p) {
    ProgressRound r;
    r.castle_rooms_2 = Save_Read16(p + 0);
    r.castle_rooms_1 = Save_Read16(p + 2);
    r.elite_wins = Save_Read16(p + 4);
    r.cup_little = p[6];
    r.cup_vinta = p[7];
    r.cup_challenge = p[8];
    r.cup_prime = p[9];
    r.rival_defeated = p[10];
    r.rival_waiting = p[11];
    r.intros_seen = p[12];
    return r;
}

void WriteRound(uint8_t* p, const ProgressRound& r) {
    Save_Write16(p + 0, r.castle_rooms_2);
    Save_Write16(p + 2, r.castle_rooms_1);
    Save_Write16(p + 4, r.elite_wins);
    p[6] = r.cup_little;
    p[7] = r.cup_vinta;
    p[8] = r.cup_challenge;
    p[9] = r.cup_prime;
    p[10] = r.rival_defeated;
    p[11] = r.rival_waiting;
    p[12] = r.intros_seen;
}

}  // namespace

// Changes only the struct; the caller still has to pass it through SetProgress.
void CompletedProgressRound(ProgressRound& round) {
    round.castle_rooms_2 = 0xFFFF;
    round.castle_rooms_1 = 0x01FF;
    round.elite_wins = 0xFFFF;
    round.cup_little = 0x0F;
    round.cup_vinta = 0x0F;
    round.cup_challenge = 0x0F;
    round.cup_prime = 0x0F;
    // The game counts a round as recorded by this byte; a completed round must have it.
    round.rival_defeated = 1;
    round.rival_waiting = 0;
    round.intros_seen = 0xFF;
}

bool FlashSaveImage::Load(const std::string& path, std::string* error) {
    std::error_code ec;
    const fs::file_status status = fs::status(PathOf(path), ec);
    if (!ec && fs::exists(status)) {
        // Through the platform's regular-file reader: a pipe or a device is not waited on, and a file
        // longer than a save is not read.
        std::string reason;
        uintmax_t size = 0;
        if (Vev::Platform::ReadWholeRegularFile(path.c_str(), kSaveImageSize, image, reason)) {
            size = image.size();
        } else if (fs::is_regular_file(status) && reason.rfind("larger than", 0) == 0) {
            // An oversized file was not read, so its length is asked for here to let the size
            // error below name it.
            size = fs::file_size(PathOf(path), ec);
        } else {
            SetError(error, "Could not read " + path + " (" + reason + ")");
            return false;
        }
        if (size != kSaveImageSize) {
            SetError(error, "Not a Brevast 2 save: it must be 128 KiB (this file is " + std::to_string(size) +
                                " bytes)");
            return false;
        }
    } else {
        // With no file, the image starts as erased flash, so a later Save can create one.
        image.assign(kSaveImageSize, 0xFF);
    }
    found = false;
    // The primary is tried first; the backup counts only when the primary fails its check.
    for (const uint32_t at : {kPrimaryBlock, kBackupBlock}) {
        if (Save_IsBlockValid(image.data() + at, kBlockSize)) {
            std::memcpy(block, image.data() + at, kBlockSize);
            found = true;
            return true;
        }
    }
    // This default block is not sealed and not yet in the image; SetProgress does both.
    std::memset(block, 0, kBlockSize);
    block[0] = 1;
    block[5] = 1;
    Save_Write32(block + kStageBits, kNewStageBits);
    return true;
}

SaveProgress FlashSaveImage::Progress() const {
    SaveProgress p;
    p.round1 = ReadRound(block + kRoundOffsets[0]);
    p.round2 = ReadRound(block + kRoundOffsets[1]);
    p.second_round = (block[kRoundWordByte] & 1) != 0;
    p.free_battle_stages = Save_Read32(block + kStageBits);
    return p;
}

void FlashSaveImage::SetProgress(const SaveProgress& progress) {
    WriteRound(block + kRoundOffsets[0], progress.round1);
    WriteRound(block + kRoundOffsets[1], progress.round2);
    // Only bit 0 belongs to the round, so the other seven are kept: 0x06 becomes 0x07 when the
    // second round is on.
    block[kRoundWordByte] = uint8_t((block[kRoundWordByte] & ~1u) | (progress.second_round ? 1u : 0u));
    Save_Write32(block + kStageBits, progress.free_battle_stages);
    // Sealing must follow the last field write, since the seal is computed over the block's
    // contents.
    Save_SealBytes(block, kBlockSize, 1);
    // Without a successful Load the image may have another size, and the copies below would run
    // past its end.
    if (image.size() != kSaveImageSize) {
        image.assign(kSaveImageSize, 0xFF);
    }
    std::memcpy(image.data() + kPrimaryBlock, block, kBlockSize);
    std::memcpy(image.data() + kBackupBlock, block, kBlockSize);
}

bool FlashSaveImage::Save(const std::string& path, std::string* error) const {
    std::string message;
    const bool ok = WriteSaveFileAtomic(PathOf(path), image.data(), image.size(), message);
    if (!ok) {
        SetError(error, message);
    }
    return ok;
}

}  // namespace brevast_save
