/*
 * Turns a 55-byte first-generation creature record into a JSON document and back, and builds or
 * checks such documents. CreateMon reads a loose description, lets MakeMon fill in defaults,
 * passes the result through SharedMonCodec and reports what ValidateMon finds in the stored form.
 * Names, base values and PP come from the installed game data; without it numbers still resolve,
 * names in the input throw and computed stats are left out. Documents carry the book number and
 * records the internal index, and two tables here convert between them.
 */
#include "host/save/Gen1.h"

#include <algorithm>

#include "host/save/GameData.h"
#include "host/save/SaveText.h"

namespace brevast_save {

namespace {

const char* const kModeNames[11] = {"Free Battle",    "Vinta Cup (hidden copy 1)", "Vinta Cup (hidden copy 2)",
                                    "Vinta Cup",      "Petit Cup",                 "Spark Cup",
                                    "Prime Cup",      "Gym Leader Castle",         "Vs. Zenith",
                                    nullptr,          "Event Battle"};

bool IsDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Steps shared by the species and move lookups: a number as it stands, a digit text as a number;
// else the text to look up.
std::optional<int64_t> NumberOf(const Json& value, std::string* text) {
    // On this path text is left unset, so callers may use it only when no number came back.
    if (value.is_boolean() || value.is_number_integer()) {
        return ToInt(value);
    }
    *text = value.is_string() ? value.get<std::string>() : value.dump();
    // Spaces around digits are accepted, so " 25 " is number 25, while "-5" is not all digits and
    // goes on as a name.
    const std::string key = UpperCase(Strip(*text));
    if (IsDigits(key)) {
        return ParseInt(key, 10);
    }
    return std::nullopt;
}

}  // namespace

// Reduces a name to its letters and digits so that spelling variants compare equal: "Double-Edge"
// and "DOUBLE EDGE" both become "DOUBLEEDGE". With fold_e an accented E counts as a plain one.
std::string NameKey(const std::string& text, bool fold_e) {
    std::string out;
    for (uint32_t p : DecodeUtf8(UpperCase(text))) {
        if (fold_e && (p == 0xC9 || p == 0xE9)) {
            p = 'E';
        }
        // Accented Latin letters stay; 215 and 247 are the multiplication and division signs that
        // sit among them.
        const bool keep = (p >= '0' && p <= '9') || (p >= 'A' && p <= 'Z') || (p >= 'a' && p <= 'z') ||
                          (p >= 192 && p <= 591 && p != 215 && p != 247);
        if (keep) {
            out += EncodeUtf8(p);
        }
    }
    return out;
}

// Null outside 0..10 and also for 9, which has no name in the table, so the result must be tested
// before use.
const char* ModeName(int64_t mode) {
    return mode >= 0 && mode <= 10 ? kModeNames[mode] : nullptr;
}

// Entries without a species are skipped, but a name that cannot be resolved throws out of here.
// Numbers are not range-checked; PutFlagSet ignores those beyond its field.
void CollectSpecies(std::set<int64_t>& out, const Json& list) {
    for (const Json& e : ListEntries(list)) {
        if (e.is_object() && e.contains("species")) {
            out.insert(vintari::SpeciesIndex(e["species"]));
        }
    }
}

namespace vintari {

// Book number to the index byte stored in a record, the inverse of IndexToBook: book 1 is index
// 153, and IndexToBook[153] is 1. A change to one table needs the matching change in the other.
const uint8_t BookToIndex[152] = {
    0, 153, 9, 154, 176, 178, 180, 177, 179, 28, 123, 124, 125, 112, 113, 114,
    36, 150, 151, 165, 166, 5, 35, 108, 45, 84, 85, 96, 97, 15, 168, 16,
    3, 167, 7, 4, 142, 82, 83, 100, 101, 107, 130, 185, 186, 187, 109, 46,
    65, 119, 59, 118, 77, 144, 47, 128, 57, 117, 33, 20, 71, 110, 111, 148,
    38, 149, 106, 41, 126, 188, 189, 190, 24, 155, 169, 39, 49, 163, 164, 37,
    8, 173, 54, 64, 70, 116, 58, 120, 13, 136, 23, 139, 25, 147, 14, 34,
    48, 129, 78, 138, 6, 141, 12, 10, 17, 145, 43, 44, 11, 55, 143, 18,
    1, 40, 30, 2, 92, 93, 157, 158, 27, 152, 42, 26, 72, 53, 51, 29,
    60, 133, 22, 19, 76, 102, 105, 104, 103, 170, 98, 99, 90, 91, 171, 132,
    74, 75, 73, 88, 89, 66, 131, 21,
};

// Index byte to book number. The value 152 marks an index with no species, and the zeros at both
// ends lie outside the range BookFromIndex accepts.
const uint8_t IndexToBook[192] = {
    0, 112, 115, 32, 35, 21, 100, 34, 80, 2, 103, 108, 102, 88, 94, 29,
    31, 104, 111, 131, 59, 151, 130, 90, 72, 92, 123, 120, 9, 127, 114, 152,
    152, 58, 95, 22, 16, 79, 64, 75, 113, 67, 122, 106, 107, 24, 47, 54,
    96, 76, 152, 126, 152, 125, 82, 109, 152, 56, 86, 50, 128, 152, 152, 152,
    83, 48, 149, 152, 152, 152, 84, 60, 124, 146, 144, 145, 132, 52, 98, 152,
    152, 152, 37, 38, 25, 26, 152, 152, 147, 148, 140, 141, 116, 117, 152, 152,
    27, 28, 138, 139, 39, 40, 133, 136, 135, 134, 66, 41, 23, 46, 61, 62,
    13, 14, 15, 152, 85, 57, 51, 49, 87, 152, 152, 10, 11, 12, 68, 152,
    55, 97, 42, 150, 143, 129, 152, 152, 89, 152, 99, 91, 152, 101, 36, 110,
    53, 105, 152, 93, 63, 65, 17, 18, 121, 1, 3, 73, 152, 118, 119, 152,
    152, 152, 152, 77, 78, 19, 20, 33, 30, 74, 137, 142, 152, 81, 152, 152,
    4, 7, 5, 8, 6, 152, 152, 152, 152, 43, 44, 45, 69, 70, 71, 0,
};

// Indexed by the type byte of a record. The codes are not contiguous, so 6 and 9 to 19 are null.
const char* const TypeNames[27] = {"Normal", "Fighting", "Flying", "Poison", "Ground", "Rock", nullptr,
                                   "Bug",    "Ghost",    nullptr,  nullptr,  nullptr,  nullptr, nullptr,
                                   nullptr,  nullptr,    nullptr,  nullptr,  nullptr,  nullptr, "Fire",
                                   "Water",  "Grass",    "Electric", "Psychic", "Ice", "Dragon"};

namespace {

// The order is that of the stat experience words in the record. The DVs use the same order from
// entry 1 on, because the HP DV is not stored but derived by HpDv.
const char* const kStats[5] = {"hp", "atk", "def", "spd", "spc"};

const SpeciesRow* SpeciesRowOf(const std::shared_ptr<const GameData>& data, int64_t book) {
    return data && book >= 1 && book <= kBookCount ? data->Species(book) : nullptr;
}

// A member that is null counts as missing and takes the fallback; other values go through ToInt.
int64_t MemberInt(const Json& object, const char* key, int64_t fallback) {
    const Json v = ValueOr(object, key, nullptr);
    return v.is_null() ? fallback : ToInt(v);
}

// Rounds towards minus infinity, where C++ division rounds towards zero: -7 / 2 gives -4 here, not
// -3.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        q--;
    }
    return q;
}

// Total experience at level n. The cubic term is rounded down on its own before the rest is added:
// group 3 at level 5 gives 150 - 375 + 500 - 140 = 135. Groups other than 0 to 4 take the last
// formula.
int64_t GrowthExp(int64_t growth, int64_t n) {
    const int64_t cube = n * n * n;
    switch (growth) {
        case 0: return cube;
        case 1: return FloorDiv(3 * cube, 4) + 10 * n * n - 30;
        case 2: return FloorDiv(3 * cube, 4) + 20 * n * n - 70;
        case 3: return FloorDiv(6 * cube, 5) - 15 * n * n + 100 * n - 140;
        case 4: return FloorDiv(4 * cube, 5);
        default: return FloorDiv(5 * cube, 4);
    }
}

[[noreturn]] void NoSpecies() {
    throw Error("'NoneType' object is not subscriptable");
}

// Bounds-checked store of an integer into a byte field.
uint8_t CheckedByte(int64_t v) {
    if (v < 0 || v > 255) {
        throw Error("byte must be in range(0, 256)");
    }
    return uint8_t(v);
}

// Refuses negative and oversized values before PutBe, which would otherwise silently drop the high
// bits.
uint32_t CheckedUnsigned(int64_t v, int64_t max) {
    if (v < 0 || v > max) {
        throw Error("int too big to convert");
    }
    return uint32_t(v);
}

// Most significant byte first, filled from the end: 0x012345 in three bytes is stored as 01 23 45.
void PutBe(uint8_t* p, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; i--) {
        p[i] = uint8_t(v);
        v >>= 8;
    }
}

