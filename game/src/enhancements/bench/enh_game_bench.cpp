// The additions' game-side drawing and colour work, in microseconds (not a timed test):
// subtitle_draw with six lines of the system's glyphs, beside a plain loop writing as many
// commands, and its list through the interpreter on the null rendering API and (under a display)
// on OpenGL in the program's window; the picker box; the
// shiny recolour of 2,000 colours beside the game's own hue shift of as many; hue_model_value over
// a store of 10,000 choices; a castle cup table made from its rooms' tables beside a plain copy of
// as many bytes, the Battle Debug list's rebuild, and the seed entry's input with its publish; the
// castle's cup cards: a cursor move onto a cup, the frames of a cup's unfold and fold beside the
// castle's own team view of as many cards, the colour walk of a hall's script;
// the battle reader's frame (reader_update_cards with its publish) beside posting a ready snapshot,
// and the order queue's frame with its party-choice elements and the entered order's drawing
// beside a plain loop writing as many elements; the memory screen's frame with its publish and the
// overlay's Draw, and a trainer memory save of 200 trainers beside a plain write of as many bytes.
//
// In detail: the unfold and fold are of cups 0 and 3, beside the castle's own team view of the same
// eight-trainer table (Cup mode off); the colour walk is of a script of twenty tints; the order
// queue's HUD draw with its elements is timed beside the same draw without them, and the entered
// order's button and name; the memory screen's frame with the panel open on eight trainers, the
// overlay's Draw on a headless GUI; the trainer memory save in two parts, the game thread's (the
// image handed to the trainer memory's writer thread) and the durable write on that thread. The
// card portraits are card_portraits_bench.cpp's; what both time alike is bench/enh_bench_timing.h.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/creature.h"
#include "enhancements/reader/battle_reader.h"
#include "enhancements/bench/card_portraits_bench.h"
#include "enhancements/bench/enh_bench_timing.h"
#include "enhancements/debug_menus/debug_menus.h"
#include "enhancements/castle/glc_cup.h"
#include "enhancements/castle/glc_cup_cards.h"
#include "enhancements/hue/hue.h"
#include "enhancements/battle/order_queue.h"
#include "enhancements/reader/memory_screen.h"
#include "enhancements/teams/seeded_cup.h"
#include "enhancements/subtitles/subtitles.h"
#include "fast/Interpreter.h"
// The battle's HUD record and the overlays' card share a name: the battle's under another here.
#define BattleCard BattleHudCard
#include "battle_records/battle_records.h"
#include "fragments/battle/hud/battle_hud_elements.h"
#undef BattleCard
#include "fragments/gym_leader_castle/castle_halls.h"
#include "game_link.h"
#include "kernel/input.h"
#include "host/address/link_tables.h"
#include "host/enhancements/Mailboxes.h"
#include "graphics/display_list.h"
#include "graphics/ui.h"
#include "graphics/vectors.h"
#include "pending/pending.h"
#include "host/enhancements/HdqShiny.h"
#include "host/enhancements/HueChoices.h"
#include "host/enhancements/TrainerMemory.h"
#include "app/enhancements_gui/Overlays.h"
#include "host/enhancements/tests/HdqImage.h"
#include "host/lang/lang_internal.h"
#include "host/runtime/rt_env.h"
#include "testing/BenchSmoke.h"
#include "testing/TempDir.h"
#include "testing/FakeWindowBackend.h"
#include "testing/HeadlessGui.h"
#include "testing/ReadBackWindow.h"
#include "testing/NullApiInterpreter.h"
#include "testing/StubWindow.h"
#include "vev/bridge/consolevariablebridge.h"

