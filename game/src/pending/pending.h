// What the game's lowest layers call that lies elsewhere or nowhere: the calls of parts no text
// describes, each group's stand-in a file of this folder that says which text is missing
// (the emulator, the battle's quit request, the event result, the views' choice flags); the
// cartridge lists' hook table; and the declarations of calls built above these layers or in the
// system, which the libraries below them share. Tests link recording fakes of the stand-ins. A
// change that builds an area deletes its stand-in file and its declarations here.
#pragma once

#include <cstdint>

#include "fast/Gfx.h"
#include "libultra/os_cont.h"
#include "libultra/os_message.h"

struct CameraNode;
struct HeapArena;
struct BattleParams;
struct ModelObject;
struct MatchScreenContext;
struct RomArchive;

// The event mode's result after a battle (session_pending.cpp); the session itself is
// data/session.h.
void Session_StoreEventResult(void* event, int32_t result);
// A battle from the mobile-link request (kind 3) or the mobile record (other kinds).
void Session_SetupMobileBattle(void* request, int32_t kind);

// The Game Boy cry driver's tick (gb_sound.cpp).
void GbCry_DriverTick();

// The Game Boy emulator (gb_emulator_pending.cpp), which is not part of the program: with a
// cartridge in a Transfer Pak, the wait tells the player so (the program's message box, then the
// program ends) and answers the access error (2); with none it answers 0 at once. Whether a
// Transfer Pak holds a cartridge is the cartridge layer's answer, which the flow installs (unset:
// none does). The cartridge slots themselves, with the removal watch after each pad read, are
// gbcart/.
void GbEmu_SetCartridgeQuery(bool (*holds_cartridge)());
void GbEmu_Start(void* settings);
int32_t GbEmu_WaitForExit();
void GbEmu_Stop(void* settings);
// The slot's cartridge data lists (kinds 0x20-0x2D; box number and the like as index): whether the
// slot holds a first-generation cartridge, a list's length, capacity and in-memory element size,
// cutting it, and one entry read or written in its in-memory form (1 when done). The calls answer
// through the hook table below, which the cartridge layer (gbcart/) fills when it reads the slots;
// unset, no list holds an entry and no slot reads as first-generation (cart_list_hooks.cpp).
constexpr uint8_t kGbCartListCapacities[14] = {6, 20, 50, 1, 10, 6, 5, 3, 1, 0, 57, 20, 25, 12};
constexpr uint16_t kGbCartListElementSizes[9] = {88, 88, 2, 152, 118, 118, 68, 1168, 544};
inline int32_t GbCart_GetListCapacity(int32_t kind) {
    return kind >= 0x20 && kind <= 0x2D ? kGbCartListCapacities[kind - 0x20] : 0;
}
inline int32_t GbCart_GetListElementSize(int32_t kind) {
    return kind >= 0x20 && kind <= 0x28 ? kGbCartListElementSizes[kind - 0x20] : 0;
}
// The list kinds the screens read: the party, the storage boxes, the item lists.
constexpr int32_t kGbCartPartyList = 0x20;
constexpr int32_t kGbCartBoxList = 0x21;
constexpr int32_t kGbCartItemList = 0x22;
bool GbCart_IsFirstGen(int32_t slot);
int32_t GbCart_GetListLength(int32_t kind, int32_t slot, int32_t index);
void GbCart_TruncateList(int32_t kind, int32_t slot, int32_t index, int32_t length);
int32_t GbCart_ReadListEntry(int32_t kind, int32_t slot, int32_t index, int32_t entry, void* destination);
int32_t GbCart_WriteListEntry(int32_t kind, int32_t slot, int32_t index, int32_t entry, const void* source);
struct GbCartListHooks {
    int32_t (*length)(int32_t kind, int32_t slot, int32_t index);
    void (*truncate)(int32_t kind, int32_t slot, int32_t index, int32_t length);
    int32_t (*read)(int32_t kind, int32_t slot, int32_t index, int32_t entry, void* destination);
    int32_t (*write)(int32_t kind, int32_t slot, int32_t index, int32_t entry, const void* source);
    bool (*first_gen)(int32_t slot);
};
void GbCart_SetListHooks(const GbCartListHooks& hooks);
const GbCartListHooks& GbCart_ListHooks();

// The additions' host side the game reads (host/enhancements). The debug menu's switch is the
// runtime's (host/runtime/cart_rom.h).
int32_t enh_analog_to_digital_axes();
// Suspends the stick-as-D-pad addition on the given axes (bit 0 x, bit 1 y) for the next two reads.
void enh_pause_analog_to_digital(int32_t axes);
bool enh_mobile_brevast_enabled();

// The system's hooks the game calls (system_pending.cpp answers for builds without the system's
// library: benchmarks and tools; the program's own definitions are linked first). The 16:9
// margin in 320-wide units (54, or 0); the 4:3 presentation switch; the cross-check tracer told of
// a rental party draw.
int engine_widescreen_margin_px();
// The same margin as a float (160/3, or 0).
float engine_widescreen_margin_f();
int engine_set_forced_4x3(int flag);
void xcheck_party_draw();
// The cross-check's random source: value itself unless the tracer forces its draws; whether it
// forces them; a forced draw below n of a traced index (0 for n = 0).
uint32_t xcheck_random(uint32_t index, const char* label, uint32_t value);
bool xcheck_rng_enabled();
uint32_t xcheck_random_range(uint32_t index, uint32_t n);
// A game decided by the mini-game hub: with the cross-check random switch on, the generators are
// reseeded and the trace gets its "C" line; else nothing.
void xcheck_reseed_c();
// x 1.45 in 16:9 (unchanged here); the frame interpolation's tag of an effect object's matrices.
float engine_widescreen_scale_wide(float x);
void interp_set_object_tag(const void* pointer, uint64_t a, uint32_t b);

