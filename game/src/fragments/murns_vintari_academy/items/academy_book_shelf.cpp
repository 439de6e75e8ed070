// The book shelf (screen 19; the console's fragment44_205C30): choose a book, open it to two
// sections, open a section to its topic list, and a topic builds screen 20's list; B steps back
// one level at a time.
#include <cmath>
#include <initializer_list>
#include <cstring>

#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/items/academy_book_shelf.h"
#include "fragments/murns_vintari_academy/items/library_items.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "pending/pending.h"

// Runs a small state machine over one lasting record, gAcademyBookShelf, while node pointers and
// sprite records sit in the screen's work memory and are looked up again by Academy_InitBookShelf.
// Academy_RunBookShelf takes input in the resting states 0, 7, 1 and 4; opening or closing enters
// a moving state, and Animate carries the sprites until they arrive and a resting state takes
// over. Academy_LayoutBookShelf must follow a state change, because it derives visibility from the
// state. Academy_LoadShelfLists must follow a change of book, since the second topic list depends
// on it.
AcademyBookShelf gAcademyBookShelf;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr const char* kWhere = "fragment44_205C30";
// The first and second text colour of an unlit label; the lit one gets kSelected for both.
constexpr uint8_t kPlain[2][4] = {{195, 160, 90, 255}, {225, 195, 140, 255}};
constexpr uint8_t kSelected[4] = {255, 255, 0, 255};
// Where the centre of an opened sprite comes to rest. Animate and the SetOpen...Look functions
// share these points, so a screen entered with a book already open looks like one reached by the
// animation.
constexpr float kBookTarget[2] = {120.0f, 180.0f};
constexpr float kSectionTarget[2] = {120.0f, 260.0f};

// The values index sprites, sprite_nodes, windows and labels alike, and the tag arrays in
// Academy_InitBookShelf keep the same order. Books come before sections, so a section's index is 2
// plus its number.
enum Sprite { kLeftBook, kRightBook, kFirstSection, kSecondSection };

struct Work {
    AcademyScaledSprite sprites[4];  // lbk_, rbk_, name, koka
    UiNode* sprite_nodes[4];
    UiNode* windows[4];  // lbkw, rbkw, n_wi, k_wi
    UiNode* labels[4];   // lbkf, rbkf, n_f_, k_f_
    UiNode* cursors[2];  // te_1, te_3
    UiNode* frames[2];   // nnnn, kkkk
    UiNode* lists[2];    // n_n_, k_k_
    AcademyBar title_bar;
    TextInlineImage inline_images[2];
};

Work& W() {
    return *Academy_Work<Work>();
}

// Assembles the value byte by byte, so neither the host's byte order nor alignment matters: 00 00
// 00 D2 gives 210.
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Counts in records from the start of the joined tables: 0 is the first section, 10 the right
// book's second section, 17 the left book's.
const uint8_t* ShelfTable(int32_t first_item) {
    return &gAcademyShelfItems[first_item * kTextListItemBytes];
}

// The chosen and the other record of the books or of the sections in the state in force.
void ChosenAndOther(AcademyScaledSprite** chosen, AcademyScaledSprite** other, int32_t* home_index) {
    Work& w = W();
    const AcademyBookShelf& s = gAcademyBookShelf;
    if (s.state == 8 || s.state == 9 || s.state == 0) {
        const int32_t c = s.book == 3 ? kRightBook : kLeftBook;
        *chosen = &w.sprites[c];
        *other = &w.sprites[c == kRightBook ? kLeftBook : kRightBook];
        *home_index = 0;
    } else {
        // States 4 to 6 belong to the second section and 1 to 3 to the first. State 7 has no
        // section in motion, so there the chosen section decides.
        const bool second = s.state >= 4 && s.state <= 6 ? true : s.state == 7 ? s.section == 1 : false;
        *chosen = &w.sprites[second ? kSecondSection : kFirstSection];
        *other = &w.sprites[second ? kFirstSection : kSecondSection];
        *home_index = 1;
    }
}

