// The shared menu library (fragment11): the routines the front-end screens (the party, rules and
// cartridge screens, the cup and castle screens, the main menu) draw their windows and panels with,
// the sprite and message files those need, the slot checks of the Game Boy cartridge screens, the
// per-frame rectangle lists of partial redraw, the box-team loader and the easing curves. It is
// loaded next to the screens and has no entry routine.
//
// Everything appends at gGfxWritePos and runs on the game's main thread while a screen builds its
// frame. Coordinates are pixels of the 640x480 screen. The library's data tables are lifted rows of
// game/link/fragment11.json (the edge-event word, the stored colour-image word, the panel, window,
// type, side and cell colours, the prompt's phase and period, the easing table and the two curve
// pointers); the tables its code holds (preset window rectangles, type label and colour maps, the
// cell x table, the ring gauge map, the sprite cache's order) are constants here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/creature.h"

struct EntryMember;
struct SpriteImage;

// ---- Screen rectangles (x, y, width, height) ----

struct ScreenRect {
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
};
static_assert(sizeof(ScreenRect) == 8);

constexpr int32_t kMenuScreenWidth = 640;
constexpr int32_t kMenuScreenHeight = 480;

// ---- Drawing primitives ----

void MenuLib_DrawTexRectClipped(float x, float y, float width, float height, int16_t s, int16_t t, float dsdx,
                                float dtdy);
void MenuLib_SetScissorNonNegative(int32_t x, int32_t y, int32_t width, int32_t height);
void MenuLib_SetScissorOnScreen(int32_t x, int32_t y, int32_t width, int32_t height, int32_t hi_res);
void MenuLib_SetFullScreenScissor();
void MenuLib_SetScissorToRect(const ScreenRect* rect);
void MenuLib_SetScissorInsideFrame(const ScreenRect* rect);

void MenuLib_ClipRectToRect(ScreenRect* rect, const ScreenRect* bound);
void MenuLib_CollapseTinyRect(ScreenRect* rect);
void MenuLib_GetFrameInnerRect(ScreenRect* destination, const ScreenRect* source);
void MenuLib_LerpRect(ScreenRect* destination, const ScreenRect* from, const ScreenRect* to, float f);
// Row index of the preset window rectangles; null above 10.
const ScreenRect* MenuLib_GetStyleEntry(uint32_t index);

// Window edge events: bits of the edge-event word for a window that moved from before to after;
// the low byte of the result is 1 when before lay inside the safe area.
int32_t func_81609A90(const ScreenRect* before, const ScreenRect* after);
void MenuLib_PlayEdgeSounds();

// The last frame's length in sixtieths of a second.
float MenuLib_GetTime60();
// Tests: every frame lasts time60 while pinned.
void MenuLib_PinTime60(bool pinned, float time60);
bool MenuLib_StepColorToward(uint8_t* current, const uint8_t* target);
uintptr_t MenuLib_SwapLastColorImage();
void MenuLib_Nop();
// The library's per-frame hook: the screens call it once a frame (with 1).
void func_816018CC(int32_t on);

// ---- Windows and panels ----

void MenuLib_DrawWindowFrame(int32_t x, int32_t y, int32_t width, int32_t height);
void MenuLib_FillRectShaded(int32_t x, int32_t y, int32_t width, int32_t height, float k, const uint8_t* colour);
void MenuLib_DrawFilledWindow(int32_t x, int32_t y, int32_t width, int32_t height);
void MenuLib_DrawSmallFrame(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* a, const uint8_t* b);
void MenuLib_DrawRampFill(int32_t vertical, int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* a,
                          const uint8_t* b);
void MenuLib_DrawSmallPanel(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* a, const uint8_t* b);
void MenuLib_DrawDefaultSmallPanel(int32_t x, int32_t y, int32_t width, int32_t height);
void MenuLib_DrawBevelPanel(int32_t x, int32_t y, int32_t width, int32_t height, int32_t vertical);
void MenuLib_DrawBevelPanelVertical(int32_t x, int32_t y, int32_t width, int32_t height);
void MenuLib_DrawBevelPanelHorizontal(int32_t x, int32_t y, int32_t width, int32_t height);
void MenuLib_DrawScrollPanel(int32_t x, int32_t y, int32_t width, int32_t height, float f);
void MenuLib_DrawPictureFrame(int32_t x, int32_t y, int32_t width, int32_t height, int32_t keep_scissor,
                              const uint8_t* colour);
