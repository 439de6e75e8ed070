/*
 * Turns a FlashRAM image into a JSON document and turns changes to that document back into sealed
 * bytes. Export writes the raw image next to a decoded view of each element; Import rebuilds the
 * model from that raw image, exports it again and applies each difference through Edit.
 * ElementView does the decoding and patching between the two, using one codec layout per block
 * type. Edits change image_ only, while base_ stays as the reference that SelfCheck and Write
 * compare against. Write therefore comes last, and refuses when the self-check finds a problem or
 * the file on disk no longer equals base_.
 */
#include "host/save/FlashModel.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <memory>

#include "host/save/AtomicSave.h"
#include "host/save/FlashCreature.h"
#include "host/save/SaveCodecs.h"
#include "vev/platform/Platform.h"

namespace brevast_save {

namespace {

constexpr ByteOrder kLe = ByteOrder::Little;
constexpr int64_t kNoSavedRun = 0xFFFF;  // the saved party's header word without a run

// A member the view computes itself (flag byte, entry area): decodes as null, never patched.
class Hidden final : public Codec {
  public:
    using Codec::Codec;
    Json Decode(const uint8_t*) const override { return nullptr; }
    Bytes Encode(const Json&) const override { return Bytes(length, 0); }
    // The bytes stay as they are because ElementView::Patch writes the flag byte and the entry
    // area itself, after the body codec has run.
    void Patch(uint8_t*, const Json&, const Json&, const std::string&) const override {}
};

// A function-local static is built on the first call, so the codecs do not depend on the order in
// which globals are initialised.
CodecPtr U8() {
    static const CodecPtr c = IntCodec(1, false, kLe);
    return c;
}
CodecPtr U16() {
    static const CodecPtr c = IntCodec(2, false, kLe);
    return c;
}
CodecPtr U32() {
    static const CodecPtr c = IntCodec(4, false, kLe);
    return c;
}
CodecPtr Hide(size_t length) {
    return std::make_shared<Hidden>(length);
}
// A handheld name of `size` bytes holding at most `codes` codes and its terminator.
CodecPtr Name(size_t size, size_t codes) {
    return TextCodec(size, TextEncoding::Handheld, codes);
}

// The 60-byte stored creature's fields.
CodecPtr CreatureFields() {
    // FollowExperience repeats offsets 0, 8 and 29 as plain numbers, so moving species, experience
    // or level here means changing it as well.
    static const CodecPtr c = StructCodec(kCreatureStoredSize,
                                          {{0, "species", U8()},
                                           {1, "held_item", U8()},
                                           {2, "moves", BytesCodec(4)},
                                           {6, "trainer_id", U16()},
                                           {8, "experience", U32()},
                                           {12, "stat_exp", ArrayCodec(U16(), 5)},
                                           {22, "dv", U16()},
                                           {24, "pp", BytesCodec(4)},
                                           {28, "friendship", U8()},
                                           {29, "level", U8()},
                                           {30, "flags", U8()},
                                           {32, "virus", U8()},
                                           {33, "caught", BytesCodec(2)},
                                           {kCreatureStoredNickname, "nickname", Name(kCreatureStoredNicknameSize, 10)},
                                           {kCreatureStoredTrainer, "trainer_name", Name(kCreatureStoredTrainerSize, 10)}},
                                          false);
    return c;
}

// The stored creature: its level follows its experience as the game recomputes it (where the game
// data gives the species' growth), so "level" changes only with them, to the level they give.
class StoredCreatureCodec final : public Codec {
  public:
    StoredCreatureCodec() : Codec(kCreatureStoredSize) {}
    Json Decode(const uint8_t* bytes) const override { return CreatureFields()->Decode(bytes); }
    // The level in `value` is written first and then replaced when StoredLevelForExp has an
    // answer; without game data for the species it stands.
    Bytes Encode(const Json& value) const override {
        Bytes bytes = CreatureFields()->Encode(value);
        FollowExperience(bytes.data());
        return bytes;
    }
    // A changed level is a claim to be checked, not a value to be written. The field codec gets
    // the old level in its place, and the byte is recomputed afterwards if the species or the
    // experience changed.
    void Patch(uint8_t* bytes, const Json& before, const Json& now, const std::string& path) const override {
        Json fields = now;
        if (now.is_object() && before.is_object() && now.contains("level")) {
            const Json level = now.at("level");
            // Where `before` has no level, the new one stands in for it and the check below finds
            // no difference.
            fields["level"] = ValueOr(before, "level", level);
            if (level != fields["level"]) {
                const std::optional<int64_t> follows =
                    StoredLevelForExp(ToInt(ValueOr(now, "species", 0)), ToInt(ValueOr(now, "experience", 0)));
                // Without the species' growth data no level can be confirmed, so any change of
                // level is refused.
                if (!follows || level != Json(*follows)) {
                    throw Error(path + "/level follows the experience");
                }
            }
        }
        CreatureFields()->Patch(bytes, before, fields, path);
        // Other edits, such as a new nickname, leave the level byte alone even if it disagrees
        // with the experience.
        if (ValueOr(before, "species", nullptr) != ValueOr(now, "species", nullptr) ||
            ValueOr(before, "experience", nullptr) != ValueOr(now, "experience", nullptr)) {
            FollowExperience(bytes);
        }
    }

