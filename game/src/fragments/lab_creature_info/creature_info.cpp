// fragment37: the creature information pages, their set-up, opening and input.
#include "fragments/lab_creature_info/creature_info.h"

#include <cstdio>
#include <cstring>

#include "data/species.h"
#include "graphics/graphics_hooks.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

// Shows one creature's information in a panel and takes the input for it. fragment37 loads the
// graphics, texts and shared record once, CreatureInfo_Open fills that record for a creature and
// opens the panel, and CreatureInfo_Free gives everything back. The record's mode steers the
// updates: plain viewing, the two uses of the move window, or a trade or release question. The
// move window is a second panel whose opened and closed callbacks switch the mode, so page and
// window do not act on the same buttons. The answer to a question is left in gCreatureInfoAnswer.
CreatureInfoRecord* gCreatureInfo;
CreatureRecord* gCreatureInfoShown;
uint32_t gCreatureInfoAnswer;

namespace {

constexpr uint32_t kRegion = HeapTag("VXIN");
constexpr int32_t kFile = 38;
constexpr uint16_t kA = 0x8000, kB = 0x4000, kStart = 0x1000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004, kCLeft = 0x0002, kCRight = 0x0001;
constexpr uint8_t kPlaceholderSpecies = 252;

CreatureInfoRecord* R() {
    return gCreatureInfo;
}

// A missing message becomes an empty string, so the result can go straight to a %s.
const char* Text(int32_t file, int32_t entry) {
    const char* t = Msg_Get(file, entry);
    return t != nullptr ? t : "";
}

// Turns a length in 60 Hz frames into frames at the present rate: 30 stays 30 at 60 Hz and becomes
// 25 at 50 Hz. The result must fit a byte.
uint8_t Scaled(int32_t frames60) {
    return uint8_t(LabUi_Round(float(Video_GetFrameRate()) * float(frames60) / 60.0f));
}

bool IsEgg(const CreatureRecord* c) {
    return (c->flags & kCreatureFlagEgg) != 0;
}

bool MarkRuns() {
    return gLabSwapFx.kind != 0;
}

// Builds a bit set: bit 0 for an egg or a species outside 1 to 151, bits 1 to 4 for a move above
// 165 in slots 0 to 3. A move 200 in slot 2 gives 2 << 2 = 8; with species 200 as well the result
// is 9.
uint8_t Warnings(const CreatureRecord* c) {
    uint8_t w = 0;
    if (c->species == 0 || c->species > 151 || IsEgg(c)) {
        w |= 1;
    }
    for (int32_t i = 0; i < 4; i++) {
        if (c->moves[i] > 165) {
            w |= uint8_t(2 << i);
        }
    }
    return w;
}

int32_t MoveCount(const CreatureRecord* c) {
    int32_t n = 0;
    for (uint8_t m : c->moves) {
        n += m != 0 ? 1 : 0;
    }
    return n;
}

// The slot a C button names: C-up 0, C-right 1, C-down 2, C-left 3; -1 for none.
int32_t CSlot(uint16_t pressed) {
    // When several C buttons are pressed at once, the first in this order wins.
    if ((pressed & kCUp) != 0) {
        return 0;
    }
    if ((pressed & kCRight) != 0) {
        return 1;
    }
    if ((pressed & kCDown) != 0) {
        return 2;
    }
    if ((pressed & kCLeft) != 0) {
        return 3;
    }
    return -1;
}

// The cross-generation trade of the exchange: one of its two cartridges is a first-generation one.
bool CrossGenerationTrade() {
    return LabUi_IsFirstGenCart();
}

// The precision bounds the read, because a name that fills its field need not have a terminator.
// Callers give a buffer one byte longer than the field.
void Name(char* out, size_t size, const char* text, size_t length) {
    std::snprintf(out, size, "%.*s", int(length), text);
}

// Chooses the question and works out where its words stand. It reads r->warnings, so
// CreatureInfo_Open must have set that first.
void PrepareQuestion(CreatureInfoRecord* r, const CreatureRecord* c) {
    int32_t question = -1;
    r->refusal = false;
    if (r->mode == kInfoRelease) {
        // Cursor 1 is No, so a release starts on the harmless answer, while a trade starts on Yes.
        r->moveCursor = 1;
        question = c->held_item != 0 ? 36 : 32;
    } else {
        r->moveCursor = 0;
        question = 31;
        // Only a cross-generation trade can be refused. The species bit takes precedence over the
        // move bits, and mail is looked at only when there are no warnings.
        if (CrossGenerationTrade()) {
            if (r->warnings != 0) {
                question = (r->warnings & 1) != 0 ? 34 : 35;
                r->refusal = true;
            } else if (Item_IsMail(c->held_item)) {
                question = 37;
                r->refusal = true;
            }
        }
    }
    // In the question modes this is no countdown: 1 means the question still takes input, and
    // CreatureInfo_Update sets it to 0 once it is settled.
    r->inputDelay = 1;
    // Cleared here so that leaving by No or B reads as 0.
    gCreatureInfoAnswer = 0;
    Text_SetFont(8, 1);
    const char* yes = Text(kFile, 25);
    const char* no = Text(kFile, 26);
    if (r->refusal) {
        std::snprintf(r->question, sizeof r->question, "%s", Text(kFile, question));
    } else {
        // The three spaces before Yes and the two before No are repeated in the strings measured
        // below; changing them here alone would shift the cursor positions off the words.
        std::snprintf(r->question, sizeof r->question, "%s   %s  %s", Text(kFile, question), yes, no);
    }
    const int32_t width = Text_MeasureString(8, 1, r->question);
    r->questionX = int16_t(320 - width / 2);
    char head[kInfoLineSize * 2];
    std::snprintf(head, sizeof head, "%s   ", Text(kFile, question));
    r->yesX = int16_t(r->questionX + Text_MeasureString(8, 1, head));
    r->yesWidth = int16_t(Text_MeasureString(8, 1, yes));
    std::snprintf(head, sizeof head, "%s   %s  ", Text(kFile, question), yes);
    r->noX = int16_t(r->questionX + Text_MeasureString(8, 1, head));
    r->noWidth = int16_t(Text_MeasureString(8, 1, no));
}

// Unpacks two bytes. The top two bits of the first pick one of entries 46 to 49 and its low six
// bits are the number shown; the low seven bits of the second are the place. Bytes 0x85 and 0x0A
// give entry 48, number 5 and place entry 60.
void PrepareCaught(CreatureInfoRecord* r, const CreatureRecord* c) {
    r->caughtLine[0] = 0;
    const uint8_t t = c->caught[0], p = c->caught[1];
    if (t == 0 && p == 0) {
        return;
    }
    const int32_t place = p & 0x7F;
    Msg_SetStringVar(81, Text(kFile, 46 + t / 64));
    // Places from 96 up fall back to entry 50, the same as place 0.
    Msg_SetStringVar(82, Text(kFile, place < 96 ? place + 50 : 50));
    const int32_t met = t & 0x3F;
    // A stored 1 is shown as 5; a stored 0 selects the other sentence, entry 44.
    Msg_SetNumberVar(2, met == 1 ? 5 : met);
    Msg_Format(r->caughtLine, sizeof r->caughtLine, kFile, met == 0 ? 44 : 45);
}

void PrepareTexts(CreatureInfoRecord* r, const CreatureRecord* c) {
    char nickname[sizeof c->nickname + 1], trainer[sizeof c->trainer_name + 1];
    Name(nickname, sizeof nickname, c->nickname, sizeof c->nickname);
    Name(trainer, sizeof trainer, c->trainer_name, sizeof c->trainer_name);
    PrepareCaught(r, c);
    r->genderSign[0] = 0;
    // The record serves one creature after another, so lines that a later path leaves out must be
    // emptied here or they would keep the previous creature's text.
    r->expLine[0] = r->nextLine[0] = r->itemLine[0] = r->levelLine[0] = r->numberLine[0] = 0;
    // An egg gets entry 19 in place of its id and trainer, and the rest stays blank.
    if (IsEgg(c)) {
        std::snprintf(r->idLine, sizeof r->idLine, "%s%s", Text(kFile, 14), Text(kFile, 19));
        std::snprintf(r->trainerLine, sizeof r->trainerLine, "%s%s", Text(kFile, 15), Text(kFile, 19));
        return;
    }
    const int32_t place = c->caught[1] & 0x7F;
    // The sign needs a place from 1 to 126; the top bit of the same byte then chooses between
    // entries 1 and 0.
    const char* sign = place >= 1 && place <= 126 ? Text(kFile, (c->caught[1] & 0x80) != 0 ? 1 : 0) : "";
    std::snprintf(r->idLine, sizeof r->idLine, "%s%05d", Text(kFile, 14), c->trainer_id);
    std::snprintf(r->trainerLine, sizeof r->trainerLine, "%s%s%s", Text(kFile, 15), trainer, sign);
    std::snprintf(r->expLine, sizeof r->expLine, "%s%u", Text(kFile, 16), unsigned(c->experience));
    if (c->species != kPlaceholderSpecies) {
        const bool top = c->level >= 100;
        const uint32_t next = top ? 0 : Creature_ExpForLevel(c->species, c->level + 1);
        // The numbers are unsigned, so the comparison comes before the subtraction: experience at
        // or past the next level gives 0 instead of a huge value. With 1000 needed and 940 held it
        // gives 60.
        Msg_SetNumberVar(6, top || next <= c->experience ? 0 : int32_t(next - c->experience));
        Msg_SetNumberVar(7, top ? 100 : c->level + 1);
        Msg_Format(r->nextLine, sizeof r->nextLine, kFile, 17);
    }
    std::snprintf(r->itemLine, sizeof r->itemLine, "%s%s", Text(kFile, 18),
                  c->held_item != 0 ? Item_GetName(c->held_item) : "");
    if (c->species == kPlaceholderSpecies) {
        std::snprintf(r->levelLine, sizeof r->levelLine, "%s%s", Text(kFile, 2), Text(kFile, 43));
        std::snprintf(r->numberLine, sizeof r->numberLine, "%s%s", Text(kFile, 3), Text(kFile, 43));
    } else {
        const int32_t g = Species_GetGenderFromDv(c->species, c->dv);
        // Gender 1 uses entry 0 and gender 2 entry 1; any other value leaves the sign empty.
        if (g == 1 || g == 2) {
            std::snprintf(r->genderSign, sizeof r->genderSign, "%s", Text(kFile, g - 1));
        }
        std::snprintf(r->levelLine, sizeof r->levelLine, "%s%d", Text(kFile, 2), c->level);
        std::snprintf(r->numberLine, sizeof r->numberLine, "%s%d", Text(kFile, 3), c->species);
    }
    r->genderX = int16_t(Text_MeasureString(16, 1, nickname) + 87);
    // Room for the sign is kept even when there is none. A nickname 100 wide puts the sign at 187,
    // and a sign 8 wide puts the level at 205.
    r->levelX = int16_t(r->genderX + Text_MeasureString(8, 1, Text(kFile, 0)) + 10);
}

uint8_t MoveListWidth(const CreatureRecord* c) {
    int32_t widest = 0;
    for (uint8_t m : c->moves) {
        if (m != 0) {
            const int32_t w = Text_MeasureString(8, 1, Move_GetName(m));
            widest = w > widest ? w : widest;
        }
    }
    // The width is kept in a byte, so it is capped at 255. With no moves it is just the margin of
    // 24.
    return uint8_t(widest + 24 > 255 ? 255 : widest + 24);
}

// The dismissed callback runs as soon as closing is requested; the closed callback was handed to
// the panel in CreatureInfo_Open.
void ClosePage() {
    CreatureInfoRecord* r = R();
    r->page->frameOn = 1;
    LabUi_ClosePanel(r->pageSlot, 0);
    if (r->dismissed != nullptr) {
        r->dismissed();
    }
}

// The next enabled slot after the cursor's, cyclically; the cursor's own when none is.
int16_t NextEnabled(const CreatureInfoRecord* r, int16_t from) {
    // The fourth try comes back to the starting slot. From slot 3 with slot 0 disabled the answer
    // is 1.
    for (int32_t i = 1; i <= 4; i++) {
        const int32_t s = (from + i) % 4;
        if (r->disabledSlots[s] == 0) {
            return int16_t(s);
        }
    }
    return from;
}

}  // namespace

