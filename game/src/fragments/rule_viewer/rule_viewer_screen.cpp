// The rule viewer's entry and drawing: set-up from the fragment's data, the frame loop on the
// caller's screen, display lists and text printer, and each frame's window, grid, bars, pointer,
// bullets, texts and frames by state.
//
// The entry `RuleViewer_Run` (`game/link/fragment83.json`, which gives the rows of the fragment's
// data it reads: the three rectangles, the colours, the input switch, the two frame counts and the
// three set-up lists it calls through the display-list resolver) inside heap region "RLVI", on the
// caller's screen context, display lists and text printer (it creates none); a null record returns
// at once. Each frame draws the window fill, the grid, the bars, pointer, bullets, icon, texts and
// frames by state. The grid's title and species count stay up in the grid state too (the slide only
// begins them).
#include <cstring>
#include <initializer_list>
#include <new>

#include "fragments/rule_viewer/rule_viewer.h"
#include "fragments/rules_common/rules_common.h"
#include "fragments/rules_common/rules_draw.h"
#include "game_link.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "sound/game_sound.h"

namespace {

// The list's texts, bullets and pointer all step by this, which keeps them aligned. The detail
// text uses it too, while RuleViewer_LayoutDetailBoxes sizes the boxes with a 26 of its own, so
// the two values must change together.
constexpr int32_t kLinePitch = 26;

constexpr RulesDrawLists kLists = {0x82C04968, 0x82C049A0, 0x82C049D8};

RulesColour Colour(const uint8_t* bytes) {
    return RulesColour_From(bytes);
}

// Scales the colour's own alpha instead of replacing it: 255 leaves it as it was, and an alpha of
// 200 at 128 becomes 200 * 128 / 255 = 100.
RulesColour WithAlpha(RulesColour c, uint8_t alpha) {
    c.a = uint8_t(c.a * alpha / 255);
    return c;
}

// The frame lies 3 pixels outside the fill on every side. For x 0 and w 100 the fill covers 10 to
// 87 and the frame 7 to 90. The caller's w is that of the whole window or box, while h is the
// height of the fill alone.
void Bar(int32_t x, int32_t y, int32_t w, int32_t h) {
    const RulesColour header = Colour(gRuleViewerHeaderColour);
    RulesDraw_Stretch(kLists, Sprite_Get(258, 0), x + 10, y + 10, w - 23, h, header);
    RulesDraw_Frame(kLists, Sprite_Get(257, 5), x + 7, y + 7, w - 17, h + 6, header);
}

void WindowFrame(const RuleViewerRect& r) {
    RulesDraw_Frame(kLists, Sprite_Get(257, 4), r.x, r.y, r.w, r.h, RulesColour{255, 255, 255, 255});
}

// Takes null because Msg_Get's result is passed straight in; a missing message is then drawn as an
// empty text.
void Label(int32_t x, int32_t y, int32_t font, const char* text, RulesColour c) {
    Text_SetFont(font, 0);
    Text_SetColor(c.r, c.g, c.b, c.a);
    Text_DrawAligned(x, y, 0, text != nullptr ? text : "");
}

// Nothing is written while the window opens or the grid slides out. The grid's texts start one
// frame before its state does: RuleViewer_Animate has already counted down, so frames below 2
// marks the last frame drawn in the slide state.
void DrawTexts(const RuleViewer* v) {
    const RuleViewerRect& w = v->window;
    const uint8_t s = v->state;
    const RulesColour white{255, 255, 255, 255};
    Text_Begin();
    Text_SetLineSpacing(kLinePitch);
    if (s == kRuleViewerChoosing || s == kRuleViewerBoxOpening || s == kRuleViewerBoxClosing) {
        Label(w.x + 20, w.y + 14, 8, v->title, white);
        Label(w.x + 48, w.y + 319, 8, Msg_Get(kRuleViewerMessageFile, 0), white);
        for (int32_t i = 0; i < v->lines.count; i++) {
            const RulesColour c = Colour(i == v->cursor ? gRuleViewerSelectedColour : gRuleViewerLineColour);
            Label(w.x + 78, w.y + 49 + kLinePitch * i, 8, v->lines.lines[i].label, WithAlpha(c, v->alpha));
        }
    } else if (s == kRuleViewerBoxShown) {
        const RuleViewerLine& line = v->lines.lines[v->cursor];
        Label(line.current.x + 20, line.current.y + 14, 4, line.label, white);
        Text_SetLineSpacing(kLinePitch);
        Label(line.current.x + 20, line.current.y + 45, 8, line.detail, white);
    } else if ((s == kRuleViewerToGrid && v->frames < 2) || s == kRuleViewerGrid) {
        Label(w.x + 20, w.y + 14, 8, Msg_Get(kRuleViewerMessageFile, 3), white);
        Text_DrawAligned(w.x + 510, w.y + 14, 2, v->count_text);
    }
    Text_End();
}

}  // namespace