uint32_t GetBe(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++) {
        v = (v << 8) | p[i];
    }
    return v;
}

CodecPtr NameCodec() {
    static const CodecPtr codec = TextCodec(11, TextEncoding::Handheld);
    return codec;
}

// A species or move as the document shows it: the name when one is known, else the number.
Json NameOrNumber(const std::string& name, int64_t n) {
    return name.empty() ? Json(n) : Json(name);
}

// Record layout: index 0, HP 1-2, level 3, status 4, types 5-6, catch rate 7, moves 8-11, trainer
// number 12-13, experience 14-16, stat experience 17-26, DVs 27-28, PP 29-32, nickname 33-43,
// trainer name 44-54. Decode and Encode each spell out these offsets, so they must change
// together.
class MonCodec final : public Codec {
  public:
    MonCodec() : Codec(55) {}

    Json Decode(const uint8_t* b) const override {
        const auto data = CurrentGameData();
        Json mon = Json::object();
        const std::optional<uint32_t> book = BookFromIndex(b[0]);
        if (book) {
            mon["species"] = NameOrNumber(SpeciesName(*book), *book);
        } else {
            // An index without a species is kept as the raw byte, so that Encode can put the same
            // byte back.
            mon["species_index"] = b[0];
        }
        mon["hp"] = GetBe(b + 1, 2);
        mon["level"] = b[3];
        mon["status"] = b[4];
        mon["type1"] = b[5];
        mon["type2"] = b[6];
        mon["catch_rate"] = b[7];
        Json moves = Json::array();
        for (int k = 0; k < 4; k++) {
            const uint8_t m = b[8 + k];
            const uint8_t p = b[29 + k];
            // A slot is empty only when both bytes are zero. Move 0 with a PP byte left over is
            // still listed, or that byte would be lost on encoding.
            if (m == 0 && p == 0) {
                moves.push_back(nullptr);
                continue;
            }
            // The PP byte holds current PP in its low six bits and the PP Up count in the top two:
            // 0xCF is 15 PP with 3 PP Ups.
            moves.push_back({{"move", NameOrNumber(MoveName(m), m)}, {"pp", p & 0x3F}, {"pp_up", p >> 6}});
        }
        mon["moves"] = moves;
        mon["ot_id"] = GetBe(b + 12, 2);
        mon["exp"] = GetBe(b + 14, 3);
        Json stat_exp = Json::object();
        for (int i = 0; i < 5; i++) {
            stat_exp[kStats[i]] = GetBe(b + 17 + 2 * i, 2);
        }
        mon["stat_exp"] = stat_exp;
        const Json dvs = {{"atk", b[27] >> 4}, {"def", b[27] & 15}, {"spd", b[28] >> 4}, {"spc", b[28] & 15}};
        mon["dvs"] = dvs;
        mon["nickname"] = NameCodec()->Decode(b + 33);
        mon["ot_name"] = NameCodec()->Decode(b + 44);
        // Derived values for display. Encode does not read them, so an edit under _info changes
        // nothing in the record.
        if (book) {
            Json info = {{"book", *book}, {"hp_dv", HpDv(dvs)}};
            const char* t1 = TypeName(b[5]);
            const char* t2 = TypeName(b[6]);
            info["types"] = Json::array({t1 ? Json(t1) : Json(nullptr), t2 ? Json(t2) : Json(nullptr)});
            if (const auto stats = ComputeStats(*book, b[3], dvs, stat_exp)) {
                info["stats"] = *stats;
                info["level_from_exp"] = LevelForExp(*book, GetBe(b + 14, 3));
            }
            mon["_info"] = info;
        }
        return mon;
    }

