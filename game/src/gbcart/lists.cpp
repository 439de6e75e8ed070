// The cartridge's data lists (gbcart.h): the party and the boxes in the handheld layouts with
// their name tables, the bag and the item storage, the two mail lists and the box names, read from
// and written into the slot's save image in memory (the write-back puts them on disk).
//
// Creature records go through the handheld conversions and the cartridge repair; a name is left as
// stored while it decodes to the same text. A first-generation bag has items only. The lists lie
// where the save model (host/save/Gen1Save, Gen2Save) reads them: the party and the current box in
// the main block (a second-generation current box after it), the other boxes in the banks from
// 0x4000 (a first-generation save whose boxes were never set up gets empty ones at the first write
// into one). They change the slot's `image` (beside `main`); the write-back puts it on disk and
// renews a first-generation bank's box checksums when the bank changed. A second-generation
// cartridge keeps mail and box names in the companion file: "MAIL" the mailbox's count and 10
// letters, then the held letters' count and 6, in the 47-byte handheld layout; "BOXN" 14 names of
// 9 handheld codes, made from the default names at the first rename. A first-generation one has
// neither: its mail lists are empty and refuse, its box names are the defaults.
#include <algorithm>
#include <cstring>

#include "data/creature.h"
#include "data/handheld.h"
#include "data/handheld_text.h"
#include "data/save.h"
#include "gbcart/slot_record.h"
#include "pending/pending.h"

