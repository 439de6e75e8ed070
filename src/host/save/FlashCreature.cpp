/*
 * Converts a stored creature, held as a JSON object, to and from the records of the two Game Boy
 * generations. The second-generation record is the hub: Gen1MonFromStored starts from what
 * Gen2MonFromStored returns, and StoredFromGen1Mon builds such a record and hands it to
 * StoredFromGen2Mon, which writes the result over a copy of `before`. Missing numbers mostly take
 * a default, and numbers out of range are held to their field. Only the first-generation pair
 * refuses by returning null with a reason, and it needs the installed game data even to start.
 */
#include "host/save/FlashCreature.h"

#include <algorithm>
#include <utility>

#include "host/save/GameData.h"
#include "host/save/Gen1.h"
#include "host/save/Gen2.h"
#include "host/save/SaveText.h"

namespace brevast_save {

namespace {

// The order is the bit order: DvWord and DvsOfWord derive the shift from the index, so moving a
// key here changes the stored words.
constexpr const char* kDvKeys[4] = {"atk", "def", "spd", "spc"};
// Index i names element i of the stored "stat_exp" array, in both directions.
constexpr const char* kStatExpKeys[5] = {"hp", "atk", "def", "spd", "spc"};
constexpr uint8_t kEggFlag = 0x01;
constexpr size_t kGbNameField = 11;

// A missing member, a null and a value that ToInt throws on all give the fallback. The number is
// not bounded here, so callers clamp or mask it themselves.
int64_t IntAt(const Json& object, const char* key, int64_t fallback = 0) {
    try {
        const Json value = ValueOr(object, key, nullptr);
        return value.is_null() ? fallback : ToInt(value);
    } catch (const std::exception&) {
        return fallback;
    }
}

int64_t Held(int64_t v, int64_t lo, int64_t hi) {
    return std::clamp(v, lo, hi);
}

// The result has exactly `count` numbers from 0 to 255 whatever comes in, so callers index it
// unchecked. With a count of 4, [300, 5] becomes [255, 5, 0, 0].
Json ByteArray(const Json& value, size_t count) {
    Json out = Json::array();
    for (size_t i = 0; i < count; i++) {
        int64_t v = 0;
        if (value.is_array() && i < value.size()) {
            try {
                v = ToInt(value[i]);
            } catch (const std::exception&) {
            }
        }
        out.push_back(Held(v, 0, 255));
    }
    return out;
}

// An id without a name stays a number, so it is not lost on the way back.
Json NameOrNumber(const std::string& name, int64_t n) {
    return name.empty() ? Json(n) : Json(name);
}

// The friendship the game gives a creature read from a first-generation record.
constexpr int64_t kGen1Friendship = 70;

const char* const kNoCatchRateItems =
    "The cartridge's first-generation item table is not loaded, so first-generation records cannot be converted.";

// The returned null is the refusal itself; `why` only adds the text and may be null.
Json Refused(std::string* why, const std::string& reason) {
    if (why != nullptr) {
        *why = reason;
    }
    return nullptr;
}

}  // namespace

std::optional<int64_t> StoredLevelForExp(int64_t species, int64_t experience) {
    const auto data = CurrentGameData();
    const SpeciesRow* row = data ? data->Species(species) : nullptr;
    if (row == nullptr || species < 1) {
        return std::nullopt;
    }
    // The game compares the 32-bit experience unsigned; every level from 3 up needs a positive amount.
    const uint32_t exp = uint32_t(experience);
    // An amount equal to a level's threshold already gives that level, as only a greater threshold
    // stops the loop. A negative amount wraps round to a huge one: -1 gives 100.
    int64_t level = 2;
    for (int64_t n = 3; n <= 100; n++) {
        if (uint32_t(vintari::Gen2ExpForLevel(row->growth, n)) > exp) {
            break;
        }
        level = n;
    }
    return level;
}

// Each value is held to 0-15 before the shift, so none can spill into its neighbour. Attack 10,
// defence 5, speed 15 and special 1 give 0xA5F1, which DvsOfWord splits into the same four.
uint16_t DvWord(const Json& dvs) {
    uint16_t word = 0;
    for (int i = 0; i < 4; i++) {
        word = uint16_t(word | Held(IntAt(dvs, kDvKeys[i], 0), 0, 15) << (12 - 4 * i));
    }
    return word;
}

Json DvsOfWord(uint16_t word) {
    Json dvs = Json::object();
    for (int i = 0; i < 4; i++) {
        dvs[kDvKeys[i]] = (word >> (12 - 4 * i)) & 15;
    }
    return dvs;
}

Json Gen2MonFromStored(const Json& stored) {
    const int64_t species = IntAt(stored, "species");
    const Json moves = ByteArray(ValueOr(stored, "moves", nullptr), 4);
    const Json pp = ByteArray(ValueOr(stored, "pp", nullptr), 4);
    const Json stat_exp = ValueOr(stored, "stat_exp", nullptr);
    const Json caught = ByteArray(ValueOr(stored, "caught", nullptr), 2);
    Json mon = Json::object();
    mon["species"] = NameOrNumber(vintari::Gen2SpeciesName(species), species);
    // Only the egg bit goes into the record. The other flag bits survive a round trip only through
    // the `before` given to StoredFromGen2Mon.
    mon["egg"] = (IntAt(stored, "flags") & kEggFlag) != 0;
    mon["item"] = IntAt(stored, "held_item");
    Json list = Json::array();
    // As the game reads moves: the first empty slot ends the list.
    bool ended = false;
    // Moves 33, 0, 45, 0 give one entry and three nulls: once `ended` is set, later moves and
    // their PP are dropped.
    for (size_t i = 0; i < 4; i++) {
        const int64_t m = moves[i].get<int64_t>();
        ended = ended || m == 0;
        if (ended) {
            list.push_back(nullptr);
            continue;
        }
        const int64_t p = pp[i].get<int64_t>();
        // The low six bits are the PP and the top two the PP Ups: 212 is 3 * 64 + 20, so 20 PP and
        // 3 PP Ups.
        list.push_back({{"move", NameOrNumber(vintari::Gen2MoveName(m), m)}, {"pp", p & 63}, {"pp_up", p >> 6}});
    }
    mon["moves"] = list;
    mon["ot_id"] = Held(IntAt(stored, "trainer_id"), 0, 65535);
    mon["exp"] = IntAt(stored, "experience") & 0xFFFFFF;
    Json se = Json::object();
    for (size_t i = 0; i < 5; i++) {
        int64_t v = 0;
        if (stat_exp.is_array() && i < stat_exp.size()) {
            try {
                v = ToInt(stat_exp[i]);
            } catch (const std::exception&) {
            }
        }
        se[kStatExpKeys[i]] = Held(v, 0, 65535);
    }
    mon["stat_exp"] = se;
    mon["dvs"] = DvsOfWord(uint16_t(IntAt(stored, "dv")));
    mon["happiness"] = Held(IntAt(stored, "friendship"), 0, 255);
    mon["vintarus"] = Held(IntAt(stored, "virus"), 0, 255);
    // The first byte is the high one: 0x12, 0x34 gives 0x1234. StoredFromGen2Mon splits it the
    // same way.
    mon["caught"] = caught[0].get<int64_t>() << 8 | caught[1].get<int64_t>();
    mon["level"] = Held(IntAt(stored, "level", 1), 1, 100);
    // A name a Game Boy field cannot hold (bytes the game never wrote there) is left empty.
    for (const auto& [own, theirs] : {std::pair{"nickname", "nickname"}, std::pair{"trainer_name", "ot_name"}}) {
        const std::string text = TextOf(ValueOr(stored, own, ""));
        mon[theirs] = GbTextFits(text, kGbNameField, nullptr) ? text : std::string();
    }
    return mon;
}

// Starting from a copy of `before` keeps the members that are not assigned below; a `before` that
// is no object counts as empty.
Json StoredFromGen2Mon(const Json& mon, const Json& before) {
    Json stored = before.is_object() ? before : Json::object();
    const int64_t species = vintari::Gen2SpeciesIndex(ValueOr(mon, "species", 0));
    stored["species"] = species;
    stored["held_item"] = Held(IntAt(mon, "item"), 0, 255);
    Json moves = Json::array();
    Json pp = Json::array();
    const Json list = ValueOr(mon, "moves", nullptr);
    for (size_t i = 0; i < 4; i++) {
        const Json entry = list.is_array() && i < list.size() ? list[i] : Json();
        // Unlike in Gen2MonFromStored, an empty slot does not end the list here: a move, a null
        // and another move become two moves followed by two zeros.
        const int64_t move = entry.is_object() ? vintari::Gen2MoveIndex(ValueOr(entry, "move", 0)) : 0;
        if (move == 0) {
            continue;  // moves close up, as the game keeps them
        }
        moves.push_back(move);
        // The PP Ups come first because the default PP depends on them: an entry without "pp" gets
        // the move's maximum for that many, held to the six bits it has.
        const int64_t ups = Held(IntAt(entry, "pp_up"), 0, 3);
        pp.push_back(ups << 6 | Held(IntAt(entry, "pp", vintari::Gen2MaxPp(move, ups)), 0, 63));
    }
    while (moves.size() < 4) {
        moves.push_back(0);
        pp.push_back(0);
    }
    stored["moves"] = moves;
    stored["pp"] = pp;
    stored["trainer_id"] = Held(IntAt(mon, "ot_id"), 0, 65535);
    const int64_t exp = Held(IntAt(mon, "exp"), 0, 0xFFFFFF);
    stored["experience"] = exp;
    const Json stat_exp = ValueOr(mon, "stat_exp", nullptr);
    Json se = Json::array();
    for (const char* key : kStatExpKeys) {
        se.push_back(Held(IntAt(stat_exp, key), 0, 65535));
    }
    stored["stat_exp"] = se;
    stored["dv"] = DvWord(ValueOr(mon, "dvs", nullptr));
    stored["friendship"] = Held(IntAt(mon, "happiness", 70), 0, 255);
    // The flags come from `before`, so only the egg bit changes: 0x05 with no egg becomes 0x04.
    const int64_t flags = IntAt(stored, "flags");
    const bool egg = Truthy(ValueOr(mon, "egg", false));
    stored["flags"] = egg ? (flags | kEggFlag) : (flags & ~int64_t(kEggFlag));
    stored["virus"] = Held(IntAt(mon, "vintarus"), 0, 255);
    const int64_t caught = Held(IntAt(mon, "caught"), 0, 65535);
    stored["caught"] = Json::array({caught >> 8, caught & 0xFF});
    // The record's own level counts only where the game data has no row for the species.
    stored["level"] = StoredLevelForExp(species, exp).value_or(Held(IntAt(mon, "level", 1), 1, 100));
    // A name whose text did not change keeps its stored value (and so its bytes).
    for (const auto& [own, theirs] : {std::pair{"nickname", "nickname"}, std::pair{"trainer_name", "ot_name"}}) {
        const std::string text = TextOf(ValueOr(mon, theirs, ""));
        if (!stored.contains(own) || TextOf(stored[own]) != text) {
            stored[own] = text;
        }
    }
    return stored;
}

Json Gen1MonFromStored(const Json& stored, std::string* why) {
    const auto data = CurrentGameData();
    // The item table is only tested for here, as the held item goes into the catch-rate byte
    // unmapped; StoredFromGen1Mon does the lookup.
    if (!data || !data->catch_rate_items) {
        return Refused(why, kNoCatchRateItems);
    }
    const int64_t species = IntAt(stored, "species");
    const SpeciesRow* row = data->Species(species);
    if (species < 1 || species > vintari::kBookCount || row == nullptr) {
        return Refused(why, "Only Vintari #001-#151 have a first-generation form.");
    }
    const Json gen2 = Gen2MonFromStored(stored);
    const int64_t level = gen2["level"].get<int64_t>();
    // The stats are computed only for the HP, which is 0 when there is no result.
    const auto stats = vintari::ComputeStats(species, level, gen2["dvs"], gen2["stat_exp"]);
    Json mon = Json::object();
    mon["species"] = NameOrNumber(vintari::SpeciesName(species), species);
    mon["hp"] = stats ? (*stats)["hp"] : Json(0);
    mon["level"] = level;
    mon["status"] = 0;
    mon["type1"] = row->type1;
    mon["type2"] = row->type2;
    mon["catch_rate"] = Held(gen2["item"].get<int64_t>(), 0, 255);
    Json moves = Json::array();
    for (const Json& entry : gen2["moves"]) {
        if (entry.is_null()) {
            moves.push_back(nullptr);
            continue;
        }
        // The entry may hold a second-generation name, so it goes back to its index before the
        // first-generation table names it.
        const int64_t move = vintari::Gen2MoveIndex(entry["move"]);
        moves.push_back({{"move", NameOrNumber(vintari::MoveName(move), move)}, {"pp", entry["pp"]}, {"pp_up", entry["pp_up"]}});
    }
    mon["moves"] = moves;
    for (const char* key : {"ot_id", "exp", "stat_exp", "dvs", "nickname", "ot_name"}) {
        mon[key] = gen2[key];
    }
    return mon;
}

Json StoredFromGen1Mon(const Json& mon, const Json& before, std::string* why) {
    const auto data = CurrentGameData();
    if (!data || !data->catch_rate_items) {
        return Refused(why, kNoCatchRateItems);
    }
    int64_t species = 0;
    // A species that cannot be read leaves 0, which the range check below turns into a refusal
    // instead of an exception.
    try {
        species = mon.is_object() && mon.contains("species") ? vintari::SpeciesIndex(mon["species"]) : 0;
    } catch (const std::exception&) {
    }
    if (species < 1 || species > vintari::kBookCount) {
        return Refused(why, "This record's species is not one of the first generation's.");
    }
    Json gen2 = Json::object();
    gen2["species"] = species;
    // The dereference relies on the catch_rate_items check at the top.
    gen2["item"] = *data->ItemFromGen1CatchRate(uint8_t(Held(IntAt(mon, "catch_rate"), 0, 255)));
    // As the game reads moves: the first empty slot ends the list.
    Json moves = Json::array();
    const Json list = ValueOr(mon, "moves", nullptr);
    for (size_t i = 0; list.is_array() && i < list.size() && i < 4; i++) {
        int64_t move = 0;
        try {
            move = list[i].is_object() ? vintari::MoveIndex(list[i]["move"]) : 0;
        } catch (const std::exception&) {
        }
        if (move == 0) {
            break;
        }
        // "pp" is written even when the record lacks it, so a missing value becomes 0 and not the
        // maximum StoredFromGen2Mon would fill in.
        moves.push_back({{"move", move}, {"pp", IntAt(list[i], "pp")}, {"pp_up", IntAt(list[i], "pp_up")}});
    }
    gen2["moves"] = moves;
    for (const char* key : {"ot_id", "exp", "stat_exp", "dvs", "level", "nickname", "ot_name"}) {
        // Absent members are left out, so that StoredFromGen2Mon applies its own defaults.
        if (mon.contains(key)) {
            gen2[key] = mon[key];
        }
    }
    gen2["happiness"] = kGen1Friendship;
    gen2["vintarus"] = 0;
    gen2["caught"] = 0;
    gen2["egg"] = false;
    return StoredFromGen2Mon(gen2, before);
}

}  // namespace brevast_save
