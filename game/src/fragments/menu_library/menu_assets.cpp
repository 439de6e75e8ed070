// The menu library's assets and small lookups: the sprite and message files its drawing needs with
// the cache of their handles, the label sprite and colour of a type number, side colours, icons
// with their shadow and badge, ticks and the held-item mark (a tick, orange when bright, none for
// item 0), the ring gauge, the gender sign of a creature and the check whether a Transfer Pak
// slot's cartridge meets what a screen needs (over the cartridge layer, gbcart/: a port without a
// card has no Transfer Pak and load error 1).
#include <initializer_list>

#include "fragments/menu_library/menu_commands.h"
#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "graphics/text.h"
#include "graphics/utilities.h"
#include "kernel/assets.h"
#include "graphics/sprite.h"
#include "data/species.h"
#include "gbcart/gbcart.h"
#include "pending/pending.h"

using namespace MenuCommands;

namespace {

// Loads the menu library's sprite and message files, keeps handles to the sprites used most, and
// draws small marks from them. A loading function runs first and fills the handle cache; the
// drawing functions then look sprites up by role or fetch them by file and image. Types and sides
// are turned into table rows with a fallback row for values out of range. The last two functions
// turn a Transfer Pak slot's state into an icon index or an error number.
struct CachedSprite {
    int16_t file;
    int16_t image;
};

// In the order the cache fills.
constexpr CachedSprite kCache[kMenuSpriteCount] = {
    {27, 0},  {257, 4}, {263, 1}, {258, 0}, {257, 5}, {256, 1}, {256, 0}, {263, 0}, {260, 4},
    {260, 0}, {260, 1}, {260, 2}, {260, 3}, {259, 2}, {259, 3}, {52, 1},  {52, 0},  {239, 0},
    {259, 0}, {259, 1}, {257, 1}, {257, 2}, {257, 3}, {257, 0}, {154, 0}, {259, 4}, {66, 0},
    {65, 0},  {57, 6},  {57, 5},  {57, 1},  {57, 8},  {57, 4},  {57, 7},  {57, 2},  {57, 3},
    {57, 0},  {57, 9},
};

// Indexed by role in the order of kCache; the entries are null until MenuLib_LoadCommonAssets has
// run.
SpriteImage* g_cache[kMenuSpriteCount];

// Indexed by type - 1. Types 10 to 18 share label 12, which is also the answer for a type outside
// 1 to 27.
constexpr uint8_t kTypeLabels[27] = {5,  7,  13, 10, 15, 7,  0, 8, 16, 12, 12, 12, 12, 12,
                                     12, 12, 12, 12, 3,  6,  17, 9, 2,  14, 11, 1,  4};
// Parallel to kTypeLabels, with row 7 as the shared and fallback value; a change in the type
// numbering has to be made in both tables.
constexpr uint8_t kTypeColourRows[27] = {10, 14, 9, 3, 13, 14, 0, 16, 15, 7, 7,  7, 7, 7,
                                         7,  7,  7, 7, 6,  12, 17, 1, 4,  11, 5,  2, 8};
constexpr int16_t kRingGauge[8] = {0, 1, 2, 3, 4, 5, 6, 7};

// Icon drawing's badge step: the float 0x3FA03343.
constexpr float kBadgeStep = 1.25156438f;

void LoadSprites(std::initializer_list<uint16_t> files) {
    for (uint16_t f : files) {
        Sprite_LoadFile(f);
    }
}

void LoadMessages(std::initializer_list<int32_t> files) {
    for (int32_t f : files) {
        Msg_LoadFile(f);
    }
}

}  // namespace

namespace MenuCommands {

void LoadTexture(int32_t role) {
    Sprite_LoadTexture(MenuLib_GetCachedSprite(role));
}

}  // namespace MenuCommands

// A role out of range gives null, so callers that read the sprite's size must test the result.
SpriteImage* MenuLib_GetCachedSprite(int32_t role) {
    return role >= 0 && role < kMenuSpriteCount ? g_cache[role] : nullptr;
}