namespace {

constexpr int32_t kPartyKind = 0x20;
constexpr int32_t kBoxKind = 0x21;
constexpr int32_t kStorageKind = 0x22;
constexpr int32_t kBagKind = 0x23;
constexpr int32_t kMailboxKind = 0x24;
constexpr int32_t kHeldMailKind = 0x25;

constexpr uint8_t kListEnd = 0xFF;
constexpr uint8_t kEggMark = 0xFD;
constexpr uint32_t kNameSize = 11;

// The bag record (kind 0x23): the machines' 57 quantities, then the items, key items and balls
// pockets, each a count, its entries and an end byte.
constexpr uint32_t kBagRecordSize = 152;
constexpr uint32_t kBagItems = 57, kBagKeys = 99, kBagBalls = 126;
constexpr int32_t kBagItemCap = 20, kBagKeyCap = 25, kBagBallCap = 12;

// The cartridge mail and box names, which no known part of the battery save holds, in companion
// sections: "MAIL" the mailbox (count, 10 letters) then the held letters (count, 6 letters) in the
// handheld layout; "BOXN" 14 box names of 9 handheld codes.
constexpr uint32_t kMailTag = uint32_t('M') | uint32_t('A') << 8 | uint32_t('I') << 16 | uint32_t('L') << 24;
constexpr uint32_t kNamesTag = uint32_t('B') | uint32_t('O') << 8 | uint32_t('X') << 16 | uint32_t('N') << 24;
constexpr uint32_t kMailSize = sizeof(HandheldMail);
constexpr uint32_t kMailboxAt = 0;
constexpr uint32_t kHeldMailAt = 1 + 10 * kMailSize;
constexpr uint32_t kMailSectionSize = kHeldMailAt + 1 + 6 * kMailSize;
constexpr uint32_t kBoxNameSize = 9;
constexpr uint32_t kNamesSectionSize = 14 * kBoxNameSize;

GbSlotRecord* LoadedSlot(int32_t slot) {
    GbSlotRecord* s = GbCart_Slot(slot);
    return s != nullptr && s->main_loaded && s->image.size() >= kGbSaveSize ? s : nullptr;
}

int32_t PortOf(const GbSlotRecord& s) {
    return int32_t(&s - GbCart_Slot(0));
}

// Where the lists lie in the battery save (data/save_format/gb_save_format.h).
const GbSaveLayout& PlacesOf(const GbSlotRecord& s) {
    return *GbCart_LoadedLayout(s);
}

bool Second(const GbSlotRecord& s) {
    return s.kind >= 5;
}

// The byte at a save offset: the main block's copy where it holds it, else the save image's.
uint8_t* At(GbSlotRecord& s, uint32_t offset) {
    const GbSaveLayout* l = GbCart_LoadedLayout(s);
    if (offset >= l->main_start && offset <= l->main_end) {
        return &s.main[offset - l->main_start];
    }
    return &s.image[offset];
}

// ---- Creature lists

int32_t CurrentBox(GbSlotRecord& s) {
    const uint8_t byte = *At(s, PlacesOf(s).current_box);
    const int32_t box = Second(s) ? byte : byte & 0x7F;
    return box < GbCart_GetListGroupCount(PortOf(s), kBoxKind) ? box : 0;
}

bool BoxesInitialised(GbSlotRecord& s) {
    return Second(s) || (*At(s, PlacesOf(s).current_box) & 0x80) != 0;
}

uint32_t BankBoxAt(const GbSlotRecord& s, int32_t box) {
    return GbSave_BoxAt(PlacesOf(s), uint32_t(box));
}

// A first-generation save whose boxes were never set up has nothing in its banks: they are made
// empty boxes before the first write into one.
void InitialiseBoxes(GbSlotRecord& s) {
    if (BoxesInitialised(s)) {
        return;
    }
    for (int32_t box = 0; box < int32_t(PlacesOf(s).box_count); box++) {
        uint8_t* b = &s.image[BankBoxAt(s, box)];
        std::memset(b, 0, PlacesOf(s).box_size);
        b[1] = kListEnd;
    }
    *At(s, PlacesOf(s).current_box) |= 0x80;
}

struct MonPlace {
    uint32_t at;
    const GbMonListLayout* layout;
    bool party;
};

bool MonPlaceOf(GbSlotRecord& s, int32_t kind, int32_t index, bool writing, MonPlace* out) {
    if (kind == kPartyKind) {
        *out = {PlacesOf(s).party, &PlacesOf(s).party_list, true};
        return true;
    }
    if (index < 0 || index >= GbCart_GetListGroupCount(PortOf(s), kBoxKind)) {
        return false;
    }
    const GbMonListLayout* layout = &PlacesOf(s).box_list;
    if (index == CurrentBox(s)) {
        *out = {PlacesOf(s).box_copy, layout, false};
        return true;
    }
    if (!BoxesInitialised(s)) {
        if (!writing) {
            return false;
        }
        InitialiseBoxes(s);
    }
    *out = {BankBoxAt(s, index), layout, false};
    return true;
}

int32_t MonCount(GbSlotRecord& s, const MonPlace& p) {
    return std::min<int32_t>(*At(s, p.at), p.layout->capacity);
}

// Decodes a name field of 11 handheld codes, whatever it holds, into 12 bytes of text.
void DecodeName(char* text, GbSlotRecord& s, uint32_t at) {
    uint8_t codes[kNameSize + 1];
    for (uint32_t i = 0; i < kNameSize; i++) {
        codes[i] = *At(s, at + i);
    }
    codes[kNameSize] = 0x50;
    char decoded[32] = {};
    Text_DecodeHandheldField(decoded, codes, 10);
    std::memcpy(text, decoded, 11);
    text[11] = 0;
}

// Writes a name text into a field of 11 codes, leaving the stored codes where they already decode
// to the same text (the bytes after a name's end stay as the handheld game left them).
void EncodeName(GbSlotRecord& s, uint32_t at, const char* text, const uint8_t* as_read) {
    char now[12];
    DecodeName(now, s, at);
    char wanted[12] = {};
    std::memcpy(wanted, text, 11);
    if (std::strcmp(now, wanted) == 0) {
        return;
    }
    uint8_t codes[kNameSize];
    std::memset(codes, 0x50, sizeof codes);
    if (as_read != nullptr) {
        std::memcpy(codes, as_read, kNameSize);
        char decoded[32] = {};
        uint8_t ended[kNameSize + 1];
        std::memcpy(ended, as_read, kNameSize);
        ended[kNameSize] = 0x50;
        Text_DecodeHandheldField(decoded, ended, 10);
        if (std::strncmp(decoded, wanted, 11) != 0) {
            as_read = nullptr;
        }
    }
    if (as_read == nullptr) {
        Text_EncodeHandheldField(codes, wanted, kNameSize);
    }
    for (uint32_t i = 0; i < kNameSize; i++) {
        *At(s, at + i) = codes[i];
    }
}

int32_t ReadMon(GbSlotRecord& s, const MonPlace& p, int32_t entry, CreatureRecord* r) {
    const GbMonListLayout& m = *p.layout;
    uint8_t raw[48];
    const uint32_t at = p.at + m.records + uint32_t(entry) * m.record_size;
    for (uint32_t i = 0; i < m.record_size; i++) {
        raw[i] = *At(s, at + i);
    }
    *r = {};
    const bool second = Second(s);
    if (second) {
        if (p.party) {
            Creature_FromGen2Party(r, reinterpret_cast<const HandheldGen2Party*>(raw));
        } else {
            Creature_FromGen2Box(r, reinterpret_cast<const HandheldGen2Box*>(raw));
        }
    } else if (p.party) {
        Creature_FromGen1Party(r, reinterpret_cast<const HandheldGen1Party*>(raw));
    } else {
        Creature_FromGen1Box(r, reinterpret_cast<const HandheldGen1Box*>(raw));
    }
    const uint32_t trainer = p.at + m.ot_names + uint32_t(entry) * kNameSize;
    for (uint32_t i = 0; i < kNameSize; i++) {
        r->trainer_handheld[i] = *At(s, trainer + i);
    }
    DecodeName(r->nickname, s, p.at + m.nicknames + uint32_t(entry) * kNameSize);
    DecodeName(r->trainer_name, s, trainer);
    r->flags = 0;
    Creature_SanitizeFromCart(r, PortOf(s), p.party ? 1 : second ? 0 : 2);
    if (second && *At(s, p.at + 1 + uint32_t(entry)) == kEggMark) {
        r->flags |= kCreatureFlagEgg;
    }
    // The first generation's fourth edition marks its owner's own species-25 creature.
    if (!second && p.party && s.kind == 4 && r->species == 25 &&
        r->trainer_id == uint16_t(GbCart_GetTrainerId(PortOf(s)))) {
        char owner[15];
        GbCart_CopyTrainerName(PortOf(s), owner);
        if (std::strncmp(owner, r->trainer_name, 11) == 0) {
            r->flags |= kCreatureFlagVariant;
        }
    }
    return 1;
}

void WriteMon(GbSlotRecord& s, const MonPlace& p, int32_t entry, const CreatureRecord* source) {
    const GbMonListLayout& m = *p.layout;
    CreatureRecord r = *source;
    uint8_t raw[48] = {};
    const uint32_t at = p.at + m.records + uint32_t(entry) * m.record_size;
    for (uint32_t i = 0; i < m.record_size; i++) {
        raw[i] = *At(s, at + i);
    }
    const bool second = Second(s);
    uint8_t species_byte;
    if (second) {
        if (p.party) {
            Creature_ToGen2Party(reinterpret_cast<HandheldGen2Party*>(raw), &r);
        } else {
            Creature_ToGen2Box(reinterpret_cast<HandheldGen2Box*>(raw), &r);
        }
        species_byte = (r.flags & kCreatureFlagEgg) != 0 ? kEggMark : r.species;
    } else {
        if (p.party) {
            Creature_ToGen1Party(reinterpret_cast<HandheldGen1Party*>(raw), &r);
        } else {
            Creature_ToGen1Box(reinterpret_cast<HandheldGen1Box*>(raw), &r);
        }
        species_byte = raw[0];
    }
    for (uint32_t i = 0; i < m.record_size; i++) {
        *At(s, at + i) = raw[i];
    }
    *At(s, p.at + 1 + uint32_t(entry)) = species_byte;
    EncodeName(s, p.at + m.ot_names + uint32_t(entry) * kNameSize, r.trainer_name, r.trainer_handheld);
    EncodeName(s, p.at + m.nicknames + uint32_t(entry) * kNameSize, r.nickname, nullptr);
}

void SetMonCount(GbSlotRecord& s, const MonPlace& p, int32_t count) {
    *At(s, p.at) = uint8_t(count);
    *At(s, p.at + 1 + uint32_t(count)) = kListEnd;
}

// ---- Items

struct ItemPlace {
    uint32_t at;
    int32_t capacity;
};

int32_t ItemCount(GbSlotRecord& s, const ItemPlace& p) {
    return std::min<int32_t>(*At(s, p.at), p.capacity);
}

void SetItemCount(GbSlotRecord& s, const ItemPlace& p, int32_t count) {
    *At(s, p.at) = uint8_t(count);
    *At(s, p.at + 1 + 2 * uint32_t(count)) = kListEnd;
}

// One pocket of the bag record from the save (count cut to its capacity, its end byte after it).
void ReadPocket(GbSlotRecord& s, uint32_t at, int32_t capacity, uint32_t width, uint8_t* out) {
    const int32_t count = std::min<int32_t>(*At(s, at), capacity);
    const uint32_t size = 1 + uint32_t(capacity) * width + 1;
    for (uint32_t i = 0; i < size; i++) {
        out[i] = *At(s, at + i);
    }
    out[0] = uint8_t(count);
    out[1 + uint32_t(count) * width] = kListEnd;
}

// One pocket of the record into the save: the entries within its capacity, its end byte.
void WritePocket(GbSlotRecord& s, uint32_t at, int32_t capacity, uint32_t width, const uint8_t* in) {
    const int32_t count = std::min<int32_t>(in[0], capacity);
    const uint32_t size = 1 + uint32_t(capacity) * width + 1;
    for (uint32_t i = 0; i < size; i++) {
        *At(s, at + i) = in[i];
    }
    *At(s, at) = uint8_t(count);
    *At(s, at + 1 + uint32_t(count) * width) = kListEnd;
}

void ReadBag(GbSlotRecord& s, uint8_t* record) {
    std::memset(record, 0, kBagRecordSize);
    const GbSaveLayout& p = PlacesOf(s);
    ReadPocket(s, p.bag, kBagItemCap, 2, record + kBagItems);
    if (!Second(s)) {
        record[kBagKeys + 1] = kListEnd;
        record[kBagBalls + 1] = kListEnd;
        return;
    }
    for (uint32_t i = 0; i < kBagItems; i++) {
        record[i] = *At(s, p.machines + i);
    }
    ReadPocket(s, p.key_items, kBagKeyCap, 1, record + kBagKeys);
    ReadPocket(s, p.balls, kBagBallCap, 2, record + kBagBalls);
}

void WriteBag(GbSlotRecord& s, const uint8_t* record) {
    const GbSaveLayout& p = PlacesOf(s);
    WritePocket(s, p.bag, kBagItemCap, 2, record + kBagItems);
    if (!Second(s)) {
        return;
    }
    for (uint32_t i = 0; i < kBagItems; i++) {
        *At(s, p.machines + i) = record[i];
    }
    WritePocket(s, p.key_items, kBagKeyCap, 1, record + kBagKeys);
    WritePocket(s, p.balls, kBagBallCap, 2, record + kBagBalls);
}

// ---- Companion sections (mail, box names)

std::vector<uint8_t>* Section(GbSlotRecord& s, uint32_t tag, uint32_t size) {
    GbCart_EnsureCompanion(s);
    for (GbCartCompanion::Section& section : s.companion.others) {
        if (section.tag == tag) {
            return section.bytes.size() == size ? &section.bytes : nullptr;
        }
    }
    return nullptr;
}

// The section, made (zero) when there is none or it has another length.
std::vector<uint8_t>& MakeSection(GbSlotRecord& s, uint32_t tag, uint32_t size) {
    GbCart_EnsureCompanion(s);
    for (GbCartCompanion::Section& section : s.companion.others) {
        if (section.tag == tag) {
            if (section.bytes.size() != size) {
                section.bytes.assign(size, 0);
            }
            return section.bytes;
        }
    }
    s.companion.others.push_back({tag, std::vector<uint8_t>(size, 0)});
    return s.companion.others.back().bytes;
}

struct MailPlace {
    uint32_t at;
    int32_t capacity;
};

bool MailPlaceOf(const GbSlotRecord& s, int32_t kind, MailPlace* out) {
    if (!Second(s)) {
        return false;
    }
    *out = kind == kMailboxKind ? MailPlace{kMailboxAt, 10} : MailPlace{kHeldMailAt, 6};
    return true;
}

int32_t MailCount(GbSlotRecord& s, const MailPlace& p) {
    const std::vector<uint8_t>* mail = Section(s, kMailTag, kMailSectionSize);
    return mail != nullptr ? std::min<int32_t>((*mail)[p.at], p.capacity) : 0;
}

// ---- The hook calls

int32_t Length(int32_t kind, int32_t slot, int32_t index) {
    if (kind >= 0x26 && kind <= 0x28) {
        return GbCart_MobileListLength(kind, slot);
    }
    GbSlotRecord* s = LoadedSlot(slot);
    if (s == nullptr) {
        return 0;
    }
    switch (kind) {
        case kPartyKind:
        case kBoxKind: {
            MonPlace p{};
            return MonPlaceOf(*s, kind, index, false, &p) ? MonCount(*s, p) : 0;
        }
        case kStorageKind: return ItemCount(*s, {PlacesOf(*s).pc_items, GbCart_GetListCapacity(kind)});
        case kBagKind: return 1;
        case kMailboxKind:
        case kHeldMailKind: {
            MailPlace p{};
            return MailPlaceOf(*s, kind, &p) ? MailCount(*s, p) : 0;
        }
        default: return 0;
    }
}

void Truncate(int32_t kind, int32_t slot, int32_t index, int32_t length) {
    if (kind >= 0x26 && kind <= 0x28) {
        GbCart_MobileListTruncate(kind, slot, length);
        return;
    }
    GbSlotRecord* s = LoadedSlot(slot);
    if (s == nullptr || length < 0 || length >= Length(kind, slot, index)) {
        return;
    }
    switch (kind) {
        case kPartyKind:
        case kBoxKind: {
            MonPlace p{};
            if (MonPlaceOf(*s, kind, index, true, &p)) {
                SetMonCount(*s, p, length);
            }
            break;
        }
        case kStorageKind: SetItemCount(*s, {PlacesOf(*s).pc_items, GbCart_GetListCapacity(kind)}, length); break;
        case kMailboxKind:
        case kHeldMailKind: {
            MailPlace p{};
            if (MailPlaceOf(*s, kind, &p)) {
                MakeSection(*s, kMailTag, kMailSectionSize)[p.at] = uint8_t(length);
            }
            break;
        }
        default: break;
    }
}

int32_t Read(int32_t kind, int32_t slot, int32_t index, int32_t entry, void* destination) {
    if (kind >= 0x26 && kind <= 0x28) {
        return GbCart_MobileListRead(kind, slot, entry, destination);
    }
    GbSlotRecord* s = LoadedSlot(slot);
    if (s == nullptr || entry < 0 || entry >= Length(kind, slot, index)) {
        return 0;
    }
    switch (kind) {
        case kPartyKind:
        case kBoxKind: {
            MonPlace p{};
            MonPlaceOf(*s, kind, index, false, &p);
            return ReadMon(*s, p, entry, static_cast<CreatureRecord*>(destination));
        }
        case kStorageKind: {
            auto* out = static_cast<uint8_t*>(destination);
            const uint32_t at = PlacesOf(*s).pc_items + 1 + 2 * uint32_t(entry);
            out[0] = *At(*s, at);
            out[1] = *At(*s, at + 1);
            return 1;
        }
        case kBagKind: ReadBag(*s, static_cast<uint8_t*>(destination)); return 1;
        case kMailboxKind:
        case kHeldMailKind: {
            MailPlace p{};
            MailPlaceOf(*s, kind, &p);
            HandheldMail mail;
            std::memcpy(mail.bytes, Section(*s, kMailTag, kMailSectionSize)->data() + p.at + 1 + uint32_t(entry) * kMailSize,
                        kMailSize);
            Mail_FromHandheld(static_cast<MailRecord*>(destination), &mail);
            return 1;
        }
        default: return 0;
    }
}

int32_t Write(int32_t kind, int32_t slot, int32_t index, int32_t entry, const void* source) {
    if (kind >= 0x26 && kind <= 0x28) {
        return GbCart_MobileListWrite(kind, slot, entry, source);
    }
    GbSlotRecord* s = LoadedSlot(slot);
    const int32_t length = Length(kind, slot, index);
    const int32_t capacity = GbCart_GetListCapacity(kind);
    if (s == nullptr || entry < 0 || entry > length || entry >= capacity) {
        return 0;
    }
    switch (kind) {
        case kPartyKind:
        case kBoxKind: {
            MonPlace p{};
            if (!MonPlaceOf(*s, kind, index, true, &p)) {
                return 0;
            }
            WriteMon(*s, p, entry, static_cast<const CreatureRecord*>(source));
            if (entry == length) {
                SetMonCount(*s, p, length + 1);
            }
            return 1;
        }
        case kStorageKind: {
            const ItemPlace p{PlacesOf(*s).pc_items, capacity};
            const auto* in = static_cast<const uint8_t*>(source);
            const uint32_t at = p.at + 1 + 2 * uint32_t(entry);
            *At(*s, at) = in[0];
            *At(*s, at + 1) = in[1];
            if (entry == length) {
                SetItemCount(*s, p, length + 1);
            }
            return 1;
        }
        case kBagKind:
            if (entry != 0) {
                return 0;
            }
            WriteBag(*s, static_cast<const uint8_t*>(source));
            return 1;
        case kMailboxKind:
        case kHeldMailKind: {
            MailPlace p{};
            if (!MailPlaceOf(*s, kind, &p)) {
                return 0;
            }
            std::vector<uint8_t>& section = MakeSection(*s, kMailTag, kMailSectionSize);
            // Over the letter's stored bytes: what the conversion does not write stays as it was.
            uint8_t* stored = section.data() + p.at + 1 + uint32_t(entry) * kMailSize;
            HandheldMail mail;
            std::memcpy(mail.bytes, stored, kMailSize);
            Mail_ToHandheld(&mail, static_cast<const MailRecord*>(source));
            std::memcpy(stored, mail.bytes, kMailSize);
            if (entry == length) {
                section[p.at] = uint8_t(length + 1);
            }
            return 1;
        }
        default: return 0;
    }
}

bool FirstGen(int32_t slot) {
    const GbSlotRecord* s = GbCart_Slot(slot);
    return s != nullptr && s->kind >= 1 && s->kind <= 4;
}

}  // namespace

