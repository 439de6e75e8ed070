// The lab library's panel pool, its content layouts, the notice box and the frame primitives.
//
// The pool of six panels (`gLabPanels`; opening after a delay, a growing rectangle over
// `gLabOpenFrames` frames, 8 at 60 Hz and 6 at 50, 4 for the hub's style-3 panels; closing after
// `LabUi_ClosePanel`'s delay; the callbacks and the sounds by `gLabStep` and colour), the layouts
// of the three content kinds (menu, two-column choice list, titled list) with the anchor and clamp
// rules, the drawing in four layers, the notice box (`gLabNotice`) and the frame primitives.
#include <cstring>

#include "fragments/lab_library/lab_commands.h"
#include "fragments/lab_library/lab_library.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/mode.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

using namespace LabCommands;

LabShared gLabShared;
void* gLabBackground;
// A slot is free exactly when its state is kLabPanelClosed. The slot number is the handle that
// LabUi_OpenPanel returns and LabUi_ClosePanel takes.
LabPanel gLabPanels[kLabPanelCount];
// Set by LabUi_ResetPanels, which has to run before a panel opens: with 0 here, a panel of a style
// other than 3 would step past its last frame and never reach the open state. Both values used are
// even because Shape splits the count into two equal halves.
uint8_t gLabOpenFrames;
// Mode 255 means that no notice is drawn; the other modes choose the texts in LabUi_DrawNotice.
LabNotice gLabNotice;