    Bytes Encode(const Json& value) const override {
        if (!value.is_object()) {
            throw Error("a Vintari must be an object");
        }
        Bytes b(length, 0);
        // The raw index wins when a document has both members.
        if (value.contains("species_index")) {
            b[0] = CheckedByte(ToInt(value["species_index"]));
        } else {
            const uint32_t book = SpeciesIndex(value.at("species"));
            // Book numbers outside the table are stored as index 0 rather than refused.
            b[0] = uint8_t(book >= 1 && book <= kBookCount ? IndexFromBook(book) : 0);
        }
        PutBe(b.data() + 1, CheckedUnsigned(MemberInt(value, "hp", 0), 0xFFFF), 2);
        b[3] = CheckedByte(MemberInt(value, "level", 1));
        b[4] = CheckedByte(MemberInt(value, "status", 0));
        b[5] = CheckedByte(MemberInt(value, "type1", 0));
        b[6] = CheckedByte(MemberInt(value, "type2", 0));
        b[7] = CheckedByte(MemberInt(value, "catch_rate", 0));
        const Json moves = ValueOr(value, "moves", Json::array());
        if (!moves.is_null()) {
            // Entries past the fourth are ignored, and slots without an entry keep the zero bytes
            // the record started with.
            const size_t count = std::min<size_t>(4, moves.size());
            for (size_t k = 0; k < count; k++) {
                Json e = moves.at(k);
                if (e.is_null()) {
                    continue;
                }
                if (!e.is_object()) {
                    // A bare name or number is treated as an entry with only a move, so it gets
                    // full PP and no PP Ups below.
                    e = Json{{"move", e}};
                }
                const uint32_t move = MoveIndex(e.at("move"));
                const int64_t pp_up = MemberInt(e, "pp_up", 0);
                const int64_t pp = e.contains("pp") ? ToInt(e["pp"]) : MaxPp(move, pp_up);
                b[8 + k] = CheckedByte(move);
                b[29 + k] = uint8_t(((pp_up << 6) | (pp & 0x3F)) & 0xFF);
            }
        }
        PutBe(b.data() + 12, CheckedUnsigned(MemberInt(value, "ot_id", 0), 0xFFFF), 2);
        PutBe(b.data() + 14, CheckedUnsigned(MemberInt(value, "exp", 0), 0xFFFFFF), 3);
        const Json stat_exp = ValueOr(value, "stat_exp", Json::object());
        for (int i = 0; i < 5; i++) {
            PutBe(b.data() + 17 + 2 * i, CheckedUnsigned(MemberInt(stat_exp, kStats[i], 0), 0xFFFF), 2);
        }
        const Json dvs = ValueOr(value, "dvs", Json::object());
        int64_t dv[4];
        for (int i = 0; i < 4; i++) {
            // The stored DVs begin at attack, hence the offset by one into kStats.
            dv[i] = MemberInt(dvs, kStats[i + 1], 0);
            // A DV has four bits; a larger one would spill into its neighbour.
            if (dv[i] < 0 || dv[i] > 15) {
                throw Error("DVs must be 0..15");
            }
        }
        // Attack and speed take the high halves: attack 15 and defence 10 give 0xFA.
        b[27] = uint8_t((dv[0] << 4) | dv[1]);
        b[28] = uint8_t((dv[2] << 4) | dv[3]);
        const Bytes nickname = NameCodec()->Encode(ValueOr(value, "nickname", ""));
        const Bytes ot_name = NameCodec()->Encode(ValueOr(value, "ot_name", ""));
        std::copy(nickname.begin(), nickname.end(), b.begin() + 33);
        std::copy(ot_name.begin(), ot_name.end(), b.begin() + 44);
        return b;
    }
};

}  // namespace

