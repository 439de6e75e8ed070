// The HUD's set-up (printer, message and sprite files, the prompt's option positions, every
// element laid out, coloured and hidden, the demo ticker), its release at the battle's end and the
// cache of move descriptions.
#include <cstring>
#include <initializer_list>

#include "fragments/battle/hud/battle_hud_elements.h"
#include "fragments/battle/hud/battle_hud_internal.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/base/overlay_variables.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "graphics/sprite.h"

using namespace BattleHudData;

// Prepares the HUD for a battle, keeps its shared buffers and releases its sprites. The set-up
// first copies the teams' move descriptions into a cache while their message file is loaded, then
// loads the remaining messages and sprites, measures the prompt options and finally lays out and
// hides the elements. That order matters, since measuring needs the loaded text and the layout
// needs the measured positions. Later lookups of a move's text read only the cache or a fallback.
uint8_t gBattleHudPicturePair[8];
BATTLE_OVERLAY_VARIABLE(gBattleHudPicturePair);
TextPrinter* gBattleHudPrinter;
BATTLE_OVERLAY_VARIABLE(gBattleHudPrinter);
uint8_t gBattleHudPicture[8200];
BATTLE_OVERLAY_VARIABLE(gBattleHudPicture);
BattleHudMoveText gBattleHudMoveTexts[kHudMoveTextEntries];
BATTLE_OVERLAY_VARIABLE(gBattleHudMoveTexts);
int16_t gBattleHudTickerWidth;
BATTLE_OVERLAY_VARIABLE(gBattleHudTickerWidth);
int16_t gBattleHudPromptX[2];
BATTLE_OVERLAY_VARIABLE(gBattleHudPromptX);

namespace {

constexpr int32_t kMoveTextFile = 7;
constexpr int32_t kHudTextFile = 16;
constexpr int32_t kTickerFile = 22;
constexpr int32_t kTrainerFileBase = 76;
constexpr int32_t kHudSprites[] = {36, 30, 35, 32, 33, 31, 34, 122};
constexpr int32_t kReleasedSprites[] = {122, 34, 31, 33, 32, 35, 30, 36};

const char* Text(int32_t file, int32_t entry) {
    const char* text = Msg_Get(file, entry);
    return text != nullptr ? text : "";
}

// Passes the message as the argument of "%s" instead of as the format. A missing message is
// measured as an empty string.
int32_t MeasureEntry(int32_t file, int32_t entry, int32_t spacing) {
    return Text_MeasureFormat(2, spacing, "%s", Text(file, entry));
}

}  // namespace

void BattleHud_Init(int32_t demo) {
    gBattleHudPrinter = Text_CreatePrinter(3, 0);
    Msg_LoadFile(kMoveTextFile);
    std::memset(gBattleHudMoveTexts, 0, sizeof(gBattleHudMoveTexts));
    BattleHud_CacheTeamMoveTexts();
    // The file can go now because the cache holds copies of the texts, not pointers into it.
    Msg_UnloadFile(kMoveTextFile);
    for (int32_t file : {14, kHudTextFile, 6, 8, 12}) Msg_LoadFile(file);
    for (int32_t side = 0; side < 2; side++) {
        // A side without a team loads file 76, the same one as trainer id 0.
        Msg_LoadFile(kTrainerFileBase + (Team(side) != nullptr ? Team(side)->trainerId : 0));
    }
    if (demo != 0) Msg_LoadFile(kTickerFile);

    Sprite_LoadFile(343);
    if (demo != 0) {
        Sprite_LoadFile(313);
    } else {
        for (int32_t file : kHudSprites) Sprite_LoadFile(uint16_t(file));
    }
    // Must follow the load of file 16, whose entries it measures, and precede the loop, where
    // types 14 and 15 read the results.
    BattleHud_PlacePromptOptions();
    for (BattleHudElement& e : gBattleHudElements) {
        BattleHud_ResetLayout(&e, 0);
        BattleHud_ResetColor(&e, 0);
        // Only these two bits are added; other flags already in the table survive.
        e.flags |= kHudFlagHidden | kHudFlagContentsHidden;
    }
    if (demo != 0 && !Input_IsPad1Standard()) {
        gBattleHudTickerWidth = int16_t(MeasureEntry(kTickerFile, 0, -1) + 80);
        gBattleHudElements[kHudSlotTicker].flags &= uint8_t(~(kHudFlagHidden | kHudFlagContentsHidden));
    }
}

void BattleHud_PlacePromptOptions() {
    const int32_t first = MeasureEntry(kHudTextFile, 5, -2), second = MeasureEntry(kHudTextFile, 6, -2);
    const int32_t width = BattleHud_Layout(0x84186DE0), spacing = BattleHud_Layout(0x84186DE8);
    const int32_t gap = BattleHud_Layout(0x84186DEC);
    // Centres both options as one block. With width 200, texts of 30 and 20, spacing 10 and gap 8,
    // the total is 68, so the first starts at 100 - 34 = 66 and the second at 114. It ends at 134,
    // leaving 66 on the right too.
    gBattleHudPromptX[0] = int16_t(width / 2 - (first + second + spacing + gap) / 2);
    gBattleHudPromptX[1] = int16_t(gBattleHudPromptX[0] + first + gap + spacing);
}

void BattleHud_Release() {
    // Unloads in the reverse of the order in which the set-up loaded them.
    for (int32_t file : kReleasedSprites) Sprite_UnloadFile(file);
    Sprite_LoadFile(305);
}

void BattleHud_CacheTeamMoveTexts() {
    for (int32_t side = 0; side < 2; side++) {
        const BattleTeamFields* team = Team(side);
        if (team == nullptr) continue;
        const int32_t members = team->broughtCount < 12 ? team->broughtCount : 12;
        for (int32_t m = 0; m < members; m++) {
            for (uint8_t move : team->members[m].moves) {
                // A zero ends a member's move list; moves after it are not cached.
                if (move == 0) break;
                BattleHud_CacheMoveText(move);
            }
        }
    }
}

// Entries fill from the front without gaps, so reaching a free one proves the move is not cached
// yet. Repeated moves return early, and once all 48 entries are taken a new move is dropped and
// later gets the fallback text. The move file must be loaded during the call.
void BattleHud_CacheMoveText(int32_t move) {
    for (BattleHudMoveText& entry : gBattleHudMoveTexts) {
        if (entry.move == uint8_t(move)) return;
        if (entry.move != 0) continue;
        entry.move = uint8_t(move);
        // Move numbers start at 1 and message entries at 0.
        const char* text = Text(kMoveTextFile, move - 1);
        std::strncpy(entry.text, text, kHudMoveTextLength - 1);
        entry.text[kHudMoveTextLength - 1] = '\0';
        return;
    }
}

const char* BattleHud_GetMoveText(int32_t move) {
    for (const BattleHudMoveText& entry : gBattleHudMoveTexts) {
        // Move 0 matches the first free entry, whose zeroed text reads as an empty string.
        if (entry.move == uint8_t(move)) return entry.text;
    }
    // The overlay's fallback text, terminated within its row.
    static char fallback[sizeof(gBattleHudFallbackText) + 1];
    std::memcpy(fallback, gBattleHudFallbackText, sizeof(gBattleHudFallbackText));
    return fallback;
}
