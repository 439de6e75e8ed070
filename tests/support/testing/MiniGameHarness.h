// The harness of the mini-game library and the mini-games, on the screen harness
// (ScreenHarness.h): the library's images in a synthetic cartridge image (the "minigame-library"
// area, SynthCart::MiniGameLibraryWindows), a context built as the mini-game mode starts it, the
// fake cartridge's creatures, a recorder of the sounds played and the game's own generator.
//
//     class MyGame : public Testing::ScreenTest {};
//     TEST_F(MyGame, Something) {
//         SynthCart::Cart cart = Testing::MiniGameCart({"my-game"});
//         LoadCart(cart);
//         Testing::SoundRecorder sounds;
//         ASSERT_TRUE(RunOnGame([] {
//             Testing::LoadMiniGameLibraries();
//             Testing::BuildMgContext(&gMgContext, {.humans = 3});
//             ...fragmentNN(0, address of gMgContext)...
//         }));
//         EXPECT_EQ(sounds.Calls()[0].id, kSoundRequestSpinTopHum);
//     }
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/creature.h"
#include "data/minigame.h"
#include "fragments/minigame_library/minigame_library.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "testing/ScreenHarness.h"

namespace Testing {

// The boot areas, the mini-game library's images and sprite files ("minigame-library"), the
// drawing layer's resident lists and sine table ("graphics-tables"), the named areas, then a
// fragment header in every other range the link map knows ("fragments").
SynthCart::Cart MiniGameCart(const std::vector<std::string>& areas = {});

// On the game thread: the images the mode keeps for the whole mode (fragment64, then 26 and 2)
// loaded as the mode does, with fragment48 and fragment65 as the hub and games 0, 3, 4, 6 load
// them; false when one of them could not be loaded. They stay until the heap region is popped. A
// program that names none of the libraries of 2, 48 or 65 loads their data without host code.
bool LoadMiniGameLibraries();

// A context as the mode starts it (kind 0, level 1, humans 1, game 5, goal 7, the quiz choices 1
// and 1, board fields cleared), then the spec's values.
struct MgContextSpec {
    uint8_t kind = 0;
    uint8_t level = 1;
    uint8_t humans = 1;
    int8_t game = 5;
    int32_t play_mode = 0;
    int32_t goal = 7;
};
void BuildMgContext(MgContext* context, const MgContextSpec& spec = {});
// gMgContext as the mode starts a game: built from the spec and reset, in demo play with
// `demo_creatures` every port's default creatures (as the mode loads them), the creatures chosen.
void StartMgContext(const MgContextSpec& spec, bool demo_creatures = false);

// Pad 1: START on the page at retrace 40, then every 40 retraces from `from` until `to` A and,
// 20 retraces later, `after` (each held 4 retraces): a game's presses and the banner's A, then the
// after-game menu's direction or B for the page that follows.
std::vector<PadRow> RoundPresses(uint64_t from, uint64_t to, uint16_t after);

// Pad 1: START on the page at retrace 40, START again at `at` (the pause menu opens), then `downs`
// downs 20 retraces apart and A: the menu's first leave entry (one down) or its second (two).
std::vector<PadRow> PauseLeavePresses(uint64_t at, int downs);

// The sound fakes' play hook as it is (a sound recorder's, say), then `then` for every sound
// played; the hook is cleared with KernelTesting::TheFakes().on_sound_play = nullptr.
void ChainSoundPlay(void (*then)(SoundRequest id, int32_t variant));

// What an overlay's whole run left: its answer and the free heap just before and after it (equal
// when the overlay gave back all it took).
struct OverlayRun {
    uint32_t result = 0xFFFF;
    int32_t free_before = -1, free_after = -2;
};
// Runs a mini-game overlay as the mode does, on the booted kernel: the image with the pre-game
// pages and `area`, the libraries loaded, gMgContext built from `spec` with its creatures chosen,
// the pad script queued, then the overlay at `range`; `after` reads the game's state on the game
// thread once the overlay has returned, `before` runs there just before it (say, to start a thread
// the game's main thread starts). The call record starts empty.
class OverlayFlowTest : public ScreenTest {
  protected:
    OverlayRun PlayOverlay(const std::string& area, const uint32_t (&range)[3], const MgContextSpec& spec,
                           std::vector<PadRow> pads, std::function<void()> after = nullptr,
                           std::function<void()> before = nullptr);
};

// A mini-game's flow test: its overlay played by PlayOverlay on the area and range the fixture
// names, into an `Outcome` (an OverlayRun with the fields of the game's state the tests read) that
// `read` fills on the game thread once the overlay has returned. The ways out every mini-game
// has are checks of their own.
//
//     struct Outcome : Testing::OverlayRun {
//         int32_t round = -1;
//     };
//     class MyGameFlow : public Testing::MiniGameFlowTest<Outcome> {
//       protected:
//         MyGameFlow()
//             : MiniGameFlowTest("my-game", kLinkRange_fragment61, [](Outcome* run) { run->round = gMyGame.round; }) {}
//     };
//     TEST_F(MyGameFlow, BOnThePageLeavesWithZero) { ExpectBOnThePageLeavesWithZero(); }
template <typename Outcome>
class MiniGameFlowTest : public OverlayFlowTest {
  protected:
    using Read = void (*)(Outcome*);
    // `before` (when given) runs on the game thread just before the overlay, as PlayOverlay's.
    MiniGameFlowTest(std::string area, const uint32_t (&range)[3], Read read, void (*before)() = nullptr)
        : area_(std::move(area)), range_(&range), read_(read), before_(before) {}