// Returns a copy because the tables may be freed once the local handle is gone and SetGameData has
// replaced them. Numbers above kBookCount get no name even though GameData holds later species.
std::string SpeciesName(int64_t book) {
    const auto data = CurrentGameData();
    return data && book >= 1 && book <= kBookCount ? data->SpeciesName(book) : std::string();
}

std::string MoveName(int64_t move) {
    const auto data = CurrentGameData();
    return data && move >= 1 && move <= kMoveCount ? data->MoveName(move) : std::string();
}

const char* TypeName(int64_t code) {
    return code >= 0 && code <= 26 ? TypeNames[code] : nullptr;
}

// Resolves a number, digit text or name to a book number. Numbers come back without a range check,
// so callers test them against kBookCount; a name that matches nothing, or any name without game
// data, throws.
uint32_t SpeciesIndex(const Json& value) {
    std::string text;
    if (const auto n = NumberOf(value, &text)) {
        return uint32_t(*n);
    }
    const std::string key = UpperCase(Strip(text));
    const auto data = CurrentGameData();
    if (data) {
        // The full name is tried first, so that two names differing only in a sign NameKey drops
        // still reach their own numbers. The looser pass below takes the first match in book
        // order.
        for (int book = 1; book <= kBookCount; book++) {
            const std::string& name = data->SpeciesName(book);
            if (!name.empty() && UpperCase(name) == key) {
                return uint32_t(book);
            }
        }
        const std::string wanted = NameKey(key, true);
        for (int book = 1; book <= kBookCount; book++) {
            const std::string& name = data->SpeciesName(book);
            if (!name.empty() && NameKey(name, true) == wanted) {
                return uint32_t(book);
            }
        }
    }
    throw Error("unknown species '" + text + "'");
}

