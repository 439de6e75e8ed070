// The cross-check tracer against fake game services: forced draws, overrides, the retrace
// recording and the state dump.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/XCheck.h"
#include "host/runtime/clock.h"
#include "host/runtime/game_services.h"
#include "host/runtime/rt_env.h"
#include "testing/TempDir.h"

namespace {

// Runs the tracer against a GameServices table whose lambdas answer from g_fakes or record into
// it, so a test sees both what the tracer does to the game and what it writes. A test calls
// Start() with its switches, makes the xcheck_ calls in battle order and compares the text from
// Trace(), which ends that run. The retrace clock is set by hand, which keeps frame numbers fixed.
// This list is what the fixture clears before and after a test, so a switch missing from it would
// leak into the next one.
const char* const kSwitches[] = {"PORT_XCHECK_EFFECT_CLOCK", "PORT_XCHECK_EFFECT_CLOCK_READY", "PORT_XCHECK_VISUAL",
                                 "PORT_XCHECK",        "PORT_XCHECK_RNG",     "PORT_XCHECK_HP1",  "PORT_XCHECK_HP2",
                                 "PORT_XCHECK_MOVES1", "PORT_XCHECK_SPECIES1", "PORT_XCHECK_ITEM2", "PORT_XCHECK_STATUS1",
                                 "PORT_RETRACES",      "PORT_XCHECK_LOAD"};

void set_switch(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
    rt_env_reset_for_tests();
}

// The vectors keep the calls in order, so tests can check how often a service was called as well
// as with what. SetUp() replaces the whole object.
struct Fakes {
    std::vector<uint32_t> words;
    std::vector<uint32_t> seeds;
    GameFighter fighters[2];
    std::string fragment = "fragment9";
    uint16_t clock = 0;
    std::vector<uint32_t> fxClocks;
    int derived = 0;
};
Fakes g_fakes;

// There is room beyond count, so a test can see that fighters past it stay untouched.
struct FakeTeam {
    uint32_t count;
    GameFighter fighters[12];
};

GameServices fake_services() {
    GameServices s;
    s.rand_set_word = [](uint32_t w) { g_fakes.words.push_back(w); };
    // Gives back the last word set, or 0 before the first; it does not advance like a real
    // generator.
    s.rand_word = [] { return g_fakes.words.empty() ? 0u : g_fakes.words.back(); };
    s.gu_random_set_seed = [](uint32_t seed) { g_fakes.seeds.push_back(seed); };
    s.battle_acting_side = [] { return 0; };
    s.battle_current_move = [] { return 33u; };
    // Reports a fighter for side 0 alone, which is why the snapshots below read p2=none.
    s.battle_fighter = [](int side, GameFighter* out) {
        *out = g_fakes.fighters[side];
        return side == 0;
    };
    s.team_count = [](const void* team) { return static_cast<const FakeTeam*>(team)->count; };
    s.team_fighter = [](const void* team, uint32_t i, GameFighter* out) {
        *out = static_cast<const FakeTeam*>(team)->fighters[i];
        return true;
    };
    s.team_set_fighter = [](void* team, uint32_t i, const GameFighter& f) {
        static_cast<FakeTeam*>(team)->fighters[i] = f;
    };
    s.effect_clock = [] { return g_fakes.clock; };
    s.set_effect_clock = [](uint16_t v) { g_fakes.clock = v; };
    s.battlefx_set_effect_clock = [](uint32_t v) { g_fakes.fxClocks.push_back(v); };
    s.clock_update_derived = [] { g_fakes.derived++; };
    // Numbers the values 1, 2, 3 and so on, starting again at 1 for each read, and fails for SEL_
    // keys to play a record that is absent.
    s.read_values = [](const char* key, int64_t* values, size_t count) {
        if (std::strncmp(key, "SEL_", 4) == 0) {
            return false;
        }
        for (size_t i = 0; i < count; i++) {
            values[i] = static_cast<int64_t>(i + 1);
        }
        return true;
    };
    s.last_fragment = [] {
        GameFragment f;
        // The name points into g_fakes.fragment, so that string must stay unchanged while the
        // fragment is in use.
        f.name = g_fakes.fragment.c_str();
        f.rom_offset = 0x1234;
        f.tick = 77;
        return f;
    };
    return s;
}

class XCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        g_fakes = Fakes{};
        for (const char* name : kSwitches) {
            set_switch(name, nullptr);
        }
        game_services_set(fake_services());
        clock_reset_for_tests();
        xcheck_reset_for_tests();
    }
    void TearDown() override {
        for (const char* name : kSwitches) {
            set_switch(name, nullptr);
        }
        xcheck_reset_for_tests();
        game_services_set({});
        clock_reset_for_tests();
    }
    // A fresh tracer with the switches given (name, value pairs).
    void Start(std::initializer_list<std::pair<const char*, const char*>> switches) {
        // Everything is cleared first, so switches from an earlier Start() in the same test do not
        // carry over; the tracer is reset last, once the new set is complete.
        for (const char* name : kSwitches) {
            set_switch(name, nullptr);
        }
        for (const auto& [name, value] : switches) {
            // setenv copies the text, so callers may pass c_str() of a temporary that dies when
            // Start() returns.
            set_switch(name, value);
        }
        xcheck_reset_for_tests();
    }
    std::string Trace() {
        xcheck_reset_for_tests();  // closes the file
        return Testing::ReadText(dir.File("trace.txt"));
    }
    Testing::TempDir dir{"xcheck"};
};

