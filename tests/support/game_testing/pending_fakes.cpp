#include "pending_fakes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>

#include "vev/utils/PrintfFormat.h"

#include "data/battle_record.h"
#include "enhancements/battle/battle_cheats.h"
#include "fragments/battle/base/battle_hooks.h"
#include "enhancements/battle/battle_stat_exp.h"
#include "enhancements/hue/hue.h"
#include "enhancements/subtitles/subtitles.h"
#include "fragments/battle/effects/machine/effect_objects.h"
#include "fragments/lab_naming/naming.h"
#include "fragments/match_screen/match_screen.h"
#include "fragments/random_teams/random_teams.h"
#include "graphics/screen.h"
#include "graphics/vectors.h"
#include "kernel/archive.h"
#include "kernel/game_os.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/overlay_variables.h"
#include "kernel_testing.h"
#include "libultra/gu.h"
#include "models/objects.h"
#include "host/enhancements/HdqShiny.h"
#include "host/lang/glyphs.h"
#include "host/lang/lang.h"
#include "host/runtime/boot_scene.h"
#include "host/runtime/rt_env.h"

namespace KernelTesting {

namespace {

std::mutex g_mutex;

void Note(const char* format, ...) VEV_PRINTF_FORMAT(1, 2);
void Note(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Recorder::Get().Add(line);
}

}  // namespace

void RecordCall(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Recorder::Get().Add(line);
}

namespace {

Fakes FreshFakes() {
    Fakes made;
    made.status[0].type = 5;
    return made;
}

}  // namespace

Fakes& TheFakes() {
    static Fakes f = FreshFakes();
    return f;
}

namespace {

// Each test starts as the first of a process does, also when all of a program's tests run in one:
// the console threads its boots started end with it (KernelTesting::EndLastBoot), before anything
// of it is put back and before the next test's set-up, which they would otherwise meet on their
// way to rest (the scheduler's hook table written by the next boot while the last boot's scheduler
// read it at its pre-reset; the sound driver's state reset under its audio thread). After every
// test the fakes are fresh (scripts, queued pad reads, the fake cartridges, hooks that
// capture the test's own records), the overlays' variables are as a fresh load leaves them (a test
// runs an overlay's code without loading it), the players' pads are the kernel's own again (a
// fixture points them at pads of its own), the D-pad repeat follows controller 1 with its count
// restarted (a test names another source or leaves a count) and the game's display-list pointer
// is none, as at start-up (a test leaves it in the fakes' list or in a buffer of its own). The
// list keeps its buffer. The game's generator and the console library's start from their
// start-up seeds again:
// the program's hub seeds the game's before every game, a test that plays a game without it draws
// from whatever the tests before it left (a board game of the drop timing then ran into its pads'
// presses, meant for the banner, while a drop was still falling). The resident scene roots are
// empty again, as the boot leaves them: what a test hung under them lived in its own heap, and a
// screen that a test sets up without the set-up that starts the roots afresh (the hub's board
// screen without the hub) hung its first slot behind a node of that freed heap.
class FreshBetweenTests : public ::testing::EmptyTestEventListener {
  public:
    FreshBetweenTests() : game_seed_(Rand_GetSeed()), console_seed_(gu_random_get_seed()) {
        std::copy(std::begin(Input_PlayerPad), std::end(Input_PlayerPad), pads_);
    }
    void OnTestStart(const ::testing::TestInfo&) override {
        EXPECT_TRUE(KernelTesting::EndLastBoot()) << "the last test's console threads did not come to rest";
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        KernelTesting::EndLastBoot();
        std::lock_guard<std::mutex> lock(g_mutex);
        Fakes& f = TheFakes();
        std::vector<Gfx> list = std::move(f.list);
        f = FreshFakes();
        std::fill(list.begin(), list.end(), Gfx{});
        f.list = std::move(list);
        OverlayVariable::ResetAll();
        std::copy(std::begin(pads_), std::end(pads_), Input_PlayerPad);
        Input_SetRepeatSource(0);
        gGfxWritePos = nullptr;
        gSceneRoot1 = {};
        gSceneRoot2 = {};
        Rand_SetSeed(game_seed_);
        gu_random_set_seed(console_seed_);
    }

  private:
    InputPad* pads_[4];
    uint32_t game_seed_;
    uint32_t console_seed_;
};

const bool g_fresh_between_tests = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshBetweenTests);
    return true;
}();

}  // namespace