// Follows SpeciesIndex but needs only the loose comparison, and keeps accented E distinct. Numbers
// are again returned unchecked.
uint32_t MoveIndex(const Json& value) {
    std::string text;
    if (const auto n = NumberOf(value, &text)) {
        return uint32_t(*n);
    }
    const auto data = CurrentGameData();
    if (data) {
        const std::string wanted = NameKey(text, false);
        for (int move = 1; move <= kMoveCount; move++) {
            const std::string& name = data->MoveName(move);
            if (!name.empty() && NameKey(name, false) == wanted) {
                return uint32_t(move);
            }
        }
    }
    throw Error("unknown move '" + text + "'");
}

std::optional<uint32_t> BookFromIndex(int64_t index) {
    // Index 31 holds 152 in the table and so gives nothing, while index 153 gives book 1.
    if (index >= 1 && index <= 190 && IndexToBook[index] < 152) {
        return IndexToBook[index];
    }
    return std::nullopt;
}

uint32_t IndexFromBook(int64_t book) {
    return book >= 1 && book <= kBookCount ? BookToIndex[book] : 0;
}

// The HP DV is built from the lowest bits of the other four, attack highest: attack 15, defence
// 10, speed 9 and special 8 give 8 + 0 + 2 + 0 = 10.
int64_t HpDv(const Json& dvs) {
    return ((MemberInt(dvs, "atk", 0) & 1) << 3) | ((MemberInt(dvs, "def", 0) & 1) << 2) |
           ((MemberInt(dvs, "spd", 0) & 1) << 1) | (MemberInt(dvs, "spc", 0) & 1);
}