void GbCart_CollectHeldSpecies(int32_t port, uint8_t* bits) {
    GbSlotRecord* s = LoadedSlot(port);
    if (s == nullptr) {
        return;
    }
    const int32_t last = Second(*s) ? 251 : 151;
    const int32_t boxes = GbCart_GetListGroupCount(port, kBoxKind);
    for (int32_t group = -1; group < boxes; group++) {
        MonPlace p{};
        if (!MonPlaceOf(*s, group < 0 ? kPartyKind : kBoxKind, group, false, &p)) {
            continue;
        }
        const int32_t count = MonCount(*s, p);
        for (int32_t i = 0; i < count; i++) {
            const uint8_t byte = *At(*s, p.at + 1 + uint32_t(i));
            const int32_t species = Second(*s) ? (byte == kEggMark ? 0 : byte) : Species_FromGen1Index(byte);
            if (species >= 1 && species <= last) {
                bits[uint32_t(species - 1) / 8] |= uint8_t(1u << (uint32_t(species - 1) % 8));
            }
        }
    }
}

void GbCart_InstallLists() {
    GbCart_SetListHooks({Length, Truncate, Read, Write, FirstGen});
}

void GbCart_GetBoxName(int32_t port, int32_t box, char* buffer) {
    buffer[0] = 0;
    GbSlotRecord* s = LoadedSlot(port);
    if (s == nullptr || box < 0 || box >= GbCart_GetListGroupCount(port, kBoxKind)) {
        return;
    }
    if (const std::vector<uint8_t>* names = Second(*s) ? Section(*s, kNamesTag, kNamesSectionSize) : nullptr) {
        uint8_t codes[kBoxNameSize + 1];
        std::memcpy(codes, names->data() + uint32_t(box) * kBoxNameSize, kBoxNameSize);
        codes[kBoxNameSize] = 0x50;
        char text[32] = {};
        Text_DecodeHandheldField(text, codes, kBoxNameSize - 1);
        std::memcpy(buffer, text, kBoxNameSize - 1);
        buffer[kBoxNameSize - 1] = 0;
        return;
    }
    const char* name = Save_GetDefaultBoxName(box);
    if (name != nullptr) {
        std::strncpy(buffer, name, kBoxNameSize - 1);
        buffer[kBoxNameSize - 1] = 0;
    }
}

int32_t GbCart_SetBoxName(int32_t port, int32_t box, const char* name) {
    GbSlotRecord* s = LoadedSlot(port);
    if (s == nullptr || !Second(*s) || box < 0 || box >= GbCart_GetListGroupCount(port, kBoxKind) ||
        name == nullptr) {
        return 0;
    }
    const bool had = Section(*s, kNamesTag, kNamesSectionSize) != nullptr;
    std::vector<uint8_t>& names = MakeSection(*s, kNamesTag, kNamesSectionSize);
    if (!had) {
        // Every box starts with the name it showed.
        for (int32_t b = 0; b < 14; b++) {
            const char* shown = Save_GetDefaultBoxName(b);
            char text[kBoxNameSize] = {};
            if (shown != nullptr) {
                std::strncpy(text, shown, kBoxNameSize - 1);
            }
            Text_EncodeHandheldField(names.data() + uint32_t(b) * kBoxNameSize, text, kBoxNameSize);
        }
    }
    char text[kBoxNameSize] = {};
    std::strncpy(text, name, kBoxNameSize - 1);
    Text_EncodeHandheldField(names.data() + uint32_t(box) * kBoxNameSize, text, kBoxNameSize);
    return 1;
}