namespace {

using EnhBench::kFrame;
using EnhBench::Seconds;

std::vector<Gfx> g_list(16384);
GfxImage g_screen{};
alignas(64) uint8_t g_pixels[64] = {};

// Trainer tables of four records each, every table of the archive's first 72.
std::vector<std::vector<uint8_t>> g_tables(72, std::vector<uint8_t>(4 + 4 * 152, 1));
const uint8_t* LoadTable(int32_t n, uint32_t* size, void*) {
    if (n < 0 || n >= int32_t(g_tables.size())) return nullptr;
    g_tables[size_t(n)][0] = 4;
    *size = uint32_t(g_tables[size_t(n)].size());
    return g_tables[size_t(n)].data();
}

// ---- The castle's cup cards: a hall of rooms 5 (cup 0), 8 (cup 1) and 16 (cup 3) ----
CastleEntry g_cup_entries[3];
CastleHall g_cup_hall;
uint8_t g_cup_tables[3][kCupTableBytes];

void CupHall() {
    const int16_t rooms[3] = {5, 8, 16};
    const int32_t tables[3] = {72, 74, 78};
    g_cup_hall = CastleHall{};
    g_cup_hall.entries = g_cup_entries;
    g_cup_hall.count = 3;
    gCastle = CastleHallState{};
    gCastle.hall = &g_cup_hall;
    gCastle.entry_count = 3;
    for (int i = 0; i < 3; i++) {
        g_cup_entries[i] = CastleEntry{};
        g_cup_entries[i].room = rooms[i];
        g_cup_entries[i].title = int16_t(20 + i);
        g_cup_entries[i].node_b_tag = 0x636C3030u + uint32_t(i);
        enh_glc_cup_table_make(tables[i], g_cup_tables[i], LoadTable, nullptr);
        gCastle.entries[i].team = g_cup_tables[i];
        gCastle.entries[i].team_size = kCupTableBytes;
    }
    const int32_t timings[6] = {8, 6, 6, 8, 10, 2};
    std::memcpy(gCastlePanelTimings, timings, sizeof timings);
}

// The panel of the entry under the cursor, opened until ready; its frames.
int32_t CupPanel(int32_t cursor) {
    gCastleScreen.cursor = int16_t(cursor);
    std::memset(&gCastlePanel, 0, sizeof gCastlePanel);
    const int16_t zero[2] = {0, 0};
    CastlePanel_SetLayout(380, 100, 220, 60, 200, zero, zero, zero, 1, 0);
    const uint8_t white[4] = {255, 255, 255, 255};
    Castle_AddMainActor(0, white, 20 + cursor, 0, nullptr);
    enh_glc_cards_setup();
    CastlePanel_Open();
    int32_t frames = 0;
    while (gCastlePanel.state != 2 && frames < 200) {
        CastlePanel_Step();
        frames++;
    }
    return frames;
}

// The team view opened and closed again on the entry under the cursor; its frames.
int32_t TeamCycle() {
    Castle_AddTrainerCards(Castle_EntryState(gCastleScreen.cursor));
    CastlePanel_ShowTeam(41, 0);
    int32_t frames = 0;
    for (; gCastlePanel.state != 4 && frames < 400; frames++) CastlePanel_Step();
    CastlePanel_HideTeam();
    for (; gCastlePanel.state != 2 && frames < 800; frames++) CastlePanel_Step();
    return frames;
}

uint32_t Written() {
    return uint32_t(gGfxWritePos - g_list.data());
}

// The battle reader's and the order queue's frames over a bound battle of six creatures a side,
// the player against the computer, both creatures out; false when nothing was posted or appended.
bool BenchReaderAndQueue() {
    static BattleSetupFields setup;
    std::memset(&setup, 0, sizeof setup);
    for (int side = 0; side < 2; side++) {
        BattleTeamFields& team = setup.teams[side];
        team.controllerCount = 1;
        team.memberCount = team.broughtCount = 6;
        for (int m = 0; m < 6; m++) {
            CreatureRecord& r = team.members[m];
            r.species = uint8_t(20 + 7 * m + side);
            r.level = 50;
            r.hp = r.max_hp = 120;
            for (int k = 0; k < 4; k++) r.moves[k] = uint8_t(1 + 10 * k + m);
            r.speed = uint16_t(80 + m);
            std::memcpy(r.nickname, "NICKNAME", 9);
        }
        for (int k = 0; k < 4; k++) {
            team.fighter.moves[k] = uint8_t(1 + k);
            team.fighter.pp[k] = 10;
        }
        team.fighter.statStages[2] = 7;
    }
    setup.teams[1].trainerSpeech = 2;
    Battle_Bind(&setup);
    for (int side = 0; side < 2; side++) {
        gBattle.card[side].hp = 99.5f;
        gBattle.card[side].maxHp = 120;
    }
    const int rounds = Testing::BenchAmount(20000, 2);
    enh_mailboxes_reset_for_tests();
    reader_battle_start();
    reader_sent_out(0, 0);
    reader_sent_out(1, 2);
    const double cards_s = Seconds([] { reader_update_cards(); }, rounds);
    SummarySnapshot snapshot{};
    const bool posted = enh_take_summary(&snapshot) != 0;
    const double post_s = Seconds([&snapshot] { enh_post_summary(snapshot); }, rounds);
    std::printf("reader_update_cards with its publish, six cards a side: %.2f us a frame (%.4f %% of a 60 Hz frame); "
                "posting a ready snapshot %.2f us, ratio %.1f\n",
                cards_s * 1e6, 100 * cards_s / kFrame, post_s * 1e6, cards_s / post_s);
    reader_battle_end();

    // The queue with the party choice open (Z, B) while the turn is shown; then an entered move.
    setenv("PORT_ORDER_QUEUE", "1", 1);
    rt_env_reset_for_tests();
    static InputPad pad{};
    gBattle.input[0].pads[0] = &pad;
    gBattlePhase = 2;
    order_queue_battle_start();
    auto frame = [](uint8_t phase, uint16_t pressed) {
        gBattlePhase = phase;
        gBattle.input[0].menuState = phase == 1 ? 1 : 12;
        pad.pressed = pressed;
        order_queue_frame();
        pad.pressed = 0;
    };
    frame(1, 0);
    for (uint16_t b : {uint16_t(0x2000), uint16_t(0x4000)}) frame(2, b);
    for (int f = 0; f < 12; f++) frame(2, 0);
    const double queue_s = Seconds([&frame] { frame(2, 0); }, rounds);
    int32_t count = 0;
    const BattleHudElement* elements = order_queue_elements(&count);
    static BattleHudElement plain[kHudElementCount];
    const int32_t appended = count;
    const double plain_s = Seconds([appended] {
        for (int32_t i = 0; i < appended; i++) {
            std::memset(&plain[i], 0, sizeof plain[i]);
            plain[i].type = 12;
            plain[i].w = int16_t(200 + i);
            plain[i].a = 255;
        }
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }, rounds);
    std::printf("order_queue_frame with the party choice, %d element(s): %.3f us a frame (%.5f %% of a 60 Hz frame); "
                "a plain loop writing as many elements %.3f us, ratio %.1f\n",
                appended, queue_s * 1e6, 100 * queue_s / kFrame, plain_s * 1e6, queue_s / plain_s);
    // The HUD's draw with the party choice beside the same draw without the queue's elements: both
    // creature panels shown, every other element hidden.
    link_install(&game_link);
    for (BattleHudElement& e : gBattleHudElements) {
        BattleHud_ResetLayout(&e, 0);
        BattleHud_ResetColor(&e, 0);
        e.flags = uint8_t(e.type == 1 ? 0 : kHudFlagHidden);
    }
    auto hud = [] {
        gGfxWritePos = g_list.data();
        BattleHud_Draw(0);
    };
    const double hud_queue_s = Seconds(hud, rounds);
    const uint32_t hud_queue_commands = Written();
    order_queue_battle_start();  // no elements
    const double hud_plain_s = Seconds(hud, rounds);
    const uint32_t hud_plain_commands = Written();
    std::printf("the HUD's draw with the party choice %.2f us (%u commands), without the queue's elements %.2f us "
                "(%u commands): ratio %.2f, the queue's share %.3f us (%.5f %% of a 60 Hz frame)\n",
                hud_queue_s * 1e6, hud_queue_commands, hud_plain_s * 1e6, hud_plain_commands, hud_queue_s / hud_plain_s,
                (hud_queue_s - hud_plain_s) * 1e6, 100 * (hud_queue_s - hud_plain_s) / kFrame);
    frame(1, 0);
    for (uint16_t b : {uint16_t(0x2000), uint16_t(0x4000)}) frame(2, b);
    frame(2, 0x0002);  // C-left: member 1 entered
    for (int f = 0; f < 12; f++) frame(2, 0);
    elements = order_queue_elements(&count);
    Gfx_InitImage(&g_screen, 0, 2, 640, 480, g_pixels);
    const double draw_s = Seconds([elements] {
        gGfxWritePos = g_list.data();
        order_queue_draw_glyph(elements);
        order_queue_draw_text(elements);
    }, rounds);
    std::printf("the entered order's button and name: %.3f us a frame (%.5f %% of a 60 Hz frame)\n", draw_s * 1e6,
                100 * draw_s / kFrame);
    unsetenv("PORT_ORDER_QUEUE");
    rt_env_reset_for_tests();
    gBattle = BattleBindings{};
    return posted && appended > 0 && count == 1 && elements[0].type == 10;
}

// ---- The memory screen and the trainer memory's save ----

// Eight met trainers of six creatures each, every move and item known.
void MemoryTrainers(TrainerMemoryStore* store, TrainerKey* keys, int count, uint8_t division) {
    for (int t = 0; t < count; t++) {
        keys[t] = TrainerKey{2, 0x01, division, 0, uint8_t(t)};
        TrainerMemorySeen seen[6];
        for (int i = 0; i < 6; i++) {
            seen[i] = {uint8_t(1 + (t * 6 + i) % 251), uint8_t(40 + i), {33, 45, 52, uint16_t(60 + i)}};
        }
        tm_set_team(store, keys[t], seen, 6);
        for (const TrainerMemorySeen& c : seen) {
            tm_add_move(store, keys[t], c.species, 33);
            tm_add_move(store, keys[t], c.species, 52);
            tm_set_item(store, keys[t], c.species, 3);
            tm_set_speed(store, keys[t], c.species, 90, stat_range_make(100, 120), 0, 65535);
        }
        tm_set_name(store, keys[t], "KADRO");
    }
}

bool MemoryScreenBench(int rounds) {
    const Testing::TempDir dir("enh_game_bench_memory");
    setenv("PORT_FLASH_FILE", dir.File("save.flash").c_str(), 1);
    setenv("PORT_TRAINER_MEMORY", "1", 1);
    rt_env_reset_for_tests();
    enh_memory_reset_for_tests();
    enh_mailboxes_reset_for_tests();
    TrainerMemoryStore* store = enh_memory();
    TrainerKey keys[8];
    MemoryTrainers(store, keys, 8, 4);

    // The driver's frame with the panel open: the buttons taken, the snapshot filled and posted.
    memory_screen_list_for_tests(keys, 8, true);
    const double frame_s = Seconds([] { memory_screen_frame(0); }, rounds);
    MemoryScreenSnapshot posted{};
    const bool took = enh_take_memory_screen(&posted) == 1 && posted.rows == 8 && posted.entries == 6;

    // The overlay on a headless GUI of 1920 x 1080: frames with the panel against frames without.
    Testing::GuiContext env;
    CVarBridgeSetInstance(env.cvars);
    auto gui = std::make_shared<Testing::HeadlessGui>();
    auto window = std::make_shared<Testing::StubWindow>(gui, env.config);
    env.context->GetChildren().Add(window);
    window->Init();
    gui->Init();
    gui->displaySize = ImVec2(1920, 1080);
    enh_create_overlays(gui.get());
    int vertices = 0;
    const double with_s = Seconds([&] {
        memory_screen_frame(0);
        gui->BeginGuiFrame();
        vertices = ImGui::GetForegroundDrawList()->VtxBuffer.Size;
        gui->FinishGuiFrame();
    }, rounds);
    enh_mailboxes_reset_for_tests();
    const double without_s = Seconds([&] {
        gui->BeginGuiFrame();
        gui->FinishGuiFrame();
    }, rounds);
    const double draw_s = with_s - frame_s - without_s;
    CVarBridgeSetInstance(nullptr);
    std::printf("memory_screen_frame, panel open on 8 trainers of 6: %.2f us (%.4f %% of a 60 Hz frame); the "
                "overlay's Draw %.2f us (%d vertices; a GUI frame without it %.1f us), together %.4f %%\n",
                frame_s * 1e6, 100 * frame_s / kFrame, draw_s * 1e6, vertices, without_s * 1e6,
                100 * (frame_s + draw_s) / kFrame);

    // A save of 200 trainers on the calling thread, beside a plain write of as many bytes.
    TrainerKey more[8];
    for (uint8_t division = 5; tm_count(store) < 200; division++) {
        MemoryTrainers(store, more, int(std::min<size_t>(8, 200 - tm_count(store))), division);
    }
    enh_memory_save();
    enh_memory_flush();
    // The game thread's part: the file image handed to the writer thread; then, apart, the write
    // itself (a save waited for until the writer has finished).
    const int saves = Testing::BenchAmount(200, 2);
    std::vector<double> held;
    std::vector<double> written;
    for (int i = 0; i < saves; i++) {
        tm_set_name(store, keys[0], i % 2 == 0 ? "MIRA" : "KADRO");
        const auto start = std::chrono::steady_clock::now();
        enh_memory_save();
        const auto handed = std::chrono::steady_clock::now();
        enh_memory_flush();
        held.push_back(std::chrono::duration<double>(handed - start).count());
        written.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const bool saved = !tm_dirty(store);
    std::sort(held.begin(), held.end());
    std::sort(written.begin(), written.end());
    double mean = 0;
    double write_mean = 0;
    for (size_t i = 0; i < held.size(); i++) {
        mean += held[i] / double(held.size());
        write_mean += written[i] / double(written.size());
    }
    const uintmax_t bytes = std::filesystem::file_size(enh_memory_file_path());
    std::vector<uint8_t> image(bytes, 0x5A);
    // The peer: the same bytes written to a fresh file of its own, no sync and no replacing.
    int plain_n = 0;
    const double plain_s = Seconds([&] {
        const std::filesystem::path plain = dir.File("plain" + std::to_string(plain_n++) + ".bin");
        std::FILE* f = std::fopen(plain.c_str(), "wb");
        if (f != nullptr) {
            std::fwrite(image.data(), 1, image.size(), f);
            std::fclose(f);
        }
    }, saves);
    std::printf("enh_memory_save of %zu trainers (%ju bytes): the game thread held %.3f ms on average (worst %.3f ms) "
                "of %d saves; the durable write on the writer thread %.3f ms on average, median %.3f ms, worst "
                "%.3f ms; a plain write of as many bytes %.3f ms (ratio of the durable write %.1f)\n",
                tm_count(store), bytes, mean * 1e3, held.back() * 1e3, saves, write_mean * 1e3,
                written[written.size() / 2] * 1e3, written.back() * 1e3, plain_s * 1e3, write_mean / plain_s);
    enh_memory_reset_for_tests();
    if (!took || !saved || vertices == 0) {
        std::fprintf(stderr, "the memory screen drew or saved nothing: snapshot %d, saved %d, %d vertices\n",
                     took ? 1 : 0, saved ? 1 : 0, vertices);
        return false;
    }
    return true;
}

}  // namespace

int main() {
    const int rounds = Testing::BenchAmount(2000, 2);
    // Subtitles: a test line of six wrapped lines, in the built-in glyphs.
    setenv("PORT_SUBTITLE_TEST", "2005", 1);
    rt_env_reset_for_tests();
    port_text_set_for_tests(
        "id,en,note\n"
        "SUBTITLE_ANNOUNCER_2005,What a turn of events here in the stadium today as both trainers send out "
        "their strongest and the crowd is on its feet waiting for the very first move of this final round "
        "which could decide everything we have seen so far,\n");
    Gfx_InitImage(&g_screen, 0, 2, 640, 480, g_pixels);
    gGfxWritePos = g_list.data();
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    const double subtitle_s = Seconds([] {
        gGfxWritePos = g_list.data();
        subtitle_draw(&gGfxWritePos, 1);
    }, rounds);
    const uint32_t commands = Written();
    uint32_t glyphs = 0;
    for (const Gfx* g = g_list.data(); g < gGfxWritePos; g++) {
        glyphs += (g->w0 >> 24) == 0xE4 ? 1 : 0;
    }
    const double plain_s = EnhBench::PlainCommandsSeconds(commands, rounds);
    Gfx_Append(&gGfxWritePos, 0xDF000000, 0);
    Testing::NullApiInterpreter interp;
    interp.interp.SetNativeDimensions(640.0f, 480.0f);
    const double interp_s = Seconds([&] {
        interp.Frame(g_list.data());
    }, rounds);
    std::printf("subtitle_draw, six lines: %u commands (%u rectangles), %.1f us (%.3f %% of a 60 Hz frame); "
                "plain loop of as many commands %.2f us, ratio %.1f; its list through the interpreter on the "
                "null API %.1f us (%.3f %%)\n",
                commands, glyphs, subtitle_s * 1e6, subtitle_s * 100.0 / kFrame, plain_s * 1e6, subtitle_s / plain_s,
                interp_s * 1e6, interp_s * 100.0 / kFrame);
    // On OpenGL: the frame with the subtitles against an empty frame, both finished by the driver.
    EnhBench::GlFrames gl;
    if (EnhBench::TimeOnOpenGl(640.0f, 480.0f, [](Fast::Interpreter&) -> const void* { return g_list.data(); }, &gl)) {
        std::printf("on OpenGL: a frame with the subtitles %.1f us, an empty frame %.1f us: the subtitles' share "
                    "%.1f us (%.3f %% of a 60 Hz frame)\n",
                    gl.with_s * 1e6, gl.empty_s * 1e6, (gl.with_s - gl.empty_s) * 1e6,
                    (gl.with_s - gl.empty_s) * 100.0 / kFrame);
    }

    // The picker box of a creature with a stored angle.
    CreatureRecord record{};
    record.species = 25;
    record.trainer_id = 0x1234;
    hue_store(HueStore::kHue).Set(hue_creature_id(25, 0x1234, 0), 960);
    const double picker_s = Seconds([&] {
        gGfxWritePos = g_list.data();
        hue_picker_draw(100, 100, 200, 60, &record);
    }, rounds);
    const uint32_t picker_commands = Written();
    std::printf("hue_picker_draw: %u commands, %.2f us (%.4f %% of a 60 Hz frame)\n", picker_commands,
                picker_s * 1e6, picker_s * 100.0 / kFrame);

    // The shiny recolour of a model's 2,000 colours, beside the game's hue shift of as many.
    const std::filesystem::path rom = std::filesystem::temp_directory_path() / "enh_game_bench.gbc";
    {
        const std::vector<uint8_t> image = Testing::HdqImage("VINTARI_HML");
        std::ofstream(rom, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                   std::streamsize(image.size()));
    }
    setenv("PORT_HDQ_SHINY", "1", 1);
    setenv("PORT_HDQ_SHINY_ROM", rom.c_str(), 1);
    rt_env_reset_for_tests();
    const bool loaded = enh_hdq_load_palettes();
    std::filesystem::remove(rom);
    static std::vector<uint16_t> colours(2000);
    for (size_t i = 0; i < colours.size(); i++) {
        colours[i] = uint16_t(i * 40503u) | 1;
    }
    static uint32_t sink = 0;
    const double recolour_s = Seconds([] {
        for (uint16_t c : colours) {
            sink += enh_hdq_recolor16(c, 5);
        }
    }, rounds);
    const double shift_s = Seconds([] {
        for (uint16_t c : colours) {
            sink += Color_ShiftHue16(c, 0x2D000400);
        }
    }, rounds);
    std::printf("enh_hdq_recolor16 over 2,000 colours: %.1f us (palettes %s); the game's hue shift of as many "
                "%.1f us, ratio %.2f\n",
                recolour_s * 1e6, loaded ? "loaded" : "missing", shift_s * 1e6, recolour_s / shift_s);

    // hue_model_value in a store of 10,000 choices.
    HueChoiceStore& store = hue_store(HueStore::kHue);
    for (uint32_t i = 0; i < 10000; i++) {
        store.Set(hue_creature_id(uint8_t(1 + i % 251), uint16_t(i), uint16_t(i * 7)), int32_t(i));
    }
    static std::vector<CreatureRecord> records(1000);
    for (uint32_t i = 0; i < records.size(); i++) {
        records[i].species = uint8_t(1 + (i * 10) % 251);
        records[i].trainer_id = uint16_t(i * 10);
        records[i].dv = uint16_t(i * 70);
    }
    const double lookup_s = Seconds([] {
        for (const CreatureRecord& r : records) {
            sink += uint32_t(hue_model_value(&r, r.species, 0));
        }
    }, Testing::BenchAmount(200, 1)) / double(records.size());
    std::printf("hue_model_value in a store of %zu choices: %.0f ns a call\n", store.Size(), lookup_s * 1e9);
    static uint8_t cup[kCupTableBytes];
    static uint8_t copy[kCupTableBytes];
    const int cup_rounds = Testing::BenchAmount(20000, 2);
    const double cup_s = Seconds([] { enh_glc_cup_table_make(78, cup, LoadTable, nullptr); }, cup_rounds);
    const double copy_s = Seconds([] {
        for (int t = 0; t < 8; t++) std::memcpy(copy + 4 + 152 * t, g_tables[size_t(13 + t)].data() + 4, 152);
        sink += copy[5];
    }, cup_rounds);
    std::printf("a cup table: %.2f us (%.4f %% of a 60 Hz frame); a plain copy of its eight records %.2f us "
                "(ratio %.1f)\n", cup_s * 1e6, 100 * cup_s / kFrame, copy_s * 1e6, cup_s / copy_s);
    static DbgBattleEntry entries[kDbgBattleMaxEntries];
    int32_t listed = 0;
    const double list_s = Seconds([&] { listed = dbg_battle_build_list(1, LoadTable, nullptr, entries); },
                                  Testing::BenchAmount(5000, 2));
    std::printf("Battle Debug list rebuild, %d rows: %.2f us (%.4f %% of a 60 Hz frame)\n", listed, list_s * 1e6,
                100 * list_s / kFrame);
    {
        // The Battle Debug screen's rebuild on L or R (the list of the other round, the selection
        // kept in view), beside a plain copy of as many rows.
        static DbgBattleMenu menu{};
        static DbgBattleEntry plain[kDbgBattleMaxEntries];
        const int rounds = Testing::BenchAmount(5000, 2);
        const double switch_s = Seconds([] {
            menu.second_round ^= 1;
            dbg_battle_menu_rebuild(&menu, LoadTable, nullptr);
        }, rounds);
        const double plain_s = Seconds([] {
            std::memcpy(plain, menu.list, sizeof(DbgBattleEntry) * size_t(menu.count));
            sink += plain[menu.count / 2].room;
        }, rounds);
        std::printf("Battle Debug round switch, %d rows: %.2f us (%.4f %% of a 60 Hz frame); a plain copy of its rows "
                    "%.3f us (ratio %.0f)\n", menu.count, switch_s * 1e6, 100 * switch_s / kFrame, plain_s * 1e6,
                    switch_s / plain_s);
    }
    setenv("PORT_SEEDED_CUP", "1", 1);
    rt_env_reset_for_tests();
    seeded_cup_input(1, 0x2000, 0);  // entering
    const double seed_s = Seconds([] {
        seeded_cup_input(1, 0, 0x0800);
        seeded_cup_publish();
    }, cup_rounds);
    std::printf("seed entry input and publish: %.2f us a frame (%.4f %% of a 60 Hz frame)\n", seed_s * 1e6,
                100 * seed_s / kFrame);
    // The castle's cup cards in Cup mode: a cursor move onto a cup (the leader cards' looks and
    // places), the per-frame cost of a cup's unfold and fold beside the castle's own team view of
    // as many cards (Cup mode off, the same eight-trainer table), and the colour walk of a hall's
    // script of twenty tints.
    CupHall();
    setenv("PORT_GLC_CONTINUES", "2", 1);
    rt_env_reset_for_tests();
    CupPanel(0);
    const bool leaders_shown = Castle_FindActor(1, 2) != nullptr;
    static int32_t cup_cursor = 0;
    const double move_s = Seconds([] {
        cup_cursor = cup_cursor == 0 ? 1 : 0;
        gCastleScreen.cursor = int16_t(cup_cursor);
        enh_glc_cards_refresh();
    }, cup_rounds);
    const int card_rounds = Testing::BenchAmount(2000, 2);
    std::vector<int32_t> cup_frames(3, 0), plain_frames(3, 0);
    std::vector<double> cup_cycle(3, 0.0), plain_cycle(3, 0.0);
    for (int32_t cursor : {0, 2}) {
        CupPanel(cursor);
        cup_frames[size_t(cursor)] = TeamCycle();
        cup_cycle[size_t(cursor)] = Seconds([] { TeamCycle(); }, card_rounds);
    }
    setenv("PORT_GLC_CONTINUES", "0", 1);
    rt_env_reset_for_tests();
    for (int32_t cursor : {0, 2}) {
        CupPanel(cursor);
        plain_frames[size_t(cursor)] = TeamCycle();
        plain_cycle[size_t(cursor)] = Seconds([] { TeamCycle(); }, card_rounds);
    }
    for (int32_t cursor : {0, 2}) {
        const double cup_frame = cup_cycle[size_t(cursor)] / std::max(1, cup_frames[size_t(cursor)]);
        const double plain_frame = plain_cycle[size_t(cursor)] / std::max(1, plain_frames[size_t(cursor)]);
        std::printf("cup cards, %s unfold and fold: %d frames, %.3f us a frame (%.4f %% of a 60 Hz frame); the "
                    "castle's own team view of the same table: %d frames, %.3f us a frame (ratio %.2f)\n",
                    cursor == 0 ? "cup 0 (three leaders)" : "cup 3 (no leaders)", cup_frames[size_t(cursor)], cup_frame * 1e6, 100 * cup_frame / kFrame,
                    plain_frames[size_t(cursor)], plain_frame * 1e6, cup_frame / plain_frame);
    }
    std::printf("cup cards, a cursor move onto a cup: %.3f us (%.4f %% of a 60 Hz frame)\n", move_s * 1e6,
                100 * move_s / kFrame);
    {
        // A root, twenty text commands (tag at 4, first colour at 20), the end.
        std::vector<uint8_t> script(16, 0);
        script[1] = 0x0F;
        for (uint32_t i = 0; i < 20; i++) {
            std::vector<uint8_t> text(36, 0x80);
            text[0] = 0, text[1] = 0x13;
            const uint32_t tag = 0x636C3030u + i;
            for (int b = 0; b < 4; b++) text[size_t(4 + b)] = uint8_t(tag >> (24 - 8 * b));
            script.insert(script.end(), text.begin(), text.end());
        }
        script.insert(script.end(), 4, 0);
        int32_t taken = 0;
        const double walk_s = Seconds([&] {
            taken = glc_cup_colours_from_script(script.data(), uint32_t(script.size()), g_cup_entries, 3);
        }, cup_rounds);
        std::printf("cup cards, the colour walk of a script of 20 tints (%d taken): %.3f us (once a run)\n", taken,
                    walk_s * 1e6);
    }
    if (cup_frames[0] == 0 || plain_frames[0] == 0 || !leaders_shown) {
        std::fprintf(stderr, "the cup cards did not run: %d and %d frames, leaders %d\n", cup_frames[0],
                     plain_frames[0], leaders_shown ? 1 : 0);
        return 1;
    }
    const bool queued = BenchReaderAndQueue();
    if (!MemoryScreenBench(rounds)) {
        return 1;
    }
    // The card portraits (card_portraits_bench.cpp), on a booted kernel: last.
    const int portraits = BenchCardPortraits();
    std::printf("(sink %u)\n", sink & 1);
    if (!queued) {
        std::fprintf(stderr, "the battle reader posted no cards or the order queue appended no elements\n");
        return 1;
    }
    if (commands == 0 || glyphs < 6 || picker_commands == 0 || !loaded || listed == 0 || cup[0] != 8) {
        std::fprintf(stderr, "nothing was drawn or loaded: %u commands, %u rectangles, picker %u, palettes %d\n",
                     commands, glyphs, picker_commands, loaded ? 1 : 0);
        return 1;
    }
    return portraits;
}
