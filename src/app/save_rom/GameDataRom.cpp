/*
 * Turns the bytes of a cartridge image into a GameData, or into one sentence saying why it cannot.
 * EnsureGameData looks after the installed copy and calls LoadGameData, which reads and checks the
 * file and passes its bytes to GameDataFromImage; there Read walks the fixed tables first and the
 * message archive last. Image::At throws Refused when a range leaves the image, and
 * GameDataFromImage turns that into null plus text, so a GameData is handed out whole or not at
 * all.
 */
#include "app/save_rom/GameDataRom.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/RomCheck.h"
#include "host/address/szp.h"
#include "host/save/Gen1.h"
#include "host/save/SaveText.h"
#include "vev/platform/Platform.h"

namespace brevast_save {

namespace {

// The resident image: console 0x80000400 is cartridge offset 0x1000.
constexpr uint32_t Resident(uint32_t address) {
    // An address below 0x7FFFF400 would wrap to a huge offset, so one taken from the image is
    // compared first, as Read does for learnsets. 0x8009782A gives 0x9842A.
    return address - 0x7FFFF400u;
}

constexpr uint32_t kRomTable = 0x437720;
constexpr uint32_t kRomTableEntries = 19;
constexpr uint32_t kMessageArchive = 2;
constexpr uint32_t kSpeciesNameFile = 0;
constexpr uint32_t kMoveNameFile = 6;
constexpr uint32_t kItemNameFile = 8;

constexpr uint32_t kMoveRecords = Resident(0x8009782A);
constexpr uint32_t kMoveRecordSize = 6;
constexpr uint32_t kSpeciesBase = Resident(0x8009830A);
constexpr uint32_t kSpeciesBaseSize = 22;
constexpr uint32_t kGen1Species = Resident(0x800998AB);
constexpr uint32_t kGen1SpeciesSize = 9;
constexpr uint32_t kFamilies = Resident(0x8009D278);
constexpr uint32_t kFamilySize = 12;
constexpr uint32_t kBookToIndex = Resident(0x800976D7);
constexpr uint32_t kIndexToBook = Resident(0x8009776F);
// Pairs {catch-rate byte, item}, ended by a first byte of 0 or by the 28 bytes the table has.
constexpr uint32_t kCatchRateItems = Resident(0x80097684);
constexpr uint32_t kCatchRateItemsSize = 28;
// A learnset longer than this is no learnset: the walk stops there.
constexpr size_t kMaxLearnset = 128;
// No message file is near this size; a larger claim is a damaged header.
constexpr uint32_t kMaxFileSize = 1u << 24;

// Refusals carry their reason up to the caller.
struct Refused {
    std::string reason;
};

class Image {
  public:
    explicit Image(const Bytes& bytes) : b_(bytes) {}

    // The bytes [offset, offset + size), or a refusal naming what lies past the end.
    const uint8_t* At(uint64_t offset, uint64_t size, const char* what) const {
        // The subtraction cannot wrap because offset is compared first, and offset + size is never
        // formed, so it cannot overflow. With 100 bytes, offset 98 and size 4 fail, since 4 > 2.
        if (offset > b_.size() || size > b_.size() - offset) {
            throw Refused{std::string("the cartridge image ends before ") + what};
        }
        return b_.data() + offset;
    }
    uint32_t Be32(uint64_t offset, const char* what) const {
        const uint8_t* p = At(offset, 4, what);
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }

