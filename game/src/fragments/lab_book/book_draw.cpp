// fragment32: the book's frame: the background, the panels' frames, the list page, the entry page,
// the list-order menu, the type search and the hints, each region drawn only while its redraw
// counter is set (the frame buffers keep the rest).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/species.h"
#include "fragments/lab_book/book.h"
#include "fragments/lab_library/lab_commands.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/video.h"

using namespace LabCommands;

namespace {

// Draws one frame of the book from gBook and the record. Book_Draw chooses the path: while a panel
// is moving it clears and frames the panels and stops there, otherwise it renders the model view
// first, begins the frame and lets Book_DrawContent lay down backgrounds, frames, the current page
// and the model image in that order. The two image pointers below carry the rendered view from one
// function to the other. Redraw counters are tested here but not counted down, so a region stays
// due until other code lowers its counter. Drawing also advances a few animation frames, so it is
// not free of side effects.
constexpr int32_t kMessageFile = 40;
constexpr uint32_t kClearFill = 0x00010001;
constexpr int16_t kInfoBox[4] = {67, 64, 180, 132};
constexpr int16_t kTextBox[4] = {124, 322, 451, 108};
constexpr int16_t kListBox[4] = {311, 64, 264, 210};

void* g_smallImage;
void* g_largeImage;

int32_t Order() {
    return gBookRecord != nullptr ? gBookRecord->listOrder : 0;
}
bool FormOrder() {
    return Order() == 4 || Order() == 5;
}
// formsSeen is the number of recorded letters, so this asks whether the record holds all 26.
bool AllFormsSeen() {
    return gBookRecord != nullptr && gBookRecord->formsSeen >= 26;
}
// Form lists also set secondaryList, so the order is tested as well to leave orders 4 and 5 out.
bool SearchResult() {
    return gBookRecord != nullptr && gBookRecord->secondaryList != 0 && Order() <= 2;
}
const char* Text(int32_t file, int32_t entry) {
    const char* t = Msg_Get(file, entry);
    // A missing message becomes an empty string, so the result can go directly into a %s or a text
    // call.
    return t != nullptr ? t : "";
}

// A self-contained sprite draw with its own setup and end lists. It replaces the sprite state, so
// it must not be called between loading a shared texture and the rectangles that use it.
void Draw(int32_t file, int32_t image, int32_t x, int32_t y, int32_t r, int32_t g, int32_t b, int32_t flags = 0) {
    SpriteImage* s = Sprite_Get(file, image);
    if (s == nullptr) {
        return;
    }
    CallList(kSpriteSetupList);
    Sync();
    Env(Rgba(r, g, b, 255));
    Sprite_DrawFlags(x, y, s, 0, uint16_t(flags), 0);
    CallList(kSpriteEndList);
}

void ClearRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Panels that are still tiny can give a width or height of zero or less once their border is
    // taken off, and those draw nothing.
    if (w <= 0 || h <= 0) {
        return;
    }
    CallList(kFillSetupList);
    FillColour(kClearFill);
    // The lower right corner is inclusive, hence the - 1: the list box at 311, 64 with size 264 x
    // 210 fills up to 574, 273.
    FillRect(x, y, x + w - 1, y + h - 1);
}

void Label(int32_t font, int32_t x, int32_t y, int32_t align, const char* text, int32_t r = 255, int32_t g = 255,
           int32_t b = 255) {
    Text_SetFont(font, 1);
    Text_SetColor(r, g, b, 255);
    Text_DrawAligned(x, y, align, text);
}

void DrawFrame(int32_t x, int32_t y, int32_t w, int32_t h) {
    Book_DrawPanelFrame(x, y, w, h);
}