// The message files are loaded before RuleViewer_Setup because it builds the line texts from file
// 21 and the title from file 19.
void RuleViewer_Init(RuleViewer* v, uint32_t context, const RulesRecord* rules) {
    Archive_OpenCommon(11);
    for (uint16_t file : {257, 258, 51, 121, 27, 28, 291}) {
        Sprite_LoadFile(file);
    }
    Msg_LoadFile(kRuleViewerMessageFile);
    Msg_LoadFile(19);
    RuleViewerData data{};
    for (int32_t i = 0; i < 3; i++) {
        // The rectangles lie end to end as x, y, width and height, so rectangle 2 comes from
        // entries 8 to 11.
        data.rects[i] = RuleViewerRect{gRuleViewerRects[4 * i], gRuleViewerRects[4 * i + 1], gRuleViewerRects[4 * i + 2],
                                       gRuleViewerRects[4 * i + 3]};
    }
    data.open_frames = gRuleViewerOpenFrames;
    data.slide_frames = gRuleViewerSlideFrames;
    RuleViewer_Setup(v, context, rules, &data);
}

// Runs after RuleViewer_Animate, so the frame on which an animation ends is already drawn in the
// state that follows. Call order is layering: fill, grid, bars and bullets, texts, and the frames
// last.
void RuleViewer_DrawFrame(RuleViewer* v) {
    Screen_BeginDraw();
    const uint8_t s = v->state;
    const RuleViewerRect& w = v->window;
    const RuleViewerLine& line = v->lines.lines[v->cursor];
    RulesDraw_Scissor(v->clip.x, v->clip.y, v->clip.w, v->clip.h);
    if (s != kRuleViewerGrid && s != kRuleViewerFinished) {
        RulesDraw_Scissor(w.x, w.y, w.w, w.h);
        const RulesColour fill = Colour(gRuleViewerFillColour);
        // Only the shown box gets a fill of its own. While a box opens or closes, the window is
        // filled instead and the box is just an outline over the list.
        if (s == kRuleViewerBoxShown) {
            const RuleViewerRect& b = line.current;
            RulesDraw_Fill(kLists, b.x + 8, b.y + 36, b.x + b.w - 12, b.y + b.h - 11, fill);
        } else {
            RulesDraw_Fill(kLists, w.x + 8, w.y + (s == kRuleViewerOpening ? 2 : 40), w.x + w.w - 12, w.y + w.h - 19,
                           fill);
        }
        RulesDraw_Scissor(v->clip.x, v->clip.y, v->clip.w, v->clip.h);
    }
    if (s == kRuleViewerGrid) {
        const SpeciesGridColours colours = {Colour(gRuleViewerFillColour), Colour(gRuleViewerOtherColour),
                                            Colour(gRuleViewerGridLineColour), Colour(gRuleViewerHeaderColour)};
        SpeciesGrid_Draw(&v->grid, kLists, colours, w.x, w.y);
        RulesDraw_Scissor(v->clip.x, v->clip.y, v->clip.w, v->clip.h);
    }
    if (s >= kRuleViewerToGrid && s <= kRuleViewerFromGrid) {
        // slide[0] runs between 1 - slide_count and 0. With 8 slide frames the bar starts 28
        // pixels left of its place and moves in by 4 each frame.
        SpeciesGrid_DrawScrollBar(&v->grid, kLists, w.x + 4 * v->slide[0], w.y, w.h);
    }
    const bool list = s == kRuleViewerChoosing || s == kRuleViewerBoxOpening || s == kRuleViewerBoxClosing;
    if (list || (s >= kRuleViewerToGrid && s <= kRuleViewerFromGrid)) {
        // With 8 slide frames the lower bar is drawn 0 to 48 pixels down on the way to the grid,
        // and 56 back to 8 on the way out.
        const int32_t drop = s == kRuleViewerGrid || list ? 0 : 8 * v->slide[1];
        Bar(w.x, w.y, w.w, 28);
        Bar(w.x, w.y + 305 + drop, w.w, 28);
    } else if (s == kRuleViewerBoxShown) {
        Bar(line.current.x, line.current.y, line.current.w, 24);
    }
    if (s == kRuleViewerChoosing) {
        Window_DrawBobbingPointer(w.x + 17, w.y + 51 + kLinePitch * v->cursor);
    }
    if (list) {
        for (int32_t i = 0; i < v->lines.count; i++) {
            const RulesColour c = Colour(i == v->cursor ? gRuleViewerSelectedColour : gRuleViewerLineColour);
            RulesDraw_Stretch(kLists, Sprite_Get(291, 0), w.x + 54, w.y + 49 + kLinePitch * i, 24, 20, c);
        }
        RulesDraw_Sprite(kLists, Sprite_Get(51, 0), w.x + 20, w.y + 317, RulesColour{255, 255, 255, 255});
    }
    DrawTexts(v);
    // The clip is opened to the whole screen so that it does not cut the frames' edges.
    RulesDraw_Scissor(0, 0, 640, 480);
    if (s == kRuleViewerOpening || s == kRuleViewerToGrid || s == kRuleViewerFromGrid ||
        (s == kRuleViewerChoosing && v->frames != 0)) {
        WindowFrame(w);
    } else if (s == kRuleViewerBoxOpening || s == kRuleViewerBoxClosing) {
        WindowFrame(w);
        WindowFrame(line.current);
    } else if (s == kRuleViewerBoxShown) {
        WindowFrame(line.current);
    }
    Screen_PresentFrame();
}

