// fragment70: the screen viewer's screens, loads, scroll and state machine.
#include "fragments/debug_tools/screen_viewer/screen_viewer.h"

#include <cstring>

#include "fragments/debug_tools/frame/tool_frame.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/ui.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/format_check.h"
#include "kernel/heap.h"
#include "kernel/input.h"

// Shows one UI script at a time and lets the pad pick, load, scroll and leave. ScreenViewer_Run
// owns the loop: each pass opens a screen at one resolution, then every frame serves a pending
// load, draws the tree and feeds the pad to ScreenViewer_Step, whose answer decides whether the
// pass goes on. Step only changes gScreenViewer; the loading happens at the top of the next frame
// through the reload flag. Scrolling takes another path, through the callback that
// ScreenViewer_Load hangs on the root node.
ScreenViewerState gScreenViewer;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kL = 0x0020, kR = 0x0010;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004, kCLeft = 0x0002, kCRight = 0x0001;
constexpr int32_t kScriptSlot = 6;

int16_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return int16_t(v < lo ? lo : v > hi ? hi : v);
}

}  // namespace

int16_t ScreenViewer_CountScripts() {
    const RomArchive* archive = archive_common_slot(kScriptSlot);
    if (archive == nullptr) {
        return 0;
    }
    return ToolFrame_HeldCount(archive->count);
}

// Masking both buttons of a pair and comparing with one makes the pair cancel when both are held.
// D-pad and C steps add up, so up with C-up moves y by -11. The sums are made in 32 bits and
// clamped before narrowing: y -955 with C-up gives -965, stored as -960. The clamp also runs with
// no button held, which pulls a node that starts outside the ranges back into them.
void ScreenViewer_ScrollBy(uint16_t repeated, int16_t* x, int16_t* y) {
    int32_t nx = *x, ny = *y;
    if ((repeated & (kUp | kDown)) == kUp) {
        ny -= 1;
    } else if ((repeated & (kUp | kDown)) == kDown) {
        ny += 1;
    }
    if ((repeated & (kCUp | kCDown)) == kCUp) {
        ny -= 10;
    } else if ((repeated & (kCUp | kCDown)) == kCDown) {
        ny += 10;
    }
    if ((repeated & (kCLeft | kCRight)) == kCLeft) {
        nx -= 10;
    } else if ((repeated & (kCLeft | kCRight)) == kCRight) {
        nx += 10;
    }
    *y = Clamp(ny, -960, 0);
    *x = Clamp(nx, -640, 640);
}

void ScreenViewer_Scroll(int32_t event, UiNode* node) {
    if (event == 1 && node != nullptr) {
        ScreenViewer_ScrollBy(ToolFrame_Repeated(), &node->x, &node->y);
    }
}

void ScreenViewer_Load() {
    ScreenViewerState& s = gScreenViewer;
    // With no scripts this returns before the heap is touched, so the "scld" region stays as the
    // caller pushed it.
    if (s.number == s.loaded || s.count <= 0) {
        return;
    }
    Heap_PopRegion(HeapTag("scld"));
    // Popping and pushing the region drops the previous script and tree together, so the old root
    // must be forgotten before any of the early returns below.
    Heap_PushRegion(HeapTag("scld"));
    s.root = nullptr;
    // Recorded before the load can fail: a number whose script is missing leaves an empty screen
    // and is not tried again until another number is loaded or the resolution changes.
    s.loaded = s.number;
    void* script = Archive_GetRomt3File(s.number);
    if (script == nullptr) {
        return;
    }
    Archive_PreloadUiScriptAssets(script, nullptr);
    // The arena asks for all the free heap because the tree's size is not known beforehand. The
    // assets are therefore preloaded first, and the arena is trimmed once the tree is built.
    HeapArena* arena = Heap_CreateArena(uint32_t(Heap_GetFreeSize()), 0);
    if (arena == nullptr) {
        return;
    }
    s.root = Ui_BuildTree(arena, uint64_t(reinterpret_cast<uintptr_t>(script)));
    Heap_TrimArena(arena);
    if (s.root != nullptr) {
        Ui_SetNodeCallback(s.root, uint64_t(reinterpret_cast<uintptr_t>(&ScreenViewer_Scroll)), 0);
    }
}