// Called in the resting states on each run, so moving the choice needs no code of its own: the old
// sprite falls back and the new one takes 1.1. The enlargement has to come after both resets,
// which would otherwise undo it.
void ResetPair(int32_t a, int32_t b, int32_t chosen) {
    Work& w = W();
    AcademyLib_ResetScale(&w.sprites[a], w.sprite_nodes[a]);
    AcademyLib_ResetScale(&w.sprites[b], w.sprite_nodes[b]);
    w.sprites[chosen].scale_x = w.sprites[chosen].scale_y = 1.1f;
}

// Poses a pair as the opening animation leaves it, so the sizes here must match the opening limits
// in Animate.
void SetLook(AcademyScaledSprite* chosen, AcademyScaledSprite* other, const float target[2]) {
    chosen->scale_x = chosen->scale_y = 0.6f;
    chosen->centre_x = target[0];
    chosen->centre_y = target[1];
    other->scale_x = other->scale_y = 0.01f;
}

void Academy_SetOpenBookLook() {
    Work& w = W();
    const int32_t c = gAcademyBookShelf.book == 3 ? kRightBook : kLeftBook;
    SetLook(&w.sprites[c], &w.sprites[c == kRightBook ? kLeftBook : kRightBook], kBookTarget);
}

void Academy_SetOpenSectionLook(bool second) {
    Work& w = W();
    SetLook(&w.sprites[second ? kSecondSection : kFirstSection], &w.sprites[second ? kFirstSection : kSecondSection],
            kSectionTarget);
}

// A quarter of the remaining way a frame, snapping when within `snap`.
float Approach(float value, float target, float snap) {
    // From 200 towards 120 the value goes 180, 165, 153.75. Without the snap, a value coming from
    // below would linger for many frames with a whole part of 119.
    value += (target - value) / 4.0f;
    return std::fabs(target - value) < snap ? target : value;
}

// Moves the pair by one frame and, on arrival, enters the resting state and lays the screen out
// again. Does nothing in a resting state, so it can be called on each run.
void Animate() {
    AcademyBookShelf& s = gAcademyBookShelf;
    const bool opening = s.state == 8 || s.state == 2 || s.state == 5;
    const bool closing = s.state == 9 || s.state == 3 || s.state == 6;
    if (!opening && !closing) {
        return;
    }
    AcademyScaledSprite* c = nullptr;
    AcademyScaledSprite* o = nullptr;
    int32_t home_index = 0;
    ChosenAndOther(&c, &o, &home_index);
    float target[2];
    if (opening) {
        c->scale_x = Academy_StepDown(c->scale_x, 0.1f, 0.6f);
        c->scale_y = Academy_StepDown(c->scale_y, 0.1f, 0.6f);
        // The other sprite shrinks in steps four times as large as the chosen one's, so it is out
        // of the way early in the move.
        o->scale_x = Academy_StepDown(o->scale_x, 0.4f, 0.01f);
        o->scale_y = Academy_StepDown(o->scale_y, 0.4f, 0.01f);
        const float* t = home_index == 0 ? kBookTarget : kSectionTarget;
        target[0] = t[0];
        target[1] = t[1];
    } else {
        // The limit 1.1 is the size ResetPair gives the chosen sprite, which takes over on the run
        // after the arrival.
        c->scale_x = Academy_StepUp(c->scale_x, 0.1f, 1.1f);
        c->scale_y = Academy_StepUp(c->scale_y, 0.1f, 1.1f);
        o->scale_x = Academy_StepUp(o->scale_x, 0.4f, 1.0f);
        o->scale_y = Academy_StepUp(o->scale_y, 0.4f, 1.0f);
        // State 9 returns a book to its home, states 3 and 6 a section to its own. Two homes are
        // needed because a section opens and closes while the book's home is still waiting to be
        // used.
        const int16_t* home = s.state == 9 ? s.book_home : s.section_home;
        target[0] = home[0];
        target[1] = home[1];
    }
    const float snap = opening ? 0.2f : 1.0f;
    c->centre_x = Approach(c->centre_x, target[0], snap);
    c->centre_y = Approach(c->centre_y, target[1], snap);
    // Arrival is judged by the whole part of the centre, not by the scales. A centre of 120.7
    // already counts as having reached 120, even though the opening snap of 0.2 has not applied.
    if (int32_t(c->centre_x) != int32_t(target[0]) || int32_t(c->centre_y) != int32_t(target[1])) {
        return;
    }
    switch (s.state) {
        case 8: s.state = 7; break;
        case 2: s.state = 1; break;
        case 5: s.state = 4; break;
        case 9: s.state = 0; break;
        // States 3 and 6, the two closing sections, both end at the open book.
        default: s.state = 7; break;
    }
    Academy_LayoutBookShelf();
}