int64_t Fakes::Next(const std::string& name, int64_t fallback) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = answers.find(name);
    if (it == answers.end() || it->second.empty()) {
        return fallback;
    }
    int64_t v = it->second.front();
    it->second.pop_front();
    return v;
}

void Fakes::Script(const std::string& name, std::initializer_list<int64_t> values) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto& q = answers[name];
    q.insert(q.end(), values.begin(), values.end());
}

#pragma push_macro("errno")
#undef errno
void PlugPads(uint8_t mask) {
    Fakes& f = TheFakes();
    f.mask = mask;
    for (int i = 0; i < 4; i++) {
        f.status[i] = {};
        f.status[i].type = (mask >> i) & 1 ? 5 : 0;
        f.status[i].errno = (mask >> i) & 1 ? 0 : 8;
    }
}
#pragma pop_macro("errno")

OSContPad Pad(uint16_t buttons, int8_t x, int8_t y) {
    OSContPad p{};
    p.button = buttons;
    p.stick_x = x;
    p.stick_y = y;
    return p;
}

std::vector<GfxCall> DrawnCalls(const Gfx* start, const Gfx* end) {
    std::vector<GfxCall> out;
    const void* image = nullptr;
    bool loading = false;
    uint32_t format = 0, dxt = 0, render0 = 0, render1 = 0;
    for (const Gfx* g = start; g < end; g++) {
        const uint32_t w0 = uint32_t(g->w0);
        const uint32_t w1 = uint32_t(g->w1);
        switch (w0 >> 24) {
            case 0xFD:
                image = reinterpret_cast<const void*>(uintptr_t(g->w1));
                format = (w0 >> 21) & 7;
                loading = true;
                break;
            case 0xF0: loading = false; break;  // a palette load
            case 0xF3: dxt = w1 & 0xFFF; break;
            case 0xF5:
                if ((w1 >> 24) != 7) {
                    render0 = w0;
                    render1 = w1;
                }
                break;
            case 0xF2: {
                if (!loading) {
                    break;
                }
                loading = false;
                std::vector<int64_t> args = {format, (render0 >> 19) & 3, ((w1 >> 14) & 0x3FF) + 1, ((w1 >> 2) & 0x3FF) + 1,
                                             dxt == 0 ? 1 : 0, (render1 >> 20) & 15, (render1 >> 8) & 3,
                                             (render1 >> 18) & 3, (render1 >> 4) & 15, (render1 >> 14) & 15,
                                             render1 & 15, (render1 >> 10) & 15};
                const uint32_t tmem = render0 & 0x1FF, tile = (render1 >> 24) & 7;
                if (tmem != 0 || tile != 0) {
                    args.insert(args.begin(), {tmem, tile});
                    out.push_back({"tmem", image, args});
                } else {
                    out.push_back({"block", image, args});
                }
                break;
            }
            case 0xE4: {
                if (g + 2 >= end) {
                    break;
                }
                const int64_t right = (w0 >> 14) & 0x3FF, bottom = (w0 >> 2) & 0x3FF;
                const int64_t left = (w1 >> 14) & 0x3FF, top = (w1 >> 2) & 0x3FF;
                const uint32_t st = uint32_t(g[1].w1), steps = uint32_t(g[2].w1);
                out.push_back({"rect", nullptr,
                               {left, top, right - left, bottom - top, st >> 16, st & 0xFFFF, steps >> 16, steps & 0xFFFF, 0}});
                g += 2;
                break;
            }
            default: break;
        }
    }
    return out;
}

}  // namespace KernelTesting

using KernelTesting::Fakes;
using KernelTesting::Note;
using KernelTesting::TheFakes;

// The screen layer's subtitles (weak: the subtitles' own tests link the real ones).
[[gnu::weak]] void subtitle_draw(Gfx**, int32_t) {}