void Book_DrawFrames() {
    SpriteImage* frame = Sprite_Get(334, 2);
    if (frame == nullptr) {
        return;
    }
    CallList(kSpriteSetupList);
    Sync();
    Env(Rgba(255, 255, 255, 255));
    // Loaded once for all the frames that follow, since Book_DrawPanelFrame only issues
    // rectangles.
    Sprite_LoadTexture(frame);
    for (const BookPanel& p : gBook.panels) {
        // A panel that is opening or closing is framed on every call; an open one only while its
        // counter is set.
        if (p.redraw != 0 || p.state != 1) {
            DrawFrame(p.rect[0], p.rect[1], p.rect[2], p.rect[3]);
        }
    }
    if (gBook.scrollBar != 0 && gBook.pageMode == 0) {
        DrawFrame(286, 58, 19, 222);
    }
    CallList(kSpriteEndList);
    if (gBook.scrollBar != 0 && gBook.pageMode == 0) {
        // Drawn after the frame batch has ended because Draw sets up a different sprite.
        Draw(267, 0, 291, gBook.knob, 255, 255, 255);
    }
}

void DrawListPage() {
    const LabScrollList* c = gBook.inUse;
    if (c == nullptr) {
        return;
    }
    // Rows move by pixels while scrolling, so the first and last can be partly outside the box and
    // are cut off here.
    Gfx_SetScissor(&gGfxWritePos, kListBox[0], kListBox[1], kListBox[2], kListBox[3]);
    // Between two rows an eighth one comes into view. With offset 12, row 7 starts at 64 - 12 +
    // 210 = 262 and shows its top 12 pixels above the box's end at 274.
    const int32_t between = c->offset != 0 ? 1 : 0;
    const int32_t rows = (gBook.length < 7 ? gBook.length : 7) + between;
    for (int32_t row = 0; row < rows; row++) {
        const int32_t i = c->top + row;
        if (i >= gBook.length) {
            break;
        }
        const int32_t y = 64 - c->offset + 30 * row;
        const bool cursor = i == c->selected;
        Draw(264, FormOrder() ? 5 : 4, 311, y, cursor ? 90 : 240, cursor ? 180 : 255, cursor ? 255 : 220);
        const int32_t number = Book_ListEntry(i);
        const int32_t status = BookLib_GetStatus(number);
        if (status >= 2) {
            // Picture 6 starts the set for status 2 and picture 0 the set for status 3. The
            // cursor's row adds the animation frame to that base, and frames 12-15 are mirrored.
            int32_t image = status == 2 ? 6 : 0;
            int32_t flags = 0;
            if (cursor) {
                image += gBookMarkFrames[gBook.highlightFrame & 15];
                flags = gBook.highlightFrame >= 12 ? kSpriteFlipX : 0;
            }
            Draw(265, image, FormOrder() ? 331 : 396, 66 - c->offset + 30 * row, 255, 255, 255, flags);
        }
        if (FormOrder()) {
            // The form index counts from 1, so 1 gives 'a'. Book_DrawLetter ignores characters
            // outside a-z.
            const char letter[2] = {char('a' + BookLib_FormIndex(number) - 1), 0};
            Book_DrawLetters(484, 68 - c->offset + 30 * row, 0, letter);
            Label(8, 370, 68 - c->offset + 30 * row, 0, Species_GetName(201));
        } else {
            char digits[12];
            std::snprintf(digits, sizeof digits, "%03d", number >= 254 ? 201 : number);
            // Each digit is placed separately, 13 pixels apart, so the columns line up whatever
            // the digit widths: 7 prints 0, 0, 7 at x 339, 352 and 365.
            for (int32_t k = 0; k < 3; k++) {
                const char d[2] = {digits[k], 0};
                Label(4, 339 + 13 * k, 70 - c->offset + 30 * row, 0, d);
            }
            // An entry without a status shows its number but not its name.
            if (status != 0) {
                Label(8, 430, 68 - c->offset + 30 * row, 0, Species_GetName(number >= 254 ? 201 : number));
            }
        }
    }
    // Back to the full screen, or the text and summary below would be clipped to the list box.
    Gfx_SetScissor(&gGfxWritePos, 0, 0, 640, 480);
    if (gBook.text != 0) {
        if (SearchResult()) {
            Label(8, 142, 332, 0, Text(kMessageFile, 24));
            char line[160];
            // The same test as in Book_SetTypeFilter, reversed. The two have to agree or the
            // caption would name types that were not searched for.
            const bool two = gBook.wheel[1] != 0 && Book_GetWheelType(0, 0) != Book_GetWheelType(1, 0);
            if (two) {
                std::snprintf(line, sizeof line, "%s%s%s%s", Text(13, 1), Book_GetWheelTypeName(0, 0), Text(13, 22),
                              Book_GetWheelTypeName(1, 0));
            } else {
                std::snprintf(line, sizeof line, "%s%s", Text(13, 1), Book_GetWheelTypeName(0, 0));
            }
            Label(8, 142, 374, 0, line);
            std::snprintf(line, sizeof line, "%d", gBook.length);
            Label(8, 142, 400, 0, line);
        } else if (!FormOrder()) {
            Text_SetLineSpacing(26);
            Label(8, 174, 353, 0, Text(kMessageFile, 23));
        } else if (AllFormsSeen()) {
            // The message follows the form index: index 1 reads entry 40 and index 26 reads entry
            // 65.
            Label(8, 290, 381, 1, Text(kMessageFile, 39 + BookLib_FormIndex(gBook.species)));
        }
    }
    if (gBook.info != 0) {
        Book_DrawSummary();
    }
}

