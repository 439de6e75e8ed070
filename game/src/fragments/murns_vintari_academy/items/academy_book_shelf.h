// The book shelf (screen 19; the console's fragment44_205C30): two books (the left of the
// first-generation editions, the right of the second), each opening to two sections whose topic
// lists lead to screen 20. Its state lives as long as the academy, so that coming back from screen
// 20 shows the list that was open.
//
// Screen 19, the book shelf: the books, their two sections and topic lists (the overlay's three
// 32-byte item tables converted, `Academy_ConvertTextListItems`; empty link rows until the image
// gives them), B one level back, no input while a book or section moves; a topic builds screen 20's
// list (`library_items.h`).
#pragma once

#include <cstdint>

#include "fragments/murns_vintari_academy/frame/academy.h"

// The overlay's three item tables (32-byte big-endian items, one after the other): the first
// section's 10, the right book's second section's 7, the left book's 5.
constexpr int32_t kShelfFirstItems = 10, kShelfRightItems = 7, kShelfLeftItems = 5;

struct AcademyBookShelf {
    uint16_t state;  // 0 shelf, 8 opening, 7 open book, 9 closing; 2, 1, 3 and 5, 4, 6 the sections
    uint16_t book;   // 2 the left book, 3 the right one; screen 20 reads it
    uint16_t section;
    int16_t cursor[2];
    int16_t count[2];
    AcademyTextItem first[kShelfFirstItems];
    AcademyTextItem second[kShelfRightItems];
    int16_t book_home[2];
    int16_t section_home[2];
};
extern AcademyBookShelf gAcademyBookShelf;

void Academy_ResetBookShelf();
void Academy_InitBookShelf();
int32_t Academy_RunBookShelf();
void Academy_DrawBookShelf();
void Academy_LoadShelfLists();
void Academy_LayoutBookShelf();
void Academy_ColourShelfLabels();
void Academy_DrawFirstTopicList(int32_t event, UiNode* node);
void Academy_DrawSecondTopicList(int32_t event, UiNode* node);