namespace {

constexpr uint32_t kHubPanelFile = 334;

uint8_t FramesOf(const LabPanel* panel) {
    return panel->style == 3 ? 4 : gLabOpenFrames;
}

bool IsColour(const LabPanel* panel, uint8_t r, uint8_t g, uint8_t b) {
    return panel->r == r && panel->g == g && panel->b == b;
}

// A missing list measures 0, so a choice column without strings does not widen its panel.
uint16_t WidestString(const char* const* strings, uint16_t count, uint32_t font, int16_t spacing) {
    return strings == nullptr ? 0 : LabUi_MeasureTextListWidth(strings, count, font, spacing);
}

// Adds up text lines, not entries, since one string may hold several lines. Three strings of 1, 2
// and 1 lines give 4. A null list gives 0.
int32_t CountLines(const char* const* strings, uint16_t count) {
    int32_t lines = 0;
    for (uint16_t i = 0; strings != nullptr && i < count; i++) {
        lines += Text_CountLines(strings[i]);
    }
    return lines;
}

// Shared by the three ways to set up a panel. It overwrites the record without looking at its old
// state and leaves index alone, so callers check that a pool slot is free. The content pointer is
// stored, and the layout writes measured sizes and positions back into that content, so two panels
// sharing one content object would overwrite each other's text position.
void Fill(LabPanel* panel, void* content, uint32_t kind, int16_t x, int16_t y, uint32_t anchor, uint32_t style,
          uint8_t r, uint8_t g, uint8_t b, LabCallback onUpdate, LabCallback onDraw, LabCallback onOpened,
          LabCallback onClosed, uint8_t delay, uint8_t layer) {
    panel->layer = layer;
    panel->content = content;
    panel->kind = kind;
    panel->x = x;
    panel->y = y;
    panel->anchor = anchor;
    panel->style = style;
    panel->r = r;
    panel->g = g;
    panel->b = b;
    panel->onUpdate = onUpdate;
    panel->onDraw = onDraw;
    panel->onOpened = onOpened;
    panel->onClosed = onClosed;
    panel->drawX = panel->drawY = 0;
    // With a zero size LabUi_DrawFrame returns at once, so a style 1 or 2 panel stays invisible
    // while its delay runs.
    panel->drawW = panel->drawH = 0;
    panel->updateOn = panel->drawOn = panel->frameOn = 1;
    panel->state = kLabPanelOpening;
    // A negative counter is the remaining delay and a positive one the animation frame. Delay 2
    // gives -2, so two updates pass before the third shows frame 1. The delay must not exceed 128
    // to fit the signed byte.
    panel->counter = int8_t(-int32_t(delay));
    // The layout comes last because it reads the anchor and moves the x and y stored above.
    switch (kind) {
        case kLabMenu:
            LabUi_LayoutMenuPanel(panel, static_cast<LabMenu*>(content));
            break;
        case kLabChoiceList:
            LabUi_LayoutChoicePanel(panel, static_cast<LabChoiceList*>(content));
            break;
        case kLabTitledList:
            LabUi_LayoutTitledPanel(panel, static_cast<LabTitledList*>(content));
            break;
        default:
            break;
    }
}

void Call(LabCallback callback) {
    if (callback != nullptr) {
        callback();
    }
}

// The growing rectangle of animation frame n of F.
void Shape(LabPanel* panel, int32_t n, int32_t frames) {
    // The divisor 4 below has to match the frame count that FramesOf returns for style 3.
    if (panel->style == 3) {
        panel->drawW = uint16_t(LabUi_Round(float(panel->w - 32) * float(n) / 4.0f) + 32);
        panel->drawH = uint16_t(LabUi_Round(float(panel->h - 32) * float(n) / 4.0f) + 32);
    } else {
        const int32_t half = frames / 2;
        if (n > half) {
            panel->drawW = panel->w;
            panel->drawH = uint16_t(LabUi_Round(float(panel->h - 12) * float(n - half) / float(half)) + 12);
        } else {
            panel->drawW = uint16_t(LabUi_Round(float(panel->w - 14) * float(n) / float(half)) + 14);
            panel->drawH = 12;
        }
    }
    // Keeps the rectangle centred on the final one, so it grows outward from the middle.
    panel->drawX = int16_t(panel->x + panel->w / 2 - panel->drawW / 2);
    panel->drawY = int16_t(panel->y + panel->h / 2 - panel->drawH / 2);
}

// Applies the counter's new value in both directions: opening counts up to frames, closing counts
// down to 0. Only the values in between need a computed shape.
void ShapeStep(LabPanel* panel, int32_t frames) {
    const int32_t n = panel->counter;
    if (n == 0) {
        // The state changes before the callback runs, so onClosed can already open a new panel in
        // this same slot.
        panel->state = kLabPanelClosed;
        Call(panel->onClosed);
    } else if (n == frames) {
        panel->state = kLabPanelOpen;
        // The end position is copied, not computed, so the open panel matches its layout exactly.
        panel->drawX = panel->x;
        panel->drawY = panel->y;
        panel->drawW = panel->w;
        panel->drawH = panel->h;
        if (gLabStep <= 3) {
            Sound_PlayEventEffect(kSoundEventLabPanelShown);
            if (panel->style != 3 && IsColour(panel, 219, 220, 180)) {
                Sound_PlayEventEffect(kSoundEventLabNotice);
            }
        }
        // This colour has its own sound at every step, on top of those played above for steps up
        // to 3.
        if (IsColour(panel, 255, 170, 140)) {
            Sound_PlayEventEffect(gLabStep < 4 ? kSoundEventLabWarning : kSoundEventRefused);
        }
        Call(panel->onOpened);
    } else {
        Shape(panel, n, frames);
    }
}

}  // namespace

int32_t LabUi_Round(float value) {
    return int32_t(value + (value < 0.0f ? -0.5f : 0.5f));
}

// The range includes both ends: 1 and 4 pass, 0 and 5 do not.
bool fragment29(uint8_t kind) {
    return kind >= 1 && kind <= 4;
}

bool LabUi_IsFirstGenCart() {
    return fragment29(gLabShared.cartKind);
}

void LabUi_Nop() {}

