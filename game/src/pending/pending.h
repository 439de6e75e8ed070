// Calls into parts of the game that are not built yet. Each group has its own file in this
// folder that answers neutrally; the part that builds the real calls deletes its file. Tests link
// recording fakes in their place.
#pragma once

#include <cstdint>

#include "fast/Gfx.h"
#include "libultra/os_cont.h"
#include "libultra/os_message.h"

struct HeapArena;
struct MatchScreenContext;
struct RomArchive;

// The session's flows not built yet (session_pending.cpp); the session itself is data/session.h.
void Session_Prepare();
void* Session_GetEventRecord();
void* Session_GetSceneRecord();
// The demonstration battle's records: the team records marked as a demonstration, their rules
// linked (preset 12 and a pointer into the work record).
void Session_PrepareDemo(void* work, void* teams);
// The academy's 24-byte link record (room at byte 0, flag byte 2), or null.
uint8_t* Session_GetAcademyRecord();
void Session_CopyEventRules(void* event);
void Session_StoreEventResult(void* event, int32_t result);
// A battle from the mobile-link request (kind 3) or the mobile record (other kinds).
void Session_SetupMobileBattle(void* request, int32_t kind);

// The picture archive beside the sprite files: picture n's 16x16 RGBA16 tiles, row by row, or
// null (picture_pending.cpp).
void* Sprite_GetPicture(int32_t number);

// The game's sound front end (audio_pending.cpp): the request layer, scene music and volumes,
// cries and the commentary queue, as the sound driver calls them.
void Sound_SetStageMusicIndex(int32_t stage);
void Sound_SetOutputMode(int32_t mode);
void Sound_SetMoveSoundMode(int32_t on);
void Sound_UpdateEffectSlots();
void Sound_UpdateMoveFade();
void Sound_StartScene(int32_t scene, int32_t a, int32_t b);
bool Sound_IsSceneLoaded();
void Sound_ApplySceneVolumes();
void Sound_FadeOutAll(int32_t frames);
// Forwards to the command queue's pre-reset.
void Sound_PrepareReset();
void Music_Start(int32_t track);
void Announcer_PumpQueue();
void Cry_InitTable();
// The sample provider of external PCM voices (the Game Boy cry stream).
void* GbCry_FeedSamples(const void* sample, int32_t count, int32_t initialising, int32_t voice);
bool GbCry_IsRunning();
// The Game Boy cry driver's tick (sound_engine_pending.cpp).
void GbCry_DriverTick();
// The battle commentary switch.
void Announcer_SetCommentaryEnabled(int32_t flag);
// The commentary's note of a side's move for the turn (-1 none).
void Announcer_NoteChosenMove(int32_t side, int32_t move);

// Transfer Pak slots and the emulator (cart_pending.cpp).
void GbCart_InitAllSlots();
void GbCart_MarkSlotInUse(int32_t port);
void GbCart_ClearSlotInUse(int32_t port);
void GbCart_LoadMainExtraAndBoxes(int32_t port);
void GbCart_RevalidateSlot(int32_t port);
void GbCart_ReloadSlot(int32_t port);
void GbCart_PowerOffAll();
void GbCart_PollRemoval();
void GbEmu_Start(void* settings);
int32_t GbEmu_WaitForExit();
void GbEmu_Stop(void* settings);
// The slot's cartridge data lists (kinds 0x20-0x2D; box number and the like as index): whether the
// slot holds a first-generation cartridge, a list's length, capacity and in-memory element size,
// cutting it, and one entry read or written in its in-memory form (1 when done).
constexpr uint8_t kGbCartListCapacities[14] = {6, 20, 50, 1, 10, 6, 5, 3, 1, 0, 57, 20, 25, 12};
constexpr uint16_t kGbCartListElementSizes[9] = {88, 88, 2, 152, 118, 118, 68, 1168, 544};
inline int32_t GbCart_GetListCapacity(int32_t kind) {
    return kind >= 0x20 && kind <= 0x2D ? kGbCartListCapacities[kind - 0x20] : 0;
}
inline int32_t GbCart_GetListElementSize(int32_t kind) {
    return kind >= 0x20 && kind <= 0x28 ? kGbCartListElementSizes[kind - 0x20] : 0;
}
bool GbCart_IsFirstGen(int32_t slot);
int32_t GbCart_GetListLength(int32_t kind, int32_t slot, int32_t index);
void GbCart_TruncateList(int32_t kind, int32_t slot, int32_t index, int32_t length);
int32_t GbCart_ReadListEntry(int32_t kind, int32_t slot, int32_t index, int32_t entry, void* destination);
int32_t GbCart_WriteListEntry(int32_t kind, int32_t slot, int32_t index, int32_t entry, const void* source);