// The battle presentation's effect services: every call recorded; a model's size and part value
// come from the scripts (100 and 0 by default).
ModelObject* BattleFx_GetFighterModel(int32_t side) {
    return TheFakes().fighter_models[side != 0 ? 1 : 0];
}
const uint32_t* BattleFx_SetScreenColor(int32_t r, int32_t g, int32_t b, int32_t a) {
    static uint32_t color[4];
    Note("BattleFx_SetScreenColor %d %d %d %d", r, g, b, a);
    color[0] = uint32_t(r), color[1] = uint32_t(g), color[2] = uint32_t(b), color[3] = uint32_t(a);
    return color;
}
int32_t BattleFx_GetModelSize(const ModelObject*) {
    return int32_t(TheFakes().Next("BattleFx_GetModelSize", 100));
}
int32_t BattleFx_GetModelPartValue(const ModelObject*, int32_t index) {
    Note("BattleFx_GetModelPartValue %d", index);
    return int32_t(TheFakes().Next("BattleFx_GetModelPartValue", 0));
}
const void* BattleFx_GetFoePicture(const ModelObject*) {
    Note("BattleFx_GetFoePicture");
    return nullptr;
}

// The naming keyboard: finishes at its first step, with the fakes' text when one is set (weak:
// the keyboard's own tests link the real one).
namespace {
char* g_keyboard_buffer = nullptr;
size_t g_keyboard_size = 0;
NamingFinish g_keyboard_finish = nullptr;
}  // namespace
[[gnu::weak]] NamingRecord* Naming_Open(int32_t mode, char* output, size_t outputSize, NamingFinish finish) {
    Note("Naming_Open %d", mode);
    g_keyboard_buffer = output;
    g_keyboard_size = outputSize;
    g_keyboard_finish = finish;
    return nullptr;
}
[[gnu::weak]] void Naming_Update() {
    NamingFinish finish = g_keyboard_finish;
    if (finish == nullptr) {
        return;
    }
    g_keyboard_finish = nullptr;
    if (TheFakes().keyboard_types && g_keyboard_buffer != nullptr) {
        std::snprintf(g_keyboard_buffer, g_keyboard_size, "%s", TheFakes().keyboard_text.c_str());
    }
    finish(nullptr);
}
[[gnu::weak]] void Naming_Draw() {}
[[gnu::weak]] void Naming_Close() {
    Note("Naming_Close");
    g_keyboard_finish = nullptr;
}

// The session's steps game/src/pending/ stands in for.
void Session_StoreEventResult(void*, int32_t result) {
    Note("Session_StoreEventResult %d", result);
}
void Session_SetupMobileBattle(void*, int32_t kind) {
    Note("Session_SetupMobileBattle %d", kind);
}

// The emulator.
void GbEmu_SetCartridgeQuery(bool (*)()) {}
void GbEmu_Start(void*) {
    Note("GbEmu_Start");
}
int32_t GbEmu_WaitForExit() {
    return int32_t(TheFakes().Next("GbEmu_WaitForExit", 0));
}
void GbEmu_Stop(void*) {
    Note("GbEmu_Stop");
}
// Language.
int32_t lang_copy_text_table(uint32_t n, void* destination) {
    return TheFakes().copy_message_file ? TheFakes().copy_message_file(int32_t(n), destination) : 0;
}
uint32_t lang_message_file_size(int32_t n) {
    return TheFakes().message_file_size ? TheFakes().message_file_size(n) : 0;
}
uint32_t lang_rom_font_offset(int index, uint32_t fallback) {
    return TheFakes().rom_font_offset ? TheFakes().rom_font_offset(index, fallback) : fallback;
}
int lang_needs_port_glyphs() {
    return int(TheFakes().Next("lang_needs_port_glyphs", 0));
}
uint32_t lang_wide_char_code_point(uint32_t lead, uint32_t trail) {
    return TheFakes().wide_char ? TheFakes().wide_char(lead, trail) : 0;
}
const uint8_t* port_font_glyph(uint32_t code_point, int32_t size, int32_t* row_width, int32_t* width,
                               int32_t* advance) {
    return TheFakes().font_glyph ? TheFakes().font_glyph(code_point, size, row_width, width, advance) : nullptr;
}

