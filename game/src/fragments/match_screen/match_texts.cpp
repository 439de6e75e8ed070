// The board's texts and its two pointers: the panels' names, the message box, the progress
// captions, the record box, the follow-up menu, the title box and the suspend prompt. Messages are
// drawn as they stand (never as formats); what is formatted goes into 128-byte buffers. A text
// that is absent draws nothing for its line.
#include <cstring>

#include "data/session.h"
#include "fragments/match_screen/match_draw_util.h"
#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "graphics/sprite.h"

using namespace MatchDraw;

namespace {

// Format clears this many bytes whatever it is given, so a buffer passed to it must be exactly
// this long or longer.
constexpr int32_t kBuffer = 128;
constexpr int32_t kLeft = 0, kCentred = 1, kRight = 2;
// Indexed by menu type. The heights equal the oy values in MenuPlaceOf, so that the pointer stands
// level with the first option; change both together.
constexpr int16_t kPointerY[8] = {9, 50, 9, 9, 50, 19, 9, 9};
constexpr int16_t kPointerX[8] = {30, 62, 30, 30, 62, 30, 30, 30};

struct MenuPlace {
    int16_t title;  // message of file 18, -1 none
    // ox and oy place the first option, cx and cy the right end of the line with the continues,
    // all measured from the box's corner.
    int16_t ox, oy, cx, cy;
};

MenuPlace MenuPlaceOf(int32_t variant) {
    switch (variant) {
        case 1: return {16, 100, 50, 291, 100};
        case 2: return {-1, 78, 9, 291, 120};
        case 3: return {-1, 78, 9, 291, 100};
        case 4: return {16, 100, 50, 0, 0};
        case 5: return {-1, 78, 19, 0, 0};
        case 0:
        case 6:
        case 7: return {-1, 78, 9, 0, 0};
        // An unknown type gets no title and its options at the corner itself. DrawMenuPointer
        // falls back to the same corner.
        default: return {-1, 0, 0, 0, 0};
    }
}

// The check for null lets callers pass the result of a message lookup straight in.
void Draw(int32_t x, int32_t y, int32_t align, const char* text) {
    if (text != nullptr) {
        Text_DrawAligned(x, y, align, text);
    }
}

void Colour(int32_t r, int32_t g, int32_t b, int32_t a = 255) {
    Text_SetColor(r, g, b, a);
}

// The text 2 pixels right and down in grey, then in its colour at its place.
void Shadowed(int32_t x, int32_t y, int32_t align, const char* text, int32_t r = 255, int32_t g = 255,
              int32_t b = 255) {
    if (text == nullptr) {
        return;
    }
    // The grey copy has to come first, or it would lie over the text. The text's colour stays set
    // afterwards.
    Colour(128, 128, 128, 128);
    Text_DrawAligned(x + 2, y + 2, align, text);
    Colour(r, g, b);
    Text_DrawAligned(x, y, align, text);
}

// The number variables the message uses must be set with Msg_SetNumberVar before this call. The
// buffer is cleared first, so nothing of an earlier line is left when it is used again.
const char* Format(char* buffer, int32_t entry) {
    std::memset(buffer, 0, kBuffer);
    return Msg_FormatInto(buffer, kBuffer, 18, entry);
}

// Each caller has to close with Text_End, so early returns belong before this call.
void Open() {
    Text_Begin();
    Text_SetFont(8, 0);
}

void MatchScreen_DrawMessageText(const BoardElement* e) {
    const MessageBoxData& d = e->message;
    // While the box is growing its rectangle differs from its full size, and the text would stick
    // out of it; so nothing is drawn before the two agree.
    if (e->width != e->rect_width || e->height != e->rect_height || d.text_alpha <= 0) {
        return;
    }
    Open();
    Colour(255, 255, 255, d.text_alpha);
    Text_SetLineSpacing(20);
    Draw(OriginX(e) + d.margin_x, OriginY(e) + d.margin_y, kLeft, d.text);
    Text_End();
}

void MatchScreen_DrawProgressLabels(const BoardElement* e) {
    const int32_t side = Side(e);
    Open();
    for (int32_t s = 0; s < 4; s++) {
        // Twelve colour bytes a side, three a caption: side 1, caption 2 starts at byte 18. The
        // messages run the same way, 0 to 3 for side 0 and 4 to 7 for side 1, and the captions are
        // centred at 75, 210, 345 and 480.
        const uint8_t* c = &gMatchCaptionColours[12 * side + 3 * s];
        Colour(c[0], c[1], c[2]);
        Draw(OriginX(e) + 75 + 135 * s, OriginY(e) + 158, kCentred, Msg_Get(18, 4 * side + s));
    }
    Text_End();
}

void MatchScreen_DrawRecordText(const BoardElement* e) {
    const RecordBoxData& d = e->record;
    const int32_t x = OriginX(e), y = OriginY(e);
    char buffer[kBuffer];
    Open();
    Colour(255, 255, 255);
    Draw(x + 150, y + 13, kCentred, Msg_Get(18, 8));
    for (int32_t side = 0; side < 2; side++) {
        const int32_t line = y + (side == 0 ? 63 : 134);
        // 0xFF in the first place means there is no participant, and a fixed message stands in.
        // Otherwise the numbers are stored from 0 and shown from 1, with one message for a single
        // player and another for two.
        if (d.participants[side][0] == 0xFF) {
            Draw(x + 53, line, kLeft, Msg_Get(18, 11));
        } else {
            Msg_SetNumberVar(1, d.participants[side][0] + 1);
            if (d.player_counts[side] == 1) {
                Draw(x + 53, line, kLeft, Format(buffer, 9));
            } else {
                Msg_SetNumberVar(2, d.participants[side][1] + 1);
                Draw(x + 53, line, kLeft, Format(buffer, 10));
            }
        }
        // Variable 2 may have just held the second participant, so the wins can be set only after
        // that line has been formatted and drawn.
        Msg_SetNumberVar(2, d.wins[side]);
        Draw(x + 252, line, kRight, Format(buffer, 12));
    }
    Text_End();
}

void MatchScreen_DrawMenuText(const BoardElement* e) {
    const MenuData& d = e->menu;
    const MenuPlace p = MenuPlaceOf(d.type);
    const int32_t x = OriginX(e), y = OriginY(e);
    Open();
    if (p.title >= 0) {
        Shadowed(x + e->width / 2, y + 12, kCentred, Msg_Get(18, p.title));
    }
    for (int32_t i = 0; i < d.option_count && d.options != nullptr; i++) {
        // The box keeps its own enabled flags for the first 4 options; later ones use the flag in
        // the option list.
        const bool enabled = i < 4 ? d.enabled[i] != 0 : d.options[i].enabled != 0;
        const int32_t grey = enabled ? 255 : 128;
        // The option under the cursor is yellow even when it is disabled; grey shows only on the
        // others.
        if (i == d.cursor) {
            Shadowed(x + p.ox, y + p.oy + 25 * i, kLeft, Msg_Get(18, d.options[i].message), 255, 255, 0);
        } else {
            Shadowed(x + p.ox, y + p.oy + 25 * i, kLeft, Msg_Get(18, d.options[i].message), grey, grey, grey);
        }
    }
    const MatchScreenContext* c = MatchScreen_Board()->context;
    if (d.second_word != 0 && c != nullptr && c->record != nullptr) {
        char buffer[kBuffer];
        // Read as a signed 16-bit number, so a negative count is shown as 0.
        Msg_SetNumberVar(2, int16_t(c->record->continues) > 0 ? int16_t(c->record->continues) : 0);
        Shadowed(x + p.cx, y + p.cy, kRight, Format(buffer, 19));
    }
    Text_End();
}

void MatchScreen_DrawTitleText(const BoardElement* e) {
    const MatchScreenContext* c = MatchScreen_Board()->context;
    if (c == nullptr || c->record == nullptr) {
        return;
    }
    const MatchRecord* r = c->record;
    const uint16_t entry = MatchScreen_GetTitleEntry(r->mode, r->room);
    const char* title = entry != 0xFFFF ? Msg_Get(18, entry) : nullptr;
    const int32_t centre = OriginX(e) + e->width / 2, y = OriginY(e);
    SpriteImage* icon = Sprite_Get(284, 0);
    const int32_t iw = Sprite_GetWidth(icon);
    // Shifts the title right so that icon and title are centred as a pair. With an icon 20 wide, a
    // title 100 wide and the centre at 200, d is 12: the icon covers 138 to 158, the title 162 to
    // 262, and the middle of both is 200.
    const int32_t d = r->second_round != 0 ? iw / 2 + 2 : 0;
    Open();
    if (title != nullptr) {
        if (r->second_round != 0) {
            CallList(kListP);
            RenderMode(kTextureEdge);
            // Measured in the font that Open has set; with another font the icon would not stand 4
            // pixels before the title.
            const int32_t length = Text_MeasureString(8, 0, title);
            Sprite_Draw(centre + d - length / 2 - iw - 4, y + 18, icon, 0, 0);
        }
        Shadowed(centre + d, y + 20, kCentred, title);
    }
    char line[kBuffer] = {};
    MatchScreen_FormatRoundLine(line, kBuffer, r->mode, r->room, r->match_index, c->shown_rows);
    // The line starts out empty, so if nothing was written to it, null is passed and not even a
    // shadow is drawn. It is centred without the icon's shift.
    Shadowed(centre, y + 48, kCentred, line[0] != '\0' ? line : nullptr);
    Text_End();
}

void MatchScreen_DrawPromptText(const BoardElement* e) {
    const MatchBoard* b = MatchScreen_Board();
    const MatchScreenContext* c = b->context;
    if (c == nullptr) {
        return;
    }
    SuspendedHeader saved;
    // The header is held as plain bytes; copying it into the struct gives access to its fields
    // without relying on the bytes' alignment. Bytes 4 to 7 are read directly.
    std::memcpy(&saved, c->saved_header, sizeof saved);
    const int32_t x = OriginX(e), y = OriginY(e);
    Open();
    if (c->saved_header[4] != 0) {
        CallList(kListP);
        Sprite_Draw(x + 67, y + 40, Sprite_Get(285, 0), 0, 0);
    }
    Text_SetLineSpacing(24);
    Colour(255, 255, 255);
    Draw(x + 54, y + 10, kLeft, Msg_Get(18, 51));
    Draw(x + 54, y + 146, kLeft, Msg_Get(18, 52));
    Draw(x + e->width / 2, y + 261, kCentred, Msg_Get(18, 55));
    for (int32_t choice = 0; choice < 2; choice++) {
        if (b->prompt_cursor == choice) {
            Colour(255, 255, 0);
        } else {
            Colour(255, 255, 255);
        }
        // The choices are 31 pixels apart from 188 down. DrawPromptPointer uses the same two
        // numbers and has to follow a change here.
        Draw(x + 102, y + 188 + 31 * choice, kLeft, Msg_Get(18, gMatchPromptChoices[choice]));
    }
    Colour(210, 0, 0);
    const uint8_t* h = c->saved_header;
    Draw(x + 92, y + 42, kLeft, Msg_Get(18, Session_ModeNameEntry(saved.mode)));
    Draw(x + 92, y + 64, kLeft, Msg_Get(18, Session_RoomNameEntry(saved.room)));
    char buffer[kBuffer] = {};
    Draw(x + 92, y + 86, kLeft, Session_FormatMatchText(buffer, kBuffer, saved.mode, saved.room, h[5], h[6]));
    // A mode of 256 or more has no number line.
    if (saved.mode < 256) {
        char number[kBuffer];
        Colour(255, 255, 255);
        Msg_SetNumberVar(1, h[7]);
        Draw(x + 313, y + 108, kRight, Format(number, 50));
    }
    Text_End();
}

}  // namespace

