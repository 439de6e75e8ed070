// fragment31: the main menu's picture: the top bar with the trainer's name and id, the side bar
// with the entries, the help box with its text, the pulsing icons and the cursor, and the wallpaper.
//
// The header holds the edition icon and the trainer's name and id, given as "%s" arguments; the
// entries slide with the side bar; the title and the icons pulse. While the menu waits, the
// wallpaper is drawn again only inside x 50, y 68, 590 x 349, so the bars and the header keep what
// both frame buffers hold.
#include <cstdint>

#include "fragments/lab_library/lab_commands.h"
#include "fragments/lab_pc/base/pc_screens.h"
#include "fragments/lab_pc/base/pc_widgets.h"
#include "fragments/lab_pc/menu/pc_menu.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/assets.h"

using namespace LabCommands;

namespace {

constexpr uint32_t kNameFont = 16, kHelpFont = 8;
constexpr int16_t kEntryX = 403;

// A fill of the fill texture stretched over the rectangle, in the colour.
void FillPiece(const uint8_t* colour, int32_t x, int32_t y, int32_t w, int32_t h) {
    SpriteImage* fill = gLabShared.fillTexture;
    // The size test guards the division by w, and it also drops a bar that is still hidden: a top
    // offset of 68 gives a height of 60 - 68 = -8.
    if (fill == nullptr || w <= 0 || h <= 0) {
        return;
    }
    Sprite_LoadTexture(fill);
    LabUi_SetFillColor(colour[0], colour[1], colour[2]);
    // The step is in 1/1024 texel a pixel: a fill 16 wide over 64 pixels steps 16 x 1024 / 64 =
    // 256, a quarter texel. The vertical step is 0, so one texture row fills the whole height.
    Gfx_TexRect(x, y, w, h, 0, 0, LabUi_Round(float(fill->width) * 1024.0f / float(w)), 0, 0);
}

// Pieces of the frame texture (its columns at s: 0 left, 256 right, 512 and 768 the bottom
// corners, 736 the bottom edge), stretched along the edge.
void FramePiece(const uint8_t* colour, int32_t x, int32_t y, int32_t w, int32_t h, int32_t s, bool along_x) {
    if (gLabShared.frameTexture == nullptr || w <= 0 || h <= 0) {
        return;
    }
    Sprite_LoadTextureEx(gLabShared.frameTexture, 128, 1);
    LabUi_SetFrameColor(colour[0], colour[1], colour[2]);
    // Along x the column s is held and the rows advance, so a single texture column is drawn out
    // over the whole edge; along y it is the other way round.
    Gfx_TexRectTile(x, y, w, h, s, 0, along_x ? 0 : 1024, along_x ? 1024 : 0, 0, 1);
}

// A bar's height is its full height less its offset, and the lower edge starts where the fill
// ends. At the hidden offsets, 68 and 312, both heights are -8, so the fill and the sides are
// skipped and the 8 pixel edge lies just above the screen.
void DrawBars(uint32_t state) {
    const PcMenu& m = gPcMenu;
    CallList(kSpriteSetupList);
    if (state != 3) {
        uint8_t edition[3];
        LabUi_GetCartKindColor(edition, gLabShared.cartKind);
        const int32_t h = 60 - m.top_offset;
        FillPiece(edition, 0, 0, 385, h);
        FramePiece(edition, 385, 0, 8, h, 256, false);
        FramePiece(edition, 0, h, 385, 8, 736, true);
        FramePiece(edition, 385, h, 8, 8, 768, false);
    }
    static const uint8_t kSide[3] = {220, 150, 255};
    const int32_t h = 304 - m.side_offset;
    FillPiece(kSide, 393, 0, 247, h);
    FramePiece(kSide, 388, 0, 5, h, 0, false);
    FramePiece(kSide, 393, h, 247, 8, 736, true);
    FramePiece(kSide, 388, h, 5, 8, 512, false);
    CallList(kSpriteEndList);
}

// Stricter than state 3 alone: the help texts, the icons and the cursor stay away until the box is
// fully open. A missing widget record counts as not open.
bool HelpOpen() {
    const LabPanel* help = Pc_GetWidgetRecord(0);
    return gPcMenu.state == 3 && help != nullptr && help->state == kLabPanelOpen;
}

void DrawHelpBox() {
    const PcMenu& m = gPcMenu;
    CallList(kSpriteSetupList);
    if (HelpOpen()) {
        static const uint8_t kBox[3] = {220, 220, 180};
        // The fill starts 5 pixels inside the frame and is 13 smaller each way (96 - 13 = 83),
        // which leaves 8 for the right and bottom edges.
        FillPiece(kBox, m.help_x + 5, 326, m.help_w - 13, 83);
        Sprite_LoadTextureEx(gLabShared.frameTexture, 128, 1);
        LabUi_SetFrameColor(220, 220, 180);
        LabUi_DrawFrame(m.help_x, 321, m.help_w, 96);
    } else if (m.state == 3) {
        Pc_DrawWidgetRecord(0);
    }
    CallList(kSpriteEndList);
}

void DrawHeader() {
    const int32_t top = gPcMenu.top_offset;
    LabUi_DrawCartIcon(gLabShared.cartKind, 54, 34 - top, 0, 0);
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(8, 2);
    Text_DrawAlignedFormat(82, 35 - top, 0, "%s", gLabShared.trainerName);
    Text_SetFont(4, 2);
    const char* label = Msg_Get(13, 9);
    Text_DrawAlignedFormat(374, 39 - top, 2, "%s %05d", label != nullptr ? label : "", gLabShared.trainerId);
    Text_End();
}

void DrawHelpTexts() {
    const PcMenu& m = gPcMenu;
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(kHelpFont, 1);
    Text_SetLineSpacing(26);
    // Message file 31 holds the title at 0, the entry names from 1 and the help texts from 6, so
    // cursor 2 shows text 8.
    if (const char* help = Msg_Get(31, 6 + m.cursor)) {
        Text_Layout(Text_GetPrinter(), m.help_x + 15, 332, help, 1);
    }
    Text_SetFont(8, 1);
    const int16_t alpha = LabUi_StepPulse(&gPcMenu.title_pulse);
    Text_SetColor(255, 255, 255, alpha);
    if (const char* title = Msg_Get(31, 0)) {
        Text_DrawAligned(382, 207, 2, title);
    }
    Text_SetColor(255, 255, 255, 255);
    Text_End();
}

const char* EntryName(int32_t i) {
    // State 5 passes gPcScreen, which need not be an entry. DrawEntryAt relies on the null
    // returned here before it indexes the disabled flags.
    if (i < 0 || i >= kPcMenuEntries) {
        return nullptr;
    }
    return gPcRun.entryNames[i] != nullptr ? gPcRun.entryNames[i] : Msg_Get(31, 1 + i);
}

void DrawEntryAt(int32_t i, int32_t y) {
    const char* name = EntryName(i);
    if (name == nullptr) {
        return;
    }
    const bool disabled = gPcMenu.disabled.active != 0 && gPcMenu.disabled.flags[i] != 0;
    Text_SetColor(255, 255, 255, disabled ? 100 : 255);
    Text_DrawAligned(kEntryX, y, 0, name);
}

void DrawEntries() {
    const PcMenu& m = gPcMenu;
    Text_Begin();
    Text_SetFont(kNameFont, 1);
    if ((m.state == 2 || m.state == 3 || m.state == 6 || m.state == 7) && m.side_offset < kPcSideBarHalf) {
        // Once a choice is made, even while still in state 3, only the chosen entry is drawn. It
        // rides up to row 35, where states 4 and 5 keep it.
        const bool leaving = m.state == 6 || (m.state == 3 && m.pending_state == 6);
        for (int32_t i = 0; i < kPcMenuEntries; i++) {
            if (leaving && i != m.chosen) {
                continue;
            }
            // The offset at which an entry reaches row 35 and stops. Entry 1 stops at 106 + 32 =
            // 138, where the moving formula gives 141 + 32 - 138 = 35, so there is no jump. For
            // entry 4 the formula already gives 35 at 234, so waiting until 235 draws the same
            // rows.
            const int32_t waits = i == 4 ? 235 : 106 + 32 * i;
            DrawEntryAt(i, m.side_offset >= waits ? 35 : 141 + 32 * i - m.side_offset);
        }
    } else if (m.state == 4) {
        DrawEntryAt(m.chosen, 35);
    } else if (m.state == 5) {
        DrawEntryAt(gPcScreen, 35);
    }
    Text_SetColor(255, 255, 255, 255);
    Text_End();
}

void DrawIconsAndCursor() {
    const PcMenu& m = gPcMenu;
    const int16_t alpha = LabUi_StepPulse(&gPcMenu.icon_pulse);
    CallList(kSpriteSetupList);
    for (int32_t i = 0; i < 4; i++) {
        SpriteImage* icon = gPcRun.icons[i];
        if (icon == nullptr) {
            continue;
        }
        const int32_t x = gPcMenuIconPlaces[2 * i], y = gPcMenuIconPlaces[2 * i + 1];
        Sync();
        // A black copy 2 pixels down and right goes first as the shadow; both copies take the same
        // alpha, so they pulse together.
        Emit(0xFA000000, Rgba(0, 0, 0, alpha));
        Sprite_Draw(x + 2, y + 2, icon, 0, 0);
        const uint8_t* c = &gPcMenuIconColours[3 * i];
        Sync();
        Emit(0xFA000000, Rgba(c[0], c[1], c[2], alpha));
        Sprite_Draw(x, y, icon, 0, 0);
    }
    CallList(kSpriteEndList);
    // The corners stand 8 left of the entry names (403 - 8 = 395) and 6 above their row (141 - 6 =
    // 135), and the extra 16 of width leaves 8 on either side. These numbers must move together
    // with kEntryX and the rows in DrawEntries.
    Window_DrawCursorCorners(395, 32 * m.cursor - m.side_offset + 135, m.cursor_w + 16, 36);
}

}  // namespace

