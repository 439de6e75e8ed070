// The PC screens' leave dialogs and the cartridge write behind the saving choice.
#include "fragments/lab_pc/frame/pc_leave.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "fragments/lab_pc/model/pc_commit.h"
#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/menu/pc_menu.h"
#include "game_link.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

// Runs a modal question over a PC screen, from allocating its record to acting on the answer. The
// three public openers go through Open, which fills a scratch record, publishes it in this pointer
// and hands the panel library an update, a draw, an opened and a closed callback. Those callbacks
// take no argument, so they find the record only here. An update stores the answer and starts the
// panel closing; Closed then frees the record and either runs the continuation or gives the screen
// its focus back. The writing dialog adds a delay and a retry loop between the answer and the
// closing.
PcLeaveDialog* gPcLeaveDialog;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr int32_t kFile = 39;
constexpr uint32_t kQuestionFont = 4, kChoiceFont = 8, kWritingFont = 16;
constexpr uint8_t kNoStatus = 255;

// A missing message becomes an empty string, so the title and the choices are never null pointers.
const char* Text(int32_t entry) {
    const char* t = Msg_Get(kFile, entry);
    return t != nullptr ? t : "";
}

int16_t Scaled(int32_t frames60) {
    return Pc_ScaleFrames(frames60);
}

PcLeaveDialog* D() {
    return gPcLeaveDialog;
}

uint16_t Pressed() {
    return Input_Pressed(0);
}

// The answer goes into the record before the panel is told to close, because Closed reads it from
// there. The record has to outlive this call: WriteUpdate still copies its status afterwards.
void Close(uint32_t answer) {
    PcLeaveDialog* d = D();
    d->answer = answer;
    LabUi_ClosePanel(d->panel, 0);
}

void SetStatus(uint8_t status) {
    D()->status = status;
}

// With no status only the mode is written and the notice's number keeps its old value.
void CopyStatus() {
    const PcLeaveDialog* d = D();
    gLabNotice.mode = d->status;
    if (d->status != kNoStatus) {
        gLabNotice.number = gLabShared.port;
    }
}

// Rebuilt on each frame of the question, since the pulse value is the last number of the colour
// markup. String variable 71 has to be set before the message is formatted, or the text would
// carry the previous frame's value. The title points into the record's own buffer, so it lives as
// long as the record.
void FormatQuestion() {
    PcLeaveDialog* d = D();
    std::snprintf(d->markup, sizeof d->markup, "<COL1,LOAD,240,120,30,%d>", int(d->pulse.value));
    Msg_SetStringVar(71, d->markup);
    Msg_Format(d->question, sizeof d->question, kFile, 1);
    d->list.title = d->question;
}

void Opened() {
    Input_RestartDpadRepeat();
    gLabShared.screenVisible = 0;
}

void Closed() {
    PcLeaveDialog* d = D();
    gLabShared.screenVisible = 1;
    gLabNotice.mode = kNoStatus;
    // Answer and continuation are copied out because the record is freed before either is used.
    // The global is cleared first too, so a continuation finds no dialog open and can open
    // another.
    const uint32_t answer = d->answer;
    const LabCallback next = d->continuation;
    gPcLeaveDialog = nullptr;
    Heap_FreeScratch(d);
    if (answer != 0) {
        if (next != nullptr) {
            next();
        }
        return;
    }
    // Only staying gets here: the screen takes the focus back with its repeat timers restarted.
    // After a leaving answer the focus flag stays 0 for the continuation to deal with.
    Input_RestartDpadRepeat();
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = 1;
}

void Draw() {
    const PcLeaveDialog* d = D();
    const LabPanel& p = gLabPanels[d->panel];
    if (p.state != kLabPanelOpen) {
        return;
    }
    PcTextBox box{};
    box.x = p.drawX;
    box.y = p.drawY;
    box.w = int16_t(p.drawW);
    box.h = int16_t(p.drawH);
    box.title = d->list.title;
    box.titleFont = d->list.titleFont;
    box.titleX = d->list.titleX;
    box.titleY = d->list.titleY;
    box.titleAlign = 0;
    if (d->hideChoices != 0) {
        // The writing text, centred between the question's place and the choices'.
        const int32_t h = Text_GetFontHeight(int32_t(kWritingFont));
        box.titleX = int16_t(p.x + p.w / 2);
        // Example: with the title at 20, the list at 60 and a font height of 16, the text goes to
        // 20 + 20 - 8 - 3 = 29.
        box.titleY = int16_t(d->list.titleY + (d->list.listY - d->list.titleY) / 2 - h / 2 - 3);
        box.titleAlign = 1;
        box.titleFont = kWritingFont;
    }
    box.strings = d->choices;
    box.count = d->list.count;
    box.listFont = kChoiceFont;
    box.listX = d->list.listX;
    box.listY = d->list.listY;
    box.disabled = d->disabled;
    box.cursor = d->cursor;
    box.active = 1;
    box.hideList = d->hideChoices;
    Pc_DrawTextBox(&box);
}

