// The widget records of the synthetic image (Widgets.h): the console form of the widget library's
// records, the set-up screen's and the relearn screen's tables, and the "widgets" area.
#include "synth_cart/Widgets.h"

#include <stdexcept>
#include <utility>

#include "game_link.h"
#include "synth_cart/Areas.h"

namespace SynthCart {

namespace {

constexpr uint32_t kEnd = 0xFFFF0000;  // a list's end: the first field negative
constexpr int kSpriteArchive = 1;
constexpr int kMessageArchive = 2;
constexpr uint32_t kCornerFile = 27;
constexpr int kPictureArchive = 8;
constexpr uint32_t kSetupBackgroundFile = 22;
// Labels and pictures are both 32-byte records, and a list of them ends with kEnd at the place of
// the next record. A one-record list therefore takes 64 bytes from its space, though just the
// first word of the second half is written.
constexpr uint32_t kRecordBytes = 32;
// It stands in byte 10 of the text and fill materials, the byte where a picture material begins
// its combiner bytes.
constexpr uint8_t kKeepCombiner = 0xFF;
// colour = texel x primitive, alpha = texel x primitive, both cycles.
constexpr uint8_t kTintCombiner[8] = {1, 15, 3, 7, 1, 7, 3, 7};

// The set-up screen's context fields the selections name (console byte 12 + p is host byte p + 20).
constexpr int32_t Position(int32_t host_offset) {
    // Host offset 77, for example, gives 57, which names console byte 69. Offsets below 20 come
    // out negative, so a field that is not used is passed as a plain 0 and not through here.
    return host_offset - 20;
}

// The texels have two bytes each, all bits set. Because the tint combiner multiplies texel by
// primitive, a white picture takes on exactly the colour of its material, which lets tests tell
// the variants apart by colour alone.
SpriteImage White(uint16_t width, uint16_t height) {
    SpriteImage s{width, height, 0, 2};
    s.pixels.assign(size_t(width) * height * 2, 0xFF);
    return s;
}

// The neighbours are in the order up, down, left, right, as one-based item numbers with 0 for
// none. With n = 4, item 0 gets {0, 2, 0, 0}, item 1 gets {1, 3, 0, 0} and item 3 gets {3, 0, 0,
// 0}.
std::array<uint8_t, 4> Column(int i, int n) {
    return {uint8_t(i > 0 ? i : 0), uint8_t(i + 2 <= n ? i + 2 : 0), 0, 0};
}

}  // namespace

// Hands out addresses in rising order and takes none back. The sum is made in 64 bits so that it
// cannot wrap past the end check.
uint32_t WidgetSpace::Take(uint32_t bytes) {
    const uint32_t at = next_;
    if (uint64_t(at) + bytes > end_) {
        throw std::length_error("the widget records do not fit their space in the window");
    }
    // Rounding up keeps the next record on a word boundary if the space starts on one: a 26-byte
    // material advances by 28. The round-up can carry next_ up to three bytes past end_, and the
    // next call then throws.
    next_ += (bytes + 3) & ~3u;
    return at;
}

// Writes 44 bytes, eleven words, so callers take 44. Signed positions and the blend go through
// unsigned casts that keep their two's complement bits; a blend of -2 becomes 0xFFFFFFFE.
void WidgetWriter::Style(uint32_t at, const WidgetStyleSpec& s) {
    w_.Put32(at, s.enter);
    w_.Put32(at + 4, s.update);
    w_.Put32(at + 8, s.draw);
    w_.Put32(at + 12, s.bounds);
    w_.Put16(at + 16, uint16_t(s.x));
    w_.Put16(at + 18, uint16_t(s.y));
    w_.Put16(at + 20, uint16_t(s.width));
    w_.Put16(at + 22, uint16_t(s.height));
    w_.Put32(at + 24, uint32_t(s.blend));
    w_.Put32(at + 28, s.frame);
    w_.Put32(at + 32, s.selection);
    w_.Put32(at + 36, s.labels);
    w_.Put32(at + 40, s.images);
}

// A widget is 52 bytes: a zero word, its base style inline at 4 to 47, and the address of its
// state table at 48, or 0 when it has none. The screens lay their widgets out with this stride.
void WidgetWriter::Widget(uint32_t at, const WidgetStyleSpec& s, uint32_t table) {
    w_.Put32(at, 0);
    Style(at + 4, s);
    w_.Put32(at + 48, table);
}

// Entries are 8 bytes, the state in the first halfword and the style's address in the second word.
// The closing state of -1 needs room too, so a caller reserves one entry more than it passes: five
// states take 6 * 8 bytes.
void WidgetWriter::Table(uint32_t at, const std::vector<std::pair<int16_t, uint32_t>>& entries) {
    for (const auto& [state, style] : entries) {
        w_.Put16(at, uint16_t(state));
        w_.Put32(at + 4, style);
        at += 8;
    }
    w_.Put16(at, 0xFFFF);
}

// The record takes 24 bytes. The items must lie one after another from `items`, since just their
// first address and their count are kept. Cursor and mask are positions in the screen's context,
// as Position makes them, not pointers.
void WidgetWriter::Selection(uint32_t at, uint32_t items, uint8_t count, int32_t cursor, int32_t mask, uint32_t flags,
                             uint32_t callback, uint8_t default_item) {
    w_.Put32(at, items);
    w_.Put8(at + 4, count);
    w_.Put8(at + 5, default_item);
    w_.Put32(at + 8, uint32_t(cursor));
    w_.Put32(at + 12, uint32_t(mask));
    w_.Put32(at + 16, flags);
    w_.Put32(at + 20, callback);
}

// Items are 24 bytes apart. The four neighbours start at byte 1, not 0, and use the one-based
// numbering of Column. Zero for labels or images means that the item has no list of its own.
void WidgetWriter::Item(uint32_t at, std::array<uint8_t, 4> neighbours, int16_t x, int16_t y, int16_t width,
                        int16_t height, uint32_t labels, uint32_t images) {
    for (int i = 0; i < 4; i++) {
        w_.Put8(at + 1 + uint32_t(i), neighbours[size_t(i)]);
    }
    w_.Put16(at + 6, uint16_t(x));
    w_.Put16(at + 8, uint16_t(y));
    w_.Put16(at + 10, uint16_t(width));
    w_.Put16(at + 12, uint16_t(height));
    w_.Put32(at + 16, labels);
    w_.Put32(at + 20, images);
}

// With `end` set, the word after the record is written as well, so the caller must own 36 bytes or
// more. Where another record follows directly, `end` has to be false and the end mark comes from
// the last record or from the caller.
void WidgetWriter::Label(uint32_t at, int16_t file, int16_t entry, int16_t x, int16_t y, uint8_t font,
                         const std::array<uint32_t, 3>& materials, bool end, uint32_t alignment, bool pulse) {
    w_.Put16(at, uint16_t(file));
    w_.Put16(at + 2, uint16_t(entry));
    w_.Put16(at + 4, uint16_t(x));
    w_.Put16(at + 6, uint16_t(y));
    w_.Put32(at + 8, alignment);
    w_.Put8(at + 12, font);
    w_.Put32(at + 16, pulse ? 1 : 0);
    for (int i = 0; i < 3; i++) {
        w_.Put32(at + 20 + 4 * uint32_t(i), materials[size_t(i)]);
    }
    if (end) {
        w_.Put32(at + kRecordBytes, kEnd);
    }
}

void WidgetWriter::Image(uint32_t at, int16_t file, int16_t x, int16_t y, const std::array<uint32_t, 3>& materials,
                         bool end) {
    w_.Put16(at, uint16_t(file));
    w_.Put16(at + 2, 0);
    w_.Put16(at + 4, uint16_t(x));
    w_.Put16(at + 6, uint16_t(y));
    // Its own size, from its first texel, all of its texels.
    w_.Put16(at + 16, 0xFFFF);
    w_.Put16(at + 18, 0xFFFF);
    for (int i = 0; i < 3; i++) {
        w_.Put32(at + 20 + 4 * uint32_t(i), materials[size_t(i)]);
    }
    if (end) {
        w_.Put32(at + kRecordBytes, kEnd);
    }
}

// The record is 26 bytes, ten bytes of colours and modes and then two 8-byte combiner cycles. The
// tint goes into bytes 4 to 6, whereas a text material carries its colour in bytes 0 to 2.
void WidgetWriter::ImageMaterial(uint32_t at, Rgb c) {
    w_.PutBytes(at, {0, 0, 0, 255, c.r, c.g, c.b, 255, 2, 1});
    // The same eight bytes are written at 10 and again at 18, so both cycles compute the same
    // product.
    for (int cycle = 0; cycle < 2; cycle++) {
        w_.PutBytes(at + 10 + 8 * uint32_t(cycle), Bytes(kTintCombiner, kTintCombiner + 8));
    }
}

// Just 11 bytes are written, as no combiner follows the keep mark. The callers still take the full
// 26 so that every material has the same size.
void WidgetWriter::TextMaterial(uint32_t at, Rgb c) {
    w_.PutBytes(at, {c.r, c.g, c.b, 255, 0, 0, 0, 255, 3, 0, kKeepCombiner});
}

// It differs from the text material in the second colour group, which repeats the colour where
// text has black.
void WidgetWriter::FillMaterial(uint32_t at, Rgb c) {
    w_.PutBytes(at, {c.r, c.g, c.b, 255, c.r, c.g, c.b, 255, 3, 0, kKeepCombiner});
}

// A frame is 80 bytes: the border part at 0, with its material at 12 and four 8-byte corner
// entries from 16, then the centre part at 48, with its material at 60 and four inner margins from
// 72. The centre names file -1 and so has no picture; its colour comes from the fill material.
void WidgetWriter::Frame(uint32_t at, uint32_t border_material, uint32_t centre_material, int16_t inner) {
    const int16_t border[6] = {int16_t(kWidgetBorderFile), 0, 8, 8, 8, 8};
    const int16_t centre[6] = {-1, -1, 8, 8, 8, 8};
    for (int i = 0; i < 6; i++) {
        w_.Put16(at + 2 * uint32_t(i), uint16_t(border[i]));
        w_.Put16(at + 48 + 2 * uint32_t(i), uint16_t(centre[i]));
    }
    w_.Put32(at + 12, border_material);
    w_.Put32(at + 60, centre_material);
    for (uint32_t corner = 0; corner < 4; corner++) {
        w_.Put16(at + 16 + 8 * corner + 4, 32);  // s 0, t 0, a texel a pixel
    }
    for (uint32_t i = 0; i < 4; i++) {
        w_.Put16(at + 72 + 2 * i, uint16_t(inner));
    }
}

namespace {

// The materials every table names: pictures and texts in their three variants, the frame's border
// and centre.
struct Materials {
    // These are addresses of records in the window. Label and Image copy all three of a set into
    // their record, so changing one material changes every label or picture that names it.
    std::array<uint32_t, 3> image, text;
    uint32_t frame, centre;
};

// Takes eight materials of 28 bytes after rounding, 224 bytes in all. Both screens call it first
// on their material space and put any further materials behind these.
Materials PutMaterials(WidgetWriter& out, WidgetSpace& space) {
    Materials m{};
    for (int v = 0; v < 3; v++) {
        m.image[size_t(v)] = space.Take(26);
        out.ImageMaterial(m.image[size_t(v)], kWidgetItemRgb[v]);
        m.text[size_t(v)] = space.Take(26);
        out.TextMaterial(m.text[size_t(v)], kWidgetTextRgb[v]);
    }
    m.frame = space.Take(26);
    out.ImageMaterial(m.frame, kWidgetFrameRgb);
    m.centre = space.Take(26);
    out.FillMaterial(m.centre, kWidgetCentreRgb);
    return m;
}

}  // namespace

// The set-up screen (fragment6): eight widgets at 0x83102000 over its pages, their records in the
// window's free bytes before them and the fixed rows of the summary panel, the stage list and the
// blink pictures at their addresses.
void PutMatchSetupWidgets(FragmentWindow& w) {
    namespace F = MatchSetupFns;
    namespace L = WidgetFns;
    // Each space ends where the next one begins, so the length check in Take is what stops one
    // kind of record from running into another. The picture space is the tightest: the 23 menu
    // items use 1472 of its 1536 bytes, which leaves room for one more item.
    WidgetWriter out(w);
    WidgetSpace labels(0x83100200, 0x83100A00), images(0x83100A00, 0x83101000), items(0x83101000, 0x83101400);
    WidgetSpace selections(0x83101400, 0x83101500), styles(0x83101500, 0x83101B00), tables(0x83101B00, 0x83101C00);
    WidgetSpace materials(0x83101C00, 0x83101E00), frames(0x83101E00, 0x83102000);
    const Materials m = PutMaterials(out, materials);
    const uint32_t frame = frames.Take(80);
    out.Frame(frame, m.frame, m.centre, 10);
    std::array<uint32_t, 3> blink[2], hint;
    for (int k = 0; k < 2; k++) {
        const uint32_t at = materials.Take(26);
        out.ImageMaterial(at, kWidgetBlinkRgb[k]);
        // All three variants name the same material, so the blink picture keeps its colour
        // whichever of the three is chosen.
        blink[k] = {at, at, at};
    }
    // Variant 0 has a colour of its own, by which the hint can be told from other pictures;
    // variants 1 and 2 repeat the colours of the ordinary ones.
    hint = {materials.Take(26), materials.Take(26), materials.Take(26)};
    out.ImageMaterial(hint[0], kWidgetHintRgb);
    out.ImageMaterial(hint[1], kWidgetItemRgb[1]);
    out.ImageMaterial(hint[2], kWidgetItemRgb[2]);

    // A menu's items in a column: a one-letter label and a picture each, 36 pixels apart; each
    // list's pictures in a column of their own, so that the summary shows the three side by side.
    auto menu = [&](uint32_t selection, int n, int column, int16_t text, int32_t cursor, int32_t mask,
                    uint32_t callback) {
        // The items are taken as one block because the selection finds them by stride; labels and
        // pictures can be taken one at a time since each item holds their addresses.
        const uint32_t first = items.Take(uint32_t(24 * n));
        for (int i = 0; i < n; i++) {
            // Each is one record and its end mark.
            const uint32_t label = labels.Take(64), image = images.Take(64);
            const int16_t y = int16_t(kSetupItemY + kSetupItemStep * i);
            out.Label(label, 44, text, int16_t(kSetupItemX - 80 * (2 - column) - 30), int16_t(y - 2), 8, m.text);
            out.Image(image, int16_t(kWidgetItemFile), int16_t(kSetupItemX - 80 * (2 - column)), y, m.image);
            out.Item(first + 24 * uint32_t(i), Column(i, n), int16_t(kSetupItemX - 80 * (2 - column) - 40),
                     int16_t(y - 4), 80, 28, label, image);
        }
        // The selection's address is passed in, since pages 1 to 3 have theirs at fixed addresses
        // while the category and preset lists take theirs from the selection space.
        out.Selection(selection, first, uint8_t(n), cursor, mask, 0, callback);
    };
    // Column 0 lies 160 pixels left of kSetupItemX, column 1 lies 80 left and column 2 at it, so
    // the three lists do not overlap when drawn together.
    menu(0x83102B4C, 4, 0, 65, Position(77), Position(96), F::kOnPage1);
    menu(0x83102B64, 7, 1, 66, Position(78), Position(92), F::kOnPage2);
    menu(0x83102F64, 3, 2, 67, Position(72), 0, F::kOnPage3);
    const uint32_t category = selections.Take(24), preset = selections.Take(24);
    menu(category, 6, 1, 68, Position(74), Position(84), F::kOnCategory);
    menu(preset, 3, 1, 69, Position(73), 0, F::kOnPresetList);
    // The stage list's ten window rows and the custom list's eight (their texts are the screen's).
    const uint32_t stage = selections.Take(24), custom = selections.Take(24);
    // Both blocks are contiguous, as Selection needs. Together with the 23 menu items they fill
    // 984 of the 1024 item bytes, so one more item fits and two do not.
    const uint32_t rows = items.Take(24 * 10), sets = items.Take(24 * 8);
    for (int i = 0; i < 10; i++) {
        out.Item(rows + 24 * uint32_t(i), Column(i, 10), 100, int16_t(64 + 26 * i), 200, 24, 0, 0);
    }
    for (int i = 0; i < 8; i++) {
        out.Item(sets + 24 * uint32_t(i), Column(i, 8), 40, int16_t(34 + 26 * i), 200, 24, 0, 0);
    }
    out.Selection(stage, rows, 10, Position(76), Position(100), 1u << 29, F::kOnStageRow);
    out.Selection(custom, sets, 8, Position(75), Position(88), 0, F::kOnCustomList);

    // The fixed rows: the summary's template and hint, the stage list's arrows, the custom panel's
    // picture and text, the blink pictures.
    out.Label(0x83103168, 44, 65, 20, 8, 8, m.text, false);
    out.Label(0x83103188, 44, 67, 20, 280, 8, m.text, false);
    // The two labels above lie 32 bytes apart and were written without an end, so their list is
    // closed here, at 0x83103188 + 32.
    w.Put32(0x831031A8, kEnd);
    out.Label(0x831031C8, 44, 69, 20, 300, 8, m.text, false);
    out.Image(0x831031E8, int16_t(kSetupPictureFile), 200, 290, hint, false);
    out.Image(0x83103208, int16_t(kSetupPictureFile), 330, 60, m.image, false);
    out.Image(0x83103228, int16_t(kSetupPictureFile), 330, 380, m.image, false);
    out.Image(0x831034C4, int16_t(kSetupPictureFile), 220, 10, m.image);
    out.Label(0x83103504, 44, 68, 20, 10, 8, m.text, false);
    // The two blink widgets have a list each with the same two records, one per blink colour, 32
    // bytes apart. No end mark is written, so nothing after the second record is touched.
    for (int k = 0; k < 2; k++) {
        const uint32_t at = k == 0 ? 0x831022F8 : 0x831023E8;
        out.Image(at, int16_t(kSetupPictureFile), 0, 0, blink[0], false);
        out.Image(at + 32, int16_t(kSetupPictureFile), 0, 0, blink[1], false);
    }

    // The styles.
    auto style = [&](const WidgetStyleSpec& s) {
        // Taking and writing in one step lets the tables below name a style inline and receive its
        // address.
        const uint32_t at = styles.Take(44);
        out.Style(at, s);
        return at;
    };
    const int16_t mx = kSetupMenuX, my = kSetupMenuY, mw = kSetupMenuW, mh = kSetupMenuH;
    // All menu pages share bounds and frame, and differ just in their selection and update
    // function.
    auto menu_style = [&](uint32_t selection, uint32_t update) {
        return style({0, update, L::kDrawAll, L::kLerpBounds, mx, my, mw, mh, 0, frame, selection, 0, 0});
    };
    // Five states and the end mark.
    const uint32_t menus = tables.Take(6 * 8);
    out.Table(menus, {{1, menu_style(0x83102B4C, L::kStepStateAnimation)},
                      {2, menu_style(0x83102B64, L::kStepStateAnimation)},
                      {3, menu_style(0x83102F64, L::kStepStateAnimation)},
                      {4, menu_style(category, F::kViewCategoryRules)},
                      {5, menu_style(preset, L::kStepStateAnimation)}});
    const WidgetStyleSpec summary{0, 0, F::kDrawSummary, F::kLerpBounds, int16_t(kSetupSummaryX), int16_t(kSetupSummaryY),
                                  260, 330, -2, 0, 0, 0, 0};
    // Works on a copy, so the base style that also goes into the widget itself stays without a
    // selection.
    auto summary_with = [&](uint32_t selection, int16_t x) {
        WidgetStyleSpec s = summary;
        s.selection = selection;
        s.x = x;
        return style(s);
    };
    // The summary beside the menu on pages 1-4, out to the right on the others.
    const uint32_t summaries = tables.Take(9 * 8), away = summary_with(0, 700);
    out.Table(summaries, {{0, away},
                          {1, summary_with(0x83102B4C, int16_t(kSetupSummaryX))},
                          {2, summary_with(0x83102B64, int16_t(kSetupSummaryX))},
                          {3, summary_with(0x83102F64, int16_t(kSetupSummaryX))},
                          {5, away}, {6, away}, {7, away}, {8, away}});
    const int16_t sx = kSetupStageX, sy = kSetupStageY;
    const uint32_t stages = tables.Take(3 * 8);
    // Both states keep the same bounds and drawing, so the list stays in place between them. State
    // 8 has no selection and another update function.
    out.Table(stages, {{7, style({0, F::kScrollStageList, F::kDrawStageList, L::kLerpBounds, sx, sy, 360, 420, 0, 0,
                                  stage, 0, 0})},
                       {8, style({0, F::kUpdateRoulette, F::kDrawStageList, L::kLerpBounds, sx, sy, 360, 420, 0, 0,
                                  0, 0, 0})}});
    const uint32_t customs = tables.Take(2 * 8);
    out.Table(customs, {{6, style({0, F::kViewCustomRules, F::kDrawCustomList, L::kLerpBounds, 180, 100, 280, 260, 0,
                                   0, custom, 0, 0})}});

    // The widgets, in drawing order, and the table.
    const uint32_t widgets = 0x83102000;
    // These are the base styles. Menu, stage list and custom list have no draw function here and
    // lie off the screen, the menu left of it at x = -mw - 40 and the other two below it at y =
    // 500; their state tables give the bounds on the screen.
    const WidgetStyleSpec specs[8] = {
        {0, 0, F::kDrawBackground, L::kLerpBounds, 0, 0, 640, 480, -2, 0, 0, 0, 0},
        {0, F::kUpdateBalloons, F::kDrawBalloons, L::kLerpBounds, 0, 0, 640, 70, -2, 0, 0, 0, 0},
        {0, 0, 0, L::kLerpBounds, int16_t(-mw - 40), my, mw, mh, 0, 0, 0, 0, 0},
        summary,
        {0, 0, 0, L::kLerpBounds, sx, 500, 360, 420, 0, 0, 0, 0, 0},
        {0, F::kUpdateBlinkA, F::kDrawBlinkA, L::kLerpBounds, int16_t(kSetupBlinkAX), int16_t(kSetupBlinkY), 32, 32, -2,
         0, 0, 0, 0},
        {0, F::kUpdateBlinkB, F::kDrawBlinkB, L::kLerpBounds, int16_t(kSetupBlinkBX), int16_t(kSetupBlinkY), 32, 32, -2,
         0, 0, 0, 0},
        {0, 0, 0, L::kLerpBounds, 180, 500, 280, 260, 0, 0, 0, 0, 0},
    };
    // Matched to specs by index, so a widget that is added or moved must be added or moved in both
    // arrays.
    const uint32_t tables_of[8] = {0, 0, menus, summaries, stages, 0, 0, customs};
    for (uint32_t i = 0; i < 8; i++) {
        out.Widget(widgets + 52 * i, specs[i], tables_of[i]);
        // The screen's widget table holds the addresses in the same order as the records, which is
        // the drawing order.
        w.Put32(0x831038A0 + 4 * i, widgets + 52 * i);
    }
    // A zero word after the eighth address ends the table.
    w.Put32(0x831038A0 + 32, 0);
}

// The relearn screen (fragment8): eight widgets over its eleven states, their records in the
// window's free bytes, the table at 0x82F03100, the sprite file and the text for a gender sign.
FragmentWindow RelearnScreenWindow() {
    namespace F = RelearnFns;
    namespace L = WidgetFns;
    FragmentWindow w(kLinkAddress_fragment8, kRomEnd_fragment8 - kRomStart_fragment8 - 0x800);
    WidgetWriter out(w);
    WidgetSpace labels(0x82F00200, 0x82F00800), items(0x82F00800, 0x82F00C00), selections(0x82F00C00, 0x82F00E00);
    WidgetSpace styles(0x82F00E00, 0x82F01600), tables(0x82F01600, 0x82F01800), materials(0x82F01800, 0x82F01A00);
    WidgetSpace frames(0x82F01A00, 0x82F01C00);
    const Materials m = PutMaterials(out, materials);
    const uint32_t frame = frames.Take(80);
    out.Frame(frame, m.frame, m.centre, 10);
    // The screen record's cursors (host offsets of MoveRelearnScreen): member, list, slot.
    constexpr int32_t kMember = 3796, kList = 3797, kSlot = 3798;
    // Lays n items out row by row and returns the first one's address for selection(). With one
    // column it links the items just as Column does.
    auto grid = [&](int n, int columns, int16_t x0, int16_t y0, int16_t dx, int16_t dy, int16_t width) {
        const uint32_t first = items.Take(uint32_t(24 * n));
        for (int i = 0; i < n; i++) {
            const int c = i % columns, r = i / columns;
            // Up, down, left, right, one-based. With six items in two columns, item 2 gets {1, 5,
            // 0, 4} and item 5 gets {4, 0, 5, 0}. The extra i + 1 < n keeps a half-filled last row
            // from linking to an item that does not exist.
            const std::array<uint8_t, 4> links = {uint8_t(i - columns >= 0 ? i - columns + 1 : 0),
                                                  uint8_t(i + columns < n ? i + columns + 1 : 0),
                                                  uint8_t(c > 0 ? i : 0), uint8_t(c + 1 < columns && i + 1 < n ? i + 2 : 0)};
            out.Item(first + 24 * uint32_t(i), links, int16_t(x0 + dx * c), int16_t(y0 + dy * r), width, 24, 0, 0);
        }
        return first;
    };
    auto selection = [&](uint32_t first, uint8_t n, int32_t cursor, uint32_t callback) {
        const uint32_t at = selections.Take(24);
        // A selection without items stores a cursor of 0; putting an unused cursor of 0 through
        // Position would store -20.
        out.Selection(at, first, n, first != 0 ? Position(cursor) : 0, 0, 0, callback);
        return at;
    };
    auto style = [&](const WidgetStyleSpec& s) {
        const uint32_t at = styles.Take(44);
        out.Style(at, s);
        return at;
    };
    const uint32_t members = selection(grid(6, 2, 4, 6, 108, 26, 104), 6, kMember, F::kOnMember);
    // Fourteen moves in two columns make seven rows; the last one starts at 36 + 26 * 6 = 192 and
    // ends at 216, just inside the list's height of 220.
    const uint32_t moves = selection(grid(14, 2, 30, 36, 168, 26, 160), 14, kList, F::kOnMove);
    const uint32_t slots = selection(grid(4, 1, 30, 110, 0, 26, 120), 4, kSlot, F::kOnSlot);
    // The messages and questions: a framed text of message file 73 and a selection without items.
    const uint32_t messages = tables.Take(8 * 8);
    std::vector<std::pair<int16_t, uint32_t>> message_states;
    const std::pair<int16_t, uint32_t> handlers[] = {{2, F::kOnMessage},   {3, F::kOnMessage},        {4, F::kOnMessage},
                                                     {7, F::kOnForgetRefused}, {8, F::kOnReplace}, {9, F::kOnAdd},
                                                     {10, F::kOnQuit}};
    for (const auto& [state, handler] : handlers) {
        const uint32_t text = labels.Take(64);
        // The state number is also the entry in message file 73, so state 7 shows entry 7.
        // WidgetsArea gives that file 12 entries, which covers the highest state here, 10.
        out.Label(text, 73, state, 24, 24, 8, m.text);
        message_states.push_back({state, style({0, L::kStepStateAnimation, L::kDrawAll, L::kLerpBounds, 120, 180, 400,
                                                120, 0, frame, selection(0, 0, 0, handler), text, 0})});
    }
    // Seven states are passed and the end mark fills the eighth place taken above.
    out.Table(messages, message_states);
    const uint32_t party = tables.Take(2 * 8), list = tables.Take(3 * 8), detail = tables.Take(2 * 8);
    const uint32_t slot_table = tables.Take(2 * 8), slot_detail = tables.Take(2 * 8);
    out.Table(party, {{1, style({0, L::kStepStateAnimation, F::kDrawParty, L::kLerpBounds, 20, 20, 240, 100, 0, frame,
                                 members, 0, 0})}});
    // In state 6 the move list stays at the same place with the same selection but has no update
    // function, while the slot table brings in its own selection for that state.
    out.Table(list, {{5, style({0, L::kStepStateAnimation, F::kDrawMoveList, L::kLerpBounds, 200, 130, 420, 220, 0,
                                frame, moves, 0, 0})},
                     {6, style({0, 0, F::kDrawMoveList, L::kLerpBounds, 200, 130, 420, 220, -2, frame, moves, 0, 0})}});
    out.Table(detail, {{5, style({0, 0, F::kDrawListMove, L::kLerpBounds, 200, 360, 420, 110, 0, frame, 0, 0, 0})}});
    out.Table(slot_table, {{6, style({0, L::kStepStateAnimation, L::kDrawShape, L::kLerpBounds, 20, 130, 160, 330, 0, 0,
                                      slots, 0, 0})}});
    out.Table(slot_detail, {{6, style({0, 0, F::kDrawSlotMove, L::kLerpBounds, 200, 360, 420, 110, 0, frame, 0, 0, 0})}});
    const uint32_t widgets = 0x82F01C00;
    // Widgets 3 to 7 have no draw function in their base style. The lists and details wait at x =
    // 700 and the message box at y = 500, both off the screen; the slot list already has its final
    // bounds, those of the member panel.
    const WidgetStyleSpec specs[8] = {
        {0, 0, F::kDrawClear, L::kLerpBounds, 0, 0, 640, 480, -2, 0, 0, 0, 0},
        {0, 0, F::kDrawParty, L::kLerpBounds, 20, 20, 240, 100, -2, frame, members, 0, 0},
        {0, 0, F::kDrawMember, L::kLerpBounds, 20, 130, 160, 330, -2, frame, 0, 0, 0},
        {0, 0, 0, L::kLerpBounds, 700, 130, 420, 220, 0, 0, 0, 0, 0},
        {0, 0, 0, L::kLerpBounds, 700, 360, 420, 110, 0, 0, 0, 0, 0},
        {0, 0, 0, L::kLerpBounds, 20, 130, 160, 330, 0, 0, 0, 0, 0},
        {0, 0, 0, L::kLerpBounds, 700, 360, 420, 110, 0, 0, 0, 0, 0},
        {0, 0, 0, L::kLerpBounds, 120, 500, 400, 120, 0, 0, 0, 0, 0},
    };
    // Matched to specs by index; the background and the member panel have no table and keep their
    // base style in every state.
    const uint32_t tables_of[8] = {0, party, 0, list, detail, slot_table, slot_detail, messages};
    for (uint32_t i = 0; i < 8; i++) {
        out.Widget(widgets + 52 * i, specs[i], tables_of[i]);
        w.Put32(0x82F03100 + 4 * i, widgets + 52 * i);
    }
    w.Put16(0x82F031C8, kWidgetBorderFile);
    w.PutText(0x82F031CC, "*");
    return w;
}

void WidgetsArea(Cart& cart) {
    // Nothing is written to this window before its image is taken; the screens' own records come
    // from the two functions above.
    cart.Place(kWidgetsTestRomStart, FragmentWindow(kLinkAddress_fragment4, 0x800).Image(0x800), "fragment4");
    cart.SetArchiveFile(kSpriteArchive, kWidgetBorderFile, SpriteFile({White(8, 8)}));
    cart.SetArchiveFile(kSpriteArchive, kWidgetItemFile, SpriteFile({White(24, 16)}));
    cart.SetArchiveFile(kSpriteArchive, kWidgetPictureFile, SpriteFile({White(32, 32)}));
    cart.SetArchiveFile(kSpriteArchive, kWidgetHandsFile, SpriteFile({White(8, 48), White(6, 72), White(2, 84)}));
    // This file, the set-up pictures and the corner brackets are added just when the cartridge
    // lacks them, so the ones an earlier area placed are kept. The sprite files above are set
    // regardless.
    if (!cart.HasArchiveFile(kPictureArchive, kSetupBackgroundFile)) {
        // The set-up screen's background, as large as a 640 x 480 picture of 16-bit texels.
        const uint16_t texel = Rgba5551(kWidgetBackgroundRgb.r, kWidgetBackgroundRgb.g, kWidgetBackgroundRgb.b);
        Bytes picture;
        // Writes 307200 texels, high byte first, 614400 bytes in all.
        for (int i = 0; i < 640 * 480; i++) {
            picture.push_back(uint8_t(texel >> 8));
            picture.push_back(uint8_t(texel));
        }
        cart.SetArchiveFile(kPictureArchive, kSetupBackgroundFile, picture);
    }
    if (!cart.HasArchiveFile(kSpriteArchive, kSetupPictureFile)) {
        cart.SetArchiveFile(kSpriteArchive, kSetupPictureFile, SpriteFile({White(32, 32)}));
    }
    if (!cart.HasArchiveFile(kSpriteArchive, kCornerFile)) {
        // The cursor's corner brackets: four 16 x 15 brackets side by side.
        cart.SetArchiveFile(kSpriteArchive, kCornerFile, SpriteFile({White(64, 15)}));
    }
    // The relearn screen's messages (file 73) and the clock's weekday names (file 61, entries 11-17;
    // the boot's files have eight entries).
    for (const auto& [file, count] : {std::pair{73u, 12u}, std::pair{61u, 18u}}) {
        std::vector<std::string> texts;
        // The file is set as a whole, so every entry from 0 up has to be made again, not just the
        // added ones. A count of 18 gives entries 0 to 17, which takes in the last weekday name.
        for (uint32_t e = 0; e < count; e++) {
            texts.push_back(MessageText(file, e));
        }
        cart.SetArchiveFile(kMessageArchive, file, MessageFile(texts));
    }
}

}  // namespace SynthCart