// Stores the centre and not the corner, because the sprites are moved by their centres. A node at
// x 40 with width 101 gives 90, the half being cut to 50; a missing node gives 0.
void KeepHome(int16_t home[2], const UiNode* node) {
    home[0] = int16_t(node != nullptr ? node->x + node->width / 2 : 0);
    home[1] = int16_t(node != nullptr ? node->y + node->height / 2 : 0);
}

void OpenBook() {
    AcademyBookShelf& s = gAcademyBookShelf;
    Academy_PlaySound(kSoundEventAcademyOpen);
    s.state = 8;
    // The home is recorded as the move begins; Animate reads it back when the book closes.
    KeepHome(s.book_home, W().sprite_nodes[s.book == 3 ? kRightBook : kLeftBook]);
    Academy_LayoutBookShelf();
}

void OpenSection(int32_t section) {
    AcademyBookShelf& s = gAcademyBookShelf;
    Academy_PlaySound(kSoundEventAcademyOpen);
    s.state = section == 1 ? 5 : 2;
    // Opening a section starts at its top topic. Coming back from screen 20 does not pass through
    // here, so the cursor keeps its row then.
    s.cursor[section] = 0;
    KeepHome(s.section_home, W().sprite_nodes[section == 1 ? kSecondSection : kFirstSection]);
    Academy_LayoutBookShelf();
}

// Up and down in a topic list; A builds the topic's list for screen 20.
int32_t RunList(int32_t list) {
    AcademyBookShelf& s = gAcademyBookShelf;
    const uint16_t pressed = Academy_Pressed();
    // A is tested before B, so with both pressed the topic opens. The state stays 1 or 4, which is
    // how Academy_InitBookShelf finds the same list on the way back.
    if ((pressed & kA) != 0) {
        Academy_PlaySound(kSoundEventAcademyChoose);
        // Screen 20's cursor and scroll still belong to the previous list, so they are cleared
        // before a new one is built.
        Library_ResetItemList();
        const int32_t cursor = s.cursor[list];
        if (list == 0) {
            if (s.book == 3) {
                Library_BuildGen2LetterList(cursor);
            } else {
                Library_BuildGen1LetterList(cursor);
            }
        } else if (s.book == 3) {
            Library_BuildGen2CategoryList(cursor);
        } else {
            // The left book's topics start at record 17. Cursor 2 therefore reads record 19, whose
            // big-endian word at byte 12 is the number of the title text.
            Library_BuildGen1CategoryList(cursor, int32_t(Be32(ShelfTable(kShelfFirstItems + kShelfRightItems + cursor) + 12)));
        }
        return 20;
    }
    if ((pressed & kB) != 0) {
        Academy_PlaySound(kSoundEventBack);
        s.state = list == 0 ? 3 : 6;
        Academy_LayoutBookShelf();
        return 19;
    }
    // Movement uses the repeating input, so a held key keeps going. The tests hold the cursor
    // between 0 and count - 1; with a count of 0 it stays at 0.
    const uint16_t repeated = Academy_Repeated();
    if ((repeated & kUp) != 0 && s.cursor[list] > 0) {
        s.cursor[list]--;
        Academy_PlaySound(kSoundEventCursor);
    } else if ((repeated & kDown) != 0 && s.cursor[list] < s.count[list] - 1) {
        s.cursor[list]++;
        Academy_PlaySound(kSoundEventCursor);
    }
    return 19;
}

