// The widget library's records in the synthetic image: a writer of the console form (big-endian,
// 32-bit console addresses as references) into a fragment window, the widget tables of the free
// battle set-up screen (fragment6, in the "event-select" area) and of the move relearn screen
// (fragment8, in the "scenes" area), and the "widgets" area: the widget library's own image at the
// ROM range the widgets' test map gives it, and the sprite files the tables draw.
//
// The tables name their callbacks at the console addresses of the widgets' test map
// (game/src/fragments/widget_library/tests/map/): a program linked with that map binds them; the
// game's own map has no host code there, so the real program refuses them ("not bound").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "synth_cart/Cart.h"
#include "synth_cart/Formats.h"

namespace SynthCart {

// The widgets' test map: the widget library's ROM range and the callbacks' console addresses (the
// library's, fragment6's and fragment8's, in the map's order; the widgets' tests check them
// against the tables).
constexpr uint32_t kWidgetsTestRomStart = 0x36F0000;
constexpr uint32_t kWidgetsTestRomEnd = 0x36F1000;
namespace WidgetFns {
enum : uint32_t {
    kStepStateAnimation = 0x81800100,
    kHandleSelection = 0x81800108,
    kDrawLabel = 0x81800110,
    kDrawShape = 0x81800118,
    kDrawAll = 0x81800120,
    kAlwaysChanged = 0x81800128,
    kLerpBounds = 0x81800130,
    kPassPointer = 0x81800138,
};
}  // namespace WidgetFns
namespace MatchSetupFns {
enum : uint32_t {
    kOnPage1 = 0x83100100, kOnPage2 = 0x83100108, kOnPage3 = 0x83100110, kOnCategory = 0x83100118,
    kOnPresetList = 0x83100120, kOnCustomList = 0x83100128, kOnStageRow = 0x83100130, kDrawBackground = 0x83100138,
    kUpdateBalloons = 0x83100140, kDrawBalloons = 0x83100148, kUpdateBlinkA = 0x83100150, kUpdateBlinkB = 0x83100158,
    kDrawBlinkA = 0x83100160, kDrawBlinkB = 0x83100168, kScrollStageList = 0x83100170, kUpdateRoulette = 0x83100178,
    kViewCategoryRules = 0x83100180, kViewCustomRules = 0x83100188, kDrawSummary = 0x83100190,
    kDrawStageList = 0x83100198, kDrawCustomList = 0x831001A0, kLerpBounds = 0x831001A8,
};
}  // namespace MatchSetupFns
namespace RelearnFns {
enum : uint32_t {
    kOnMember = 0x82F00100, kOnMove = 0x82F00108, kOnSlot = 0x82F00110, kOnReplace = 0x82F00118, kOnAdd = 0x82F00120,
    kOnQuit = 0x82F00128, kOnMessage = 0x82F00130, kOnForgetRefused = 0x82F00138, kDrawClear = 0x82F00140,
    kDrawParty = 0x82F00148, kDrawMember = 0x82F00150, kDrawMoveList = 0x82F00158, kDrawListMove = 0x82F00160,
    kDrawSlotMove = 0x82F00168,
};
}  // namespace RelearnFns

// The colours the tables draw in, for the tests that read the pictures back: the frames' border
// and centre, the items' images and labels in their three variants (normal, highlighted,
// disabled), the two blink pictures and the summary's hint.
inline constexpr Rgb kWidgetFrameRgb{220, 80, 60};
inline constexpr Rgb kWidgetCentreRgb{30, 40, 90};
inline constexpr Rgb kWidgetItemRgb[3] = {{90, 160, 230}, {250, 220, 60}, {110, 110, 110}};
inline constexpr Rgb kWidgetTextRgb[3] = {{240, 240, 240}, {255, 255, 0}, {120, 120, 120}};
inline constexpr Rgb kWidgetBlinkRgb[2] = {{255, 120, 200}, {60, 230, 230}};
inline constexpr Rgb kWidgetHintRgb{60, 200, 80};
// The set-up screen's background picture (file 22 of archive 8), flat.
inline constexpr Rgb kWidgetBackgroundRgb{40, 88, 56};
// The sprite files of the "widgets" area: an 8 x 8 frame border, a 24 x 16 item picture, a
// 32 x 32 picture and the clock's hands, each white (the materials colour them).
inline constexpr uint16_t kWidgetBorderFile = 470;
inline constexpr uint16_t kWidgetItemFile = 471;
inline constexpr uint16_t kWidgetPictureFile = 472;
// The set-up screen's own pictures (the blink pictures, the hint, the stage list's arrows, the
// custom panel's picture): file 118, which the screen loads itself, one 32 x 32 white picture.
inline constexpr uint16_t kSetupPictureFile = 118;
// The clock's hands: hour, minute and second (8 x 48, 6 x 72, 2 x 84), white.
inline constexpr uint16_t kWidgetHandsFile = 473;

// Where the set-up screen's synthetic table puts its widgets (their rectangles at rest on a page),
// for the read-back: the menu of pages 1-4 with its frame, its items' pictures 40 pixels apart,
// the summary panel with the other pages' items, the stage list and the two blink pictures.
inline constexpr int kSetupMenuX = 40, kSetupMenuY = 100, kSetupMenuW = 300, kSetupMenuH = 320;
inline constexpr int kSetupItemX = 240, kSetupItemY = 50, kSetupItemStep = 36;
inline constexpr int kSetupSummaryX = 360, kSetupSummaryY = 100;
inline constexpr int kSetupStageX = 150, kSetupStageY = 40;
inline constexpr int kSetupBlinkAX = 590, kSetupBlinkBX = 18, kSetupBlinkY = 430;

// A bump allocator over an address range of a window: each record at the next free address.
class WidgetSpace {
  public:
    WidgetSpace(uint32_t start, uint32_t end) : next_(start), end_(end) {}
    uint32_t Take(uint32_t bytes);

