/*
 * Turns second-generation creature records into JSON documents and back, and completes a creature
 * drafted in the editor. Decoding reads big-endian fields and swaps numbers for names where
 * GameData has them; encoding resolves either form back to a number, holds values to their field
 * widths and writes a fresh buffer. The drafting path fills defaults and yields a document with
 * the members the encoder requires, so its result can go straight to encoding. The stat,
 * experience and PP formulas serve these paths. Nothing is cached: a lookup that needs GameData
 * asks for the current one on each call.
 */
#include "host/save/Gen2.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "host/save/GameData.h"
#include "host/save/SaveText.h"

namespace brevast_save {

namespace {

// Length of one name field. A record is followed by two, the OT name first, so a full blob is 32 +
// 22 = 54 bytes for a box creature and 48 + 22 = 70 for a party one.
constexpr size_t kNameField = 11;

// An integer member, or the fallback when it is absent or cannot be read as one.
int64_t IntOr(const Json& object, const char* key, int64_t fallback) {
    // A value that is no object counts as one without the member, so null DVs read as fallbacks
    // instead of throwing.
    if (!object.is_object() || !object.contains(key)) {
        return fallback;
    }
    try {
        return ToInt(object[key]);
    } catch (const std::exception&) {
        return fallback;
    }
}

// A member that must be there (the JSON library's error otherwise); 0 when it is no integer.
int64_t RequiredInt(const Json& object, const char* key) {
    try {
        return ToInt(object.at(key));
    } catch (const Error&) {
        // Both callers hold the result to 1-100, so such a level ends up as 1.
        return 0;
    }
}

// std::clamp needs lo <= hi. The one bound that varies is the maximum HP in EncodeGen2Mon, which
// is never negative.
int64_t Held(int64_t v, int64_t lo, int64_t hi) {
    return std::clamp(v, lo, hi);
}

}  // namespace

// Encodes the decoded text again and compares it with the field up to and including the first
// 0x50. With the terminator at index 5, n is 6 and bytes 6-10 are not compared, so leftovers
// behind a terminator do not force the raw form.
Json DecodeGen2Text(const uint8_t* field) {
    const std::string text = DecodeGbText(field, kNameField);
    size_t n = kNameField;
    // Index 10 needs no look: a terminator there would give n = 11, which n already is.
    for (size_t i = 0; i < 10; i++) {
        if (field[i] == 0x50) {
            n = i + 1;
            break;
        }
    }
    Bytes again;
    if (GbTextEncodedAgain(field, kNameField, kNameField, 0x50, &again) &&
        std::equal(again.begin(), again.begin() + ptrdiff_t(n), field)) {
        return text;
    }
    return Json{{"text", text}, {"raw", ToHex(field, kNameField)}};
}

Bytes EncodeGen2Text(const Json& value, size_t width) {
    if (value.is_object()) {
        Bytes raw = FromHex(value.at("raw").get<std::string>());
        // The raw bytes are later copied into a fixed 11-byte slot of the record, so a longer run
        // would overwrite the nickname or pass the end of the buffer.
        if (raw.size() > kNameField) {
            throw Error("a name's raw bytes must fit its 11-byte field, got " + std::to_string(raw.size()));
        }
        const auto text = value.find("text");
        // The text is compared with what the raw bytes decode to. A difference means it was
        // edited, and the new text wins; an equal or absent text keeps the bytes exactly. `width`
        // limits only encoded text, not raw bytes.
        if (text != value.end() && *text != Json(DecodeGbText(raw.data(), raw.size()))) {
            return EncodeGbText(text->get<std::string>(), width, 0x50);
        }
        return raw;
    }
    return EncodeGbText(value.get<std::string>(), width, 0x50);
}

namespace vintari {

// The position is the type code, so the empty entries must stay: codes 10-18 are held open and
// Fire sits at 20. Gen2TypeName turns an empty entry into null.
const char* const Gen2TypeNames[28] = {"Normal", "Fighting", "Flying", "Poison", "Ground", "Rock", "",
                                       "Bug",    "Ghost",    "Steel",  "",       "",       "",     "",
                                       "",       "",         "",       "",       "",       "???",  "Fire",
                                       "Water",  "Grass",    "Electric", "Psychic", "Ice", "Dragon", "Dark"};

namespace {

// Numbers not listed stay in pocket 0, including those that name no item, such as 6. A pocket read
// from the table therefore means something only after IsItem has accepted the number.
constexpr std::array<uint8_t, 256> MakePockets() {
    std::array<uint8_t, 256> p{};
    p[0] = 255;
    for (int i : {1, 2, 4, 5, 157, 159, 160, 161, 164, 165, 166, 177}) {
        p[size_t(i)] = 1;
    }
    for (int i : {7, 54, 55, 58, 59, 61, 66, 67, 68, 69, 70, 71, 115, 116, 127, 128, 129, 130, 133, 134, 175, 178}) {
        p[size_t(i)] = 2;
    }
    // 191-249 is 59 numbers; without 195 and 220 they are 57, one for each entry of Gen2TmHmMoves.
    for (int i = 191; i <= 249; i++) {
        if (i != 195 && i != 220) {
            p[size_t(i)] = 3;
        }
    }
    return p;
}

// Item numbers that name no item.
constexpr uint8_t kNoItem[] = {6,   25,  45,  50,  56,  90,  100, 120, 135, 136, 137, 141, 142, 145, 147, 148, 149,
                               153, 154, 155, 162, 171, 176, 179, 190, 195, 220, 250, 251, 252, 253, 254, 255};

// Also the bounds check for Gen2ItemPockets: the pocket functions call it before they index the
// table.
bool IsItem(int64_t item) {
    return item >= 1 && item <= 255 && std::find(std::begin(kNoItem), std::end(kNoItem), item) == std::end(kNoItem);
}

// The row is returned as a copy, so callers do not depend on the local GameData handle.
std::optional<MoveRow> MoveRowOf(int64_t move) {
    const auto data = CurrentGameData();
    const MoveRow* row = data && move >= 1 && move <= kGen2MoveCount ? data->Move(move) : nullptr;
    return row != nullptr ? std::optional<MoveRow>(*row) : std::nullopt;
}

// Numbers are only range-checked, so they work without GameData. Text is put in upper case and
// compared with each stored name as it stands; the lowest matching number wins. 0 can mean "none"
// because numbering starts at 1.
uint32_t IndexOfName(const Json& value, std::string (*name_of)(int64_t), int count) {
    if (value.is_number_integer() || value.is_number_unsigned()) {
        const int64_t n = ToInt(value);
        return n >= 1 && n <= count ? uint32_t(n) : 0;
    }
    if (!value.is_string()) {
        return 0;
    }
    const std::string key = UpperCase(value.get<std::string>());
    for (int n = 1; n <= count; n++) {
        const std::string name = name_of(n);
        // Skipping nameless numbers keeps an empty text from matching the first of them.
        if (!name.empty() && name == key) {
            return uint32_t(n);
        }
    }
    return 0;
}

}  // namespace

const std::array<uint8_t, 256> Gen2ItemPockets = MakePockets();

// Slots 0-49 are TM01-TM50 and slots 50-56 are HM01-HM07, so slot 0 (TM01) is move 223 and slot 50
// (HM01) is move 15.
const uint8_t Gen2TmHmMoves[57] = {223, 29,  174, 205, 46,  92,  192, 249, 244, 237, 241, 230, 173, 59,  63,
                                   196, 182, 240, 202, 203, 218, 76,  231, 225, 87,  89,  216, 91,  94,  247,
                                   189, 104, 8,   207, 214, 188, 201, 126, 129, 111, 9,   138, 197, 156, 213,
                                   168, 211, 7,   210, 171, 15,  19,  57,  70,  148, 250, 127};

int Gen2SpeciesCount() {
    return kGen2SpeciesCount;
}

std::string Gen2SpeciesName(int64_t species) {
    const auto data = CurrentGameData();
    return data && species >= 1 && species <= kGen2SpeciesCount ? data->SpeciesName(species) : std::string();
}

uint32_t Gen2SpeciesIndex(const Json& value) {
    return IndexOfName(value, Gen2SpeciesName, kGen2SpeciesCount);
}

std::string Gen2MoveName(int64_t move) {
    const auto data = CurrentGameData();
    return data && move >= 1 && move <= kGen2MoveCount ? data->MoveName(move) : std::string();
}

uint32_t Gen2MoveIndex(const Json& value) {
    return IndexOfName(value, Gen2MoveName, kGen2MoveCount);
}

const char* Gen2TypeName(int64_t code) {
    return code >= 0 && code <= 27 && Gen2TypeNames[code][0] != '\0' ? Gen2TypeNames[code] : nullptr;
}

const char* Gen2MoveTypeName(int64_t move) {
    const auto row = MoveRowOf(move);
    return row ? Gen2TypeName(row->type) : nullptr;
}

int Gen2MovePower(int64_t move) {
    const auto row = MoveRowOf(move);
    return row ? row->power : 0;
}

// The division comes first and rounds down. A base of 40 with 3 PP Ups gives 40 + 3 x 8 = 64, held
// to 61; uncapped, it would not fit the six PP bits of the record. Without the move's row the
// result is 0.
int Gen2MaxPp(int64_t move, int64_t pp_ups) {
    const auto row = MoveRowOf(move);
    const int64_t base = row ? row->pp : 0;
    return int(std::min<int64_t>(61, base + pp_ups * (base / 5)));
}

// Both outputs are set to null first, so they are defined even when there is no row.
void Gen2SpeciesTypes(int64_t species, const char** type1, const char** type2) {
    *type1 = nullptr;
    *type2 = nullptr;
    const auto data = CurrentGameData();
    if (const SpeciesRow* row = data && species <= kGen2SpeciesCount ? data->Species(species) : nullptr) {
        *type1 = Gen2TypeName(row->type1);
        *type2 = Gen2TypeName(row->type2);
    }
}

std::string Gen2ItemName(int64_t item) {
    const auto data = CurrentGameData();
    if (!data || !IsItem(item)) {
        return {};
    }
    const std::string& name = data->ItemName(item);
    // A stored name of "?" counts as no name, so Gen2ItemIndex cannot find an item by it.
    return name == "?" ? std::string() : name;
}

uint32_t Gen2ItemIndex(const std::string& name) {
    const std::string key = UpperCase(name);
    // The test for an empty key stops the loop at once; otherwise an empty text would match the
    // first number without a name.
    for (int item = 1; item <= 255 && !key.empty(); item++) {
        if (Gen2ItemName(item) == key) {
            return uint32_t(item);
        }
    }
    return 0;
}

bool Gen2ItemIsTmHm(int64_t item) {
    return IsItem(item) && Gen2ItemPockets[size_t(item)] == 3;
}

int Gen2ItemPocket(int64_t item) {
    return IsItem(item) ? Gen2ItemPockets[size_t(item)] : -1;
}

std::string Gen2TmHmName(int64_t slot) {
    if (slot < 0 || slot > 56) {
        return {};
    }
    char label[8];
    // Slot 49 gives TM50, slot 50 gives HM01 and slot 56 gives HM07.
    std::snprintf(label, sizeof label, slot < 50 ? "TM%02d" : "HM%02d", int(slot < 50 ? slot + 1 : slot - 49));
    const std::string move = Gen2MoveName(Gen2TmHmMoves[slot]);
    return move.empty() ? std::string(label) : std::string(label) + " " + move;
}

void Gen2DefaultMoves(int64_t species, int64_t level, uint8_t moves[4]) {
    // Cleared before any early return, so the caller gets four zeros when there is no learnset to
    // read.
    std::fill(moves, moves + 4, 0);
    const auto data = CurrentGameData();
    if (!data || species < 1 || species > kGen2SpeciesCount) {
        return;
    }
    std::vector<uint8_t> known;
    for (const LearnsetPair& pair : data->Learnset(species)) {
        // Stopping at the first higher level relies on the learnset being sorted by level.
        if (pair.level > level) {
            break;
        }
        if (std::find(known.begin(), known.end(), pair.move) != known.end()) {
            continue;
        }
        // A fifth move pushes out the oldest: learning A, B, C, D, E in turn leaves B, C, D, E. A
        // move still known is skipped above and keeps its place, while one already pushed out can
        // be learned again.
        if (known.size() == 4) {
            known.erase(known.begin());
        }
        known.push_back(pair.move);
    }
    std::copy(known.begin(), known.end(), moves);
}

int Gen2Dv(const Json& dvs, const char* name) {
    return int(Held(IntOr(dvs, name, 0), 0, 15));
}

// DVs enter the formula as given; EncodeGen2Mon passes them already held to four bits. Stat
// experience is held to 0-65535 here.
std::optional<std::array<int, 6>> ComputeGen2Stats(int64_t species, int64_t level, const Json& dvs,
                                                   const Json& stat_exp) {
    const auto data = CurrentGameData();
    const SpeciesRow* row = data && species >= 1 && species <= kGen2SpeciesCount ? data->Species(species) : nullptr;
    if (row == nullptr) {
        return std::nullopt;
    }
    const int64_t atk = IntOr(dvs, "atk", 0), def = IntOr(dvs, "def", 0), spd = IntOr(dvs, "spd", 0),
                  spc = IntOr(dvs, "spc", 0);
    // HP has no DV of its own: it is put together from the lowest bits of the other four. DVs 15,
    // 10, 7, 8 give 8 + 0 + 2 + 0 = 10.
    const int64_t hp_dv = (atk & 1) * 8 + (def & 1) * 4 + (spd & 1) * 2 + (spc & 1);
    // Special attack and special defence share one DV and one stat experience value, so only their
    // base values set them apart.
    const int64_t dv[6] = {hp_dv, atk, def, spd, spc, spc};
    const char* exp_names[6] = {"hp", "atk", "def", "spd", "spc", "spc"};
    std::array<int, 6> stats{};
    for (int i = 0; i < 6; i++) {
        const int64_t e = Held(IntOr(stat_exp, exp_names[i], 0), 0, 65535);
        int64_t s = 0;
        // The square root rounded up, at most 255: e = 10 gives 4, since 3 x 3 falls short, and e
        // = 65535 stops at 255.
        while (s < 255 && s * s < e) {
            s++;
        }
        // Multiplies by the level before dividing, and each division rounds down. Base 100, DV 15
        // and s = 255 at level 50 give (230 + 63) x 50 / 100 = 146, plus 5 = 151; as HP it is 146
        // + 60 = 206.
        const int64_t value = ((row->base[size_t(i)] + dv[i]) * 2 + s / 4) * level / 100 + (i == 0 ? level + 10 : 5);
        stats[size_t(i)] = int(std::min<int64_t>(value, 999));
    }
    return stats;
}

// Growth values other than 0-4 use 5n³/4, which is 1,250,000 at level 100. Some formulas go below
// zero at low levels: group 1 at level 1 gives 0 + 10 - 30 = -20, held to 0. The upper bound is
// what the record's three bytes can hold.
int64_t Gen2ExpForLevel(int64_t growth, int64_t n) {
    const int64_t cube = n * n * n;
    int64_t exp = 0;
    switch (growth) {
        case 0: exp = cube; break;
        case 1: exp = 3 * cube / 4 + 10 * n * n - 30; break;
        case 2: exp = 3 * cube / 4 + 20 * n * n - 70; break;
        case 3: exp = 6 * cube / 5 - 15 * n * n + 100 * n - 140; break;
        case 4: exp = 4 * cube / 5; break;
        default: exp = 5 * cube / 4; break;
    }
    return Held(exp, 0, 0xFFFFFF);
}

namespace {

uint32_t Be(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++) {
        v = (v << 8) | p[i];
    }
    return v;
}

// Fills from the last byte backwards and drops bits that do not fit, so callers hold the value to
// the field's range first.
void PutBe(uint8_t* p, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; i--) {
        p[i] = uint8_t(v);
        v >>= 8;
    }
}

// IndexOfName accepts both forms, so a document decoded without names still encodes.
Json NameOrNumber(const std::string& name, int64_t n) {
    return name.empty() ? Json(n) : Json(name);
}

Json StatsObject(const std::array<int, 6>& s) {
    return {{"hp", s[0]}, {"atk", s[1]}, {"def", s[2]}, {"spd", s[3]}, {"sat", s[4]}, {"sdf", s[5]}};
}

}  // namespace