void DrawList(int32_t event, UiNode* node, int32_t list) {
    // Event 0 switches off the node's own drawing; other events draw the list at the node's place,
    // relative to the current draw origin.
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    AcademyBookShelf& s = gAcademyBookShelf;
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    AcademyLib_DrawTextListWithCursor(origin[0] + node->x, origin[1] + node->y, list == 0 ? s.first : s.second,
                                      s.count[list], s.cursor[list]);
}

}  // namespace

void Academy_ResetBookShelf() {
    AcademyBookShelf& s = gAcademyBookShelf;
    s.state = 0;
    s.book = 2;
    s.section = 0;
    s.cursor[0] = s.cursor[1] = 0;
}

void Academy_LoadShelfLists() {
    AcademyBookShelf& s = gAcademyBookShelf;
    Academy_ConvertTextListItems(s.first, ShelfTable(0), kShelfFirstItems);
    s.count[0] = int16_t(AcademyLib_PrepareTextList(s.first, kShelfFirstItems));
    // Settles the book on 2 or 3, so that the size and the start of the second table below agree
    // with it. The array `second` has room for seven records, enough for either book.
    if (s.book != 3) {
        s.book = 2;
    }
    const int32_t n = s.book == 3 ? kShelfRightItems : kShelfLeftItems;
    const int32_t at = s.book == 3 ? kShelfFirstItems : kShelfFirstItems + kShelfRightItems;
    Academy_ConvertTextListItems(s.second, ShelfTable(at), n);
    s.count[1] = int16_t(AcademyLib_PrepareTextList(s.second, n));
}

void Academy_LayoutBookShelf() {
    Work& w = W();
    const uint16_t state = gAcademyBookShelf.state;
    // Windows and labels are switched off first, because they show in the two choosing states
    // alone: the books' pair in state 0, the sections' pair in state 7. During a move or in a
    // topic list they stay off.
    for (int32_t i = 0; i < 4; i++) {
        Academy_SetNodeBits(w.windows[i], kUiDraws, false);
        Academy_SetNodeBits(w.labels[i], kUiDraws, false);
    }
    const bool books = state <= 9;
    // Sections are hidden in states 0, 8 and 9, so they appear when the book has finished opening
    // and vanish as soon as it starts to close.
    const bool sections = state >= 1 && state <= 7;
    Academy_SetNodeBits(w.sprite_nodes[kLeftBook], kUiVisible, books);
    Academy_SetNodeBits(w.sprite_nodes[kRightBook], kUiVisible, books);
    Academy_SetNodeBits(w.sprite_nodes[kFirstSection], kUiVisible, sections);
    Academy_SetNodeBits(w.sprite_nodes[kSecondSection], kUiVisible, sections);
    if (state == 0 || state == 7) {
        const int32_t first = state == 0 ? 0 : 2;
        for (int32_t i = first; i < first + 2; i++) {
            Academy_SetNodeBits(w.windows[i], kUiDraws, true);
            Academy_SetNodeBits(w.labels[i], kUiDraws, true);
        }
    }
}

void Academy_ColourShelfLabels() {
    Work& w = W();
    const AcademyBookShelf& s = gAcademyBookShelf;
    for (UiNode* cursor : w.cursors) {
        Academy_SetNodeBits(cursor, kUiVisible, false);
    }
    for (UiNode* label : w.labels) {
        Academy_SetTextColours(label, kPlain[0], kPlain[1], kWhere);
    }
    // Outside the two choosing states nothing is lit and both cursors stay hidden. Otherwise the
    // label index also gives the cursor: the second section is label 3, and 3 % 2 picks cursor 1,
    // which it shares with the right book.
    int32_t lit = -1;
    if (s.state == 7) {
        lit = s.section == 1 ? 3 : 2;
    } else if (s.state == 0) {
        lit = s.book == 3 ? 1 : 0;
    }
    if (lit >= 0) {
        Academy_SetTextColours(w.labels[lit], kSelected, kSelected, kWhere);
        Academy_SetNodeBits(w.cursors[lit % 2], kUiVisible, true);
    }
}

