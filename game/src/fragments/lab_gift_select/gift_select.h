// The gift selection overlay (fragment88): decides the two presents of one gift visit from the
// visiting player's second-generation cartridge (one written into its save, one for the game's
// collection), keeps the cartridge's daily gift counter (five a day), records the visitor as the
// day's partner and stores a 50-byte gift record, all in the slot's loaded save parts (the gift
// mode writes them back). Its draws are the game's Rand_Next, seeded once a visit. Game main
// thread only.
#pragma once

#include <cstdint>

// The overlay's data block (from the cartridge image): the three record rows, the item and
// decoration tables, the decorations' codes, the gift record under construction and the two
// selections {flag, item selection, decoration selection}.
constexpr uint32_t kGiftSelRows = 0, kGiftSelItems = 108, kGiftSelDecorations = 148, kGiftSelCodes = 186;
constexpr uint32_t kGiftSelRecord = 272, kGiftSelSelectionA = 322, kGiftSelSelectionB = 326;
constexpr uint32_t kGiftSelRecordSize = 50;
// The fallback present.
constexpr uint16_t kGiftSelFallbackItem = 173;

// The entry: the cartridge event flag of decoration n (n + 676, n + 679 above 40).
uint32_t fragment88(uint8_t n);
// Both selections for a visit; false (nothing changed) once the cartridge gave five gifts today.
bool GiftSel_TryPrepareSelections(int32_t slot, int32_t flag);
// The full choice: the selections, the gift record stored, both presents; on a refusal the
// outputs are left as they were.
void GiftSel_PrepareAndChoose(int32_t slot, uint16_t* cartridgePresent, uint16_t* gamePresent, const uint8_t* owned,
                              int32_t flag);
uint16_t GiftSel_ChooseCartridgePresent(int32_t slot);
uint16_t GiftSel_ChooseGamePresent(const uint8_t* owned);
void GiftSel_StoreGiftRecord(int32_t slot);
void GiftSel_FillSelection(uint8_t high, uint8_t low, uint8_t* selection, int32_t flag);
uint8_t GiftSel_PickItemSelection(uint8_t low, uint8_t high);
uint8_t GiftSel_PickDecorationSelection(uint8_t high, uint8_t low, int32_t flag);
void GiftSel_ResetDailyCounter(int32_t slot, uint8_t today);