// Marks all slots free without running any onClosed callback. The other fields keep their old
// values until Fill writes them.
void LabUi_ResetPanels() {
    for (int i = 0; i < kLabPanelCount; i++) {
        gLabPanels[i].index = uint8_t(i);
        gLabPanels[i].state = kLabPanelClosed;
    }
    gLabOpenFrames = Video_GetFrameRate() == 60 ? 8 : 6;
    gLabNotice.mode = 255;
    gLabNotice.number = 0;
    gLabNotice.centreX = 320;
    gLabNotice.centreY = 240;
}

// Takes the lowest free slot and claims it at once, since Fill sets the opening state even when a
// delay is given. When all slots are taken nothing opens and kLabNoPanel comes back.
uint8_t LabUi_OpenPanel(void* content, uint32_t kind, int16_t x, int16_t y, uint32_t anchor, uint32_t style,
                        uint8_t r, uint8_t g, uint8_t b, LabCallback onUpdate, LabCallback onDraw,
                        LabCallback onOpened, LabCallback onClosed, uint8_t delay, uint8_t layer) {
    for (int i = 0; i < kLabPanelCount; i++) {
        if (gLabPanels[i].state == kLabPanelClosed) {
            Fill(&gLabPanels[i], content, kind, x, y, anchor, style, r, g, b, onUpdate, onDraw, onOpened, onClosed,
                 delay, layer);
            return uint8_t(i);
        }
    }
    return kLabNoPanel;
}

// For callers that need a fixed slot. A slot that is out of range or still in use, even by a
// closing panel, is left as it is, and the caller gets no sign of it.
void LabUi_OpenPanelAt(void* content, uint32_t kind, int16_t x, int16_t y, uint32_t anchor, uint32_t style,
                       uint8_t r, uint8_t g, uint8_t b, LabCallback onUpdate, LabCallback onDraw,
                       LabCallback onOpened, LabCallback onClosed, uint8_t delay, uint8_t layer, uint8_t slot) {
    if (slot < kLabPanelCount && gLabPanels[slot].state == kLabPanelClosed) {
        Fill(&gLabPanels[slot], content, kind, x, y, anchor, style, r, g, b, onUpdate, onDraw, onOpened, onClosed,
             delay, layer);
    }
}

// Fills and lays out a record the caller supplies, without a search or a state check. If the
// record lies outside gLabPanels, its size and position become available, but LabUi_UpdatePanels
// and LabUi_DrawPanels never reach it.
void LabUi_PreparePanel(void* content, uint32_t kind, int16_t x, int16_t y, uint32_t anchor, uint32_t style,
                        uint8_t r, uint8_t g, uint8_t b, LabCallback onUpdate, LabCallback onDraw,
                        LabCallback onOpened, LabCallback onClosed, uint8_t delay, uint8_t layer, LabPanel* record) {
    Fill(record, content, kind, x, y, anchor, style, r, g, b, onUpdate, onDraw, onOpened, onClosed, delay, layer);
}

// Only raises the counter; the state changes later in LabUi_AnimatePanel. An open panel with 8
// frames rests at 8, so delay 3 sets 12. The next three updates count down to 9 with the panel
// still open, and the fourth starts the closing. The sum has to stay within 127, the limit of the
// signed byte.
uint8_t LabUi_ClosePanel(uint8_t slot, uint8_t delay) {
    if (slot < kLabPanelCount && gLabPanels[slot].state != kLabPanelClosed) {
        gLabPanels[slot].counter = int8_t(gLabPanels[slot].counter + delay + 1);
    }
    return slot;
}

