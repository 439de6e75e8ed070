// The lab library (fragment29): what every lab screen calls. The panel pool (six animated windows
// in four layers with their frame, fill and content callbacks), the three content layouts, the
// notice box and the frame primitives (lab_panels.cpp); the disabled-entry sets, the simple list
// cursor, text columns, the smoothly scrolling list, the value dial, the direction reader and the
// timed exchange effect (lab_lists.cpp); value pulses, colour tables, digits, rules, cursor marks,
// arrows, filled rectangles, images drawn in strips, the pulsing backdrop, the first-generation
// creature checks, the lab's random numbers and the pointer sort (lab_draw.cpp).
//
// The variables the lab screens share (LabShared) live here; the lab step being run is the
// resident gLabStep (kernel/mode.h). Drawing appends at gGfxWritePos. Game main thread only.
//
// The shared lab state `gLabShared` (the hub's next step, the cartridge's port, kind, trainer id
// and name, the focus and visibility words a screen and its dialogs hand back and forth, the frame,
// fill and arrow textures the screen sets), the records and every call.
#pragma once

#include <cstdint>

#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "sound/sound_events.h"

struct ModelView;

// ---- Shared lab state ----

struct LabShared {
    uint32_t nextStep;  // the hub's answer to the lab mode: 0 PC, 1 book, 5 exchange, 6 cartridge change, 8 leave
    uint8_t port;       // controller port of the cartridge the lab works on
    uint16_t trainerId;
    uint8_t cartKind;  // as GbCart_GetKind: 0 none, 1-4 first generation, 5-7 second
    // The cartridge player's name in the game's text encoding, zero-terminated: at most 14 bytes.
    char trainerName[15];
    void* textPrinter;
    uint32_t screenHasFocus;  // 1 while the screen reads the pad, 0 while a dialog panel has it
    uint32_t screenVisible;   // 1 while the screen draws its own windows and cursor
    SpriteImage* frameTexture;
    SpriteImage* fillTexture;
    SpriteImage* arrowVertical;
    SpriteImage* arrowSmall;
    SpriteImage* arrowHorizontal;
};
extern LabShared gLabShared;
// The hub's background picture (a ROM-table file the hub sets).
extern void* gLabBackground;

// ---- Panels ----

struct LabDisabledSet {
    uint32_t active;       // 0: no entry is disabled
    const uint8_t* flags;  // one byte per entry, non-zero = disabled
};

using LabCallback = void (*)();

enum LabPanelState : uint32_t { kLabPanelClosed = 0, kLabPanelOpening = 1, kLabPanelOpen = 2, kLabPanelClosing = 3 };
enum LabPanelKind : uint32_t { kLabMenu = 0, kLabChoiceList = 1, kLabTitledList = 2 };
// Answered by LabUi_OpenPanel when all six slots are in use.
constexpr uint8_t kLabNoPanel = 24;
constexpr int kLabPanelCount = 6;

struct LabPanel {
    uint8_t index;
    uint8_t layer;  // 0-3
    int16_t drawX, drawY;
    uint16_t drawW, drawH;
    int16_t x, y;
    uint16_t w, h;
    uint32_t anchor;  // column anchor % 3 (left, centre, right), row anchor / 3 (top, middle, bottom)
    uint32_t style;   // 1 filled pane with frame, 2 frame only, 3 hub panel, else nothing of its own
    uint8_t r, g, b;
    uint32_t state;
    int8_t counter;
    uint32_t kind;
    uint32_t updateOn, drawOn, frameOn;
    LabCallback onUpdate, onDraw, onOpened, onClosed;
    void* content;
};

struct LabMenu {
    int16_t textX, textY;
    uint32_t align;  // 0 left, 1 centred, 2 right
    const char* const* strings;
    uint16_t count;
    uint16_t textWidth;
    uint32_t font;
    int16_t spacing;
    uint16_t lineGap;
    uint16_t padLeft, padRight, padTop, padBottom;
    uint32_t clamp;  // 0 none, 1 right edge inside x 592, 2 bottom inside y 427
    int16_t cursor;
    LabDisabledSet disabled;
};

struct LabChoiceColumn {
    const char* const* strings;
    uint16_t count;
    int16_t cursor;
    LabDisabledSet disabled;
};

struct LabChoiceList {
    uint32_t wide;  // 22 pixels more width
    LabChoiceColumn columnA, columnB;
    uint32_t font;
    int16_t spacing;
    uint16_t lineGap;
    uint16_t columnWidth, contentWidth;
};

