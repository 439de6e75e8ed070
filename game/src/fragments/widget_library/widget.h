// The widget library (fragment4): screens described as data. A screen record begins with a
// WidgetPage; the page names a null-ended list of Widgets, each with a style per page state
// (frame, labels, images, a selection list and callbacks, widget_records.h). Every frame the
// screen calls Widget_UpdateList (input, the state change with its animated transition, sounds)
// and Widget_DrawTree (with a rectangle tracker of the menu library only what changed).
//
// The page is the console's page moved to host widths: a cursor or mask position p of a selection
// names console byte 12 + p of the screen record, which is host byte p + 20 (the console page
// ends at 56, the host page at 64, and the screens keep their fields' order and sizes after it).
// A position inside the page or past the record's end is no cursor or mask.
//
// - widget_page.cpp: the page, its states and transitions, the tree's update and drawing, the pulse.
// - widget_draw.cpp: frames, labels, images, materials, the clip rectangle and the drawing helpers.
// - widget_select.cpp: selection lists.
// - widget_geometry.cpp: the angle, vector and rectangle helpers.
//
// Game main thread only. The pulse and the current clip rectangle are shared by every page.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fragments/widget_library/widget_records.h"

struct InputPad;
struct MenuRectList;
struct SpriteImage;

struct WidgetPage {
    Widget* const* widgets;  // null-ended, in drawing order
    MenuRectList* tracker;   // or null
    const InputPad* pad;     // the player's pad as the reader gives it; null for a player above 3
    float stick_x, stick_y;
    uint16_t new_buttons;
    uint16_t repeat_buttons;  // new presses and auto-repeated directions; the selections read it
    uint16_t held_buttons;
    uint16_t phase;           // 0 settled, 1-4 the transition's phases
    uint8_t from_state;       // shown at rest; the transition runs from it
    uint8_t to_state;
    uint8_t requested_state;  // written by the screen, taken over at the next update
    uint8_t displayed_state;  // whose styles update and draw this frame
    uint8_t state_count;
    uint8_t previous_state;   // the to state before the last request was taken over
    uint8_t bounds_move;      // some widget's bounds differ between the two states
    uint8_t styles_blend;     // some widget's two styles blend
    float progress;           // of the current phase, 0-1
    float blend;              // the alpha of styles that blend
    float eased;              // between the from and the to bounds, 0-1
    uint32_t record_size;     // bytes of the screen record that begins with this page
};
static_assert(sizeof(WidgetPage) == 64);
static_assert(offsetof(WidgetPage, new_buttons) == 32 && offsetof(WidgetPage, phase) == 38);
static_assert(offsetof(WidgetPage, from_state) == 40 && offsetof(WidgetPage, previous_state) == 45);
static_assert(offsetof(WidgetPage, bounds_move) == 46 && offsetof(WidgetPage, styles_blend) == 47);
static_assert(offsetof(WidgetPage, progress) == 48 && offsetof(WidgetPage, eased) == 56);
static_assert(offsetof(WidgetPage, record_size) == 60);

// Host byte of a screen record named by a cursor or mask position.
constexpr int32_t kWidgetPositionBase = 20;

// ---- Pages (widget_page.cpp) ----

// Fills the page (the caller cleared the whole record of record_size bytes) and runs the widgets'
// init callbacks; true when bound. A page is not bound (one "[widget]" line; nothing runs, the
// screen reads no input) without a widget list, when a style has no bounds callback, or when a
// callback of the table has no host code (a console address the lift could not resolve).
bool Widget_InitList(WidgetPage* page, int32_t player, int32_t state_count, Widget* const* widgets,
                     MenuRectList* tracker, uint32_t record_size);
// A widget table of a screen's data (a row of count references): the list when it ends within the
// row, else null with one "[widget]" line.
Widget* const* Widget_ListOfRow(const void* row, uint32_t count);
void Widget_UpdateList(WidgetPage* page);
void Widget_DrawTree(WidgetPage* page);
void Widget_CheckTransition(WidgetPage* page);
const WidgetStyle* Widget_FindStyle(const Widget* widget, int32_t state);
bool Widget_IsSettled(const WidgetPage* page);
float Widget_GetBlendFactor(const Widget* widget, const WidgetPage* page);
bool Widget_StylesBlend(const WidgetStyle* a, const WidgetStyle* b);
float Widget_Ease(float v);
// Adds the frame's sixtieths / duration to the progress; 1 (progress 1) once it reaches 1 or when
// the current phase has nothing to animate.
int32_t Widget_TimedStep(WidgetPage* page, float duration);
void Widget_RestoreCursor(const Widget* widget, WidgetPage* page);
void Widget_ResetCursors(Widget* const* widgets, WidgetPage* page);
void Widget_LoadStyleAssets(const WidgetStyle* style);
void Widget_LoadWidgetAssets(const Widget* widget);
void Widget_LoadListAssets(Widget* const* widgets);
void Widget_LoadPageAssets(const WidgetPage* page);
// The tracker's key of a widget: its console address, or one made from the host record's address
// for a record that has none.
uint32_t Widget_TrackerKey(const Widget* widget);

