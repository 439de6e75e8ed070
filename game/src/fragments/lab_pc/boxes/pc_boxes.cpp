// PC screen 2: the box arrangement.
#include "fragments/lab_pc/boxes/pc_boxes.h"

#include <cstdio>
#include <cstring>

#include "data/save.h"
#include "data/species.h"
#include "fragments/lab_library/lab_commands.h"
#include "fragments/lab_naming/naming.h"
#include "fragments/lab_pc/boxes/pc_box_view.h"
#include "fragments/lab_pc/model/pc_commit.h"
#include "fragments/lab_pc/effects/pc_effects.h"
#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/frame/pc_two_pane.h"
#include "fragments/lab_pc/frame/pc_leave.h"
#include "fragments/lab_pc/menu/pc_menu.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "fragments/lab_pc/frame/pc_two_list.h"
#include "fragments/lab_pc/base/pc_widgets.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

using namespace LabCommands;

// Runs a two-pane screen with the cartridge's boxes on the left and the stored boxes on the right,
// and a command bar that decides what A does on a box. Pc_RunBoxArrangement picks an input handler
// by gPcFrameSubState: browsing first, then for some commands a second pick. A confirmed command
// goes through Pc_ConfirmBoxCommand, which fills gPcBoxCommand and starts an effect, and
// Pc_FinishBoxCommand returns to browsing. The name question and the rename keyboard are panels in
// between that end in the same call. Input and drawing share the transfer check, so refused boxes
// also look refused.
PcBoxArrange* gPcBoxArrange;
// Stays 1 after an answer until Pc_FinishBoxCommand clears it, so the chosen row remains marked
// while the effect runs. Cancelling clears it at once.
uint32_t gPcBoxNameQuestion;
// 1 while the rename panel is open; it marks the box being renamed and is passed to the frame
// together with the question's flag.
uint32_t gPcBoxKeyboard;
// The command being carried out, cleared and refilled by each confirmation. The effect is given
// the name buffers inside it, which as part of a global outlast the call that starts the effect.
PcBoxCommand gPcBoxCommand;