  private:
    static void FollowExperience(uint8_t* bytes) {
        // Reads species and experience from the bytes, so it has to run after they are written.
        // With no answer the level byte stays.
        if (const std::optional<int64_t> level = StoredLevelForExp(bytes[0], Save_Read32(bytes + 8))) {
            bytes[29] = uint8_t(*level);
        }
    }
};

CodecPtr CreatureCodec() {
    static const CodecPtr c = std::make_shared<StoredCreatureCodec>();
    return c;
}

CodecPtr ItemEntryCodec() {
    static const CodecPtr c = StructCodec(2, {{0, "item", U8()}, {1, "quantity", U8()}}, false);
    return c;
}

CodecPtr OptionsCodec() {
    return StructCodec(kSaveOptionsSize,
                       {{kSaveOptionsOutput, "output", U8()},
                        {kSaveOptionsFlags, "option_flags", U8()},
                        {kSaveOptionsRoundWord, "round_word", U16()},
                        {4, "bytes_4", BytesCodec(4)},
                        {kSaveOptionsFlagWord, "flag_word", U32()},
                        {12, "bytes_12", BytesCodec(4)}},
                       false);
}

// The fields run from 0 to 23 without a gap. A name ending in a number is a raw view of the bytes
// from that offset.
CodecPtr RoundRecordCodec() {
    return StructCodec(kSaveRoundRecordSize,
                       {{0, "group0_rooms", U16()},
                        {2, "group2_rooms", U16()},
                        {4, "group1_rooms", U16()},
                        {6, "completion", BytesCodec(4)},
                        {10, "present", U8()},
                        {11, "byte_11", U8()},
                        {12, "battle_bits", U8()},
                        {13, "bytes_13", BytesCodec(11)}},
                       false);
}

// The header the session keeps with a saved party.
CodecPtr SuspendedHeaderCodec() {
    // Import reads "mode" to tell whether a run is saved: 0xFFFF means there is none.
    return StructCodec(kSavePartyHeaderSize,
                       {{0, "mode", U16()},
                        {2, "room", U16()},
                        {4, "second_round", U8()},
                        {5, "match", U8()},
                        {6, "result", U8()},
                        {7, "match_count", U8()},
                        {8, "entry_word", U16()},
                        {10, "name", TextCodec(12, TextEncoding::Latin1)},
                        {22, "entry_mask", U8()}},
                       false);
}

// How one decoded block type is shown: a structure over the element without its footer whose
// members "_flag" and "_entries" stand for the flag byte and the entry area, a list of up to
// `capacity` entries whose count the view keeps.
struct ElementView {
    CodecPtr body;
    uint32_t count_offset = 0;  // 0: no list
    bool count_word = false;    // signed 16-bit count (else a byte)
    // Counted in bytes from the start of the element, as count_offset is.
    uint32_t first_entry = 0;
    uint32_t capacity = 0;
    // Null for a view without a list. Decode and Patch test this member, not count_offset.
    CodecPtr entry;
    bool header = false;        // value word and name that set the used bit

