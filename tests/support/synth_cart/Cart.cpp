/*
 * Gathers named byte pieces and archive files for a cartridge image, settles where each goes, and
 * outputs the result. New bytes enter the offset-ordered piece map through Place, also from
 * Allocate, Replace and Finish, so the range, name and overlap checks sit in one spot. The archive
 * setters and PlaceAfter only record requests, which Finish turns into pieces and table words, so
 * they have to come before it. Image and Write read just the piece map; before Finish they show no
 * gathered archives and no ROM table.
 */
#include "synth_cart/Cart.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace SynthCart {

namespace {

std::string Hex(uint64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "0x%llx", static_cast<unsigned long long>(v));
    return b;
}

// The memory size a plain fragment image's header declares (word 28, big-endian).
uint32_t DeclaredSize(const Bytes& image, const std::string& what) {
    // The size word fills bytes 28 to 31, so 32 bytes are the least that can be read.
    if (image.size() < 32 || std::memcmp(image.data() + 8, "FRAGMENT", 8) != 0) {
        throw std::invalid_argument(what + " is no plain fragment image");
    }
    const uint8_t* w = image.data() + 28;
    return uint32_t(w[0]) << 24 | uint32_t(w[1]) << 16 | uint32_t(w[2]) << 8 | w[3];
}

}  // namespace

void Cart::Place(uint32_t offset, Bytes bytes, const std::string& what, bool cut) {
    // Summed in 64 bits, since in 32 a large offset plus the size could wrap and pass the check.
    const uint64_t end = uint64_t(offset) + bytes.size();
    if (end > kSize) {
        if (!cut) {
            throw Clash(what + " at " + Hex(offset) + " runs past the end of the image");
        }
        // Keeps what fits: 0x40 bytes at 0x3FFFFF0 keep 0x10. At or past the end nothing is kept,
        // where the subtraction would wrap.
        bytes.resize(offset < kSize ? kSize - offset : 0);
    }
    if (Has(what)) {
        throw Clash(what + " is placed twice");
    }
    const uint64_t last = uint64_t(offset) + bytes.size();
    // The stored pieces are disjoint and sorted, so only the two neighbours can collide. Ends are
    // exclusive: 0x20 bytes at 0x100 end at 0x120, so a piece at 0x120 may stay while one at 0x11F
    // is a Clash.
    auto next = pieces_.lower_bound(offset);
    if (next != pieces_.end() && next->first < last) {
        throw Clash(what + " at " + Hex(offset) + " overlaps " + next->second.what + " at " + Hex(next->first));
    }
    if (next != pieces_.begin()) {
        const Piece& before = std::prev(next)->second;
        if (uint64_t(before.offset) + before.bytes.size() > offset) {
            throw Clash(what + " at " + Hex(offset) + " overlaps " + before.what + " at " + Hex(before.offset));
        }
    }
    pieces_[offset] = Piece{offset, std::move(bytes), what};
}

uint32_t Cart::Allocate(Bytes bytes, const std::string& what) {
    const uint32_t at = (free_ + 15) & ~15u;
    const size_t size = bytes.size();
    Place(at, std::move(bytes), what);
    // Moved on only after Place succeeds, so a Clash leaves the mark alone. It may be unaligned:
    // from 0x3800005 the next piece starts at 0x3800010.
    free_ = at + uint32_t(size);
    return at;
}

void Cart::Replace(const std::string& what, Bytes bytes) {
    const uint32_t offset = Get(what).offset;
    // The old piece must leave the map first, or Place would refuse its name and range. This copy
    // goes back if the new bytes do not fit.
    Piece old = pieces_.at(offset);
    pieces_.erase(offset);
    try {
        Place(offset, std::move(bytes), what);
    } catch (...) {
        pieces_[offset] = std::move(old);
        throw;
    }
}

void Cart::Remove(const std::string& what) {
    pieces_.erase(Get(what).offset);
}