// Enhancements and the debug menu.
[[gnu::weak]] void subtitle_note_line(int32_t line) {
    Note("subtitle_note_line %X", uint32_t(line));
}
[[gnu::weak]] const char* enh_host_text(int32_t file, int32_t entry) {
    return TheFakes().message_override ? TheFakes().message_override(file, entry) : nullptr;
}
[[gnu::weak]] int32_t enh_host_text_count(int32_t file) {
    return TheFakes().message_file_entries ? TheFakes().message_file_entries(file) : 0;
}
[[gnu::weak]] void* enh_host_picture(void* buffer, int32_t file, int32_t, int32_t* handled) {
    if (TheFakes().sprite_override) {
        return TheFakes().sprite_override(buffer, file, handled);
    }
    *handled = 0;
    return nullptr;
}
[[gnu::weak]] int32_t enh_glc_cup_table(uint16_t, int32_t, int32_t) {
    return int32_t(TheFakes().Next("enh_glc_cup_table", -1));
}
[[gnu::weak]] bool hue_is_shiny(const void*) {
    return TheFakes().Next("hue_is_shiny", 0) != 0;
}
[[gnu::weak]] bool hue_shiny_shown(const void*, int32_t game_flag) {
    return TheFakes().Next("hue_shiny_shown", game_flag) != 0;
}
uint32_t enh_hdq_shiny_color_id(int32_t, uint32_t game_id) {
    return uint32_t(TheFakes().Next("enh_hdq_shiny_color_id", game_id));
}
[[gnu::weak]] int32_t hue_model_value(const void*, int32_t, int32_t game_hue) {
    return int32_t(TheFakes().Next("hue_model_value", game_hue));
}
// The colour picker the creature card opens: without these, a test linking the card would pull in
// the real colour hooks, whose choices would then stand in for the fakes above.
[[gnu::weak]] void hue_picker_begin() {}
[[gnu::weak]] int32_t hue_picker_input(const void*, const InputPad*) {
    return int32_t(TheFakes().Next("hue_picker_input", 0));
}
[[gnu::weak]] void hue_picker_draw(int32_t, int32_t, int32_t, int32_t, const void*) {}
// A marker's colours: the colour with the marker's species mixed in.
int32_t enh_hdq_marker_species(uint32_t) {
    return int32_t(TheFakes().Next("enh_hdq_marker_species", 0));
}
uint16_t enh_hdq_recolor16(uint16_t color, int32_t species) {
    return uint16_t(color ^ species);
}
uint32_t enh_hdq_recolor32(uint32_t color, int32_t species) {
    return color ^ uint32_t(species);
}
int32_t enh_analog_to_digital_axes() {
    return int32_t(TheFakes().Next("enh_analog_to_digital_axes", 0));
}
void enh_pause_lz() {
    Note("enh_pause_lz");
}
void enh_pause_analog_to_digital(int32_t axes) {
    Note("enh_pause_analog_to_digital %d", axes);
}
bool enh_mobile_brevast_enabled() {
    return TheFakes().mobile_link_on || TheFakes().Next("enh_mobile_brevast_enabled", 0) != 0;
}
[[gnu::weak]] void* dbg_battle_table(RomArchive* archive, int32_t n) {
    Note("dbg_battle_table %d", n);
    return n >= 0 ? Archive_GetEntry(archive, uint32_t(n)) : nullptr;
}
// The trainer-memory window: the next scripted answer (0 by default: the buttons stay).
[[gnu::weak]] int32_t memory_screen_frame(int32_t port) {
    return int32_t(TheFakes().Next("memory_screen_frame", 0)) != 0 && port >= 0 ? 1 : 0;
}
[[gnu::weak]] bool enh_glc_cup_mode() {
    return TheFakes().Next("enh_glc_cup_mode", 0) != 0;
}
// The castle Cup mode's hooks in the halls: off, as the stand-ins.
[[gnu::weak]] int32_t enh_glc_progress_fields(int32_t, uint16_t*, uint16_t*, uint16_t*, uint8_t*) {
    return 0;
}
[[gnu::weak]] void enh_glc_store_flag_byte(int32_t, uint8_t) {}
[[gnu::weak]] int32_t enh_glc_four_cups_cleared(int32_t) {
    return int32_t(TheFakes().Next("enh_glc_four_cups_cleared", 0));
}
[[gnu::weak]] void enh_glc_patch_halls() {}
// The castle's teams as the archive holds them.
[[gnu::weak]] const uint8_t* enh_glc_team_row(RomArchive* archive, int32_t row, uint32_t* size) {
    *size = 0;
    if (archive == nullptr || row < 0 || uint32_t(row) >= archive->count) {
        return nullptr;
    }
    const auto* entry = static_cast<const uint8_t*>(Archive_GetEntry(archive, uint32_t(row)));
    *size = entry != nullptr ? archive->entries[row].size : 0;
    return entry;
}
[[gnu::weak]] int32_t enh_glc_hall1_music(int32_t) {
    return 0;
}
[[gnu::weak]] int32_t enh_glc_cup_event_due(int32_t, uint8_t) {
    return 0;
}
[[gnu::weak]] int32_t enh_glc_cup_target_room(int32_t) {
    return -1;
}
[[gnu::weak]] int32_t enh_glc_room_hidden(int32_t, int32_t) {
    return 0;
}
[[gnu::weak]] int32_t enh_glc_same_cup(int32_t, int32_t) {
    return 0;
}
[[gnu::weak]] int32_t enh_glc_cup_index(int32_t) {
    return -1;
}
[[gnu::weak]] int32_t enh_glc_cup_home(int32_t) {
    return -1;
}
[[gnu::weak]] int32_t enh_glc_cup_cursor(int32_t cursor) {
    return cursor;
}
[[gnu::weak]] int32_t enh_glc_cup_leader_row(int32_t row) {
    return row;
}
// The cup cards: none.
[[gnu::weak]] void enh_glc_cards_setup() {}
[[gnu::weak]] void enh_glc_cards_slide_in() {}
[[gnu::weak]] void enh_glc_cards_refresh() {}
[[gnu::weak]] int32_t enh_glc_cards_team(const void*) {
    return 0;
}
[[gnu::weak]] int32_t enh_glc_cards_show_team(void*) {
    return 0;
}
[[gnu::weak]] int32_t enh_glc_cards_hide_team(void*) {
    return 0;
}
[[gnu::weak]] bool enh_debug_battle_running() {
    return TheFakes().Next("enh_debug_battle_running", 0) != 0;
}
// The 16:9 margin as the engine settings give it from PORT_ASPECT.
int engine_widescreen_margin_px() {
    const char* aspect = rt_env_raw("PORT_ASPECT");
    return aspect != nullptr && std::strcmp(aspect, "16:9") == 0 ? 54 : 0;
}
float engine_widescreen_margin_f() {
    return engine_widescreen_margin_px() != 0 ? 53.333332f : 0.0f;
}
void xcheck_party_draw() {
    Note("xcheck_party_draw");
}
uint32_t xcheck_random(uint32_t, const char*, uint32_t value) {
    return value;
}
bool xcheck_rng_enabled() {
    return TheFakes().Next("xcheck_rng_enabled", 0) != 0;
}
void xcheck_reseed_c() {
    Note("xcheck_reseed_c");
}
// A forced draw: the script's next answer, below n.
uint32_t xcheck_random_range(uint32_t index, uint32_t n) {
    Note("xcheck_random_range %u %u", index, n);
    return n == 0 ? 0 : uint32_t(TheFakes().Next("xcheck_random_range", 0)) % n;
}
void MatchScreen_BeforeSequence(MatchScreenContext* context) {
    Note("MatchScreen_BeforeSequence");
    if (TheFakes().before_sequence) {
        TheFakes().before_sequence(context);
    }
}
void MatchScreen_AfterSequence(MatchScreenContext* context) {
    Note("MatchScreen_AfterSequence");
    if (TheFakes().after_sequence) {
        TheFakes().after_sequence(context);
    }
}
// Weak: the random teams' own tests link the builder.
[[gnu::weak]] void func_84302148(void* party, uint8_t match_index, int32_t computer) {
    Note("func_84302148 %d %d", match_index, computer);
    if (TheFakes().random_team) {
        TheFakes().random_team(party, match_index, computer);
    }
}
int engine_set_forced_4x3(int flag) {
    Note("engine_set_forced_4x3 %d", flag);
    return 0;
}
// x 1.45 in 16:9, as the margin above reads it.
float engine_widescreen_scale_wide(float x) {
    return engine_widescreen_margin_px() != 0 ? x * 1.45f : x;
}
void interp_set_object_tag(const void* pointer, uint64_t, uint32_t) {
    Note("interp_set_object_tag %s", pointer != nullptr ? "object" : "end");
}
bool port_debug_menu_enabled() {
    return TheFakes().Next("port_debug_menu_enabled", 0) != 0;
}
// Weak: a test that names the rows' labels links the real rows.
[[gnu::weak]] int32_t port_debug_menu_count() {
    return 2;
}
[[gnu::weak]] void port_debug_menu_run(int32_t row) {
    Note("port_debug_menu_run %d", row);
}