// Maps three separate ranges of type numbers onto the 18 images fragment37 loads; type 20 gives
// kHigh[1] = 6. Numbers in the gaps, such as 6 or 10 to 18, give -1.
int32_t CreatureInfo_TypeIconImage(int32_t type) {
    static constexpr int8_t kLow[] = {12, 5, 7, 13, 10, 15};
    static constexpr int8_t kMid[] = {0, 8, 16};
    static constexpr int8_t kHigh[] = {3, 6, 17, 9, 2, 14, 11, 1, 4};
    if (type >= 0 && type <= 5) {
        return kLow[type];
    }
    if (type >= 7 && type <= 9) {
        return kMid[type - 7];
    }
    if (type >= 19 && type <= 27) {
        return kHigh[type - 19];
    }
    return -1;
}

// Upper limits are 5, 10 and 40 cycles: 5 gives class 1, 6 gives 2, 11 gives 3 and 41 gives 4.
int32_t CreatureInfo_EggClass(uint8_t cycles) {
    return cycles < 6 ? 1 : cycles <= 10 ? 2 : cycles <= 40 ? 3 : 4;
}

// Calling it again while loaded changes nothing and answers true. On success the heap region stays
// pushed until CreatureInfo_Free; on failure it is popped here.
bool fragment37() {
    if (gCreatureInfo != nullptr) {
        return true;
    }
    Heap_PushRegion(kRegion);
    auto* r = static_cast<CreatureInfoRecord*>(Heap_AllocScratch(sizeof(CreatureInfoRecord)));
    if (r == nullptr) {
        std::fprintf(stderr, "[lab] the information pages have no room\n");
        Heap_PopRegion(kRegion);
        return false;
    }
    std::memset(r, 0, sizeof *r);
    gCreatureInfo = r;
    Sprite_LoadFile(332);
    for (int32_t i = 0; i < 18; i++) {
        r->typeIcons[i] = Sprite_Get(332, i);
    }
    LabUi_LoadBackdrop(58);
    Msg_LoadFile(kFile);
    Msg_LoadFile(14);
    Msg_LoadFile(7);
    r->view = gLabModelLoader != nullptr ? ModelView_Create(gLabModelLoader, 138, 110) : nullptr;
    ModelView_SetClearColor(r->view, 0);
    ModelView_SetBackground(r->view, LabUi_DrawBackdropForScreen);
    int32_t period = LabUi_Round(float(Video_GetFrameRate()) * 16.0f / 60.0f);
    // Made even so that the half period used by the move window is exact: 16 at 60 Hz, and 13
    // raised to 14 at 50 Hz.
    r->blinkPeriod = uint8_t(period + (period & 1));
    return true;
}

