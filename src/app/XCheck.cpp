/*
 * Writes a text trace of battles and replaces random values, effect clocks, fighter data and
 * mini-game retrace counts with values chosen by environment switches, so that runs can be
 * compared line by line. The game's hooks each load the switches on first use through xcheck_init,
 * then update the one State g, write tagged lines through line() and, at fixed places, reseed the
 * generators or call sync_point. Battle hooks build on each other: xcheck_battle_begin clears the
 * counters, xcheck_execute opens the command phase, and xcheck_present_begin resets what the
 * visual probes collect. g has no lock, so hooks must not run on several threads at once.
 * state_dump_values stands apart and reads the game's values directly.
 */
#include "app/XCheck.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/runtime/game_services.h"
#include "host/runtime/input_replay.h"
#include "host/runtime/rt_env.h"
#include "host/save/PortFile.h"
#include "vev/utils/PrintfFormat.h"

namespace {

// Given to the gu generator at every reseed; the number in PORT_XCHECK_RNG does not enter it.
constexpr uint32_t kGuSeed = 174823885;

// Overrides for one team. -1 marks a number that was not given, since 0 is a valid status and
// item; the lists carry a flag instead, since 0 has a meaning inside them too.
struct Side {
    int hp = -1;
    int status = -1;
    int item = -1;
    bool hasMoves = false;
    uint8_t moves[4] = {};
    bool hasSpecies = false;
    uint32_t species[6] = {};
    bool any() const { return hp >= 0 || status >= 0 || item >= 0 || hasMoves || hasSpecies; }
};

// Everything the hooks share: first the switches, fixed after xcheck_init, then the progress of
// the battle, of the current presentation and of the retrace recording.
struct State {
    bool inited = false;
    // Null means no trace; the forced values work without one.
    std::FILE* trace = nullptr;
    // Separate from the seed because the switch's presence is enough: a value that is not a number
    // still forces, with seed 0.
    bool forcing = false;
    uint64_t seed = 0;
    bool hit = false;
    bool camera = false;
    bool mesh = false;
    bool load = false;
    bool visual = false;
    Side sides[2];
    // Kept as text because the K lines print it as it was given; it is turned into a number when
    // it is applied.
    const char* effectClock = nullptr;
    const char* effectClockReady = nullptr;

    // Draws made so far for each random index. The count goes into the drawn value, so a skipped
    // or extra increment shifts that index's later values.
    uint32_t counters[16] = {};
    // True from side 0's execute to the next command or battle start; visual tracing works only in
    // between.
    bool commandPhase = false;
    // Armed by xcheck_present_begin and used up by the first load reported ready.
    bool readyPending = false;

    uint32_t presentedMove = 0;
    uint32_t endingSide = 0;
    // Bit 0 for side 1, bit 1 for side 2; 3 means both actors were seen.
    unsigned sideMask = 0;
    bool activity = false;
    bool endReported = false;
    // Tells a presentation without any probe yet from one whose last probe was all zeros.
    bool hasProbe = false;
    uint32_t probe[7] = {};

