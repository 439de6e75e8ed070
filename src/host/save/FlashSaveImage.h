#pragma once

// The flash save file as raw bytes with the game's progress read from and written into its
// settings block, for the launcher's progress page:
//
//     FlashSaveImage save;
//     std::string error;
//     if (save.Load(path, &error)) {
//         SaveProgress p = save.Progress();
//         CompletedProgressRound(p.round1);
//         save.SetProgress(p);
//         save.Save(path, &error);
//     }
//
// Only the settings block (bank 3 of each copy, the game's own layout: the "3P0v" marker and a
// little-endian sum) is interpreted; every other byte is written back as it was loaded.

#include <cstdint>
#include <string>
#include <vector>

namespace brevast_save {

// One castle progress record's first 13 bytes (little-endian), as the progress page shows them.
struct ProgressRound {
    // Rooms beaten, one bit per room (bytes 0-1: the rooms 5-13 the game numbers group 0).
    uint16_t castle_rooms_2 = 0;
    // Rooms beaten (bytes 2-3: the rooms 16-24, bit = room - 16); bit 8, room 24, opens the
    // castle's final battles.
    uint16_t castle_rooms_1 = 0;
    // Bytes 4-5: the final battles won (the game's rooms 14-15), one bit per battle.
    uint16_t elite_wins = 0;
    // Bytes 6-9: the cups' cleared bits, four bits each.
    uint8_t cup_little = 0;
    uint8_t cup_vinta = 0;
    uint8_t cup_challenge = 0;
    uint8_t cup_prime = 0;
    // Byte 10: the round has a record (the game counts recorded rounds by it); 1 once any room's
    // last match is over.
    uint8_t rival_defeated = 0;
    // Byte 11: kept for the castle screens.
    uint8_t rival_waiting = 0;
    // Byte 12: 0xFF when the castle's introductions are skipped.
    uint8_t intros_seen = 0;

    bool operator==(const ProgressRound&) const = default;
};

// The progress the page shows and edits.
struct SaveProgress {
    ProgressRound round1;
    ProgressRound round2;
    bool second_round = false;
    // One bit per free-battle stage, 30 stages.
    uint32_t free_battle_stages = 0;

    bool operator==(const SaveProgress&) const = default;
};

// Every room, final battle and cup done, the round recorded, the introductions skipped.
void CompletedProgressRound(ProgressRound& round);

class FlashSaveImage {
  public:
    static constexpr uint32_t kBlockSize = 96;
    static constexpr uint32_t kPrimaryBlock = 0x0C1A0;
    static constexpr uint32_t kBackupBlock = 0x1C1A0;

    // Reads the file (a missing file gives a blank, all-0xFF image) and takes the settings block
    // from its first valid copy, or a new game's block. False with the reason in `error` (when
    // given) for an unreadable file or one that is not 128 KiB; the object must not be saved then.
    bool Load(const std::string& path, std::string* error = nullptr);

    SaveProgress Progress() const;
    // Writes the progress into the block, reseals it and copies it into both copies of the image.
    void SetProgress(const SaveProgress& progress);

    // The whole image through the atomic save writer; its sentence in `error` on failure.
    bool Save(const std::string& path, std::string* error = nullptr) const;

    std::vector<uint8_t> image;
    uint8_t block[kBlockSize] = {};
    // The block came from a valid copy in the file.
    bool found = false;
};

}  // namespace brevast_save