// A book number out of range throws even without game data; an empty result means only that the
// species row is not available.
std::optional<Json> ComputeStats(int64_t book, int64_t level, const Json& dvs, const Json& stat_exp) {
    if (book < 1 || book > kBookCount) {
        NoSpecies();
    }
    const SpeciesRow* row = SpeciesRowOf(CurrentGameData(), book);
    if (row == nullptr) {
        return std::nullopt;
    }
    // This generation has a single special stat, so it comes from the row's own field and not from
    // the two later special values in base.
    const int64_t bases[5] = {row->base[0], row->base[1], row->base[2], row->base[3], row->special};
    Json stats = Json::object();
    for (int i = 0; i < 5; i++) {
        const int64_t dv = i == 0 ? HpDv(dvs) : MemberInt(dvs, kStats[i], 0);
        const int64_t e = MemberInt(stat_exp, kStats[i], 0);
        int64_t s = 1;
        // Finds the square root of the stat experience rounded up and capped at 255: 10 gives 4,
        // and 65535 gives 255. A quarter of it, rounded down, enters the formula.
        while (s <= 254 && s * s < e) {
            s++;
        }
        // Base 35 with DV 15 and no stat experience at level 50 gives 50 * 100 / 100 = 50, plus 60
        // for HP or plus 5 for another stat.
        const int64_t value = FloorDiv(level * (2 * (bases[i] + dv) + s / 4), 100) + (i == 0 ? level + 10 : 5);
        stats[kStats[i]] = std::min<int64_t>(value, 999);
    }
    return stats;
}

std::optional<int64_t> ExpForLevel(int64_t book, int64_t level) {
    const SpeciesRow* row = SpeciesRowOf(CurrentGameData(), book);
    if (row == nullptr) {
        return std::nullopt;
    }
    return GrowthExp(row->growth, level);
}

// Looks for the first level that costs more than exp and steps back one. In growth group 0, 124 is
// level 4 and 125 is level 5. Without game data the answer is 1.
int64_t LevelForExp(int64_t book, int64_t exp) {
    const SpeciesRow* row = SpeciesRowOf(CurrentGameData(), book);
    if (row == nullptr) {
        return 1;
    }
    for (int64_t level = 2; level <= 100; level++) {
        if (GrowthExp(row->growth, level) > exp) {
            return level - 1;
        }
    }
    return 100;
}

int64_t MaxPp(int64_t move, int64_t pp_ups) {
    int64_t base = 0;
    if (const auto data = CurrentGameData(); data && move >= 1 && move <= kMoveCount) {
        if (const MoveRow* row = data->Move(move)) {
            base = row->pp;
        }
    }
    // Each PP Up adds a fifth of the base, rounded down: base 35 with 2 PP Ups gives 35 + 2 * 7 =
    // 49. Without game data the base is 0, and so is the result.
    return base + pp_ups * (base / 5);
}

const Codec& SharedMonCodec() {
    // Allocated once and never deleted, so references and the pointers from MonPtr stay valid
    // until the process ends.
    static const MonCodec* codec = new MonCodec();
    return *codec;
}

CodecPtr MonPtr() {
    // The empty deleter keeps the shared pointer from freeing a codec it does not own.
    static const CodecPtr ptr(&SharedMonCodec(), [](const Codec*) {});
    return ptr;
}

