/*
 * Keeps a single table of function pointers through which the castle calls optional additions.
 * CastleHooks_Set replaces the table, and each wrapper looks up its own pointer at the moment of
 * the call, so a new table takes effect from the next call on. A null pointer is a normal state:
 * the wrapper then does nothing or returns a neutral answer, such as 0, -1, false or its own
 * argument. The team row lookup alone has a real fallback, which reads the row from the archive.
 */
#include "fragments/gym_leader_castle/castle_hooks.h"

#include "kernel/archive.h"

namespace {

// Starts with null in each pointer, from the member defaults, so the wrappers can be called before
// CastleHooks_Set.
CastleHooks g_hooks;

}  // namespace

const CastleHooks& CastleHooks_Get() {
    return g_hooks;
}

void CastleHooks_Set(const CastleHooks& hooks) {
    // The whole table is overwritten, not merged: a pointer left null in the new table drops the
    // hook set before. To change one hook, copy the result of CastleHooks_Get, edit the copy and
    // set that.
    g_hooks = hooks;
}

int32_t CastleHooks_GlcCardsHideTeam(void* panel) {
    return g_hooks.enh_glc_cards_hide_team != nullptr ? g_hooks.enh_glc_cards_hide_team(panel) : 0;
}

void CastleHooks_GlcCardsRefresh() {
    if (g_hooks.enh_glc_cards_refresh != nullptr) {
        g_hooks.enh_glc_cards_refresh();
    }
}

void CastleHooks_GlcCardsSetup() {
    if (g_hooks.enh_glc_cards_setup != nullptr) {
        g_hooks.enh_glc_cards_setup();
    }
}

int32_t CastleHooks_GlcCardsShowTeam(void* panel) {
    return g_hooks.enh_glc_cards_show_team != nullptr ? g_hooks.enh_glc_cards_show_team(panel) : 0;
}

void CastleHooks_GlcCardsSlideIn() {
    if (g_hooks.enh_glc_cards_slide_in != nullptr) {
        g_hooks.enh_glc_cards_slide_in();
    }
}

int32_t CastleHooks_GlcCardsTeam(const void* entry_state) {
    return g_hooks.enh_glc_cards_team != nullptr ? g_hooks.enh_glc_cards_team(entry_state) : 0;
}

int32_t CastleHooks_GlcCupCursor(int32_t cursor) {
    // The neutral answer is the cursor itself, since 0 would move it to the first row.
    return g_hooks.enh_glc_cup_cursor != nullptr ? g_hooks.enh_glc_cup_cursor(cursor) : cursor;
}

int32_t CastleHooks_GlcCupEventDue(int32_t round, uint8_t events) {
    return g_hooks.enh_glc_cup_event_due != nullptr ? g_hooks.enh_glc_cup_event_due(round, events) : 0;
}

int32_t CastleHooks_GlcCupHome(int32_t cup) {
    return g_hooks.enh_glc_cup_home != nullptr ? g_hooks.enh_glc_cup_home(cup) : -1;
}

int32_t CastleHooks_GlcCupIndex(int32_t room) {
    return g_hooks.enh_glc_cup_index != nullptr ? g_hooks.enh_glc_cup_index(room) : -1;
}

int32_t CastleHooks_GlcCupLeaderRow(int32_t row) {
    return g_hooks.enh_glc_cup_leader_row != nullptr ? g_hooks.enh_glc_cup_leader_row(row) : row;
}

bool CastleHooks_GlcCupMode() {
    return g_hooks.enh_glc_cup_mode != nullptr ? g_hooks.enh_glc_cup_mode() : false;
}

int32_t CastleHooks_GlcCupTargetRoom(int32_t marker_room) {
    return g_hooks.enh_glc_cup_target_room != nullptr ? g_hooks.enh_glc_cup_target_room(marker_room) : -1;
}

int32_t CastleHooks_GlcFourCupsCleared(int32_t round) {
    return g_hooks.enh_glc_four_cups_cleared != nullptr ? g_hooks.enh_glc_four_cups_cleared(round) : 0;
}

int32_t CastleHooks_GlcHall1Music(int32_t round) {
    return g_hooks.enh_glc_hall1_music != nullptr ? g_hooks.enh_glc_hall1_music(round) : 0;
}

void CastleHooks_GlcPatchHalls() {
    if (g_hooks.enh_glc_patch_halls != nullptr) {
        g_hooks.enh_glc_patch_halls();
    }
}

int32_t CastleHooks_GlcProgressFields(int32_t round, uint16_t* first, uint16_t* second, uint16_t* third, uint8_t* flags) {
    // Without the hook nothing is written through the four pointers, so a caller must look at the
    // return value before it uses them.
    return g_hooks.enh_glc_progress_fields != nullptr ? g_hooks.enh_glc_progress_fields(round, first, second, third, flags) : 0;
}

int32_t CastleHooks_GlcRoomHidden(int32_t group, int32_t room) {
    return g_hooks.enh_glc_room_hidden != nullptr ? g_hooks.enh_glc_room_hidden(group, room) : 0;
}

int32_t CastleHooks_GlcSameCup(int32_t room_a, int32_t room_b) {
    return g_hooks.enh_glc_same_cup != nullptr ? g_hooks.enh_glc_same_cup(room_a, room_b) : 0;
}

void CastleHooks_GlcStoreFlagByte(int32_t round, uint8_t flags) {
    if (g_hooks.enh_glc_store_flag_byte != nullptr) {
        g_hooks.enh_glc_store_flag_byte(round, flags);
    }
}

const uint8_t* CastleHooks_GlcTeamRow(RomArchive* archive, int32_t row, uint32_t* size) {
    // An installed hook takes over completely: it gets the archive and row unchecked and has to
    // fill in size itself.
    if (g_hooks.enh_glc_team_row != nullptr) {
        return g_hooks.enh_glc_team_row(archive, row, size);
    }
    *size = 0;
    // The size is already 0 here, so both ways of returning null report an empty row. With a count
    // of 10, rows 0 to 9 pass.
    if (archive == nullptr || row < 0 || uint32_t(row) >= archive->count) {
        return nullptr;
    }
    const auto* entry = static_cast<const uint8_t*>(Archive_GetEntry(archive, uint32_t(row)));
    if (entry != nullptr) {
        *size = archive->entries[row].size;
    }
    return entry;
}

int32_t CastleHooks_ExtraTrainerTestTable(void* team, int32_t n) {
    return g_hooks.enh_extra_trainer_test_table != nullptr ? g_hooks.enh_extra_trainer_test_table(team, n) : 0;
}
