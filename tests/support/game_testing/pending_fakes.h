// Recording fakes of the game parts the kernel calls (pending/pending.h): every call is recorded
// by name and arguments in Recorder and answers come from scripts the test sets. DrawnCalls reads
// the texture loads and rectangles of a list back as structured calls.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game_testing/sound_names.h"
#include "libultra/os_cont.h"
#include "vev/utils/PrintfFormat.h"
#include "graphics/display_list.h"
#include "pending/pending.h"

namespace KernelTesting {

// A texture load or rectangle read back from its commands:
//   "block": format, size, width, height, no-dxt, palette, cms, cmt, masks, maskt, shifts, shiftt
//   "tmem":  the same after the TMEM address and the render tile
//   "rect":  x, y, width, height, s, t, dsdx, dtdy, 0 (width and height from the exclusive corner
//            that every mode but copy mode writes)
struct GfxCall {
    std::string kind;
    const void* pixels = nullptr;
    std::vector<int64_t> args;
};
std::vector<GfxCall> DrawnCalls(const Gfx* start, const Gfx* end);

// The Game Boy cartridges in the Transfer Paks as the recording fakes of the cartridge layer
// (cart_fakes.cpp, gbcart/gbcart.h) answer: per slot its state, generation, save contents, gift
// fields and clock, and its data lists, entries kept in their in-memory form (the kind's element
// size), keyed by kind, slot and index. Writes answer from the script "GbCart_WriteAllBlocks"
// (1 when unscripted), polls from "GbCart_PollReinsert" (0), clock sets from
// "GbCart_SetGameClock" and "GbCart_SetRawClock" (0 for a second-generation slot whose clock reads).
struct FakeCartridges {
    bool first_gen[4] = {};
    // The slot state the menu library's checks read; the defaults are a layer without cards (no pak).
    int32_t pak_state[4] = {1, 1, 1, 1};
    int32_t kind[4] = {};
    int32_t load_error[4] = {1, 1, 1, 1};
    int32_t party_count[4] = {};
    int32_t boxes[4] = {};  // storage boxes of each slot's cartridge
    uint32_t flags[4] = {};  // bit n: slot flag n
    bool clock_fails[4] = {true, true, true, true};
    uint16_t trainer_id[4] = {};
    char trainer_name[4][12] = {};  // as the layer gives it: not always terminated
    int32_t extra[4] = {};  // the third edition's kept byte (func_800606F4)
    int32_t owned_species[4] = {};
    // The encyclopaedia: each species' status (0-3, index the species) and the recorded letters
    // of species 201 (0 ends the list). With any status set, the seen, owned and held counts are
    // the statuses' (1 and up, 2 and up, 3).
    uint8_t species_status[4][256] = {};
    uint8_t form_letters[4][27] = {};
    bool in_use[4] = {};
    uint32_t usable_mask = 0;  // GbCart_GetUsableMask, unless the script answers
    // The extra block (gift fields at 1508 on) and the main save's event flags (2048 bits).
    uint8_t extra_block[4][1600] = {};
    uint8_t event_flags[4][256] = {};
    // The cartridge clock without and with the save's offset: {day, hour, minute, second}.
    int32_t raw_clock[4][4] = {};
    int32_t clock_offset[4][4] = {};
    // The mini-game mode's removal watch: the poll's port mask and the polls made; the prize
    // counter, kept by a slot whose flag bit 14 is set.
    uint8_t removal_poll_mask = 0;
    int32_t removal_polls = 0;
    uint16_t prize[4] = {};
    // The mobile buffers of a loaded kind-7 slot: whether a file filled them (no player data wanted).
    bool mobile_written[4] = {};
    // Each slot's cartridge RAM (GbCart_ReadRam/WriteRam, 32 or 64 KiB as the test sets it; bytes
    // past it read as 0); writes answer from the script "GbCart_WriteRam" (0 when unscripted).
    std::vector<uint8_t> ram[4];
    std::map<std::array<int32_t, 3>, std::vector<std::vector<uint8_t>>> lists;
    std::vector<std::vector<uint8_t>>& List(int32_t kind, int32_t slot, int32_t index) {
        return lists[{kind, slot, index}];
    }
};

// A scripted answer of the entry select's menus and views that means "no answer yet".
constexpr int64_t kEntryNoAnswer = 1000;

struct Fakes {
    // Answers by function name, taken in order; the fallback when none is left.
    std::map<std::string, std::deque<int64_t>> answers;
    // A display list for the game's write pointer (palette loads land here).
    std::vector<Gfx> list = std::vector<Gfx>(4096);
    // Controller start-up: the status records and the mask it reports.
    std::array<OSContStatus, 4> status{};
    uint8_t mask = 1;
    // Pad records per read, oldest first; the last one repeats once the script is used up.
    std::deque<std::array<OSContPad, 4>> pads;
    std::array<OSContPad, 4> last_pads{};
    int pad_reads = 0;
    std::function<const char*(int32_t, int32_t)> message_override;
    std::string species_names_;
    // Every species name (message file 0) reads as this text; empty: the files' own texts.
    void NameEverySpecies(const std::string& name) {
        if (name.empty()) {
            message_override = nullptr;
            return;
        }
        species_names_ = name;
        message_override = [this](int32_t file, int32_t) { return file == 0 ? species_names_.c_str() : nullptr; };
    }
    std::function<int32_t(int32_t)> message_file_entries;
    // Called with every event effect the sound front end is asked to play (on the game thread).
    std::function<void(SoundEvent)> on_sound_effect;
    // Called with every effect request (Sound_Play and its forms: id, variant or option).
    std::function<void(SoundRequest, int32_t)> on_sound_play;
    int32_t music_track = 0;  // what Music_GetCurrentTrack answers
    // The naming keyboard: at its first step it writes this text into its buffer (cut to the
    // buffer's 20 bytes) and finishes; unset: the text stays.
    bool keyboard_types = false;
    std::string keyboard_text;
    std::function<void*(void*, int32_t, int32_t*)> sprite_override;
    std::function<int32_t(int32_t, void*)> copy_message_file;
    std::function<uint32_t(int32_t)> message_file_size;
    std::function<uint32_t(int, uint32_t)> rom_font_offset;
    std::function<uint32_t(uint32_t, uint32_t)> wide_char;
    std::function<const uint8_t*(uint32_t, int32_t, int32_t*, int32_t*, int32_t*)> font_glyph;
    FakeCartridges cart;
    // The mobile-link option on for every ask (else the script's answers, off by default).
    bool mobile_link_on = false;
    // Told of every turn-record slot the battle's presentation plays.
    std::function<void(int32_t)> battle_play_slot;
    // The test screens (mode_test.cpp): the hook answers in place of the scripts; the test ends
    // at the screen that brings screens_left to 0 (none when it starts at 0).
    std::function<uint32_t(const char*, uint64_t, uint64_t)> screen;
    int screens_left = 0;
    // The match screen's sequences and the random team builder, in place of their stand-ins.
    // Without a hook a sequence shows nothing; the match screen's tests hand the screen's own
    // set-up and loop to run it whole.
    std::function<void(MatchScreenContext*)> before_sequence;
    std::function<void(MatchScreenContext*)> after_sequence;
    std::function<void(void*, int32_t, int32_t)> random_team;