bool Cart::Has(const std::string& what) const {
    for (const auto& [offset, piece] : pieces_) {
        if (piece.what == what) {
            return true;
        }
    }
    return false;
}

void Cart::PlaceAfter(const std::string& after, uint32_t bound, Bytes bytes, const std::string& what) {
    after_.push_back({after, bound, std::move(bytes), what});
}

// The reference points into the map and ends with the piece, so Replace and Remove invalidate it.
const Cart::Piece& Cart::Get(const std::string& what) const {
    for (const auto& [offset, piece] : pieces_) {
        if (piece.what == what) {
            return piece;
        }
    }
    throw std::out_of_range("no piece named " + what);
}

void Cart::SetArchiveFile(int n, uint32_t entry, Bytes file) {
    // A negative n becomes a huge index, so at() throws for it as for n above 18. A second file
    // for an entry replaces the first.
    archives_.at(size_t(n)).files[entry] = std::move(file);
}

bool Cart::HasArchiveFile(int n, uint32_t entry) const {
    return archives_.at(size_t(n)).files.count(entry) != 0;
}

void Cart::SetArchiveSlot(int n, uint16_t slot) {
    archives_.at(size_t(n)).slot = slot;
}

void Cart::CutArchiveAtEnd(int n, uint32_t entry, uint32_t extra) {
    PendingArchive& a = archives_.at(size_t(n));
    a.cut = true;
    a.cut_entry = entry;
    a.cut_extra = extra;
}

std::vector<Bytes> Cart::ArchiveFiles(const PendingArchive& a) const {
    std::vector<Bytes> files;
    if (!a.files.empty()) {
        // The highest entry sets the count: entries 0 and 5 give six files, 1 to 4 empty.
        files.resize(size_t(a.files.rbegin()->first) + 1);
        for (const auto& [entry, file] : a.files) {
            files[entry] = file;
        }
    }
    return files;
}

uint32_t Cart::ArchiveEntryOffset(int n, uint32_t entry) const {
    const Bytes archive = Archive(ArchiveFiles(archives_.at(size_t(n))));
    // Records of 16 bytes follow a 16-byte header: entry 3 takes bytes 64 to 79, so 80 are needed.
    if (uint64_t(entry) * 16 + 32 > archive.size()) {
        throw std::out_of_range("archive " + std::to_string(n) + " has no entry " + std::to_string(entry));
    }
    return Be32(archive.data() + 16 + 16 * size_t(entry));
}

uint32_t Cart::RomTableEntry(int n) const {
    return rom_table_.at(size_t(n));
}

void Cart::SetArchiveOffset(int n, uint32_t offset) {
    archives_.at(size_t(n)).offset = offset;
}

void Cart::SetRawArchive(int n, Bytes bytes) {
    PendingArchive& a = archives_.at(size_t(n));
    a.raw = true;
    a.raw_bytes = std::move(bytes);
}

void Cart::PinRomTableWord(int n, uint32_t word) {
    if (n < 0 || n >= kRomTableEntries) {
        throw std::out_of_range("ROM-table entry " + std::to_string(n));
    }
    archives_[size_t(n)].pinned = true;
    archives_[size_t(n)].pinned_word = word;
    // A pin made after a share is a hard one again; ShareRomTableWord therefore sets the flag
    // after its call here.
    archives_[size_t(n)].shared = false;
}

bool Cart::RomTableWordPinned(int n) const {
    return n >= 0 && n < kRomTableEntries && archives_[size_t(n)].pinned && !archives_[size_t(n)].shared;
}

void Cart::ShareRomTableWord(int n, uint32_t word) {
    PinRomTableWord(n, word);
    archives_[size_t(n)].shared = true;
}