// Moves one panel on by one frame, so it must run once per frame for each panel in use. The
// counter's meaning depends on the state: delay and growth while opening, the wait before closing
// while open, and the shrinking frames while closing.
void LabUi_AnimatePanel(LabPanel* panel) {
    const int32_t frames = FramesOf(panel);
    switch (panel->state) {
        case kLabPanelOpening: {
            // The counter is 0 only on the update where the delay has run out, so the sound plays
            // once, as the first frame appears.
            if (gLabStep >= 5 && panel->counter == 0) {
                Sound_PlayEventEffect(kSoundEventPanelOpen);
            }
            const int8_t previous = panel->counter;
            panel->counter = int8_t(panel->counter + 1);
            // The test uses the value before the increment, so the step from -1 to 0 still counts
            // as waiting and ShapeStep does not take the 0 for a finished closing.
            if (previous < 0) {
                return;
            }
            ShapeStep(panel, frames);
            return;
        }
        case kLabPanelOpen:
            // At rest the counter equals frames; only LabUi_ClosePanel lifts it above that.
            if (panel->counter <= frames) {
                return;
            }
            panel->counter = int8_t(panel->counter - 1);
            if (panel->counter == frames) {
                panel->state = kLabPanelClosing;
                Sound_PlayEventEffect(gLabStep < 4 ? kSoundEventLabPanelClose : kSoundEventPanelClose);
                // Skips the full-size frame, which has already been on screen, so the panel
                // shrinks in the same update that plays the sound.
                panel->counter = int8_t(panel->counter - 1);
                ShapeStep(panel, frames);
            }
            return;
        case kLabPanelClosing:
            panel->counter = int8_t(panel->counter - 1);
            ShapeStep(panel, frames);
            return;
        default:
            return;
    }
}

void LabUi_StepClosingPanel(LabPanel* panel) {
    if (panel->state == kLabPanelClosing && panel->counter == FramesOf(panel)) {
        LabUi_AnimatePanel(panel);
    }
}

// All onUpdate callbacks run before any animation. A panel that a callback closes with delay 0
// therefore starts to shrink in this same call, and one it opens without delay shows its first
// frame. An open panel keeps getting onUpdate while its closing delay runs.
void LabUi_UpdatePanels() {
    for (LabPanel& panel : gLabPanels) {
        if (panel.state == kLabPanelOpen && panel.updateOn != 0 && panel.onUpdate != nullptr) {
            panel.onUpdate();
        }
    }
    for (LabPanel& panel : gLabPanels) {
        if (panel.state != kLabPanelClosed) {
            LabUi_AnimatePanel(&panel);
        }
    }
}

// Counts every slot in use, including panels still waiting for their delay and those closing.
int32_t LabUi_CountOpenPanels() {
    int32_t n = 0;
    for (const LabPanel& panel : gLabPanels) {
        n += panel.state != kLabPanelClosed;
    }
    return n;
}

// Panels waiting to appear count as moving, but an open panel waiting out its closing delay does
// not.
int32_t LabUi_CountMovingPanels() {
    int32_t n = 0;
    for (const LabPanel& panel : gLabPanels) {
        n += panel.state == kLabPanelOpening || panel.state == kLabPanelClosing;
    }
    return n;
}

bool LabUi_IsLayerInUse(uint8_t layer) {
    for (const LabPanel& panel : gLabPanels) {
        if (panel.state != kLabPanelClosed && panel.layer == layer) {
            return true;
        }
    }
    return false;
}

// The anchor is a cell of a 3 by 3 grid: the remainder by 3 picks left, centre or right, the
// quotient top, middle or bottom. For a 100 by 50 panel at (320, 240), anchor 4 gives (270, 215).
// Anchor 8 gives (221, 191); the added 1 puts the last pixel exactly on the given point. The
// coordinates change in place, so a second call would shift them again.
void LabUi_ApplyAnchor(uint32_t anchor, uint16_t w, uint16_t h, int16_t* x, int16_t* y) {
    switch (anchor % 3) {
        case 1:
            *x = int16_t(*x - uint16_t(w / 2));
            break;
        case 2:
            *x = int16_t(*x - w + 1);
            break;
        default:
            break;
    }
    switch (anchor / 3) {
        case 1:
            *y = int16_t(*y - uint16_t(h / 2));
            break;
        case 2:
            *y = int16_t(*y - h + 1);
            break;
        default:
            break;
    }
}

