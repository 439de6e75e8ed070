/*
 * Reads a Game Boy save into a JSON document and writes an edited document back into the same
 * bytes. DecodeGen1Save builds the document; EncodeGen1Save takes the old bytes with the document
 * before and after the edit, and ApplyEdit writes the parts that differ, so bytes the document
 * doesn't describe survive. The box writer notes which banks it changed in touched_, and the
 * checksums are renewed last, from that list. The list, item and flag helpers further down serve
 * both directions, so their offsets must stay in step. IdentifyGbRom stands apart: it names a
 * cartridge from its path and header.
 */
#include "port/save/Gen1Save.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "port/save/GbSaveParts.h"
#include "port/save/Gen1.h"
#include "port/save/SaveCodecs.h"
#include "vev/platform/Platform.h"

namespace brevast_save {

const MonListLayout kGen1BoxLayout = kGbSaveFirst.box_list;
const MonListLayout kGen1PartyLayout = kGbSaveFirst.party_list;

namespace {

// The first generation's layout outside Japan (data/save_format/gb_save_format.h): the document
// reads no other (of the Japanese releases' saves only the check is known).
constexpr const GbSaveLayout& kLayout = kGbSaveFirst;
constexpr int kBoxCount = int(kLayout.box_count);
// Capacities count entries, not bytes: a list takes a count byte, two bytes per entry and an end
// byte, so the bag's 20 entries span 42 bytes.
constexpr size_t kBagCapacity = 20;
constexpr size_t kPcCapacity = 50;

// Built on first use and then shared; names are fields of 11 bytes.
CodecPtr NameCodec() {
    static const CodecPtr codec = TextCodec(11, TextEncoding::Handheld);
    return codec;
}

// Offset of a box's own slot in the banks. The current box also has a working copy at box_copy,
// which this does not give.
size_t BoxSlot(int box) {
    return GbSave_BoxAt(kLayout, uint32_t(box));
}

// A count of 0 followed by the 0xFF that ends the species list, the same two bytes EncodeMonList
// writes for an empty list.
Bytes EmptyBox() {
    Bytes box(kLayout.box_size, 0);
    box[1] = 0xFF;
    return box;
}

void PutFlags(uint8_t* flags, const std::set<int64_t>& numbers) {
    PutFlagSet(flags, kLayout.book_bytes, vintari::kBookCount, numbers);
}

}  // namespace

// Refusing any other size here is what lets the other methods index bytes_ by layout offsets
// without checking bounds.
Gen1Save::Gen1Save(Bytes bytes) : bytes_(std::move(bytes)) {
    if (bytes_.size() != kGbSaveSize) {
        throw Error("a Game Boy Vintari save is " + std::to_string(kGbSaveSize) + " bytes, got " +
                    std::to_string(bytes_.size()));
    }
}

bool Gen1Save::ChecksumValid() const {
    return GbSave_CheckPasses(kLayout, bytes_.data());
}

// The top bit of the current-box byte tells whether the box slots have been set up; the lower
// seven bits hold the box number.
bool Gen1Save::BoxesInitialised() const {
    return (bytes_[kLayout.current_box] & 0x80) != 0;
}

// 0x83 gives box 3. A number past the last box, such as 0x8C (12), falls back to box 0 so that
// callers always get a valid index.
int Gen1Save::CurrentBox() const {
    const int box = bytes_[kLayout.current_box] & 0x7F;
    return box < kBoxCount ? box : 0;
}

// The current box is tested first because its contents are read from the working copy, even while
// the slots are not yet set up. Any other box is then reported as empty, since its slot may hold
// arbitrary bytes.
Bytes Gen1Save::BoxBytes(int box) const {
    if (box == CurrentBox()) {
        return Bytes(bytes_.begin() + kLayout.box_copy, bytes_.begin() + kLayout.box_copy + kLayout.box_size);
    }
    if (!BoxesInitialised()) {
        return EmptyBox();
    }
    const size_t at = BoxSlot(box);
    return Bytes(bytes_.begin() + ptrdiff_t(at), bytes_.begin() + ptrdiff_t(at + kLayout.box_size));
}

// Keeps each bank once, however many of its boxes are written.
void Gen1Save::Touch(int bank) {
    if (std::find(touched_.begin(), touched_.end(), bank) == touched_.end()) {
        touched_.push_back(bank);
    }
}

// Writes one box and records its bank, but leaves the checksums stale: ApplyEdit renews them after
// its last change.
void Gen1Save::WriteBox(int box, const Json& entries) {
    if (box < 0 || box >= kBoxCount) {
        throw Error("box must be 0..11");
    }
    // The first box write sets up all slots. Setting the flag without emptying them would make
    // BoxBytes read whatever the other slots held as real boxes. The |= keeps the current box
    // number (0x03 becomes 0x83), and both banks are marked because both changed.
    if (!BoxesInitialised()) {
        const Bytes empty = EmptyBox();
        for (int b = 0; b < kBoxCount; b++) {
            std::copy(empty.begin(), empty.end(), bytes_.begin() + ptrdiff_t(BoxSlot(b)));
        }
        bytes_[kLayout.current_box] |= 0x80;
        Touch(0);
        Touch(1);
    }
    Touch(box / int(kLayout.boxes_per_bank));
    // Encodes over the box's present contents. This must follow the set-up above, or a slot's old
    // bytes would not yet have been replaced by an empty list.
    const Bytes now = EncodeMonList(kGen1BoxLayout, BoxBytes(box), entries);
    // The current box goes to the working copy as well as to its slot; BoxBytes reads the copy, so
    // writing the slot alone would lose the edit.
    if (box == CurrentBox()) {
        std::copy(now.begin(), now.end(), bytes_.begin() + kLayout.box_copy);
    }
    std::copy(now.begin(), now.end(), bytes_.begin() + ptrdiff_t(BoxSlot(box)));
}

// Compares the two documents, not the document with the bytes, so `before` must be what these
// bytes decode to. Play time and the current box number are not taken from the document.
void Gen1Save::ApplyEdit(const Json& before, const Json& now) {
    CheckBoxes(now, kBoxCount);
    // Every step works on a copy, so a refused edit leaves the save as it was.
    const Bytes original = bytes_;
    touched_.clear();
    try {
        const Json& t0 = before.at("trainer");
        const Json& t1 = now.at("trainer");
        uint8_t* b = bytes_.data();
        for (const auto& [key, at] : {std::pair{"name", kLayout.name}, std::pair{"rival", kLayout.rival}}) {
            if (t0.at(key) != t1.at(key)) {
                const Bytes name = NameCodec()->Encode(t1.at(key));
                std::copy(name.begin(), name.end(), b + at);
            }
        }
        // Stored high byte first: 0x1234 becomes 0x12, 0x34. A value outside 16 bits, negative
        // ones included, is refused rather than cut.
        if (t0.at("id") != t1.at("id")) {
            const int64_t id = ToInt(t1.at("id"));
            if (id < 0 || id > 0xFFFF) {
                throw Error("int too big to convert");
            }
            b[kLayout.trainer_id] = uint8_t(id >> 8);
            b[kLayout.trainer_id + 1] = uint8_t(id);
        }
        // Two decimal digits per byte, filled from the last byte back: 123456 gives 0x56, then
        // 0x34, then 0x12. The clamp to 999999 keeps the value within the six digits.
        if (t0.at("money") != t1.at("money")) {
            int64_t money = std::clamp<int64_t>(ToInt(t1.at("money")), 0, 999999);
            for (int i = 2; i >= 0; i--) {
                b[kLayout.money + size_t(i)] = uint8_t(((money / 10) % 10) << 4 | (money % 10));
                money /= 100;
            }
        }
        if (t0.at("badges") != t1.at("badges")) {
            // Only the low eight bits are kept, so unlike the trainer id an oversized value is not
            // refused.
            b[kLayout.badges] = uint8_t(ToInt(t1.at("badges")) & 0xFF);
        }
        // A document may lack this key; when both do, null equals null and the byte stays as it
        // is.
        const Json happy_before = ValueOr(t0, "mascot_happiness", nullptr);
        const Json happy_now = ValueOr(t1, "mascot_happiness", nullptr);
        if (happy_before != happy_now) {
            b[kLayout.mascot_happiness] = uint8_t(std::clamp<int64_t>(ToInt(happy_now), 0, 255));
        }
        const Json& log0 = before.at("vintalog");
        const Json& log1 = now.at("vintalog");
        for (const auto& [key, at] : {std::pair{"owned", kLayout.owned}, std::pair{"seen", kLayout.seen}}) {
            // Compared sorted, so a list that was merely reordered is not rewritten.
            if (SortedInts(log0.at(key)) != SortedInts(log1.at(key))) {
                PutFlags(b + at, IntSet(log1.at(key)));
            }
        }
        for (const auto& [key, at, capacity] :
             {std::tuple{"bag", kLayout.bag, kBagCapacity}, std::tuple{"pc_items", kLayout.pc_items, kPcCapacity}}) {
            if (before.at(key) != now.at(key)) {
                EncodeItemList(b + at, now.at(key), capacity);
            }
        }
        if (before.at("party") != now.at("party")) {
            const Json& party = now.at("party");
            // Checked only when the party changed, so a save whose party already reads as empty
            // can still have other parts edited.
            if (ListSize(party) == 0) {
                throw Error("the party needs at least one Vintari");
            }
            const Bytes old(bytes_.begin() + kLayout.party, bytes_.begin() + kLayout.party + kGen1PartyLayout.total);
            const Bytes list = EncodeMonList(kGen1PartyLayout, old, party);
            std::copy(list.begin(), list.end(), bytes_.begin() + kLayout.party);
        }
        const Json& boxes0 = before.at("boxes");
        const Json& boxes1 = now.at("boxes");
        for (int i = 0; i < kBoxCount; i++) {
            // Unchanged boxes are skipped, so an edit elsewhere neither sets up the slots nor
            // marks a bank.
            if (boxes0.at(size_t(i)) != boxes1.at(size_t(i))) {
                WriteBox(i, boxes1.at(size_t(i)));
            }
        }
        // Only species absent from the whole old document count as new. Moving a creature between
        // party and boxes adds nothing, and clearing the flag of one already held is respected.
        const std::set<int64_t> had = SpeciesInDocument(before);
        std::set<int64_t> added;
        for (int64_t n : SpeciesInDocument(now)) {
            if (!had.count(n)) {
                added.insert(n);
            }
        }
        if (!added.empty()) {
            for (const size_t at : {kLayout.owned, kLayout.seen}) {
                // Read back from the bytes, not from the document, so that the flag changes
                // written above are kept and the new species join them.
                std::set<int64_t> set = IntSet(DecodeFlagSet(bytes_.data() + at));
                set.insert(added.begin(), added.end());
                PutFlags(bytes_.data() + at, set);
            }
        }
        std::vector<int> banks = touched_;
        std::sort(banks.begin(), banks.end());
        // Must stay the last step: any byte changed after it could leave a checksum that no longer
        // matches.
        FixChecksums(banks);
    } catch (...) {
        // The steps above write straight into bytes_, so a refusal half-way, say a bad party after
        // a new name, is undone from the snapshot before the same exception goes on to the caller.
        bytes_ = original;
        touched_.clear();
        throw;
    }
}

// The main data is sealed on every call, a box bank only when listed; numbers other than 0 and 1
// are ignored.
void Gen1Save::FixChecksums(const std::vector<int>& touched_banks) {
    GbSave_Seal(kLayout, bytes_.data());
    for (int bank : touched_banks) {
        if (bank >= 0 && bank <= 1) {
            GbSave_SealBoxBank(kLayout, bytes_.data(), uint32_t(bank));
        }
    }
}

// Decodes even when the check fails; "valid" carries the result and the caller decides what to do
// with it.
Json DecodeGen1Save(const Gen1Save& save) {
    const uint8_t* b = save.bytes().data();
    Json doc = Json::object();
    doc["format"] = kGen1Format;
    doc["valid"] = save.ChecksumValid();
    int64_t money = 0;
    // Undoes the two-digits-per-byte form: 0x12, 0x34, 0x56 runs 12, 1234, 123456. A half-byte
    // above 9 is no digit, and the amount is then shown as 0; if the edit leaves that 0 alone, the
    // original bytes stay.
    for (size_t i = 0; i < 3; i++) {
        const uint8_t hi = b[kLayout.money + i] >> 4;
        const uint8_t lo = b[kLayout.money + i] & 15;
        if (hi > 9 || lo > 9) {
            money = -1;
            break;
        }
        money = money * 100 + hi * 10 + lo;
    }
    doc["trainer"] = {{"name", NameCodec()->Decode(b + kLayout.name)},
                      {"rival", NameCodec()->Decode(b + kLayout.rival)},
                      {"id", (b[kLayout.trainer_id] << 8) | b[kLayout.trainer_id + 1]},
                      {"money", money < 0 ? 0 : money},
                      {"badges", b[kLayout.badges]},
                      {"mascot_happiness", b[kLayout.mascot_happiness]},
                      {"playtime", {{"hours", b[kLayout.hours]}, {"minutes", b[kLayout.minutes]}, {"seconds", b[kLayout.seconds]}}}};
    doc["vintalog"] = {{"owned", DecodeFlagSet(b + kLayout.owned)}, {"seen", DecodeFlagSet(b + kLayout.seen)}};
    doc["bag"] = DecodeItemList(b + kLayout.bag, kBagCapacity);
    doc["pc_items"] = DecodeItemList(b + kLayout.pc_items, kPcCapacity);
    doc["party"] = DecodeMonList(kGen1PartyLayout, b + kLayout.party);
    doc["current_box"] = save.CurrentBox();
    Json boxes = Json::array();
    for (int i = 0; i < kBoxCount; i++) {
        // Goes through BoxBytes to get the working copy for the current box. The temporary lives
        // until the end of the statement, so its pointer holds for the decode.
        boxes.push_back(DecodeMonList(kGen1BoxLayout, save.BoxBytes(i).data()));
    }
    doc["boxes"] = boxes;
    return doc;
}

// Works on its own Gen1Save and leaves old_bytes alone. Throws on a wrong size or a refused edit,
// so a returned value is a complete, sealed save.
Bytes EncodeGen1Save(const Bytes& old_bytes, const Json& before, const Json& now) {
    Gen1Save save(old_bytes);
    save.ApplyEdit(before, now);
    return save.TakeBytes();
}

// `bytes` must span the whole layout, as no length is passed. A count above the capacity, such as
// 0xFF, is taken for no list at all.
Json DecodeMonList(const MonListLayout& layout, const uint8_t* bytes) {
    Json list = Json::array();
    const size_t count = bytes[0];
    if (count == 0 || count > layout.capacity) {
        return list;
    }
    // The shared codec's form joins what the list keeps in three tables: 33 record bytes, the
    // nickname at 33 and the original trainer's name at 44. A party record's further bytes are not
    // decoded; EncodeMonList works them out again.
    uint8_t form[55];
    for (size_t i = 0; i < count; i++) {
        std::memcpy(form, bytes + layout.records + i * layout.record_size, 33);
        std::memcpy(form + 33, bytes + layout.nicknames + 11 * i, 11);
        std::memcpy(form + 44, bytes + layout.ot_names + 11 * i, 11);
        list.push_back(vintari::SharedMonCodec().Decode(form));
    }
    return list;
}

namespace {

// The record of the old list whose first 33 bytes are these, or null.
const uint8_t* SameRecord(const MonListLayout& layout, const Bytes& old_bytes, const uint8_t* first33) {
    // The search is by content, not by position, so a creature moved within the list still finds
    // its old record.
    const size_t count = old_bytes.empty() ? 0 : old_bytes[0];
    for (size_t j = 0; j < count && j < layout.capacity; j++) {
        const size_t at = layout.records + j * layout.record_size;
        // The bounds test comes first, because the old bytes may be shorter than the layout.
        if (at + layout.record_size <= old_bytes.size() && std::equal(first33, first33 + 33, old_bytes.begin() + ptrdiff_t(at))) {
            return old_bytes.data() + at;
        }
    }
    return nullptr;
}

}  // namespace

Bytes EncodeMonList(const MonListLayout& layout, const Bytes& old_bytes, const Json& list) {
    const size_t count = ListSize(list);
    if (count > layout.capacity) {
        throw Error("at most " + std::to_string(layout.capacity) + " Vintari");
    }
    // Starting from the old bytes keeps whatever the new list does not overwrite; a shorter input
    // is padded with zeros.
    Bytes out = old_bytes;
    out.resize(layout.total, 0);
    out[0] = uint8_t(count);
    // The end mark follows the last species byte: with 3 entries the species are at 1 to 3 and
    // 0xFF at 4.
    out[1 + count] = 0xFF;
    const std::vector<Json> entries = ListEntries(list);
    for (size_t i = 0; i < entries.size(); i++) {
        const Json& entry = entries[i];
        const Bytes form = vintari::SharedMonCodec().Encode(entry);
        out[1 + i] = form[0];
        uint8_t* record = out.data() + layout.records + i * layout.record_size;
        std::copy(form.begin(), form.begin() + 33, record);
        // Party and box lists are told apart by record size alone. A party record also carries the
        // level at 33 and five stats from 34 to 43.
        if (layout.record_size == kGen1PartyLayout.record_size) {
            // Stats are worked out by book number, so a species index without one cannot be stored
            // in the party.
            const std::optional<uint32_t> book = vintari::BookFromIndex(form[0]);
            if (!book) {
                throw Error("'NoneType' object is not subscriptable");
            }
            const int64_t level = ToInt(entry.at("level"));
            if (level < 0 || level > 255) {
                throw Error("byte must be in range(0, 256)");
            }
            record[33] = uint8_t(level);
            if (const auto stats = vintari::ComputeStats(*book, level, ValueOr(entry, "dvs", Json::object()),
                                                         ValueOr(entry, "stat_exp", Json::object()))) {
                const char* names[5] = {"hp", "atk", "def", "spd", "spc"};
                for (int s = 0; s < 5; s++) {
                    // Each stat is two bytes, high byte first: an hp of 300 puts 0x01 at 34 and
                    // 0x2C at 35.
                    const int64_t v = (*stats)[names[s]].get<int64_t>();
                    record[34 + 2 * s] = uint8_t(v >> 8);
                    record[35 + 2 * s] = uint8_t(v);
                }
            } else if (const uint8_t* same = SameRecord(layout, old_bytes, form.data())) {
                // Without the species' base values a creature keeps the stats it was read with.
                std::copy(same + 34, same + 44, record + 34);
            }
        }
        // The names swap order here: the form has the nickname first, while the list keeps each
        // kind in its own table of 11-byte steps, so entry 2 starts 22 bytes in.
        PutNameUpToEnd(out.data() + layout.ot_names + 11 * i, form.data() + 44, 11);
        PutNameUpToEnd(out.data() + layout.nicknames + 11 * i, form.data() + 33, 11);
    }
    return out;
}

// Entry i sits at 1 + 2i and 2 + 2i, after the count byte. As with creature lists, an impossible
// count reads as empty.
Json DecodeItemList(const uint8_t* bytes, size_t capacity) {
    Json list = Json::array();
    const size_t count = bytes[0];
    if (count == 0 || count > capacity) {
        return list;
    }
    for (size_t i = 0; i < count; i++) {
        list.push_back({{"item", bytes[1 + 2 * i]}, {"quantity", bytes[2 + 2 * i]}});
    }
    return list;
}

// The caller must provide 2 + 2 * capacity bytes at `bytes`; bytes after the new end mark are left
// as they were.
void EncodeItemList(uint8_t* bytes, const Json& list, size_t capacity) {
    const size_t count = ListSize(list);
    if (count > capacity) {
        throw Error("there is room for " + std::to_string(capacity) + " items at most");
    }
    // Every entry is checked before the list is written.
    std::vector<std::pair<uint8_t, uint8_t>> pairs;
    for (const Json& entry : ListEntries(list)) {
        const int64_t item = ToInt(entry.at("item"));
        if (item < 0 || item > 255) {
            throw Error("byte must be in range(0, 256)");
        }
        // An item number out of range is refused, but a quantity is pulled into 1 to 99: 0 becomes
        // 1 and 250 becomes 99.
        pairs.emplace_back(uint8_t(item), uint8_t(std::clamp<int64_t>(ToInt(entry.at("quantity")), 1, 99)));
    }
    bytes[0] = uint8_t(count);
    for (size_t i = 0; i < pairs.size(); i++) {
        bytes[1 + 2 * i] = pairs[i].first;
        bytes[2 + 2 * i] = pairs[i].second;
    }
    bytes[1 + 2 * count] = 0xFF;
}

Json DecodeFlagSet(const uint8_t* flags) {
    return DecodeFlags(flags, vintari::kBookCount);
}

// Keeps duplicates, so [1, 1] and [1] compare as different; the flags written through IntSet come
// out the same for both.
std::vector<int64_t> SortedInts(const Json& list) {
    std::vector<int64_t> out;
    for (const Json& e : ListEntries(list)) {
        out.push_back(ToInt(e));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::set<int64_t> IntSet(const Json& list) {
    const std::vector<int64_t> v = SortedInts(list);
    return std::set<int64_t>(v.begin(), v.end());
}

std::set<int64_t> SpeciesInDocument(const Json& document) {
    std::set<int64_t> out;
    CollectSpecies(out, document.at("party"));
    for (const Json& box : document.at("boxes")) {
        CollectSpecies(out, box);
    }
    return out;
}

// The language comes from the two paths alone and the edition from the header's title. If the
// header cannot be read or no key matches, the general title and an empty kind are returned.
Json IdentifyGbRom(const std::string& rom_path, const std::string& other_path) {
    const std::string both = rom_path + other_path;
    bool german = false;
    for (const char* marker : {"Germany", "(G)", "_de.", "_de/"}) {
        german = german || both.find(marker) != std::string::npos;
    }
    Json result = {{"title", "Vintari (Game Boy)"}, {"kind", ""}, {"lang", german ? "de" : "en"}};
    if (rom_path.empty()) {
        return result;
    }
    // Only a regular file's header is read: a pipe or a device named as the cartridge holds nothing up.
    std::vector<uint8_t> header;
    std::string reason;
    // The title field ends at 0x143: a shorter file has no whole title.
    if (!Vev::Platform::ReadRegularFileStart(rom_path.c_str(), 0x150, header, reason) || header.size() < 0x144) {
        return result;
    }
    // The 16 bytes from 0x134 to 0x143, which the size check above guarantees. Padding bytes stay
    // in the string and do not disturb the search.
    std::string title(reinterpret_cast<const char*>(header.data() + 0x134), 16);
    // The keys below are in capitals, so the title is raised to match them; only ASCII letters
    // change.
    for (char& c : title) {
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
        }
    }
    static const struct {
        const char* key;
        const char* kind;
        const char* english;
        const char* german;
    } kEditions[] = {
        {"PAR", "parsel", "Vintari Parsel", "Vintari Parsrel"},
        {"TAMBER", "tamber", "Vintari Tamber", "Vintari Tambrel"},
        {"LINTOR", "lintor", "Vintari Lintor", "Vintari Lintrel"},
        {"VOSKEL", "voskel", "Vintari Voskel", "Vintari Voskrel"},
    };
    // A key may stand anywhere in the title, and the first match in table order wins.
    for (const auto& e : kEditions) {
        if (title.find(e.key) != std::string::npos) {
            result["kind"] = e.kind;
            result["title"] = german ? e.german : e.english;
            break;
        }
    }
    return result;
}

}  // namespace brevast_save