    // The count is returned as stored and may lie outside the list: a word of 0xFFFF reads as -1,
    // which Decode shows as no entries.
    int64_t StoredCount(const uint8_t* bytes) const {
        return count_word ? int16_t(Save_Read16(bytes + count_offset)) : bytes[count_offset];
    }

    Json Decode(const uint8_t* bytes) const {
        Json v = body->Decode(bytes);
        v.erase("_flag");
        v.erase("_entries");
        v["used"] = (bytes[0] & kSaveFlagUsed) != 0;
        if (entry) {
            // The count comes from the save, so it is clamped before it drives the loop; otherwise
            // a large one would read past the entry area.
            const int64_t shown = std::clamp<int64_t>(StoredCount(bytes), 0, capacity);
            Json entries = Json::array();
            for (int64_t i = 0; i < shown; i++) {
                entries.push_back(entry->Decode(bytes + first_entry + size_t(i) * entry->length));
            }
            v["entries"] = std::move(entries);
        }
        return v;
    }

    // `before` must be what Decode returned for these same bytes. `now` is taken by value because
    // its view-only members are stripped before the body codec sees it.
    void Patch(uint8_t* bytes, const Json& before, Json now, const std::string& path) const {
        if (!now.is_object()) {
            throw Error(path + " must be an object");
        }
        // These placeholders are added to both sides further down, so one supplied by the document
        // would be overwritten without a word if it were not refused here.
        for (const char* own : {"_flag", "_entries"}) {
            if (now.contains(own)) {
                throw Error("unknown member " + path + "/" + own);
            }
        }
        // A document that leaves out "used" or "entries" leaves them unchanged.
        const Json used = ValueOr(now, "used", before.at("used"));
        const Json entries = entry ? ValueOr(now, "entries", before.at("entries")) : Json();
        Json plain = before;
        // Both sides get the same null placeholders, so the members the body codec knows but the
        // document lacks are present and equal.
        for (Json* v : {&now, &plain}) {
            v->erase("used");
            v->erase("entries");
            (*v)["_flag"] = nullptr;
            if (entry) {
                (*v)["_entries"] = nullptr;
            }
        }
        body->Patch(bytes, plain, now, path);

        bool set_used = Truthy(used);
        // The inner defaults make a missing value or name count as unchanged. A real change sets
        // the used bit even when the document says "used": false.
        if (header && (ValueOr(before, "value", 0) != ValueOr(now, "value", ValueOr(before, "value", 0)) ||
                       ValueOr(before, "name", "") != ValueOr(now, "name", ValueOr(before, "name", "")))) {
            set_used = true;  // as the game's header setter does
        }
        // The dirty bit is dropped with each edit, and bits other than these two are kept.
        bytes[0] = uint8_t((bytes[0] & ~(kSaveFlagUsed | kSaveFlagDirty)) | (set_used ? kSaveFlagUsed : 0));

        // An unchanged list is skipped entirely, so a stored count that Decode only clamped for
        // display is not rewritten.
        if (entry && entries != before.at("entries")) {
            PatchEntries(bytes, before.at("entries"), entries, path + "/entries");
        }
    }