void DrawEntryPage() {
    // Names and texts are looked up by species, so form numbers become 201 here, while the status
    // below is asked for the number itself.
    const int32_t species = gBook.species >= 254 ? 201 : gBook.species;
    const int32_t status = BookLib_GetStatus(gBook.species);
    static const int32_t kTabX[3] = {67, 127, 187};
    for (int32_t t = 0; t < 3; t++) {
        if (gBook.tabs[t] != 0 && t != gBook.tab) {
            Draw(264, 1 + t, kTabX[t], 213, 190, 210, 200);
        }
    }
    // The chosen tab goes last so that it lies on top where tabs touch.
    if (gBook.tabs[gBook.tab] != 0) {
        Draw(264, 1 + gBook.tab, kTabX[gBook.tab], 213, 140, 160, 255);
    }
    // The description at the end is behind this return too, so it appears only in frames where
    // info is set along with text. The form orders show the summary in place of the species' data.
    if (gBook.info == 0 || FormOrder()) {
        if (gBook.info != 0) {
            Book_DrawSummary();
        }
        return;
    }
    if (status >= 2) {
        const int32_t a = Species_GetType1(species), b = Species_GetType2(species);
        // A species with one type gets a single icon, in the right-hand place.
        if (a != b) {
            BookLib_DrawTypeIcon(191, 72, a);
        }
        BookLib_DrawTypeIcon(213, 72, b);
    }
    Label(16, 157, 96, 1, Species_GetName(species));
    if (status < 2) {
        Label(4, 204, 152, 2, Text(kMessageFile, 39));
        Label(4, 204, 172, 2, Text(kMessageFile, 39));
    } else {
        // These tables count from 0, so species 1 reads entry 0. Below status 2 both values are
        // replaced by the placeholder message.
        Label(4, 204, 152, 2, Text(2, species - 1));
        Label(4, 204, 172, 2, Text(3, species - 1));
    }
    char line[160];
    std::snprintf(line, sizeof line, "%s%03d", Text(13, 17), species);
    Label(4, 81, 74, 0, line);
    std::snprintf(line, sizeof line, "%s%s", Text(1, species - 1), Text(kMessageFile, 6));
    Label(4, 81, 132, 0, line);
    Label(4, 81, 152, 0, Text(kMessageFile, 7));
    Label(4, 207, 152, 0, Text(kMessageFile, 9));
    Label(4, 81, 172, 0, Text(kMessageFile, 8));
    Label(4, 207, 172, 0, Text(kMessageFile, 10));
    if (gBook.text != 0) {
        if (status < 2) {
            Label(8, 349, 364, 1, Text(kMessageFile, 38));
        } else {
            Text_SetLineSpacing(32);
            Label(16, 142, 332, 0, Text(gBook.descriptionFile, species - 1));
        }
    }
}