namespace {

constexpr uint32_t kRegion = kPcBoxArrangeRegion;
static_assert(kPcBoxArrangeRegion == HeapTag("ARRB"));
constexpr int32_t kFile = 34;
constexpr uint16_t kA = 0x8000, kB = 0x4000, kL = 0x0020, kR = 0x0010;
// kOff stands for a box that is not on one of the nine visible rows.
constexpr uint8_t kRows = 9, kOff = 255;
// Nine rows of 27 from 125: the last bar starts at 341 and ends at 366, the limit the drawing code
// clips to.
constexpr int16_t kFirstRowY = 125, kRowHeight = 27;
// Index 0 is the left pane, index 1 the right one.
constexpr int32_t kBarLeft[2] = {52, 363}, kNameX[2] = {58, 369}, kCountX[2] = {269, 580};
constexpr uint16_t kBarPlain = 0x39CF, kBarMarked = 0x2AFF, kBarMarkedIdle = 0x39D7, kBarRefused = 0x5007,
                   kBarActive = 0x09A9;

// Copied byte for byte into a PcFrameLayout when the screen opens, so the table must follow that
// struct's field order and be at least as large.
constexpr int16_t kLayout[76] = {
    44,  401, 553, 48,  44,  72,  242, 323, 49,  105, 229, 282, 355, 72,  242, 323, 360, 105, 229,
    282, 52,  108, 223, 17,  52,  367, 223, 17,  363, 108, 223, 17,  363, 367, 223, 17,  289, 72,
    63,  38,  52,  125, 223, 26,  363, 125, 223, 26,  251, 79,  363, 79,  -1,  -1,  -1,  -1,  -1,
    -1,  -1,  -1,  136, 112, 154, 112, 154, 371, 174, 371, 447, 112, 465, 112, 465, 371, 485, 371,
};

// The caller's callback, kept from opening until Pc_CloseBoxArrangement runs it.
LabCallback g_closed;

PcBoxArrange* S() {
    return gPcBoxArrange;
}

// An absent message becomes an empty string, so the result can go to the text calls without a
// check.
const char* Text(int32_t file, int32_t entry) {
    const char* t = Msg_Get(file, entry);
    return t != nullptr ? t : "";
}

uint16_t Pressed() {
    return Input_Pressed(0);
}

int32_t SourceOf(int32_t pane) {
    return pane == 0 ? kPcGroupCartBoxes : kPcGroupStoredBoxes;
}

// Zero while no lists are loaded, which makes the loops over a pane's boxes end at once.
int32_t BoxCount(int32_t pane) {
    return gPcSources != nullptr ? gPcSources[SourceOf(pane)].box_count : 0;
}

// The offset counts as well: a list that is between two rows is still scrolling even when its
// motion has ended.
bool Scrolling(const LabScrollList& l) {
    return l.motion != 0 || l.stopRequest != 0 || l.offset != 0;
}

bool NeitherScrolling() {
    return !Scrolling(S()->lists[0]) && !Scrolling(S()->lists[1]);
}

bool Empty(const PcSourceBox* box) {
    return box == nullptr || box->count == 0;
}

void Notice(int32_t file, int32_t entry) {
    Pc_ShowNotice(Text(file, entry), &S()->countdown);
}

// The refusal of a verdict: 1 34/10, 2 the mail notice of the command, 3 31/18.
void NoticeVerdict(int32_t verdict, int32_t mailNotice) {
    if (verdict == 1) {
        Notice(kFile, 10);
    } else if (verdict == 2) {
        Notice(kFile, mailNotice);
    } else if (verdict == 3) {
        Notice(31, 18);
    }
}

void MakeCursor(int32_t pane) {
    // Scales a time to the frame rate: 10 frames at 60 per second, 12 at 50.
    const int16_t held = int16_t(LabUi_Round(600.0f / float(Video_GetFrameRate())));
    LabScrollList& l = S()->lists[pane];
    // Takes the number of boxes from the loaded lists, so it has to run after
    // Pc_LoadCreatureLists.
    LabUi_InitScrollList(&l, uint16_t(BoxCount(pane)), kRows, kFirstRowY, kRowHeight, 14, held, 32, 32, 3852, kSoundEventLabCursor);
}

// With the list's top at 3, box 5 is on row 2, while box 12 would be row 9 and gives kOff.
uint8_t RowOf(int32_t pane, int32_t index) {
    const int32_t row = index - S()->lists[pane].top;
    return row >= 0 && row < kRows ? uint8_t(row) : kOff;
}

void OpenLeaveDialog() {
    PcBoxArrange* s = S();
    Sound_PlayEventEffect(kSoundEventLabBack);
    s->countdown = 2;
    // Changed creatures or box names lead to the write dialog; without changes the plain leave
    // dialog is enough.
    if (Pc_DetectChanges(kPcDetectCreatures | kPcDetectBoxNames) != 0) {
        Pc_OpenCartridgeWriteDialog(320, 240, Pc_CloseFrameSubPanes);
    } else {
        Pc_OpenLeaveDialog(320, 240, Pc_CloseFrameSubPanes);
    }
}

void BarInput() {
    PcBoxArrange* s = S();
    const uint16_t pressed = Pressed();
    if ((pressed & kB) != 0) {
        OpenLeaveDialog();
    } else if ((pressed & kA) != 0) {
        Sound_PlayEventEffect(kSoundEventPcCommand);
        // 0 moves the focus from the command bar into the lists; BrowseInput passes 1 to go back
        // to the bar.
        Pc_SetPaneFocus(0, &s->barFocus, &s->lists[0], &s->lists[1]);
        LabUi_ResetScrollRepeat();
    } else {
        LabUi_StepListCursor(&s->command, kPcBoxCommands, nullptr);
    }
}

// Starts the second pick of a command. With otherPane the active pane flips, so from then on the
// box picked first is the selection of pane 1 - active.
void Enter(uint32_t subState, bool otherPane) {
    PcBoxArrange* s = S();
    Sound_PlayEventEffect(kSoundEventLabConfirm);
    gPcFrameSubState = subState;
    if (otherPane) {
        s->active = uint8_t(1 - s->active);
    }
    LabUi_ResetScrollRepeat();
}

void BrowseInput() {
    PcBoxArrange* s = S();
    const uint16_t pressed = Pressed();
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        Pc_SetPaneFocus(1, &s->barFocus, &s->lists[0], &s->lists[1]);
        LabUi_ResetScrollRepeat();
        return;
    }
    // The list moves in frames without A, so the selection cannot change in the same frame in
    // which it is acted on.
    if ((pressed & kA) == 0) {
        LabUi_UpdateScrollList(&s->lists[s->active]);
        return;
    }
    PcSourceBox* box = Pc_GetPaneBox(1, s->active);
    switch (s->command) {
        case kPcBoxLook:
            if (Empty(box)) {
                Notice(kFile, 8);
            } else {
                s->countdown = 2;
                Sound_PlayEventEffect(kSoundEventLabConfirm);
                Pc_ShowBox(box);
            }
            break;
        case kPcBoxMove:
            // The first reason that applies is the one shown: an empty box, then no room on the
            // other side, then the verdict on its creatures. The verdict reads the sub-state and
            // the active pane, so it is asked for before Enter changes them.
            if (Empty(box)) {
                Notice(kFile, 5);
            } else if (!Pc_OtherPaneHasEmptyBox()) {
                Notice(kFile, 9);
            } else if (const int32_t v = Pc_CheckBoxTransfer(box); v != 0) {
                NoticeVerdict(v, 13);
            } else {
                Enter(kPcBoxPickTarget, true);
            }
            break;
        case kPcBoxExchange:
            if (Empty(box)) {
                Notice(kFile, 6);
            } else {
                // Both boxes lie in the same list here, so the first has to be remembered before
                // the cursor moves on. The commands across panes need no copy, as each list keeps
                // its own selection.
                s->picked = s->lists[s->active].selected;
                Enter(kPcBoxPickInSide, false);
            }
            break;
        case kPcBoxExchangeAcross:
            if (Empty(box)) {
                Notice(kFile, 7);
            } else if (Pc_OtherPaneAllBoxesEmpty()) {
                Notice(kFile, 11);
            } else if (const int32_t v = Pc_CheckBoxTransfer(box); v != 0) {
                NoticeVerdict(v, 14);
            } else {
                Enter(kPcBoxPickAcross, true);
            }
            break;
        case kPcBoxRename:
            // The names of a first-generation cartridge's boxes cannot be changed here, but the
            // stored boxes in pane 1 can still be renamed.
            if (LabUi_IsFirstGenCart() && s->active == 0) {
                Notice(kFile, 15);
            } else {
                s->countdown = 2;
                Sound_PlayEventEffect(kSoundEventLabConfirm);
                Pc_OpenBoxRename();
            }
            break;
        default:
            break;
    }
}