void MenuLib_LoadDiscTexture32();
void MenuLib_DrawDisc(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
void MenuLib_DrawDiscLoaded(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
void MenuLib_LoadCornerTexture16();
void MenuLib_DrawRoundedBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
void MenuLib_DrawRoundedBoxLoaded(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
void MenuLib_DrawOpenFrame(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* colour);
// A window frame whose inside runs from colour at the top to second at the bottom.
void MenuLib_DrawColourWindow(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* colour,
                              const uint8_t* second);
// A rounded box in one colour, its corner texture loaded first.
void MenuLib_DrawRoundedPanel(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
// The colour image's viewport and an orthographic projection of these bounds onto it; the records
// from the display-list tail, nothing written (false) without a colour image or room.
bool MenuLib_SetOrthoView(float left, float right, float bottom, float top, float near, float far);
// Both take their records from the display-list tail and draw nothing when it has no room.
bool MenuLib_SetScreenOrtho();
void MenuLib_DrawGradientQuad(int32_t x, int32_t y, int32_t width, int32_t height, int32_t ignored, uint32_t top,
                              uint32_t bottom);
void MenuLib_DrawGradientQuadOpaque(int32_t x, int32_t y, int32_t width, int32_t height, int32_t ignored,
                                    uint32_t top, uint32_t bottom);
// The gradient quad of the screens whose frames and panels are see-through: each colour's low
// byte is its vertices' alpha (the two quads above keep 255, whatever that byte holds), and the
// quad is blended over what is drawn, as the opaque quad's render mode does.
void MenuLib_DrawGradientQuadTranslucent(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t top,
                                         uint32_t bottom);
void MenuLib_DrawDividerLines(int32_t x, int32_t y, int32_t flags, float alpha);
void MenuLib_TileScreen(SpriteImage* sprite, const uint8_t* colour);
// Moves a grid point (x, y) of the picture to where it is drawn.
using MenuWarpCallback = void (*)(int32_t x, int32_t y, float* out_x, float* out_y, int32_t value);
// A 640x480 RGBA16 picture drawn through a grid of triangles whose points the callback moves: five
// strips of 128 pixels, each in bands of 5 x 4 points 32 pixels apart, a 32 x 32 tile loaded for
// each cell. Takes the ortho records and the points from the list tail; nothing without room.
void MenuLib_DrawWarpedImage(MenuWarpCallback callback, const uint16_t* picture, int32_t value);

// ---- Assets, icons and slot checks ----

void MenuLib_LoadCommonAssets();
void MenuLib_LoadAssetsWithPictures();
void MenuLib_LoadAssetsForCartScreens();
void MenuLib_LoadAssetsForPartyScreens();

// The cached handles (null while their file is not loaded).
enum MenuSprite : int32_t {
    kMenuSpriteUnnamed,
    kMenuSpriteWindowFrame,
    kMenuSpriteSmallFrame,
    kMenuSpriteRamp,
    kMenuSpriteBevel,
    kMenuSpriteDisc,
    kMenuSpriteCorner,
    kMenuSpriteOpenFrame,
    kMenuSpriteBadgeNoSide,
    kMenuSpriteBadge0,
    kMenuSpriteCellCap = kMenuSpriteBadge0 + 4,
    kMenuSpriteCell,
    kMenuSpriteScrollMarkB,
    kMenuSpriteScrollMarkA,
    kMenuSpriteDigits,
    kMenuSpriteCellLeftIcon,
    kMenuSpriteCellRightIcon,
    kMenuSpriteArrowUp,
    kMenuSpriteArrowDown,
    kMenuSpriteArrowSpare,
    kMenuSpriteCursorArrow,
    kMenuSpriteTick,
    kMenuSpriteMarker,
    kMenuSpritePictureFrame,
    kMenuSpritePicture,
    kMenuSpriteIcon0,
    kMenuSpriteCount = kMenuSpriteIcon0 + 10,
};
SpriteImage* MenuLib_GetCachedSprite(int32_t role);

SpriteImage* MenuLib_GetTypeLabelSprite(int32_t type);
void MenuLib_DrawTypeLabel(int32_t x, int32_t y, int32_t type);
// The sprite index in file 332 and the colour row of a type number.
int32_t MenuLib_GetTypeLabelIndex(int32_t type);
int32_t MenuLib_GetTypeColorRow(int32_t type);
const uint8_t* MenuLib_GetTypeColor(int32_t type);
void MenuLib_SetTextTypeColor(int32_t type);
const uint8_t* MenuLib_GetSideColor(int32_t side);

void MenuLib_DrawIconFaded(int32_t x, int32_t y, int32_t icon, int32_t badge, float alpha);
void MenuLib_DrawBadge(int32_t x, int32_t y, int32_t index, const uint8_t* colour, float alpha);
void MenuLib_BeginTintedSprite(float alpha);
void MenuLib_DrawMarkerSprite(int32_t x, int32_t y);
void MenuLib_LoadTickTexture();
void MenuLib_DrawTick(int32_t x, int32_t y, int32_t shown, int32_t highlighted, float alpha);
void MenuLib_DrawTickLoaded(int32_t x, int32_t y, int32_t shown, int32_t highlighted, float alpha);
// The held-item mark (the tick sprite), orange when bright; nothing for item 0.
void MenuLib_DrawItemMark(int32_t x, int32_t y, int32_t item, int32_t bright, float alpha);
// The sprite index of file 159 for a fill f.
int32_t MenuLib_GetRingGaugeIndex(float f);
void MenuLib_DrawRingGauge(int32_t x, int32_t y, int32_t ignored, float f);

const char* MenuLib_GetGenderSign(const CreatureRecord* creature);
void MenuLib_DrawGenderSign(int32_t x, int32_t y, const CreatureRecord* creature);

int32_t MenuLib_GetSlotCartIconIndex(int32_t slot);
int32_t MenuLib_CheckSlotCartError(int32_t slot, int32_t mask);

// ---- Text panels and cell bars ----

void MenuLib_DrawMoveInfoWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t move);
// The window's text shows once it is almost at its full width of 302.
bool MenuLib_MoveWindowShowsText(int32_t width);
// The number parts of its power line ("---" for a power of 0 or 1) and accuracy line.
void MenuLib_FormatMoveNumbers(int32_t power, int32_t accuracy, char* power_text, char* accuracy_text, size_t size);
// The side label's text: the side's label (the current side's own), then message 15/91 with the
// player letter 1-4 as its variable 20 (empty for any other letter).
void MenuLib_FormatSideLabel(char* text, size_t size, int32_t letter, int32_t side, int32_t current);
void MenuLib_DrawSideLabel(int32_t x, int32_t y, int32_t with_mark, int32_t letter, int32_t side, int32_t current);
void MenuLib_DrawPulsingPrompt(int32_t x, int32_t y, int32_t n);
void MenuLib_DrawCountBubble(int32_t x, int32_t y, int32_t n, float alpha);
// The text centred on x in a gradient box that scale grows about the text block's middle; the
// text shows once scale passes 0.1.
void MenuLib_DrawPopupText(int32_t x, int32_t y, int32_t font, int32_t spacing, int32_t line_spacing, int32_t pad_x,
                           int32_t pad_y, float scale, const char* text);

void MenuLib_DrawCellBar9(int32_t x, int32_t y, uint16_t flags, int32_t count);
void MenuLib_DrawCellBar16(int32_t x, int32_t y, uint16_t flags, int32_t count);
void MenuLib_EmitDigitRect(int32_t x, int32_t y, int32_t digit);
void MenuLib_SetCellHighlight(int32_t lit, int32_t force);
// The colour row (0 lit, 1 normal, 2 beyond the count, 3 first cell marked) of cell n.
int32_t MenuLib_GetCellRow(int32_t n, uint16_t flags, int32_t count);
const uint8_t* MenuLib_GetCellColor(int32_t n, uint16_t flags, int32_t count);
uint32_t MenuLib_GetCellWord(int32_t n, uint16_t flags, int32_t count);
void MenuLib_SetCellColor(int32_t n, uint16_t flags, int32_t count);
void MenuLib_SetCellEnvColor(int32_t n, uint16_t flags, int32_t count);

float MenuLib_GetCellX(float p, int32_t uniform);
void MenuLib_GetCellCursorRect(ScreenRect* out, int32_t x0, int32_t y0, float p, int32_t uniform);
void MenuLib_DrawCellCursorFrame(int32_t x0, int32_t y0, float p, int32_t uniform);
void MenuLib_DrawCellCursorArrow(int32_t x0, int32_t y0, float p, int32_t uniform);

float MenuLib_GetScrollFraction(int32_t position, int32_t count, int32_t* more_above, int32_t* more_below);
void MenuLib_DrawScrollArrowA(int32_t x, int32_t y);
void MenuLib_DrawScrollArrowB(int32_t x, int32_t y);
// The pointer's x offset (0-6) after the phase advanced.
float MenuLib_DrawBobbingPointer(int32_t x, int32_t y, float* phase);

// ---- Rectangle lists, flags, easing ----

struct MenuRect {
    uint32_t key;  // 0: a free entry
    int16_t mark;
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
    int16_t carried;  // last frame's entry of the key was marked (the other frame buffer)
};
static_assert(sizeof(MenuRect) == 16);

// The current frame's list and last frame's; each holds 4n + 1 entries.
struct MenuRectList {
    MenuRect* lists[2];
    int32_t capacity;
    int32_t counts[2];
    int16_t current;
    int16_t full_reported;
};

// From the arena (a HeapArena; null: the heap); null when there is no room. A full list drops
// further keys (one line a frame). A frame: swap, add the elements, diff, then draw the marked.
MenuRectList* MenuLib_CreateRectLists(void* arena, int32_t a, int32_t n);
void MenuLib_SwapRectLists(MenuRectList* lists);
void MenuLib_AddRect(MenuRectList* lists, uint32_t key, int32_t changed, int32_t x, int32_t y, int32_t width,
                     int32_t height);
void MenuLib_MarkRect(MenuRectList* lists, uint32_t key, int32_t on);
int32_t MenuLib_IsRectMarked(const MenuRectList* lists, uint32_t key);
void MenuLib_DiffRectLists(MenuRectList* lists);
// Redraws (x, y, width, height), clamped to the screen, from a tiled 640-wide RGBA16 picture.
void MenuLib_DrawBackgroundRect(const uint16_t* picture, int32_t x, int32_t y, int32_t width, int32_t height);

void MenuLib_SetAllFlags(uint32_t* block, int32_t on);
// Team n (0-9) of team box `box` (0-5) into a participant's six member slots (empty slots past
// the team's count) and its 12-byte name; answers the team's flag byte. A box or team outside the
// box (an unused slot, a closed bank included) loads nothing and answers 0.
int32_t MenuLib_LoadBoxTeamInto(EntryMember* team, char* name, int32_t box, int32_t n);
// A member of a party panel (a team panel, a box list's row): the record, its origin tag {origin
// (cartridge slot + 1, 5 rentals), box, position in the box, species}, four spare bytes and its
// picture; 3,304 bytes. Members are packed from entry 0.
struct MemberEntry {
    CreatureRecord creature;
    uint8_t origin[4];
    uint8_t spare[4];
    uint8_t picture[8 + 40 * 40 * 2];
};
static_assert(sizeof(MemberEntry) == 3304);
// The colour of participant 0-3 (blue, green, red, yellow); white for any other number.
const uint8_t* MenuLib_GetPlayerColour(int32_t n);
// The filled entries before the first empty one (of six).
int32_t MenuLib_CountPartyEntries(const MemberEntry* entries);
// The lowest sum of the levels of any three members; 600 with fewer than three.
int32_t MenuLib_GetLowestTrioLevelSum(const MemberEntry* entries);

// ---- Party panels ----

// The part of a party panel the library works on (a team panel, a row of the team list): the
// colour it steps, the cursor on its 3 x 2 grid of cells with the cell it glides from (4
// sixtieths), the controller it reads, a flash per cell, the team's name, its six members and
// the trainer id.
struct PartyPanel {
    uint8_t* colour;
    float glide;  // 0-4 while the cursor glides from shown_cursor to cursor
    uint8_t cursor;
    uint8_t shown_cursor;
    uint8_t port;
    uint8_t flashes[6];  // 0 idle; counts up to 255 and stops
    char name[16];
    MemberEntry members[6];
    int16_t trainer_id;
};

constexpr float kPartyCursorGlide = 4.0f;

int32_t MenuLib_GetPartyCursor(const PartyPanel* panel);
// Both cursors on cell n modulo 6, no glide.
void MenuLib_SetPartyCursor(PartyPanel* panel, int32_t n);
// The cursor glides to cell n from where it shows now.
void MenuLib_GlidePartyCursor(PartyPanel* panel, int32_t n);
bool MenuLib_IsPartyCursorGliding(const PartyPanel* panel);
bool MenuLib_IsPartyFull(const PartyPanel* panel);
void MenuLib_ClearPartySpecies(PartyPanel* panel);
// Six empty members, trainer id 0, no name.
void MenuLib_ClearParty(PartyPanel* panel);
void MenuLib_ResetPartyPanel(PartyPanel* panel, int32_t controller, uint8_t* colour);
// The entry into cell n (nothing copied when the cell holds the same individual already); the
// cell flashes.
void MenuLib_SetPartyEntry(PartyPanel* panel, const MemberEntry* entry, int32_t n, int32_t sound);
// Cell n emptied (species 0, origin tag 0) with a flash; sound 152 when asked.
void MenuLib_EmptyListEntry(PartyPanel* panel, int32_t n, int32_t sound);
// Up only from the lower row, down only from the upper row, right not from the right column,
// left not from the left one; sound 1. True when the cursor moved.
bool MenuLib_MovePartyCursor(PartyPanel* panel, uint16_t buttons);
void MenuLib_StepPartyCursor(PartyPanel* panel);
// Cell n of a panel at (x, y): 140 x 57, 154 x 65 apart from (12, 9).
ScreenRect MenuLib_GetCellRect(int32_t x, int32_t y, int32_t n);
// The cursor's cell, eased from the shown cell while it glides.
ScreenRect MenuLib_GetGridCellPos(const PartyPanel* panel, int32_t x, int32_t y);
void MenuLib_StepEntryFlashes(PartyPanel* panel);
bool MenuLib_AnyEntryFlashes(const PartyPanel* panel);
// Team n of team box `box` into the panel with pictures, name and trainer id; its flag byte, -1
// when the box holds no such team (the panel is then emptied).
int32_t MenuLib_LoadBoxTeam(PartyPanel* panel, int32_t box, int32_t n);

// What a party panel draws besides its members.
struct PartyPanelLook {
    int32_t registration;   // -1 building for battle, else the box slot shown as its number
    int32_t participant;    // 0-3
    float alpha;            // 0-1
    const void* background; // the screen's 640 x 480 picture, redrawn under the panel
    int32_t cursor;         // the cursor shows
    int32_t reviewing;      // the members are being reviewed
    const void* placeholder;  // the picture of empty cells in registration mode
};
void MenuLib_DrawPartyPanel(int32_t x, int32_t y, const PartyPanel* panel, const PartyPanelLook& look);
void MenuLib_DrawEmptyPartyPanel(int32_t x, int32_t y, float alpha);
// The prompt of empty cell `cursor` (message 37 + cursor of file 15) centred above (x, y), its
// colour pulsing with the library's phase.
void MenuLib_DrawCellPrompt(int32_t x, int32_t y, int32_t cursor);
// The prompt's pulse phase in radians (the data's phase over its period); drawing a prompt
// advances it by the frame's sixtieths.
float MenuLib_GetPulsePhase();
// A creature's 40 x 40 picture at (x, y), faded by alpha.
void MenuLib_DrawCreaturePicture(int32_t x, int32_t y, const void* pixels, float alpha);
// Corner marks of a cell cursor around (x, y, width, height).
void MenuLib_DrawCursorCorners(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* colour);
// A held item's icon (a chip in its class's colour), bright or dimmed; nothing for item 0.
void MenuLib_DrawItemIcon(int32_t x, int32_t y, int32_t item, int32_t bright, float alpha);
// The mark of a candidate already in the team.
void MenuLib_DrawItemMark(int32_t x, int32_t y, float alpha);
// The box list's header: the box's title and the sort line (sort mode 1-3, 4 the species order).
void MenuLib_DrawBoxHeader(int32_t x, int32_t y, int32_t box, int32_t slot, int32_t sort_mode);
// The tabs of the sixteen boxes, the non-empty ones lit, the shown one (a fraction while it
// moves) marked.
void MenuLib_DrawBoxTabs(int32_t x, int32_t y, int32_t width, uint32_t mask, float shown);
// The rectangle of the tab marker for box position `shown`.
ScreenRect MenuLib_GetIndicatorRect(int32_t x, int32_t y, int32_t width, float shown);
void MenuLib_DrawScrollBar(int32_t x, int32_t y, int32_t width, int32_t height, float position, float visible);

// Deletes team n of team box `box`: the later teams move forward, the last slot is emptied, and
// the box's bank is sealed and written once. 0 for a box or team outside the box.
int32_t MenuLib_DeleteBoxTeam(int32_t box, int32_t n);

// ---- Held items of the selection screens ----

constexpr int32_t kMenuItemSetWords = 8;  // a 256-bit item set
constexpr int32_t kMenuBoxEntries = 30;   // a cartridge box list read at most this far

// Class 0-5 of an item: 5 the items for one species each, 1 the standard items, 0 and 3 a few by
// id, the rest by held effect (none 0, 1-16 class 2, 50-66 class 4, others 3).
int32_t MenuLib_GetItemClass(int32_t item);
// Classes 1-4 for every species; class 5 only for its own species.
bool MenuLib_IsItemUsableBySpecies(int32_t item, int32_t species);
bool MenuLib_TestBit(const uint32_t* set, int32_t n);
void MenuLib_SetBit(uint32_t* set, int32_t n, bool on);
// Adds the species-bound items that are not the species' own.
void MenuLib_BlockForeignSpeciesItems(uint32_t* set, int32_t species);
// Items 78, 79, 80, 83, 84 and 173.
void MenuLib_AddStandardItems(uint32_t* set, bool on);
// The held items of the slot's party and storage boxes and the items of its two item lists.
void MenuLib_AddCartItems(uint32_t* set, int32_t slot, bool on);
// 64 places: entry 0 no item, then the set's items 1-254 by class 1-5 and id; items past the
// 63rd are left out with one "[menu]" line.
struct MenuItemList {
    uint8_t items[64];
    uint8_t count;
};
void MenuLib_BuildItemList(MenuItemList* list, const uint32_t* set);
// The item's place in the list, 0 when not listed.
int32_t MenuLib_FindItemInList(const MenuItemList* list, int32_t item);
// Entry item - 1 of message file 9; empty for no item.
const char* MenuLib_GetItemDescription(int32_t item);
float MenuLib_FloatRemainder(float value, float divisor);

// The eight curves (0 below 0, 1 above 1).
float MenuLib_CurveLinear(float t);
float MenuLib_CurveSine(float t);
float MenuLib_CurveCosine(float t);
float MenuLib_CurveSmooth(float t);
float MenuLib_CurveSquare(float t);
float MenuLib_CurveSquareRoot(float t);
float MenuLib_CurveCube(float t);
float MenuLib_CurveCentredCube(float t);
// The curves the library's data names: the first entry of the four-entry table, the two pointers
// and the five entries of the curve table. A pointer without a host routine is linear.
float MenuLib_EaseCurve(float t);
float Menu_EaseA(float t);
float Menu_EaseB(float t);
float MenuLib_Ease0(float t);
float MenuLib_Ease1(float t);
float MenuLib_Ease2(float t);
float MenuLib_Ease3(float t);
float MenuLib_Ease4(float t);