void Academy_DrawFirstTopicList(int32_t event, UiNode* node) {
    DrawList(event, node, 0);
}

void Academy_DrawSecondTopicList(int32_t event, UiNode* node) {
    DrawList(event, node, 1);
}

void Academy_InitBookShelf() {
    Work& w = W();
    AcademyBookShelf& s = gAcademyBookShelf;
    for (const int32_t file : {8, 10, 9, 11, 7}) {
        Msg_LoadFile(file);
    }
    Sprite_LoadFile(55);
    Sprite_LoadFile(323);
    const bool unlocked = Academy_IsQuesselUnlocked() != 0;
    Text_SetInlineImageTable(w.inline_images, 2);
    Text_SetInlineImage(0, Sprite_Get(55, 0), nullptr, 0);
    Text_SetInlineImage(1, unlocked ? Sprite_Get(55, 1) : Sprite_Get(323, 0), nullptr, 0);
    Academy_LoadTree(120);
    Academy_LoadTree(53);
    UiNode* tree = Academy_GetTree(120);
    AcademyLib_WalkTree(tree);
    static constexpr uint32_t kSprites[4] = {HeapTag("lbk_"), HeapTag("rbk_"), HeapTag("name"), HeapTag("koka")};
    static constexpr uint32_t kWindows[4] = {HeapTag("lbkw"), HeapTag("rbkw"), HeapTag("n_wi"), HeapTag("k_wi")};
    static constexpr uint32_t kLabels[4] = {HeapTag("lbkf"), HeapTag("rbkf"), HeapTag("n_f_"), HeapTag("k_f_")};
    for (int32_t i = 0; i < 4; i++) {
        w.sprite_nodes[i] = AcademyLib_FindNode(tree, kSprites[i]);
        w.windows[i] = AcademyLib_FindNode(tree, kWindows[i]);
        w.labels[i] = AcademyLib_FindNode(tree, kLabels[i]);
    }
    // The node's kind is checked before it is treated as an image node, and the sprite file is
    // loaded before the node refers to it.
    if (w.sprite_nodes[kRightBook] != nullptr && w.sprite_nodes[kRightBook]->kind == kUiImage) {
        Sprite_LoadFile(unlocked ? 177 : 323);
        UiImageNode* image = ACADEMY_IMAGE(w.sprite_nodes[kRightBook]);
        image->file = uint16_t(unlocked ? 177 : 323);
        image->number = 1;
    }
    // Records in the order name, koka, lbk_, rbk_.
    for (const int32_t i : {kFirstSection, kSecondSection, kLeftBook, kRightBook}) {
        AcademyLib_AttachScaledSprite(tree, kSprites[i], &w.sprites[i]);
    }
    w.cursors[0] = AcademyLib_FindNode(tree, HeapTag("te_1"));
    w.cursors[1] = AcademyLib_FindNode(tree, HeapTag("te_3"));
    for (UiNode* cursor : w.cursors) {
        Ui_SetNodeCallback(cursor, Academy_Callback(Academy_SwingCursorCallback), 0);
    }
    w.frames[0] = AcademyLib_FindNode(tree, HeapTag("nnnn"));
    w.frames[1] = AcademyLib_FindNode(tree, HeapTag("kkkk"));
    for (UiNode* frame : w.frames) {
        Academy_SetNodeBits(frame, kUiVisible | kUiDraws, false);
    }
    Ui_SetNodeCallback(AcademyLib_FindNode(tree, HeapTag("n_n_")), Academy_Callback(Academy_DrawFirstTopicList), 0);
    Ui_SetNodeCallback(AcademyLib_FindNode(tree, HeapTag("k_k_")), Academy_Callback(Academy_DrawSecondTopicList), 0);
    UiNode* title = Academy_GetTree(53);
    Academy_SetTextEntry(AcademyLib_FindNode(title, HeapTag("titl")), 54, 16, kWhere);
    AcademyLib_JoinNodesWithBar(title, HeapTag("tit1"), HeapTag("tit2"), &w.title_bar);
    Academy_LoadShelfLists();
    Academy_ColourShelfLabels();
    // Restores the pose for the state in force. With a topic list open both pairs must be posed,
    // the book behind and the section in front. The moving states need no case, because
    // Academy_RunBookShelf leaves for another screen from states 0, 1 and 4 only.
    if (s.state == 0 || s.state == 7) {
        Academy_LayoutBookShelf();
        Academy_SetOpenBookLook();
    } else if (s.state == 1 || s.state == 4) {
        Academy_LayoutBookShelf();
        Academy_SetOpenBookLook();
        Academy_SetOpenSectionLook(s.state == 4);
    }
}