// Answers the state for the next frame; 3 and 4 end the inner loop of ScreenViewer_Run.
int32_t ScreenViewer_Step(int32_t state, uint16_t repeated, uint16_t pressed) {
    ScreenViewerState& s = gScreenViewer;
    switch (state) {
        case 0: return Screen_GetFadeState() == 0 ? 1 : 0;
        case 1:
            if (s.count > 0) {
                if (repeated & kLeft) {
                    // The number wraps at both ends: with 10 scripts, left from 0 gives 9 and
                    // right from 9 gives 0. Left wins when both are held.
                    s.number = int16_t(s.number <= 0 ? s.count - 1 : s.number - 1);
                } else if (repeated & kRight) {
                    s.number = int16_t(s.number >= s.count - 1 ? 0 : s.number + 1);
                }
            }
            if (pressed & kL) {
                s.info = !s.info;
            }
            if (pressed & kA) {
                // Returning here means that A hides B and R pressed in the same frame.
                s.reload = true;
                return 1;
            }
            if (pressed & kB) {
                Screen_FadeOut(5);
                return 2;
            }
            if (repeated & kR) {
                return 3;
            }
            return 1;
        case 2: return Screen_GetFadeState() == 1 ? 4 : 2;
        default: return state;
    }
}

void ScreenViewer_DrawInfo() {
    const ScreenViewerState& s = gScreenViewer;
    const bool english = Game_GetLanguage() != 0;
    const bool hi = s.hi_res;
    Text_Begin();
    Text_SetFont(hi ? 16 : 2, 0);
    Text_UseDualTexture();
    Text_SetColor(255, 255, 255, 255);
    Text_SetColor2(0, 0, 255, 255);
    char title[sizeof gScreenViewerTitleEn + 1];
    Text_DrawAligned(hi ? 320 : 160, hi ? 40 : 20, 1,
                     english ? ToolFrame_DataText(gScreenViewerTitleEn, title)
                             : ToolFrame_DataText(gScreenViewerTitleJp, title));
    Text_UseSingleTexture();
    char number[sizeof gScreenViewerNumberEn + 1];
    // The format is data, so it is drawn only if it takes exactly the one integer passed.
    if (Format_Takes(english ? ToolFrame_DataText(gScreenViewerNumberEn, number)
                             : ToolFrame_DataText(gScreenViewerNumberJp, number),
                     "d", 4)) {
        Text_DrawFormat(hi ? 40 : 20, hi ? 400 : 200, number, s.number);
    }
    char place[sizeof gScreenViewerPlaceEn + 1];
    // The null test comes first because the position is read from the root node.
    if (s.root != nullptr && Format_Takes(english ? ToolFrame_DataText(gScreenViewerPlaceEn, place)
                                                  : ToolFrame_DataText(gScreenViewerPlaceJp, place),
                                          "dd", 4)) {
        Text_DrawFormat(hi ? 40 : 20, hi ? 430 : 215, place, s.root->x, s.root->y);
    }
    Text_End();
}

uint32_t ScreenViewer_Run(uint64_t, uint64_t) {
    ScreenViewerState& s = gScreenViewer;
    std::memset(&s, 0, sizeof s);
    ToolFrame frame;
    frame.tag = HeapTag("SCRV");
    frame.create_screen = false;
    frame.common = 275;
    frame.font_bits = 63;
    ToolFrame_Begin(frame);
    s.number = 0;
    s.loaded = -1;
    s.reload = true;
    s.hi_res = true;
    s.info = true;
    s.count = ScreenViewer_CountScripts();
    for (;;) {
        ToolFrame_OpenScreen(frame, HeapTag("reso"), s.hi_res);
        // ScreenViewer_Load starts by popping "scld", so the region has to exist before the first
        // load of each pass.
        Heap_PushRegion(HeapTag("scld"));
        int32_t state = 0;
        while (state == 0 || state == 1 || state == 2) {
            if (s.reload) {
                s.reload = false;
                ScreenViewer_Load();
            }
            Input_ReadPads();
            Screen_BeginDraw();
            Gfx_ClearScreen(&gGfxWritePos, 0x5295);
            if (s.root != nullptr) {
                Ui_DrawTree(s.root);
            }
            if (s.info) {
                ScreenViewer_DrawInfo();
            }
            Screen_PresentFrame();
            state = ScreenViewer_Step(state, ToolFrame_Repeated(), ToolFrame_Pressed());
        }
        ToolFrame_CloseScreen(frame, HeapTag("reso"));
        s.root = nullptr;
        // This flips on leaving too, so the flag ends opposite to the resolution last shown.
        s.hi_res = !s.hi_res;
        if (state == 4) {
            break;
        }
        // A resolution change rebuilds the current screen at the new size.
        s.reload = true;
        // Without this, ScreenViewer_Load would see an unchanged number and return, leaving the
        // root null.
        s.loaded = -1;
    }
    ToolFrame_End(frame);
    return 0;
}
