// What each HUD element type shows inside the draw passes, read every frame from the battle's
// records; the passes have tested the element's flags and loaded the pass's texture. Internal to
// the HUD's files.
#pragma once

#include <cstdint>
#include <string>

struct BattleHudElement;

namespace BattleHudContents {

void MoveSlots(const BattleHudElement* e);
void TypeIcons(const BattleHudElement* e);
void KeyIcons(const BattleHudElement* e);
void HpBars(const BattleHudElement* e);
void StatusIcons(const BattleHudElement* e);
void Sprites(const BattleHudElement* e);
void Digits(const BattleHudElement* e);
void PartyRow(const BattleHudElement* e);
// The text pass; the ticker keeps its scrolled x in the element.
void Texts(BattleHudElement* e);

// A species name with its gender sign through the overlay's format.
std::string SpeciesNameText(int32_t species, uint16_t dv, const char* name);

// Shown HP as a whole number: negative or NaN values give 0, huge ones 65535.
uint16_t ShownHp(float hp);

}  // namespace BattleHudContents