// The battle presentation's effect services the effect objects call: the fighters' models, sizes,
// part values, screen colour and foe picture (fragments/battle/battle_fx_effect_joins.cpp); the
// mesh parts' materials are the model library's (Gfx_ApplyMaterial).
struct ModelObject;
struct Vec3f;
ModelObject* BattleFx_GetFighterModel(int32_t side);
// Stores the scene's screen colour and returns it (four words).
const uint32_t* BattleFx_SetScreenColor(int32_t r, int32_t g, int32_t b, int32_t a);
int32_t BattleFx_GetModelSize(const ModelObject* model);
int32_t BattleFx_GetModelPartValue(const ModelObject* model, int32_t index);
// The picture record of the other side's fighter (texture, width, height), or null.
const void* BattleFx_GetFoePicture(const ModelObject* model);

// The system's quit request from a battle (enhancements_pending.cpp), whose option is not named.
bool battle_quit_requested();

// The rest of the entry select, fragment14: its source menu, party
// views, storage dialog, cartridge menu, box-team list and box lists, opened by the screen's
// states and polled once a frame (true with the answer once there is one); the drawing of each
// (fragments/entry_select/entry_views.cpp; the tests fake them), and the clearing of the views'
// choices (entry_select_pending.cpp).
struct EntrySelectContext;
struct EntryMember;
void EntrySelect_OpenSourceMenu(EntrySelectContext* c, int32_t participant, int32_t box_present, int32_t not_kind_14,
                                int32_t first_visit);
bool EntrySelect_SourceMenuResult(EntrySelectContext* c, int32_t* result);
void EntrySelect_OpenPartyViews(EntrySelectContext* c, int32_t source, int32_t last_present, int32_t box_mode);
bool EntrySelect_PartyViewsResult(EntrySelectContext* c, int32_t* result);
// The members the views chose, with the party source's trainer name (null: none) and id.
const EntryMember* EntrySelect_ChosenMembers(EntrySelectContext* c, const char** name, uint16_t* id);
void EntrySelect_OpenStorageDialog(EntrySelectContext* c);
bool EntrySelect_StorageDialogResult(EntrySelectContext* c, int32_t* result);
void EntrySelect_OpenCartMenu(EntrySelectContext* c);
bool EntrySelect_CartMenuResult(EntrySelectContext* c, int32_t* result);
void EntrySelect_OpenBoxTeamList(EntrySelectContext* c, int32_t start);
bool EntrySelect_BoxTeamListResult(EntrySelectContext* c, int32_t* result);
void EntrySelect_OpenBoxList(EntrySelectContext* c, int32_t mode);
bool EntrySelect_BoxListResult(EntrySelectContext* c, int32_t* result);
void EntrySelect_ClearViewChoices(EntrySelectContext* c);
void EntrySelect_CloseViews(EntrySelectContext* c);
void EntrySelect_DrawPartyViews(EntrySelectContext* c);
void EntrySelect_DrawStorageDialog(EntrySelectContext* c);
void EntrySelect_DrawBoxLists(EntrySelectContext* c);
void EntrySelect_DrawSourceMenu(EntrySelectContext* c);

// The entry select's creature card and held-item chooser on the screen's record
// (fragments/entry_select/entry_views.cpp; the tests fake them). The
// card opens on a member entry in a mode (0 a candidate, 1 a member, 3 a member's item) with the
// items it may not take, growing from a rectangle with its sound; its answer 0 while open, 1
// take (with the item chosen), 2 back; while it shows a move's detail, B and A are its own. The chooser opens on an item with the blocked set; its
// answer -1 while open, -2 cancelled, else the item.
struct MemberEntry;
struct ScreenRect;
void CreatureCard_Open(EntrySelectContext* c, int32_t mode, const MemberEntry* entry, const uint32_t* blocked,
                       const ScreenRect* from, int32_t sound);
int32_t CreatureCard_GetResult(EntrySelectContext* c, int32_t* item);
void CreatureCard_Close(EntrySelectContext* c);
// The card shows its move detail (opening, shown or closing).
bool CreatureCard_InMoveDetail(EntrySelectContext* c);
void ItemPicker_Open(EntrySelectContext* c, int32_t item, const uint32_t* blocked);
int32_t ItemPicker_GetResult(EntrySelectContext* c);
void ItemPicker_Close(EntrySelectContext* c);


// The box-list overlay's item lists as the lab hub, the item filler and the PC's list see them
// (fragments/lab_box_lists/hub_item_lists.cpp): four places of two-byte entries (item id,
// quantity): 0 the cartridge's bag, 1 its PC item store, 2 and 3 the game's own item stores (250
// entries each).
constexpr int32_t kPcItemPlaces = 4;
struct PcItemPlace {
    uint8_t (*entries)[2];
    uint8_t count;
    uint8_t capacity;
    uint32_t changed;
};
struct PcItemLists {
    PcItemPlace places[kPcItemPlaces];
};
PcItemLists* PcItems_LoadCartridgeItems(void* pool);
// Whether one more of the item fits into the place; adds one of it and marks the place changed.
int32_t func_88A01074(int32_t item, int32_t count, int32_t place);
void func_88A017B4(int32_t item, int32_t place);
// Writes each changed place back into the save images and clears its flag.
void func_88A01990();

// The lab hub's view of the box lists (func_88A00248, func_88A0057C) is
// fragments/lab_box_lists/hub_box_lists.h.