// Needs fragment37 to have succeeded. The creature record is kept by pointer, not copied, so it
// must stay valid while the pages are in use. False means a missing record or no free panel.
bool CreatureInfo_Open(int32_t mode, CreatureRecord* record, LabCallback opened, LabCallback closed,
                       LabCallback dismissed, CreatureInfoMoveSwap moveSwap, uint8_t delay, uint8_t layer) {
    CreatureInfoRecord* r = R();
    if (r == nullptr || record == nullptr) {
        return false;
    }
    ModelView_SetCreature(r->view, record);
    const bool trade = mode == kInfoTrade;
    // Trades have their own background and sounds; viewing and releasing share the other set.
    if (trade) {
        r->back[0] = 230, r->back[1] = 255, r->back[2] = 240;
        r->soundMove = kSoundEventCursor, r->soundSelect = kSoundEventConfirm, r->soundCancel = kSoundEventBack, r->soundError = kSoundEventRefused;
    } else {
        r->back[0] = 220, r->back[1] = 220, r->back[2] = 180;
        r->soundMove = kSoundEventLabCursor, r->soundSelect = kSoundEventLabConfirm, r->soundCancel = kSoundEventLabBack, r->soundError = kSoundEventLabRefused;
    }
    const uint8_t slot = LabUi_OpenPanel(nullptr, 3, 61, 79, 0, 1, r->back[0], r->back[1], r->back[2],
                                         CreatureInfo_Update, CreatureInfo_Draw, opened, closed, delay, layer);
    if (slot >= kLabPanelCount) {
        std::fprintf(stderr, "[lab] no free panel\n");
        return false;
    }
    LabPanel* page = &gLabPanels[slot];
    page->w = 520;
    page->h = 368;
    r->page = page;
    r->pageSlot = slot;
    r->dismissed = dismissed;
    gCreatureInfoShown = record;
    r->mode = mode;
    // Counted down by CreatureInfo_Update, which switches the page's frameOn off on its third run.
    r->staticRedraw = 3;
    r->trainerPane = 1;
    r->types[0] = uint8_t(Species_GetType1(record->species));
    r->types[1] = uint8_t(Species_GetType2(record->species));
    r->warnings = Warnings(record);
    r->warningStrip = 0;
    if (r->warnings != 0) {
        r->warningStrip = 1;
        LabUi_InitPulse(&r->warningBlink, 43, 255, 0, Scaled(5), Scaled(8), Scaled(30), Scaled(8));
    }
    LabUi_InitPulse(&r->shinyBlink, 0, 255, 100, 0, Scaled(10), 0, Scaled(10));
    LabUi_InitPulse(&r->virusBlink, 0, 255, 0, 0, Scaled(10), 0, Scaled(10));
    LabUi_InitBackdropPulse();
    r->blinkPhase = 0;
    r->firstSlot = r->secondSlot = -1;
    r->question[0] = 0;
    r->refusal = false;
    // Relies on the order of the mode values: those up to kInfoReorder show moves, those after it
    // ask a question.
    if (mode <= kInfoReorder) {
        r->moveCursor = 0;
        r->inputDelay = 0;
        std::memset(r->disabledSlots, 0, sizeof r->disabledSlots);
        r->moveListWidth = MoveListWidth(record);
        r->moveSwap = moveSwap;
        // One layer above the page, for the move window.
        r->moveLayer = uint8_t(layer + 1);
    } else {
        PrepareQuestion(r, record);
    }
    PrepareTexts(r, record);
    LabUi_StartSwapFx(0, nullptr, nullptr, nullptr);
    return true;
}

