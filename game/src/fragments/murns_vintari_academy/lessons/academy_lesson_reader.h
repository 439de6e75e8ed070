// The lesson reader (screens 3, 4 and 5, books 0, 1 and 2): a book's index of lesson entries and,
// for each entry, a long page tree read through in window-high pages, with sound triggers that
// fire as marked nodes scroll into view; from the last page the player may take a quiz about the
// entry. The reader's records are shared by the screen (academy_lesson_reader.cpp) and the
// callbacks of its nodes (academy_lesson_pages.cpp). Game main thread only.
//
// Screens 3, 4 and 5, the lesson reader of books 0, 1 and 2: up to 100 trees of the book's script
// list built at once (the frame, page frame, cover, host, index and lesson pages), the index, page
// and quiz-offer modes, opening an entry and going back (a history of 10 offsets), the quiz request
// of a lesson quiz (kind 11) and the draw; it opens where the frame's lesson start
// (`gAcademyLessonStart`) says, and its B marks the course board's return through the frame's
// hooks. `academy_lesson_pages.cpp`: the callbacks of its nodes: the reading window, page turns (at
// most 19 px a frame), the index that follows its entry, the sliders, the rows' read marks, the
// texts, the book title, and the cry, move-sound and event-sound triggers (a cry plays on the Game
// Boy cry player in a 33,792-byte block of the region "GBSE"; none when it cannot be allocated).
// The books' data (script lists, entry tables, page counts, sound triggers, the prompt's pulse
// factor, the title formats) has no known address: empty rows in `game/link/fragment44.json`, so
// the real books' lessons are not known; the test map gives a synthetic book 0 of three lessons. A
// page without a page count has one page ("[academy] page N has no page count"); an entry table
// without its end row ends with its storage; a lesson entry outside the table opens the index on
// its first row. The title format's "%s" takes the title; nothing else in it converts.
#pragma once

#include <cstdint>

#include "fragments/academy_shared_library/academy_library.h"
#include "graphics/ui.h"

// The overlay's data of the books, by book (rows without an address in the link map: until the
// image gives them they are zero, which reads as empty). A script list ends at -1 (or 0, no
// script); an entry table at the row whose id is 0, or at its storage's end.
constexpr int32_t kLessonListWords = 101;
constexpr int32_t kLessonScriptLimit = 100;
constexpr int32_t kLessonEntryRows = 24;
constexpr int32_t kLessonPageCountRows = 64;
constexpr int32_t kLessonTriggerRows = 64;
constexpr int32_t kBookTitleFormatBytes = 16;

struct AcademyLessonEntry {
    int32_t number;  // 1-based (its low byte)
    uint32_t id;     // the tag of the entry's title node in the index; 0 ends the table
    uint32_t second;
    uint32_t up, down;  // the entry ids reached with D-pad up and down; 0 none
    uint32_t index_tag, index_up, index_down;
    int32_t page_script;    // -1 none
    int32_t return_script;  // -1 leave the reader
    int32_t category, topic;  // entries of message file 55
    int32_t unused[2];
};
static_assert(sizeof(AcademyLessonEntry) == 56);

struct AcademyReaderTree {
    UiNode* root;
    UiNode* end;
    const void* file;
};

struct AcademyReaderHistory {
    int32_t x, y;
};

struct AcademyReader {
    int32_t state;  // 4 once built
    AcademyReaderTree trees[kLessonScriptLimit];
    int32_t tree_count;
    int32_t current_script;
    uint32_t current_entry;
    uint32_t current_index_tag;
    UiNode* frame_node;
    int32_t follow_top, follow_bottom;
    int32_t x_offset, y_offset, y_target;
    int32_t index_direction;
    const AcademyLessonEntry* entries;  // the book's table
    // The reader's other state.
    int32_t book;
    uint16_t mode;  // 0 index, 1 page, 2 quiz offer
    uint16_t page, page_count;
    uint16_t choice;  // 0 yes, 1 no
    uint16_t offer_frames;
    int32_t scrolling;  // 0 still, 1 turning up, 2 turning down
    int32_t drawn_once;
    int16_t band_frames;
    int32_t entry_node_drawn;
    int16_t frames;
    AcademyReaderHistory history[10];
    uint32_t depth;
    // The reading window, set each frame by the frame node.
    int32_t window_top, window_height;
    int32_t first_row_below_top, last_row_above_bottom;
    int32_t first_row_y, last_row_y;
    int32_t content_height;
    int32_t index_track, page_track;  // the sliders' track lengths
    SpriteImage* decoration;
};
extern AcademyReader gAcademyReader;

