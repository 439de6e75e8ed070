/*
 * Keeps two sets of hue choices in g_stores, each a list of id and angle sorted by id. hue_store
 * reads a set from its file beside the save on first use, and hue_store_save writes the whole set
 * back when it has changed. Without a usable path the choices live in memory for the run. The
 * angle helpers wrap into one circle of kHueFullCircle units and test or move an angle against a
 * range.
 */
#include "port/enhancements/HueChoices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "port/enhancements/EnhFiles.h"
#include "port/runtime/flash.h"
#include "vev/platform/Platform.h"

namespace {

constexpr char kMagic[4] = {'Q', 'M', 'H', 'U'};
constexpr size_t kHeader = 16;
constexpr uint16_t kRecordSize = 12;
// 16 MiB, handed to enh_read_file as the size limit.
constexpr uint64_t kMaxFile = 16u << 20;
constexpr size_t kMaxName = 1023;

struct Loaded {
    HueChoiceStore store;
    bool loaded = false;
    bool warned_path = false;
    bool kept_in_place = false;  // a damaged file no name could take stays: never written over
};
Loaded g_stores[2];

const char* Suffix(HueStore which) {
    return which == HueStore::kHue ? "hue" : "shiny";
}

void Load(HueStore which, Loaded& s) {
    // Set before the read, so a missing or damaged file is tried once and not at each hue_store
    // call.
    s.loaded = true;
    s.kept_in_place = false;
    s.store.Clear();
    const std::string path = hue_store_path(which);
    if (path.empty()) {
        return;
    }
    std::vector<uint8_t> bytes;
    std::string reason;
    const int read = enh_read_file(path.c_str(), bytes, kMaxFile, &reason);
    if (read == 1) {
        return;  // no file yet
    }
    if (read == 0) {
        if (s.store.ReadFileBytes(bytes.data(), bytes.size()) == 0) {
            return;
        }
        reason = "not a colour-choice file";
    }
    s.store.Clear();
    // A file that is no regular file (a folder, a pipe, a device) is not moved aside: the save of the
    // choices refuses to replace it. One moved aside goes beside any moved aside before, which stays.
    // Where no name is free for it the file stays as it is and the choices last for this run:
    // nothing is written over it.
    std::string kept;
    if (read != -1) {
        size_t earlier = 0;
        std::string why;
        const std::filesystem::path bad =
            Vev::Platform::SetAsideFile(std::filesystem::u8path(path), ".bad", &earlier, why);
        if (!bad.empty()) {
            const std::u8string text = bad.u8string();
            kept = ", kept as " + std::string(text.begin(), text.end()) + Vev::Platform::BesideEarlierCopies(earlier);
        } else {
            s.kept_in_place = true;
            kept = "; it could not be set aside (" + why + "), so it stays as it is and the choices last for this run";
        }
    }
    std::fprintf(stderr, "[hue] %s could not be read (%s)%s\n", path.c_str(), reason.c_str(), kept.c_str());
}

}  // namespace