  private:
    uint32_t next_, end_;
};

// One style in console form (44 bytes): the callbacks' and records' console addresses.
struct WidgetStyleSpec {
    uint32_t enter = 0, update = 0, draw = 0, bounds = WidgetFns::kLerpBounds;
    int16_t x = 0, y = 0, width = 0, height = 0;
    int32_t blend = 0;
    uint32_t frame = 0, selection = 0, labels = 0, images = 0;
};

// Console-form records written into a window.
class WidgetWriter {
  public:
    explicit WidgetWriter(FragmentWindow& w) : w_(w) {}
    void Style(uint32_t at, const WidgetStyleSpec& s);
    void Widget(uint32_t at, const WidgetStyleSpec& s, uint32_t table);
    // Entries {state, style}, then the end.
    void Table(uint32_t at, const std::vector<std::pair<int16_t, uint32_t>>& entries);
    void Selection(uint32_t at, uint32_t items, uint8_t count, int32_t cursor, int32_t mask, uint32_t flags,
                   uint32_t callback, uint8_t default_item = 1);
    void Item(uint32_t at, std::array<uint8_t, 4> neighbours, int16_t x, int16_t y, int16_t width, int16_t height,
              uint32_t labels, uint32_t images);
    // A label list of one label and its end (64 bytes), or one label alone (end = false).
    void Label(uint32_t at, int16_t file, int16_t entry, int16_t x, int16_t y, uint8_t font,
               const std::array<uint32_t, 3>& materials, bool end = true, uint32_t alignment = 0, bool pulse = false);
    // An image list of one picture at its own size and its end (64 bytes), or one alone.
    void Image(uint32_t at, int16_t file, int16_t x, int16_t y, const std::array<uint32_t, 3>& materials,
               bool end = true);
    // An image material (texel x the primitive colour) or a text material (the first text colour).
    void ImageMaterial(uint32_t at, Rgb colour);
    void TextMaterial(uint32_t at, Rgb colour);
    // A frame of the border sprite (8-pixel corners and edges) over a filled centre.
    void Frame(uint32_t at, uint32_t border_material, uint32_t centre_material, int16_t inner);
    void FillMaterial(uint32_t at, Rgb colour);

  private:
    FragmentWindow& w_;
};

// The widget records of fragment6 and fragment8 written into their windows.
void PutMatchSetupWidgets(FragmentWindow& w);
FragmentWindow RelearnScreenWindow();
void WidgetsArea(Cart& cart);

}  // namespace SynthCart
