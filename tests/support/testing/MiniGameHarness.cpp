/*
 * Builds the cartridge image, contexts, pad scripts, creature lists and sound record that
 * mini-game tests run on. Pad scripts are plain rows of retrace, pad and buttons, in which a row
 * with 0 releases what an earlier one pressed. Creatures go into the fake cartridge's lists as raw
 * record bytes. Sounds reach one process-wide list by two hooks, which a SoundRecorder installs
 * when made and clears when destroyed.
 */
#include "testing/MiniGameHarness.h"

#include <cstdio>
#include <cstring>

#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "sound/sound_hooks.h"

namespace Testing {

namespace {

// One list for the process, since the hooks are plain functions with no recorder object to write
// to.
std::vector<SoundCall>& Sounds() {
    static std::vector<SoundCall> calls;
    return calls;
}

void NotePlay(int32_t id, int32_t variant, const int8_t* placement, float pitch) {
    SoundCall c{SoundRequest(id), variant, {0, 0}, pitch};
    if (placement != nullptr) {
        c.placement[0] = placement[0];
        c.placement[1] = placement[1];
    }
    Sounds().push_back(c);
}

// Reads the current hooks first, so that only note_play changes and the others stay as set.
void SetNotePlay(void (*note)(int32_t, int32_t, const int8_t*, float)) {
    SoundHooks hooks = SoundHooks_Get();
    hooks.note_play = note;
    SoundHooks_Set(hooks);
}

std::vector<std::vector<uint8_t>> Entries(const std::vector<CreatureRecord>& records) {
    std::vector<std::vector<uint8_t>> out;
    for (const CreatureRecord& r : records) {
        const auto* b = reinterpret_cast<const uint8_t*>(&r);
        out.emplace_back(b, b + sizeof r);
    }
    return out;
}

}  // namespace

SynthCart::Cart MiniGameCart(const std::vector<std::string>& areas) {
    std::vector<std::string> all = {"minigame-library", "graphics-tables"};
    all.insert(all.end(), areas.begin(), areas.end());
    all.push_back("fragments");  // the model library's and the others' headers
    return ScreenCart(all);
}

bool LoadMiniGameLibraries() {
    bool ok = true;
    for (const uint32_t* range : {kLinkRange_fragment64, kLinkRange_fragment26, kLinkRange_fragment2,
                                  kLinkRange_fragment48, kLinkRange_fragment65}) {
        // The load stands before `&& ok`, so a failed image does not keep the later ones from
        // being tried.
        ok = LoadFragment(*reinterpret_cast<const uint32_t(*)[3]>(range)) && ok;
    }
    return ok;
}

void BuildMgContext(MgContext* c, const MgContextSpec& spec) {
    Mg_InitContext(c);
    c->kind = spec.kind;
    c->level = spec.level;
    c->humans = spec.humans;
    c->game = spec.game;
    c->play_mode = spec.play_mode;
    c->goal = spec.goal;
}

std::vector<PadRow> RoundPresses(uint64_t from, uint64_t to, uint16_t after) {
    std::vector<PadRow> rows = {{40, 1, 0x1000}, {44, 1, 0}};
    // `to` bounds only the A press: with from 500 and to 510, A comes at 500 and `after` still at
    // 520.
    for (uint64_t f = from; f < to; f += 40) {
        rows.push_back({f, 1, 0x8000});
        rows.push_back({f + 4, 1, 0});
        rows.push_back({f + 20, 1, after});
        rows.push_back({f + 24, 1, 0});
    }
    return rows;
}

std::vector<PadRow> PauseLeavePresses(uint64_t at, int downs) {
    std::vector<PadRow> rows = {{40, 1, 0x1000}, {44, 1, 0}, {at, 1, 0x1000}, {at + 4, 1, 0}};
    // With `at` 300 and one down: down at 320, A at 340, each released 4 retraces later.
    for (int k = 1; k <= downs + 1; k++) {
        rows.push_back({at + 20 * uint64_t(k), 1, uint16_t(k <= downs ? 0x0400 : 0x8000)});
        rows.push_back({at + 20 * uint64_t(k) + 4, 1, 0});
    }
    return rows;
}

void ChainSoundPlay(void (*then)(SoundRequest id, int32_t variant)) {
    // Static because the hook captures nothing and outlives this call; an empty `earlier` is
    // skipped.
    static std::function<void(SoundRequest, int32_t)> earlier;
    static void (*next)(SoundRequest, int32_t);
    earlier = KernelTesting::TheFakes().on_sound_play;
    next = then;
    KernelTesting::TheFakes().on_sound_play = [](SoundRequest id, int32_t variant) {
        if (earlier) {
            earlier(id, variant);
        }
        next(id, variant);
    };
}

CreatureRecord CartCreature(uint8_t species, uint8_t friendship, uint8_t flags) {
    CreatureRecord r{};
    r.species = species;
    r.friendship = friendship;
    r.flags = flags;
    r.level = 5;
    std::snprintf(r.nickname, sizeof r.nickname, "CART%u", unsigned(species));
    return r;
}

void PutCartParty(int32_t slot, const std::vector<CreatureRecord>& records) {
    KernelTesting::TheFakes().cart.List(0x20, slot, 0) = Entries(records);
}

void PutCartBox(int32_t slot, int32_t box, const std::vector<CreatureRecord>& records) {
    KernelTesting::FakeCartridges& cart = KernelTesting::TheFakes().cart;
    cart.List(0x21, slot, box) = Entries(records);
    // Only ever raises the count: box 3 makes a count of 2 into 4, while box 0 leaves it.
    if (cart.boxes[slot] <= box) {
        cart.boxes[slot] = box + 1;
    }
}

SoundRecorder::SoundRecorder() {
    Sounds().clear();
    SetNotePlay(NotePlay);
    // This hook carries no placement or pitch, so its sounds are recorded with {0, 0} and 1.0.
    KernelTesting::TheFakes().on_sound_play = [](SoundRequest id, int32_t variant) {
        NotePlay(id, variant, nullptr, 1.0f);
    };
}

// Both hooks become null, not what they were before, so a chained hook goes too; the recorded
// calls stay until the next recorder clears them.
SoundRecorder::~SoundRecorder() {
    SetNotePlay(nullptr);
    KernelTesting::TheFakes().on_sound_play = nullptr;
}

const std::vector<SoundCall>& SoundRecorder::Calls() const {
    return Sounds();
}

}  // namespace Testing