struct LabTitledList {
    int16_t titleX, titleY;
    const char* title;
    uint32_t titleFont;
    int16_t titleSpacing;
    uint16_t titleGap;
    int16_t ruleX, ruleY;
    uint16_t ruleWidth;
    int16_t listX, listY;
    uint32_t listAlign;
    const char* const* strings;
    uint16_t count;
    uint16_t listWidth;
    uint32_t listFont;
    int16_t listSpacing;
    uint16_t listGap;
};

struct LabNotice {
    uint8_t mode;    // 255 none; 0, 1, 2, 3 the notice's texts
    uint8_t number;  // shown as number + 1
    int16_t centreX, centreY;
};

extern LabPanel gLabPanels[kLabPanelCount];
extern uint8_t gLabOpenFrames;
extern LabNotice gLabNotice;
// From the cartridge image (game_link.h): the hub panels' gradient gLabGradientColours (top, then
// bottom, RGBA each), the colour tables gLabBlendColours (the colours at weight 0 and 255),
// gLabTypeColours (19 colours for the 18 ids of gLabTypeIds, the last for any other id) and
// gLabCartKindColours (kinds 1-6, then any other), three bytes each, and the backdrop's display
// list gLabBackdropList.

// The registered entry: whether a cartridge kind is a first-generation edition (1-4).
bool fragment29(uint8_t kind);
bool LabUi_IsFirstGenCart();
void LabUi_Nop();

void LabUi_ResetPanels();
uint8_t LabUi_OpenPanel(void* content, uint32_t kind, int16_t x, int16_t y, uint32_t anchor, uint32_t style,
                        uint8_t r, uint8_t g, uint8_t b, LabCallback onUpdate, LabCallback onDraw,
                        LabCallback onOpened, LabCallback onClosed, uint8_t delay, uint8_t layer);
void LabUi_OpenPanelAt(void* content, uint32_t kind, int16_t x, int16_t y, uint32_t anchor, uint32_t style,
                       uint8_t r, uint8_t g, uint8_t b, LabCallback onUpdate, LabCallback onDraw,
                       LabCallback onOpened, LabCallback onClosed, uint8_t delay, uint8_t layer, uint8_t slot);
void LabUi_PreparePanel(void* content, uint32_t kind, int16_t x, int16_t y, uint32_t anchor, uint32_t style,
                        uint8_t r, uint8_t g, uint8_t b, LabCallback onUpdate, LabCallback onDraw,
                        LabCallback onOpened, LabCallback onClosed, uint8_t delay, uint8_t layer, LabPanel* record);
uint8_t LabUi_ClosePanel(uint8_t slot, uint8_t delay);
void LabUi_UpdatePanels();
void LabUi_DrawPanels();
void LabUi_AnimatePanel(LabPanel* panel);
void LabUi_StepClosingPanel(LabPanel* panel);
int32_t LabUi_CountOpenPanels();
int32_t LabUi_CountMovingPanels();
bool LabUi_IsLayerInUse(uint8_t layer);
void LabUi_LayoutMenuPanel(LabPanel* panel, LabMenu* menu);
void LabUi_LayoutChoicePanel(LabPanel* panel, LabChoiceList* list);
void LabUi_LayoutTitledPanel(LabPanel* panel, LabTitledList* list);
void LabUi_ApplyAnchor(uint32_t anchor, uint16_t w, uint16_t h, int16_t* x, int16_t* y);
void LabUi_DrawNotice();
void LabUi_SetFrameColor(uint8_t r, uint8_t g, uint8_t b);
void LabUi_SetFillColor(uint8_t r, uint8_t g, uint8_t b);
void LabUi_DrawFrame(int32_t x, int32_t y, int32_t w, int32_t h);
void LabUi_DrawThinBorder(int32_t x, int32_t y, int32_t w, int32_t h, int32_t style);

// ---- Lists, cursors and input ----

struct LabScrollList {
    uint16_t motion;
    uint32_t stopRequest;
    int16_t selected;
    int16_t top;
    uint16_t count;
    uint8_t rows;
    uint8_t rowHeight;
    int16_t cursorY;
    int16_t baseY;
    int16_t velocity;
    int16_t rowSpeedPress, rowSpeedRepeat, pageSpeedPress, pageSpeedRepeat;
    int16_t moved;
    int16_t target;
    int16_t offset;
    uint16_t directions;
    uint32_t sound;
};

struct LabDial {
    int8_t* index;
    uint16_t motion;
    uint32_t stopRequest;
    uint8_t count;
    uint16_t step;
    int16_t speedPress, speedRepeat;
    int16_t velocity;
    int16_t accumulator;
    uint16_t buttons;
    uint8_t interval;
    uint32_t sound;
};

