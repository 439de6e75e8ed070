// The screens a visit passes through before a course or a reference topic: the entrance (screen
// 1) with the bare screen 2, and the topic menu (screen 7). Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/murns_vintari_academy/frame/academy.h"

// ---- The entrance (academy_entrance.cpp) ----

struct AcademyEntrance {
    int16_t choice;  // 1 the course board (left), 0 the reference topics (right)
    int16_t remembered;
    int16_t returning;
    int16_t frames;
    int16_t panel_offset;
    int16_t panel_base;
    int32_t leaving;
    int16_t leave_count;
    int16_t leave_delay;
    int16_t medals;
    UiNode* cursors[2];  // csr0, csr1
    UiNode* labels[2];   // txt0, txt1
    UiNode* message;
    UiNode* back;
    SpriteImage* banner_fill;
    AcademyNodeAnim title_left, title_right, title_text;
    AcademyGrowBox grow;
};
extern AcademyEntrance gAcademyEntrance;

void Academy_InitEntrance();
int32_t Academy_RunEntrance();
void Academy_InitWaitScreen();
int32_t Academy_RunWaitScreen();

// ---- The topic menu (academy_topic_menu.cpp) ----

struct AcademyTopicMenu {
    uint16_t cursor;  // 0-5, kept between visits
    int16_t frames;
    uint16_t phase;   // the icons' pulse
};
extern AcademyTopicMenu gAcademyTopicMenu;

void Academy_ResetTopicCursor();
void Academy_InitTopicMenu();
int32_t Academy_RunTopicMenu();
void Academy_DrawTopicMenu();