// Enhancements and the debug menu (enhancements_pending.cpp).
// The castle-continues addition's opponent table for a castle mode word and room while its Cup
// mode runs; -1 otherwise.
int32_t enh_glc_cup_table(uint16_t mode, int32_t room, int32_t second_round);
// The subtitle box and text over a frame's end.
void subtitles_draw_overlay(Gfx** list, int32_t hi_res);
// The announcer's line for the subtitles: lines 0x2000-0x3FFF become the current subtitle.
void subtitle_note_line(int32_t line);
const char* enh_message_override(int32_t file, int32_t entry);
int32_t enh_message_file_entries(int32_t file);
void* enh_sprite_override(void* buffer, int32_t file, int32_t unused, int32_t* handled);
bool hue_is_shiny(const void* record);
// Whether a creature shows its alternate colours: the stored choice, or the game's flag given.
bool hue_shiny_choice(const void* record, int32_t game_flag);
// The alternate-colour hue of a model-table row (row + 1 given) as the enhancements choose it
// from the stored value.
int32_t hdq_shiny_hue(int32_t row_number, int32_t stored);
// The hue a creature shows: the stored colour choice, or the game's hue.
int32_t hue_for_creature(const void* record, int32_t species, int32_t game_hue);
// The system's colour variants: the variant a hue value names (0 none) and its colours.
int32_t color_variant_index(int32_t hue);
uint16_t color_variant_shift16(uint16_t color, int32_t variant);
uint32_t color_variant_shift32(uint32_t color, int32_t variant);
int32_t enh_analog_to_digital_axes();
bool enh_mobile_brevast_enabled();
bool port_debug_menu_enabled();
int32_t port_debug_menu_count();
void port_debug_menu_run(int32_t row);

// The battle objects that battle effects draw models with (battle_object_pending.cpp): the flag word
// (0x4 primitive colour, 0x8 environment colour, 0x10 primitive alpha, 0x20 environment alpha,
// 0x40 multiply the alpha, 0x100 frames from the counter), the two colours as RGBA and the frame
// counter. A model object drawn for a battle keeps its battle object as its callback value.
uint32_t BattleObj_GetFlags(const void* object);
int32_t BattleObj_TestFlags(const void* object, uint32_t mask);
uint32_t BattleObj_GetPrimColor(const void* object);
uint32_t BattleObj_GetEnvColor(const void* object);
int32_t BattleObj_GetFrameCounter(const void* object);

// The battle rules not built yet (battle_pending.cpp): a send-out's announcement closes the record
// that carries it.
void Battle_AnnounceSendOut(int32_t side, int32_t fainted, int32_t variant);

// The sound front end's event effects (audio_pending.cpp): the sound of a game event number.
void Sound_PlayEventEffect(int32_t event);

// The match screen's two sequences (match_sequences_pending.cpp): the before-battle set-up and
// loop, the after-battle set-up and loop, run inside the screen's "mprc" region.
void MatchScreen_BeforeSequence(MatchScreenContext* context);
void MatchScreen_AfterSequence(MatchScreenContext* context);

// The random teams' builder (random_teams_pending.cpp): the six members of a party drawn for the
// session's mode and the match index, from the computer's draw set when `computer` is set.
void func_84302148(void* party, int32_t match_index, int32_t computer);

// The match screen's enhancement hooks (enhancements_pending.cpp). The trainer table n of the
// trainer archive, loaded whole (a debug battle may bring its own); the harder-rival and extra
// castle trainer changes of row 0; the castle continues' Cup mode.
void* dbg_battle_table(RomArchive* archive, int32_t n);
int32_t enh_harder_rival_apply(void* table, uint16_t mode, int32_t second_round);
int32_t enh_glc_extra_trainer_apply(void* table, int32_t n);
bool enh_glc_cup_mode();

// The system's hooks the game calls (system_pending.cpp answers for builds without the system's
// library: benchmarks and tools; the program's own definitions are linked first). The 16:9
// margin in 320-wide units (54, or 0); the 4:3 presentation switch; the cross-check tracer told of
// a rental party draw.
int engine_widescreen_margin_px();
int engine_set_forced_4x3(int flag);
void xcheck_party_draw();