void DrawMenuPage() {
    const bool first = Book_FirstGeneration();
    static const int16_t kBars[4] = {75, 126, 177, 228};
    // A first-generation cartridge has no bar for entry 0, but the remaining entries keep their
    // usual places. The count must not exceed the four positions in kBars.
    for (int32_t e = first ? 1 : 0; e < gBook.menu.count; e++) {
        const uint8_t* c = &gBookMenuColours[6 * e];
        Book_DrawMenuBar(0, 372, kBars[e], 197, c[0], c[1], c[2]);
        Label(4, 469, kBars[e] + 10, 1, Text(kMessageFile, 17 + e));
    }
    // Each entry has six colour bytes, three for the plain bar and three for its highlight: entry
    // 2 starts at byte 12 and its highlight at byte 15. The mask keeps the index within four
    // entries.
    const uint8_t* c = &gBookMenuColours[6 * (gBook.menu.selected & 3)];
    // menu.bar is the height the marker circles around, and the bar's top edge is 18 above it.
    // Drawn over the plain bars, so the highlight can glide between them.
    Book_DrawMenuBar(gBook.titlePulse.value, 372, gBook.menu.bar - 18, 197, c[3], c[4], c[5]);
    Book_DrawMenuMarker();
    if (gBook.text != 0) {
        Label(8, 142, 332, 0, Text(kMessageFile, 0));
        Label(8, 142, 375, 0, Text(kMessageFile, 17 + gBook.menu.selected));
        Label(4, 142, 401, 0, Text(kMessageFile, 27 + gBook.menu.selected));
    }
    if (gBook.info != 0) {
        Book_DrawSummary();
    }
}

void DrawSearchPage() {
    for (int32_t w = 0; w < 2; w++) {
        Draw(335, w, 389, w == 0 ? 89 : 145, 255, 255, 255);
        static const int32_t kBlink[8] = {0, 1, 2, 3, 4, 3, 2, 1};
        // The arrows of the selected wheel run back and forth through pictures 0 to 4 in eight
        // steps, so blink 6 shows picture 2. Other rows rest on picture 4.
        const int32_t picture = gBook.menu.selected == w ? kBlink[gBook.blink & 7] : 4;
        Draw(292, picture, 370, w == 0 ? 95 : 150, 255, 255, 255);
        Draw(292, picture, 538, w == 0 ? 95 : 150, 255, 255, 255, kSpriteFlipX);
    }
    Book_DrawMenuBar(0, 372, 183, 197, 240, 255, 220);
    Book_DrawMenuBar(0, 372, 224, 197, 240, 255, 220);
    // Selections 0 and 1 are the wheels, which blink their arrows instead; only the two buttons
    // below get the sliding highlight.
    if (gBook.menu.selected >= 2) {
        Book_DrawMenuBar(gBook.titlePulse.value, 372, gBook.menu.bar - 18, 197, 90, 180, 255);
    }
    Book_DrawMenuMarker();
    Book_DrawWheels();
    Label(4, 374, 72, 0, Text(kMessageFile, 33));
    Label(4, 374, 128, 0, Text(kMessageFile, 34));
    Label(4, 469, 193, 1, Text(kMessageFile, 21));
    Label(4, 469, 234, 1, Text(kMessageFile, 22));
    if (gBook.text != 0) {
        // The no-match text comes before the searching text, and the instructions show only when
        // neither applies.
        if (gBook.messageTimer >= 1) {
            Label(8, 142, 374, 0, Text(kMessageFile, 35));
        } else if (gBook.searchCountdown != 0) {
            Label(8, 142, 332, 0, Text(kMessageFile, 37));
        } else {
            Label(8, 142, 332, 0, Text(kMessageFile, 2));
            Label(8, 142, 374, 0, Text(kMessageFile, 26));
        }
    }
    // The waiting picture turns twice as fast during a search. It cycles through 0-14, so 14 + 2
    // comes round to 1, and it advances on every draw of this page.
    const int32_t frames = gBook.searchCountdown != 0 ? 2 : 1;
    Draw(155, gBook.waitFrame, 506, 366, 255, 255, 255);
    gBook.waitFrame = uint8_t((gBook.waitFrame + frames) % 15);
}