// The boot-scene hooks.
void boot_scene_log_enter() {
    Note("boot_scene_log_enter");
}
bool boot_scene_log_title_command(uint32_t* out) {
    int64_t v = TheFakes().Next("boot_scene_log_title_command", -1);
    if (v < 0) {
        return false;
    }
    *out = uint32_t(v);
    return true;
}
bool boot_scene_debug_pending() {
    return TheFakes().Next("boot_scene_debug_pending", 0) != 0;
}
int32_t boot_scene_log_debug_choice() {
    return int32_t(TheFakes().Next("boot_scene_log_debug_choice", -1));
}
int32_t boot_scene_log_minigame(int32_t fallback) {
    return int32_t(TheFakes().Next("boot_scene_log_minigame", fallback));
}

// The system's battle hooks: no cheat acts; the quit request comes from the script. The cheat and
// stat experience hooks are weak: a test of the hooks themselves links the real ones.
[[gnu::weak]] int32_t cheat_move_first(int32_t order_case) {
    return order_case;
}
[[gnu::weak]] void cheat_no_status(int32_t) {}
[[gnu::weak]] void cheat_battle_stats(int32_t side) {
    Note("cheat_battle_stats %d", side);
}
[[gnu::weak]] void cheat_status_cure_reset() {}
[[gnu::weak]] void stat_exp_apply(void**) {
    Note("stat_exp_apply");
}
bool battle_quit_requested() {
    return TheFakes().Next("battle_quit_requested", 0) != 0;
}
[[gnu::weak]] bool move_is_legal(int32_t species, int32_t move, int32_t level) {
    return TheFakes().Next("move_is_legal " + std::to_string(species) + " " + std::to_string(move) + " " +
                               std::to_string(level),
                           1) != 0;
}
[[gnu::weak]] void reader_turn_order(int32_t) {}
[[gnu::weak]] void reader_note_speed_compare() {}
[[gnu::weak]] void reader_note_move_row(int32_t, int32_t, int32_t) {}
[[gnu::weak]] void reader_battle_start() {}
[[gnu::weak]] void reader_battle_end() {}
[[gnu::weak]] void reader_update_cards() {}
[[gnu::weak]] void reader_update_card_models() {}
[[gnu::weak]] void reader_sent_out(int32_t, int32_t) {}
[[gnu::weak]] void reader_record_played(int32_t slot) {
    if (TheFakes().battle_play_slot) {
        TheFakes().battle_play_slot(slot);
    }
}
[[gnu::weak]] void reader_move_shown(int32_t, int32_t) {}
[[gnu::weak]] int32_t hue_battle_shiny(int32_t, int32_t shiny) { return shiny; }
[[gnu::weak]] void reader_item_message(int32_t, int32_t, const char*) {}
[[gnu::weak]] void hue_battle_clear(int32_t) {}
[[gnu::weak]] void hue_battle_record(int32_t, int32_t, const void*) {}
[[gnu::weak]] void hue_battle_play(int32_t) {}
[[gnu::weak]] void cheat_status_cure_played(int32_t) {}
[[gnu::weak]] void cheat_status_cure_sync() {}
[[gnu::weak]] void order_queue_battle_start() {}
[[gnu::weak]] void order_queue_frame() {}
[[gnu::weak]] void order_queue_command_input(int32_t) {}
[[gnu::weak]] BattleHudElement* order_queue_elements(int32_t* count) {
    *count = 0;
    return nullptr;
}
[[gnu::weak]] int32_t order_queue_element_alpha(const BattleHudElement*) {
    return 255;
}
[[gnu::weak]] void order_queue_draw_glyph(const BattleHudElement*) {}
[[gnu::weak]] void order_queue_draw_text(const BattleHudElement*) {}
[[gnu::weak]] int32_t order_queue_shown_hp(const BattleHudElement*, int32_t, int32_t hp) {
    return hp;
}
[[gnu::weak]] int32_t order_queue_shown_status(const BattleHudElement*, int32_t, int32_t status) {
    return status;
}
[[gnu::weak]] bool enh_is_academy_host(int32_t trainer) {
    return trainer == 255;
}
[[gnu::weak]] bool enh_host_has_line(int32_t, int32_t, int32_t) {
    return true;
}
[[gnu::weak]] bool enh_host_line_filter(int32_t trainer, int32_t kind, int32_t condition, int32_t move_type, int32_t type1,
                          int32_t type2) {
    if (trainer != 255 || kind != 5) {
        return true;
    }
    return move_type != 255 && (move_type == type1 || move_type == type2) && condition >= 1 && condition <= 6;
}
// The battle rules' cheats: every call is recorded; a cheat acts when the test scripts a 1.
[[gnu::weak]] int32_t cheat_infinite_hp(int32_t side, int32_t damage) {
    Note("cheat_infinite_hp %d %d", side, damage);
    return damage != 0 ? int32_t(TheFakes().Next("cheat_infinite_hp", 0)) : 0;
}
[[gnu::weak]] int32_t cheat_infinite_pp(int32_t side) {
    Note("cheat_infinite_pp %d", side);
    return int32_t(TheFakes().Next("cheat_infinite_pp", 0));
}
[[gnu::weak]] int32_t cheat_foe_never_hits(int32_t attacker, int32_t defender) {
    Note("cheat_foe_never_hits %d %d", attacker, defender);
    return attacker != defender ? int32_t(TheFakes().Next("cheat_foe_never_hits", 0)) : 0;
}
[[gnu::weak]] int32_t cheat_never_miss(int32_t side) {
    Note("cheat_never_miss %d", side);
    return int32_t(TheFakes().Next("cheat_never_miss", 0));
}
[[gnu::weak]] void reader_note_switch(int32_t side, int32_t has_hp) {
    Note("reader_note_switch %d %d", side, has_hp);
}
[[gnu::weak]] int32_t enh_host_special_event(int32_t attacker_trainer, int32_t defender_trainer, int32_t move,
                                             int32_t, int32_t, int32_t failing, int32_t* side_flag) {
    Note("enh_host_special_event %d %d %d %d", attacker_trainer, defender_trainer, move, failing);
    int32_t remark = int32_t(TheFakes().Next("enh_host_special_event", -1));
    if (remark >= 0 && side_flag != nullptr) *side_flag = remark & 1;
    return remark;
}