// The reverse of Enter: otherPane must match the value the pick was started with, or the cursor
// would end up in the wrong pane.
void Back(bool otherPane) {
    PcBoxArrange* s = S();
    Sound_PlayEventEffect(kSoundEventLabBack);
    if (otherPane) {
        s->active = uint8_t(1 - s->active);
    }
    gPcFrameSubState = kPcBoxBrowse;
    LabUi_ResetScrollRepeat();
}

// Carries out the command with both boxes keeping their names.
void Confirm() {
    Sound_PlayEventEffect(kSoundEventPcAct);
    Pc_ConfirmBoxCommand(0, nullptr);
}

void AskNames(int32_t question) {
    Sound_PlayEventEffect(kSoundEventLabConfirm);
    Pc_ConfirmBoxName(Text(kFile, question));
}

void PickTargetInput() {
    PcBoxArrange* s = S();
    const uint16_t pressed = Pressed();
    if ((pressed & kB) != 0) {
        Back(true);
        return;
    }
    if ((pressed & kA) == 0) {
        LabUi_UpdateScrollList(&s->lists[s->active]);
        return;
    }
    // Enter has flipped the pane: for a move begun in pane 0, active is now 1 and the source is
    // the selection of pane 0.
    const PcSourceBox* source = Pc_GetPaneBox(1, 1 - s->active);
    // A move needs an empty target. The question about names comes up when the source has a custom
    // name and the cartridge can hold one.
    if (!Empty(Pc_GetPaneBox(1, s->active))) {
        Notice(kFile, 12);
    } else if (LabUi_IsFirstGenCart() || !Pc_BoxHasCustomName(source)) {
        Confirm();
    } else {
        AskNames(16);
    }
}

void PickInSideInput() {
    PcBoxArrange* s = S();
    const uint16_t pressed = Pressed();
    if ((pressed & kB) != 0) {
        Back(false);
        return;
    }
    if ((pressed & kA) == 0) {
        LabUi_UpdateScrollList(&s->lists[s->active]);
        return;
    }
    // Exchanging a box with itself is refused. An empty second box is allowed, unlike in the
    // exchange across panes.
    if (s->lists[s->active].selected == s->picked) {
        Sound_PlayEventEffect(kSoundEventLabRefused);
        return;
    }
    const bool custom = Pc_BoxHasCustomName(Pc_GetPaneBox(3, s->active)) || Pc_BoxHasCustomName(Pc_GetPaneBox(1, s->active));
    // A first-generation cartridge rules out the question in its own pane alone; two stored boxes
    // with a custom name among them still raise it.
    if ((LabUi_IsFirstGenCart() && s->active == 0) || !custom) {
        Confirm();
    } else {
        AskNames(17);
    }
}

void PickAcrossInput() {
    PcBoxArrange* s = S();
    const uint16_t pressed = Pressed();
    if ((pressed & kB) != 0) {
        Back(true);
        return;
    }
    if ((pressed & kA) == 0) {
        LabUi_UpdateScrollList(&s->lists[s->active]);
        return;
    }
    const PcSourceBox* target = Pc_GetPaneBox(1, s->active);
    if (Empty(target)) {
        Notice(kFile, 7);
    } else if (const int32_t v = Pc_CheckBoxTransfer(target); v != 0) {
        NoticeVerdict(v, 14);
    } else if (LabUi_IsFirstGenCart()) {
        Confirm();
    } else if (Pc_BoxHasCustomName(target) || Pc_BoxHasCustomName(Pc_GetPaneBox(1, 1 - s->active))) {
        AskNames(18);
    } else {
        Confirm();
    }
}

// ---- The box-name question ----

struct NameQuestion {
    LabTitledList list;
    const char* choices[2];
    uint8_t panel;
    // Row 0 means the names move, row 1 that they stay.
    int16_t cursor;
    int32_t answer;  // 0 cancelled, 1 the names move, 2 they stay
};
// The open question, or null. QuestionClosed owns the release of it.
NameQuestion* g_question;

void QuestionUpdate() {
    NameQuestion* q = g_question;
    // Presses count while the panel is fully open, so an answer cannot be given twice once the
    // panel has begun to close.
    if (q == nullptr || gLabPanels[q->panel].state != kLabPanelOpen) {
        return;
    }
    const uint16_t pressed = Pressed();
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        q->answer = 0;
        LabUi_ClosePanel(q->panel, 0);
    } else if ((pressed & kA) != 0) {
        Sound_PlayEventEffect(kSoundEventPcAct);
        // The answer is stored and acted on in QuestionClosed, after the panel has gone.
        q->answer = q->cursor == 0 ? 1 : 2;
        LabUi_ClosePanel(q->panel, 0);
    } else {
        LabUi_StepListCursor(&q->cursor, 2, nullptr);
    }
}

void QuestionDraw() {
    const NameQuestion* q = g_question;
    if (q == nullptr) {
        return;
    }
    const LabPanel& p = gLabPanels[q->panel];
    if (p.state != kLabPanelOpen) {
        return;
    }
    // Place and size come from the panel, texts and fonts from the list record; the box is rebuilt
    // on each draw.
    PcTextBox box{};
    box.x = p.drawX;
    box.y = p.drawY;
    box.w = int16_t(p.drawW);
    box.h = int16_t(p.drawH);
    box.title = q->list.title;
    box.titleFont = q->list.titleFont;
    box.titleX = q->list.titleX;
    box.titleY = q->list.titleY;
    box.strings = q->choices;
    box.count = 2;
    box.listFont = q->list.listFont;
    box.listX = q->list.listX;
    box.listY = q->list.listY;
    box.cursor = q->cursor;
    box.active = 1;
    Pc_DrawTextBox(&box);
}

