// The cross-check tracer: what the host side needs to prove that a battle or a mini-game runs here
// exactly as on the console. It forces every traced random draw to a reproducible stream from one
// seed, overrides the fighters' species, moves, HP, status and items, makes the game's frame pacing
// follow retrace counts recorded from a reference run, and writes one text line per event into a
// trace file that a script compares line by line. It also builds the state members that the bot
// protocol sends every retrace (state_dump_values).
//
// Every hook is called by the game's code at the matching point and does nothing unless its switch
// is set. The switches are read once, on the first call of any hook ("on" switches count when set,
// not empty and not beginning with 0):
//   PORT_XCHECK            path of the trace file (no file: no lines)
//   PORT_XCHECK_RNG        seed (base 0): turns random forcing on
//   PORT_XCHECK_HIT        on: the hit hook answers 0 and writes "H" lines
//   PORT_XCHECK_CAMERA     on: camera, backdrop, water, transform and height lines
//   PORT_XCHECK_MESH, PORT_XCHECK_LOAD, PORT_XCHECK_VISUAL   on: mesh / load-wait / actor and probe lines
//   PORT_XCHECK_HP1/2 (1-100), PORT_XCHECK_STATUS1/2 (0-255), PORT_XCHECK_MOVES1/2 (up to 4, comma-
//   separated), PORT_XCHECK_SPECIES1/2 (up to 6; 0 keeps), PORT_XCHECK_ITEM1/2 (0-255): overrides
//   PORT_XCHECK_EFFECT_CLOCK, PORT_XCHECK_EFFECT_CLOCK_READY   effect clock at each move presentation /
//                          once at the first ready load wait after one (with random forcing)
//   PORT_RETRACES          a retrace recording: "G <slot>" lines, each followed by pairs a,b
//
// The game reaches through game_services() for what it reads and sets. The hooks run on game
// threads under the run token, state_dump_values on the clock thread while the game is idle; no
// locks. Frame numbers are replay frames.
#pragma once

#include <cstddef>
#include <cstdint>

void xcheck_init();
bool xcheck_rng_enabled();
uint32_t xcheck_random(uint32_t index, const char* label, uint32_t value);
uint32_t xcheck_random_range(uint32_t index, uint32_t range);
uint32_t xcheck_hit(uint32_t value);
void xcheck_battle_begin();
// Two battle set-up teams (either may be null), in the game's own layout (game_services' team_*).
void xcheck_apply_overrides(void* team1, void* team2);
void xcheck_execute(uint32_t move);
void xcheck_trace_move_choice(bool player, uint32_t moveIndex);
void xcheck_command();
void xcheck_party(uint32_t row);
void xcheck_party_choice(uint32_t row);
void xcheck_present_begin(bool firstSide);
void xcheck_trace_load(bool ready);
// Camera records: 5, 3 and 6 words.
void xcheck_trace_camera(uint32_t side, const uint32_t* first, const uint32_t* second, const uint32_t* third);
void xcheck_trace_words(const uint32_t* first16, const uint32_t* next16);
void xcheck_trace_water_matrix(const uint32_t* matrix16, const int16_t* quad12);
void xcheck_trace_height(uint32_t sample, float x, float z, float height);
// Mesh records: three signed 16-bit values, three words, three words.
void xcheck_trace_mesh(uint16_t id, uint32_t flags, uint32_t anim, const int16_t* first, const uint32_t* second,
                       const uint32_t* third);
bool xcheck_visual_enabled();
void xcheck_trace_visual_actor(uint32_t side);
void xcheck_visual_probe(uint32_t update, uint32_t draw, uint32_t script, uint32_t pending, uint32_t particles,
                         uint32_t spawns);
void xcheck_reseed_c();
void xcheck_party_draw();
// The fragment loader, for every code image registered in a fragment slot (the address space's
// xcheck_fragment_mapped hook).
void xcheck_fragment_mapped(uint32_t slot);
// The game's frame-swap wait: j retraces so far -> the frame's length; and whether to keep waiting.
uint32_t xcheck_retraces_next(uint32_t retraces);
bool xcheck_retraces_hold();

// JSON members without the surrounding braces; writes at most size - 1 bytes and a NUL and returns
// that length (nothing and 0 for size 0).
size_t state_dump_values(char* buffer, size_t size);

// Tests: read the switches again on the next hook, with fresh counters and flags (the old trace
// file is closed).
void xcheck_reset_for_tests();