// The cry and move-sound triggers and the event-sound triggers of the page being read.
struct AcademyTriggerSlot {
    int16_t state;  // 0 waiting, 1 sounding, 2 done
    int16_t count;
};
struct AcademyTriggers {
    AcademyTriggerSlot slots[3];
    int32_t pending;
    uint32_t pending_tag;
    uint8_t pending_species;
    int32_t cry_playing;
    int32_t cry_region;  // "GBSE" pushed, the cry block allocated in it
    void* cry_block;
    int16_t fired[12];
};
extern AcademyTriggers gAcademyTriggers;

// The book's entry table; the row of an entry id in it (null when absent).
const AcademyLessonEntry* Academy_LessonEntries(int32_t book);
const AcademyLessonEntry* Academy_FindLessonRow(const AcademyLessonEntry* table, uint32_t id);
int32_t Academy_CountLessonRows(const AcademyLessonEntry* table);
// The page count of a page script (1 and one "[academy]" line when it has no row) and its
// sound-trigger row (null when it has none).
int32_t Academy_LessonPageCount(int32_t script);
const int16_t* Academy_LessonTriggerRow(int32_t script);
// The history of offsets: push drops beyond 10; pop at depth 0 restores nothing.
void Academy_PushReaderHistory();
int32_t Academy_PopReaderHistory(AcademyReaderHistory* out);
void Academy_ResetTriggers();
void Academy_StopLessonCry();
int32_t Academy_TriggerSounding();

// The reader's start on lesson n (1-based; outside the book's table its first row) of a book, where
// the quiz of that lesson returns.
void Academy_SetLessonResumePoint(int32_t book, int32_t n);
void Academy_InitLessonReader(int32_t kind);
int32_t Academy_RunLessonReader();
void Academy_DrawLessonReader();

// The reader's node callbacks (academy_lesson_pages.cpp).
void Academy_ReaderFrameCallback(int32_t event, UiNode* node);
void Academy_ReaderWindowColourCallback(int32_t event, UiNode* node);
void Academy_PageScrollCallback(int32_t event, UiNode* node);
void Academy_IndexScrollCallback(int32_t event, UiNode* node);
void Academy_ContentHeightCallback(int32_t event, UiNode* node);
void Academy_IndexSliderCallback(int32_t event, UiNode* node);
void Academy_PageSliderCallback(int32_t event, UiNode* node);
void Academy_IndexRowCallback(int32_t event, UiNode* node);
void Academy_EntryTitleCallback(int32_t event, UiNode* node);
void Academy_EntryTextCallback(int32_t event, UiNode* node);  // value 0 category, 1 topic
void Academy_BookTitleCallback(int32_t event, UiNode* node);
void Academy_BalloonCallback(int32_t event, UiNode* node);
void Academy_ScissorResetCallback(int32_t event, UiNode* node);
void Academy_CryTriggerCallback(int32_t event, UiNode* node);
void Academy_EventTriggerCallback(int32_t event, UiNode* node);
// The drawn position of a node in this frame's drawing.
void Academy_DrawnPosition(const UiNode* node, int32_t* x, int32_t* y);
// The slider's place for a scroll offset: index sliders divide by the content height less 40 and
// stay at their base when that is 0 or less.
int32_t Academy_SliderY(int32_t base, int32_t track, int32_t offset, int32_t height, bool index);
// One frame of the page scroll towards its target (at most 19 px, kept in [-height, 0]).
void Academy_StepPageScroll();