struct LabSwapFx {
    uint32_t kind;  // 0 none, 1-21
    void* subject;  // a scratch-heap block, owned by the effect while it runs
    int16_t framesLeft;
    int16_t frameTotal;
    LabCallback onPre, onStep, onFinish;
};
extern LabSwapFx gLabSwapFx;

LabMenu* LabUi_InitMenu(LabMenu* menu, uint32_t align, const char* const* strings, uint16_t count, uint32_t font,
                        int16_t spacing, uint16_t lineGap, uint16_t padLeft, uint16_t padRight, uint16_t padTop,
                        uint16_t padBottom, uint32_t clamp, int16_t cursor, const LabDisabledSet* disabled);
void LabUi_StepListCursor(int16_t* cursor, uint16_t count, const LabDisabledSet* disabled);
void LabUi_DrawTextList(int32_t x, int32_t y, uint32_t align, const char* const* strings, uint16_t count,
                        int32_t gap, const LabDisabledSet* disabled);
uint16_t LabUi_MeasureTextListWidth(const char* const* strings, uint16_t count, uint32_t font, int16_t spacing);
uint16_t LabUi_MeasureTextListHeight(const char* const* strings, uint16_t count, uint32_t font, int32_t gap);
void LabUi_InitScrollList(LabScrollList* list, uint16_t count, uint8_t rows, int16_t y, uint8_t rowHeight,
                          int16_t rowSpeedPress, int16_t rowSpeedRepeat, int16_t pageSpeedPress,
                          int16_t pageSpeedRepeat, uint16_t directions, uint32_t sound);
void LabUi_SetScrollCount(LabScrollList* list, uint16_t count, uint8_t rows);
void LabUi_SetScrollPosition(LabScrollList* list, int16_t top, int16_t selected);
uint16_t LabUi_SetScrollDirections(LabScrollList* list, uint16_t bits, uint32_t on);
void LabUi_ResetScrollRepeat();
uint16_t LabUi_ReadScrollInput(LabScrollList* list);
void LabUi_UpdateScrollList(LabScrollList* list);
void LabUi_AnimateScrollList(LabScrollList* list);
int32_t LabUi_SettleScrollList(LabScrollList* list);
void LabUi_InitDial(LabDial* dial, int8_t* index, uint8_t count, uint16_t step, int16_t speedPress,
                    int16_t speedRepeat, uint16_t buttons, uint8_t interval, uint32_t sound);
void LabUi_ResetDialRepeat();
uint16_t LabUi_ReadDialInput(LabDial* dial);
void LabUi_UpdateDial(LabDial* dial);
void LabUi_AnimateDial(LabDial* dial);
// The D-pad directions of player 1 with repeat, one a call: a new press answers at once, one held
// 10 calls later and then every 2 (the input layer's repeat, Input_StepRepeat, on a count of the
// reader's own); left, right, up, down first. The reset makes a held direction wait the 10 again.
void LabUi_ResetPadRepeat();
uint16_t LabUi_ReadPadDirection();
void LabUi_StartSwapFx(uint32_t kind, LabCallback onPre, LabCallback onStep, LabCallback onFinish);
void LabUi_RunSwapFxPre();
void LabUi_StepSwapFx();
// subject: a record pointer for kinds 1, 2, 20 and 21 (laid out as the effect's subject), else a
// link the subject holds (its first, or for kinds 3-4, 6-7 and 10-19 its second, pointer-wide).
bool LabUi_IsSwapFxSubject(uint32_t kind, uintptr_t subject);

// ---- Drawing primitives and small utilities ----

struct LabPulse {
    int16_t tick;
    int16_t value;
    int16_t low, high;
    uint8_t delay, rise, hold, fall;
};

extern SpriteImage* gLabBackdropImage;
extern LabPulse gLabBackdropPulse;

int16_t LabUi_InitPulse(LabPulse* pulse, int16_t tick, int16_t low, int16_t high, uint8_t delay, uint8_t rise,
                        uint8_t hold, uint8_t fall);