// Label and name share one x but have their own heights and fonts, looked up by the panel's side.
// The given alpha applies to both.
void MatchScreen_DrawTeamNames(const BoardElement* e, const char* label, const char* name, int32_t alpha) {
    const int32_t side = Side(e);
    const int32_t x = OriginX(e) + PanelOffset(0x82615738, side);
    Text_Begin();
    Colour(255, 255, 255, alpha);
    Text_SetFont(4, 0);
    Text_SetLineSpacing(16);
    Draw(x, OriginY(e) + PanelOffset(0x8261573C, side), kLeft, label);
    Text_SetFont(8, 0);
    Draw(x, OriginY(e) + PanelOffset(0x82615740, side), kLeft, name);
    Text_End();
}

void MatchScreen_DrawMenuPointer(const BoardElement* e) {
    const int32_t v = e->menu.type;
    // The same 25 pixels a line as in DrawMenuText, so that the pointer follows the highlighted
    // option.
    const int32_t dy = 25 * e->menu.cursor;
    if (v >= 0 && v < 8) {
        Window_DrawBobbingPointer(OriginX(e) + kPointerX[v], OriginY(e) + kPointerY[v] + dy);
    } else {
        Window_DrawBobbingPointer(OriginX(e), OriginY(e) + dy);
    }
}