// Ready-made callbacks.
void Widget_LerpBounds(Widget* widget, WidgetPage* page, WidgetRect* out);
int32_t Widget_AlwaysChanged(Widget* widget, WidgetPage* page);
void Widget_DrawAll(Widget* widget, WidgetPage* page, const WidgetRect* rect);

// The pulse: a phase of one second and 0.5 + 0.5 sin(phase x 2 pi).
void Widget_UpdatePulse();
float Widget_GetPulse();
// Sixtieths of a second the last frame took.
float Widget_GetFrameTicks();

// ---- Content drawing (widget_draw.cpp) ----

void Widget_DrawLabel(Widget* widget, WidgetPage* page, const WidgetRect* rect);
// One clipped texture rectangle of the current texture (s, t in texels; steps in texels a pixel).
void Widget_DrawTexRect(float x, float y, float width, float height, int32_t s, int32_t t, float dsdx, float dtdy);
void Widget_DrawFrame(const WidgetFrame* frame, int32_t x, int32_t y, int32_t width, int32_t height);
void Widget_DrawImage(const WidgetImage* image, const WidgetRect* rect, float alpha, int32_t variant);
void Widget_DrawImageList(const WidgetImage* list, const WidgetRect* rect, float alpha, int32_t variant);
void Widget_DrawLabelEntry(const WidgetLabel* label, const WidgetRect* rect, float alpha, int32_t variant);
void Widget_DrawLabelList(const WidgetLabel* list, const WidgetRect* rect, float alpha, int32_t variant);
// The same between Text_Begin and Text_End.
void Widget_DrawLabelText(const WidgetLabel* label, const WidgetRect* rect, float alpha, int32_t variant);
void Widget_DrawLabelLists(const WidgetLabel* list, const WidgetRect* rect, float alpha, int32_t variant);
void Widget_ApplyTextStyle(const WidgetTextStyle* style);
void Widget_ApplyMaterial(const WidgetMaterial* material, float alpha);
void Widget_ApplyPulsedMaterial(const WidgetMaterial* material, const WidgetMaterial* other, float alpha);
void Widget_ApplyImageMaterial(const WidgetMaterial* material, float alpha);
void Widget_SetCombiner(const WidgetMaterial* material);
void Widget_SetRenderMode(const WidgetMaterial* material, float alpha);
void Widget_SetColors(const WidgetMaterial* material, float alpha);
void Widget_CallSetupList(const WidgetMaterial* material);
SpriteImage* Widget_SetupFramePart(const WidgetFramePart* part, bool tile);

// The current clip rectangle (full screen or the alternative one) and the scissor.
void Widget_UseScreenClip();
void Widget_UseAltClip();
const WidgetRect* Widget_GetClipRect();
void Widget_ApplyClipRect();
// The last scissor applied.
const WidgetRect* Widget_GetAppliedClip();
void Widget_SetClipRect(const WidgetRect* rect);
// margins: left, top, right, bottom.
void Widget_SetClipInset(const WidgetRect* rect, const int16_t* margins);
bool Widget_RectVisible(const WidgetRect* rect);

void Widget_DrawDigits(int32_t x, int32_t y, int32_t n, int32_t value);
void Widget_DrawDigitSymbol(int32_t x, int32_t y);
void Widget_DrawEtchedLine(int32_t x, int32_t y, int32_t width, float alpha);
void Widget_DrawSpriteScaled(int32_t x, int32_t y, int32_t width, int32_t height, SpriteImage* sprite);
void Widget_DrawBigImage(int32_t x, int32_t y, int32_t width, int32_t height, int32_t image_width,
                         int32_t image_height, const void* pixels, int32_t format, int32_t pixel_size);