// B stays; A answers `count - 1 - choice` (0 stays), sound 302 for the leaving choice that
// writes nothing, 72 for the others.
void AskStep(int32_t leaveSound) {
    PcLeaveDialog* d = D();
    const uint16_t pressed = Pressed();
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        Close(0);
    } else if ((pressed & kA) != 0) {
        // The parameter is a row number compared with the cursor, not a sound.
        Sound_PlayEventEffect(d->cursor == leaveSound ? kSoundEventPcLeave : kSoundEventLabBack);
        // With three choices rows 0, 1 and 2 answer 2, 1 and 0; with two, rows 0 and 1 answer 1
        // and 0. The last row is thus the one that stays.
        Close(uint32_t(d->list.count - 1 - d->cursor));
    } else {
        LabUi_StepListCursor(&d->cursor, d->list.count, &d->disabled);
    }
}

void PlainUpdate() {
    AskStep(0);
}

void SaveUpdate() {
    AskStep(1);
}

// Puts the dialog into its question stage, both on opening and after a write was given up. It
// points the title back at the question, which the writing text had replaced; the delay drawn at
// opening is kept for the next attempt.
void Ask() {
    PcLeaveDialog* d = D();
    d->stage = 0;
    d->hideChoices = 0;
    d->list.titleFont = kQuestionFont;
    d->status = kNoStatus;
    LabUi_InitPulse(&d->pulse, 0, 255, 30, uint8_t(Scaled(19)), uint8_t(Scaled(7)), uint8_t(Scaled(3)),
                    uint8_t(Scaled(6)));
    FormatQuestion();
}

void ShowStatus(void*, int32_t status) {
    SetStatus(uint8_t(status));
}

bool Commit(void*, int32_t) {
    return Pc_CommitChanges() != 0;
}

// The write: sound 300 as it starts; sound 97 on a failure; once the cartridge is back three
// frames counted down (sound 300 on the second), and the write on the frame after the count ran
// out. B after a failed attempt gives up (sound 72): the slot is read again from its file, so
// nothing the attempt put into its save image stays, and the changes stay in the working model.
CartRetryScreen Saving() {
    return {.startSound = kSoundEventPcWrite,
            .failedSound = kSoundEventLabWarning,
            .retrySound = kSoundEventPcWrite,
            .countdown = 3,
            .retrySoundAt = 1,
            .writeAt = kCartRetryWriteAfterCount,
            .firstPoll = kCartRetryPollAtFailure,
            .show = ShowStatus,
            .write = Commit,
            .giveUp = {.sound = kSoundEventLabBack, .log = "[lab]", .kept = "the PC's changes are kept"}};
}

void Write() {
    PcLeaveDialog* d = D();
    // The description is built anew each frame; what must last between frames is in the record's
    // retry session.
    const CartRetryScreen screen = Saving();
    switch (CartRetry_Step(&d->retry, gLabShared.port, &screen)) {
        case kCartRetryWritten:
            Sound_PlayEventEffect(kSoundEventPcWritten);
            SetStatus(kNoStatus);
            Close(1);
            break;
        case kCartRetryGaveUp:
            // The next save puts the changes into the save image read again.
            gPcRetry = 0;
            Ask();
            break;
        case kCartRetryBusy:
            break;
    }
}

