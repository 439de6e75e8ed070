// Screen 23 (the console's fragment44_20A610): the egg-group section's hub. Three cards (by name,
// by group, by baby); A on a card shrinks it into the corner and opens its list, A on a list entry
// opens the creature grid, B closes the list and the card grows back.
//
// Screen 23, the hub of three cards whose chosen one shrinks into the corner to open its list (name
// letter groups, the 16 egg groups, baby letter groups; the lists and the hub's group table are
// rows without address).
#include "fragments/murns_vintari_academy/eggs/library_eggs.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/heap.h"

// Runs the hub as a state machine: HubState 0 shows the cards, 1-3 an open list, 4-6 a card
// opening and 7-9 one closing. Each group of three is in the order name, baby, group, so the
// matching state of another phase is 3 or 6 away. Update reads the keys, lets StepCards animate
// and end a phase, and then sets highlight and list visibility from the resulting state. The
// state, the cursor and the list positions are globals outside the page work, so they outlast the
// clearing in init and a return from a grid finds its list open.
uint16_t HubState;
int16_t HubCursor;
// The place in the group list, two columns (0-1) of eight rows (0-7). LibraryEggGroup is worked
// out from these two while the list is open, so they must be reset together with it.
int16_t HubGroupColumn, HubGroupRow;