TEST_F(XCheck, OneSeedGivesTheSameLinesTwice) {
    const std::string path = dir.File("trace.txt");
    std::string runs[2];
    std::vector<uint32_t> values[2];
    for (auto& run : runs) {
        Start({{"PORT_XCHECK", path.c_str()}, {"PORT_XCHECK_RNG", "0x2a"}});
        xcheck_battle_begin();
        std::vector<uint32_t>& v = values[&run - runs];
        v.push_back(xcheck_random(0, "Battle_Draw", 5));
        v.push_back(xcheck_random(0, "Battle_Draw", 5));
        v.push_back(xcheck_random(3, "Team_Random", 5));
        v.push_back(xcheck_random(8, "Unforced", 5));
        v.push_back(xcheck_random_range(9, 10));
        run = Trace();
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(values[0], values[1]);
    EXPECT_NE(values[0][0], values[0][1]) << "counter 0, then 1";
    EXPECT_EQ(values[0][3], 5u) << "index 8 is never forced";
    EXPECT_LT(values[0][4], 10u);
    // The first number after the name is the draw's counter: Battle_Draw has 0 and 1, and
    // Team_Random starts at 0 again. The unforced draw leaves no line, so the credits line for
    // index 9 follows at once. Its value is left out, and the check is for a prefix.
    const std::string expected = "B\nR Battle_Draw 0 0 " + std::to_string(values[0][0]) + "\nR Battle_Draw 1 0 " +
                                 std::to_string(values[0][1]) + "\nR Team_Random 0 0 " + std::to_string(values[0][2]) +
                                 "\nR Credits_RandomRange_face 0 0 ";
    EXPECT_EQ(runs[0].rfind(expected, 0), 0u) << runs[0];

    // Another seed, another stream.
    Start({{"PORT_XCHECK_RNG", "43"}});
    EXPECT_NE(xcheck_random(0, "Battle_Draw", 5), values[0][0]);
}

TEST_F(XCheck, IndexThreeReseedsTheGamesGenerators) {
    Start({{"PORT_XCHECK_RNG", "7"}});
    xcheck_random(0, "a", 0);
    EXPECT_TRUE(g_fakes.words.empty()) << "index 0 draws without reseeding";
    xcheck_random(3, "b", 0);
    ASSERT_EQ(g_fakes.words.size(), 1u);
    // A fixed number catches a changed derivation from seed 7, which a comparison of two runs
    // would miss.
    ASSERT_EQ(g_fakes.seeds, std::vector<uint32_t>{174823885u});
    xcheck_random(3, "c", 0);
    ASSERT_EQ(g_fakes.words.size(), 2u);
    EXPECT_EQ(g_fakes.words[0], g_fakes.words[1]) << "each reseed starts the game's generator afresh";
}

TEST_F(XCheck, WithoutForcingTheGameDecidesButCreditRangesDrawFromSeedZero) {
    Start({{"PORT_XCHECK", dir.File("trace.txt").c_str()}});
    EXPECT_FALSE(xcheck_rng_enabled());
    EXPECT_EQ(xcheck_random(1, "a", 1234), 1234u);
    std::vector<uint32_t> unseeded;
    // Index 9 comes twice so that a repeated draw is compared too, not just the first of each.
    for (uint32_t index : {2u, 9u, 9u, 40u}) {
        unseeded.push_back(xcheck_random_range(index, 1000));
    }
    EXPECT_EQ(xcheck_random_range(2, 0), 0u);
    EXPECT_TRUE(g_fakes.words.empty());
    // The credits line comes first in the file, so the unforced xcheck_random() above wrote none.
    EXPECT_EQ(Trace().rfind("R Credits_RandomRange 0 0 ", 0), 0u);

    Start({{"PORT_XCHECK_RNG", "0"}});
    std::vector<uint32_t> seeded;
    for (uint32_t index : {2u, 9u, 9u, 40u}) {
        seeded.push_back(xcheck_random_range(index, 1000));
    }
    EXPECT_EQ(unseeded, seeded);
}

TEST_F(XCheck, OverridesOfHpMovesSpeciesStatusAndItems) {
    // In the species list 0 leaves a fighter as it is, so the first keeps 25, the second becomes
    // 7, and the third, past the list's end, keeps 25.
    Start({{"PORT_XCHECK", dir.File("trace.txt").c_str()},
           {"PORT_XCHECK_HP1", "1"},
           {"PORT_XCHECK_MOVES1", "33,0,0,0"},
           {"PORT_XCHECK_SPECIES1", "0,7"},
           {"PORT_XCHECK_STATUS1", "4"},
           {"PORT_XCHECK_ITEM2", "0x10"}});
    FakeTeam one{3, {}};
    for (GameFighter& f : one.fighters) {
        f.species = 25;
        f.max_hp = 50;
        f.hp = 50;
        f.moves[1] = 9;
        f.pp[1] = 20;
    }
    // 1% of 300 is 3, while 1% of 50 is 0.5 and still gives 1: the override does not take a
    // fighter to 0 hp.
    one.fighters[2].max_hp = 300;
    FakeTeam two{1, {}};
    xcheck_apply_overrides(&one, &two);
    const struct {
        const GameFighter& f;
        uint8_t species;
        uint16_t hp;
    } rows[] = {{one.fighters[0], 25, 1}, {one.fighters[1], 7, 1}, {one.fighters[2], 25, 3}};
    for (const auto& r : rows) {
        EXPECT_EQ(r.f.species, r.species);
        EXPECT_EQ(r.f.hp, r.hp) << "1% of " << r.f.max_hp;
        EXPECT_EQ(r.f.status, 4);
        EXPECT_EQ(std::vector<int>(r.f.moves, r.f.moves + 4), (std::vector<int>{33, 0, 0, 0}));
        // All four slots are replaced: move 33 gets 5 pp, and the 20 pp of the old second move go
        // with it.
        EXPECT_EQ(std::vector<int>(r.f.pp, r.f.pp + 4), (std::vector<int>{5, 0, 0, 0}));
        EXPECT_EQ(r.f.item, 0);
    }
    EXPECT_EQ(one.fighters[3].hp, 50) << "beyond the team's count nothing changes";
    EXPECT_EQ(two.fighters[0].item, 0x10);
    EXPECT_EQ(two.fighters[0].species, 0);
    EXPECT_EQ(Trace(), "M side=1 count=3\nM side=2 count=1\n");
}

TEST_F(XCheck, ExecuteWritesItsLineAndSnapshot) {
    Start({{"PORT_XCHECK", dir.File("trace.txt").c_str()}});
    GameFighter& f = g_fakes.fighters[0];
    f.species = 4;
    f.hp = 30;
    f.max_hp = 40;
    f.status = 2;
    f.moves[0] = 33;
    f.pp[0] = 5;
    clock_set_retrace_for_tests(12);
    // Move 0 writes nothing; the expected text holds the lines of the second call alone.
    xcheck_execute(0);
    xcheck_execute(33);
    // p1 lists species, hp, max hp and status, then four moves and four pp. Acting side 0 is
    // written as side=1, and frame is the retrace count set above.
    EXPECT_EQ(Trace(),
              "E side=1 move=33\n"
              "S event=execute side=1 move=33 frame=12 p1=4,30,40,2,33,0,0,0,5,0,0,0 p2=none\n"
              "Q event=execute side=1 move=33 b1=none b2=none\n");
}

TEST_F(XCheck, PresentationSetsTheEffectClocksOnce) {
    Start({{"PORT_XCHECK", dir.File("trace.txt").c_str()},
           {"PORT_XCHECK_RNG", "1"},
           {"PORT_XCHECK_EFFECT_CLOCK", "0x20"},
           {"PORT_XCHECK_EFFECT_CLOCK_READY", "7"}});
    g_fakes.clock = 5;
    xcheck_present_begin(true);
    EXPECT_EQ(g_fakes.clock, 0x20);
    // Neither a load that is not ready nor a second ready one may set the clock: fxClocks ends
    // with exactly 0x20 and 7.
    xcheck_trace_load(false);
    xcheck_trace_load(true);
    xcheck_trace_load(true);
    EXPECT_EQ(g_fakes.clock, 7);
    EXPECT_EQ(g_fakes.fxClocks, (std::vector<uint32_t>{0x20, 7}));
    EXPECT_EQ(g_fakes.derived, 1);
    // The K lines give the old clock in decimal and the new one in hexadecimal or as a small
    // number, so the 0x20 set first comes back as 32.
    EXPECT_EQ(Trace(),
              "K effect_clock=5 reset=0x20\nA side=1 move=33\n"
              "S event=present side=1 move=33 frame=0 p1=0,0,0,0,0,0,0,0,0,0,0,0 p2=none\n"
              "Q event=present side=1 move=33 b1=none b2=none\n"
              "K effect_clock_ready=32 reset=7\n");

    // Without forcing the switches change nothing.
    Start({{"PORT_XCHECK_EFFECT_CLOCK", "0x20"}, {"PORT_XCHECK_EFFECT_CLOCK_READY", "7"}});
    g_fakes.clock = 5;
    xcheck_present_begin(false);
    xcheck_trace_load(true);
    EXPECT_EQ(g_fakes.clock, 5);
}

TEST_F(XCheck, VisualProbesReportChangesAndTheEndOnce) {
    Start({{"PORT_XCHECK", dir.File("trace.txt").c_str()}, {"PORT_XCHECK_VISUAL", "1"}});
    xcheck_visual_probe(1, 0, 0, 0, 0, 0);
    EXPECT_FALSE(xcheck_visual_enabled()) << "only in the command phase";
    xcheck_execute(33);  // side 1 acts
    ASSERT_TRUE(xcheck_visual_enabled());
    xcheck_present_begin(false);
    xcheck_trace_visual_actor(1);
    // The repeat of this probe is not written. The zeros after it are a change and give a line,
    // but the end waits for side 2. The same zeros then bring visual_end without a new VPROBE, and
    // after the particles come and go no second end follows.
    xcheck_visual_probe(1, 2, 0, 0, 0, 0);
    xcheck_visual_probe(1, 2, 0, 0, 0, 0);
    xcheck_visual_probe(0, 0, 0, 0, 0, 0);  // side 2 has not shown the move: no end yet
    xcheck_trace_visual_actor(2);
    xcheck_visual_probe(0, 0, 0, 0, 0, 0);
    xcheck_visual_probe(0, 0, 0, 0, 3, 0);
    xcheck_visual_probe(0, 0, 0, 0, 0, 0);
    std::vector<std::string> lines;
    std::istringstream in(Trace());
    for (std::string l; std::getline(in, l);) {
        if (l[0] == 'V' || l.rfind("S event=visual_end", 0) == 0) {
            lines.push_back(l);
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "VACTOR frame=0 side=1 move=33",
                         "VPROBE frame=0 move=33 update=1 draw=2 script=0 pending=0 particles=0 spawns=0",
                         "VPROBE frame=0 move=33 update=0 draw=0 script=0 pending=0 particles=0 spawns=0",
                         "VACTOR frame=0 side=2 move=33",
                         "S event=visual_end side=2 move=33 frame=0 p1=0,0,0,0,0,0,0,0,0,0,0,0 p2=none",
                         "VPROBE frame=0 move=33 update=0 draw=0 script=0 pending=0 particles=3 spawns=0",
                         "VPROBE frame=0 move=33 update=0 draw=0 script=0 pending=0 particles=0 spawns=0",
                     }));
}