// `record` must hold 48 bytes for a party creature and 32 otherwise, and each name 11. The egg
// flag comes from the caller and EncodeGen2Mon does not write it, so whoever stores the record
// must keep it.
Json DecodeGen2Mon(const uint8_t* r, bool party, const uint8_t* ot_name, const uint8_t* nickname, bool egg) {
    Json mon = Json::object();
    mon["species"] = NameOrNumber(Gen2SpeciesName(r[0]), r[0]);
    mon["egg"] = egg;
    mon["item"] = r[1];
    Json moves = Json::array();
    for (int i = 0; i < 4; i++) {
        const uint8_t m = r[2 + i];
        const uint8_t pp = r[23 + i];
        if (m == 0) {
            // Null holds the slot's place, because the encoder writes each entry to the slot of
            // its position.
            moves.push_back(nullptr);
        } else {
            // The low six bits are the PP and the top two the PP Ups: 212 is 3 x 64 + 20, so 20 PP
            // and 3 PP Ups.
            moves.push_back({{"move", NameOrNumber(Gen2MoveName(m), m)}, {"pp", pp & 63}, {"pp_up", pp >> 6}});
        }
    }
    mon["moves"] = moves;
    mon["ot_id"] = Be(r + 6, 2);
    mon["exp"] = Be(r + 8, 3);
    mon["stat_exp"] = {{"hp", Be(r + 11, 2)}, {"atk", Be(r + 13, 2)}, {"def", Be(r + 15, 2)},
                       {"spd", Be(r + 17, 2)}, {"spc", Be(r + 19, 2)}};
    mon["dvs"] = {{"atk", r[21] >> 4}, {"def", r[21] & 15}, {"spd", r[22] >> 4}, {"spc", r[22] & 15}};
    mon["happiness"] = r[27];
    mon["vintarus"] = r[28];
    mon["caught"] = Be(r + 29, 2);
    mon["level"] = r[31];
    if (party) {
        mon["status"] = r[32];
        mon["hp"] = Be(r + 34, 2);
    }
    mon["nickname"] = DecodeGen2Text(nickname);
    mon["ot_name"] = DecodeGen2Text(ot_name);
    const size_t size = party ? kGen2PartyRecord : kGen2BoxRecord;
    // Same order as the encoder's output: record, OT name, nickname. The party stats at bytes
    // 36-47 survive only here, and EncodeGen2Mon falls back on them when it cannot compute stats.
    mon["_raw"] = ToHex(r, size) + ToHex(ot_name, kNameField) + ToHex(nickname, kNameField);
    return mon;
}