void DrawHints() {
    const bool page3 = gBook.pageMode == 3, page2 = gBook.pageMode == 2;
    // The first hint is dimmed when it cannot be used: on the search page, and in the form orders
    // until all the letters are recorded, where its text is left out as well.
    const bool firstDim = (FormOrder() && !AllFormsSeen()) || page3;
    Draw(264, 0, 67, 213, firstDim ? 80 : 240, firstDim ? 85 : 255, firstDim ? 73 : 220);
    Draw(264, 0, 67, 244, page2 ? 80 : 240, page2 ? 85 : 255, page2 ? 73 : 220);
    const bool firstLine = !FormOrder() || AllFormsSeen();
    const int32_t grey1 = page3 ? 110 : 255, grey2 = page2 ? 110 : 255;
    if (firstLine) {
        Label(8, 125, 218, 0, Text(kMessageFile, FormOrder() ? 31 : 1), grey1, grey1, grey1);
        Draw(50, 1, 89, 216, grey1, grey1, grey1);
    }
    Label(8, 125, 249, 0, Text(kMessageFile, FormOrder() ? 32 : 2), grey2, grey2, grey2);
    Draw(50, FormOrder() ? 1 : 0, 89, 247, grey2, grey2, grey2);
}

}  // namespace

// Needs the frame texture already loaded and the sprite setup active, as Book_DrawFrames arranges.
// Below 16 pixels the two 8-pixel corners would overlap, so nothing is drawn.
void Book_DrawPanelFrame(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w < 16 || h < 16) {
        return;
    }
    // Corners 8 x 8 at the texture's corners (s, t in 10.5), edges stretched from its middle.
    Gfx_TexRect(x, y, 8, 8, 0, 0, 1024, 1024, 0);
    Gfx_TexRect(x + w - 8, y, 8, 8, 16 << 5, 0, 1024, 1024, 0);
    Gfx_TexRect(x, y + h - 8, 8, 8, 0, 16 << 5, 1024, 1024, 0);
    Gfx_TexRect(x + w - 8, y + h - 8, 8, 8, 16 << 5, 16 << 5, 1024, 1024, 0);
    // A step of 0 along the edge repeats one texel over the whole length, while 1024 is one texel
    // per pixel. A 19-pixel frame has only 3 pixels of edge between its corners.
    Gfx_TexRect(x + 8, y, w - 16, 8, 8 << 5, 0, 0, 1024, 0);
    Gfx_TexRect(x + 8, y + h - 8, w - 16, 8, 8 << 5, 16 << 5, 0, 1024, 0);
    Gfx_TexRect(x, y + 8, 8, h - 16, 0, 8 << 5, 1024, 0, 0);
    Gfx_TexRect(x + w - 8, y + 8, 8, h - 16, 16 << 5, 8 << 5, 1024, 0, 0);
}

void Book_FillPattern(int32_t x, int32_t y, int32_t w, int32_t h) {
    SpriteImage* tile = Sprite_Get(264, 6);
    if (tile == nullptr) {
        return;
    }
    CallList(kSpriteSetupList);
    Sync();
    Env(Rgba(100, 110, 120, 255));
    // Whole tiles are drawn past the right and bottom sides, and the scissor trims them to the
    // rectangle.
    Gfx_SetScissor(&gGfxWritePos, int16_t(x), int16_t(y), int16_t(w), int16_t(h));
    const int32_t tw = Sprite_GetWidth(tile), th = Sprite_GetHeight(tile);
    // The size tests matter because a tile without width or height would never advance the loops.
    for (int32_t ty = y; tw > 0 && th > 0 && ty < y + h; ty += th) {
        for (int32_t tx = x; tx < x + w; tx += tw) {
            Sprite_Draw(tx, ty, tile, 0, 0);
        }
    }
    Gfx_SetScissor(&gGfxWritePos, 0, 0, 640, 480);
    CallList(kSpriteEndList);
}