uint32_t RuleViewer_Run(uint64_t context_word, uint64_t record) {
    const auto* rules = reinterpret_cast<const RulesRecord*>(static_cast<uintptr_t>(record));
    if (rules == nullptr) {
        return 0;
    }
    Heap_PushRegion(HeapTag("RLVI"));
    void* block = Heap_Alloc(sizeof(RuleViewer), 0);
    if (block != nullptr) {
        RuleViewer* v = new (block) RuleViewer;
        RuleViewer_Init(v, uint32_t(context_word), rules);
        Screen_EmitSegments();
        Sound_PlayEventEffect(kSoundEventPanelOpen);
        // When B ends the viewer, the same pass still presents one frame, without fill, list or
        // texts, before the loop sees the finished state.
        while (v->state != kRuleViewerFinished) {
            Input_ReadPads();
            // With the switch at 0 the pad words are zero: animations run on, but the list cannot
            // be left.
            const bool on = gRuleViewerInputOn != 0;
            v->held = on ? Input_Held(0) : 0;
            v->pressed = on ? Input_Pressed(0) : 0;
            v->repeat = on ? Input_Repeated(0) : 0;
            RuleViewer_Input(v);
            RuleViewer_Animate(v);
            RuleViewer_DrawFrame(v);
        }
        Screen_WaitGfxReady();
    }
    // Reached when the allocation fails too, so each push has its pop.
    Heap_PopRegion(HeapTag("RLVI"));
    return 0;
}
