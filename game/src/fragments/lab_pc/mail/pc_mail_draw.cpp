// The mail screen's drawing: the row bands, the letters of both mailboxes, their counts, the help
// texts and the selected letter's picture and details.
#include <cstring>

#include "data/species.h"
#include "fragments/lab_pc/effects/pc_effects.h"
#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/menu/pc_menu.h"
#include "fragments/lab_pc/mail/pc_mail.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "host/dl/dl.h"

namespace {

// Draws the two mailboxes from the state that the input code keeps, without moving letters or
// cursors itself. PcMail_Draw first waits for the windows to open, then layers the background, row
// bands, frame, picture, letters, texts, running effect and cursor. Bands and letters are separate
// passes that both read the scroller's offset and the gap flag, so their row arithmetic has to
// stay in step. Two things are written on the way: the busy counter is counted down, and
// PcMail_KindOf may change a letter's item.
constexpr int32_t kMailFile = 35;
// Six rows of 27 start at 125. The last band begins at 260 and is 26 high, so it ends at 286,
// which is kListBottom + 1.
constexpr int32_t kFirstRowY = 125, kRowHeight = 27, kListBottom = 285;
constexpr int32_t kFallbackKind = 6;
constexpr uint32_t kSpriteSetupList = 0x80094E38;
constexpr uint32_t kSpriteEndList = 0x80094F50;
// The row bands' colours stand for the overlay's data: the current side's, the dimmed side's and
// the highlight of a marked row.
constexpr uint8_t kBand[3] = {70, 90, 150};
constexpr uint8_t kDimBand[3] = {45, 50, 70};
constexpr uint8_t kMarkedBand[3] = {200, 170, 80};

PcMailScreen* S() {
    return gPcMailScreen;
}

// Both sides are lit while a move or an exchange is being aimed, because the chosen letter is on
// one side and its target on the other.
bool Lit(int32_t side) {
    const PcMailScreen* s = S();
    return side == s->side || gPcMailState == kPcMailPlaceMoved || gPcMailState == kPcMailChooseExchange;
}

int32_t Count(int32_t side) {
    const PcMailList* m = PcMail_List(side);
    return m != nullptr ? m->count : 0;
}

void Clip(int32_t x, int32_t y, int32_t w, int32_t h) {
    Gfx_SetScissor(&gGfxWritePos, int16_t(x), int16_t(y), int16_t(w), int16_t(h));
}

// The letters the running effect animates are drawn by it.
bool Animated(const MailRecord* mail) {
    return gLabSwapFx.kind >= 15 && gLabSwapFx.kind <= 19 &&
           LabUi_IsSwapFxSubject(gLabSwapFx.kind, reinterpret_cast<uintptr_t>(mail));
}

}  // namespace

// Counts characters, not bytes, so a two-byte character is not cut in half at the limit.
void PcMail_CopyChars(char* out, const char* text, int32_t n) {
    const bool wide = Game_GetLanguage() == 0;
    int32_t o = 0;
    for (int32_t chars = 0; chars < n && text[0] != 0; chars++) {
        // The second byte is tested so that a lone lead byte at the end of the text does not carry
        // the copy past the terminating 0.
        if (wide && (uint8_t(text[0]) & 0x80) != 0 && text[1] != 0) {
            out[o++] = *text++;
        }
        out[o++] = *text++;
    }
    out[o] = 0;
}

void PcMail_DrawRow(int32_t x, int32_t y, const MailRecord* mail) {
    if (mail == nullptr) {
        return;
    }
    // The record's fields have a fixed size and may fill it completely; the extra byte guarantees
    // an ending 0. The message below is handled in the same way.
    char author[sizeof mail->author + 1] = {};
    std::memcpy(author, mail->author, sizeof mail->author);
    if (author[0] != 0) {
        Text_SetFont(4, 1);
        Text_DrawAligned(x + 211, y + 4, 2, author);
    }
    char text[2 * 12 + 1];
    char message[sizeof mail->message + 1] = {};
    std::memcpy(message, mail->message, sizeof mail->message);
    // Six characters of up to two bytes, or twelve of one byte, come to 12 bytes at most, so the
    // ending 0 fits in the buffer.
    PcMail_CopyChars(text, message, Game_GetLanguage() == 0 ? 6 : 12);
    Text_SetFont(8, 1);
    Text_SetStyleFlags(1);
    Text_DrawAligned(x, y, 0, text);
    Text_ClearStyleFlags(1);
}