void MenuLib_LoadCommonAssets() {
    LoadSprites({332, 259, 258, 257, 256, 263, 260, 239, 27, 52, 154, 121, 51, 47});
    LoadMessages({8, 9, 12, 13, 6});
    // The handles are fetched only after the files are loaded. The table also names files 57, 65
    // and 66, which this function does not load itself.
    for (int32_t i = 0; i < kMenuSpriteCount; i++) {
        g_cache[i] = Sprite_Get(kCache[i].file, kCache[i].image);
    }
}

void MenuLib_LoadAssetsWithPictures() {
    // These go first because the common load ends by filling the cache, which has entries for both
    // files.
    LoadSprites({66, 65});
    MenuLib_LoadCommonAssets();
}

void MenuLib_LoadAssetsForCartScreens() {
    LoadMessages({25, 23});
    LoadSprites({57, 66, 65});
    MenuLib_LoadCommonAssets();
}

void MenuLib_LoadAssetsForPartyScreens() {
    LoadMessages({15, 7, 23});
    // File 159 holds the ring gauge pictures that MenuLib_DrawRingGauge fetches directly, outside
    // the cache.
    LoadSprites({48, 57, 283, 159});
    MenuLib_LoadCommonAssets();
}

int32_t MenuLib_GetTypeLabelIndex(int32_t type) {
    return type >= 1 && type <= 27 ? kTypeLabels[type - 1] : 12;
}

int32_t MenuLib_GetTypeColorRow(int32_t type) {
    return type >= 1 && type <= 27 ? kTypeColourRows[type - 1] : 7;
}

SpriteImage* MenuLib_GetTypeLabelSprite(int32_t type) {
    return Sprite_Get(332, MenuLib_GetTypeLabelIndex(type));
}

void MenuLib_DrawTypeLabel(int32_t x, int32_t y, int32_t type) {
    SpriteImage* label = MenuLib_GetTypeLabelSprite(type);
    Sprite_LoadTexture(label);
    Sprite_Draw(x, y, label, 0, 0);
}

const uint8_t* MenuLib_GetTypeColor(int32_t type) {
    // Rows are four bytes wide, so the fallback row 7 starts at byte 28.
    return &gMenuTypeColours[4 * MenuLib_GetTypeColorRow(type)];
}

void MenuLib_SetTextTypeColor(int32_t type) {
    const uint8_t* c = MenuLib_GetTypeColor(type);
    Text_SetColor(c[0], c[1], c[2], 255);
}

const uint8_t* MenuLib_GetSideColor(int32_t side) {
    // The unsigned cast sends negative sides to the fallback too: side -1 reads row 4, at byte 12,
    // because these rows are three bytes wide.
    return &gMenuSideColours[3 * (uint32_t(side) <= 3 ? side : 4)];
}

void MenuLib_DrawIconFaded(int32_t x, int32_t y, int32_t icon, int32_t badge, float alpha) {
    if (icon < 0) {
        return;
    }
    // Icons 10 and up look up icon 0 just to stay within the ten icon roles; the result is then
    // replaced by null.
    SpriteImage* image = MenuLib_GetCachedSprite(kMenuSpriteIcon0 + (icon < 10 ? icon : 0));
    if (icon >= 10) {
        image = nullptr;
    }
    BeginTextures();
    // From 0.99 up the icon counts as opaque: alpha is forced to 255 and the render mode is set
    // before each draw. In both branches the black shadow, 6 pixels down and right, is drawn first
    // so that the icon covers it.
    if (alpha < 0.99f) {
        Env(Rgba(0, 0, 0, AlphaByte(alpha)));
        Sprite_Draw(x + 6, y + 6, image, 0, 0);
        Env(Rgba(255, 255, 255, AlphaByte(alpha)));
        Sprite_Draw(x, y, image, 0, 0);
    } else {
        Env(Rgba(0, 0, 0, 255));
        RenderMode(kRenderPieces);
        Sprite_Draw(x + 6, y + 6, image, 0, 0);
        Env(Rgba(255, 255, 255, 255));
        RenderMode(kRenderPieces);
        Sprite_Draw(x, y, image, 0, 0);
    }
    // Only icons 0 to 7 carry a badge, and the unsigned compare rejects a negative badge as well
    // as one above 3.
    if (icon < 8 && uint32_t(badge) <= 3) {
        RenderMode(kRenderOpaque);
        SpriteImage* b = MenuLib_GetCachedSprite(kMenuSpriteBadge0 + badge);
        Sprite_LoadTexture(b);
        if (b != nullptr) {
            // The size shrinks to 0.8 while the texel step grows to about 1.25, so the whole
            // picture still fits: 48 texels take 38.4 pixels, and 38.4 steps cover about 48
            // texels.
            MenuLib_DrawTexRectClipped(float(x + 10), float(y + 26), float(b->width) * 0.8f, float(b->height) * 0.8f, 0,
                                       0, kBadgeStep, kBadgeStep);
        }
    }
    EndTextures();
}