void QuestionClosed() {
    NameQuestion* q = g_question;
    g_question = nullptr;
    // Read before the record is freed below, since the decision is made after that.
    const int32_t answer = q != nullptr ? q->answer : 0;
    Heap_FreeScratch(q);
    gLabShared.screenHasFocus = 1;
    // Cancelling leaves gPcFrameSubState alone, so the player is back at the second pick with the
    // first box still chosen.
    if (answer == 0) {
        gPcBoxNameQuestion = 0;
        LabUi_ResetScrollRepeat();
        return;
    }
    Pc_ConfirmBoxCommand(answer == 1 ? 1 : 0, nullptr);
}

// ---- The rename ----

struct Rename {
    // The buffer handed to the keyboard; it has to live until Naming_Close.
    char name[kPcBoxNameSize];
    uint8_t panel;
    uint32_t entered;
};
Rename* g_rename;

void RenameFinished(NamingRecord*) {
    if (g_rename != nullptr) {
        // An empty name counts as no entry, and the box then keeps its old one.
        g_rename->entered = g_rename->name[0] != 0 ? 1 : 0;
        LabUi_ClosePanel(g_rename->panel, 0);
    }
    gLabShared.screenVisible = 1;
}

void RenameClosed() {
    Rename* r = g_rename;
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = 1;
    gPcBoxKeyboard = 0;
    if (r != nullptr && r->entered != 0) {
        // Pc_ConfirmBoxCommand copies the typed name into gPcBoxCommand, so it must run before the
        // record is freed. Naming_Close also comes before that, because it was opened on this
        // buffer.
        Pc_ConfirmBoxCommand(1, r->name);
    }
    Naming_Close();
    g_rename = nullptr;
    Heap_FreeScratch(r);
}

bool IsRowOf(int32_t pane, int32_t row, int32_t index) {
    // A negative index matches no row.
    return index >= 0 && index == S()->lists[pane].top + row;
}

}  // namespace

PcSourceBox* Pc_GetPaneBox(int32_t which, int32_t pane) {
    const PcBoxArrange* s = S();
    if (s == nullptr) {
        return nullptr;
    }
    const LabScrollList& l = s->lists[pane];
    // 0 gives the box on the top row, 1 the selected one and other values the box remembered in
    // picked; the callers here use 3 for that.
    const int32_t index = which == 0 ? l.top : which == 1 ? l.selected : s->picked;
    return Pc_GetList(SourceOf(pane), index);
}

// True for a null or an empty box, since there is no creature to object to.
bool Pc_BoxAllFirstGenCompatible(const PcSourceBox* box) {
    for (int32_t i = 0; box != nullptr && i < box->count; i++) {
        if (!LabUi_FitsFirstGen(&box->entries[i]->record)) {
            return false;
        }
    }
    return true;
}

bool Pc_BoxHasMail(const PcSourceBox* box) {
    for (int32_t i = 0; box != nullptr && i < box->count; i++) {
        if (Item_IsMail(box->entries[i]->record.held_item)) {
            return true;
        }
    }
    return false;
}

bool Pc_BoxHasForeignCreature(const PcSourceBox* box) {
    for (int32_t i = 0; box != nullptr && i < box->count; i++) {
        if (!Pc_IsOwnCreature(&box->entries[i]->record)) {
            return true;
        }
    }
    return false;
}

int32_t Pc_CheckBoxTransfer(const PcSourceBox* box) {
    const PcBoxArrange* s = S();
    // No verdict while the bar has the focus, so no box is coloured as refused before a command
    // has been entered.
    if (s == nullptr || box == nullptr || s->barFocus != 0) {
        return 0;
    }
    const uint32_t sub = gPcFrameSubState;
    // The rules apply to creatures that change sides. An exchange within one pane, a rename or the
    // pick of an empty target gives 0. The pane is taken from active, not from the box, so the
    // result holds for boxes of the active pane.
    if (sub != kPcBoxPickAcross &&
        !(sub == kPcBoxBrowse && (s->command == kPcBoxMove || s->command == kPcBoxExchangeAcross))) {
        return 0;
    }
    // Tested for stored boxes alone, as these are the ones that would go onto the first-generation
    // cartridge. The tests stop at the first hit, so a box with both an unfit creature and mail
    // reports 1.
    if (LabUi_IsFirstGenCart() && s->active == 1 && !Pc_BoxAllFirstGenCompatible(box)) {
        return 1;
    }
    if (Pc_BoxHasMail(box)) {
        return 2;
    }
    if (Pc_BoxHasForeignCreature(box)) {
        return 3;
    }
    return 0;
}

// With no boxes at all this is false while Pc_OtherPaneAllBoxesEmpty is true, so both commands
// across panes are refused.
bool Pc_OtherPaneHasEmptyBox() {
    const int32_t other = 1 - S()->active;
    for (int32_t i = 0; i < BoxCount(other); i++) {
        if (Empty(Pc_GetList(SourceOf(other), i))) {
            return true;
        }
    }
    return false;
}

bool Pc_OtherPaneAllBoxesEmpty() {
    const int32_t other = 1 - S()->active;
    for (int32_t i = 0; i < BoxCount(other); i++) {
        if (!Empty(Pc_GetList(SourceOf(other), i))) {
            return false;
        }
    }
    return true;
}