    // Entries are matched by position, not by content. Removing the first of three patches slots 0
    // and 1 with what followed them, empties slot 2 and sets the count to 2.
    void PatchEntries(uint8_t* bytes, const Json& before, const Json& now, const std::string& path) const {
        if (!now.is_array()) {
            throw Error(path + " must be an array");
        }
        // Checked before the first write, since the loop runs only up to the capacity and would
        // silently drop the rest.
        if (now.size() > capacity) {
            throw Error(path + ": at most " + std::to_string(capacity) + " entries");
        }
        for (size_t i = 0; i < capacity; i++) {
            uint8_t* slot = bytes + first_entry + i * entry->length;
            const std::string at = path + "/" + std::to_string(i);
            if (i < now.size() && i < before.size()) {
                entry->Patch(slot, before[i], now[i], at);
            } else if (i < now.size()) {
                // A new entry is written whole (a copied creature keeps its level); its members
                // are checked as an edit of what it encodes to.
                Bytes encoded;
                try {
                    encoded = entry->Encode(now[i]);
                } catch (...) {
                    RethrowNamingMember(at, now[i]);
                }
                std::memcpy(slot, encoded.data(), entry->length);
                // The scratch copy is thrown away: patching it only makes the codec check the new
                // entry's members. The slot is already written by then, but Edit discards its
                // working image when this throws.
                Bytes scratch = encoded;
                entry->Patch(scratch.data(), entry->Decode(encoded.data()), now[i], at);
            } else if (i < before.size()) {
                std::memset(slot, 0, entry->length);  // a removed entry's slot is emptied
            }
        }
        // Compared with the number of entries shown, so replacing entries one for one leaves the
        // count field alone.
        if (now.size() != before.size()) {
            if (count_word) {
                Save_Write16(bytes + count_offset, uint16_t(now.size()));
            } else {
                bytes[count_offset] = uint8_t(now.size());
            }
        }
    }
};

// The type must have a layout, as the pointer is dereferenced unchecked; the callers pass 16, 17,
// 18, 20 and 21.
const SaveBlockLayout& LayoutOf(int32_t type) {
    return *Save_GetBlockLayout(type);
}

// Builds the view that types 16 to 18 share: flag byte, count byte at 1, value word at 2, name and
// entry list. `fields` adds what a single type has besides.
ElementView ListView(int32_t type, std::vector<Field> fields, CodecPtr entry) {
    const SaveBlockLayout& l = LayoutOf(type);
    ElementView v;
    v.count_offset = 1;
    v.first_entry = l.first_entry;
    v.capacity = l.capacity;
    v.entry = std::move(entry);
    v.header = true;
    fields.push_back({0, "_flag", Hide(1)});
    // The count is shown but not editable, because PatchEntries derives it from the length of
    // "entries".
    fields.push_back({1, "count", ReadOnly(U8())});
    fields.push_back({2, "value", U16()});
    fields.push_back({kSaveHeaderName, "name", Name(kSaveHeaderNameSize, 11)});
    // The area is measured with the layout's entry size, while Decode and PatchEntries step by the
    // codec's length, so the two have to agree.
    fields.push_back({l.first_entry, "_entries", Hide(size_t(l.capacity) * l.entry_size)});
    // The structure ends where the footer starts, which keeps the footer out of the document; Edit
    // writes it when it seals the element.
    v.body = StructCodec(l.footer, std::move(fields), false);
    return v;
}

// A null result means the type has no decoded view: FlashElementDocument then shows only its
// status, and Import refuses any change to it.
const ElementView* ViewOf(int32_t type) {
    static const ElementView team = ListView(16, {{kSaveTeamSlotValueByte, "value_byte", U8()}}, CreatureCodec());
    static const ElementView box =
        ListView(17, {{kSaveBoxName, "box_name", Name(kSaveBoxNameSize, 15)}}, CreatureCodec());
    static const ElementView items = ListView(18, {}, ItemEntryCodec());
    static const ElementView settings = [] {
        ElementView v;
        v.body = StructCodec(LayoutOf(20).footer,
                             {{0, "_flag", Hide(1)},
                              {kSaveSettingsOptions, "options", OptionsCodec()},
                              {kSaveSettingsProgress, "progress", BytesCodec(kSaveProgressSize)},
                              {kSaveSettingsRounds, "rounds", ArrayCodec(RoundRecordCodec(), 2)},
                              {kSaveSettingsUnlocks, "unlocks", BytesCodec(kSaveUnlocksSize)},
                              {kSaveSettingsPairBytes, "pair_bytes", BytesCodec(2)}},
                             false);
        return v;
    }();
    static const ElementView party = [] {
        ElementView v;
        v.count_offset = kSavePartyCount;
        // This count is a signed word, not a byte as in the other lists. `header` stays false, so
        // here the used bit follows "used" alone.
        v.count_word = true;
        v.first_entry = kSavePartyMembers;
        v.capacity = kSavePartyMax;
        v.entry = CreatureCodec();
        v.body = StructCodec(LayoutOf(21).footer,
                             {{0, "_flag", Hide(1)},
                              {kSavePartyHeader, "header", SuspendedHeaderCodec()},
                              {kSavePartyCount, "count", ReadOnly(IntCodec(2, true, kLe))},
                              {kSavePartyMembers, "_entries", Hide(kSavePartyMax * kCreatureStoredSize)}},
                             false);
        return v;
    }();
    switch (type) {
        case 16: return &team;
        case 17: return &box;
        case 18: return &items;
        case 20: return &settings;
        case 21: return &party;
        default: return nullptr;
    }
}

// Where an element stands in the document.
struct Place {
    const char* group;  // "teams", "boxes", "item_lists", "settings", "saved_party", "other"
    Json path;          // the key path below the document
};

// The path is both the element's place in the document and its name in error messages. Numeric
// keys are array indices, so box 1, index 2 of type 16 is teams/1/2.
Place PlaceOf(const SaveElement& e) {
    switch (e.type) {
        case 16: return {"teams", Json::array({"teams", e.box, e.index})};
        case 17: return {"boxes", Json::array({"boxes", e.index})};
        case 18: return {"item_lists", Json::array({"item_lists", e.index})};
        case 20: return {"settings", Json::array({"settings"})};
        case 21: return {"saved_party", Json::array({"saved_party"})};
        default: return {"other", Json::array({"other", "type_" + std::to_string(e.type)})};
    }
}

Json::json_pointer PointerOf(const Json& path) {
    Json::json_pointer p;
    for (const Json& key : path) {
        p /= key.is_string() ? key.get<std::string>() : std::to_string(key.get<int>());
    }
    return p;
}

// `copy` is 0 for the primary and 1 for the backup. Nothing is bounds-checked, so the image must
// have its full size.
const uint8_t* CopyAt(const Bytes& image, const SaveElement& e, int copy) {
    return image.data() + Save_ImageOffset(e, copy);
}

bool IsValid(const Bytes& image, const SaveElement& e, int copy) {
    return Save_IsBlockValid(CopyAt(image, e, copy), e.size);
}

// The live copy: the primary when valid, else the backup when valid, else -1.
int LiveCopy(const Bytes& image, const SaveElement& e) {
    return IsValid(image, e, 0) ? 0 : IsValid(image, e, 1) ? 1 : -1;
}


std::string ElementName(const SaveElement& e) {
    return JoinPath(PlaceOf(e).path);
}

Json ImageDocument(const Bytes& image) {
    Json copies = Json::array();
    for (uint32_t at = 0; at < kSaveImageSize; at += kSaveBankSize) {
        copies.push_back(RawText(image.data() + at, kSaveBankSize));
    }
    return copies;
}

// Import builds its model from this result without calling CheckFlashImageSize, so the number of
// bank copies has to be right here.
Bytes ImageFromDocument(const Json& copies) {
    if (!copies.is_array() || copies.size() != 2 * kSaveBankCount) {
        throw Error("image must hold " + std::to_string(2 * kSaveBankCount) + " bank copies");
    }
    Bytes image;
    image.reserve(kSaveImageSize);
    for (size_t n = 0; n < copies.size(); n++) {
        try {
            const Bytes bytes = ParseRaw(copies[n].get<std::string>(), kSaveBankSize);
            image.insert(image.end(), bytes.begin(), bytes.end());
        } catch (...) {
            // Names the bank copy at fault, for example image/3.
            RethrowNamingMember("image/" + std::to_string(n), copies[n]);
        }
    }
    return image;
}

}  // namespace

Bytes ReadFileBytes(const std::string& path, uint64_t limit) {
    Bytes bytes;
    std::string reason;
    if (!Vev::Platform::ReadWholeRegularFile(path.c_str(), limit, bytes, reason)) {
        throw Error("cannot read " + path + " (" + reason + ")");
    }
    return bytes;
}

Bytes CheckFlashImageSize(Bytes bytes) {
    if (bytes.size() != kSaveImageSize) {
        throw Error("a Vintari Brevast FlashRAM image is " + std::to_string(kSaveImageSize) + " bytes, got " +
                    std::to_string(bytes.size()));
    }
    return bytes;
}

Bytes ReadFlashImageFile(const std::string& path) {
    // A file shorter than an image passes the read and is refused by the size check.
    return CheckFlashImageSize(ReadFileBytes(path, kSaveImageSize));
}

CopyStatus StatusOf(const uint8_t* element, uint32_t size) {
    if (Save_IsBlockValid(element, size)) {
        return CopyStatus::Valid;
    }
    // The size test comes first because the offsets below would otherwise point before the
    // element.
    if (size > kSaveFooterSize && Save_Read32(element + size - kSaveFooterSize) == kSaveMarkerPending &&
        Save_Read16(element + size - 2) == uint16_t(Save_SumBlockBytes(element, size) ^ 0x00FF)) {
        return CopyStatus::Pending;
    }
    return CopyStatus::Invalid;
}

const char* StatusText(CopyStatus status) {
    switch (status) {
        case CopyStatus::Valid: return "valid";
        case CopyStatus::Pending: return "pending";
        default: return "invalid";
    }
}

// The fields come from the live copy only. With no valid copy the element shows just its two
// statuses and a null "live".
Json FlashElementDocument(const Bytes& image, const SaveElement& e) {
    Json v = Json::object();
    const int live = LiveCopy(image, e);
    if (const ElementView* view = ViewOf(e.type); view != nullptr && live >= 0) {
        v = view->Decode(CopyAt(image, e, live));
    }
    v["status"] = {{"primary", StatusText(StatusOf(CopyAt(image, e, 0), e.size))},
                   {"backup", StatusText(StatusOf(CopyAt(image, e, 1), e.size))}};
    v["live"] = live == 0 ? Json("primary") : live == 1 ? Json("backup") : Json();
    return v;
}

FlashModel FlashModel::FromImage(Bytes image) {
    return FlashModel(CheckFlashImageSize(std::move(image)));
}

FlashModel FlashModel::Blank() {
    // Erased flash memory reads as 0xFF.
    return FlashModel(Bytes(kSaveImageSize, 0xFF));
}

Json FlashModel::Export() const {
    Json doc = Json::object();
    doc["format"] = kFlashFormat;
    doc["version"] = kFlashVersion;
    doc["image"] = ImageDocument(image_);
    doc["valid_elements"] = ValidElementCount();
    for (uint32_t n = 0; n < kSaveElementCount; n++) {
        const SaveElement& e = Save_ElementInCheckOrder(n);
        // Assigning through a JSON pointer creates the missing levels, as arrays where the key is
        // a number, so the order of the elements does not matter.
        doc[PointerOf(PlaceOf(e).path)] = FlashElementDocument(image_, e);
    }
    return doc;
}

// The image inside the document is the starting point, and the decoded members count only where
// they differ from what that image decodes to. Members left out at the top level mean no change,
// and "valid_elements" is accepted but not read.
FlashModel FlashModel::Import(const Json& document) {
    if (!document.is_object()) {
        throw Error("a save document is a JSON object");
    }
    if (ValueOr(document, "format", "") != kFlashFormat) {
        throw Error(std::string("not a ") + kFlashFormat + " document");
    }
    const Json version = ValueOr(document, "version", nullptr);
    if (version != kFlashVersion) {
        throw Error("save documents of version " + version.dump() +
                    " describe another layout; export the save again");
    }
    static const char* const kMembers[] = {"format", "version", "image", "valid_elements", "teams",
                                           "boxes", "item_lists", "settings", "saved_party", "other"};
    // A misspelt member is refused because it would otherwise look like a group that was left out,
    // and its edits would be lost.
    for (const auto& item : document.items()) {
        const std::string& key = item.key();
        if (std::find_if(std::begin(kMembers), std::end(kMembers), [&](const char* m) { return key == m; }) ==
            std::end(kMembers)) {
            throw Error("unknown member " + key);
        }
    }
    const auto image = document.find("image");
    if (image == document.end()) {
        throw Error("image is missing");
    }
    FlashModel model(ImageFromDocument(*image));
    // Decoding the document's own image gives the values each element is compared with.
    const Json own = model.Export();
    for (const auto& [key, value] : document.items()) {
        // Elements are matched by position, so a group may not grow or shrink. For "settings" and
        // "saved_party", which are single objects, the size is their number of members.
        if (key != "image" && key != "format" && key != "version" && key != "valid_elements" &&
            (!value.is_structured() || value.size() != own.at(key).size())) {
            throw Error(key + " must hold " + std::to_string(own.at(key).size()) + " elements");
        }
    }
    // The size check above counts only the team boxes, so the slots inside each box are checked
    // here.
    if (const auto teams = document.find("teams"); teams != document.end()) {
        for (size_t box = 0; box < teams->size(); box++) {
            if (!(*teams)[box].is_array() || (*teams)[box].size() != kSaveSlotsPerTeamBox) {
                throw Error("teams/" + std::to_string(box) + " must hold " + std::to_string(kSaveSlotsPerTeamBox) +
                            " elements");
            }
        }
    }
    for (uint32_t n = 0; n < kSaveElementCount; n++) {
        const SaveElement& e = Save_ElementInCheckOrder(n);
        const Json::json_pointer at = PointerOf(PlaceOf(e).path);
        if (!document.contains(at)) {
            continue;
        }
        const Json& before = own.at(at);
        const Json& now = document.at(at);
        if (now == before) {
            continue;
        }
        const std::string name = ElementName(e);
        if (!now.is_object()) {
            throw Error(name + " must be an object");
        }
        // Leaving these out is allowed; only a different value is refused.
        for (const char* fixed : {"status", "live"}) {
            if (ValueOr(now, fixed, before.at(fixed)) != before.at(fixed)) {
                throw Error(name + "/" + fixed + " is read-only");
            }
        }
        const ElementView* view = ViewOf(e.type);
        if (view == nullptr) {
            throw Error(name + " is read-only");
        }
        Json fields = now;
        fields.erase("status");
        fields.erase("live");
        Json old_fields = before;
        old_fields.erase("status");
        old_fields.erase("live");
        // Only "status" or "live" was left out. Going on would make Edit reseal an unchanged
        // element and overwrite its other copy.
        if (fields == old_fields) {
            continue;
        }
        // A saved run is cleared with its header word, never by emptying its team.
        if (e.type == 21 && ValueOr(ValueOr(fields, "header", nullptr), "mode", kNoSavedRun) != Json(kNoSavedRun) &&
            ValueOr(fields, "entries", nullptr).is_array() && fields.at("entries").empty()) {
            throw Error(name + ": a saved run keeps at least one creature");
        }
        // Every refusal names the member and why, whatever part of the model or library refused.
        try {
            // Edit refuses an element without a valid copy before it calls back, so Patch can
            // count on `old_fields` holding decoded members such as "used".
            model.Edit(e.type, e.box, e.index, [&](uint8_t* bytes, uint32_t) {
                view->Patch(bytes, old_fields, fields, name);
            });
        } catch (...) {
            RethrowNamingMember(name, now);
        }
    }
    return model;
}

// Patches the live copy, seals it and mirrors it to the other copy. image_ is replaced only in the
// last step, so a refusal or an exception on the way leaves the model as it was.
void FlashModel::Edit(int32_t type, int32_t box, int32_t index, const Patcher& patch) {
    SaveElement e{};
    if (!Save_FindElement(type, box, index, &e)) {
        throw Error("no element " + std::to_string(type) + "/" + std::to_string(box) + "/" + std::to_string(index));
    }
    const int live = LiveCopy(image_, e);
    if (live < 0) {
        throw Error(ElementName(e) + " has no valid copy: the game resets this part at its next start");
    }
    // The patch works on a copy of the whole image, so that a stray write anywhere shows in the
    // self-check instead of reaching the file.
    Bytes work = image_;
    uint8_t* element = work.data() + Save_ImageOffset(e, live);
    const uint8_t flag = element[0];
    patch(element, e.size);
    // Whatever the patch did to the flag byte, only its used bit is taken over; the dirty bit is
    // cleared and the rest comes from before the edit.
    element[0] = uint8_t((flag & ~(kSaveFlagUsed | kSaveFlagDirty)) | (element[0] & kSaveFlagUsed));
    // Sealing has to follow the last change to the element, or the validity check below would
    // fail.
    Save_SealBytes(element, e.size, 1);
    if (!Save_IsBlockValid(element, e.size)) {
        throw Error(ElementName(e) + ": the edited element does not check");
    }
    // SelfCheck accepts a changed element only when both copies are equal and valid. This also
    // replaces a copy that was invalid before the edit.
    std::memcpy(work.data() + Save_ImageOffset(e, 1 - live), element, e.size);
    image_ = std::move(work);
}

void FlashModel::Repair() {
    for (uint32_t n = 0; n < kSaveElementCount; n++) {
        const SaveElement& e = Save_ElementInCheckOrder(n);
        const bool primary = IsValid(image_, e, 0);
        const bool backup = IsValid(image_, e, 1);
        // Acts only when exactly one copy is valid. With none there is nothing to copy from, and
        // two valid copies that differ are left alone, the primary being the live one.
        if (primary != backup) {
            const int from = primary ? 0 : 1;
            std::memcpy(image_.data() + Save_ImageOffset(e, 1 - from), CopyAt(image_, e, from), e.size);
        }
    }
}

// Each element must either match base_ in both copies or hold two equal, valid ones; everything
// outside the elements must match base_ exactly. An element mended by Repair passes by the second
// rule.
std::vector<std::string> FlashModel::SelfCheck() const {
    std::vector<std::string> problems;
    Bytes base_rest = base_;
    Bytes image_rest = image_;
    for (uint32_t n = 0; n < kSaveElementCount; n++) {
        const SaveElement& e = Save_ElementInCheckOrder(n);
        const uint8_t* p = CopyAt(image_, e, 0);
        const uint8_t* b = CopyAt(image_, e, 1);
        const bool unchanged = std::memcmp(p, CopyAt(base_, e, 0), e.size) == 0 &&
                               std::memcmp(b, CopyAt(base_, e, 1), e.size) == 0;
        const bool sealed_pair = std::memcmp(p, b, e.size) == 0 && Save_IsBlockValid(p, e.size);
        if (!unchanged && !sealed_pair) {
            problems.push_back(ElementName(e) + " changed without two valid, equal copies");
        }
        for (int copy = 0; copy < 2; copy++) {
            // Zeroing the elements on both sides leaves only the bytes between them to differ in
            // the comparison after the loop.
            std::memset(base_rest.data() + Save_ImageOffset(e, copy), 0, e.size);
            std::memset(image_rest.data() + Save_ImageOffset(e, copy), 0, e.size);
        }
    }
    if (base_rest != image_rest) {
        problems.push_back("bytes outside the save's elements changed");
    }
    return problems;
}

// Returns false with the reason in `message`. The self-check runs first, so a model with a problem
// never gets as far as the file.
bool FlashModel::Write(const std::string& path, std::string& message) const {
    const std::vector<std::string> problems = SelfCheck();
    if (!problems.empty()) {
        message = "The save was not written: " + problems.front() + ".";
        return false;
    }
    // The file is closed again before the atomic write: Windows cannot replace a file that is open.
    Bytes on_disk;
    std::string reason;
    if (Vev::Platform::ReadWholeRegularFile(path.c_str(), kSaveImageSize, on_disk, reason)) {
        // base_ is the image the model started from, so a difference means something else wrote
        // the file in the meantime and would be overwritten.
        if (on_disk != base_) {
            message = "The save file changed on disk since it was read; nothing was written.";
            return false;
        }
    } else if (std::error_code ec; std::filesystem::exists(std::filesystem::u8path(path), ec)) {
        // Reached when the file exists but could not be read. A file that does not exist is no
        // error and is created by the write below.
        message = "Cannot read " + path + " (" + reason + "); nothing was written.";
        return false;
    }
    return WriteSaveFileAtomic(std::filesystem::u8path(path), image_.data(), image_.size(), message);
}

// An element counts once when either copy is valid, so the total does not show whether a backup is
// damaged.
int FlashModel::ValidElementCount() const {
    int count = 0;
    for (uint32_t n = 0; n < kSaveElementCount; n++) {
        const SaveElement& e = Save_ElementInCheckOrder(n);
        count += LiveCopy(image_, e) >= 0 ? 1 : 0;
    }
    return count;
}

}  // namespace brevast_save