void MenuLib_DrawBadge(int32_t x, int32_t y, int32_t index, const uint8_t* colour, float alpha) {
    BeginTextures();
    // A negative index picks the badge without a side; others wrap to four, so index 5 draws badge
    // 1.
    LoadTexture(index < 0 ? kMenuSpriteBadgeNoSide : kMenuSpriteBadge0 + (index & 3));
    Combine(kCombineTinted);
    Prim(Rgba(colour[0], colour[1], colour[2], AlphaByte(alpha)));
    MenuLib_DrawTexRectClipped(float(x), float(y), 48.0f, 24.0f, 0, 0, 1.0f, 1.0f);
    EndTextures();
}

// Does not call EndTextures, so the tint and the marker texture stay set for the
// MenuLib_DrawMarkerSprite calls that follow.
void MenuLib_BeginTintedSprite(float alpha) {
    BeginTextures();
    Sync();
    Env(Rgba(100, 255, 255, AlphaByte(alpha)));
    LoadTexture(kMenuSpriteMarker);
}

void MenuLib_DrawMarkerSprite(int32_t x, int32_t y) {
    Sprite_Draw(x, y, MenuLib_GetCachedSprite(kMenuSpriteMarker), 0, 0);
}

void MenuLib_LoadTickTexture() {
    LoadTexture(kMenuSpriteTick);
}

// Expects the tick texture to be loaded already, so that a list can load it once and draw many
// ticks; MenuLib_DrawTickLoaded is the form for a single tick.
void MenuLib_DrawTick(int32_t x, int32_t y, int32_t shown, int32_t highlighted, float alpha) {
    if (shown == 0) {
        return;
    }
    BeginTextures();
    Env(highlighted != 0 ? Rgba(255, 170, 0, AlphaByte(alpha)) : Rgba(130, 130, 130, AlphaByte(alpha)));
    MenuLib_DrawTexRectClipped(float(x), float(y), 16.0f, 16.0f, 0, 0, 1.0f, 1.0f);
    EndTextures();
}

void MenuLib_DrawTickLoaded(int32_t x, int32_t y, int32_t shown, int32_t highlighted, float alpha) {
    MenuLib_LoadTickTexture();
    MenuLib_DrawTick(x, y, shown, highlighted, alpha);
}

void MenuLib_DrawItemMark(int32_t x, int32_t y, int32_t item, int32_t bright, float alpha) {
    if (item == 0) {
        return;
    }
    MenuLib_DrawTickLoaded(x, y, 1, bright, alpha);
}

int32_t MenuLib_GetRingGaugeIndex(float f) {
    // Values above 1 become 0.99, but exactly 1.0 passes through and gives 8.
    if (f > 1.0f) {
        f = 0.99f;
    }
    if (f < 0.0f) {
        f = 0.0f;
    }
    // 0.5 gives 4.005 and so picture 4; 1.0 gives 8.01, which the index limit on the next line
    // brings back to 7.
    const int32_t i = int32_t(f * 8.01f);
    return kRingGauge[i < 8 ? i : 7];
}