    Outcome Play(const MgContextSpec& spec, std::vector<PadRow> pads) {
        // Kept past the call, as PlayOverlay's own.
        static Outcome run;
        static Read read;
        run = {};
        read = read_;
        // A null function pointer makes an empty std::function: no step before the overlay.
        static_cast<OverlayRun&>(run) = PlayOverlay(area_, *range_, spec, std::move(pads), [] { read(&run); }, before_);
        return run;
    }

    // B on the pre-game page (any humans): the overlay answers 0 after the leaving sound
    // (kSoundEventBack), and gives back all it took.
    void ExpectBOnThePageLeavesWithZero() {
        const Outcome run = Play({.humans = 15}, Presses({{40, 0x4000}}));
        EXPECT_EQ(run.result, 0u);
        EXPECT_EQ(run.free_after, run.free_before);
        EXPECT_EQ(CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventBack)), 1u);
    }

    // Demo play without a pad: the overlay answers 3 and gives back all it took.
    void ExpectDemoPlayEndsWithThree() {
        const Outcome run = Play({.kind = kMgKindDemo, .humans = 0}, {});
        EXPECT_EQ(run.result, 3u);
        EXPECT_EQ(run.free_after, run.free_before);
    }

    // Pad 1: START on the page at retrace 40 (unless `start` is false), then A every 20 retraces
    // from `from` to `to` (the game's presses and the banner's A until it closes).
    static std::vector<PadRow> APresses(uint64_t from, uint64_t to, bool start = true) {
        std::vector<PadRow> pads;
        if (start) {
            pads = {{40, 1, 0x1000}, {44, 1, 0}};
        }
        for (uint64_t f = from; f < to; f += 20) {
            pads.push_back({f, 1, 0x8000});
            pads.push_back({f + 4, 1, 0});
        }
        return pads;
    }

  private:
    std::string area_;
    const uint32_t (*range_)[3];
    Read read_;
    void (*before_)();
};

// A mini-game's rules test on records set up by hand (no overlay run): the call record emptied,
// pads 1-4 plugged with nothing held (`pads_`) and unplugged after the test, and a context of the
// test's own, cleared (`context_`). A fixture's SetUp calls this one's first.
class MiniGameRulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KernelTesting::Recorder::Get().Clear();
        for (int p = 0; p < 4; p++) {
            pads_[p] = {};
            KernelTesting::PutPad(p, &pads_[p]);
        }
        context_ = {};
    }
    void TearDown() override {
        for (InputPad*& pad : Input_PlayerPad) {
            pad = nullptr;
        }
    }
    InputPad pads_[4];
    MgContext context_;
};

// A creature of the fake cartridges (species, friendship, flags byte; level 5).
CreatureRecord CartCreature(uint8_t species, uint8_t friendship = 70, uint8_t flags = 0);
// The slot's party (list 0x20) and box b (list 0x21, element b) of the fake cartridge; the box
// count grows to take b.
void PutCartParty(int32_t slot, const std::vector<CreatureRecord>& records);
void PutCartBox(int32_t slot, int32_t box, const std::vector<CreatureRecord>& records);

// Every sound played while it lives (on the game thread; read it once the game's work is done).
struct SoundCall {
    SoundRequest id;
    int32_t variant;
    int8_t placement[2];  // {0, 0} for the default placement
    float pitch;
};
class SoundRecorder {
public:
    SoundRecorder();
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;
    const std::vector<SoundCall>& Calls() const;
};

// The game's linear congruential generator (Rand_SetSeed / Rand_Next), for the draws a test
// expects: seed' = seed x 1664525 + 1013904223, each draw the new seed.
struct GameLcg {
    uint32_t seed;
    uint32_t Next() {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    }
    // The draw read as unsigned and scaled by 2^-32, as the mini-game library's choices read it.
    double NextUnit() { return double(Next()) * (1.0 / 4294967296.0); }
};

// Inline, as PlayOverlay, so that test programs that do not link the mini-game library can take
// the harness.
inline void StartMgContext(const MgContextSpec& spec, bool demo_creatures) {
    BuildMgContext(&gMgContext, spec);
    MgCtx_Reset(&gMgContext);
    if (demo_creatures && spec.kind == kMgKindDemo) {
        MgCtx_LoadCreatures(&gMgContext, 15, 0);
    }
    MgCtx_ChooseCreatures(&gMgContext, gMgContext.humans);
}

// Inline, so that test programs that do not link the mini-game library can take the harness.
inline OverlayRun OverlayFlowTest::PlayOverlay(const std::string& area, const uint32_t (&range)[3],
                                        const MgContextSpec& spec, std::vector<PadRow> pads,
                                        std::function<void()> after, std::function<void()> before) {
    SynthCart::Cart cart = MiniGameCart({"minigame-pages", area});
    LoadCart(cart);
    KernelTesting::Recorder::Get().Clear();
    // Kept past the call: a body that overruns its time limit goes on running on the game thread.
    static OverlayRun run;
    static const uint32_t* at;
    static MgContextSpec s;
    static std::vector<PadRow> rows;
    static std::function<void()> read, first;
    run = {};
    at = range;
    s = spec;
    rows = std::move(pads);
    read = std::move(after);
    first = std::move(before);
    EXPECT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("mini"));
        if (LoadMiniGameLibraries()) {
            StartMgContext(s);
            PlayPadScript(rows);
            if (first) {
                first();
            }
            run.free_before = Heap_GetFreeSize();
            run.result = Frag_RunImage(*reinterpret_cast<const uint32_t(*)[3]>(at), 0,
                                       reinterpret_cast<uint64_t>(&gMgContext));
            run.free_after = Heap_GetFreeSize();
            if (read) {
                read();
            }
        }
        Heap_PopRegion(HeapTag("mini"));
    }, std::chrono::seconds(90)));
    return run;
}

}  // namespace Testing