  private:
    // A reference, not a copy: the bytes must outlive the Image and the pointers At returned.
    const Bytes& b_;
};

uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// A file as the loaders see it: compressed files decoded, anything else as it stands.
Bytes FileBytes(const uint8_t* in, size_t size) {
    SzpHeader h{};
    if (!szp_read_header(in, size, &h)) {
        return Bytes(in, in + size);
    }
    if (h.stream_offset > size || h.total_size > kMaxFileSize) {
        throw Refused{"a compressed message file is damaged"};
    }
    Bytes out(h.total_size, 0);
    size_t produced = 0;
    // Decoding stops at decompressed_size or the buffer's end, whichever is less; the rest up to
    // total_size keeps its zeros unless a patch lands there.
    const SzpStatus status = szp_decode_stream(in + h.stream_offset, size - h.stream_offset, out.data(), out.size(),
                                               std::min<size_t>(h.decompressed_size, out.size()), &produced);
    if (status != SzpStatus::Ok) {
        throw Refused{std::string("a compressed message file is damaged (") + szp_status_text(status) + ")"};
    }
    // Patches go in after decoding, which would otherwise overwrite them. Each takes eight bytes
    // from offset 24 on: four bytes to copy, then a big-endian destination, so patch 2 sits at 40
    // and its destination at 44.
    for (uint32_t i = 0; i < h.patch_count; i++) {
        const uint64_t at = 24 + 8ull * i;
        if (at + 8 > size) {
            throw Refused{"a compressed message file is damaged"};
        }
        const uint32_t where = Be32(in + at + 4);
        if (where > out.size() || out.size() - where < 4) {
            throw Refused{"a compressed message file is damaged"};
        }
        std::memcpy(out.data() + where, in + at, 4);
    }
    return out;
}

// The entries of a message file, as upper-cased text; entries past its count are empty.
std::vector<std::string> MessageNames(const Bytes& file) {
    std::vector<std::string> names;
    if (file.size() < 4) {
        return names;
    }
    const uint32_t count = Be32(file.data());
    // Dividing the room instead of multiplying the count avoids overflow: a 12-byte file has room
    // for (12 - 4) / 4 = 2 entries.
    if (count > (file.size() - 4) / 4) {
        throw Refused{"a message file's index runs past the file"};
    }
    for (uint32_t e = 0; e < count; e++) {
        const uint32_t at = Be32(file.data() + 4 + 4 * e);
        if (at >= file.size()) {
            throw Refused{"a message file's entry lies past the file"};
        }
        // Offsets count from the file's start, and a text without a closing zero ends where the
        // file does.
        const auto end = std::find(file.begin() + at, file.end(), uint8_t(0));
        names.push_back(UpperCase(DecodeLatin1Text(file.data() + at, size_t(end - (file.begin() + at)))));
    }
    return names;
}

// Index entries are 16 bytes and follow a 16-byte header, so file 6 has its entry at archive +
// 112: offset from the archive's start, then size. The caller keeps n below the archive's file
// count, which is not tested here.
Bytes ArchiveFile(const Image& image, uint32_t archive, uint32_t n) {
    const uint64_t entry = uint64_t(archive) + 16 + 16ull * n;
    const uint32_t offset = image.Be32(entry, "the message archive's index");
    const uint32_t size = image.Be32(entry + 4, "the message archive's index");
    if (size > kMaxFileSize) {
        throw Refused{"a message file's size is damaged"};
    }
    return FileBytes(image.At(uint64_t(archive) + offset, size, "a message file"), size);
}

// Entry 0 names number 1, so table[0] is not touched. The shorter list ends the copy, and later
// names stay as they were.
void FillNames(std::vector<std::string>& table, const std::vector<std::string>& entries) {
    for (size_t n = 1; n < table.size() && n - 1 < entries.size(); n++) {
        table[n] = entries[n - 1];
    }
}

GameData Read(const Image& image) {
    GameData d = GameData::Empty();

    // The first generation's index maps must be the ones the first-generation codec knows.
    const uint8_t* to_index = image.At(kBookToIndex, 152, "the species index maps");
    const uint8_t* to_book = image.At(kIndexToBook, 191, "the species index maps");
    // Each number is followed both ways, book to index and back, so a difference in either map is
    // refused before any record is taken by book number.
    for (int book = 1; book <= vintari::kBookCount; book++) {
        if (to_index[book] != vintari::BookToIndex[book] || to_book[vintari::BookToIndex[book]] != book) {
            throw Refused{"the cartridge's first-generation species numbers are not the known ones"};
        }
    }

    const uint8_t* pairs = image.At(kCatchRateItems, kCatchRateItemsSize, "the catch-rate items");
    d.catch_rate_items.emplace();
    for (uint32_t i = 0; i + 1 < kCatchRateItemsSize && pairs[i] != 0; i += 2) {
        d.catch_rate_items->push_back({pairs[i], pairs[i + 1]});
    }

    const uint8_t* moves = image.At(kMoveRecords, uint64_t(kMoveRecordSize) * (GameData::kMoves + 1), "the move records");
    for (int m = 1; m <= GameData::kMoves; m++) {
        const uint8_t* r = moves + kMoveRecordSize * m;
        d.moves[size_t(m)] = {r[1], r[2], r[4]};
    }
    const uint8_t* base = image.At(kSpeciesBase, uint64_t(kSpeciesBaseSize) * (GameData::kSpecies + 1), "the species records");
    const uint8_t* gen1 = image.At(kGen1Species, uint64_t(kGen1SpeciesSize) * (vintari::kBookCount + 1), "the species records");
    const uint8_t* families = image.At(kFamilies, uint64_t(kFamilySize) * (GameData::kSpecies + 1), "the species families");
    for (int s = 1; s <= GameData::kSpecies; s++) {
        const uint8_t* r = base + kSpeciesBaseSize * s;
        SpeciesRow& row = d.species[size_t(s)];
        std::copy(r + 1, r + 7, row.base.begin());
        row.type1 = r[7];
        row.type2 = r[8];
        row.growth = r[12];
        if (s <= vintari::kBookCount) {
            row.special = gen1[kGen1SpeciesSize * s];
        }
        // Written before the skip for a species without a learnset, so that species still gets an
        // (empty) range: species s owns the pairs from learnset_start[s] up to learnset_start[s +
        // 1]. Eleven pairs for species 1 and none for species 2 give starts 0, 11, 11.
        d.learnset_start[size_t(s)] = uint16_t(d.learnset.size());
        const uint32_t learnset = Be32(families + kFamilySize * s + 8);
        if (learnset == 0) {
            continue;
        }
        if (learnset < 0x7FFFF400u) {
            throw Refused{"a species' learnset lies outside the resident data"};
        }
        size_t level1 = 0;
        for (size_t k = 0; k < kMaxLearnset; k++) {
            const uint8_t* e = image.At(uint64_t(learnset - 0x7FFFF400u) + 3 * k, 3, "a species' learnset");
            if (e[0] == 0) {
                break;
            }
            // Bits 2-3: the second-generation editions; bits 0-1: the first generation's.
            if ((e[2] & 0x0C) != 0) {
                d.learnset.push_back({e[0], e[1]});
            }
            // Keeps the first four different moves learnt at level 1, in table order. One entry
            // can feed both lists: flags 0x05 pass both masks.
            if (s <= vintari::kBookCount && e[0] == 1 && (e[2] & 0x03) != 0 && level1 < 4 &&
                std::find(row.level1_moves.begin(), row.level1_moves.end(), e[1]) == row.level1_moves.end()) {
                row.level1_moves[level1++] = e[1];
            }
        }
        // Tested before the next species stores its start, which would otherwise lose its high
        // bits in uint16_t.
        if (d.learnset.size() > 0xFFFF) {
            throw Refused{"the learnsets are too long"};
        }
    }
    d.learnset_start[GameData::kSpecies + 1] = uint16_t(d.learnset.size());

    const uint32_t archive = image.Be32(kRomTable + 4 * kMessageArchive, "the ROM table");
    const uint32_t files = image.Be32(uint64_t(archive) + 12, "the message archive");
    for (const auto& [file, table] : {std::pair{kSpeciesNameFile, &d.species_names}, std::pair{kMoveNameFile, &d.move_names},
                                      std::pair{kItemNameFile, &d.item_names}}) {
        // A file the archive does not have leaves its names as GameData::Empty() set them; the
        // image is not refused for it.
        if (file < files) {
            FillNames(*table, MessageNames(ArchiveFile(image, archive, file)));
        }
    }
    return d;
}

}  // namespace

// `error` is written on failure alone, so after a success it may still hold an older message.
// Exceptions other than Refused and Error, such as a failed allocation, pass through.
std::shared_ptr<const GameData> GameDataFromImage(const Bytes& image, std::string* error) {
    static_assert(kRomTableEntries > kMessageArchive);
    try {
        return std::make_shared<const GameData>(Read(Image(image)));
    } catch (const Refused& r) {
        if (error != nullptr) {
            *error = r.reason;
        }
    } catch (const Error& e) {
        if (error != nullptr) {
            *error = e.what();
        }
    }
    return nullptr;
}

std::shared_ptr<const GameData> LoadGameData(const std::string& path, std::string* error) {
    const auto fail = [&](const std::string& reason) -> std::shared_ptr<const GameData> {
        if (error != nullptr) {
            *error = reason;
        }
        return nullptr;
    };
    // Through the platform's regular-file reader: a pipe or a device is not waited on, and a file
    // longer than the cartridge is not read.
    Bytes image;
    std::string reason;
    if (!Vev::Platform::ReadWholeRegularFile(path.c_str(), Port::kRomImageSize, image, reason)) {
        // The platform's reason is matched by its first words; if that wording changed, an
        // oversized file would be reported as one that cannot be opened.
        return fail(reason.rfind("larger than", 0) == 0 ? std::string("Not the original dump")
                                                        : "Cannot open the file (" + reason + ")");
    }
    const std::string verdict = rom_check_image(image.data(), image.size());
    if (!verdict.empty()) {
        return fail(verdict);
    }
    return GameDataFromImage(image, error);
}

bool EnsureGameData(const std::string& path, std::string* error) {
    static std::mutex lock;
    static std::string loaded_from;
    static std::weak_ptr<const GameData> loaded;
    // Held during the load, so a second caller waits and then finds the data installed instead of
    // reading the file again.
    std::lock_guard<std::mutex> hold(lock);
    const auto current = CurrentGameData();
    // Data installed by other code through SetGameData fails this pointer comparison and is
    // replaced. The weak pointer recognises this function's own data without keeping it alive.
    if (current && current == loaded.lock() && loaded_from == path) {
        return true;
    }
    const auto data = LoadGameData(path, error);
    if (!data) {
        return false;
    }
    SetGameData(data);
    loaded = data;
    loaded_from = path;
    return true;
}

}  // namespace brevast_save