void Book_DrawMenuBar(int32_t highlight, int32_t x, int32_t y, int32_t width, int32_t r, int32_t g, int32_t b) {
    SpriteImage* bar = Sprite_Get(455, 0);
    if (bar == nullptr) {
        return;
    }
    CallList(kSpriteSetupList);
    Sync();
    // A highlight of 0 selects the opaque mode with alpha 255, so a pulse that reaches 0 draws a
    // solid bar, not an invisible one.
    RenderMode(highlight != 0 ? 0x0C184340u : kRenderPieces);
    Env(Rgba(r, g, b, highlight != 0 ? highlight : 255));
    Sprite_LoadTexture(bar);
    const int32_t bw = Sprite_GetWidth(bar);
    // The texture step stretches the picture across the asked width; a picture half as wide as the
    // bar gives 512, half a texel per pixel. The width must not be 0.
    Gfx_TexRect(x, y, width, Sprite_GetHeight(bar), 0, 0, bw > 0 ? LabUi_Round(float(bw) * 1024.0f / float(width)) : 0,
                1024, 0);
    CallList(kSpriteEndList);
}

void Book_DrawMenuMarker() {
    for (int32_t k = 0; k < 4; k++) {
        // A full turn is 65536, so the four points stand 16384 apart. The cast wraps the sum: an
        // angle of 60000 puts the second point at 10848.
        const double a = double(uint16_t(gBook.menu.angle + k * 16384)) * 6.283185307179586 / 65536.0;
        const int32_t x = 336 + int32_t(std::lround(12.0 * std::cos(a)));
        const int32_t y = gBook.menu.bar + int32_t(std::lround(12.0 * std::sin(a)));
        if (k % 2 == 0) {
            Draw(196, 1, x - 4, y - 4, 255, 255, 255);
        } else {
            Draw(196, 1, x - 4, y - 4, 155, 155, 0);
        }
    }
}

void Book_DrawWheels() {
    Gfx_SetScissor(&gGfxWritePos, 391, 0, 140, 480);
    for (int32_t w = 0; w < 2; w++) {
        const LabDial& d = gBook.wheels[w];
        const bool still = d.motion == 0 && d.accumulator == 0;
        // At rest only the current name is needed; while turning, the next one is drawn 140 pixels
        // to the right.
        for (int32_t k = 0; k < (still ? 1 : 2); k++) {
            uint8_t colour[3] = {255, 255, 255};
            const int32_t type = Book_GetWheelType(w, k);
            if (type != 255) {
                LabUi_GetTypeColor(colour, uint8_t(type));
            }
            // The accumulator slides both names left together: at 35 they are centred on 426 and
            // 566, and the 140-pixel scissor hides what lies outside the wheel.
            Label(4, 461 + 140 * k - d.accumulator, w == 0 ? 96 : 152, 1, Book_GetWheelTypeName(w, k), colour[0],
                  colour[1], colour[2]);
        }
    }
    Gfx_SetScissor(&gGfxWritePos, 0, 0, 640, 480);
}

void Book_DrawSummary() {
    const BookRecord* r = gBookRecord;
    if (r == nullptr) {
        return;
    }
    Label(8, 157, 74, 1, gLabShared.trainerName);
    Label(4, 115, 100, 0, Text(13, 9));
    char line[32];
    std::snprintf(line, sizeof line, "%05u", unsigned(gLabShared.trainerId));
    // Set directly because Label passes 1 as the second argument where this line needs 0. The
    // colour is still the white of the Label call above.
    Text_SetFont(4, 0);
    Text_DrawAligned(151, 100, 0, line);
    if (!FormOrder()) {
        const int32_t counts[3] = {r->seenCount, r->ownedCount, r->heldCount};
        for (int32_t k = 0; k < 3; k++) {
            std::snprintf(line, sizeof line, "%3d", counts[k]);
            Label(4, 236, 132 + 20 * k, 2, line);
            Label(4, 77, 132 + 20 * k, 0, Text(kMessageFile, 3 + k));
        }
    } else {
        std::snprintf(line, sizeof line, "%2d", r->formsSeen);
        Label(4, 236, 152, 2, line);
        std::snprintf(line, sizeof line, "%2d", r->formsHeld);
        Label(4, 236, 172, 2, line);
        Label(4, 77, 152, 0, Text(kMessageFile, 4));
        Label(4, 77, 172, 0, Text(kMessageFile, 5));
        Label(8, 157, 124, 1, Text(kMessageFile, 20));
    }
}