// The picture's corner lies 16 pixels up and left of the given point; the third argument is
// ignored.
void MenuLib_DrawRingGauge(int32_t x, int32_t y, int32_t, float f) {
    SpriteImage* gauge = Sprite_Get(159, MenuLib_GetRingGaugeIndex(f));
    Sprite_LoadTexture(gauge);
    Sprite_Draw(x - 16, y - 16, gauge, 0, 0);
}

const char* MenuLib_GetGenderSign(const CreatureRecord* creature) {
    const int32_t gender = Species_GetGenderFromDv(creature->species, creature->dv);
    // For these two species the sign is left out while the nickname is still the species name; a
    // renamed one gets its sign like any other creature.
    if ((creature->species == 29 || creature->species == 32) &&
        Str_Compare(creature->nickname, Species_GetName(creature->species)) == 0) {
        return "";
    }
    if (gender == 1) {
        return Msg_Get(13, 29);
    }
    if (gender == 2) {
        return Msg_Get(13, 30);
    }
    return "";
}

// Goes by gender alone, without the nickname test of MenuLib_GetGenderSign, so species 29 and 32
// get a sign here even under their species name.
void MenuLib_DrawGenderSign(int32_t x, int32_t y, const CreatureRecord* creature) {
    const int32_t gender = Species_GetGenderFromDv(creature->species, creature->dv);
    if (gender == 1 || gender == 2) {
        Text_DrawFormat(x, y, "%s", Msg_Get(13, gender == 1 ? 29 : 30));
    }
}

int32_t MenuLib_GetSlotCartIconIndex(int32_t slot) {
    if (GbCart_GetPakState(slot) != 0) {
        return -1;
    }
    const int32_t kind = GbCart_GetKind(slot);
    // Kinds 1 to 7 map to icons 0 to 6 and any other kind to 7; -1 is kept for a slot whose pak
    // state is not 0.
    return kind - 1 >= 0 && kind - 1 <= 6 ? kind - 1 : 7;
}

// The mask selects what the screen requires, and the first failed test decides the result, so the
// order ranks the errors. With mask 0x03 a cartridge of another kind than 7 gives 5 before the
// first-generation test is reached. 0 means that every requested test passed.
int32_t MenuLib_CheckSlotCartError(int32_t slot, int32_t mask) {
    const int32_t load_error = GbCart_GetLoadError(slot);
    // Load errors 1 and 4 are reported whatever the mask, ahead of any question about the
    // cartridge.
    if (load_error == 1 || load_error == 4) {
        return 2;
    }
    if ((mask & 0x02) != 0 && GbCart_GetKind(slot) != 7) {
        return 5;
    }
    if ((mask & 0x01) != 0 && GbCart_IsFirstGen(slot)) {
        return 4;
    }
    // Also independent of the mask, but placed after the kind and generation tests, so a wrong
    // cartridge is named first.
    if (load_error == 2) {
        return 3;
    }
    // Load errors 3 and 5 count only when bit 0x04 asks for them; with mask 0 they end in 0.
    if ((mask & 0x04) != 0 && (load_error == 3 || load_error == 5)) {
        return 6;
    }
    // Only the success of the clock read matters here, so no outputs are passed.
    if ((mask & 0x80) != 0 && GbCart_ReadGameClock(slot, nullptr, nullptr, nullptr, nullptr) != 0) {
        return 1;
    }
    if ((mask & 0x08) != 0 && !GbCart_TestSlotFlag12(slot)) {
        return 7;
    }
    if ((mask & 0x10) != 0 && !GbCart_IsSlotFlag13Clear(slot)) {
        return 8;
    }
    if ((mask & 0x20) != 0 && !GbCart_TestSlotFlag9(slot)) {
        return 9;
    }
    if ((mask & 0x40) != 0 && !GbCart_TestSlotFlag8(slot)) {
        return 10;
    }
    return 0;
}