// 64-bit FNV-1a: each byte is mixed in by XOR before the multiplication. The ids in saved files
// come from this, so a change to the constants or the order would leave stored choices unfound.
uint64_t HashFnv1a64(const uint8_t* bytes, size_t length) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < length; i++) {
        hash ^= bytes[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

uint64_t hue_creature_id(uint8_t species, uint16_t trainer_id, uint16_t dv) {
    // The high byte goes first whatever the host's byte order: trainer id 0x1234 gives 0x12, 0x34.
    // The same creature therefore has the same id on each platform.
    const uint8_t bytes[6] = {2, species, uint8_t(trainer_id >> 8), uint8_t(trainer_id), uint8_t(dv >> 8),
                              uint8_t(dv)};
    const uint64_t id = HashFnv1a64(bytes, sizeof bytes);
    // 0 is no valid id, and ReadFileBytes drops records that carry it, so a hash of 0 becomes 1.
    return id != 0 ? id : 1;
}

// Takes an angle already within one circle and gives the upper half negative values. Exactly half
// a circle stays positive.
int32_t hue_signed(int32_t angle) {
    return angle > kHueFullCircle / 2 ? angle - kHueFullCircle : angle;
}

bool hue_in_range(int32_t angle, HueRange r) {
    if (!r.Limited()) {
        return true;
    }
    const int32_t a = hue_signed(angle);
    const int32_t lo = r.lo * 64, hi = r.hi * 64;
    // The bounds are scaled by 64 to the angle's units. With lo above hi the range runs across the
    // half-circle point: lo 170 and hi -170 take angles from 10880 up or from -10880 down.
    return r.lo <= r.hi ? (a >= lo && a <= hi) : (a >= lo || a <= hi);
}

int32_t hue_into_range(int32_t angle, HueRange r) {
    // The remainder of a negative number is negative in C++, so the circle is added and the
    // remainder taken again: -64 becomes kHueFullCircle - 64.
    const int32_t a = ((angle % kHueFullCircle) + kHueFullCircle) % kHueFullCircle;
    if (hue_in_range(a, r)) {
        return a;
    }
    auto distance = [a](int32_t bound) {
        const int32_t b = ((bound % kHueFullCircle) + kHueFullCircle) % kHueFullCircle;
        // Measured the shorter way round, so angles just either side of 0 count as near.
        const int32_t d = std::abs(a - b);
        return std::min(d, kHueFullCircle - d);
    };
    const int32_t lo = r.lo * 64, hi = r.hi * 64;
    // On equal distances the upper bound is taken. A bound may be negative, so it is wrapped
    // before it is returned.
    const int32_t bound = distance(lo) < distance(hi) ? lo : hi;
    return ((bound % kHueFullCircle) + kHueFullCircle) % kHueFullCircle;
}

bool HueChoiceStore::Find(uint64_t id, uint16_t* value) const {
    // The binary search relies on mEntries being in ascending id order, which Set and
    // ReadFileBytes keep.
    const auto it = std::lower_bound(mEntries.begin(), mEntries.end(), id,
                                     [](const Entry& e, uint64_t key) { return e.id < key; });
    if (it == mEntries.end() || it->id != id) {
        return false;
    }
    // A null value pointer makes this a plain test of whether the id is present.
    if (value != nullptr) {
        *value = it->value;
    }
    return true;
}

void HueChoiceStore::Set(uint64_t id, int32_t value) {
    const uint16_t v = uint16_t(((value % kHueFullCircle) + kHueFullCircle) % kHueFullCircle);
    const auto it = std::lower_bound(mEntries.begin(), mEntries.end(), id,
                                     [](const Entry& e, uint64_t key) { return e.id < key; });
    if (it != mEntries.end() && it->id == id) {
        // Setting the value already held leaves the store undirtied, so the next save writes no
        // file for it.
        if (it->value != v) {
            it->value = v;
            mDirty = true;
        }
        return;
    }
    // Room for 32 entries at first, then doubled each time it is full.
    if (mEntries.capacity() == 0) {
        mEntries.reserve(32);
    } else if (mEntries.size() == mEntries.capacity()) {
        mEntries.reserve(mEntries.capacity() * 2);
    }
    // Searched again because a reserve above may have moved the entries, which makes the earlier
    // iterator invalid.
    mEntries.insert(std::lower_bound(mEntries.begin(), mEntries.end(), id,
                                     [](const Entry& e, uint64_t key) { return e.id < key; }),
                    Entry{id, v});
    mDirty = true;
}

void HueChoiceStore::Remove(uint64_t id) {
    const auto it = std::lower_bound(mEntries.begin(), mEntries.end(), id,
                                     [](const Entry& e, uint64_t key) { return e.id < key; });
    if (it != mEntries.end() && it->id == id) {
        mEntries.erase(it);
        mDirty = true;
    }
}

// Also drops the changed mark, so a save straight after a Clear writes nothing.
void HueChoiceStore::Clear() {
    mEntries.clear();
    mDirty = false;
}

std::vector<uint8_t> HueChoiceStore::FileBytes() const {
    // A 16-byte header, 12 bytes per entry and a 4-byte checksum: two entries make 16 + 24 + 4 =
    // 44 bytes. Bytes not stored below, such as 12 to 15 of the header, stay zero.
    std::vector<uint8_t> b(kHeader + kRecordSize * mEntries.size() + 4, 0);
    std::memcpy(b.data(), kMagic, 4);
    enh_store16(&b[4], 1);
    enh_store16(&b[6], kRecordSize);
    enh_store32(&b[8], uint32_t(mEntries.size()));
    for (size_t i = 0; i < mEntries.size(); i++) {
        uint8_t* r = &b[kHeader + kRecordSize * i];
        enh_store32(r, uint32_t(mEntries[i].id));
        enh_store32(r + 4, uint32_t(mEntries[i].id >> 32));
        enh_store16(r + 8, mEntries[i].value);
    }
    // Must come last, as the checksum covers all the bytes before it.
    enh_store32(&b[b.size() - 4], enh_crc32(b.data(), b.size() - 4));
    return b;
}

// Returns 0 when the file is taken and -2 when it is refused. The list is emptied first, so a
// refusal leaves no old choices.
int HueChoiceStore::ReadFileBytes(const uint8_t* bytes, size_t length) {
    Clear();
    if (length < kHeader || std::memcmp(bytes, kMagic, 4) != 0 || enh_load16(bytes + 4) != 1) {
        return -2;
    }
    const uint16_t record = enh_load16(bytes + 6);
    const uint64_t count = enh_load32(bytes + 8);
    // Sizes in 64 bits: a count near 2^32 cannot wrap the check.
    if (record < kRecordSize || uint64_t(length) != kHeader + count * record + 4) {
        return -2;
    }
    if (enh_crc32(bytes, length - 4) != enh_load32(bytes + length - 4)) {
        return -2;
    }
    // Read whole, then put in the ids' order once: a file need not be in that order, and inserting
    // each record in its place would take a time that grows with the square of their number.
    std::vector<Entry> read;
    // The count has been checked against the real length by now, so a false one cannot ask for a
    // huge allocation.
    read.reserve(size_t(count));
    for (uint64_t i = 0; i < count; i++) {
        const uint8_t* r = bytes + kHeader + i * record;
        const uint64_t id = uint64_t(enh_load32(r)) | uint64_t(enh_load32(r + 4)) << 32;
        if (id != 0) {
            read.push_back({id, uint16_t(enh_load16(r + 8) % kHueFullCircle)});
        }
    }
    // The sort must be stable: equal ids keep their file order, which is what makes the last one
    // the later value.
    std::stable_sort(read.begin(), read.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    // Of an id met more than once the later value stays, as setting them one by one leaves it.
    for (const Entry& e : read) {
        if (!mEntries.empty() && mEntries.back().id == e.id) {
            mEntries.back().value = e.value;
        } else {
            mEntries.push_back(e);
        }
    }
    mDirty = false;
    return 0;
}

// An empty result means there is nowhere to store: Load then leaves the set empty, and
// hue_store_save reports success without writing.
std::string hue_store_path(HueStore which) {
    const char* flash = flash_file_path_c();
    if (flash == nullptr || flash[0] == '\0') {
        return "";
    }
    const std::string name = std::string(flash) + "." + Suffix(which);
    if (name.size() > kMaxName) {
        Loaded& s = g_stores[int(which)];
        if (!s.warned_path) {
            s.warned_path = true;
            std::fprintf(stderr, "[hue] the save's path is too long for %s choices beside it: they last for this run\n",
                         Suffix(which));
        }
        return "";
    }
    return name;
}

HueChoiceStore& hue_store(HueStore which) {
    Loaded& s = g_stores[int(which)];
    if (!s.loaded) {
        Load(which, s);
    }
    return s.store;
}

bool hue_store_save(HueStore which) {
    // Goes through hue_store, so the file is loaded before kept_in_place is looked at.
    HueChoiceStore& store = hue_store(which);
    if (!store.Dirty()) {
        return true;
    }
    const std::string path = hue_store_path(which);
    if (path.empty() || g_stores[int(which)].kept_in_place) {
        return true;  // choices for this run only
    }
    const std::vector<uint8_t> bytes = store.FileBytes();
    // After a failed write the store stays dirty, so a later save tries again.
    if (enh_write_file_atomic(path.c_str(), bytes.data(), bytes.size()) != 0) {
        std::fprintf(stderr, "[hue] could not write %s\n", path.c_str());
        return false;
    }
    store.SetDirty(false);
    return true;
}

void hue_stores_reset_for_tests() {
    for (Loaded& s : g_stores) {
        // Clears the loaded marks too, so the next hue_store call reads the file anew.
        s = Loaded{};
    }
}