namespace {

constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_20A610";
constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint8_t kCaptionFirst[4] = {195, 160, 90, 255}, kCaptionSecond[4] = {225, 195, 140, 255};
constexpr uint8_t kChosenCaption[4] = {255, 255, 0, 255};
constexpr float kCornerX = 120.0f, kCornerY = 180.0f;
constexpr int32_t kNameItems = 10, kBabyItems = 10, kGroupItems = 16;

// Tags by card: name, baby, group.
constexpr const char* kCardTags[3] = {"name", "umar", "grup"};
constexpr const char* kCaptionTags[3] = {"n_f_", "u_f_", "g_f_"};
constexpr const char* kWindowTags[3] = {"n_wi", "u_wi", "rbkw"};
constexpr const char* kPointerTags[3] = {"te_1", "te_2", "te_3"};
constexpr const char* kListTags[3] = {"nnnn", "uuuu", "gggg"};

using Work = LibraryEggHubWork;

Work& W() {
    return *Academy_Work<Work>();
}

// The card whose list a state opens, shows or closes.
int32_t ChosenCard() {
    // States three apart share a card: 2, 5 and 8 all give the baby card. The plain card state 0
    // also falls to the default, so the answer means nothing until a card has been chosen.
    switch (HubState) {
        case 2: case 5: case 8: return kBabyCard;
        case 3: case 6: case 9: return kGroupCard;
        default: return kNameCard;
    }
}

// In the card state this runs every frame before the cursor's card is enlarged, so a card the
// cursor has just left does not stay large.
void CentreCards() {
    Work& w = W();
    for (int32_t i = 0; i < 3; i++) {
        AcademyLib_ResetScale(&w.cards[i], w.card_nodes[i]);
    }
}

void SetCardsShown(bool shown) {
    Work& w = W();
    for (int32_t i = 0; i < 3; i++) {
        Academy_SetNodeBits(w.captions[i], kUiDraws, shown);
        Academy_SetNodeBits(w.windows[i], kUiDraws, shown);
    }
}

void DrawMenu(int32_t event, UiNode* node, const AcademyTextItem* items, int32_t count, int32_t chosen) {
    // Event 0 only turns off the node's own drawing; the text list is drawn at its place on event
    // 1, and other events do nothing.
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    if (event != 1) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    // The node's position counts from the draw origin: origin 100, 40 and node 20, 10 put the list
    // at 120, 50. The cast only fits the parameter type, since the items lie in the writable page
    // work.
    AcademyLib_DrawTextListWithCursor(origin[0] + node->x, origin[1] + node->y, const_cast<AcademyTextItem*>(items),
                                      count, chosen);
}

void ChooseCard(int32_t state) {
    Work& w = W();
    Academy_PlaySound(kSoundEventAcademyOpen);
    // Must come before ChosenCard, which reads the state: 5 gives the baby card.
    HubState = uint16_t(state);
    const AcademyScaledSprite& card = w.cards[ChosenCard()];
    // The centre is kept before the first opening step moves the card; closing uses it as its
    // target and as its end test.
    w.chosen_centre[0] = card.centre_x;
    w.chosen_centre[1] = card.centre_y;
    Library_HideHubCards();
}

// A list's up and down; answers whether the position moved.
bool MoveInList(int16_t& position, int32_t count, uint16_t repeated) {
    // Positions stay within 0 to count - 1 and do not wrap. With a count of 0 and position 0
    // neither branch is taken, because 0 < -1 fails.
    if ((repeated & kUp) != 0 && position > 0) {
        position--;
    } else if ((repeated & kDown) != 0 && position < count - 1) {
        position++;
    } else {
        return false;
    }
    Academy_PlaySound(kSoundEventCursor);
    return true;
}

void RunCards(uint16_t pressed, int32_t* next) {
    const int16_t before = HubCursor;
    // B is tested first, so it wins over a direction or A pressed in the same frame. HubState
    // stays at the card state.
    if ((pressed & kB) != 0) {
        Academy_PlaySound(kSoundEventBack);
        *next = 7;
        return;
    }
    // The cards are crossed in the order name, group, baby, while their indexes are 0, 2, 1. That
    // is why each move names its target instead of adding or subtracting one. The outer cards do
    // not wrap round.
    switch (HubCursor) {
        case kGroupCard:
            if ((pressed & kLeft) != 0) {
                HubCursor = kNameCard;
            } else if ((pressed & kRight) != 0) {
                HubCursor = kBabyCard;
            } else if ((pressed & kA) != 0) {
                // Column, row and entry start at zero together; otherwise the first frame of the
                // open list would replace the entry with one worked out from an old column and
                // row.
                HubGroupColumn = HubGroupRow = 0;
                LibraryEggGroup = 0;
                ChooseCard(6);
            }
            break;
        case kBabyCard:
            if ((pressed & kLeft) != 0) {
                HubCursor = kGroupCard;
            } else if ((pressed & kA) != 0) {
                LibraryBabyGroup = 0;
                ChooseCard(5);
            }
            break;
        default:
            if ((pressed & kRight) != 0) {
                HubCursor = kGroupCard;
            } else if ((pressed & kA) != 0) {
                LibraryNameGroup = 0;
                ChooseCard(4);
            }
            break;
    }
    // Only a real move sounds here; ChooseCard leaves the cursor alone and plays its own sound.
    if (HubCursor != before) {
        Academy_PlaySound(kSoundEventCursor);
    }
}

void StepCards() {
    Work& w = W();
    const int32_t chosen = ChosenCard();
    if (HubState == kHubCards) {
        CentreCards();
        // An out-of-range cursor enlarges card 0 instead of reading outside the array.
        AcademyScaledSprite& c = w.cards[HubCursor >= 0 && HubCursor < 3 ? HubCursor : 0];
        c.scale_x = c.scale_y = 1.1f;
        return;
    }
    // Closing has to be tested before opening, because states 7-9 also satisfy the >= 4 test
    // below.
    if (HubState >= kHubClosing) {
        for (int32_t i = 0; i < 3; i++) {
            AcademyScaledSprite& c = w.cards[i];
            const bool is_chosen = i == chosen;
            // The chosen card heads for 1.1, the size the cursor's card has in the card state, so
            // it does not jump when closing ends. The other two head for 1.0 with a larger step.
            c.scale_x = Academy_StepUp(c.scale_x, is_chosen ? 0.1f : 0.4f, is_chosen ? 1.1f : 1.0f);
            c.scale_y = Academy_StepUp(c.scale_y, is_chosen ? 0.1f : 0.4f, is_chosen ? 1.1f : 1.0f);
        }
        AcademyScaledSprite& c = w.cards[chosen];
        c.centre_x = Academy_ZoomOutStep(c.centre_x, w.chosen_centre[0]);
        c.centre_y = Academy_ZoomOutStep(c.centre_y, w.chosen_centre[1]);
        // Whole numbers are compared, so a leftover fraction does not hold up the end: 200.7
        // matches a target of 200.2. Only the chosen card's centre decides, not the scales.
        if (int32_t(c.centre_x) == int32_t(w.chosen_centre[0]) && int32_t(c.centre_y) == int32_t(w.chosen_centre[1])) {
            HubState = kHubCards;
            // Brings back the captions and windows that were hidden when the card was chosen or
            // the hub was rebuilt with an open list.
            SetCardsShown(true);
        }
    } else if (HubState >= kHubOpening) {
        for (int32_t i = 0; i < 3; i++) {
            AcademyScaledSprite& c = w.cards[i];
            const bool is_chosen = i == chosen;
            // While the chosen card shrinks towards 0.6, the others shrink almost to nothing with
            // a target of 0.01.
            c.scale_x = Academy_StepDown(c.scale_x, is_chosen ? 0.1f : 0.4f, is_chosen ? 0.6f : 0.01f);
            c.scale_y = Academy_StepDown(c.scale_y, is_chosen ? 0.1f : 0.4f, is_chosen ? 0.6f : 0.01f);
        }
        AcademyScaledSprite& c = w.cards[chosen];
        c.centre_x = Academy_ZoomInStep(c.centre_x, kCornerX);
        c.centre_y = Academy_ZoomInStep(c.centre_y, kCornerY);
        if (int32_t(c.centre_x) == int32_t(kCornerX) && int32_t(c.centre_y) == int32_t(kCornerY)) {
            // Opening turns into the open list of the same card: 4 becomes 1, 5 becomes 2, 6
            // becomes 3.
            HubState = uint16_t(HubState - 3);
        }
    }
}

}  // namespace