// Clearing both pointers makes a late CreatureInfo_Update return at once and lets fragment37 load
// afresh. The record is freed before its region is popped.
void CreatureInfo_Free() {
    if (gCreatureInfo == nullptr) {
        return;
    }
    Heap_FreeScratch(gCreatureInfo);
    gCreatureInfo = nullptr;
    gCreatureInfoShown = nullptr;
    Heap_PopRegion(kRegion);
}

void CreatureInfo_Update() {
    CreatureInfoRecord* r = R();
    const CreatureRecord* c = gCreatureInfoShown;
    if (r == nullptr || c == nullptr) {
        return;
    }
    if (r->staticRedraw != 0) {
        if (r->staticRedraw == 1) {
            r->page->frameOn = 0;
            // In the question modes the trainer pane is dropped at the same moment.
            if (r->mode >= kInfoTrade) {
                r->trainerPane = 0;
            }
        }
        r->staticRedraw--;
    }
    const uint16_t pressed = Input_Pressed(0);
    if (r->mode >= kInfoTrade) {
        // Once the question is settled the page may still be updated while it closes; this stops a
        // second answer.
        if (r->inputDelay == 0) {
            return;
        }
        if (r->refusal) {
            if ((pressed & kB) != 0) {
                Sound_PlayEventEffect(r->soundCancel);
                r->inputDelay = 0;
                ClosePage();
            }
            return;
        }
        if ((pressed & kRight) != 0 && r->moveCursor == 0) {
            r->moveCursor = 1;
            Sound_PlayEventEffect(r->soundMove);
        } else if ((pressed & kLeft) != 0 && r->moveCursor == 1) {
            r->moveCursor = 0;
            Sound_PlayEventEffect(r->soundMove);
        } else if ((pressed & (kA | kB)) != 0) {
            // Only A on Yes sets the answer. A on No and B from either position both leave it 0.
            if ((pressed & kA) != 0 && r->moveCursor == 0) {
                gCreatureInfoAnswer = 1;
                Sound_PlayEventEffect(kSoundEventFinish);
            } else {
                Sound_PlayEventEffect(r->soundCancel);
            }
            r->inputDelay = 0;
            ClosePage();
        }
        return;
    }
    if (r->inputDelay != 0) {
        r->inputDelay--;
        return;
    }
    // The mode changes only in the window's opened callback, so the test for moving panels keeps a
    // second window from being opened in the meantime.
    if (r->mode != kInfoView || r->page->state != kLabPanelOpen || LabUi_CountMovingPanels() != 0) {
        return;
    }
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(r->soundCancel);
        ClosePage();
        return;
    }
    // For an egg B is the only button that acts.
    if (IsEgg(c)) {
        return;
    }
    if (const int32_t slot = CSlot(pressed); slot >= 0) {
        if (c->moves[slot] == 0) {
            Sound_PlayEventEffect(r->soundError);
        } else {
            CreatureInfo_OpenMoveWindow(1, slot);
        }
    } else if ((pressed & kStart) != 0) {
        // Empty slots are disabled so the reorder cursor skips them. Rebuilding the list at each
        // opening also clears a slot left disabled by an earlier choice.
        for (int32_t i = 0; i < 4; i++) {
            r->disabledSlots[i] = c->moves[i] == 0 ? 1 : 0;
        }
        CreatureInfo_OpenMoveWindow(2, -1);
    }
}

