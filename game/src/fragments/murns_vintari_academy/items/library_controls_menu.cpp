// Screen 21 (the console's fragment44_207AF0): the two controls topics side by side, the chosen
// one's finger and caption lit and its picture scaled by the overlay's highlight; A opens the
// chosen topic's page (screen 22).
//
// Screen 21, the two controls topics (the chosen one's finger and caption lit, its picture scaled
// by the overlay's highlight `gLibraryControlsHighlight`); `library_controls_page.cpp`: screen 22,
// the chosen topic's page: the page script's content moved into the frame's window and scrolled a
// window's height at a time, its length measured from its last text `endl` when drawn; A at the end
// or B goes back. A window of no height counts as showing the end. The band's colour pairs are a
// row without address.
#include "fragments/murns_vintari_academy/items/library_controls.h"

#include "game_link.h"
#include "graphics/text.h"
#include "kernel/heap.h"

int16_t ControlsChoice;
uint16_t ControlsPage;

namespace {

constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_207AF0";
constexpr uint16_t kA = 0x8000, kB = 0x4000, kLeft = 0x0200, kRight = 0x0100;
constexpr uint8_t kCaptionFirst[4] = {195, 160, 90, 255}, kCaptionSecond[4] = {225, 195, 140, 255};
constexpr uint8_t kChosenCaption[4] = {255, 255, 0, 255};

using MenuWork = LibraryControlsMenuWork;

MenuWork& Menu() {
    return *Academy_Work<MenuWork>();
}

}  // namespace

void Library_ResetControlsChoice() {
    ControlsChoice = 0;
}

void Library_SetControlsPage(int32_t script) {
    ControlsPage = uint16_t(script);
}

void Library_InitControlsMenu() {
    MenuWork& w = Menu();
    w = {};
    Academy_LoadTree(122);
    Academy_LoadTree(53);
    UiNode* tree = Academy_GetTree(122);
    AcademyLib_WalkTree(tree);
    for (int32_t i = 0; i < 2; i++) {
        w.fingers[i] = AcademyLib_FindNode(tree, AcademyLib_Tag(i == 0 ? "yub1" : "yub2"));
        Ui_SetNodeCallback(w.fingers[i], Academy_Callback(Academy_SwingCursorCallback), 0);
        w.captions[i] = AcademyLib_FindNode(tree, AcademyLib_Tag(i == 0 ? "m_20" : "c_20"));
        const uint32_t tag = AcademyLib_Tag(i == 0 ? "sou1" : "sou2");
        AcademyLib_AttachScaledSprite(tree, tag, &w.pictures[i]);
        w.picture_nodes[i] = AcademyLib_FindNode(tree, tag);
    }
    UiNode* title = Academy_GetTree(53);
    AcademyLib_WalkTree(title);
    AcademyLib_JoinNodesWithBar(title, HeapTag("tit1"), HeapTag("tit2"), &w.title_bar);
    Academy_SetTextEntry(AcademyLib_FindNode(title, HeapTag("titl")), 54, 16, kWhere);
}

int32_t Library_UpdateControlsMenu() {
    MenuWork& w = Menu();
    const uint16_t pressed = Academy_Pressed();
    int32_t next = 21;
    if ((pressed & kA) != 0) {
        Academy_PlaySound(kSoundEventAcademyOpen);
        Library_SetControlsPage(ControlsChoice == 1 ? 39 : 70);
        next = 22;
    } else if ((pressed & kB) != 0) {
        Academy_PlaySound(kSoundEventBack);
        next = 7;
    } else if ((pressed & kLeft) != 0) {
        if (ControlsChoice != 0) {
            Academy_PlaySound(kSoundEventCursor);
        }
        ControlsChoice = 0;
    } else if ((pressed & kRight) != 0) {
        if (ControlsChoice != 1) {
            Academy_PlaySound(kSoundEventCursor);
        }
        ControlsChoice = 1;
    }
    const int32_t chosen = ControlsChoice == 1 ? 1 : 0;
    for (int32_t i = 0; i < 2; i++) {
        Academy_SetNodeBits(w.fingers[i], kUiVisible, i == chosen);
        if (i == chosen) {
            Academy_SetTextColours(w.captions[i], kChosenCaption, kChosenCaption, kWhere);
        } else {
            Academy_SetTextColours(w.captions[i], kCaptionFirst, kCaptionSecond, kWhere);
        }
        AcademyLib_ResetScale(&w.pictures[i], w.picture_nodes[i]);
    }
    // The chosen topic's picture takes the overlay's highlight as its scale, so it stands out.
    w.current = &w.pictures[chosen];
    w.current->scale_x = gLibraryControlsHighlight[0];
    w.current->scale_y = gLibraryControlsHighlight[1];
    return next;
}

void Library_DrawControlsMenu() {
    Text_Begin();
    Text_SetFont(16, 0);
    Text_SetColor(255, 255, 255, 255);
    Text_End();
}
