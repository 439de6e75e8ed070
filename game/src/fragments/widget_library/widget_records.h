// The widget library's records as the screens' data images hold them once lifted (and as the
// mobile-link importer builds them): host layouts of the link types in game/link/types/widget.json,
// which the generated link header checks field by field. References are host pointers (null for
// none); callbacks are host functions (a callback the lift could not resolve is refused when a
// page is bound, see widget.h). This header declares records only, so that the link header can
// include it from every layer.
#pragma once

#include <cstdint>

struct Widget;
struct WidgetPage;
struct WidgetSelItem;

struct WidgetRect {
    int16_t x, y, width, height;
};
static_assert(sizeof(WidgetRect) == 8);

// The callbacks a widget, a style and a selection name.
using WidgetInitFn = void (*)(Widget* widget, WidgetPage* page, int32_t state_count);
using WidgetEnterFn = void (*)(Widget* widget, WidgetPage* page);
using WidgetUpdateFn = int32_t (*)(Widget* widget, WidgetPage* page);
using WidgetDrawFn = void (*)(Widget* widget, WidgetPage* page, const WidgetRect* rect);
using WidgetBoundsFn = void (*)(Widget* widget, WidgetPage* page, WidgetRect* out);
// (screen record, choice: -1 cancel, an item number or 1 for a confirm; the item under the cursor
// when the selection has items, else null).
using WidgetChoiceFn = void (*)(WidgetPage* record, int32_t choice, const WidgetSelItem* item);

// Colours, render mode and combiner of a label, an image or a frame part: kept as the console's
// bytes (never converted).
struct WidgetMaterial {
    uint8_t env[4];        // r, g, b, a
    uint8_t prim[4];
    uint8_t render_mode;   // 0, 1, 2 pick a render mode; others leave it
    uint8_t setup;         // 1, 2 call a set-up list first
    uint8_t combine[2][8];  // per cycle: colour a, b, c, d, alpha a, b, c, d; combine[0][0] negative keeps it
};
static_assert(sizeof(WidgetMaterial) == 26);

struct WidgetTextStyle {
    uint32_t alignment;    // the text printer's alignment mode
    uint8_t font;          // font slot flag
    uint8_t spacing;       // letter spacing - 2
    uint8_t line_spacing;  // pixels per new line
    uint8_t spare;
};
static_assert(sizeof(WidgetTextStyle) == 8);

// A sprite (file, entry) or a message (file, entry); negative numbers: none.
struct WidgetSpriteRef {
    int16_t file;
    int16_t entry;
};
static_assert(sizeof(WidgetSpriteRef) == 4);

// A list ends at the first label whose message file is negative.
struct WidgetLabel {
    int16_t file;
    int16_t entry;  // negative: the library's fallback text
    int16_t x, y;   // from the widget's rectangle
    WidgetTextStyle style;
    uint32_t pulse;  // the colour pulses between two variants
    uint8_t spare20[4];
    const WidgetMaterial* materials[3];  // normal, highlighted, disabled
};
static_assert(sizeof(WidgetLabel) == 48);

// A list ends at the first image whose sprite file is negative.
struct WidgetImage {
    int16_t file;
    int16_t entry;
    int16_t x, y;
    int16_t width, height;              // 0 or less: the sprite's size
    int16_t s, t;                       // negative: the position modulo the sprite's size
    int16_t texel_width, texel_height;  // negative: the sprite's size
    uint8_t spare20[4];
    const WidgetMaterial* materials[3];
};
static_assert(sizeof(WidgetImage) == 48);

struct WidgetFramePart {
    int16_t file;
    int16_t entry;
    int16_t left, top, right, bottom;
    uint8_t spare12[4];
    const WidgetMaterial* material;
};
static_assert(sizeof(WidgetFramePart) == 24);

struct WidgetFrameCorner {
    int16_t s, t;
    int16_t scale;  // 32nds of a texel per pixel
    int16_t spare;
};

// Top-left, top-right, bottom-left, bottom-right corners; the inner margins clip the content.
struct WidgetFrame {
    WidgetFramePart border;
    WidgetFrameCorner corners[4];
    WidgetFramePart centre;
    int16_t centre_s, centre_t, centre_texel_width, centre_texel_height;
    int16_t inner_left, inner_top, inner_right, inner_bottom;
};
static_assert(sizeof(WidgetFrame) == 96);

struct WidgetSelItem {
    uint8_t spare0;
    uint8_t neighbours[4];  // up, down, left, right; 0 none
    uint8_t spare5;
    WidgetRect rect;        // from the widget's rectangle
    uint8_t spare14[2];
    const WidgetLabel* labels;
    const WidgetImage* images;
};
static_assert(sizeof(WidgetSelItem) == 32);

constexpr uint32_t kWidgetSelSkipDisabled = 1u << 29;  // and the free search
constexpr uint32_t kWidgetSelRestore = 1u << 30;
constexpr uint32_t kWidgetSelPointer = 1u << 31;

struct WidgetSelection {
    const WidgetSelItem* items;  // items 1..count; null: confirm and cancel only
    uint8_t count;
    uint8_t default_item;
    uint8_t spare10[2];
    int32_t cursor_position;  // the cursor byte at console byte 12 + this of the screen record
    int32_t mask_position;    // the disabled mask (u32) likewise; 0 none
    uint32_t flags;
    WidgetChoiceFn callback;
};
static_assert(sizeof(WidgetSelection) == 32);

struct WidgetStyle {
    WidgetEnterFn enter;
    WidgetUpdateFn update;
    WidgetDrawFn draw;
    WidgetBoundsFn bounds;
    WidgetRect rect;
    int32_t blend_id;  // -2 never blends, -1 always, 0 and above with another id only
    const WidgetFrame* frame;
    const WidgetSelection* selection;
    const WidgetLabel* labels;
    const WidgetImage* images;
};
static_assert(sizeof(WidgetStyle) == 80);

// A table ends at the first entry whose key is negative.
struct WidgetStyleEntry {
    int16_t key;
    uint8_t spare2[6];
    const WidgetStyle* style;
};
static_assert(sizeof(WidgetStyleEntry) == 16);

struct Widget {
    WidgetInitFn init;
    WidgetStyle style;  // every state the table does not list
    const WidgetStyleEntry* table;
};
static_assert(sizeof(Widget) == 96);
