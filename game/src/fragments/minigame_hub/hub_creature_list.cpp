// The hub's creature list: a diagnostic page over a darkened screen listing, for the four ports,
// the 18 creature entries of the context with a short name (at most four characters, read inside
// the 12-byte nickname field) and the level. Its data formats are used only when they take what is
// given (Format_Takes), else built-in ones. None of the hub's phases shows it; it draws only while
// its shown bit is set.
#include <cstring>

#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/text.h"
#include "kernel/format_check.h"
#include "sound/game_sound.h"

namespace {

constexpr uint16_t kStart = 0x1000;
constexpr int32_t kNameField = 12;
constexpr int32_t kNameChars = 4;

constexpr uint8_t kPortColours[4][3] = {{130, 130, 255}, {130, 255, 130}, {255, 130, 130}, {255, 255, 130}};

// A format of the hub's data, terminated within its row.
template <size_t N>
void CopyFormat(const uint8_t (&row)[N], char (&out)[N + 1]) {
    std::memcpy(out, row, N);
    out[N] = 0;
}

}  // namespace

int32_t MgHubCreatureList_ShortName(const char* nickname, char* out) {
    const auto* s = reinterpret_cast<const uint8_t*>(nickname);
    int32_t at = 0, n = 0, chars = 0;
    while (chars < kNameChars && at < kNameField && s[at] != 0) {
        const int32_t width = s[at] >= 0x80 ? 2 : 1;
        if (at + width > kNameField || (width == 2 && s[at + 1] == 0)) {
            break;
        }
        for (int32_t k = 0; k < width; k++) {
            out[n++] = char(s[at + k]);
        }
        at += width;
        chars++;
    }
    out[n] = 0;
    return chars;
}

const char* MgHubCreatureList_Format(const char* format, const char* kinds, const char* fallback) {
    return format != nullptr && Format_Takes(format, kinds, 3) ? format : fallback;
}

void MgHubCreatureList_ToggleOnStart(MgHubCreatureList* list) {
    if ((MgPad_Read(MgHub_GetPadReader(), -1) & kStart) != 0) {
        list->flags ^= 1;
        Sound_Play(kSoundRequestMenuConfirm);
    }
}

void MgHubCreatureList_SetValue(MgHubCreatureList* list, int32_t value) {
    list->value = value;
    list->flags &= 0x7F;
}

void MgHubCreatureList_Draw(const MgHubCreatureList* list, const MgContext* c) {
    if ((list->flags & 1) == 0 || c == nullptr) {
        return;
    }
    MgDraw_DarkenScreen(200);
    Text_Begin();
    Text_SetFont(1, 0);
    Text_SetColor(255, 255, 255, 255);
    char first[sizeof gMgHubListHeader1 + 1], second[sizeof gMgHubListHeader2 + 1],
        empty[sizeof gMgHubListEmptyLevel + 1];
    CopyFormat(gMgHubListHeader1, first);
    CopyFormat(gMgHubListHeader2, second);
    CopyFormat(gMgHubListEmptyLevel, empty);
    Text_DrawFormat(20, 10, MgHubCreatureList_Format(first, "d", "%d"), 255);
    Text_DrawFormat(20, 20, MgHubCreatureList_Format(second, "", ""));
    for (int32_t p = 0; p < 4; p++) {
        Text_SetColor(kPortColours[p][0], kPortColours[p][1], kPortColours[p][2], 255);
        const bool cart = GbCart_GetPakState(p) == 0 && (c->slots[p].flags & kMgCartInUse) != 0;
        Text_DrawFormat(60 + 50 * p, 20, "%d", cart ? int32_t(uint16_t(GbCart_GetTrainerId(p))) : 255);
        for (int32_t j = 0; j < kMgKinds; j++) {
            const MgCreatureEntry& e = c->slots[p].entries[j];
            const int32_t y = 30 + 10 * j;
            const bool none = e.creature.species == 0;
            char name[2 * kNameChars + 1];
            if (none) {
                std::strcpy(name, "  - ");
            } else {
                MgHubCreatureList_ShortName(e.creature.nickname, name);
            }
            Text_DrawFormat(20 + 70 * p, y, "%s", name);
            if (none) {
                Text_DrawFormat(67 + 70 * p, y, MgHubCreatureList_Format(empty, "", ""));
            } else {
                Text_DrawFormat(67 + 70 * p, y, "%d", e.creature.level);
            }
        }
    }
    Text_End();
}