// The rest of the entry select: opening is recorded; each poll answers the next scripted value
// (kEntryNoAnswer: none yet), -1 by default; the chosen members are the fakes'. The views are
// weak: the tests that run the real ones link them.
namespace {
bool EntryAnswer(const char* name, int32_t* result) {
    const int64_t v = TheFakes().Next(name, -1);
    if (v == KernelTesting::kEntryNoAnswer) {
        return false;
    }
    *result = int32_t(v);
    return true;
}
}  // namespace
[[gnu::weak]] void EntrySelect_OpenSourceMenu(EntrySelectContext*, int32_t participant, int32_t box, int32_t not_14, int32_t first) {
    Note("EntrySelect_OpenSourceMenu %d %d %d %d", participant, box, not_14, first);
}
[[gnu::weak]] bool EntrySelect_SourceMenuResult(EntrySelectContext*, int32_t* result) {
    return EntryAnswer("EntrySelect_SourceMenuResult", result);
}
[[gnu::weak]] void EntrySelect_OpenPartyViews(EntrySelectContext*, int32_t source, int32_t last, int32_t box_mode) {
    Note("EntrySelect_OpenPartyViews %d %d %d", source, last, box_mode);
}
[[gnu::weak]] bool EntrySelect_PartyViewsResult(EntrySelectContext*, int32_t* result) {
    return EntryAnswer("EntrySelect_PartyViewsResult", result);
}
[[gnu::weak]] const EntryMember* EntrySelect_ChosenMembers(EntrySelectContext*, const char** name, uint16_t* id) {
    *name = TheFakes().entry_name;
    *id = TheFakes().entry_id;
    return TheFakes().entry_members;
}
[[gnu::weak]] void EntrySelect_OpenStorageDialog(EntrySelectContext*) {
    Note("EntrySelect_OpenStorageDialog");
}
[[gnu::weak]] bool EntrySelect_StorageDialogResult(EntrySelectContext*, int32_t* result) {
    return EntryAnswer("EntrySelect_StorageDialogResult", result);
}
[[gnu::weak]] void EntrySelect_OpenCartMenu(EntrySelectContext*) {
    Note("EntrySelect_OpenCartMenu");
}
[[gnu::weak]] bool EntrySelect_CartMenuResult(EntrySelectContext*, int32_t* result) {
    return EntryAnswer("EntrySelect_CartMenuResult", result);
}
[[gnu::weak]] void EntrySelect_OpenBoxTeamList(EntrySelectContext*, int32_t start) {
    Note("EntrySelect_OpenBoxTeamList %d", start);
}
[[gnu::weak]] bool EntrySelect_BoxTeamListResult(EntrySelectContext*, int32_t* result) {
    return EntryAnswer("EntrySelect_BoxTeamListResult", result);
}
[[gnu::weak]] void EntrySelect_OpenBoxList(EntrySelectContext*, int32_t mode) {
    Note("EntrySelect_OpenBoxList %d", mode);
}
[[gnu::weak]] bool EntrySelect_BoxListResult(EntrySelectContext*, int32_t* result) {
    return EntryAnswer("EntrySelect_BoxListResult", result);
}
[[gnu::weak]] void EntrySelect_CloseViews(EntrySelectContext*) {}
[[gnu::weak]] void EntrySelect_DrawPartyViews(EntrySelectContext*) {}
[[gnu::weak]] void EntrySelect_DrawStorageDialog(EntrySelectContext*) {}
[[gnu::weak]] void EntrySelect_DrawBoxLists(EntrySelectContext*) {}
[[gnu::weak]] void EntrySelect_DrawSourceMenu(EntrySelectContext*) {}
// The creature card and the item chooser: opening is recorded with the mode or item; the card
// answers the next scripted value (0 by default) with the item of "CreatureCard_Item", the
// chooser the next scripted value (-1 by default).
[[gnu::weak]] void CreatureCard_Open(EntrySelectContext*, int32_t mode, const MemberEntry*, const uint32_t*,
                                     const ScreenRect*, int32_t sound) {
    Note("CreatureCard_Open %d %d", mode, sound);
}
[[gnu::weak]] int32_t CreatureCard_GetResult(EntrySelectContext*, int32_t* item) {
    const int32_t r = int32_t(TheFakes().Next("CreatureCard_GetResult", 0));
    if (r == 1) {
        *item = int32_t(TheFakes().Next("CreatureCard_Item", 0));
    }
    return r;
}
[[gnu::weak]] void CreatureCard_Close(EntrySelectContext*) {
    Note("CreatureCard_Close");
}
[[gnu::weak]] bool CreatureCard_InMoveDetail(EntrySelectContext*) {
    return TheFakes().Next("CreatureCard_InMoveDetail", 0) != 0;
}
[[gnu::weak]] void ItemPicker_Open(EntrySelectContext*, int32_t item, const uint32_t*) {
    Note("ItemPicker_Open %d", item);
}
[[gnu::weak]] int32_t ItemPicker_GetResult(EntrySelectContext*) {
    return int32_t(TheFakes().Next("ItemPicker_GetResult", -1));
}
[[gnu::weak]] void ItemPicker_Close(EntrySelectContext*) {
    Note("ItemPicker_Close");
}