void Book_DrawLetter(int32_t x, int32_t y, int32_t letter) {
    SpriteImage* glyphs = Sprite_Get(123, 0);
    if (glyphs == nullptr || letter < 'a' || letter > 'z') {
        return;
    }
    const int32_t i = letter - 'a';
    CallList(kSpriteSetupList);
    Sync();
    Env(Rgba(255, 255, 255, 255));
    Sprite_LoadTexture(glyphs);
    // The sheet has four 20-pixel cells to a row, and the shift converts texels to 10.5 fixed
    // point. For 'g', index 6, that is column 2 of row 1, texel 40, 20.
    Gfx_TexRect(x, y, 20, 20, (i % 4) * 20 << 5, (i / 4) * 20 << 5, 1024, 1024, 0);
    CallList(kSpriteEndList);
}

void Book_DrawLetters(int32_t x, int32_t y, int32_t alignment, const char* text) {
    const int32_t n = int32_t(std::strlen(text));
    if (alignment == 2) {
        // Glyphs are 20 wide but advance by 19, so n letters cover 19n + 1 pixels: three letters
        // take 58, which moves a right-aligned text left by 58 and a centred one by 29.
        x -= n * 19 + 1;
    } else if (alignment == 1) {
        x -= (n * 19 + 1) / 2;
    }
    for (int32_t i = 0; i < n; i++) {
        Book_DrawLetter(x + 19 * i, y, text[i]);
    }
}

void Book_DrawContent(int32_t mode) {
    // The background covers everything, so the separate clears are needed only in frames without
    // it.
    if (gBook.whole != 0) {
        if (gLabBackground != nullptr) {
            Gfx_DrawBackground(gLabBackground);
        }
        if (Book_FirstGeneration() || (gBookRecord != nullptr && gBookRecord->ownedCount > 99)) {
            Draw(266, 0, 58, 346, 255, 255, 255);
        }
    } else {
        if (gBook.pageMode == 2 || gBook.pageMode == 3) {
            ClearRect(kListBox[0], kListBox[1], kListBox[2], kListBox[3]);
        }
        if (gBook.scrollBar != 0) {
            ClearRect(286, 58, 19, 222);
        }
        if (gBook.title != 0 && gBookRecord != nullptr) {
            // The title is right-aligned at 574, so its old text is cleared leftwards from there
            // by the recorded width.
            ClearRect(574 - gBookRecord->titleWidth, 39, gBookRecord->titleWidth, 16);
        }
    }
    if (Book_AnyPanelRedraw() || gBook.scrollBar != 0 || gBook.whole != 0) {
        Book_DrawFrames();
    }
    if (gBook.arrows != 0) {
        bool up = false, down = false;
        if (gBook.pageMode == 0 && gBook.inUse != nullptr) {
            // Up also shows in mid-scroll, when a row is partly hidden. Down goes out at the end
            // of the list: with 20 entries and 7 rows, top 12 still shows it and top 13 does not.
            up = gBook.inUse->top > 0 || gBook.inUse->offset != 0;
            down = gBook.inUse->top + gBook.inUse->rows < gBook.length;
        } else if (gBook.pageMode == 1) {
            up = gBook.knownAbove != 0;
            down = gBook.knownBelow != 0;
        }
        LabUi_DrawScrollArrows(up, 336, 47, 336, 47, down, 352, 282, 352, 282);
    }
    if (gBook.info != 0) {
        Book_FillPattern(kInfoBox[0], kInfoBox[1], kInfoBox[2], kInfoBox[3]);
    }
    // Filling the whole text box already covers both smaller patches, so the waiting picture's and
    // the model's places are refilled on their own only when the box is not.
    if (gBook.text != 0) {
        Book_FillPattern(kTextBox[0], kTextBox[1], kTextBox[2], kTextBox[3]);
    } else if (gBook.pageMode == 3 || (gBook.pageMode == 0 && gBookRecord != nullptr && gBookRecord->secondaryList)) {
        Book_FillPattern(506, 366, 64, 54);
    }
    if (gBook.text == 0 && gBook.pageMode == 0) {
        // Has to use the same x as the image strips further down, or the previous model picture
        // would show through beside the new one.
        Book_FillPattern(SearchResult() ? 398 : 453, 324, 100, 100);
    }
    if (gBook.hints != 0 && gBook.pageMode != 1) {
        DrawHints();
    }
    switch (gBook.pageMode) {
        case 0: DrawListPage(); break;
        case 1: DrawEntryPage(); break;
        case 2: DrawMenuPage(); break;
        case 3: DrawSearchPage(); break;
        default: break;
    }
    if (gBook.title != 0 && gBook.panels[1].state == 1) {
        static const int32_t kTitles[6] = {11, 12, 13, 11, 14, 15};
        Label(4, 574, 39, 2, Text(kMessageFile, kTitles[Order() >= 0 && Order() <= 5 ? Order() : 0]));
    }
    // Drawn after the page so that the model ends up on top of the list box or the text box.
    // Book_Draw sets at most one of the two images.
    if (g_largeImage != nullptr) {
        LabUi_DrawImageStrips(311, 64, 264, 210, g_largeImage, 0, 2, false);
    } else if (g_smallImage != nullptr) {
        LabUi_DrawImageStrips(SearchResult() ? 398 : 453, 324, 100, 100, g_smallImage, 0, 2, false);
        Draw(145, 0, SearchResult() ? 415 : 470, 338, 255, 255, 255);
    }
    // The highlight animates only while the page is running and holds its frame during fades.
    if (mode == 1) {
        gBook.highlightFrame = uint8_t((gBook.highlightFrame + 1) & 15);
    }
}