    // The members the entry select's party views chose, with their trainer's name and id.
    const EntryMember* entry_members = nullptr;
    const char* entry_name = nullptr;
    uint16_t entry_id = 0;

    // The battle presentation's fighter models (side 0, side 1) for the effect objects.
    ModelObject* fighter_models[2] = {};

    int64_t Next(const std::string& name, int64_t fallback);
    void Script(const std::string& name, std::initializer_list<int64_t> values);
    void ResetList() {
        gGfxWritePos = list.data();
    }
    size_t ListCount() const {
        return size_t(gGfxWritePos - list.data());
    }
    // The loads and rectangles written to the list since ResetList.
    std::vector<GfxCall> Drawn() const {
        return DrawnCalls(list.data(), gGfxWritePos);
    }
};
Fakes& TheFakes();
// Records one call line (printf-style) as the fakes do.
void RecordCall(const char* format, ...) VEV_PRINTF_FORMAT(1, 2);

// Ends the test from a game thread: the body counts as done and the thread blocks for good.
[[noreturn]] void EndTest();

// A standard controller on the given ports (bit 0 = port 1), the others empty.
void PlugPads(uint8_t mask);
OSContPad Pad(uint16_t buttons, int8_t x = 0, int8_t y = 0);

}  // namespace KernelTesting