void Cart::Finish() {
    if (finished_) {
        throw std::logic_error("the image is finished already");
    }
    // Set before the work, so a run that throws midway cannot be repeated over half-placed pieces.
    finished_ = true;
    for (PendingAfter& p : after_) {
        const Piece& before = Get(p.after);
        // A fragment at 0x1000 declaring 0x234 ends at 0x1234, so the next starts at 0x1240.
        // Requests run in the order given, so one can follow a piece placed by an earlier one.
        const uint64_t at = (uint64_t(before.offset) + DeclaredSize(before.bytes, p.after) + 15) & ~uint64_t(15);
        if (at < uint64_t(before.offset) + before.bytes.size()) {
            throw Clash(p.what + " would start inside " + p.after + ", whose declared size is below its stored bytes");
        }
        if (at + std::max<uint64_t>(p.bytes.size(), DeclaredSize(p.bytes, p.what)) > p.bound) {
            throw Clash(p.what + " after " + p.after + " does not fit before " + Hex(p.bound));
        }
        Place(uint32_t(at), std::move(p.bytes), p.what);
    }
    after_.clear();
    uint32_t empty = 0;
    for (int n = 0; n < kRomTableEntries; n++) {
        const PendingArchive& a = archives_[size_t(n)];
        const std::string what = "archive " + std::to_string(n);
        const bool has_files = !a.files.empty() || a.raw;
        if (a.pinned && has_files && !a.shared) {
            throw Clash(what + " has files, but its ROM-table word is another file's");
        }
        // The order of cases is a precedence: raw bytes win over a cut, a cut over a fixed offset.
        // A shared pin with files falls through, so the archive's own offset is stored.
        if (a.pinned && !has_files) {
            rom_table_[size_t(n)] = a.pinned_word;
        } else if (a.raw) {
            rom_table_[size_t(n)] = Allocate(a.raw_bytes, what);
        } else if (a.files.empty()) {
            // 0 can mean "not made yet" because Allocate's offsets begin at kFreeStart.
            if (empty == 0) {
                empty = Allocate(Archive({}), "empty archive");
            }
            rom_table_[size_t(n)] = empty;
        } else if (a.cut) {
            Bytes bytes = Archive(ArchiveFiles(a), a.slot);
            // With the entry at 0x200 and 0x40 extra, 0x240 bytes are kept from 0x3FFFDC0, and
            // Place drops the tail. The minimum keeps the start from wrapping below 0.
            const uint32_t kept = std::min<uint32_t>(ArchiveEntryOffset(n, a.cut_entry) + a.cut_extra, kSize);
            const uint32_t at = kSize - kept;
            Place(at, std::move(bytes), what + " (cut by the end of the image)", true);
            rom_table_[size_t(n)] = at;
        } else if (a.offset != 0) {
            Place(a.offset, Archive(ArchiveFiles(a), a.slot), what);
            rom_table_[size_t(n)] = a.offset;
        } else {
            rom_table_[size_t(n)] = Allocate(Archive(ArchiveFiles(a), a.slot), what);
        }
    }
    // 19 words, then the 4 bytes of the 80-byte read that follow them.
    Bytes table(80, 0);
    for (int n = 0; n < kRomTableEntries; n++) {
        PutBe32(table, size_t(4 * n), rom_table_[size_t(n)]);
    }
    // Placed last, as the words are known only once the archives have their offsets.
    Place(kRomTableOffset, std::move(table), "ROM table");
}

Bytes Cart::Image() const {
    Bytes image(kSize, 0);
    for (const auto& [offset, piece] : pieces_) {
        std::memcpy(image.data() + offset, piece.bytes.data(), piece.bytes.size());
    }
    return image;
}

bool Cart::Write(const std::string& path) const {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const auto& [offset, piece] : pieces_) {
            out.seekp(std::streamoff(offset));
            out.write(reinterpret_cast<const char*>(piece.bytes.data()), std::streamsize(piece.bytes.size()));
        }
        // Closing flushes, so a late write error shows in the state tested next.
        out.close();
        if (!out) {
            return false;
        }
    }
    // Growing the file leaves the rest a hole, read as zeros.
    std::error_code ec;
    std::filesystem::resize_file(path, kSize, ec);
    return !ec;
}

}  // namespace SynthCart