// Returns the entry in the loaded name table itself, not a copy. Null means no name table, an
// index outside it or a box of another group.
char* Pc_BoxName(const PcSourceBox* box) {
    if (box == nullptr || box->group == nullptr) {
        return nullptr;
    }
    if (box->group->kind == kPcGroupCartBoxes && gPcCartBoxNames != nullptr && box->index < gPcCartBoxCount) {
        return gPcCartBoxNames[box->index];
    }
    if (box->group->kind == kPcGroupStoredBoxes && gPcConsoleBoxNames != nullptr && box->index < 14) {
        return gPcConsoleBoxNames[box->index];
    }
    return nullptr;
}

// The buffer must hold kPcBoxNameSize bytes. It is emptied first, so a box without a group or a
// missing default gives an empty string.
void Pc_GetDefaultBoxName(const PcSourceBox* box, char* buffer) {
    buffer[0] = 0;
    if (box == nullptr || box->group == nullptr) {
        return;
    }
    if (box->group->kind == kPcGroupStoredBoxes) {
        if (const char* name = Save_GetDefaultBoxName(box->index); name != nullptr) {
            std::snprintf(buffer, kPcBoxNameSize, "%s", name);
        }
    } else {
        // Boxes are counted from 1 in the text: index 0 is shown as box 1.
        Msg_SetNumberVar(2, box->index + 1);
        if (Msg_Format(buffer, kPcBoxNameSize, 65, 0) == nullptr) {
            buffer[0] = 0;
        }
    }
}

bool Pc_BoxHasCustomName(const PcSourceBox* box) {
    const char* name = Pc_BoxName(box);
    if (name == nullptr) {
        return false;
    }
    // The default as the name table holds it: cut to the table's width.
    char fallback[kPcBoxNameSize];
    Pc_GetDefaultBoxName(box, fallback);
    // Without the cut, a cartridge default longer than 8 characters would differ from its
    // shortened copy in the table and pass for a custom name. The group cannot be null here,
    // because Pc_BoxName found a name.
    fallback[box->group->kind == kPcGroupCartBoxes ? 8 : 17] = 0;
    return std::strcmp(name, fallback) != 0;
}

void Pc_ConfirmBoxCommand(uint32_t namesMove, const char* newName) {
    PcBoxArrange* s = S();
    PcBoxCommand& c = gPcBoxCommand;
    // Leaves both names empty unless they are filled below, so nothing of the previous command is
    // carried over.
    std::memset(&c, 0, sizeof c);
    const int32_t me = s->active;
    switch (s->command) {
        case kPcBoxExchange:
            c.a = Pc_GetPaneBox(3, me);
            c.b = Pc_GetPaneBox(1, me);
            // A box that has scrolled out of view since it was picked gets kOff instead of a row.
            c.rowA = RowOf(me, s->picked);
            c.rowB = RowOf(me, s->lists[me].selected);
            c.paneA = c.paneB = uint8_t(me);
            break;
        case kPcBoxRename:
            c.a = Pc_GetPaneBox(1, me);
            c.rowA = RowOf(me, s->lists[me].selected);
            c.rowB = kOff;
            c.paneA = c.paneB = uint8_t(me);
            break;
        default:
            // Across panes a is the left box and b the right one, whichever side the command began
            // on.
            c.a = Pc_GetPaneBox(1, 0);
            c.b = Pc_GetPaneBox(1, 1);
            c.rowA = RowOf(0, s->lists[0].selected);
            c.rowB = RowOf(1, s->lists[1].selected);
            c.paneA = 0;
            c.paneB = 1;
            break;
    }
    if (namesMove != 0) {
        auto nameOf = [](const PcSourceBox* box, char* out) {
            if (const char* n = Pc_BoxName(box); n != nullptr) {
                std::snprintf(out, kPcBoxNameSize, "%s", n);
            }
        };
        if (s->command == kPcBoxExchange || s->command == kPcBoxExchangeAcross) {
            // name1 is the new name of box a and name2 that of box b. A default name does not
            // travel: if a is called BIRDS and b has its default, b becomes BIRDS and a gets the
            // default for its own position.
            Pc_BoxHasCustomName(c.b) ? nameOf(c.b, c.name1) : Pc_GetDefaultBoxName(c.a, c.name1);
            Pc_BoxHasCustomName(c.a) ? nameOf(c.a, c.name2) : Pc_GetDefaultBoxName(c.b, c.name2);
        } else if (s->command == kPcBoxMove) {
            // The source is the pane the command began in: the one not active now.
            if (me == 1) {
                // A move takes the name along and gives the emptied source its default again, here
                // with the source on the left.
                nameOf(c.a, c.name2);
                Pc_GetDefaultBoxName(c.a, c.name1);
            } else {
                nameOf(c.b, c.name1);
                Pc_GetDefaultBoxName(c.b, c.name2);
            }
        } else if (newName != nullptr) {
            std::snprintf(c.name1, sizeof c.name1, "%s", newName);
        }
    }
    Sound_PlayEventEffect(kSoundEventPcMark);
    const bool rename = s->command == kPcBoxRename;
    // Effect numbers are the command plus 9, so command 1 starts number 10. Pc_FinishBoxCommand
    // runs when the effect ends, or directly if none could start; otherwise the screen would stay
    // in the second pick.
    if (!PcFx_StartBoxEffect(uint32_t(s->command + 9), c.a, c.b, c.rowA, c.rowB, c.paneA, c.paneB,
                             rename ? 0 : namesMove, c.name1, c.name2, Pc_FinishBoxCommand)) {
        Pc_FinishBoxCommand();
    }
}