void PcMail_DrawRowBands(int32_t side, int32_t rows) {
    const PcMailScreen* s = S();
    const LabScrollList& l = s->lists[side];
    const PcMailList* m = PcMail_List(side);
    // The gap gets a band as well, so a mailbox with 4 letters and an open gap shows 5 bands.
    const int32_t letters = Count(side) + (s->gap[side] != 0 ? 1 : 0);
    const int32_t x = side * 311 + 52;
    for (int32_t r = 0; r < rows; r++) {
        const int32_t position = l.top + r;
        if (m == nullptr || position >= letters) {
            break;
        }
        int32_t y = kFirstRowY + r * kRowHeight - l.offset;
        int32_t h = kRowHeight - 1;
        // Bands are trimmed by hand because PcMail_Draw sets the full-screen clip before this
        // pass. With an offset of 10, row 0 would start at 115; it loses 10 lines and is drawn
        // from 125 with height 16.
        if (y < kFirstRowY) {
            h -= kFirstRowY - y;
            y = kFirstRowY;
        }
        // The seventh row at offset 10 starts at 277 and keeps 9 of its 26 lines. At offset 0 it
        // would start at 287, its height becomes -1, and the test below skips it.
        if (y + h > kListBottom + 1) {
            h = kListBottom + 1 - y;
        }
        if (h <= 0) {
            continue;
        }
        const uint8_t* c = PcMail_IsMarkedRow(side, position) ? kMarkedBand : Lit(side) ? kBand : kDimBand;
        LabUi_FillSolid(c[0], c[1], c[2], x, y, 223, h);
    }
}

void PcMail_DrawRows(int32_t side, int32_t rows) {
    const PcMailScreen* s = S();
    const LabScrollList& l = s->lists[side];
    PcMailList* m = PcMail_List(side);
    if (m == nullptr) {
        return;
    }
    const bool gap = s->gap[side] != 0;
    const int32_t x = side == 0 ? 58 : 369;
    const int32_t grey = Lit(side) ? 255 : 150;
    Text_Begin();
    Text_SetColor(grey, grey, grey, 255);
    for (int32_t r = 0; r < rows; r++) {
        int32_t position = l.top + r;
        // The selected position is the gap and stays blank; the positions below it stand one
        // higher than their records. With 3 letters and the gap at 1, rows 0, 2 and 3 show records
        // 0, 1 and 2, and row 4 ends the loop.
        if (gap && position == l.selected) {
            continue;
        }
        if (gap && position > l.selected) {
            position--;
        }
        if (position >= m->count) {
            break;
        }
        const MailRecord* mail = &m->records[position];
        if (!Animated(mail)) {
            PcMail_DrawRow(x, 128 + kRowHeight * r - l.offset, mail);
        }
    }
    Text_End();
}

void PcMail_DrawCounts() {
    for (int side = 0; side < 2; side++) {
        const PcMailList* m = PcMail_List(side);
        if (m != nullptr) {
            // Shows the real number of letters; an open gap is not counted.
            SpriteText_PrintF(side == 0 ? 269 : 580, 287, 2, "%d/%d", m->count, m->capacity);
        }
    }
}

void PcMail_DrawHelp() {
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    if (gPcMailState == kPcMailBrowsing && gLabSwapFx.framesLeft == 0) {
        Text_SetFont(4, 1);
        Text_DrawAligned(320, 408, 1, Msg_Get(kMailFile, 7));
    }
    Text_SetFont(16, 1);
    // The command's number is also the entry of its help text, so the commands and entries 0 to 6
    // have to stay in the same order.
    Text_DrawAligned(320, 351, 1, Msg_Get(kMailFile, S()->command));
    Text_End();
}

// A letter is shown only while the cursor is in a mailbox that has letters. An effect or a gap
// hides it, since the selected position does not then stand for a settled letter.
bool PcMail_CanShowMail() {
    const PcMailScreen* s = S();
    return s != nullptr && s->menuMode == 0 && gLabSwapFx.framesLeft == 0 && s->gap[s->side] == 0 &&
           Count(s->side) != 0;
}

void PcMail_DrawDetails() {
    const MailRecord* mail = PcMail_GetMail(1, S()->side);
    if (mail == nullptr) {
        return;
    }
    char message[sizeof mail->message + 1] = {};
    std::memcpy(message, mail->message, sizeof mail->message);
    char author[sizeof mail->author + 1] = {};
    std::memcpy(author, mail->author, sizeof mail->author);
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(16, 1);
    Text_SetStyleFlags(1);
    Text_SetLineSpacing(32);
    Text_DrawAligned(319, 340, 1, message);
    Text_ClearStyleFlags(1);
    Text_SetFont(8, 1);
    Text_DrawAligned(213, 406, 0, author);
    Text_SetFont(4, 1);
    Text_DrawAligned(318, 410, 0, Msg_Get(13, 9));
    // The number is padded with zeros to five digits, so 123 appears as 00123.
    Text_DrawFormat(353, 410, "%05d", mail->author_id);
    Text_End();
}

// Called while drawing, yet it can change the letter. After the first correction Item_IsMail
// decides on the new item, and an item missing from the table falls back to kind 6.
int32_t PcMail_KindOf(MailRecord* mail) {
    if (!Item_IsMail(mail->item)) {
        // Shown and written back as the fallback letter.
        mail->item = kMailFallbackItem;
        for (PcMailList& m : gPcMailLists) {
            // The owning list is found by address. All lists are searched, and the capacity is the
            // limit, so the letter need not belong to the current mailbox.
            if (m.records != nullptr && mail >= m.records && mail < m.records + m.capacity) {
                m.changed = 1;
            }
        }
    }
    for (int32_t k = 0; k < 10; k++) {
        if (gPcMailKindItems[k] == mail->item) {
            return k;
        }
    }
    return kFallbackKind;
}