int16_t LabUi_StepPulse(LabPulse* pulse);
void LabUi_SetPulseTick(LabPulse* pulse, int16_t tick);
uint8_t* LabUi_BlendColor(uint8_t* out, int16_t weight);
uint8_t* LabUi_GetTypeColor(uint8_t* out, uint8_t type);
uint8_t* LabUi_GetCartKindColor(uint8_t* out, uint8_t kind);
void LabUi_SetTextColorCache(const uint8_t* colour);
void LabUi_ApplyTextColor(const uint8_t* colour);
void LabUi_SetTwoToneCombine(uint32_t* remembered, uint32_t mode);
// out[0] ones, out[1] tens, out[2] hundreds; 255 is a blank place.
void LabUi_SplitDigits(uint8_t* out, uint16_t value, bool zeroPad);
void LabUi_DrawFraction(int32_t x, int32_t y, int32_t gapA, int32_t gapB, int32_t a, int32_t b);
void LabUi_DrawRule(int32_t x, int32_t y, int32_t width);
void LabUi_FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t cycle);
// A rectangle in one colour through the fill cycle (the resident fill set-up list); textured
// drawing after it sets its own mode up again.
void LabUi_FillSolid(uint8_t r, uint8_t g, uint8_t b, int32_t x, int32_t y, int32_t width, int32_t height);
void LabUi_DrawCursorFrame(bool active, int32_t x, int32_t y, int32_t width, int32_t height, int32_t marginX,
                           int32_t marginY);
void LabUi_DrawCartIcon(uint8_t kind, int32_t x, int32_t y, int32_t align, uint32_t mode);
void LabUi_DrawArrow(int32_t x, int32_t y, int32_t piece);
void LabUi_DrawScrollArrows(bool prevLit, int32_t leftX, int32_t leftY, int32_t upX, int32_t upY, bool nextLit,
                            int32_t downX, int32_t downY, int32_t rightX, int32_t rightY);
// Pixel sizes 0-3 (4, 8, 16, 32 bits); any other size answers 0.
int32_t LabUi_GetBlockLoadRows(int32_t pixelSize, int32_t width, bool tmemOrdered);
int32_t LabUi_GetTileLoadRows(int32_t pixelSize, int32_t width);
// Any pixel size other than 0-3 draws nothing.
void LabUi_DrawImageStrips(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels, int32_t format,
                           int32_t pixelSize, bool tmemOrdered);
// A 640 x 480 picture of 300 tiles of 16 x 16 texels (20 x 15, RGBA16, 512 bytes each), each drawn
// 32 x 32; only the tiles that meet the rectangle (x, y, w, h). No picture draws nothing.
void LabUi_DrawTiledPicture(const void* image, int32_t x, int32_t y, int32_t w, int32_t h);
// One hand of the lab's wall clock (the clock editor's and the gift room's): the four vertices
// (x, y up, about the pivot; the texture's s and t in 10.5), turned by degrees about the pivot in
// a 640 x 480 orthographic projection centred on the screen, with image hand + 1 of sprite file
// 449 (hand 0 the hour, 1 the minute, 2 the second hand). The second hand is drawn in its texels'
// colours, the others in the clock's grey. Nothing without a colour image or list room.
void LabUi_DrawClockHand(float degrees, int32_t hand, const float (&pivot)[2], const GfxVertex* quad);
// The quad of a hand image standing on the pivot: its bottom edge's centre there, pointing up
// (at 0 degrees, twelve o'clock). A missing image gives a quad of no area.
void LabUi_MakeHandQuad(const SpriteImage* image, GfxVertex* quad);
void LabUi_LoadBackdrop(uint16_t file);
void LabUi_InitBackdropPulse();
void LabUi_SetBackdropColor(bool dim);
void LabUi_DrawBackdrop(bool dim, int32_t width, int32_t height);
// A model view's background routine (ModelView_SetBackground): the backdrop, not dimmed, over the
// view's whole image.
void LabUi_DrawBackdropForScreen(ModelView* view);
bool LabUi_HasLateMove(const void* creature);
bool LabUi_FitsFirstGen(const void* creature);
uint32_t LabUi_RandomBelow(uint32_t n);
using LabCompare = int (*)(const void* a, const void* b);
void LabUi_SortPointers(void** items, uint32_t count, LabCompare compare);
void** LabUi_MedianOfThree(void** a, void** b, void** c, LabCompare compare);
void LabUi_SwapPointerRuns(void** a, void** b, uint32_t count);

// The lab screens' fades: n = trunc(frame rate x factor x 0.5) frames of Input_ReadPads and the
// screen's frame, after Screen_FadeIn(n), or after Sound_StopMusic(2 n) and Screen_FadeOut(n).
void LabUi_FadeFrames(bool in, float factor, LabCallback frame);

// Shared by the library's files: rnd (add 0.5 with the value's sign, truncate) of a float.
int32_t LabUi_Round(float value);