// Measures the text, sizes the panel, anchors it, clamps it and only then places the text, because
// the text position depends on the final panel position.
void LabUi_LayoutMenuPanel(LabPanel* panel, LabMenu* menu) {
    menu->textWidth = menu->count == 0 ? 0 : WidestString(menu->strings, menu->count, menu->font, menu->spacing);
    panel->w = uint16_t(menu->textWidth + menu->padLeft + menu->padRight);
    const int32_t lines = CountLines(menu->strings, menu->count);
    panel->h = uint16_t(menu->padTop + menu->padBottom + lines * Text_GetFontHeight(int32_t(menu->font)) +
                        (lines - 1) * menu->lineGap);
    LabUi_ApplyAnchor(panel->anchor, panel->w, panel->h, &panel->x, &panel->y);
    // Each clamp mode guards one edge only: 1 the right at 592, 2 the bottom at 427. A panel at x
    // 500 with width 120 would end at 620, so it moves to 472.
    if (menu->clamp == 1 && int16_t(panel->x + panel->w - 592) > 0) {
        panel->x = int16_t(592 - panel->w);
    } else if (menu->clamp == 2 && int16_t(panel->y + panel->h - 427) > 0) {
        panel->y = int16_t(427 - panel->h);
    }
    // textX is the point the alignment refers to: the middle of the text, its last pixel, or its
    // left edge.
    switch (menu->align) {
        case 1:
            menu->textX = int16_t(panel->x + menu->padLeft + menu->textWidth / 2);
            break;
        case 2:
            menu->textX = int16_t(panel->x + menu->padLeft + menu->textWidth - 1);
            break;
        default:
            menu->textX = int16_t(panel->x + menu->padLeft);
            break;
    }
    menu->textY = int16_t(panel->y + menu->padTop);
}

void LabUi_LayoutChoicePanel(LabPanel* panel, LabChoiceList* list) {
    const uint16_t a = WidestString(list->columnA.strings, list->columnA.count, list->font, list->spacing);
    const uint16_t b = WidestString(list->columnB.strings, list->columnB.count, list->font, list->spacing);
    const uint16_t widest = a > b ? a : b;
    // Both columns share one width, at least 40. With a widest string of 60 and wide off,
    // contentWidth is 112 and the panel is 150 wide, or 154 at step 7.
    list->columnWidth = widest > 40 ? widest : 40;
    list->contentWidth = uint16_t(list->columnWidth + (list->wide != 0 ? 74 : 52));
    panel->w = uint16_t(list->contentWidth + 38 + (gLabStep == 7 ? 4 : 0));
    // The column with more entries sets the height, and columnA is used when both have the same
    // number.
    const LabChoiceColumn& longer = list->columnB.count > list->columnA.count ? list->columnB : list->columnA;
    const int32_t lines = CountLines(longer.strings, longer.count);
    panel->h = uint16_t(lines * Text_GetFontHeight(int32_t(list->font)) + (lines - 1) * list->lineGap +
                        (gLabStep == 7 ? 36 : 25));
    LabUi_ApplyAnchor(panel->anchor, panel->w, panel->h, &panel->x, &panel->y);
}

