// What the castle calls of the additions: the Cup mode's halls, rooms, progress, cursor and teams,
// its cup cards on the panel, and the extra trainer's test switch on a team.
// The table is owned here; the additions fill it (enhancements/install.h) at boot. A hook left
// unset answers as the game does without the part that fills it.
#pragma once

#include <cstdint>

struct RomArchive;

struct CastleHooks {
    int32_t (*enh_glc_cards_hide_team)(void* panel) = nullptr;
    void (*enh_glc_cards_refresh)() = nullptr;
    void (*enh_glc_cards_setup)() = nullptr;
    int32_t (*enh_glc_cards_show_team)(void* panel) = nullptr;
    void (*enh_glc_cards_slide_in)() = nullptr;
    int32_t (*enh_glc_cards_team)(const void* entry_state) = nullptr;
    int32_t (*enh_glc_cup_cursor)(int32_t cursor) = nullptr;
    int32_t (*enh_glc_cup_event_due)(int32_t round, uint8_t events) = nullptr;
    int32_t (*enh_glc_cup_home)(int32_t cup) = nullptr;
    int32_t (*enh_glc_cup_index)(int32_t room) = nullptr;
    int32_t (*enh_glc_cup_leader_row)(int32_t row) = nullptr;
    bool (*enh_glc_cup_mode)() = nullptr;
    int32_t (*enh_glc_cup_target_room)(int32_t marker_room) = nullptr;
    int32_t (*enh_glc_four_cups_cleared)(int32_t round) = nullptr;
    int32_t (*enh_glc_hall1_music)(int32_t round) = nullptr;
    void (*enh_glc_patch_halls)() = nullptr;
    int32_t (*enh_glc_progress_fields)(int32_t round, uint16_t* first, uint16_t* second, uint16_t* third, uint8_t* flags) = nullptr;
    int32_t (*enh_glc_room_hidden)(int32_t group, int32_t room) = nullptr;
    int32_t (*enh_glc_same_cup)(int32_t room_a, int32_t room_b) = nullptr;
    void (*enh_glc_store_flag_byte)(int32_t round, uint8_t flags) = nullptr;
    const uint8_t* (*enh_glc_team_row)(RomArchive* archive, int32_t row, uint32_t* size) = nullptr;
    int32_t (*enh_extra_trainer_test_table)(void* table, int32_t n) = nullptr;
};
const CastleHooks& CastleHooks_Get();
void CastleHooks_Set(const CastleHooks& hooks);

int32_t CastleHooks_GlcCardsHideTeam(void* panel);
void CastleHooks_GlcCardsRefresh();
void CastleHooks_GlcCardsSetup();
int32_t CastleHooks_GlcCardsShowTeam(void* panel);
void CastleHooks_GlcCardsSlideIn();
int32_t CastleHooks_GlcCardsTeam(const void* entry_state);
int32_t CastleHooks_GlcCupCursor(int32_t cursor);
int32_t CastleHooks_GlcCupEventDue(int32_t round, uint8_t events);
int32_t CastleHooks_GlcCupHome(int32_t cup);
int32_t CastleHooks_GlcCupIndex(int32_t room);
int32_t CastleHooks_GlcCupLeaderRow(int32_t row);
bool CastleHooks_GlcCupMode();
int32_t CastleHooks_GlcCupTargetRoom(int32_t marker_room);
int32_t CastleHooks_GlcFourCupsCleared(int32_t round);
int32_t CastleHooks_GlcHall1Music(int32_t round);
void CastleHooks_GlcPatchHalls();
int32_t CastleHooks_GlcProgressFields(int32_t round, uint16_t* first, uint16_t* second, uint16_t* third, uint8_t* flags);
int32_t CastleHooks_GlcRoomHidden(int32_t group, int32_t room);
int32_t CastleHooks_GlcSameCup(int32_t room_a, int32_t room_b);
void CastleHooks_GlcStoreFlagByte(int32_t round, uint8_t flags);
const uint8_t* CastleHooks_GlcTeamRow(RomArchive* archive, int32_t row, uint32_t* size);
// The extra trainer may take row 0 of team n (as the match screen's table of the same number gets
// it); the caller hands over only a team that holds a whole first trainer. 1 when rewritten.
int32_t CastleHooks_ExtraTrainerTestTable(void* team, int32_t n);
