// fragment32: the four framed panels that close and reopen when the page changes.
#include <cmath>

#include "fragments/lab_book/book.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

namespace {

// Resting box of each panel as x, y, width, height. Shape grows and shrinks around the centre of
// this box.
constexpr int16_t kTargets[4][4] = {{61, 58, 192, 144}, {305, 58, 276, 222}, {118, 316, 463, 120}, {61, 207, 192, 73}};

// The box of a moving panel at step s, centred on its target.
void Shape(BookPanel& p, int32_t n) {
    // The first half of the steps widens a 16-high strip and the second half raises it to full
    // height. For panel 0 with n = 8, step 2 gives 88 + 16 = 104 wide and step 6 gives 64 + 16 =
    // 80 high.
    const int32_t h2 = n / 2;
    const int32_t s = p.step;
    const int32_t w = p.target[2], h = p.target[3];
    int32_t bw, bh;
    if (s < 0) {
        bw = 16;
        bh = 32;
    } else if (s <= h2) {
        bw = int32_t(std::lround(double(s) / h2 * (w - 16))) + 16;
        bh = 16;
    } else {
        bw = w;
        bh = int32_t(std::lround(double(s - h2) / h2 * (h - 16))) + 16;
    }
    const int32_t cx = p.target[0] + w / 2, cy = p.target[1] + h / 2;
    p.rect[0] = int16_t(cx - bw / 2);
    p.rect[1] = int16_t(cy - bh / 2);
    p.rect[2] = int16_t(bw);
    p.rect[3] = int16_t(bh);
}

// Panel 1 takes part in every page change, so its arrival alone stands for the new page being
// visible and sets the redraw counters once.
void Opened(int32_t index) {
    if (index != 1) {
        return;
    }
    const int32_t mode = gBook.pageMode;
    if (mode <= 2) {
        gBook.info = 2;
    }
    gBook.text = gBook.arrows = gBook.title = gBook.settle = 2;
    if (mode == 1) {
        for (uint8_t& t : gBook.tabs) {
            t = 2;
        }
        // Species numbers from 254 up share the cry of number 201.
        GbCry_PlaySpecies(gBook.species >= 254 ? 201 : gBook.species);
    } else {
        Sound_PlayEventEffect(kSoundEventLabPanelShown);
        gBook.hints = 2;
        if (mode == 0) {
            gBook.knob = -1;
            Book_UpdateScrollBar(gBook.inUse);
        }
    }
}

}  // namespace

void Book_InitPanels() {
    gBook.panelSteps = int8_t(Video_GetFrameRate() == 50 ? 6 : 8);
    for (int32_t i = 0; i < 4; i++) {
        BookPanel& p = gBook.panels[i];
        // State 1 is open, 2 is closing and 0 is opening; a panel starts open at its last step.
        p.state = 1;
        p.step = gBook.panelSteps;
        p.redraw = 3;
        for (int k = 0; k < 4; k++) {
            p.target[k] = p.rect[k] = kTargets[i][k];
        }
    }
}

// An index outside 0 to 3 is ignored. The panel closes from its present step and Book_StepPanels
// reopens it without another call.
void Book_FlipPanel(int32_t n) {
    if (n >= 0 && n < 4) {
        gBook.panels[n].state = 2;
        gBook.panels[n].redraw = 1;
    }
}

void Book_FlipPanels(int32_t f0, int32_t f1, int32_t f2, int32_t f3) {
    const int32_t flags[4] = {f0, f1, f2, f3};
    for (int32_t i = 0; i < 4; i++) {
        if (flags[i] != 0) {
            Book_FlipPanel(i);
        }
    }
}

// Closing runs from step N down to -1 and opening from -1 back up to N, N + 1 frames each. The
// redraw counter falls only in the open state, so the 1 set by a flip stays set for the whole
// movement.
void Book_StepPanels() {
    const int32_t n = gBook.panelSteps;
    for (int32_t i = 0; i < 4; i++) {
        BookPanel& p = gBook.panels[i];
        if (p.state == 1) {
            if (p.redraw != 0) {
                p.redraw--;
            }
        } else if (p.state == 2) {
            p.step = int8_t(p.step - 1);
            if (p.step < 0) {
                p.state = 0;
                p.step = -1;
            }
            Shape(p, n);
        } else {
            p.step = int8_t(p.step + 1);
            if (p.step >= n) {
                p.state = 1;
                p.step = int8_t(n);
                // The resting box is copied directly, so the open panel matches its target
                // exactly.
                for (int k = 0; k < 4; k++) {
                    p.rect[k] = p.target[k];
                }
                p.redraw = 2;
                Opened(i);
            } else {
                Shape(p, n);
            }
        }
    }
}

// Book_Update runs the page handlers only while this holds, so no page reads buttons during a
// flip.
bool Book_PanelsOpen() {
    for (const BookPanel& p : gBook.panels) {
        if (p.state != 1) {
            return false;
        }
    }
    return true;
}

bool Book_AnyPanelRedraw() {
    for (const BookPanel& p : gBook.panels) {
        if (p.redraw != 0) {
            return true;
        }
    }
    return false;
}