// Kind 1 shows the details of the given slot; kind 2 is for reordering and starts with nothing
// picked. If no panel is free, the page simply stays as it was.
void CreatureInfo_OpenMoveWindow(int32_t kind, int32_t slot) {
    CreatureInfoRecord* r = R();
    const uint8_t w = LabUi_OpenPanel(nullptr, 3, 292, 244, 0, 1, r->back[0], r->back[1], r->back[2],
                                      CreatureInfo_MoveWindowUpdate, CreatureInfo_MoveWindowDraw,
                                      CreatureInfo_MoveWindowOpened, CreatureInfo_MoveWindowClosed, 0, r->moveLayer);
    if (w >= kLabPanelCount) {
        std::fprintf(stderr, "[lab] no free panel\n");
        return;
    }
    gLabPanels[w].w = 279;
    gLabPanels[w].h = 129;
    r->moveSlot = w;
    r->moveWindowKind = kind;
    r->firstSlot = int8_t(kind == 1 ? slot : -1);
    r->secondSlot = -1;
    Sound_PlayEventEffect(r->soundSelect);
}

// The kind becomes the mode here, which hands the buttons from the page to the window.
void CreatureInfo_MoveWindowOpened() {
    CreatureInfoRecord* r = R();
    r->mode = r->moveWindowKind;
    r->inputDelay = 2;
    r->trainerPane = 0;
    if (r->moveWindowKind == 2) {
        Input_RestartDpadRepeat();
        // The cursor keeps its place from the last use, which may now be an empty slot.
        if (r->disabledSlots[r->moveCursor] != 0) {
            r->moveCursor = NextEnabled(r, r->moveCursor);
        }
    } else {
        r->blinkPhase = uint8_t(r->blinkPeriod / 2);
    }
}