// Builds a full document from already separated values. Null moves mean the species' level 1
// moves, whereas an empty list means no moves at all. The level is not checked here; CreateMon
// does that first.
Json MakeMon(const Json& species, int64_t level, const Json& moves, const Json& nickname, const Json& ot_name,
             int64_t ot_id, const Json& dvs, const Json& stat_exp) {
    const uint32_t book = SpeciesIndex(species);
    if (book < 1 || book > kBookCount) {
        NoSpecies();
    }
    const auto data = CurrentGameData();
    const SpeciesRow* row = SpeciesRowOf(data, book);
    const Json use_dvs = Truthy(dvs) ? dvs : Json{{"atk", 15}, {"def", 15}, {"spd", 15}, {"spc", 15}};
    const Json use_stat_exp = Truthy(stat_exp) ? stat_exp : Json{{"hp", 0}, {"atk", 0}, {"def", 0}, {"spd", 0}, {"spc", 0}};
    Json chosen = moves;
    if (moves.is_null()) {
        chosen = Json::array();
        if (row != nullptr) {
            for (uint8_t m : row->level1_moves) {
                if (m != 0) {
                    chosen.push_back(m);
                }
            }
        }
    }
    Json list = Json::array();
    for (size_t k = 0; k < chosen.size() && k < 4; k++) {
        const uint32_t m = MoveIndex(chosen.at(k));
        // MoveIndex passes numbers through, so those past the move table are stopped here.
        if (m > uint32_t(kMoveCount)) {
            throw Error("list index out of range");
        }
        list.push_back({{"move", NameOrNumber(MoveName(m), m)}, {"pp", m == 0 ? 0 : MaxPp(m, 0)}, {"pp_up", 0}});
    }
    // The document has four slots, as Decode would show them.
    while (list.size() < 4) {
        list.push_back(nullptr);
    }
    const std::optional<Json> stats = ComputeStats(book, level, use_dvs, use_stat_exp);
    const std::string name = SpeciesName(book);
    Json mon = Json::object();
    mon["species"] = NameOrNumber(name, book);
    mon["level"] = level;
    // A new creature starts at its maximum HP, or 0 when the stats cannot be computed.
    mon["hp"] = stats ? (*stats)["hp"] : Json(0);
    mon["status"] = 0;
    mon["type1"] = row != nullptr ? row->type1 : 0;
    mon["type2"] = row != nullptr ? row->type2 : 0;
    // The cartridge holds no first-generation catch rates.
    mon["catch_rate"] = 0;
    mon["moves"] = list;
    mon["ot_id"] = ot_id;
    mon["exp"] = ExpForLevel(book, level).value_or(0);
    mon["stat_exp"] = use_stat_exp;
    mon["dvs"] = use_dvs;
    mon["nickname"] = !nickname.is_null() ? nickname : Json(name);
    mon["ot_name"] = ot_name;
    return mon;
}

// Returns readable problems, an empty list when it finds none. It expects a complete document such
// as Decode returns, with level, HP, DVs, stat experience and moves present.
std::vector<std::string> ValidateMon(const Json& mon) {
    int64_t book = 0;
    try {
        if (mon.is_object() && mon.contains("species")) {
            book = SpeciesIndex(mon["species"]);
        } else {
            const std::optional<uint32_t> b = BookFromIndex(ToInt(mon.at("species_index")));
            if (!b) {
                return {"invalid species index"};
            }
            book = *b;
        }
    } catch (const Error& e) {
        // Without a species the stats cannot be computed, so this is the only problem reported.
        return {e.what()};
    }
    std::vector<std::string> problems;
    const int64_t level = ToInt(mon.at("level"));
    if (level < 1 || level > 100) {
        problems.push_back("level " + std::to_string(level) + " outside 1..100");
    }
    const std::optional<Json> stats = ComputeStats(book, level, mon.at("dvs"), mon.at("stat_exp"));
    const int64_t hp = ToInt(mon.at("hp"));
    // The HP limit is checked only when game data made the stats available.
    if (stats && hp > (*stats)["hp"].get<int64_t>()) {
        problems.push_back("current HP " + std::to_string(hp) + " above max HP " +
                           std::to_string((*stats)["hp"].get<int64_t>()));
    }
    int counted = 0;
    for (const Json& entry : mon.at("moves")) {
        if (!Truthy(entry)) {
            continue;
        }
        counted++;
        const Json move = ValueOr(entry, "move", nullptr);
        bool known = false;
        try {
            const uint32_t m = MoveIndex(move);
            known = m >= 1 && m <= uint32_t(kMoveCount);
        } catch (const Error&) {
        }
        if (!known) {
            problems.push_back("invalid move " + move.dump());
        }
    }
    if (counted == 0) {
        problems.push_back("no moves");
    }
    return problems;
}