Bytes EncodeGen2Mon(const Json& mon, bool party) {
    const uint32_t species = Gen2SpeciesIndex(mon.at("species"));
    if (species == 0) {
        throw Error("unknown species");
    }
    const size_t size = party ? kGen2PartyRecord : kGen2BoxRecord;
    // Starts from zeros, not from "_raw", so a byte without a member, such as byte 33, is written
    // as 0.
    Bytes out(size + 2 * kNameField, 0);
    uint8_t* r = out.data();
    r[0] = uint8_t(species);
    r[1] = uint8_t(Held(IntOr(mon, "item", 0), 0, 255));
    const Json& moves = mon.at("moves");
    // Entries past the fourth are ignored, and a shorter list leaves the remaining slots empty.
    for (size_t i = 0; i < 4 && i < moves.size(); i++) {
        const Json& entry = moves.at(i);
        if (entry.is_null()) {
            continue;
        }
        const uint32_t move = Gen2MoveIndex(entry.at("move"));
        // Unlike an unknown species, an unknown move does not throw; its slot stays empty.
        if (move == 0) {
            continue;
        }
        const int64_t ups = Held(IntOr(entry, "pp_up", 0), 0, 3);
        // The PP Ups are read first because the default PP depends on them. Holding PP to 63 keeps
        // it out of the two PP Up bits.
        const int64_t pp = Held(IntOr(entry, "pp", Gen2MaxPp(move, ups)), 0, 63);
        r[2 + i] = uint8_t(move);
        r[23 + i] = uint8_t(ups * 64 + pp);
    }
    PutBe(r + 6, uint32_t(Held(IntOr(mon, "ot_id", 0), 0, 65535)), 2);
    PutBe(r + 8, uint32_t(Held(IntOr(mon, "exp", 0), 0, 0xFFFFFF)), 3);
    const Json& stat_exp = mon.at("stat_exp");
    // IntOr would read a non-object as all zeros and quietly wipe the values, so the shape is
    // checked first; the DVs below get the same check.
    if (!stat_exp.is_object()) {
        throw Error("stat_exp must be an object");
    }
    const char* exp_names[5] = {"hp", "atk", "def", "spd", "spc"};
    for (int i = 0; i < 5; i++) {
        PutBe(r + 11 + 2 * i, uint32_t(Held(IntOr(stat_exp, exp_names[i], 0), 0, 65535)), 2);
    }
    const Json& dvs = mon.at("dvs");
    if (!dvs.is_object()) {
        throw Error("dvs must be an object");
    }
    // The stats come from the DVs as stored, each held to its four bits.
    const Json held_dvs = {{"atk", Gen2Dv(dvs, "atk")}, {"def", Gen2Dv(dvs, "def")},
                           {"spd", Gen2Dv(dvs, "spd")}, {"spc", Gen2Dv(dvs, "spc")}};
    // Attack takes the high four bits: attack 15 and defence 10 give 250.
    r[21] = uint8_t(held_dvs["atk"].get<int>() << 4 | held_dvs["def"].get<int>());
    r[22] = uint8_t(held_dvs["spd"].get<int>() << 4 | held_dvs["spc"].get<int>());
    r[27] = uint8_t(Held(IntOr(mon, "happiness", 70), 0, 255));
    r[28] = uint8_t(Held(IntOr(mon, "vintarus", 0), 0, 255));
    PutBe(r + 29, uint32_t(Held(IntOr(mon, "caught", 0), 0, 65535)), 2);
    // Level and experience are written independently; neither is derived from the other here.
    const int64_t level = Held(RequiredInt(mon, "level"), 1, 100);
    r[31] = uint8_t(level);
    if (party) {
        r[32] = uint8_t(Held(IntOr(mon, "status", 0), 0, 255));
        std::array<int, 6> stats{};
        if (const auto computed = ComputeGen2Stats(species, level, held_dvs, stat_exp)) {
            stats = *computed;
        } else if (const Json raw = ValueOr(mon, "_raw", nullptr); raw.is_string()) {
            // Without the species' base values a party creature keeps the stats it was read with.
            const Bytes before = FromHex(raw.get<std::string>());
            // Only a party blob of 70 bytes carries stats. With a box creature's 54 bytes, or no
            // "_raw", they stay 0.
            if (before.size() == kGen2PartyRecord + 2 * kNameField) {
                for (int i = 0; i < 6; i++) {
                    stats[size_t(i)] = int(Be(before.data() + 36 + 2 * i, 2));
                }
            }
        }
        for (int i = 0; i < 6; i++) {
            PutBe(r + 36 + 2 * i, uint32_t(stats[size_t(i)]), 2);
        }
        // Current HP is limited by the maximum just settled, so it comes after the stats although
        // it sits before them in the record. With no stats known it becomes 0.
        PutBe(r + 34, uint32_t(Held(IntOr(mon, "hp", stats[0]), 0, stats[0])), 2);
    }
    // Fills both name fields with terminators, so a name shorter than 11 bytes is still ended and
    // padded.
    std::fill(out.begin() + ptrdiff_t(size), out.end(), 0x50);
    const Bytes ot = EncodeGen2Text(mon.at("ot_name"), kNameField);
    const Bytes nick = EncodeGen2Text(mon.at("nickname"), kNameField);
    std::copy(ot.begin(), ot.end(), out.begin() + ptrdiff_t(size));
    std::copy(nick.begin(), nick.end(), out.begin() + ptrdiff_t(size + kNameField));
    return out;
}