TEST_F(XCheck, RetraceRecordingHoldsTheMiniGamesFrames) {
    Testing::TempDir files{"retraces"};
    const std::string recording = files.File("retraces.txt");
    {
        std::FILE* f = std::fopen(recording.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // A G line names a slot, and the line below it holds that slot's frames; the first figure
        // of each pair is what xcheck_retraces_next() returns.
        std::fputs("G 82\n3,3 2,2\nG 83\n1,1\n", f);
        std::fclose(f);
    }
    Start({{"PORT_XCHECK", dir.File("trace.txt").c_str()}, {"PORT_XCHECK_RNG", "1"}, {"PORT_RETRACES", recording.c_str()}});
    EXPECT_EQ(xcheck_retraces_next(1), 1u) << "inactive before the slot is mapped";
    clock_set_retrace_for_tests(100);
    xcheck_fragment_mapped(82);
    EXPECT_EQ(xcheck_retraces_next(1), 3u);
    // The frame of 3 began at retrace 100, so it holds until 103. The next one, of 2, is due at
    // 105, which is why 104 still holds.
    EXPECT_TRUE(xcheck_retraces_hold());
    clock_set_retrace_for_tests(103);
    EXPECT_FALSE(xcheck_retraces_hold());
    EXPECT_EQ(xcheck_retraces_next(1), 2u);
    clock_set_retrace_for_tests(104);
    EXPECT_TRUE(xcheck_retraces_hold());
    clock_set_retrace_for_tests(105);
    EXPECT_FALSE(xcheck_retraces_hold()) << "5 retraces since the slot was mapped";
    testing::internal::CaptureStderr();
    EXPECT_EQ(xcheck_retraces_next(4), 4u);
    // Slot 49 brings a message but no G line in the trace. Slot 90 gets its line, though the
    // recording still had 83 to come.
    xcheck_fragment_mapped(49);
    xcheck_fragment_mapped(90);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[xcheck] PORT_RETRACES: recording ran out\n"
              "[xcheck] PORT_RETRACES: fragment 49 mapped, ares's next was 83\n"
              "[xcheck] PORT_RETRACES: another mini-game mapped before the recording ran out\n");
    EXPECT_EQ(Trace(), "G 82\nG 90\n");

    testing::internal::CaptureStderr();
    // Capturing starts before Start(), so the message is caught whenever the file is opened.
    // Without a recording the caller's own count comes back.
    Start({{"PORT_RETRACES", files.File("missing.txt").c_str()}});
    xcheck_fragment_mapped(82);
    EXPECT_EQ(xcheck_retraces_next(2), 2u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[xcheck] PORT_RETRACES: cannot read " + files.File("missing.txt") + "\n");
}

TEST_F(XCheck, StateDumpFitsItsRoom) {
    char buffer[8192];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(state_dump_values(buffer, 0), 0u);
    EXPECT_EQ(buffer[0], '#') << "room 0 writes nothing";

    g_fakes.fragment = "fragment54";
    // The returned length leaves out the closing zero byte.
    const size_t n = state_dump_values(buffer, sizeof buffer);
    const std::string dump(buffer, n);
    EXPECT_EQ(buffer[n], 0);
    EXPECT_EQ(dump.rfind("\"D_8650C5E4\":1,\"D_8650C4DC\":1,", 0), 0u) << dump;
    // MG_round shows 1 to 4 and then 1, 2 because it is put together from two reads. FRAG_ROM is
    // 0x1234 in decimal.
    for (const char* part : {",\"D_8650C45C\":[1,2,3,4],\"F53_cut_points\":[1,2,3,4]",
                             ",\"FRAG\":\"fragment54\",\"FRAG_ROM\":4660,\"FRAG_TICK\":77", ",\"MG_round\":[1,2,3,4,1,2]",
                             ",\"QZ_answer\":1", ",\"P_lamp\":[1,2,3,4,5]", ",\"P_anim\":[1,2,3,4]"}) {
        EXPECT_NE(dump.find(part), std::string::npos) << part << " in " << dump;
    }
    EXPECT_EQ(dump.find("SEL_"), std::string::npos) << "no selection record";
    EXPECT_EQ(dump.find("T_mode"), std::string::npos);

    // A small room: group 1 stops, the arrays of group 2 are cut at the room.
    std::memset(buffer, '#', sizeof buffer);
    // Room 40 means 39 characters and the closing zero. The first array takes 27, and the comma
    // with the next key takes 12, so the text stops right after the name F53_score, before its
    // colon.
    EXPECT_EQ(state_dump_values(buffer, 40), 39u);
    const std::string arrays = ",\"F53_cut_points\":[1,2,3,4],\"F53_score\":[1,2,3,4],\"F53_timing\":[1,2,3,4]";
    EXPECT_EQ(std::string(buffer, 39), arrays.substr(0, 39));
    EXPECT_EQ(buffer[39], 0);
}

}  // namespace