// The result holds the creature under "mon" and the findings of ValidateMon under "warnings".
// Levels, DVs and stat experience out of range throw instead of becoming warnings.
Json CreateMon(const Json& description) {
    const int64_t level = ToInt(description.at("level"));
    if (level < 1 || level > 100) {
        throw Error("level must be 1..100");
    }
    const auto numbers = [&](const char* key, const Json& fallback) {
        const Json given = ValueOr(description, key, nullptr);
        // The fallback replaces the whole group, not single members: DVs given as only attack 10
        // leave the other three to be read as 0 later, not 15.
        const Json source = Truthy(given) ? given : fallback;
        Json out = Json::object();
        for (const auto& [name, v] : source.items()) {
            out[name] = ToInt(v);
        }
        return out;
    };
    const Json dvs = numbers("dvs", {{"atk", 15}, {"def", 15}, {"spd", 15}, {"spc", 15}});
    const Json stat_exp = numbers("stat_exp", {{"hp", 0}, {"atk", 0}, {"def", 0}, {"spd", 0}, {"spc", 0}});
    for (const auto& v : dvs) {
        if (v.get<int64_t>() < 0 || v.get<int64_t>() > 15) {
            throw Error("DVs must be 0..15");
        }
    }
    for (const auto& v : stat_exp) {
        if (v.get<int64_t>() < 0 || v.get<int64_t>() > 65535) {
            throw Error("stat experience must be 0..65535");
        }
    }
    // kept and moves are filled together, so kept[i] describes the move that MakeMon puts in slot
    // i. Without a move list, moves stays null and MakeMon picks the level 1 moves.
    Json kept = Json::array();
    Json moves = nullptr;
    const Json given = ValueOr(description, "moves", nullptr);
    if (!given.is_null()) {
        moves = Json::array();
        for (const Json& m : given) {
            if (Truthy(m) && Truthy(ValueOr(m, "move", nullptr))) {
                kept.push_back(m);
                moves.push_back(m["move"]);
            }
        }
    }
    const Json nickname_given = ValueOr(description, "nickname", nullptr);
    const Json nickname = Truthy(nickname_given) ? nickname_given : Json(nullptr);
    const Json ot_name = ValueOr(description, "ot_name", "BREVAST");
    const int64_t ot_id = ToInt(ValueOr(description, "ot_id", 0));
    Json mon = MakeMon(description.at("species"), level, moves, nickname, ot_name, ot_id, dvs, stat_exp);
    for (size_t i = 0; i < kept.size() && i <= 3; i++) {
        const Json pp_up = ValueOr(kept[i], "pp_up", nullptr);
        if (mon["moves"][i].is_null() || !Truthy(pp_up)) {
            continue;
        }
        // The record has two bits for the count, so 5 becomes 3. PP is then recomputed, because
        // MakeMon filled it in for no PP Ups.
        const int64_t p = std::clamp<int64_t>(ToInt(pp_up), 0, 3);
        mon["moves"][i]["pp_up"] = p;
        mon["moves"][i]["pp"] = MaxPp(MoveIndex(kept[i]["move"]), p);
    }
    // Encoding and decoding again returns exactly what the record can hold, adds _info and lets
    // Encode refuse values that do not fit. The encoded bytes are a temporary that lives until the
    // end of this statement, long enough for Decode to read them.
    const Json stored = SharedMonCodec().Decode(SharedMonCodec().Encode(mon).data());
    Json warnings = Json::array();
    for (const std::string& w : ValidateMon(stored)) {
        warnings.push_back(w);
    }
    return {{"mon", stored}, {"warnings", warnings}};
}

}  // namespace vintari
}  // namespace brevast_save