Json MakeGen2Mon(const Json& draft) {
    const uint32_t species = Gen2SpeciesIndex(draft.at("species"));
    if (species == 0) {
        throw Error("choose a species");
    }
    const int64_t level = Held(RequiredInt(draft, "level"), 1, 100);
    const Json dvs = draft.contains("dvs") ? draft["dvs"] : Json{{"atk", 15}, {"def", 15}, {"spd", 15}, {"spc", 15}};
    // EncodeGen2Mon insists on an object here, so a missing or misshapen one becomes an object,
    // and absent members are set to 0.
    Json stat_exp = draft.contains("stat_exp") && draft["stat_exp"].is_object() ? draft["stat_exp"] : Json::object();
    for (const char* key : {"hp", "atk", "def", "spd", "spc"}) {
        if (!stat_exp.contains(key)) {
            stat_exp[key] = 0;
        }
    }
    Json moves = Json::array();
    if (draft.contains("moves")) {
        for (const Json& entry : draft["moves"]) {
            const uint32_t move = Gen2MoveIndex(entry.at("move"));
            // Skipped moves take no slot, so the accepted ones close up at the front. Each entry,
            // even one past the fourth, must have a "move" member.
            if (move == 0 || moves.size() >= 4) {
                continue;
            }
            const int64_t ups = Held(IntOr(entry, "pp_up", 0), 0, 3);
            moves.push_back({{"move", NameOrNumber(Gen2MoveName(move), move)}, {"pp", Gen2MaxPp(move, ups)},
                             {"pp_up", ups}});
        }
    }
    // Must be noted before the padding below, after which the list is never empty.
    const bool moveless = moves.empty();
    while (moves.size() < 4) {
        moves.push_back(nullptr);
    }
    const std::optional<std::array<int, 6>> stats = ComputeGen2Stats(species, level, dvs, stat_exp);
    const std::string name = Gen2SpeciesName(species);
    const Json given_nick = ValueOr(draft, "nickname", nullptr);
    // A null or empty nickname becomes the species name, which is itself empty without GameData.
    const Json nickname = given_nick.is_null() || TextOf(given_nick).empty() ? Json(name) : given_nick;
    const Json ot_name = ValueOr(draft, "ot_name", "NORV");
    const auto data = CurrentGameData();
    const SpeciesRow* row = data ? data->Species(species) : nullptr;

    Json mon = Json::object();
    mon["species"] = NameOrNumber(name, species);
    mon["egg"] = ValueOr(draft, "egg", false);
    mon["item"] = IntOr(draft, "item", 0);
    mon["moves"] = moves;
    mon["ot_id"] = Held(IntOr(draft, "ot_id", 0), 0, 65535);
    // Taken from the level and the species' growth group; experience given in the draft is not
    // read.
    mon["exp"] = row != nullptr ? Gen2ExpForLevel(row->growth, level) : 0;
    mon["stat_exp"] = stat_exp;
    mon["dvs"] = dvs;
    mon["happiness"] = Held(IntOr(draft, "happiness", 70), 0, 255);
    mon["vintarus"] = IntOr(draft, "vintarus", 0);
    mon["caught"] = IntOr(draft, "caught", 0);
    mon["level"] = level;
    mon["status"] = 0;
    mon["hp"] = stats ? (*stats)[0] : 0;
    mon["nickname"] = nickname;
    mon["ot_name"] = ot_name;
    std::string message;
    // The nickname is checked first, so its message is the one thrown when both names are too
    // long. The OT name is limited to 8 bytes although its field has 11.
    if (!GbTextFits(TextOf(nickname), kNameField, &message) || !GbTextFits(TextOf(ot_name), 8, &message)) {
        throw Error(message);
    }
    if (stats) {
        mon["_info"] = {{"stats", StatsObject(*stats)}};
    }
    Json warnings = Json::array();
    // Only a warning: the creature is still returned, with four empty slots.
    if (moveless) {
        warnings.push_back("a Vintari without moves cannot battle");
    }
    return {{"mon", mon}, {"warnings", warnings}};
}

}  // namespace vintari
}  // namespace brevast_save
