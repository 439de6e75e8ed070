// The program with the order screen in place of the game's main thread (the rest is the real
// kernel on the engine set-up): the cartridge's file table and the fixed message files read as
// the main loop does, the menu library loaded as the mode flows do, then the screen of a player (controller 0) against the computer, one per
// side, run again and again. With ORDER_DEMO_MEMORY set, the memory screen's panel lies over it,
// from a snapshot posted every 20 ms (the screen's own hook runs on the party pick screen).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "data/session.h"
#include "fragments/order_select/order_select.h"
#include "kernel/assets.h"
#include "game_link.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "models/model_loader.h"
#include "port/enhancements/Mailboxes.h"
#include "port/runtime/input_replay.h"

namespace {

void Battle(BattleParams* p, BattleSetup* teams, RulesRecord* rules) {
    std::memset(p, 0, sizeof *p);
    std::memset(teams, 0, sizeof *teams);
    std::memset(rules, 0, sizeof *rules);
    p->team_records = teams;
    p->rules = rules;
    p->participants[0] = 0;
    p->participants[1] = -1;
    p->participants[2] = p->participants[3] = -2;
    for (int side = 0; side < 2; side++) {
        std::snprintf(p->names[side], sizeof p->names[side], "SIDE %d", side);
        for (int k = 0; k < 6; k++) {
            CreatureRecord& r = p->parties[side][k];
            r.species = uint8_t(1 + k + 6 * side);
            r.level = 50;
            r.moves[0] = 33;
            r.moves[1] = 45;
            r.held_item = uint8_t(k == 0 ? 5 : 0);
            r.max_hp = r.hp = 120;
        }
    }
}

void Text(char* field, size_t size, const char* text) {
    std::snprintf(field, size, "%s", text);
}

// The panel open on the first of three trainers, two of its creatures with pictures.
MemoryScreenSnapshot MemoryPanel() {
    MemoryScreenSnapshot s{};
    s.open = 1;
    s.opening = 1.0f;
    s.fade = 1.0f;
    s.rows = 3;
    s.chosen = 0;
    Text(s.names[0], sizeof s.names[0], "KADRO");
    Text(s.names[1], sizeof s.names[1], "MIRA");
    s.met[0] = s.met[1] = 1;
    s.picture = 70 << 8;
    s.entries = 3;
    const char* names[3] = {"VOLTIK", "EMBRAL", "PEBBIT"};
    const char* items[3] = {"Tallow Nut", "", "Brisk Husk"};
    for (int i = 0; i < 3; i++) {
        MemoryScreenEntry& e = s.team[i];
        Text(e.name, sizeof e.name, names[i]);
        e.species = uint8_t(25 + i);
        e.picture = i < 2 ? 0x1000000 + e.species : -1;
        e.level = uint8_t(48 + i);
        Text(e.item, sizeof e.item, items[i]);
        e.speedKnown = i != 1 ? 1 : 0;
        e.speedLowest = uint16_t(90 + 10 * i);
        e.speedHighest = uint16_t(i == 0 ? 90 : 112 + 10 * i);
        Text(e.moves[0], sizeof e.moves[0], "STRIKE");
        e.moveTypes[0] = 0;
        Text(e.moves[1], sizeof e.moves[1], i == 0 ? "CINDER" : "-");
        e.moveTypes[1] = 9;
        Text(e.moves[2], sizeof e.moves[2], "-");
        e.moveTypes[2] = 18;
    }
    return s;
}

// Square pictures of one colour with a white frame.
void PutPicture(int32_t key, int32_t size, uint32_t colour) {
    std::vector<uint32_t> pixels(size_t(size) * size, colour);
    for (int32_t i = 0; i < size; i++) {
        pixels[size_t(i)] = pixels[size_t(size) * (size - 1) + i] = 0xFFFFFFFFu;
        pixels[size_t(size) * i] = pixels[size_t(size) * i + size - 1] = 0xFFFFFFFFu;
    }
    enh_picture_put(key, pixels.data(), size, size);
}

void PostMemoryPanel() {
    PutPicture(70 << 8, 32, 0xFF3080F0u);      // red low: (240, 128, 48)
    PutPicture(0x1000000 + 25, 40, 0xFF30D8F8u);
    PutPicture(0x1000000 + 26, 40, 0xFF4040E0u);
    const MemoryScreenSnapshot s = MemoryPanel();
    for (;;) {
        enh_post_memory_screen(s);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void RunOrder(void*) {
    if (std::getenv("ORDER_DEMO_MEMORY") != nullptr) {
        std::thread(PostMemoryPanel).detach();
    }
    RomTable_Load();
    Msg_LoadFixedFiles();
    Input_Init();
    ModelLoader_StartThread();  // the game's main thread starts it; the summary bars' portraits load through it
    Frag_LoadImage(kLinkRange_fragment11);
    for (;;) {
        std::fprintf(stderr, "[orderdemo] screen at replay frame %llu\n", (unsigned long long)replay_frame_number());
        static BattleParams params;
        static BattleSetup teams;
        static RulesRecord rules;
        Battle(&params, &teams, &rules);
        OrderSelect_Run(0, uint64_t(reinterpret_cast<uintptr_t>(&params)));
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(RunOrder);
    return true;
}();

}  // namespace