int32_t Widget_GetImageBits(const SpriteImage* sprite);
SpriteImage* Widget_GetIconSprite(int32_t code);
void Widget_FillTiled(const WidgetSpriteRef* ref, int32_t r, int32_t g, int32_t b);
SpriteImage* Widget_GetSprite(const WidgetSpriteRef* ref);
const char* Widget_GetText(const WidgetSpriteRef* ref);
// The message formatted into the shared 255-byte buffer.
const char* Widget_FormatText(const WidgetSpriteRef* ref);
void Widget_LoadSpriteFileOf(const WidgetSpriteRef* ref);
void Widget_LoadMsgFileOf(const WidgetSpriteRef* ref);
// 1 when the screen is clear; a fade-in over the frames starts when it is black.
int32_t Widget_FadeIn(int32_t frames);
// 0 while fading, 1 when black; a clear screen starts a fade-out (mode 1 with the music, 2 with
// every sound player).
int32_t Widget_FadeOut(int32_t frames, int32_t mode);
void Widget_SetOrthoProjection();
void Widget_DrawSpriteInRect(SpriteImage* sprite, const WidgetRect* rect, const WidgetRect* texels);
void Widget_LoadSpriteBlock(SpriteImage* sprite);

// ---- Geometry (widget_geometry.cpp) ----

struct WidgetVec {
    int16_t x, y;
};
float Widget_Atan2(float y, float x);
int32_t Widget_Log2(int32_t n);
// 5.10 fixed point.
int32_t Widget_FloatToFixed(float x);
// An angle into [0, 2 pi), a difference into [-pi, pi), the sign of a 16-bit angle's direction.
float Widget_WrapAngle(float a);
float Widget_AngleDifference(float a, float b);
int32_t Widget_AngleSign(int16_t angle);
void Widget_VecSet(WidgetVec* v, int32_t x, int32_t y);
void Widget_VecAdd(WidgetVec* out, const WidgetVec* v, const WidgetRect* rect);
void Widget_VecSub(WidgetVec* out, const WidgetVec* a, const WidgetVec* b);
float Widget_VecLength(const WidgetVec* v);
void Widget_VecRotate(WidgetVec* out, const WidgetVec* v, float angle);
void Widget_VecLerp(WidgetVec* out, const WidgetVec* a, const WidgetVec* b, float f);
bool Widget_VecEqual(const WidgetVec* a, const WidgetVec* b);
void Widget_RectSet(WidgetRect* r, int32_t x, int32_t y, int32_t width, int32_t height);
void Widget_RectAdd(WidgetRect* out, const WidgetRect* r, const WidgetRect* offset);
void Widget_RectInset(WidgetRect* out, const WidgetRect* r, const int16_t* margins);
void Widget_RectIntersect(WidgetRect* out, const WidgetRect* a, const WidgetRect* b);
bool Widget_RectContains(const WidgetRect* outer, const WidgetRect* inner);
bool Widget_RectDisjoint(const WidgetRect* a, const WidgetRect* b);
bool Widget_RectEqual(const WidgetRect* a, const WidgetRect* b);
bool Widget_RectEmpty(const WidgetRect* r);
void Widget_RectCentre(WidgetVec* out, const WidgetRect* r);
void Widget_RectLerp(WidgetRect* out, const WidgetRect* from, const WidgetRect* to, float f);
// Fills a drawn size of 0 or less, a negative first texel and a negative texel size from the
// sprite (texels: s, t, texel width, texel height).
void Widget_FitRect(WidgetRect* rect, WidgetRect* texels, int32_t sprite_width, int32_t sprite_height);

// ---- Selections (widget_select.cpp) ----

int32_t Widget_StepStateAnimation(Widget* widget, WidgetPage* page);
int32_t Widget_HandleSelection(Widget* widget, WidgetPage* page);
void Widget_DrawShape(Widget* widget, WidgetPage* page, const WidgetRect* rect);
int32_t Widget_SelHandleInput(const WidgetSelection* selection, WidgetPage* record);
int32_t Widget_SelNavigate(const WidgetSelection* selection, int32_t item, int32_t direction, uint32_t mask);
void Widget_SelDraw(const WidgetSelection* selection, const WidgetRect* rect, const WidgetPage* record, float alpha,
                    bool focused);
void Widget_SelDrawCursor(const WidgetSelection* selection, const WidgetRect* rect, int32_t item, float alpha,
                          bool focused);
uint8_t* Widget_SelGetCursorByte(const WidgetSelection* selection, const WidgetPage* record);
uint32_t Widget_SelGetMask(const WidgetSelection* selection, const WidgetPage* record);
bool Widget_SelCursorDisabled(const WidgetSelection* selection, const WidgetPage* record);
void Widget_SelSetDefault(const WidgetSelection* selection, WidgetPage* record);
// The item the cursor shows: the cursor byte, or the default item when it is 0 or above the count.
int32_t Widget_SelCursorItem(const WidgetSelection* selection, const WidgetPage* record);
// Whether a position names a byte (size 1) or a mask (size 4) inside the record after the page.
bool Widget_PositionFits(int32_t position, uint32_t size, const WidgetPage* record);