void Pc_DrawBackground() {
    SpriteImage* tile = gPcRun.wallpaper;
    CallList(kSpriteSetupList);
    if (tile != nullptr && tile->width != 0 && tile->height != 0) {
        Sprite_LoadTexture(tile);
        // The whole tile is scaled to 128 x 64 whatever its size: a tile 64 wide steps 64 x 1024 /
        // 128 = 512, half a texel a pixel.
        const int32_t dsdx = tile->width * 1024 / 128, dtdy = tile->height * 1024 / 64;
        for (int32_t row = 0; row < 8; row++) {
            for (int32_t x = (row % 2) != 0 ? -64 : 0; x < 640; x += 128) {
                Gfx_TexRect(x, row * 64, 128, 64, 0, 0, dsdx, dtdy, 0);
            }
        }
    }
    if (gPcRun.emblem != nullptr) {
        Sprite_Draw(416, 32, gPcRun.emblem, 0, 0);
    }
    CallList(kSpriteEndList);
}

void Pc_MenuDraw() {
    const uint32_t state = gPcMenu.state;
    if (state == 0) {
        return;
    }
    DrawBars(state);
    DrawHelpBox();
    if (state != 3) {
        DrawHeader();
    }
    if (HelpOpen()) {
        DrawHelpTexts();
    }
    DrawEntries();
    if (HelpOpen()) {
        DrawIconsAndCursor();
    }
}
