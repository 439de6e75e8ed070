/*
 * Turns the raw bytes of a save into a JSON document and writes an edited document back.
 * DecodeGen2Save reads at the offsets of one of two layouts; Gen2Save::ApplyEdit compares a before
 * and an after document, rewrites the parts that differ and then renews the checksums. Creature
 * lists and item pockets share one shape, a count byte, the entries and an 0xFF end, and their
 * encoders gather every entry before the first write. The current box is stored twice, in its slot
 * and in a working copy, which decode and edit both take into account.
 */
#include "port/save/Gen2Save.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "port/save/GbSaveParts.h"
#include "port/save/Gen2.h"
#include "vev/platform/Platform.h"

namespace brevast_save {

const Gen2MonListLayout kGen2PartyLayout = kGbSaveSecond.party_list;
const Gen2MonListLayout kGen2BoxLayout = kGbSaveSecond.box_list;

namespace {

constexpr size_t kTmHmCount = 57;
constexpr size_t kFlagBytes = 32;

// The Hemlar/Dovrin layout or the Quessel one (data/save_format/gb_save_format.h); the document
// reads the saves of every region but Japan and Korea.
const GbSaveLayout& LayoutOf(bool quessel) {
    return *GbSave_LayoutFor(quessel ? GbEdition::Quessel : GbEdition::Hemlar, GbRegion::Other);
}

// The offset is a pointer to member, so one table serves both layouts: l.*p.offset picks the
// number from whichever is in use.
struct Pocket {
    const char* key;
    uint32_t GbSaveLayout::*offset;
    size_t capacity;
    bool quantities;
};
// The capacity counts entries, not bytes. A full bag takes 1 + 2 * 20 + 1 = 42 bytes, full key
// items 1 + 25 + 1 = 27.
constexpr Pocket kPockets[] = {{"bag", &GbSaveLayout::bag, 20, true},
                               {"key_items", &GbSaveLayout::key_items, 25, false},
                               {"balls", &GbSaveLayout::balls, 12, true},
                               {"pc_items", &GbSaveLayout::pc_items, 50, true}};

// A value that is no integer counts as 0 instead of failing the edit; the caller's clamp then
// applies, so unreadable money becomes 0 and an unreadable quantity 1.
int64_t IntOrZero(const Json& v) {
    try {
        return ToInt(v);
    } catch (const Error&) {
        return 0;
    }
}

// An out-of-range box number falls back to box 0. Decode and edit must both ask here, or they
// would disagree on which box the working copy belongs to.
int CurrentBoxOf(const Bytes& b, const GbSaveLayout& l) {
    const int box = b[l.current_box];
    return box < int(l.box_count) ? box : 0;
}

void PutFlags(uint8_t* flags, const std::set<int64_t>& numbers) {
    PutFlagSet(flags, kFlagBytes, vintari::kGen2SpeciesCount, numbers);
}

// Has to run first: ApplyEdit later indexes boxes and tmhm with operator[], which does not check
// the range of a const Json array.
void CheckShape(const Json& now, const GbSaveLayout& l) {
    CheckBoxes(now, l.box_count);
    const Json& tmhm = now.at("tmhm");
    if (!tmhm.is_array() || tmhm.size() != kTmHmCount) {
        throw Error("tmhm must be a list of 57 counts");
    }
}

bool IsEgg(const Json& mon) {
    return mon.is_object() && mon.contains("egg") && Truthy(mon["egg"]);
}

}  // namespace

Gen2Save::Gen2Save(Bytes bytes_in, bool quessel_in) : bytes(std::move(bytes_in)), quessel(quessel_in) {
    // The offsets of the layout are used without further range checks, so the exact size is a
    // precondition of everything else here.
    if (bytes.size() != kGbSaveSize) {
        throw Error("a Hemlar/Dovrin/Quessel save is " + std::to_string(kGbSaveSize) + " bytes, got " +
                    std::to_string(bytes.size()));
    }
}

bool Gen2Save::ChecksumValid() const {
    return GbSave_CheckPasses(LayoutOf(quessel), bytes.data());
}

void Gen2Save::FixChecksums() {
    GbSave_Seal(LayoutOf(quessel), bytes.data());
}

// The before document should be the one decoded from these same bytes. A value equal in both
// documents is not written, even where the bytes hold something else.
Gen2Save& Gen2Save::ApplyEdit(const Json& before, const Json& now) {
    const GbSaveLayout& l = LayoutOf(quessel);
    CheckShape(now, l);
    // The steps work on a copy that replaces the bytes only when every step succeeded.
    Bytes b = bytes;
    const Json& t0 = before.at("trainer");
    const Json& t1 = now.at("trainer");
    for (const auto& [key, at] : {std::pair{"name", l.name}, std::pair{"rival", l.rival}}) {
        if (t0.at(key) != t1.at(key)) {
            const Bytes name = EncodeGen2Text(t1.at(key), 8);
            PutNameUpToEnd(b.data() + at, name.data(), name.size());
        }
    }
    if (t0.at("id") != t1.at("id")) {
        // Stored high byte first: 1234 is 0x04D2, so 04 then D2. 70000 is held at 65535 instead of
        // wrapping.
        const int64_t id = std::clamp<int64_t>(IntOrZero(t1.at("id")), 0, 65535);
        b[l.trainer_id] = uint8_t(id >> 8);
        b[l.trainer_id + 1] = uint8_t(id);
    }
    if (t0.at("money") != t1.at("money")) {
        // Three plain binary bytes, highest first: 999999 is 0x0F423F, stored as 0F 42 3F.
        const int64_t money = std::clamp<int64_t>(IntOrZero(t1.at("money")), 0, 999999);
        b[l.money] = uint8_t(money >> 16);
        b[l.money + 1] = uint8_t(money >> 8);
        b[l.money + 2] = uint8_t(money);
    }
    if (t0.at("badges") != t1.at("badges")) {
        const int64_t badges = IntOrZero(t1.at("badges"));
        // Low byte first, unlike the id and the money: 0x0103 is stored as 03 01, the order the
        // decode expects.
        b[l.badges] = uint8_t(badges);
        b[l.badges + 1] = uint8_t(badges >> 8);
    }
    const Json& log0 = before.at("vintalog");
    const Json& log1 = now.at("vintalog");
    for (const auto& [key, at] : {std::pair{"owned", l.owned}, std::pair{"seen", l.seen}}) {
        // Compared as sets, so a reordered list or a repeated number is no change and leaves the
        // flags alone.
        const std::set<int64_t> edited = Gen2IntSet(log1.at(key));
        if (Gen2IntSet(log0.at(key)) != edited) {
            PutFlags(b.data() + at, edited);
        }
    }
    for (const Pocket& p : kPockets) {
        if (before.at(p.key) != now.at(p.key)) {
            EncodeGen2ItemList(b.data() + l.*p.offset, now.at(p.key), p.capacity, p.quantities);
        }
    }
    if (before.at("tmhm") != now.at("tmhm")) {
        for (size_t i = 0; i < kTmHmCount; i++) {
            const int64_t v = IntOrZero(now["tmhm"][i]);
            // One byte for each machine, held to 0-99: -3 becomes 0 and 150 becomes 99.
            b[l.machines + i] = uint8_t(v < 1 ? 0 : std::min<int64_t>(v, 99));
        }
    }
    if (before.at("party") != now.at("party")) {
        // Boxes may be emptied, the party may not. The test sits inside the change check, so a
        // party that already decoded as empty does not block other edits.
        if (ListSize(now["party"]) == 0) {
            throw Error("the party needs at least one Vintari");
        }
        EncodeGen2MonList(kGen2PartyLayout, b.data() + l.party, now["party"]);
    }
    // Taken from the save, not from the document: a changed current_box in the document has no
    // effect.
    const int current = CurrentBoxOf(b, l);
    const Json& boxes0 = before.at("boxes");
    for (int i = 0; i < int(l.box_count); i++) {
        const Json& box = now["boxes"][size_t(i)];
        // An unchanged current box is skipped too, so its slot may go on differing from the
        // working copy the document was read from.
        if (boxes0.at(size_t(i)) == box) {
            continue;
        }
        uint8_t* slot = b.data() + GbSave_BoxAt(l, uint32_t(i));
        EncodeGen2MonList(kGen2BoxLayout, slot, box);
        if (i == current) {
            // The decode reads the current box from the working copy, so without this the edit
            // would not show when the save is decoded again.
            std::copy(slot, slot + kGen2BoxLayout.total, b.begin() + ptrdiff_t(l.box_copy));
        }
    }
    // Species that are new to the party and boxes become owned and seen: {25} before and {1, 25}
    // now adds 1. Taking a creature out clears no flag.
    const std::set<int64_t> had = Gen2SpeciesInDocument(before);
    std::set<int64_t> added;
    for (int64_t s : Gen2SpeciesInDocument(now)) {
        if (!had.count(s)) {
            added.insert(s);
        }
    }
    if (!added.empty()) {
        for (const size_t at : {l.owned, l.seen}) {
            // Read back from the working bytes, after the vintalog step, so the additions join an
            // edited list instead of replacing it.
            std::set<int64_t> set = Gen2IntSet(DecodeGen2FlagSet(b.data() + at));
            set.insert(added.begin(), added.end());
            PutFlags(b.data() + at, set);
        }
    }
    bytes = std::move(b);
    // Comes last because the checksums must cover the final bytes. It runs even when nothing
    // differed.
    FixChecksums();
    return *this;
}

Json DecodeGen2Save(const Gen2Save& save) {
    const GbSaveLayout& l = LayoutOf(save.quessel);
    const Bytes& b = save.bytes;
    const int current = CurrentBoxOf(b, l);
    Json doc = Json::object();
    doc["format"] = kGen2Format;
    doc["quessel"] = save.quessel;
    // A failed check is only reported here; the decode goes on regardless.
    doc["valid"] = save.ChecksumValid();
    // The playtime is for reading only, since ApplyEdit never writes it.
    doc["trainer"] = {{"name", DecodeGen2Text(b.data() + l.name)},
                      {"rival", DecodeGen2Text(b.data() + l.rival)},
                      {"id", (b[l.trainer_id] << 8) | b[l.trainer_id + 1]},
                      {"money", (b[l.money] << 16) | (b[l.money + 1] << 8) | b[l.money + 2]},
                      {"badges", b[l.badges] | (b[l.badges + 1] << 8)},
                      {"playtime",
                       {{"hours", (b[l.hours] << 8) | b[l.hours + 1]}, {"minutes", b[l.minutes]}, {"seconds", b[l.seconds]}}}};
    doc["vintalog"] = {{"owned", DecodeGen2FlagSet(b.data() + l.owned)}, {"seen", DecodeGen2FlagSet(b.data() + l.seen)}};
    for (const Pocket& p : kPockets) {
        doc[p.key] = DecodeGen2ItemList(b.data() + l.*p.offset, p.capacity, p.quantities);
    }
    doc["tmhm"] = Json(std::vector<int>(b.begin() + ptrdiff_t(l.machines), b.begin() + ptrdiff_t(l.machines + kTmHmCount)));
    doc["party"] = DecodeGen2MonList(kGen2PartyLayout, b.data() + l.party);
    doc["current_box"] = current;
    Json boxes = Json::array();
    for (int i = 0; i < int(l.box_count); i++) {
        // The current box comes from the working copy, the others from their slots.
        boxes.push_back(DecodeGen2MonList(kGen2BoxLayout, b.data() + (i == current ? l.box_copy : GbSave_BoxAt(l, uint32_t(i)))));
    }
    doc["boxes"] = boxes;
    return doc;
}

Json DecodeGen2MonList(const Gen2MonListLayout& layout, const uint8_t* bytes) {
    Json list = Json::array();
    const size_t count = bytes[0];
    // A count above the capacity makes the whole list read as empty, which also keeps the loop
    // within the layout.
    if (count == 0 || count > layout.capacity) {
        return list;
    }
    const bool party = layout.record_size == vintari::kGen2PartyRecord;
    for (size_t i = 0; i < count; i++) {
        // The egg mark is the 0xFD in the species list after the count, not part of the record.
        // Names take 11 bytes each, so the third creature has its mark at byte 3 and its names 22
        // bytes into each name block.
        list.push_back(vintari::DecodeGen2Mon(bytes + layout.records + i * layout.record_size, party,
                                              bytes + layout.ot_names + 11 * i, bytes + layout.nicknames + 11 * i,
                                              bytes[1 + i] == 0xFD));
    }
    return list;
}

namespace {

// The record and names of one creature of a list: its own bytes while it is unchanged, else built
// from its fields.
Bytes CreatureBytes(const Gen2MonListLayout& layout, const Json& mon) {
    const bool party = layout.record_size == vintari::kGen2PartyRecord;
    if (mon.is_object() && mon.contains("_raw")) {
        const Bytes raw = FromHex(mon["_raw"].get<std::string>());
        const bool egg = IsEgg(mon);
        // The 22 extra bytes are the two names of 11, trainer first.
        if (raw.size() == layout.record_size + 22) {
            const Json decoded = vintari::DecodeGen2Mon(raw.data(), party, raw.data() + layout.record_size,
                                                        raw.data() + layout.record_size + 11, egg);
            // The stored bytes count only if they decode to exactly this creature. Any edited
            // field, such as a level raised from 20 to 21, breaks the match and the creature is
            // built from its fields.
            if (decoded == mon) {
                return raw;
            }
        }
        // A party creature moved into a box keeps its record and names; its battle state goes.
        if (!party && raw.size() == vintari::kGen2PartyRecord + 22) {
            Json decoded = vintari::DecodeGen2Mon(raw.data(), true, raw.data() + vintari::kGen2PartyRecord,
                                                  raw.data() + vintari::kGen2PartyRecord + 11, egg);
            Json copy = mon;
            // Dropped from both sides, so the match holds whether or not the moved creature still
            // carries them.
            for (const char* key : {"status", "hp", "_raw"}) {
                decoded.erase(key);
                copy.erase(key);
            }
            if (decoded == copy) {
                // The box record is the leading part of the party record; the names are then moved
                // up behind it, the shape EncodeGen2MonList expects.
                Bytes out(raw.begin(), raw.begin() + ptrdiff_t(vintari::kGen2BoxRecord));
                out.insert(out.end(), raw.begin() + ptrdiff_t(vintari::kGen2PartyRecord), raw.end());
                return out;
            }
        }
    }
    // Also the way for a box creature moved into the party, whose stored bytes are too short for a
    // party record.
    return vintari::EncodeGen2Mon(mon, party);
}

}  // namespace

void EncodeGen2MonList(const Gen2MonListLayout& layout, uint8_t* bytes, const Json& list) {
    const size_t count = ListSize(list);
    if (count > layout.capacity) {
        throw Error("at most " + std::to_string(layout.capacity) + " Vintari");
    }
    // Every creature is encoded before the list changes.
    const std::vector<Json> entries = ListEntries(list);
    std::vector<Bytes> encoded;
    for (const Json& mon : entries) {
        encoded.push_back(CreatureBytes(layout, mon));
    }
    bytes[0] = uint8_t(count);
    for (size_t i = 0; i < encoded.size(); i++) {
        const Bytes& e = encoded[i];
        // The record keeps the real species in its first byte; only the list entry shows the egg.
        bytes[1 + i] = IsEgg(entries[i]) ? 0xFD : e[0];
        std::copy(e.begin(), e.begin() + ptrdiff_t(layout.record_size), bytes + layout.records + i * layout.record_size);
        PutNameUpToEnd(bytes + layout.ot_names + 11 * i, e.data() + layout.record_size, 11);
        PutNameUpToEnd(bytes + layout.nicknames + 11 * i, e.data() + layout.record_size + 11, 11);
    }
    // Six creatures put the end mark at byte 7. Records and names past the count keep their old
    // bytes.
    bytes[1 + count] = 0xFF;
}

Json DecodeGen2ItemList(const uint8_t* bytes, size_t capacity, bool quantities) {
    Json list = Json::array();
    const size_t count = bytes[0];
    if (count == 0 || count > capacity) {
        return list;
    }
    const size_t step = quantities ? 2 : 1;
    for (size_t i = 0; i < count; i++) {
        // A pocket without quantities reports 1 for each item, so all pockets look alike in the
        // document.
        list.push_back({{"item", bytes[1 + step * i]}, {"quantity", quantities ? bytes[2 + step * i] : 1}});
    }
    return list;
}

void EncodeGen2ItemList(uint8_t* bytes, const Json& list, size_t capacity, bool quantities) {
    const size_t count = ListSize(list);
    if (count > capacity) {
        throw Error("there is room for " + std::to_string(capacity) + " items at most");
    }
    std::vector<std::pair<uint8_t, uint8_t>> pairs;
    for (const Json& entry : ListEntries(list)) {
        const Json& item = entry.at("item");
        int64_t number = 0;
        if (item.is_string()) {
            number = vintari::Gen2ItemIndex(item.get<std::string>());
        }
        // A string that names no item gets a second try as a number; if that fails too, the 0 is
        // refused below.
        if (number == 0) {
            try {
                number = ToInt(item);
            } catch (const Error&) {
                number = 0;
            }
        }
        // Item 0 ends a pocket in the game; a number outside 1-255 names no item.
        if (number < 1 || number > 255) {
            throw Error("unknown item " + item.dump());
        }
        // A missing quantity means 1; a given one is held to 1-99, so 0 becomes 1 and 150 becomes
        // 99.
        int64_t quantity = 1;
        if (entry.is_object() && entry.contains("quantity")) {
            quantity = IntOrZero(entry["quantity"]);
        }
        pairs.emplace_back(uint8_t(number), uint8_t(std::clamp<int64_t>(quantity, 1, 99)));
    }
    bytes[0] = uint8_t(count);
    const size_t step = quantities ? 2 : 1;
    for (size_t i = 0; i < pairs.size(); i++) {
        bytes[1 + step * i] = pairs[i].first;
        if (quantities) {
            bytes[2 + step * i] = pairs[i].second;
        }
    }
    // Three items end at byte 7 with quantities and at byte 4 without.
    bytes[1 + step * count] = 0xFF;
}

Json DecodeGen2FlagSet(const uint8_t* flags) {
    return DecodeFlags(flags, vintari::kGen2SpeciesCount);
}

std::set<int64_t> Gen2IntSet(const Json& list) {
    std::set<int64_t> out;
    for (const Json& e : ListEntries(list)) {
        out.insert(IntOrZero(e));
    }
    return out;
}

std::set<int64_t> Gen2SpeciesInDocument(const Json& document) {
    std::set<int64_t> out;
    const auto take = [&](const Json& list) {
        for (const Json& mon : ListEntries(list)) {
            if (mon.is_object() && mon.contains("species") && !IsEgg(mon)) {
                // Index 0 means no known species and is passed over, as eggs are, so neither sets
                // a flag.
                if (const uint32_t s = vintari::Gen2SpeciesIndex(mon["species"])) {
                    out.insert(s);
                }
            }
        }
    };
    take(document.at("party"));
    for (const Json& box : document.at("boxes")) {
        take(box);
    }
    return out;
}

std::string Gen2RomEdition(const std::string& path) {
    // Only a regular file's header is read: a pipe or a device named as the cartridge holds nothing up.
    std::vector<uint8_t> header;
    std::string reason;
    // A file that is unreadable, too short or marked for a region outside the layouts gives an
    // empty string, the same answer as an unknown title.
    if (!Vev::Platform::ReadRegularFileStart(path.c_str(), 0x150, header, reason) || header.size() < 0x150 ||
        header[0x14A] == 0 || header[0x142] == 'J' || header[0x142] == 'K') {
        return {};
    }
    // The explicit length keeps zero bytes inside the title from cutting it short.
    const std::string title(reinterpret_cast<const char*>(header.data() + 0x134), 15);
    if (title.find("VX_QUESSEL") != std::string::npos) {
        return "quessel";
    }
    if (title.find("VINTARI_HML") != std::string::npos) {
        return "hemlar";
    }
    if (title.find("VINTARI_DVR") != std::string::npos) {
        return "dovrin";
    }
    return {};
}

}  // namespace brevast_save