void Pc_ConfirmBoxName(const char* question) {
    auto* q = static_cast<NameQuestion*>(Heap_AllocScratch(sizeof(NameQuestion)));
    if (q == nullptr) {
        std::fprintf(stderr, "[lab] no room for the box-name question\n");
        return;
    }
    // Zeroing also puts the cursor on the first choice and the answer on cancelled.
    std::memset(q, 0, sizeof *q);
    q->choices[0] = Text(kFile, 19);
    q->choices[1] = Text(kFile, 20);
    q->list.title = question;
    q->list.titleFont = 4;
    q->list.titleSpacing = 1;
    // The list points into the record itself, so the record has to stay allocated for as long as
    // the panel is open.
    q->list.strings = q->choices;
    q->list.count = 2;
    q->list.listFont = 8;
    q->list.listSpacing = 1;
    q->list.listGap = 6;
    q->panel = LabUi_OpenPanel(&q->list, kLabTitledList, 320, 240, 4, 1, 220, 220, 180, QuestionUpdate, QuestionDraw,
                               nullptr, QuestionClosed, 0, 0);
    if (q->panel >= kLabPanelCount) {
        std::fprintf(stderr, "[lab] no free panel\n");
        // Without a panel QuestionClosed will not run, so the record is freed here. The sub-state
        // has not changed, and A can be pressed again.
        Heap_FreeScratch(q);
        return;
    }
    g_question = q;
    gPcBoxNameQuestion = 1;
    gLabShared.screenHasFocus = 0;
}

void Pc_OpenBoxRename() {
    auto* r = static_cast<Rename*>(Heap_AllocScratch(sizeof(Rename)));
    if (r == nullptr) {
        std::fprintf(stderr, "[lab] no room for the box's new name\n");
        return;
    }
    std::memset(r, 0, sizeof *r);
    // The keyboard opens before the panel because the panel takes its position from it. If the
    // panel fails, the two are undone in reverse order.
    if (Naming_Open(2, r->name, sizeof r->name, RenameFinished) == nullptr) {
        Heap_FreeScratch(r);
        return;
    }
    r->panel = LabUi_OpenPanel(nullptr, 3, Naming_GetWindowX(), Naming_GetWindowY(), 0, 1, 220, 220, 180,
                               Naming_Update, Naming_Draw, nullptr, RenameClosed, 0, 0);
    if (r->panel >= kLabPanelCount) {
        std::fprintf(stderr, "[lab] no free panel\n");
        Naming_Close();
        Heap_FreeScratch(r);
        return;
    }
    gLabPanels[r->panel].w = 385;
    gLabPanels[r->panel].h = 348;
    g_rename = r;
    gPcBoxKeyboard = 1;
    // Hides the arrangement behind the keyboard; RenameFinished shows it again and RenameClosed
    // returns the focus.
    gLabShared.screenVisible = 0;
    gLabShared.screenHasFocus = 0;
}

void Pc_FinishBoxCommand() {
    PcBoxArrange* s = S();
    Sound_PlayEventEffect(kSoundEventPcActDone);
    LabUi_ResetScrollRepeat();
    gPcFrameSubState = kPcBoxBrowse;
    gPcBoxNameQuestion = 0;
    // Undoes the flip made by Enter, so the cursor returns to the pane the command began in. The
    // exchange within a pane never left it.
    if (s != nullptr && (s->command == kPcBoxMove || s->command == kPcBoxExchangeAcross)) {
        s->active = uint8_t(1 - s->active);
    }
}

bool Pc_OpenBoxArrangement(LabCallback closed) {
    g_closed = closed;
    Heap_PushRegion(kRegion);
    fragment37();
    // Its result is not needed: without the view Pc_ShowBox returns false and Pc_CloseBoxView does
    // nothing.
    Pc_OpenBoxView();
    auto* s = static_cast<PcBoxArrange*>(Heap_AllocScratch(sizeof(PcBoxArrange)));
    if (s == nullptr) {
        std::fprintf(stderr, "[lab] the box arrangement has no room; back to the menu\n");
        Pc_CloseBoxView();
        CreatureInfo_Free();
        Heap_PopRegion(kRegion);
        return false;
    }
    std::memset(s, 0, sizeof *s);
    // Has to be set before MakeCursor, which reaches the lists through S().
    gPcBoxArrange = s;
    PcFrameLayout layout;
    std::memcpy(&layout, kLayout, sizeof layout);
    if (!Pc_OpenTwoPaneFrame(layout, kPcBoxCommands, 34, Pc_CloseBoxArrangement)) {
        std::fprintf(stderr, "[lab] the box arrangement has no room; back to the menu\n");
        Heap_FreeScratch(s);
        gPcBoxArrange = nullptr;
        Pc_CloseBoxView();
        CreatureInfo_Free();
        Heap_PopRegion(kRegion);
        return false;
    }
    Msg_LoadFile(kFile);
    // The lists' host records (pointer-wide links) need more than the console's 67,584 bytes:
    // the pool is the creature arrangement's size.
    s->pool = Heap_CreatePool(0x20000, 0);
    // Without a pool nothing is loaded and the screen opens all the same.
    if (s->pool != nullptr) {
        Pc_LoadCreatureLists(s->pool);
        Pc_LoadBoxNames(s->pool);
    }
    s->active = 0;
    // The screen starts on the command bar, with the first command under the cursor.
    s->barFocus = 1;
    s->command = 0;
    s->countdown = 0;
    MakeCursor(0);
    MakeCursor(1);
    gPcFrameSubState = kPcBoxBrowse;
    gLabShared.screenVisible = 1;
    gLabShared.screenHasFocus = 1;
    gPcBoxNameQuestion = 0;
    gPcBoxKeyboard = 0;
    LabUi_InitPulse(&s->pulse, Pc_ScaleFrames(43), 255, 0, uint8_t(Pc_ScaleFrames(5)), uint8_t(Pc_ScaleFrames(8)),
                    uint8_t(Pc_ScaleFrames(30)), uint8_t(Pc_ScaleFrames(8)));
    LabUi_StartSwapFx(0, nullptr, nullptr, nullptr);
    return true;
}

