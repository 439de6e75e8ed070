// A synthetic cartridge image: 64 MiB, zero except for the pieces placed into it. Pieces with a
// cartridge offset of their own (the header, the boot code, the ROM table, the fragments' ranges
// in the link map) go where they belong; archives that only the ROM table names go into the free
// area at the top of the image, one after another. Two pieces never share a byte: placing one
// over another is refused with both names, which is how clashes between areas show up.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "synth_cart/Formats.h"

namespace SynthCart {

class Clash : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Cart {
  public:
    static constexpr uint32_t kSize = 0x4000000;
    // Where archives without an offset of their own go: the top 8 MiB, which no area of the
    // game's own layout uses here.
    static constexpr uint32_t kFreeStart = 0x3800000;
    static constexpr uint32_t kRomTableOffset = 0x437720;
    static constexpr int kRomTableEntries = 19;

    struct Piece {
        uint32_t offset = 0;
        Bytes bytes;
        std::string what;
    };

    // Places bytes at a fixed offset; a Clash when they overlap a piece or run past the image (a
    // piece cut by the image's end says so with cut = true).
    void Place(uint32_t offset, Bytes bytes, const std::string& what, bool cut = false);
    // Puts bytes in the free area (16-byte aligned) and answers their offset.
    uint32_t Allocate(Bytes bytes, const std::string& what);
    // A fragment image where the fragments' order puts it when the link map gives it no range: at
    // Finish (so that the fragment before it has its last bytes), right after the fragment image
    // `after` (placed by then, by an area or by this), at its offset plus the memory size its
    // header declares, rounded up to 16; a Clash when it would pass `bound`, the start of the
    // next fragment the map gives.
    void PlaceAfter(const std::string& after, uint32_t bound, Bytes bytes, const std::string& what);
    // Replaces the bytes of a placed piece, at its offset.
    void Replace(const std::string& what, Bytes bytes);
    void Remove(const std::string& what);
    bool Has(const std::string& what) const;
    const Piece& Get(const std::string& what) const;

    // File `entry` of ROM-table archive n (0-18), gathered until Finish builds the archive; an
    // entry no area gives is an empty file. Areas of later screens add their files this way.
    void SetArchiveFile(int n, uint32_t entry, Bytes file);
    bool HasArchiveFile(int n, uint32_t entry) const;
    // Archive n goes to this cartridge offset instead of the free area.
    void SetArchiveOffset(int n, uint32_t offset);
    // ROM-table entry n names these bytes as they stand (a table read whole, no archive index).
    void SetRawArchive(int n, Bytes bytes);
    // ROM-table entry n holds this word as it stands (no archive behind it): the table's words that
    // other files of the game's layout share bytes with (a Clash at Finish when archive n has files).
    void PinRomTableWord(int n, uint32_t word);
    // True once an area has pinned ROM-table word n to a value of its own.
    bool RomTableWordPinned(int n) const;
    // ROM-table entry n holds this word while archive n has no files; when it has some, its
    // offset stands there instead: a word that the other file's reader takes for a field it
    // ignores, or for one that no reader of such an image uses.
    void ShareRomTableWord(int n, uint32_t word);
    // The fragment slot archive n's header names for its entries that are fragment images.
    void SetArchiveSlot(int n, uint16_t slot);
    // Puts archive n at the very end of the image, cut `extra` bytes into its file `entry` (a
    // damaged image whose archive is missing its tail).
    void CutArchiveAtEnd(int n, uint32_t entry, uint32_t extra);
    // The offset of an archive's entry from the archive's start, as Finish lays it out.
    uint32_t ArchiveEntryOffset(int n, uint32_t entry) const;

    // Builds the gathered archives into the free area, names one empty archive in every other
    // entry of the ROM table (a screen that opens one finds no files instead of reading whatever
    // lies at offset 0) and places the table. Once, after every area.
    void Finish();
    uint32_t RomTableEntry(int n) const;

    const std::map<uint32_t, Piece>& Pieces() const { return pieces_; }
    // The whole image in memory.
    Bytes Image() const;
    // Writes the image, sparse where the file system allows (only the pieces are written; the
    // rest is a hole of zeros); false when the file cannot be written.
    bool Write(const std::string& path) const;

  private:
    struct PendingArchive {
        std::map<uint32_t, Bytes> files;
        uint16_t slot = 0;
        uint32_t offset = 0;  // 0: the free area
        bool cut = false;
        uint32_t cut_entry = 0;
        uint32_t cut_extra = 0;
        bool raw = false;
        Bytes raw_bytes;
        bool pinned = false;
        bool shared = false;  // the pinned word yields to the archive's files
        uint32_t pinned_word = 0;
    };
    std::vector<Bytes> ArchiveFiles(const PendingArchive& a) const;

    struct PendingAfter {
        std::string after;
        uint32_t bound;
        Bytes bytes;
        std::string what;
    };
    std::vector<PendingAfter> after_;  // in the order given

    std::map<uint32_t, Piece> pieces_;  // by offset
    uint32_t free_ = kFreeStart;
    std::array<uint32_t, kRomTableEntries> rom_table_{};
    std::array<PendingArchive, kRomTableEntries> archives_{};
    bool finished_ = false;
};

}  // namespace SynthCart
