// Screen 22 (the console's fragment44_209BD0): a controls topic's page. The page script's content
// scrolls inside the frame's window a window's height at a time (20 pixels a frame); A or down
// shows what follows, up what precedes, A at the end and B go back to the topics.
#include <cstring>

#include "fragments/murns_vintari_academy/items/library_controls.h"
#include "game_link.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"

// Scrolls the content of one UI tree inside a window of another. Library_InitControlsPage moves
// the content under the window and hangs callbacks on the nodes; on event 1 these record the
// window's place, set the scissor and measure the last text. Library_UpdateControlsPage then pages
// by changing the content's y, which falls as the reader goes down, and compares it with the
// measured PageLimit. PageState tells which move is under way and PageTarget where it stops.
UiNode* PageContent;
UiNode* PageWindow;
int16_t PageOrigin[2];
int16_t PageLimit, PageState, PageTarget;

namespace {

constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_209BD0";
constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400;
constexpr int32_t kFrameScript = 132;

using Work = LibraryControlsPageWork;

Work& W() {
    return *Academy_Work<Work>();
}

int32_t WindowHeight() {
    return PageWindow != nullptr ? PageWindow->height : 0;
}

int32_t ContentY() {
    return PageContent != nullptr ? PageContent->y : 0;
}

void SetContentY(int32_t y) {
    if (PageContent != nullptr) {
        PageContent->y = int16_t(y);
    }
}

// The page shows its end: its content has moved up by the limit, or the window has no height to
// move it by.
bool AtEnd() {
    return ContentY() <= -PageLimit || WindowHeight() <= 0;
}

// The edge colours of the two known pages (39 first, 70 second).
constexpr uint32_t kEdgeColours[2][2] = {{0x147D32FF, 0x64DB64FF}, {0xE6DC64FF, 0x643C00FF}};

// The band's colour pair and the edges' colours by page: 0 for 39, 1 for 70, -1 for another.
int32_t KnownPage() {
    return ControlsPage == 39 ? 0 : ControlsPage == 70 ? 1 : -1;
}

}  // namespace

void Library_TrackPageOrigin(int32_t event, UiNode* node) {
    if (event != 1) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    // Library_ClipPage reads this origin from the content's callback, so the window's callback has
    // to run before it for the scissor to sit in the right place.
    PageOrigin[0] = int16_t(origin[0] + node->x);
    PageOrigin[1] = int16_t(origin[1] + node->y);
}

void Library_ClipPage(int32_t event, UiNode*) {
    if (event != 1 || PageWindow == nullptr) {
        return;
    }
    AcademyLib_SetScissorSize(PageOrigin[0], PageOrigin[1], PageWindow->width, PageWindow->height);
    AcademyLib_ApplyScissor();
}

void Library_MeasurePage(int32_t event, UiNode* node) {
    if (event == 0) {
        // A provisional length, used until event 1 measures the text.
        PageLimit = 480;
        return;
    }
    if (event != 1 || node->kind != kUiText) {
        if (event == 1) {
            ui_report_node_type(node, kUiText, kWhere, __LINE__);
        }
        return;
    }
    const auto* t = reinterpret_cast<const UiTextNode*>(node);
    const int32_t line = t->line_spacing;
    char text[1024] = {};
    Msg_Format(text, int32_t(sizeof text), t->message_file, t->message_entry);
    // A text without a line break is one line, and a break at the very end counts as one more.
    int32_t lines = 1;
    for (const char* p = text; *p != '\0'; p++) {
        lines += *p == '\n' ? 1 : 0;
    }
    // Takes the top of the last line, less the window's height. With the node at y 400, five lines
    // of 20 and a window of 300, that is 100 + 400 - 20 - 300 = 180, so one page down, at y -300,
    // is past the end. The floor of 1 means that y 0 does not count as the end by length alone.
    const int32_t limit = lines * line + node->y - line - WindowHeight();
    PageLimit = int16_t(limit < 1 ? 1 : limit);
}

void Library_DrawPageBand(int32_t event, UiNode* node) {
    const int32_t page = KnownPage();
    if (event != 1 || page < 0) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    // A page owns eight bytes, two colours of four: page 39 starts at byte 0 and page 70 at byte
    // 8.
    const uint8_t* pair = &gLibraryControlsBandColours[page * 8];
    Window_DrawGradientRect(origin[0] + node->x, origin[1] + node->y, node->width, node->height, pair, pair + 4);
}