void LabUi_LayoutTitledPanel(LabPanel* panel, LabTitledList* list) {
    const int32_t titleLines = Text_CountLines(list->title);
    // Height of the title with gaps only between its lines; the rule and the list below are placed
    // from it.
    const int32_t titleBlock =
        titleLines * Text_GetFontHeight(int32_t(list->titleFont)) + (titleLines - 1) * list->titleGap;
    list->listWidth = list->count == 0 ? 0 : WidestString(list->strings, list->count, list->listFont, list->listSpacing);
    const int32_t titleWidth = Text_MeasureString(int32_t(list->titleFont), list->titleSpacing, list->title);
    // The list is set in from the title, so it claims 8 extra pixels. A title of 100 and a list of
    // 120 give 128 plus 25, a panel width of 153 and a rule of 128.
    const int32_t listPlus = list->listWidth + 8;
    panel->w = uint16_t((titleWidth < listPlus ? listPlus : titleWidth) + 25);
    const int32_t listLines = CountLines(list->strings, list->count);
    panel->h = uint16_t(titleBlock + listLines * Text_GetFontHeight(int32_t(list->listFont)) +
                        (listLines - 1) * list->listGap + 43);
    LabUi_ApplyAnchor(panel->anchor, panel->w, panel->h, &panel->x, &panel->y);
    list->titleX = int16_t(panel->x + 11);
    list->titleY = int16_t(panel->y + 11);
    list->ruleX = int16_t(panel->x + 11);
    // The rule lies 6 pixels below the title block and the list 10 below the rule. The 43 added to
    // the height thus leaves 16 below the list. These offsets have to change together.
    list->ruleY = int16_t(panel->y + titleBlock + 17);
    list->ruleWidth = uint16_t(panel->w - 25);
    switch (list->listAlign) {
        case 1:
            list->listX = int16_t(panel->x + list->listWidth / 2 + 15);
            break;
        case 2:
            list->listX = int16_t(panel->x + list->listWidth + 14);
            break;
        default:
            list->listX = int16_t(panel->x + 15);
            break;
    }
    list->listY = int16_t(panel->y + titleBlock + 27);
}

// Draws layers 0 to 3 from back to front, and within each one gradients, hub borders, fills,
// frames and finally the onDraw callbacks, so contents land on top of every frame of their layer.
// A higher layer number is never drawn. Fills and contents need a fully open panel, while frames
// also show during the animation.
void LabUi_DrawPanels() {
    if (LabUi_CountOpenPanels() != 0) {
        // Fetched at the first hub panel that needs it and then reused for all layers of this
        // call.
        SpriteImage* hubCorner = nullptr;
        for (uint8_t layer = 0; layer < 4; layer++) {
            if (!LabUi_IsLayerInUse(layer)) {
                continue;
            }
            auto hubPanel = [layer](const LabPanel& p) {
                return p.layer == layer && p.state != kLabPanelClosed && p.style == 3 && p.frameOn != 0;
            };
            if (gLabStep == 7) {
                for (const LabPanel& p : gLabPanels) {
                    if (hubPanel(p)) {
                        // Inset by 6 pixels on each side, so the border drawn afterwards surrounds
                        // the gradient.
                        Window_DrawGradientRect(p.drawX + 6, p.drawY + 6, p.drawW - 12, p.drawH - 12,
                                                &gLabGradientColours[0], &gLabGradientColours[4]);
                    }
                }
            }
            CallList(kSpriteSetupList);
            Emit(0xE2001E01, 0);
            if (gLabStep == 7) {
                for (const LabPanel& p : gLabPanels) {
                    if (hubPanel(p)) {
                        if (hubCorner == nullptr) {
                            hubCorner = Sprite_Get(kHubPanelFile, 1);
                        }
                        Window_DrawNinePatch(p.drawX, p.drawY, p.drawW, p.drawH, hubCorner);
                    }
                }
            }
            // Texture and render mode are set once per layer, at the first matching panel; the
            // colour is set for each panel. The flag is raised again before the frames, which use
            // another texture.
            bool first = true;
            for (const LabPanel& p : gLabPanels) {
                if (p.layer != layer || p.state != kLabPanelOpen || p.style != 1 || p.frameOn == 0) {
                    continue;
                }
                if (first) {
                    Sprite_LoadTexture(gLabShared.fillTexture);
                }
                Sync();
                Env(Rgba(p.r, p.g, p.b, 255));
                if (first) {
                    RenderMode(kRenderFills);
                    first = false;
                }
                // The frame takes 5 pixels on the left and 8 on the right, which leaves 13 less
                // for the fill.
                const int32_t width = p.drawW - 13;
                const int32_t textureWidth = gLabShared.fillTexture != nullptr ? gLabShared.fillTexture->width : 0;
                Gfx_TexRect(p.drawX + 5, p.drawY + 5, width, p.drawH - 13, 0, 0,
                            width != 0 ? LabUi_Round(float(textureWidth) * 1024.0f / float(width)) : 0, 0, 0);
            }
            first = true;
            for (LabPanel& p : gLabPanels) {
                // Style 1 has a fill and a frame, style 2 the frame alone.
                if (p.layer != layer || p.state == kLabPanelClosed || p.frameOn == 0 || (p.style != 1 && p.style != 2)) {
                    continue;
                }
                if (first) {
                    Sprite_LoadTextureEx(gLabShared.frameTexture, 128, 1);
                }
                Sync();
                Env(Rgba(p.r, p.g, p.b, 255));
                if (first) {
                    RenderMode(kRenderPieces);
                    first = false;
                }
                LabUi_StepClosingPanel(&p);
                LabUi_DrawFrame(p.drawX, p.drawY, p.drawW, p.drawH);
            }
            CallList(kSpriteEndList);
            for (const LabPanel& p : gLabPanels) {
                if (p.layer == layer && p.state == kLabPanelOpen && p.drawOn != 0 && p.onDraw != nullptr) {
                    p.onDraw();
                }
            }
        }
    }
    if (gLabNotice.mode != 255) {
        LabUi_DrawNotice();
    }
}