// Init keeps HubState on purpose of returning from a grid, so a fresh visit to the hub needs this
// call first, or the list last open would show again.
void Library_ResetEggHub() {
    HubState = kHubCards;
    HubCursor = kNameCard;
    LibraryNameGroup = LibraryBabyGroup = LibraryEggGroup = 0;
    HubGroupColumn = HubGroupRow = 0;
}

void Library_HideHubCards() {
    SetCardsShown(false);
}

void Library_HighlightHubCard() {
    Work& w = W();
    for (int32_t i = 0; i < 3; i++) {
        // The pointer nodes serve only as positions: their own drawing is off and
        // Academy_DrawPointer draws at the chosen one's x and y.
        Academy_SetNodeBits(w.pointers[i], kUiDraws, false);
        // All three captions get their plain colours first, which takes the highlight off the card
        // the cursor left.
        Academy_SetTextColours(w.captions[i], kCaptionFirst, kCaptionSecond, kWhere);
    }
    // While a list is open or a card moves, no caption is highlighted and no pointer drawn.
    if (HubState == kHubCards && HubCursor >= 0 && HubCursor < 3) {
        Academy_SetTextColours(w.captions[HubCursor], kChosenCaption, kChosenCaption, kWhere);
        if (const UiNode* pointer = w.pointers[HubCursor]) {
            Academy_DrawPointer(pointer->x, pointer->y);
        }
    }
}

void Library_DrawNameGroupMenu(int32_t event, UiNode* node) {
    const Work& w = W();
    DrawMenu(event, node, w.names, w.counts[0], LibraryNameGroup);
}

void Library_DrawBabyGroupMenu(int32_t event, UiNode* node) {
    const Work& w = W();
    DrawMenu(event, node, w.babies, w.counts[1], LibraryBabyGroup);
}

// The entry can mark the list position directly, since column * 8 + row is also the index in the
// flat list of sixteen.
void Library_DrawEggGroupMenu(int32_t event, UiNode* node) {
    const Work& w = W();
    DrawMenu(event, node, w.groups, w.counts[2], LibraryEggGroup);
}

void Library_InitEggHub() {
    Work& w = W();
    // Clears node pointers, scales and counts, so everything below has to be found and filled
    // again.
    w = {};
    Academy_LoadTree(140);
    Academy_LoadTree(53);
    UiNode* tree = Academy_GetTree(140);
    AcademyLib_WalkTree(tree);
    for (int32_t i = 0; i < 3; i++) {
        const uint32_t tag = AcademyLib_Tag(kCardTags[i]);
        AcademyLib_AttachScaledSprite(tree, tag, &w.cards[i]);
        w.card_nodes[i] = AcademyLib_FindNode(tree, tag);
        w.captions[i] = AcademyLib_FindNode(tree, AcademyLib_Tag(kCaptionTags[i]));
        w.windows[i] = AcademyLib_FindNode(tree, AcademyLib_Tag(kWindowTags[i]));
        w.pointers[i] = AcademyLib_FindNode(tree, AcademyLib_Tag(kPointerTags[i]));
        w.lists[i] = AcademyLib_FindNode(tree, AcademyLib_Tag(kListTags[i]));
        // Every list starts hidden; update later turns on just the visible bit of the one whose
        // state is current.
        Academy_SetNodeBits(w.lists[i], kUiVisible | kUiDraws, false);
    }
    Ui_SetNodeCallback(AcademyLib_FindNode(tree, HeapTag("n_n_")), Academy_Callback(Library_DrawNameGroupMenu), 0);
    Ui_SetNodeCallback(AcademyLib_FindNode(tree, HeapTag("u_u_")), Academy_Callback(Library_DrawBabyGroupMenu), 0);
    Ui_SetNodeCallback(AcademyLib_FindNode(tree, HeapTag("g_g_")), Academy_Callback(Library_DrawEggGroupMenu), 0);
    UiNode* title = Academy_GetTree(53);
    AcademyLib_WalkTree(title);
    AcademyLib_JoinNodesWithBar(title, HeapTag("tit1"), HeapTag("tit2"), &w.title_bar);
    Academy_SetTextEntry(AcademyLib_FindNode(title, HeapTag("titl")), 54, 16, kWhere);
    Academy_ConvertTextListItems(w.names, gLibraryHubNameItems, kNameItems);
    Academy_ConvertTextListItems(w.babies, gLibraryHubBabyItems, kBabyItems);
    Academy_ConvertTextListItems(w.groups, gLibraryHubGroupItems, kGroupItems);
    // The prepared counts, not the table sizes, bound the moves in the name and baby lists and the
    // drawing of all three.
    w.counts[0] = int16_t(AcademyLib_PrepareTextList(w.names, kNameItems));
    w.counts[1] = int16_t(AcademyLib_PrepareTextList(w.babies, kBabyItems));
    w.counts[2] = int16_t(AcademyLib_PrepareTextList(w.groups, kGroupItems));
    // Has to run before the block below, which takes the chosen card's resting centre from here.
    CentreCards();
    Library_HighlightHubCard();
    if (HubState >= kHubNameList && HubState <= kHubGroupList) {
        // Back from a grid: the list that was open shows again.
        const int32_t chosen = ChosenCard();
        Library_HideHubCards();
        for (int32_t i = 0; i < 3; i++) {
            AcademyScaledSprite& c = w.cards[i];
            const float scale = i == chosen ? gLibraryHubCardScales[0] : gLibraryHubCardScales[1];
            c.scale_x = c.scale_y = scale;
        }
        // The card grows back to where it stands among the others.
        w.chosen_centre[0] = w.cards[chosen].centre_x;
        w.chosen_centre[1] = w.cards[chosen].centre_y;
        // The resting centre must already be stored. The other way round, the corner itself would
        // be saved as the target and closing would not bring the card back.
        w.cards[chosen].centre_x = kCornerX;
        w.cards[chosen].centre_y = kCornerY;
    }
}

