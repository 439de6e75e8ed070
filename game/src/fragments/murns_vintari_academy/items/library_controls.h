// The reference library's controls section: two topics side by side (screen 21) and the chosen
// topic's page (screen 22), a UI script drawn inside a window and scrolled a window's height at a
// time. The page's length comes from its last text node; a window of no height counts as showing
// the end, so A always leaves. Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/murns_vintari_academy/frame/academy.h"

enum ControlsPageState : int16_t { kPageIdle = 0, kPageShowingAbove = 1, kPageShowingBelow = 2 };

extern int16_t ControlsChoice;  // 0 the left topic, 1 the right
extern uint16_t ControlsPage;  // the page's UI script: 70 left, 39 right
extern UiNode* PageContent;
extern UiNode* PageWindow;
extern int16_t PageOrigin[2];
extern int16_t PageLimit, PageState, PageTarget;

void Library_ResetControlsChoice();
void Library_SetControlsPage(int32_t script);
void Library_InitControlsMenu();
int32_t Library_UpdateControlsMenu();
void Library_DrawControlsMenu();
void Library_InitControlsPage();
int32_t Library_UpdateControlsPage();
void Library_DrawControlsPage();
void Library_TrackPageOrigin(int32_t event, UiNode* node);
void Library_ClipPage(int32_t event, UiNode* node);
void Library_MeasurePage(int32_t event, UiNode* node);
void Library_DrawPageBand(int32_t event, UiNode* node);

struct LibraryControlsMenuWork {
    UiNode* fingers[2];  // yub1, yub2
    UiNode* captions[2];  // m_20, c_20
    AcademyScaledSprite pictures[2];  // sou1, sou2
    UiNode* picture_nodes[2];
    AcademyScaledSprite* current;
    AcademyBar title_bar;
};

struct LibraryControlsPageWork {
    AcademyNodeAnim effects[7];  // ho_1-ho_4, ki_1, ki_3, kage
    AcademyScaledSprite arrows[2];  // ya_2 up, yaji down
    AcademyScaledSprite prompt;  // abtn
    UiNode* prompt_node;
    AcademyBar title_bar;
};