void PcMail_DrawPicture() {
    MailRecord* mail = PcMail_GetMail(1, S()->side);
    if (mail == nullptr) {
        return;
    }
    const int32_t kind = PcMail_KindOf(mail);
    constexpr int32_t kBandY[2] = {340, 404};
    // One cycle, the texels times the kind's colour (a copy would show neither the colour nor,
    // after the fills, the texels).
    Gfx_Append(&gGfxWritePos, 0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(kSpriteSetupList))));
    for (int band = 0; band < 2; band++) {
        SpriteImage* picture = S()->pictures[kind][band];
        if (picture == nullptr) {
            continue;
        }
        const uint8_t* c = gPcMailKindColors[kind][band];
        // Sets the primitive colour as red, green, blue and alpha from the top byte down: 200,
        // 170, 80 becomes 0xC8AA50FF.
        Gfx_Append(&gGfxWritePos, 0xFA000000, uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | 255);
        Sprite_Draw(66, kBandY[band], picture, 0, 0);
        // The right half is the same picture mirrored. Its width is subtracted so that it ends at
        // 572: a picture 100 wide starts at 472.
        Sprite_DrawFlags(572 - Sprite_GetWidth(picture), kBandY[band], picture, 0, kSpriteFlipX, 0);
    }
    Gfx_Append(&gGfxWritePos, 0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(kSpriteEndList))));
}

void PcMail_Draw() {
    PcMailScreen* s = S();
    if (s == nullptr || gLabShared.screenVisible == 0) {
        return;
    }
    const LabPanel* frame = Pc_GetWidgetRecord(0);
    const LabPanel* lists = Pc_GetWidgetRecord(2);
    if (frame == nullptr || frame->state != kLabPanelOpen) {
        PcTwoList_DrawFrameOnly();
        return;
    }
    if (lists == nullptr || lists->state != kLabPanelOpen) {
        PcTwoList_DrawMenuFrame();
        PcMail_DrawHelp();
        return;
    }
    // PcMail_Update ignores input until this reaches 0. It stands still while a panel is open, so
    // a count of 2 covers the whole life of a dialog and two drawn frames after it.
    if (s->busy != 0 && LabUi_CountOpenPanels() == 0) {
        s->busy--;
    }
    // The wallpaper under the screen in every frame: a notice or a dialog that closes leaves
    // nothing behind in either frame buffer, and the windows' frames are drawn from the same state
    // whether one was open or not.
    Clip(44, 72, 553, 383);
    Pc_DrawBackground();
    Clip(0, 0, 640, 480);
    for (int side = 0; side < 2; side++) {
        const LabScrollList& l = s->lists[side];
        // A scrolling list shows parts of two rows at its edges, so one more row than the usual
        // six is drawn while it moves.
        PcMail_DrawRowBands(side, l.motion != 0 || l.offset != 0 ? kPcMailRows + 1 : kPcMailRows);
    }
    LabUi_RunSwapFxPre();
    PcTwoList_DrawScreen();
    PcMail_DrawCounts();
    if (PcMail_CanShowMail()) {
        PcMail_DrawPicture();
    }
    LabUi_DrawCartIcon(gLabShared.cartKind, 70, 80, 0, 0);
    if (s->gameIcon != nullptr) {
        Sprite_Draw(568, 80, s->gameIcon, 0, 0);
    }
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(8, 1);
    Text_DrawAligned(169, 83, 1, Msg_Get(kMailFile, 8));
    Text_DrawAligned(469, 83, 1, Msg_Get(kMailFile, 9));
    Text_End();
    for (int side = 0; side < 2; side++) {
        const LabScrollList& l = s->lists[side];
        // The letters' text cannot be trimmed like the bands, so the clip cuts it at the list's
        // edges: 161 lines from 125 end at 286, where the bands end.
        Clip(side == 0 ? 52 : 363, 125, 223, 161);
        PcMail_DrawRows(side, l.motion != 0 || l.offset != 0 ? kPcMailRows + 1 : kPcMailRows);
    }
    Clip(0, 0, 640, 480);
    if (s->menuMode != 0) {
        PcMail_DrawHelp();
    } else if (PcMail_CanShowMail()) {
        PcMail_DrawDetails();
    } else if (gPcMailState == kPcMailPlaceHeld) {
        // The open gap makes PcMail_CanShowMail false in this state, so the space for the letter's
        // details is free for this prompt.
        Text_Begin();
        Text_SetFont(4, 1);
        Text_DrawAligned(320, 408, 1, Msg_Get(kMailFile, 7));
        Text_SetFont(16, 1);
        Text_DrawAligned(320, 351, 1, Msg_Get(kMailFile, 25));
        Text_End();
    }
    LabUi_StepSwapFx();
    // The cursor comes last, so the lists, the texts and the effect do not cover it.
    PcTwoList_DrawCursor();
}

void PcTwoList_DrawCursor() {
    const PcMailScreen* s = gPcMailScreen;
    if (s == nullptr) {
        return;
    }
    Pc_DrawPaneCursor(s->side, s->menuMode != 0, s->command, &s->lists[0], &s->lists[1], true);
}
