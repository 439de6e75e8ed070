#pragma once

// What the OpenGL window's presents and the drawing into the window tell each other (main thread
// only). The SDL window backend presents by a swap, after which the window's back buffer holds
// nothing known, or, where GLX offers GLX_MESA_copy_sub_buffer and no swap interval is in effect,
// by copying the part of the back buffer that changed onto the window: the back buffer then keeps
// its picture from one present to the next. The OpenGL API writes into a kept back buffer only
// what changed and records where; a present copies that area (nothing when nothing changed, the
// whole window after a swap, an exposure or a change of size).

namespace Fast {

struct WindowPresent {
    // The last present kept the back buffer (set by the window backend).
    bool backBufferKept = false;
    // Written since the last present: the whole window, or the area x0, y0, x1, y1 in window
    // pixels counted from the bottom left (empty when x1 <= x0).
    bool whole = true;
    int area[4] = {0, 0, 0, 0};

    void AddWhole() { whole = true; }
    void AddArea(int x0, int y0, int x1, int y1) {
        if (x1 <= x0 || y1 <= y0) {
            return;
        }
        if (area[2] <= area[0]) {
            area[0] = x0;
            area[1] = y0;
            area[2] = x1;
            area[3] = y1;
            return;
        }
        area[0] = x0 < area[0] ? x0 : area[0];
        area[1] = y0 < area[1] ? y0 : area[1];
        area[2] = x1 > area[2] ? x1 : area[2];
        area[3] = y1 > area[3] ? y1 : area[3];
    }
    bool Unchanged() const { return !whole && area[2] <= area[0]; }
    void Presented(bool kept) {
        backBufferKept = kept;
        whole = false;
        area[0] = area[1] = area[2] = area[3] = 0;
    }
};

}  // namespace Fast