void LabUi_SetFrameColor(uint8_t r, uint8_t g, uint8_t b) {
    Sync();
    Env(Rgba(r, g, b, 255));
    RenderMode(kRenderPieces);
}

void LabUi_SetFillColor(uint8_t r, uint8_t g, uint8_t b) {
    Sync();
    Env(Rgba(r, g, b, 255));
    RenderMode(kRenderFills);
}

// Draws only the pieces, so the frame texture, colour and render mode must be set before. The
// borders are 5 pixels wide at the left and top and 8 at the right and bottom; the side strips
// include the upper corners.
void LabUi_DrawFrame(int32_t x, int32_t y, int32_t w, int32_t h) {
    // A width of 14 leaves one pixel for the horizontal strips between the 5 and 8 pixel sides;
    // smaller sizes draw nothing.
    if (w < 14 || h < 12) {
        return;
    }
    Gfx_TexRectTile(x + 5, y, w - 13, 5, 224, 0, 0, 1024, 0, 1);
    Gfx_TexRectTile(x, y, 5, h - 8, 0, 0, 1024, 1024, 0, 1);
    Gfx_TexRectTile(x + w - 8, y, 8, h - 8, 256, 0, 1024, 1024, 0, 1);
    Gfx_TexRectTile(x, y + h - 8, 5, 8, 512, 0, 1024, 1024, 0, 1);
    Gfx_TexRectTile(x + w - 8, y + h - 8, 8, 8, 768, 0, 1024, 1024, 0, 1);
    Gfx_TexRectTile(x + 5, y + h - 8, w - 13, 8, 736, 0, 0, 1024, 0, 1);
}

// Accepts styles 2 and 3 only, with lines as thick as the style number. Like LabUi_DrawFrame it
// loads no texture and sets no colour itself.
void LabUi_DrawThinBorder(int32_t x, int32_t y, int32_t w, int32_t h, int32_t style) {
    if (style != 2 && style != 3) {
        return;
    }
    const int32_t o = style == 3 ? 3 : 2;
    struct Piece {
        int32_t x, y, w, h;
        int32_t s3, t3, s2, t2, dsdx, dtdy;
    };
    // The left strip includes the top left corner and the right strip the bottom right one; the
    // other two corners are separate pieces. Nothing overlaps: at style 3 and width 40, the
    // horizontal strips cover the 34 pixels between the corners.
    const Piece pieces[] = {
        {x, y, o, h - o, 0, 0, 384, 0, 1024, 0},
        {x + o, y, w - 2 * o, o, 0, 0, 384, 0, 0, 1024},
        {x + w - o, y, o, o, 96, 0, 448, 0, 1024, 1024},
        {x, y + h - o, o, o, 192, 0, 384, 64, 1024, 1024},
        {x + w - o, y + o, o, h - o, 288, 0, 448, 64, 1024, 0},
        {x + o, y + h - o, w - 2 * o, o, 288, 0, 448, 64, 0, 1024},
    };
    for (const Piece& p : pieces) {
        Gfx_TexRectTile(p.x, p.y, p.w, p.h, style == 3 ? p.s3 : p.s2, style == 3 ? p.t3 : p.t2, p.dsdx, p.dtdy, 0,
                        2);
    }
}

