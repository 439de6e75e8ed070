// The screen viewer (fragment70, heap region "SCRV"; entry ScreenViewer_Run at 0x8F200020): builds
// any UI screen script of the cartridge's UI-script archive by number and shows it at either
// resolution, scrolled by the pad. Script n of the shared assets' script archive (slot 6; its count
// held as at most 32,767, 0 loads nothing) is built in an arena of the free heap under "scld" when
// A asks for a number other than the loaded one; left and right pick the number, L the info, R the
// resolution (the screen rebuilt under "reso", the script loaded again), B leaves. The root node
// scrolls (d-pad by 1, C by 10; pairs cancel; x -640..640, y -960..0). The title and the two info
// formats are data of the image at addresses not known: they read empty. Game main thread only.
#pragma once

#include <cstdint>

struct UiNode;

struct ScreenViewerState {
    int16_t number;   // 0 .. count - 1
    int16_t loaded;   // -1 when none
    int16_t count;    // the archive's files, at most 32,767
    UiNode* root;
    bool reload;
    bool hi_res;
    bool info;
};

extern ScreenViewerState gScreenViewer;

// The entry (its arguments are not read): runs the whole tool, answers 0.
uint32_t ScreenViewer_Run(uint64_t unused_a, uint64_t unused_b);
// Builds the tree of the current number when it differs from the loaded one.
void ScreenViewer_Load();
// The root node's callback: on event 1 the pad's auto-repeat word scrolls it.
void ScreenViewer_Scroll(int32_t event, UiNode* node);
// The scroll of one frame's auto-repeat word on (x, y), clamped to -640..640 and -960..0.
void ScreenViewer_ScrollBy(uint16_t repeated, int16_t* x, int16_t* y);
void ScreenViewer_DrawInfo();
// 0 fading in, 1 viewing, 2 fading out, 3 a resolution change, 4 leaving.
int32_t ScreenViewer_Step(int32_t state, uint16_t repeated, uint16_t pressed);
// The number of UI scripts in the shared assets' archive (slot 6), 0-32,767.
int16_t ScreenViewer_CountScripts();