int32_t Academy_RunBookShelf() {
    AcademyBookShelf& s = gAcademyBookShelf;
    const uint16_t pressed = Academy_Pressed();
    int32_t next = 19;
    switch (s.state) {
        case 0:
            // B is tested first and returns at once, skipping the sprite work below.
            if ((pressed & kB) != 0) {
                Academy_PlaySound(kSoundEventBack);
                return 7;
            }
            if (s.book == 3) {
                if ((pressed & kLeft) != 0) {
                    s.book = 2;
                    Academy_LoadShelfLists();
                    Academy_PlaySound(kSoundEventCursor);
                } else if ((pressed & kA) != 0) {
                    OpenBook();
                }
            } else if ((pressed & kRight) != 0) {
                s.book = 3;
                Academy_LoadShelfLists();
                Academy_PlaySound(kSoundEventCursor);
            } else if ((pressed & kA) != 0) {
                OpenBook();
            }
            break;
        case 7:
            if ((pressed & kB) != 0) {
                Academy_PlaySound(kSoundEventBack);
                s.state = 9;
                Academy_LayoutBookShelf();
            } else if (s.section == 1) {
                if ((pressed & kLeft) != 0) {
                    s.section = 0;
                    Academy_PlaySound(kSoundEventCursor);
                } else if ((pressed & kA) != 0) {
                    OpenSection(1);
                }
            } else if ((pressed & kRight) != 0) {
                s.section = 1;
                Academy_PlaySound(kSoundEventCursor);
            } else if ((pressed & kA) != 0) {
                OpenSection(0);
            }
            break;
        case 1: next = RunList(0); break;
        case 4: next = RunList(1); break;
        default: break;  // opening or closing: no input
    }
    Work& w = W();
    // The resets look at the state after input. On the frame that A opens a book the state is
    // already 8, so ResetPair is skipped and Animate starts from the sizes of the frame before.
    if (s.state == 0) {
        ResetPair(kLeftBook, kRightBook, s.book == 3 ? kRightBook : kLeftBook);
    } else if (s.state == 7) {
        ResetPair(kFirstSection, kSecondSection, s.section == 1 ? kSecondSection : kFirstSection);
    }
    Animate();
    Academy_ColourShelfLabels();
    // Set after Animate, which may have just reached state 1 or 4, so the frame round the list
    // appears on the same run.
    Academy_SetNodeBits(w.frames[0], kUiVisible | kUiDraws, s.state == 1);
    Academy_SetNodeBits(w.frames[1], kUiVisible | kUiDraws, s.state == 4);
    return next;
}

// The topic lists are drawn by their node callbacks, so the text block here stays empty.
void Academy_DrawBookShelf() {
    Text_Begin();
    Text_End();
}