void Library_InitControlsPage() {
    Work& w = W();
    w = {};
    PageState = kPageIdle;
    PageTarget = 0;
    PageContent = PageWindow = nullptr;
    Academy_LoadTree(kFrameScript);
    Academy_LoadTreeHidden(ControlsPage);
    UiNode* page = Academy_GetTree(ControlsPage);
    UiNode* frame = Academy_GetTree(kFrameScript);
    AcademyLib_WalkTree(page);
    PageContent = page != nullptr ? page->child : nullptr;
    Ui_SetNodeCallback(PageContent, Academy_Callback(Library_ClipPage), 0);
    // Must be looked up before the content moves to the window: afterwards the page's root has no
    // child left to search.
    Ui_SetNodeCallback(AcademyLib_FindNode(page, HeapTag("endl")), Academy_Callback(Library_MeasurePage), 0);
    PageWindow = AcademyLib_FindNode(frame, HeapTag("wi_1"));
    Ui_SetNodeCallback(PageWindow, Academy_Callback(Library_TrackPageOrigin), 0);
    if (PageWindow != nullptr && PageContent != nullptr) {
        // The page is drawn inside the window, which its content becomes the first child of.
        PageContent->next = PageWindow->child;
        PageWindow->child = PageContent;
        // Leaves the content with one parent; otherwise both trees would still reach it.
        page->child = nullptr;
    }
    AcademyLib_JoinNodesWithBar(frame, HeapTag("rbn1"), HeapTag("rbn2"), &w.title_bar);
    AcademyLib_WalkTree(frame);
    Ui_SetNodeCallback(AcademyLib_FindNode(frame, HeapTag("nuno")), Academy_Callback(Library_DrawPageBand), 0);
    static constexpr const char* kEffects[7] = {"ho_1", "ho_2", "ho_3", "ho_4", "ki_1", "ki_3", "kage"};
    for (int32_t i = 0; i < 7; i++) {
        AcademyLib_AttachNodeAnim(frame, AcademyLib_Tag(kEffects[i]), &w.effects[i], 10);
    }
    AcademyLib_AttachScaledSpriteList(frame, HeapTag("ya_2"), &w.arrows[0]);
    AcademyLib_AttachScaledSpriteList(frame, HeapTag("yaji"), &w.arrows[1]);
    AcademyLib_AttachScaledSprite(frame, HeapTag("abtn"), &w.prompt);
    w.prompt_node = AcademyLib_FindNode(frame, HeapTag("abtn"));
    AcademyLib_ResetScale(&w.prompt, w.prompt_node);
}

int32_t Library_UpdateControlsPage() {
    Work& w = W();
    AcademyLib_MarkScreenStill();
    int32_t next = 22;
    const int32_t y = ContentY();
    if (PageState == kPageShowingBelow) {
        // The step is made first and corrected afterwards, and landing exactly on the target does
        // not end the move. With a window of 300, fifteen steps of 20 reach the target, and the
        // sixteenth goes past it, is put back and sets the state to idle.
        SetContentY(y - 20);
        if (ContentY() < PageTarget) {
            SetContentY(PageTarget);
            PageState = kPageIdle;
        }
    } else if (PageState == kPageShowingAbove) {
        SetContentY(y + 20);
        if (ContentY() > PageTarget) {
            SetContentY(PageTarget);
            PageState = kPageIdle;
        }
    } else {
        // Keys are read at rest only, so a page turn cannot be interrupted or reversed halfway. B
        // comes first; A leaves at the end and otherwise falls through to the page-down case.
        const uint16_t pressed = Academy_Pressed();
        if ((pressed & kB) != 0) {
            Academy_PlaySound(kSoundEventBack);
            next = 21;
        } else if ((pressed & kA) != 0 && AtEnd()) {
            Academy_PlaySound(kSoundEventAcademyOpen);
            next = 21;
        } else if ((pressed & kUp) != 0 && y < 0) {
            Academy_PlaySound(kSoundEventAcademyPage);
            PageState = kPageShowingAbove;
            // Targets are a whole window height away: from -300 with a window of 300, up leads
            // back to 0.
            PageTarget = int16_t(y + WindowHeight());
        } else if ((pressed & (kA | kDown)) != 0 && y > -PageLimit) {
            Academy_PlaySound(kSoundEventAcademyPage);
            PageState = kPageShowingBelow;
            PageTarget = int16_t(y - WindowHeight());
        }
    }
    const int32_t page = KnownPage();
    if (page >= 0) {
        for (int32_t i = 0; i < 4; i++) {
            AcademyLib_SetAnimOrientedSprite(&w.effects[i], kEdgeColours[page][0], kEdgeColours[page][1],
                                             i % 2 == 0 ? 6 : 2);
        }
    }
    AcademyLib_SetAnimOrientedSprite(&w.effects[4], 0xFFFFFFFF, 0x000000FF, 6);
    AcademyLib_SetAnimOrientedSprite(&w.effects[5], 0xFFFFFFFF, 0x000000FF, 6);
    AcademyLib_SetAnimOrientedSprite(&w.effects[6], 0x00000080, 0x00000040, 6);
    AcademyLib_PulseArrowUp(&w.arrows[0], gAcademyFrameCounter);
    AcademyLib_PulseArrowDown(&w.arrows[1], gAcademyFrameCounter);
    // The opposite of AtEnd, taken after this frame's movement. The prompt waits for the idle
    // state as well, so it does not appear while the last page is still sliding in.
    const bool more = ContentY() > -PageLimit && WindowHeight() > 0;
    Academy_SetNodeBits(w.prompt_node, kUiVisible, !more && PageState == kPageIdle);
    if (!more && PageState == kPageIdle) {
        AcademyLib_PulseUniform(&w.prompt, gAcademyFrameCounter);
    }
    return next;
}

void Library_DrawControlsPage() {
    Work& w = W();
    Text_Begin();
    Text_SetFont(16, 0);
    Text_SetColor(255, 255, 255, 255);
    Text_End();
    // The arrows follow the content's position and not PageState, so they can change in the middle
    // of a move.
    if (ContentY() < 0) {
        AcademyLib_DrawScaledSpriteList(&w.arrows[0]);
    }
    if (ContentY() > -PageLimit && WindowHeight() > 0) {
        AcademyLib_DrawScaledSpriteList(&w.arrows[1]);
    }
}