void Pc_CloseBoxArrangement() {
    if (gPcBoxArrange != nullptr) {
        Heap_FreeScratch(gPcBoxArrange);
        gPcBoxArrange = nullptr;
    }
    // The lists' pool lies in the box view's region.
    Pc_ForgetLists();
    Pc_CloseBoxView();
    CreatureInfo_Free();
    // Runs last, when the record and the box view are already gone.
    if (g_closed != nullptr) {
        g_closed();
    }
}

void Pc_RunBoxArrangement() {
    static const PcTwoPaneSteps kSteps = {
        kPcBoxBrowse, Pressed, NeitherScrolling, nullptr, BarInput, [](uint32_t sub_state) {
            switch (sub_state) {
                case kPcBoxPickTarget: PickTargetInput(); break;
                case kPcBoxPickInSide: PickInSideInput(); break;
                case kPcBoxPickAcross: PickAcrossInput(); break;
                default: BrowseInput(); break;
            }
        }};
    // The flag tells the frame that the name question or the keyboard is up. The step table holds
    // plain functions, so they reach the state through S() and the globals.
    Pc_RunTwoPaneFrame(S(), gPcBoxNameQuestion != 0 || gPcBoxKeyboard != 0, kSteps);
}

// ---- Drawing ----

bool Pc_IsBoxRowMarked(int32_t pane, int32_t row) {
    const PcBoxArrange* s = S();
    const uint32_t sub = gPcFrameSubState;
    const bool active = pane == s->active;
    const int32_t cursor = s->lists[pane].selected;
    // After the flip the first pick lies in the pane that is no longer active, so that pane's
    // selection is marked.
    if ((sub == kPcBoxPickTarget || sub == kPcBoxPickAcross) && !active && IsRowOf(pane, row, cursor)) {
        return true;
    }
    if (sub == kPcBoxPickInSide && active && IsRowOf(pane, row, s->picked)) {
        return true;
    }
    if (sub == kPcBoxBrowse && active && gPcBoxKeyboard != 0 && IsRowOf(pane, row, cursor)) {
        return true;
    }
    // While the question is up, and during the effect after it, the box in the active pane is
    // marked too, whatever the sub-state.
    return active && gPcBoxNameQuestion != 0 && IsRowOf(pane, row, cursor);
}

uint16_t Pc_BoxRowBarColour(int32_t pane, int32_t row) {
    const PcBoxArrange* s = S();
    const uint32_t sub = gPcFrameSubState;
    const bool across = sub == kPcBoxPickTarget || sub == kPcBoxPickAcross;
    const bool active = pane == s->active;
    const int32_t index = s->lists[pane].top + row;
    if (Pc_IsBoxRowMarked(pane, row)) {
        return across || active ? kBarMarked : kBarMarkedIdle;
    }
    // Rows past the end of the list keep the plain bar.
    if (index >= BoxCount(pane)) {
        return kBarPlain;
    }
    if (active || across) {
        // The transfer check is made in the active pane alone, where the next pick takes place.
        return active && Pc_CheckBoxTransfer(Pc_GetList(SourceOf(pane), index)) != 0 ? kBarRefused : kBarActive;
    }
    return kBarPlain;
}

bool Pc_BoxRowIsGrey(int32_t pane, int32_t row) {
    const PcBoxArrange* s = S();
    const uint32_t sub = gPcFrameSubState;
    const bool across = sub == kPcBoxPickTarget || sub == kPcBoxPickAcross;
    const bool active = pane == s->active;
    // Null for a row past the end of the list, which Empty treats like a box without creatures.
    const PcSourceBox* box = Pc_GetList(SourceOf(pane), s->lists[pane].top + row);
    if (!active && !across) {
        return true;
    }
    if (active && Pc_CheckBoxTransfer(box) != 0) {
        return true;
    }
    if (s->barFocus != 0) {
        return false;
    }
    switch (s->command) {
        case kPcBoxLook:
        case kPcBoxExchangeAcross: return Empty(box);
        // The second box of an exchange may be empty, so empty boxes are grey during the first
        // pick alone.
        case kPcBoxExchange: return sub == kPcBoxBrowse && Empty(box);
        case kPcBoxMove:
            // A move turns this around: while browsing, empty boxes are grey as there is nothing
            // to move, and while the target is picked, the filled ones are.
            return (sub == kPcBoxBrowse && Empty(box)) || (sub == kPcBoxPickTarget && active && !Empty(box));
        case kPcBoxRename: return LabUi_IsFirstGenCart() && s->active == 0;
        default: return false;
    }
}