// Stage 0 asks, the stages above it count the delay, and then Write runs once per frame until it
// closes the dialog or returns to stage 0.
void WriteUpdate() {
    PcLeaveDialog* d = D();
    if (d->stage == 0) {
        LabUi_StepPulse(&d->pulse);
        FormatQuestion();
        const uint16_t pressed = Pressed();
        if ((pressed & kB) != 0) {
            Sound_PlayEventEffect(kSoundEventLabBack);
            Close(0);
        } else if ((pressed & kA) != 0) {
            if (d->cursor == 0) {
                const CartRetryScreen screen = Saving();
                CartRetry_Start(&d->retry, &screen);
                d->list.title = Text(3);
                d->hideChoices = 1;
                d->stage = 1;
            } else {
                Sound_PlayEventEffect(d->cursor == 1 ? kSoundEventPcLeave : kSoundEventLabBack);
                Close(uint32_t(2 - d->cursor));
            }
        } else {
            LabUi_StepListCursor(&d->cursor, d->list.count, &d->disabled);
        }
    } else if (d->stage < d->delay + 2) {
        d->stage++;
    } else {
        Write();
    }
    CopyStatus();
}

uint32_t* Open(uint8_t kind, int16_t x, int16_t y, LabCallback continuation, int32_t question,
               std::initializer_list<int32_t> choices, LabCallback update, int16_t cursor,
               const uint8_t* disabled) {
    auto* d = static_cast<PcLeaveDialog*>(Heap_AllocScratch(sizeof(PcLeaveDialog)));
    if (d == nullptr) {
        std::fprintf(stderr, "[lab] no room for the leave dialog\n");
        return nullptr;
    }
    // Zeroing also sets the default answer, 0 for staying, and leaves the choices shown for the
    // kinds that never call Ask.
    std::memset(d, 0, sizeof *d);
    d->kind = kind;
    d->continuation = continuation;
    uint16_t n = 0;
    for (int32_t c : choices) {
        d->choices[n++] = Text(c);
    }
    d->list.title = Text(question);
    d->list.titleFont = kQuestionFont;
    d->list.titleSpacing = 1;
    d->list.titleGap = 0;
    d->list.strings = d->choices;
    d->list.count = n;
    d->list.listFont = kChoiceFont;
    d->list.listSpacing = 1;
    d->list.listGap = 6;
    d->disabled = {0, disabled};
    // The set is active as soon as one choice is disabled: flags 0, 1, 0 give 1, and no table
    // gives 0.
    for (uint16_t i = 0; disabled != nullptr && i < n; i++) {
        d->disabled.active |= disabled[i] != 0 ? 1u : 0u;
    }
    d->cursor = cursor;
    d->status = kNoStatus;
    gPcLeaveDialog = d;
    if (kind == 2) {
        Ask();
        d->delay = uint8_t(LabUi_RandomBelow(uint32_t(Scaled(30))));
    }
    d->panel = LabUi_OpenPanel(&d->list, kLabTitledList, x, y, 4, 1, 220, 220, 180, update, Draw, Opened, Closed, 0,
                               0);
    // Closed will not run for a panel that never opened, so the pointer and the record are undone
    // here, with the screen's focus untouched.
    if (d->panel >= kLabPanelCount) {
        std::fprintf(stderr, "[lab] no free panel\n");
        gPcLeaveDialog = nullptr;
        Heap_FreeScratch(d);
        return nullptr;
    }
    gLabShared.screenHasFocus = 0;
    return &gLabShared.screenHasFocus;
}

}  // namespace

uint32_t* Pc_OpenLeaveDialog(int16_t x, int16_t y, LabCallback continuation) {
    return Open(0, x, y, continuation, 0, {7, 8}, PlainUpdate, 0, nullptr);
}

uint32_t* Pc_OpenLeaveSaveDialog(int16_t x, int16_t y, LabCallback continuation) {
    // The cursor starts on the second choice, or the next one not disabled.
    int16_t cursor = 1;
    // Tries rows 1, 2 and 0 in turn. If only row 1 is disabled the cursor starts on 2; if all
    // three are, it stays on 1.
    for (int16_t i = 0; i < 3; i++) {
        if (gPcLeaveSaveDisabled[(1 + i) % 3] == 0) {
            cursor = int16_t((1 + i) % 3);
            break;
        }
    }
    return Open(1, x, y, continuation, 2, {4, 5, 6}, SaveUpdate, cursor, gPcLeaveSaveDisabled);
}

uint32_t* Pc_OpenCartridgeWriteDialog(int16_t x, int16_t y, LabCallback continuation) {
    return Open(2, x, y, continuation, 1, {4, 5, 6}, WriteUpdate, 0, nullptr);
}
