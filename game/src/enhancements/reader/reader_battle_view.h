// The battle as the battle reader reads it: raw pointers to the bound BattleSetup's team blocks
// and side records, the HUD's shown HP and status, and the rules it asks about a turn. Kept apart
// from the reader because the battle's HUD record and the overlays' card share a name. Game
// threads under the run token.
#pragma once

#include <cstdint>

// The bound setup's bytes (null without a battle).
uint8_t* reader_view_setup();
// Team block (1,248 bytes) and side record (84 bytes) of side 0 or 1; null without one.
uint8_t* reader_view_team(int32_t side);
uint8_t* reader_view_fighter(int32_t side);
// The party record the presentation shows for the side (null none).
uint8_t* reader_view_member(int32_t side);
// The HUD's animated HP and shown status of the side; false without a battle.
bool reader_view_hud(int32_t side, float* hp, uint16_t* status);
// The two chosen moves' priorities differ.
bool reader_view_priorities_differ();
bool reader_view_demo();
// The presentation's fighter of the side as the card portraits follow it: values 1-10 of their
// battle view (card_portraits.h; value 0, the card, is the reader's); false before the scene is
// built.
bool reader_view_portrait(int32_t side, int16_t* values);