void Pc_DrawBoxArrangement() {
    PcBoxArrange* s = S();
    if (s == nullptr || gLabShared.screenVisible == 0) {
        return;
    }
    const LabPanel* main = Pc_GetWidgetRecord(kPcFrameMain);
    const LabPanel* left = Pc_GetWidgetRecord(kPcFrameLeft);
    // The frame opens in stages: a backdrop until the main panel is open, a single pane until the
    // left one is, then the full screen.
    if (main == nullptr || main->state != kLabPanelOpen) {
        Pc_DrawFrameBackdrop();
        return;
    }
    auto help = [s] {
        Text_Begin();
        Text_SetColor(255, 255, 255, 255);
        // The line at the right appears while browsing with no effect running; the command's own
        // help is shown at all times.
        if (gLabSwapFx.kind == 0 && gPcFrameSubState == kPcBoxBrowse) {
            Text_SetFont(4, 1);
            Text_DrawAligned(583, 420, 2, Text(kFile, 23));
        }
        Text_SetFont(16, 1);
        Text_DrawAligned(57, 412, 0, Text(kFile, s->command));
        Text_End();
    };
    if (left == nullptr || left->state != kLabPanelOpen) {
        Pc_DrawSinglePaneFrame(true, s->active != 0);
        help();
        return;
    }
    Pc_DrawWallpaperClipped(&s->countdown);
    // The frame fills its panes: the bars go over it.
    Pc_DrawTwoPaneFrame(true, s->active, s->barFocus == 0, s->command, &s->lists[0], &s->lists[1], nullptr);
    // This part of the effect lies over the frame but under the bars; LabUi_StepSwapFx runs after
    // bars and text.
    LabUi_RunSwapFxPre();
    for (int32_t pane = 0; pane < 2; pane++) {
        const LabScrollList& l = s->lists[pane];
        const bool lit = pane == s->active || gPcFrameSubState == kPcBoxPickTarget ||
                         gPcFrameSubState == kPcBoxPickAcross;
        // A scrolling list shows parts of two rows at its edges, so a tenth is drawn.
        const int32_t rows = Scrolling(l) ? kRows + 1 : kRows;
        for (int32_t i = 0; i < rows; i++) {
            // With an offset of 10, row 0 would start at 115 and is cut to 125 to 140, and the
            // tenth runs from 358 and is cut from 383 to 366.
            int32_t top = kFirstRowY + kRowHeight * i - l.offset;
            int32_t bottom = top + 25;
            if (i == kRows && bottom > 366) {
                bottom = 366;
            }
            if (top < kFirstRowY) {
                top = kFirstRowY;
            }
            // A row that has scrolled out completely ends above 125 and is skipped, as its height
            // would be negative.
            if (bottom > top) {
                Gfx_FillRect(&gGfxWritePos, kBarLeft[pane], top, 223, bottom - top, Pc_BoxRowBarColour(pane, i));
            }
            // The line lies one pixel below the bar: at 151 under the first row, with the next bar
            // at 152. The ninth row at rest would put it at 367 and gets none.
            if (bottom + 1 < 367 && bottom + 1 >= kFirstRowY) {
                Gfx_FillRect(&gGfxWritePos, kBarLeft[pane], bottom + 1, 223, 1, lit ? 0x7D3F : 0x6319);
            }
        }
    }
    LabUi_DrawCartIcon(gLabShared.cartKind, 70, 80, 0, 0);
    if (LabUi_CountOpenPanels() != 0 || gLabSwapFx.kind != 0) {
        // Holds the pulse still while a panel is open or an effect runs.
        LabUi_SetPulseTick(&s->pulse, Pc_ScaleFrames(43));
    }
    uint8_t cursor[3];
    LabUi_BlendColor(cursor, LabUi_StepPulse(&s->pulse));
    Sync();
    Emit(0xFA000000, Rgba(cursor[0], cursor[1], cursor[2], 255));
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(4, 1);
    Text_DrawAligned(169, 83, 1, Text(kFile, 21));
    Text_DrawAligned(469, 83, 1, Text(kFile, 22));
    for (int32_t pane = 0; pane < 2; pane++) {
        const LabScrollList& l = s->lists[pane];
        // The bars were cut by hand, but text needs the scissor: it keeps half-scrolled labels
        // between 125 and 367.
        Gfx_SetScissor(&gGfxWritePos, int16_t(kBarLeft[pane]), 125, 223, 242);
        const int32_t rows = Scrolling(l) ? kRows + 1 : kRows;
        for (int32_t i = 0; i < rows; i++) {
            const PcSourceBox* box = Pc_GetList(SourceOf(pane), l.top + i);
            // The label is left out while one of the effects 10 to 13 has this box as its subject.
            if (box == nullptr ||
                (gLabSwapFx.kind >= 10 && gLabSwapFx.kind <= 13 &&
                 LabUi_IsSwapFxSubject(gLabSwapFx.kind, reinterpret_cast<uintptr_t>(box)))) {
                continue;
            }
            const int32_t y = 128 + kRowHeight * i - l.offset;
            const uint8_t shade = Pc_BoxRowIsGrey(pane, i) ? 150 : 255;
            Text_SetColor(shade, shade, shade, 255);
            // A box holding a creature that does not fit the first generation shows its name in
            // two tones; the mode is reset before the count, which stays plain.
            LabUi_SetTwoToneCombine(&s->combine, Pc_BoxAllFirstGenCompatible(box) ? 0 : 1);
            PcBox_DrawLabel(kNameX[pane], y, Pc_BoxName(box));
            LabUi_SetTwoToneCombine(&s->combine, 0);
            PcBox_DrawCount(kCountX[pane], y, box->count);
        }
    }
    Text_End();
    Gfx_SetScissor(&gGfxWritePos, 44, 72, 553, 383);
    help();
    // The full screen is opened up again before the effect and the cursor, which would otherwise
    // be cut to the frame.
    Gfx_SetScissor(&gGfxWritePos, 0, 0, 640, 480);
    LabUi_StepSwapFx();
    Pc_DrawPaneCursor(s->active, s->barFocus != 0, s->command, &s->lists[0], &s->lists[1],
                      LabUi_CountOpenPanels() == 0);
}