    // The whole recording as text; pos is the next character to read, and active tells whether a
    // mini-game is using it.
    std::string retraces;
    size_t pos = 0;
    bool active = false;
    uint64_t start = 0;
    // Total of the second numbers read since start, the frame at which the current mini-game was
    // mapped.
    uint64_t sum = 0;
};
State g;

bool switch_on(const char* name) {
    const char* v = rt_env_raw(name);
    // Looks at the first character alone: "1" and "yes" are on, an empty value, "0" and "01" are
    // off.
    return v != nullptr && v[0] != 0 && v[0] != '0';
}

// A whole base-0 number; false when absent or not a number.
bool switch_number(const char* name, long long& out) {
    const char* v = rt_env_raw(name);
    if (v == nullptr || v[0] == 0) {
        return false;
    }
    char* end = nullptr;
    // strtoll reports an out-of-range number through errno and leaves it alone on success, so an
    // old error must be cleared first.
    errno = 0;
    out = std::strtoll(v, &end, 0);
    return errno == 0 && end != v;
}

// Up to max comma-separated base-0 numbers; how many were given.
size_t switch_list(const char* name, uint32_t* out, size_t max) {
    const char* v = rt_env_raw(name);
    size_t n = 0;
    if (v == nullptr || v[0] == 0) {
        return 0;
    }
    const char* p = v;
    while (n < max && *p != 0) {
        char* end = nullptr;
        const unsigned long x = std::strtoul(p, &end, 0);
        // Stops at the first entry that is no number and keeps those before it: "1,2,x" gives 2.
        if (end == p) {
            break;
        }
        out[n++] = static_cast<uint32_t>(x);
        p = end;
        if (*p != ',') {
            break;
        }
        p++;
    }
    return n;
}

// index is 1 or 2 and ends the switch's name, as in PORT_XCHECK_HP1. A number outside its range is
// treated as not given.
void read_side(Side& s, int index) {
    char name[32];
    long long v = 0;
    std::snprintf(name, sizeof name, "PORT_XCHECK_HP%d", index);
    if (switch_number(name, v) && v >= 1 && v <= 100) {
        s.hp = static_cast<int>(v);
    }
    std::snprintf(name, sizeof name, "PORT_XCHECK_STATUS%d", index);
    if (switch_number(name, v) && v >= 0 && v <= 255) {
        s.status = static_cast<int>(v);
    }
    std::snprintf(name, sizeof name, "PORT_XCHECK_ITEM%d", index);
    if (switch_number(name, v) && v >= 0 && v <= 255) {
        s.item = static_cast<int>(v);
    }
    uint32_t list[6] = {};
    std::snprintf(name, sizeof name, "PORT_XCHECK_MOVES%d", index);
    if (const size_t n = switch_list(name, list, 4); n > 0) {
        s.hasMoves = true;
        for (size_t i = 0; i < 4; i++) {
            // A short list clears the remaining slots: "33,45" gives 33, 45, 0, 0.
            s.moves[i] = static_cast<uint8_t>(i < n ? list[i] : 0);
        }
    }
    std::snprintf(name, sizeof name, "PORT_XCHECK_SPECIES%d", index);
    // The moves were read into the same array, so it is emptied to keep them out of the species.
    // An entry left 0 keeps that fighter's species.
    std::fill(list, list + 6, 0u);
    if (switch_list(name, list, 6) > 0) {
        s.hasSpecies = true;
        std::copy(list, list + 6, s.species);
    }
}

void line(const char* format, ...) VEV_PRINTF_FORMAT(1, 2);
void line(const char* format, ...) {
    if (g.trace == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    std::vfprintf(g.trace, format, args);
    va_end(args);
    // Flushed line by line, so the trace is complete up to the point where a run crashes or is
    // stopped.
    std::fflush(g.trace);
}

unsigned long long frame() {
    return static_cast<unsigned long long>(replay_frame_number());
}

// The mixing steps of SplitMix64: inputs that differ in one bit give unrelated results, which lets
// draw feed it plain counters.
uint64_t mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The value depends on seed, index and count alone, so draws of one index do not disturb
// another's. Seed 1, index 2 and count 3 give the base 0x0000020100000003. The counter is not
// advanced here; callers do that after tracing it.
uint32_t draw(uint32_t index) {
    const uint64_t base = ((g.seed << 32) ^ (static_cast<uint64_t>(index) << 40)) | g.counters[index];
    return static_cast<uint32_t>(mix(base + 0x9E3779B97F4A7C15ull));
}

// Puts both of the game's generators into the same state each time, whatever was drawn before, so
// a difference in the number of draws does not carry past a reseed point.
void reseed() {
    if (!g.forcing) {
        return;
    }
    game::gu_random_set_seed(kGuSeed);
    // The constant is draw's plus 0xFF000000, so for one seed the input equals one of draw's only
    // at index 0 and count 0xFF000000.
    game::rand_set_word(static_cast<uint32_t>(mix((g.seed << 32) + 0x9E3779BA7E4A7C15ull)));
}

uint16_t half(const uint8_t* record, size_t offset) {
    uint16_t v;
    // Copied because the record is a byte pointer; the value is read in the host's byte order.
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

// Writes an S line with both fighters and a Q line with both battle records. Both are built in one
// string and written by one call. A missing fighter or record becomes "none", so the line still
// has an entry for both sides.
void snapshot(const char* event, uint32_t side, uint32_t move) {
    if (g.trace == nullptr) {
        return;
    }
    std::string s;
    char part[96];
    std::snprintf(part, sizeof part, "S event=%s side=%u move=%u frame=%llu", event, side, move, frame());
    s += part;
    for (int i = 0; i < 2; i++) {
        GameFighter f;
        if (!game::fighter(i, &f)) {
            std::snprintf(part, sizeof part, " p%d=none", i + 1);
            s += part;
            continue;
        }
        std::snprintf(part, sizeof part, " p%d=%u,%u,%u,%u", i + 1, f.species, f.hp, f.max_hp, f.status);
        s += part;
        for (int k = 0; k < 4; k++) {
            s += ',';
            s += std::to_string(f.moves[k]);
        }
        for (int k = 0; k < 4; k++) {
            s += ',';
            s += std::to_string(f.pp[k]);
        }
    }
    s += '\n';
    std::snprintf(part, sizeof part, "Q event=%s side=%u move=%u", event, side, move);
    s += part;
    for (int i = 0; i < 2; i++) {
        const uint8_t* b = game::battle_record(i);
        if (b == nullptr) {
            std::snprintf(part, sizeof part, " b%d=none", i + 1);
            s += part;
            continue;
        }
        std::snprintf(part, sizeof part, " b%d=%u,%u,%u", i + 1, b[0], b[1], b[2]);
        s += part;
        // Bytes 13 to 17 are left out of this list and written last, as the separate flags field.
        for (size_t k = 5; k <= 12; k++) {
            s += ',';
            s += std::to_string(b[k]);
        }
        for (size_t k = 30; k <= 36; k++) {
            s += ',';
            s += std::to_string(b[k]);
        }
        s += ',';
        s += std::to_string(half(b, 44));
        // Ten 16-bit values, at offsets 50, 52 and so on to 68.
        for (size_t k = 50; k <= 68; k += 2) {
            s += ',';
            s += std::to_string(half(b, k));
        }
        std::snprintf(part, sizeof part, " flags%d=", i + 1);
        s += part;
        for (size_t k = 13; k <= 17; k++) {
            if (k > 13) {
                s += ',';
            }
            s += std::to_string(b[k]);
        }
    }
    s += '\n';
    // Passed through "%s" so that the built text is not itself read as a format.
    line("%s", s.c_str());
}

uint32_t acting_side_number() {
    // The game counts sides from 0, the trace from 1.
    return static_cast<uint32_t>(game::acting_side()) + 1;
}

// The retrace recording.
void align(uint32_t slot) {
    // Without a recording this does nothing, so active stays false and the live retraces are used.
    if (g.retraces.empty()) {
        return;
    }
    if (g.active) {
        std::fprintf(stderr, "[xcheck] PORT_RETRACES: another mini-game mapped before the recording ran out\n");
        g.active = false;
    }
    // Searching from pos skips pairs the previous mini-game left unread.
    const size_t at = g.retraces.find("G ", g.pos);
    if (at == std::string::npos) {
        // No heading is left: moving pos to the end makes later searches fail too, and the
        // mini-game runs on live retraces.
        g.pos = g.retraces.size();
        return;
    }
    const unsigned long recorded = std::strtoul(g.retraces.c_str() + at + 2, nullptr, 10);
    // A different number is reported but the recording is still used, in file order.
    if (recorded != slot) {
        std::fprintf(stderr, "[xcheck] PORT_RETRACES: fragment %u mapped, ares's next was %lu\n", slot, recorded);
    }
    const size_t end = g.retraces.find('\n', at);
    // The pairs start on the line after the heading.
    g.pos = end == std::string::npos ? g.retraces.size() : end + 1;
    g.start = replay_frame_number();
    g.sum = 0;
    g.active = true;
}

// Reads "3,4" as a = 3 and b = 4 and moves p past it; on failure p stays. Digits are tested first
// because strtoul would also take blanks and signs. A "G" heading therefore fails, which ends one
// mini-game's pairs before the next one's.
bool parse_pair(const char*& p, unsigned long& a, unsigned long& b) {
    if (*p < '0' || *p > '9') {
        return false;
    }
    char* end = nullptr;
    a = std::strtoul(p, &end, 10);
    if (*end != ',' || end[1] < '0' || end[1] > '9') {
        return false;
    }
    b = std::strtoul(end + 1, &end, 10);
    p = end;
    return true;
}

void write_values(std::string& out, const char* prefix, const char* key, size_t count, bool array) {
    // Sets the limit for count: SEL_nav uses all 48.
    int64_t values[48];
    game::read_values(key, values, count);
    out += prefix;
    out += '"';
    out += key;
    out += "\":";
    if (array) {
        out += '[';
    }
    for (size_t i = 0; i < count; i++) {
        if (i > 0) {
            out += ',';
        }
        out += std::to_string(values[i]);
    }
    if (array) {
        out += ']';
    }
}

}  // namespace

// Reads the switches once; later changes to the environment have no effect until
// xcheck_reset_for_tests.
void xcheck_init() {
    if (g.inited) {
        return;
    }
    g.inited = true;
    if (const char* path = rt_env_raw("PORT_XCHECK"); path != nullptr && path[0] != 0) {
        g.trace = port_fopen(path, "w");
    }
    long long seed = 0;
    if (rt_env_raw("PORT_XCHECK_RNG") != nullptr) {
        g.forcing = true;
        if (switch_number("PORT_XCHECK_RNG", seed)) {
            g.seed = static_cast<uint64_t>(seed);
        }
    }
    g.hit = switch_on("PORT_XCHECK_HIT");
    g.camera = switch_on("PORT_XCHECK_CAMERA");
    g.mesh = switch_on("PORT_XCHECK_MESH");
    g.load = switch_on("PORT_XCHECK_LOAD");
    g.visual = switch_on("PORT_XCHECK_VISUAL");
    read_side(g.sides[0], 1);
    read_side(g.sides[1], 2);
    g.effectClock = rt_env_raw("PORT_XCHECK_EFFECT_CLOCK");
    g.effectClockReady = rt_env_raw("PORT_XCHECK_EFFECT_CLOCK_READY");
    if (const char* path = rt_env_raw("PORT_RETRACES")) {
        std::FILE* f = port_fopen(path, "rb");
        if (f == nullptr) {
            // The recording then stays empty, which align treats as none given.
            std::fprintf(stderr, "[xcheck] PORT_RETRACES: cannot read %s\n", path);
        } else {
            char chunk[4096];
            size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
                g.retraces.append(chunk, n);
            }
            std::fclose(f);
        }
    }
}

bool xcheck_rng_enabled() {
    xcheck_init();
    return g.forcing;
}

// Returns the game's own value unless forcing is on and index is at most 7. Otherwise it draws,
// traces and counts, and the result replaces that value.
uint32_t xcheck_random(uint32_t index, const char* label, uint32_t value) {
    xcheck_init();
    if (index > 7 || !g.forcing) {
        return value;
    }
    // Index 0 is the one draw that leaves the game's generators as they are.
    if (index >= 1) {
        reseed();
    }
    const uint32_t v = draw(index);
    // Printed before the increment, so the first draw of an index shows 0.
    line("R %s %u 0 %u\n", label != nullptr ? label : "", g.counters[index], v);
    g.counters[index]++;
    if (index >= 5) {
        sync_point("seed");
    }
    return v;
}

// Does not test the forcing switch: without a seed it draws seed 0's values.
uint32_t xcheck_random_range(uint32_t index, uint32_t range) {
    xcheck_init();
    // An index of 16 or more would fall outside the counters, so it shares slot 8.
    const uint32_t k = index < 16 ? index : 8;
    const uint32_t v = draw(k);
    line("R Credits_RandomRange%s %u 0 %u\n", index == 9 ? "_face" : "", g.counters[k], v);
    g.counters[k]++;
    // A range of 0 gives 0 instead of a division by zero, but the draw has been counted all the
    // same.
    return range != 0 ? v % range : 0;
}

uint32_t xcheck_hit(uint32_t value) {
    xcheck_init();
    if (!g.hit) {
        return value;
    }
    // The trace keeps the value the game had; the caller gets 0.
    line("H %u\n", value);
    return 0;
}

void xcheck_battle_begin() {
    xcheck_init();
    // Cleared so that each battle repeats the same draws, however many the one before it made.
    std::fill(std::begin(g.counters), std::end(g.counters), 0u);
    g.commandPhase = false;
    reseed();
    line("B\n");
}

// Changes the fighters of both teams as PORT_XCHECK_* asks, field by field; whatever was not given
// stays as the team has it. Null teams and services that are not installed are passed over.
void xcheck_apply_overrides(void* team1, void* team2) {
    xcheck_init();
    const GameServices& services = game_services();
    void* teams[2] = {team1, team2};
    for (int side = 0; side < 2; side++) {
        const Side& o = g.sides[side];
        if (teams[side] == nullptr || !o.any()) {
            continue;
        }
        const uint32_t count = services.team_count ? services.team_count(teams[side]) : 0;
        // No more than 12 fighters are changed, while the M line reports the full count.
        for (uint32_t i = 0; i < std::min<uint32_t>(count, 12); i++) {
            GameFighter f;
            if (services.team_fighter == nullptr || !services.team_fighter(teams[side], i, &f)) {
                continue;
            }
            if (o.hasMoves) {
                for (int k = 0; k < 4; k++) {
                    f.moves[k] = o.moves[k];
                    // A filled slot gets 5 PP and an empty one 0.
                    f.pp[k] = o.moves[k] != 0 ? 5 : 0;
                }
            }
            if (o.hp >= 0) {
                const uint32_t product = static_cast<uint32_t>(o.hp) * f.max_hp;
                // hp is a percentage, rounded down but kept at 1 or more: 50 of 201 gives 100, 1
                // of 50 gives 1. It is 0 only when max_hp is 0.
                f.hp = static_cast<uint16_t>(product < 100 && f.max_hp != 0 ? 1 : product / 100);
            }
            if (o.status >= 0) {
                f.status = static_cast<uint8_t>(o.status);
            }
            if (o.hasSpecies && i < 6 && o.species[i] != 0) {
                f.species = static_cast<uint8_t>(o.species[i]);
            }
            if (o.item >= 0) {
                f.item = static_cast<uint8_t>(o.item);
            }
            if (services.team_set_fighter) {
                // f is a local copy, so nothing changes in the team until it is handed back.
                services.team_set_fighter(teams[side], i, f);
            }
        }
        line("M side=%d count=%u\n", side + 1, count);
    }
}

void xcheck_execute(uint32_t move) {
    xcheck_init();
    if (move == 0) {
        return;
    }
    if (game::acting_side() == 0) {
        // Opens the command phase for visual tracing; it stays open through the other side's
        // execute.
        g.commandPhase = true;
        sync_point("exec1");
    }
    line("E side=%u move=%u\n", acting_side_number(), move);
    snapshot("execute", acting_side_number(), move);
}

void xcheck_trace_move_choice(bool player, uint32_t moveIndex) {
    xcheck_init();
    if (player) {
        sync_point("record1");
    }
    // The index counts from 0 and the trace from 1, so 0 to 250 become 1 to 251; higher indexes
    // write no line, though the player's sync point has been passed.
    if (moveIndex < 251) {
        line("V side=%u move=%d\n", player ? 1u : 2u, static_cast<int>(moveIndex) + 1);
    }
}

void xcheck_command() {
    xcheck_init();
    snapshot("cmd", acting_side_number(), game::current_move());
    // Closes the visual tracing opened by xcheck_execute; the snapshot above is taken either way.
    g.commandPhase = false;
    sync_point("cmd");
}

void xcheck_party(uint32_t row) {
    xcheck_init();
    // Rows after the first are ignored, so a caller that goes through all rows leaves one
    // snapshot.
    if (row != 0) {
        return;
    }
    snapshot("party", acting_side_number(), game::current_move());
    sync_point("party1");
}

// Like xcheck_party but without a sync point.
void xcheck_party_choice(uint32_t row) {
    xcheck_init();
    if (row != 0) {
        return;
    }
    snapshot("party_choice", acting_side_number(), game::current_move());
}

// Starts one move's presentation: forgets the last one's probes, resets the effect clock if asked,
// reseeds, and only then passes the sync points and writes the A line and the snapshot.
void xcheck_present_begin(bool firstSide) {
    xcheck_init();
    g.presentedMove = game::current_move();
    g.endingSide = firstSide ? 1 : 2;
    g.sideMask = 0;
    g.activity = false;
    g.endReported = false;
    g.hasProbe = false;
    g.readyPending = g.forcing && g.effectClockReady != nullptr;
    const char* reset = g.forcing && g.effectClock != nullptr ? g.effectClock : "none";
    // Written before the reset, so the line shows the clock the game arrived with next to the
    // value it is about to get.
    line("K effect_clock=%u reset=%s\n", game::effect_clock(), reset);
    if (g.forcing && g.effectClock != nullptr) {
        const auto value = static_cast<uint32_t>(std::strtoul(g.effectClock, nullptr, 0));
        // The clock is held in two places and both must agree; this one takes the low 16 bits, the
        // other the whole number.
        game::set_effect_clock(static_cast<uint16_t>(value));
        game::battlefx_set_effect_clock(value);
    }
    reseed();
    sync_point("move");
    if (firstSide) {
        sync_point("anim1");
    }
    line("A side=%d move=%u\n", firstSide ? 1 : 2, g.presentedMove);
    snapshot("present", g.endingSide, g.presentedMove);
}

void xcheck_trace_load(bool ready) {
    xcheck_init();
    // The second clock reset, at the first ready load after xcheck_present_begin. Clearing
    // readyPending keeps later loads of the same presentation from resetting it again. Unlike the
    // first reset, it also updates the derived clock values.
    if (ready && g.readyPending) {
        line("K effect_clock_ready=%u reset=%s\n", game::effect_clock(), g.effectClockReady);
        const auto value = static_cast<uint32_t>(std::strtoul(g.effectClockReady, nullptr, 0));
        game::set_effect_clock(static_cast<uint16_t>(value));
        game::battlefx_set_effect_clock(value);
        game::clock_update_derived();
        g.readyPending = false;
    }
    // Comes after the reset, so on a ready load the line is taken with the new clock.
    if (g.load) {
        line("LOAD frame=%llu side=%u move=%u ready=%d clock=%u gu=%08x lcg=%08x\n", frame(), acting_side_number(),
             game::current_move(), ready ? 1 : 0, game::effect_clock(), game::gu_seed(), game::rand_word());
    }
}

void xcheck_trace_camera(uint32_t side, const uint32_t* first, const uint32_t* second, const uint32_t* third) {
    xcheck_init();
    if (!g.camera || g.trace == nullptr) {
        return;
    }
    std::string s = "C side=" + std::to_string(side) + " frame=" + std::to_string(frame());
    char word[16];
    const uint32_t* records[3] = {first, second, third};
    // Words per record. A null record prints as zeros, so a C line always has 14 words.
    const int counts[3] = {5, 3, 6};
    for (int r = 0; r < 3; r++) {
        for (int i = 0; i < counts[r]; i++) {
            std::snprintf(word, sizeof word, " %08x", records[r] != nullptr ? records[r][i] : 0u);
            s += word;
        }
    }
    line("%s\n", s.c_str());
    // The backdrop and water lines follow side 1 alone, so tracing both sides does not write them
    // twice.
    if (side != 1) {
        return;
    }
    uint8_t rgba[4];
    uint8_t light[12];
    uint32_t scale = 0;
    game::backdrop(rgba, light, &scale);
    s = "BGT frame=" + std::to_string(frame()) + " rgba=";
    for (uint8_t b : rgba) {
        std::snprintf(word, sizeof word, "%02x", b);
        s += word;
    }
    s += " light=";
    for (uint8_t b : light) {
        std::snprintf(word, sizeof word, "%02x", b);
        s += word;
    }
    std::snprintf(word, sizeof word, " scale=%08x", scale);
    line("%s%s\n", s.c_str(), word);
    GameWater water;
    // The water line needs both this move and water the game can report; otherwise it is left out.
    if (game::current_move() == 57 && game::water(&water)) {
        char head[96];
        std::snprintf(head, sizeof head, "WATER frame=%llu counter=%u limit=%u wave=%08x", frame(), water.counter,
                      water.limit, water.wave);
        s = head;
        for (int i = 0; i < 9; i++) {
            std::snprintf(head, sizeof head, " b%d=%08x", i, water.bands[i]);
            s += head;
        }
        for (int i = 0; i < 3; i++) {
            std::snprintf(head, sizeof head, " h%d=%08x", i, water.heights[i]);
            s += head;
        }
        line("%s\n", s.c_str());
    }
}

void xcheck_trace_words(const uint32_t* first16, const uint32_t* next16) {
    xcheck_init();
    if (!g.camera || g.trace == nullptr) {
        return;
    }
    std::string s = "T frame=" + std::to_string(frame());
    char word[16];
    // A null block prints as 16 zeros, which keeps the line at 32 words.
    for (const uint32_t* block : {first16, next16}) {
        for (int i = 0; i < 16; i++) {
            std::snprintf(word, sizeof word, " %08x", block != nullptr ? block[i] : 0u);
            s += word;
        }
    }
    line("%s\n", s.c_str());
}

void xcheck_trace_water_matrix(const uint32_t* matrix16, const int16_t* quad12) {
    xcheck_init();
    if (!g.camera || g.trace == nullptr) {
        return;
    }
    std::string s = "WMTX frame=" + std::to_string(frame());
    char word[16];
    for (int i = 0; i < 16; i++) {
        std::snprintf(word, sizeof word, " %08x", matrix16 != nullptr ? matrix16[i] : 0u);
        s += word;
    }
    // The newline makes this the second of two lines that are written together.
    s += "\nWQUAD frame=" + std::to_string(frame());
    for (int i = 0; i < 12; i++) {
        s += ' ';
        s += std::to_string(quad12 != nullptr ? quad12[i] : 0);
    }
    line("%s\n", s.c_str());
}

void xcheck_trace_height(uint32_t sample, float x, float z, float height) {
    xcheck_init();
    if (!g.camera) {
        return;
    }
    uint32_t bits[3];
    // The floats are traced by their bits, so that even a last-bit difference shows: 1.0 prints as
    // 3f800000.
    std::memcpy(&bits[0], &x, 4);
    std::memcpy(&bits[1], &z, 4);
    std::memcpy(&bits[2], &height, 4);
    line("HGT frame=%llu sample=%u x=%08x z=%08x height=%08x\n", frame(), sample, bits[0], bits[1], bits[2]);
}

void xcheck_trace_mesh(uint16_t id, uint32_t flags, uint32_t anim, const int16_t* first, const uint32_t* second,
                       const uint32_t* third) {
    xcheck_init();
    if (!g.mesh || g.trace == nullptr) {
        return;
    }
    char part[128];
    std::snprintf(part, sizeof part, "MESH frame=%llu id=%u flags=%u anim=%u clock=%u", frame(), id, flags, anim,
                  game::effect_clock());
    std::string s = part;
    for (int i = 0; i < 3; i++) {
        std::snprintf(part, sizeof part, " r%d=%d", i, first != nullptr ? first[i] : 0);
        s += part;
    }
    for (int i = 0; i < 6; i++) {
        // f0 to f2 come from second and f3 to f5 from third, both at indexes 0 to 2.
        const uint32_t* record = i < 3 ? second : third;
        std::snprintf(part, sizeof part, " f%d=%08x", i, record != nullptr ? record[i % 3] : 0u);
        s += part;
    }
    line("%s\n", s.c_str());
}

bool xcheck_visual_enabled() {
    // Loads the switches for its callers too, which is why the visual hooks do not call
    // xcheck_init themselves.
    xcheck_init();
    return g.commandPhase && g.trace != nullptr && g.visual;
}

void xcheck_trace_visual_actor(uint32_t side) {
    if (!xcheck_visual_enabled()) {
        return;
    }
    // A side other than 1 or 2 adds no bit but is still traced.
    g.sideMask |= side == 1 ? 1u : side == 2 ? 2u : 0u;
    line("VACTOR frame=%llu side=%u move=%u\n", frame(), side, game::current_move());
}

// Follows the six activity counts of a presentation. It writes a VPROBE line when something
// changed, and one "visual_end" snapshot when everything has gone quiet.
void xcheck_visual_probe(uint32_t update, uint32_t draw, uint32_t script, uint32_t pending, uint32_t particles,
                         uint32_t spawns) {
    if (!xcheck_visual_enabled()) {
        return;
    }
    const uint32_t move = game::current_move();
    const uint32_t tuple[7] = {update, draw, script, pending, particles, spawns, move};
    // The move is left out: it stays set while nothing is active.
    const bool all_zero = (update | draw | script | pending | particles | spawns) == 0;
    g.activity = g.activity || !all_zero;
    // Zeros count as the end only after some activity and with both actors seen; without that, the
    // quiet calls before an effect starts would already end it. This comes before the repeat test
    // below, because the second actor may appear while the tuple stays the same.
    if (all_zero && !g.endReported && g.activity && g.sideMask == 3) {
        snapshot("visual_end", g.endingSide, g.presentedMove);
        g.endReported = true;
    }
    if (g.hasProbe && std::equal(tuple, tuple + 7, g.probe)) {
        return;
    }
    g.hasProbe = true;
    std::copy(tuple, tuple + 7, g.probe);
    line("VPROBE frame=%llu move=%u update=%u draw=%u script=%u pending=%u particles=%u spawns=%u\n", frame(), move,
         update, draw, script, pending, particles, spawns);
}

void xcheck_reseed_c() {
    xcheck_init();
    if (g.forcing) {
        reseed();
        line("C\n");
    }
}

void xcheck_party_draw() {
    xcheck_init();
    if (g.forcing) {
        reseed();
        line("P\n");
    }
}

void xcheck_fragment_mapped(uint32_t slot) {
    xcheck_init();
    if (slot == 49) {
        // Slot 49 only moves to its part of the recording; it neither reseeds nor passes a sync
        // point.
        align(slot);
    } else if (slot >= 80 && slot <= 91) {
        sync_point("load");
        // Done before the reseed, and also without forcing, since the recording works without
        // PORT_XCHECK_RNG.
        align(slot);
        if (g.forcing) {
            reseed();
            line("G %u\n", slot);
        }
    }
}

// Replaces the game's retrace count by the first number of the next recorded pair and adds the
// second to the frames xcheck_retraces_hold waits for. With no recording in use the live count
// goes back unchanged.
uint32_t xcheck_retraces_next(uint32_t retraces) {
    xcheck_init();
    if (!g.active) {
        return retraces;
    }
    const char* p = g.retraces.c_str() + g.pos;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') {
        p++;
    }
    unsigned long a = 0;
    unsigned long b = 0;
    // Either the text is used up or the next heading was reached; from here on the live counts are
    // used, and holding ends with active.
    if (!parse_pair(p, a, b)) {
        g.active = false;
        std::fprintf(stderr, "[xcheck] PORT_RETRACES: recording ran out\n");
        return retraces;
    }
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') {
        p++;
    }
    g.pos = static_cast<size_t>(p - g.retraces.c_str());
    g.sum += b;
    return static_cast<uint32_t>(a);
}