// The seeded cup hooks: the input's answers from the script (0 by default).
[[gnu::weak]] int32_t seeded_cup_input(int32_t is_challenge_cup, uint16_t, uint16_t) {
    Note("seeded_cup_input %d", is_challenge_cup);
    return int32_t(TheFakes().Next("seeded_cup_input", 0));
}
[[gnu::weak]] void seeded_cup_publish() {}
[[gnu::weak]] void seeded_cup_division_start(int32_t is_challenge_cup) {
    Note("seeded_cup_division_start %d", is_challenge_cup);
}
[[gnu::weak]] void seeded_cup_reset() {
    Note("seeded_cup_reset");
}
// The scripted seed, else the value unchanged.
[[gnu::weak]] uint32_t seeded_cup_roll(uint32_t value, uint8_t round, int32_t trainer) {
    Note("seeded_cup_roll %u %d", round, trainer);
    return uint32_t(TheFakes().Next("seeded_cup_roll", value));
}
[[gnu::weak]] void seeded_cup_log_team(const void*) {
    Note("seeded_cup_log_team");
}
// The battle record: recorded; the order bytes from the script (-1 once it is used up).
void BattleRecord_SetOrder(void*, int32_t side, const int8_t* order) {
    Note("BattleRecord_SetOrder %d %d %d %d", side, order[0], order[1], order[2]);
}
void BattleRecord_Fill(void*, const BattleParams*) {
    Note("BattleRecord_Fill");
}
int32_t BattleRecord_GetOrderByte(const void*, int32_t side, int32_t n) {
    Note("BattleRecord_GetOrderByte %d %d", side, n);
    return int32_t(TheFakes().Next("BattleRecord_GetOrderByte", -1));
}