void Book_Draw(int32_t mode) {
    if (!Book_PanelsOpen()) {
        Screen_BeginDraw();
        for (const BookPanel& p : gBook.panels) {
            if (p.state != 1) {
                // Leaves out the outermost pixel on each side.
                ClearRect(p.rect[0] + 1, p.rect[1] + 1, p.rect[2] - 2, p.rect[3] - 2);
            }
        }
        if (gBook.title != 0 && gBookRecord != nullptr) {
            ClearRect(574 - gBookRecord->titleWidth, 39, gBookRecord->titleWidth, 16);
        }
        Book_DrawFrames();
        Screen_PresentFrame();
        return;
    }
    // A finished load makes the view's subject the one on show. The status below is taken from it,
    // not from gBook.species, so a model still being loaded does not change how the old one is
    // veiled.
    if (gBook.small != nullptr && ModelView_Poll(gBook.small) != 0) {
        gBook.previous = uint16_t(gBook.small->subject);
        BookLib_SetBackdropSpecies(gBook.previous, 0);
        if (gBook.pageMode == 0 && FormOrder()) {
            gBook.text = 2;
        }
    }
    const int32_t status = BookLib_GetStatus(gBook.previous);
    g_smallImage = g_largeImage = nullptr;
    if (status != 0) {
        // A seen-only species is veiled inside the view's own image, while that is still the
        // colour image: drawn after the frame begins, the veil would land in the screen's corner.
        if (gBook.pageMode == 1 && gBook.large != nullptr) {
            g_largeImage = ModelView_Render(gBook.large);
            if (status == 1) {
                LabUi_DrawBackdrop(true, gBook.large->width, gBook.large->height);
            }
        } else if (gBook.pageMode == 0 && gBook.small != nullptr) {
            const int32_t animating = gBookAnimating;
            if (status == 1) {
                // Animation is off while a seen-only species is rendered, and the earlier setting
                // is put back afterwards so that it holds for other species.
                gBookAnimating = 0;
            }
            g_smallImage = ModelView_Render(gBook.small);
            if (status == 1) {
                BookLib_DrawBackdrop(gBook.small, 1);
            }
            gBookAnimating = animating;
        }
    }
    Screen_BeginDraw();
    Book_DrawContent(mode);
    Screen_PresentFrame();
}