// Gives the buttons back to the page, after a pause of two updates.
void CreatureInfo_MoveWindowClosed() {
    CreatureInfoRecord* r = R();
    r->mode = kInfoView;
    r->inputDelay = 2;
}

void CreatureInfo_MoveWindowUpdate() {
    CreatureInfoRecord* r = R();
    const CreatureRecord* c = gCreatureInfoShown;
    if (r == nullptr || c == nullptr || gLabPanels[r->moveSlot].state != kLabPanelOpen) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    auto close = [r] {
        Sound_PlayEventEffect(r->soundCancel);
        LabUi_ClosePanel(r->moveSlot, 0);
        r->trainerPane = 1;
    };
    if (r->mode == kInfoMoveDetails) {
        // The fallback of 1 avoids a division by zero should the period be 0.
        r->blinkPhase = uint8_t((r->blinkPhase + 1) % (r->blinkPeriod != 0 ? r->blinkPeriod : 1));
        if ((pressed & kB) != 0) {
            close();
            r->blinkPhase = 0;
        } else if (const int32_t slot = CSlot(pressed); slot >= 0) {
            // Choosing the slot already shown counts as an error, just like an empty one.
            if (slot != r->firstSlot && c->moves[slot] != 0) {
                Sound_PlayEventEffect(r->soundSelect);
                r->firstSlot = int8_t(slot);
                r->blinkPhase = uint8_t(r->blinkPeriod / 2);
            } else {
                Sound_PlayEventEffect(r->soundError);
            }
        }
        return;
    }
    // Input waits while the swap effect runs, but the delay goes on counting down during it.
    if (r->mode != kInfoReorder || MarkRuns() || r->inputDelay != 0) {
        if (r->inputDelay != 0) {
            r->inputDelay--;
        }
        return;
    }
    // START leaves at any stage. B leaves only when no move is picked; otherwise the next branch
    // just takes the pick back.
    if ((pressed & kStart) != 0 || ((pressed & kB) != 0 && r->firstSlot < 0)) {
        close();
        r->firstSlot = r->secondSlot = -1;
    } else if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(r->soundCancel);
        r->inputDelay = 3;
        r->disabledSlots[r->firstSlot] = 0;
        r->firstSlot = -1;
    } else if ((pressed & kA) != 0) {
        // With fewer than two moves there is nothing to exchange, so A is ignored without a sound.
        if (MoveCount(c) <= 1) {
            return;
        }
        if (r->firstSlot < 0) {
            Sound_PlayEventEffect(r->soundSelect);
            r->inputDelay = 3;
            r->firstSlot = int8_t(r->moveCursor);
            // Disabling the first pick keeps it from being chosen as its own partner. With four
            // moves and slot 3 picked, the cursor goes on to slot 0.
            r->disabledSlots[r->moveCursor] = 1;
            r->moveCursor = NextEnabled(r, r->moveCursor);
        } else {
            Sound_PlayEventEffect(kSoundEventPcAct);
            Sound_PlayEventEffect(kSoundEventPcMark);
            r->inputDelay = 3;
            r->secondSlot = int8_t(r->moveCursor);
            r->disabledSlots[r->firstSlot] = 0;
            // The exchange itself is left to the callback. Both picks stay set until
            // CreatureInfo_ResetMoveChoice clears them.
            if (r->moveSwap != nullptr) {
                r->moveSwap(uint8_t(r->firstSlot), uint8_t(r->secondSlot), r->moveListWidth);
            }
        }
    } else if ((pressed & (kUp | kDown)) != 0) {
        if ((pressed & kUp) != 0) {
            // Up: the previous enabled slot, wrapping.
            for (int32_t i = 1; i <= 4; i++) {
                // Adding 4 keeps the remainder from going negative: from slot 0 the first try is
                // slot 3.
                const int32_t s = (r->moveCursor + 4 - i) % 4;
                if (r->disabledSlots[s] == 0) {
                    r->moveCursor = int16_t(s);
                    break;
                }
            }
        } else {
            r->moveCursor = NextEnabled(r, r->moveCursor);
        }
        Sound_PlayEventEffect(r->soundMove);
    }
}

// Makes the window ready for another choice, with input held for three updates. The warnings are
// worked out again because their bits belong to slots: a move 200 going from slot 0 to slot 2
// changes its bit from 2 to 8.
void CreatureInfo_ResetMoveChoice() {
    CreatureInfoRecord* r = R();
    if (r == nullptr) {
        return;
    }
    r->firstSlot = r->secondSlot = -1;
    r->inputDelay = 3;
    if (gCreatureInfoShown != nullptr) {
        r->warnings = Warnings(gCreatureInfoShown);  // the moves changed places
    }
    if (r->warnings != 0) {
        // The same starting value that CreatureInfo_Open gives this pulse.
        LabUi_SetPulseTick(&r->warningBlink, 43);
    }
}