void LabUi_DrawNotice() {
    // The stored number counts from zero and is shown from one. It must be set before message 10
    // is formatted.
    Msg_SetNumberVar(1, gLabNotice.number + 1);
    char m10[128];
    const char* m9 = Msg_Get(39, 9);
    Msg_Format(m10, sizeof m10, 39, 10);
    const char* m11 = Msg_Get(39, 11);
    const char* m12 = Msg_Get(39, 12);
    // Messages that cannot be found become empty strings, so the measuring and drawing below need
    // no null checks.
    const char* texts[] = {m9 != nullptr ? m9 : "", m10, m11 != nullptr ? m11 : "", m12 != nullptr ? m12 : ""};
    int32_t most = 0;
    int32_t widest = 0;
    // All four texts are measured whatever the mode, so the box keeps its size when the mode
    // changes. The last text is left out of the line maximum because it has its own place below
    // the others.
    for (int i = 0; i < 4; i++) {
        const int32_t n = Text_CountLines(texts[i]);
        if (i < 3 && n > most) {
            most = n;
        }
        const int32_t w = Text_MeasureString(8, 1, texts[i]);
        if (w > widest) {
            widest = w;
        }
    }
    const int32_t m12Lines = Text_CountLines(texts[3]);
    // The extra line is the gap above the last text. With most 2 and a last text of 1 line there
    // are 4 lines, so H is 127 and the last text starts 78 pixels below textY.
    const int32_t lines = most + m12Lines + 1;
    const int32_t W = widest + 33;
    const int32_t H = lines * 26 + 23;
    const int32_t top = gLabNotice.centreY - H / 2;
    const int32_t left = gLabNotice.centreX - W / 2;
    Sprite_LoadTexture(gLabShared.fillTexture);
    Sprite_LoadTextureEx(gLabShared.frameTexture, 128, 1);
    CallList(kSpriteSetupList);
    LabUi_SetFillColor(255, 170, 140);
    const int32_t fillWidth = gLabShared.fillTexture != nullptr ? gLabShared.fillTexture->width : 0;
    Gfx_TexRect(left + 5, top + 5, W - 13, lines * 26 + 10, 0, 0,
                LabUi_Round(float(fillWidth) * 1024.0f / float(W - 13)), 0, 0);
    LabUi_SetFrameColor(255, 170, 140);
    LabUi_DrawFrame(left, top, W, H);
    CallList(kSpriteEndList);
    // Font, spacing and line height must match the values used for measuring above, or the text
    // would no longer fit the box.
    Text_SetFont(8, 1);
    Text_SetLineSpacing(26);
    const int32_t textY = top + 13;
    switch (gLabNotice.mode) {
        case 0:
            Text_DrawAligned(gLabNotice.centreX, textY, 1, texts[0]);
            break;
        case 2:
            Text_DrawAligned(gLabNotice.centreX, textY, 1, texts[1]);
            break;
        case 3:
            Text_DrawAligned(gLabNotice.centreX, textY, 1, texts[2]);
            break;
        default:
            break;
    }
    // Modes 2 and 3 show the last text under their own, mode 1 shows it alone, and mode 0 leaves
    // it out.
    if (gLabNotice.mode >= 1 && gLabNotice.mode <= 3) {
        Text_DrawAligned(gLabNotice.centreX, textY + (lines - m12Lines) * 26, 1, texts[3]);
    }
}