int32_t Library_UpdateEggHub() {
    Work& w = W();
    int32_t next = 23;
    // A and B use fresh presses, while moving through a list uses the repeated keys, so holding a
    // direction keeps the position moving.
    const uint16_t pressed = Academy_Pressed(), repeated = Academy_Repeated();
    switch (HubState) {
        case kHubCards:
            RunCards(pressed, &next);
            break;
        case kHubNameList:
            if ((pressed & kA) != 0) {
                Academy_PlaySound(kSoundEventAcademyChoose);
                // The name grid keeps its place for returns from deeper pages; opening it from the
                // hub is a new visit and starts over. The group grid needs no such call, as its
                // init rebuilds it each time.
                Library_ResetNameGridScroll();
                next = 24;
            } else if ((pressed & kB) != 0) {
                Academy_PlaySound(kSoundEventBack);
                // 7, 8 and 9 close the name, baby and group card; StepCards starts the motion in
                // this same frame.
                HubState = 7;
            } else {
                MoveInList(LibraryNameGroup, w.counts[0], repeated);
            }
            break;
        case kHubBabyList:
            if ((pressed & kA) != 0) {
                Academy_PlaySound(kSoundEventAcademyChoose);
                Library_ResetBabyGridScroll();
                next = 28;
            } else if ((pressed & kB) != 0) {
                Academy_PlaySound(kSoundEventBack);
                HubState = 8;
            } else {
                MoveInList(LibraryBabyGroup, w.counts[1], repeated);
            }
            break;
        case kHubGroupList:
            if ((pressed & kA) != 0) {
                Academy_PlaySound(kSoundEventAcademyChoose);
                next = 25;
            } else if ((pressed & kB) != 0) {
                Academy_PlaySound(kSoundEventBack);
                HubState = 9;
            } else {
                bool moved = true;
                // One step at most is taken per frame, the first direction that can move winning.
                // Rows stop at 0 and 7 and columns at 0 and 1, without wrapping.
                if ((repeated & kUp) != 0 && HubGroupRow > 0) {
                    HubGroupRow--;
                } else if ((repeated & kDown) != 0 && HubGroupRow < 7) {
                    HubGroupRow++;
                } else if ((repeated & kLeft) != 0 && HubGroupColumn > 0) {
                    HubGroupColumn--;
                } else if ((repeated & kRight) != 0 && HubGroupColumn == 0) {
                    HubGroupColumn = 1;
                } else {
                    moved = false;
                }
                if (moved) {
                    Academy_PlaySound(kSoundEventCursor);
                }
                // Column 1, row 3 gives 1 * 8 + 3 = 11; column 1, row 7 gives the last entry, 15.
                LibraryEggGroup = int16_t(HubGroupColumn * 8 + HubGroupRow);
            }
            break;
        default:
            break;  // cards opening or closing take no input
    }
    // Runs after the keys, so a choice starts its animation at once, and before the highlight and
    // visibility, which depend on the state it may change.
    StepCards();
    Library_HighlightHubCard();
    for (int32_t i = 0; i < 3; i++) {
        // List i belongs to state 1 + i: state 3 shows list 2, the groups. During opening and
        // closing no list matches and all are hidden.
        Academy_SetNodeBits(w.lists[i], kUiVisible, HubState == kHubNameList + i);
    }
    return next;
}
