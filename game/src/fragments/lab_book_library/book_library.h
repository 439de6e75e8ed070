// fragment35: the book's library, loaded beside the book (fragment32) and kept while the book, the
// zoom view and the area map run: the book record they share, the pose kept for the zoom view and
// the area map, the status lookup, the type icons and the type backdrop behind the book's small
// model view. Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"
#include "models/model_views.h"

// The model pose the book keeps in its record while the zoom view or the area map runs.
struct BookZoomState {
    int32_t frame;  // the model's animation frame, 16.16
    int16_t rotation[3];
    int16_t spinSpeed, idleTimer;  // the view's speed and countdown
};

// The book record: what the chosen cartridge knows of every species (taken from the scratch heap on
// a fresh entry, freed when the book returns to the hub).
struct BookRecord {
    int32_t listOrder;       // 0 regional, 1 number, 2 the game's order, 4 recorded forms, 5 forms a-z
    int32_t savedListOrder;  // the order a form order goes back to
    BookZoomState largeView;
    bool largeViewKept;
    uint16_t species[251];  // entry n - 1 holds n, except 201's: the form the cartridge recorded
    uint16_t forms[26];     // 201, 254 .. 278
    uint16_t savedSpecies;
    int32_t secondaryList;  // 1 while a type-search result or a form order is listed
    LabScrollList secondaryCursor;
    uint8_t status[251];      // species 1-251
    uint8_t formStatus[26];   // form indices 1-26
    uint8_t lastRegional;     // highest regional position with a known species
    uint8_t highestSpecies;   // highest species number with a status
    uint8_t seenCount, ownedCount, heldCount;
    uint8_t formsSeen, formsHeld;
    uint16_t titleWidth;
};

// The record of the book's run (null outside one) and the book's animation switch (0 while it
// fades, 1 while it runs: the backdrop moves only then).
extern BookRecord* gBookRecord;
extern int32_t gBookAnimating;

// Stores the pose into the book record; answers 0.
uint32_t fragment35(const BookZoomState* state);
// The kept pose: false before the first keep (or without a record).
bool Book_RestoreZoomState(BookZoomState* state);
// The pose of a view's model (its frame, rotation, the view's speed and countdown), and back.
BookZoomState BookLib_PoseOf(const ModelView* view);
void BookLib_KeepViewState(const ModelView* view);
void BookLib_RestoreViewState(ModelView* view);

// 1 for 201, else (number + 4) mod 256 (2-26 for 254-278).
int32_t BookLib_FormIndex(int32_t number);
// 0-3. In the form orders the number is a form's (its form status); otherwise 254 and up count as
// 201, and anything outside 1-251 (or no record) is 0.
int32_t BookLib_GetStatus(int32_t species);
// The type's picture of sprite file 332 (3 above type 27) at (x, y).
int32_t BookLib_TypeIconPicture(int32_t type);
void BookLib_DrawTypeIcon(int32_t x, int32_t y, int32_t type);

// ---- The type backdrop (book_backdrop.cpp)

struct BookBackdropEntry {
    uint32_t combiner;  // 0 or 1
    uint8_t level;
    uint8_t colourA[4], colourB[4];  // RGBA
    int8_t scroll[4];                // s and t of each texture, per frame
    uint8_t shift[4];
    float scaleS, scaleT;
    uint8_t pictures[2];  // of the kept pictures of sprite file 2 (0, 1, 5, 6)
};

struct BookBackdrop {
    int32_t state;  // 1 still; 2 a held, 3 a down, 4 b up, 5 b held, 6 b down, 7 a up
    uint8_t step;
    uint8_t typeA, typeB;
    BookBackdropEntry entry;
    float colour[8], delta[8];  // working A and B, RGBA each
    uint8_t bytes[8];           // the rounded colours the drawing sends
    uint8_t offset[4];          // the scroll offsets
    int32_t holdFrames, fadeFrames;
};
extern BookBackdrop gBookBackdrop;

// The table entry of a type (through the type list; a type not in it takes the last entry).
BookBackdropEntry BookLib_BackdropEntry(int32_t type);
// Loads sprite file 2 and sets the hold (rate x 2) and fade (rate x 0.25, truncated) times.
void BookLib_InitBackdrop();
void BookLib_StartBackdrop(int32_t typeA, int32_t typeB, int32_t state, int32_t step);
// Forms count as 201; a seen-only species shows type 19 on both sides.
void BookLib_SetBackdropSpecies(int32_t species, int32_t state);
// The same types, continued at the current state and step.
void BookLib_ResumeBackdrop(int32_t species);
// One frame of the cycle (while the book animates) and its drawing set-up.
void BookLib_RenderBackdrop(int32_t blend);
void BookLib_DrawBackdrop(ModelView* view, int32_t blend);
void BookLib_DrawBackdropCallback(ModelView* view);