bool xcheck_retraces_hold() {
    xcheck_init();
    // Holds until as many frames have passed as the pairs read so far add up to: after "2,3" and
    // "1,2" from frame 100, it is true up to frame 104 and false at 105.
    return g.active && replay_frame_number() - g.start < g.sum;
}

// Builds JSON members without the surrounding braces and copies what fits, always with a
// terminator; the result does not count it. A null buffer or a size of 0 returns 0.
size_t state_dump_values(char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    std::string out;
    // out may grow past size, so the difference is guarded against wrapping. The checks for 64
    // bytes only decide whether a group is started; the final copy enforces the limit.
    const auto room = [&] { return size > out.size() ? size - out.size() : size_t{0}; };
    static const char* const kOverlay[] = {"D_8650C5E4", "D_8650C4DC", "D_8650D9D4", "D_8650C5E8",
                                           "D_8650C5EC", "D_8650C610", "D_8650C494"};
    for (const char* key : kOverlay) {
        if (room() < 64) {
            break;
        }
        // The first member takes no comma, since out is still empty.
        write_values(out, out.empty() ? "" : ",", key, 1, false);
    }
    if (room() >= 64) {
        write_values(out, out.empty() ? "" : ",", "D_8650C45C", 4, true);
    }
    for (const char* key : {"F53_cut_points", "F53_score", "F53_timing"}) {
        write_values(out, ",", key, 4, true);
    }
    if (room() >= 64) {
        const GameFragment f = game::last_fragment();
        // The name is cut to 80 characters so that the piece fits even with the largest numbers.
        char text[160];
        std::snprintf(text, sizeof text, ",\"FRAG\":\"%.80s\",\"FRAG_ROM\":%u,\"FRAG_TICK\":%llu", f.name, f.rom_offset,
                      static_cast<unsigned long long>(f.tick));
        out += text;
    }
    if (room() >= 64) {
        for (const char* key : {"MG_kind", "MG_level", "MG_humans", "MG_game", "MG_goal"}) {
            write_values(out, ",", key, 1, false);
        }
        write_values(out, ",", "MG_tokens", 4, true);
        write_values(out, ",", "MG_played", 1, false);
        int64_t round[4];
        game::read_values("MG_round", round, 4);
        char text[160];
        // Four values are read and six printed, the first two again at the end: 1, 2, 3, 4 becomes
        // [1,2,3,4,1,2].
        std::snprintf(text, sizeof text, ",\"MG_round\":[%lld,%lld,%lld,%lld,%lld,%lld]",
                      static_cast<long long>(round[0]), static_cast<long long>(round[1]),
                      static_cast<long long>(round[2]), static_cast<long long>(round[3]),
                      static_cast<long long>(round[0]), static_cast<long long>(round[1]));
        out += text;
    }
    if (room() >= 64) {
        write_values(out, ",", "QZ_answer", 1, false);
    }
    int64_t probe[1];
    // SEL_phase is read first as a test; when the game cannot supply it, the whole group is left
    // out.
    if (room() >= 64 && game::read_values("SEL_phase", probe, 1)) {
        for (const char* key : {"SEL_phase", "SEL_state", "SEL_sub", "SEL_mode", "SEL_next", "SEL_outcome",
                                "SEL_frames", "SEL_game", "SEL_player", "SEL_die", "SEL_diephase"}) {
            write_values(out, ",", key, 1, false);
        }
        write_values(out, ",", "SEL_menu", 7, true);
        write_values(out, ",", "SEL_nav", 48, true);
    }
    if (room() >= 64) {
        // The fragment mapped last decides which mini-game's values are added; other fragments add
        // none.
        const std::string fragment = game::last_fragment().name;
        if (fragment == "fragment54") {
            for (const char* key : {"P_mode", "P_tick", "P_goal", "P_input", "P_next"}) {
                write_values(out, ",", key, 1, false);
            }
            write_values(out, ",", "P_lamp", 5, true);
            for (const char* key : {"P_com", "P_power", "P_latch", "P_anim"}) {
                write_values(out, ",", key, 4, true);
            }
        } else if (fragment == "fragment55") {
            for (const char* key : {"T_mode", "T_winner", "T_time", "T_b388", "T_b3d0", "T_b394"}) {
                write_values(out, ",", key, 1, false);
            }
            for (const char* key : {"T_prog100", "T_state", "T_flag8", "T_rank"}) {
                write_values(out, ",", key, 4, true);
            }
        }
    }
    // One byte is kept for the terminator.
    const size_t n = std::min(out.size(), size - 1);
    std::memcpy(buffer, out.data(), n);
    buffer[n] = 0;
    return n;
}

void xcheck_reset_for_tests() {
    if (g.trace != nullptr) {
        std::fclose(g.trace);
    }
    // Clears inited as well, so the next hook reads the switches and opens the trace afresh. The
    // file must be closed first, as its handle is lost here.
    g = State{};
}
