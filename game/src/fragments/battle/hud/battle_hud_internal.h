// What the HUD's files share: the layout addresses they read, the style offsets, the frame counts
// and the battle's records as the HUD reads them. Internal to the HUD's files.
#pragma once

#include <cstdint>

#include "game_link.h"

struct BattleTeamFields;
struct BattleCard;
struct BattleFighter;
struct CreatureRecord;

// The style block's bytes (also declared in battle_hud_elements.h).
uint8_t BattleHud_Style(int32_t offset);
int32_t BattleHud_FrameCount(int32_t offset);

namespace BattleHudData {

// The layout block's first console address and its length; the style block follows it.
constexpr uint32_t kLayoutBase = 0x84186BA0;
constexpr uint32_t kStyleBase = 0x84186F00;
constexpr uint32_t kStyleSize = 288;

// Style offsets.
constexpr int32_t kN0 = 0;
constexpr int32_t kN1 = 4;
constexpr int32_t kN2 = 8;
constexpr int32_t kSlideX = 12;
constexpr int32_t kSlideY = 16;
constexpr int32_t kLetterboxFrames = 52;
constexpr int32_t kBlinkFrames = 56;
constexpr int32_t kFlashColour = 60;
constexpr int32_t kPanelColours = 80;

// The bar length every HP bar uses.
constexpr uint32_t kBarLength = 0x84186BF0;

inline int32_t Raw(int32_t offset) { return BattleHud_Style(offset); }
inline int32_t Count(int32_t offset) { return BattleHud_FrameCount(offset); }

// The battle's records the HUD reads (null or 0 while the battle is not bound).
BattleTeamFields* Team(int32_t side);
int32_t TeamMode(int32_t side);
int32_t TeamMembers(int32_t side);
BattleCard* Card(int32_t side);
BattleFighter* Active(int32_t side);
// The colour class of (side, sub) the flow keeps in the side's presentation record.
int32_t ColourClass(int32_t side, int32_t sub);

inline bool Hidden(const BattleHudElement* e) { return (e->flags & 0x01) != 0; }
inline bool Side1(const BattleHudElement* e) { return e->side != 0; }

}  // namespace BattleHudData