void MatchScreen_DrawPromptPointer(const BoardElement* e) {
    Window_DrawBobbingPointer(OriginX(e) + 60, OriginY(e) + 188 + 31 * MatchScreen_Board()->prompt_cursor);
}

void MatchScreen_PassPointers(MatchBoard* b) {
    for (const BoardElement& e : b->elements) {
        // An element with state 0 is hidden and gets no pointer; one still moving does.
        if (e.state == 0) {
            continue;
        }
        if (e.kind == kBoardSuspendPrompt) {
            MatchScreen_DrawPromptPointer(&e);
        } else if (e.kind == kBoardMenuBox) {
            MatchScreen_DrawMenuPointer(&e);
        }
    }
}

void MatchScreen_PassTexts(MatchBoard* b) {
    for (const BoardElement& e : b->elements) {
        if (e.state == 0) {
            continue;
        }
        switch (e.kind) {
            case kBoardPartyPanel: MatchScreen_DrawTeamNames(&e, e.panel.name_text, e.panel.display_name, 255); break;
            case kBoardMessageBox: MatchScreen_DrawMessageText(&e); break;
            case kBoardStatusPanel:
                // The names fade out as the star fades in: a star_alpha of 0 gives 255, one of 200
                // gives 55. The cast drops the high bits that ~ sets after the value has been
                // widened to int.
                MatchScreen_DrawTeamNames(&e, e.panel.name_text, e.panel.display_name, uint8_t(~e.panel.star_alpha));
                break;
            case kBoardProgressPanel: MatchScreen_DrawProgressLabels(&e); break;
            case kBoardRecordBox: MatchScreen_DrawRecordText(&e); break;
            case kBoardMenuBox: MatchScreen_DrawMenuText(&e); break;
            case kBoardTitleBoxKind: MatchScreen_DrawTitleText(&e); break;
            case kBoardSuspendPrompt: MatchScreen_DrawPromptText(&e); break;
            default: break;
        }
    }
}
