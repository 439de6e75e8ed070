// The evolution and information launchers and the PC's timed marks.
#include "fragments/lab_pc/effects/pc_marks.h"

#include <cstring>
#include <utility>

#include "fragments/lab_growth/evolve_screen.h"
#include "fragments/lab_library/lab_commands.h"
#include "fragments/lab_pc/effects/pc_effects.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

using namespace LabCommands;

// Opens the evolution screen or the information pages and runs two short fade effects, with
// control coming back through callbacks. An opener clears gLabShared.screenHasFocus and the
// matching close callback sets it again. A mark puts its parameters in scratch memory, stores them
// as gLabSwapFx.subject and then starts the effect, whose drawing callbacks read them back. If
// that memory can't be had, the starter calls the end handler itself, so the closing work still
// happens.
int32_t gPcInfoMode;
CreatureRecord* gPcInfoCreature;
LabCallback gPcReleaseConfirmed;

namespace {

// Both kinds are nonzero because kind 0 means that no effect is running.
constexpr uint32_t kMoveMark = 2, kLabelMark = 1;

char g_evolvedText[40];

void ScreenDrawOff() {
    gLabShared.screenVisible = 0;
}
void ScreenDrawOn() {
    gLabShared.screenVisible = 1;
}

void WidgetsIdle() {
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = 1;
}

void EvolutionFinished() {
    if (const char* text = fragment38(); text != nullptr) {
        std::memcpy(g_evolvedText, text, sizeof g_evolvedText);
        g_evolvedText[sizeof g_evolvedText - 1] = 0;
    }
    Evolve_Close();
    WidgetsIdle();
}

// Focus goes back before the release callback runs, so a callback that opens another screen can
// clear it without being overwritten.
void InfoClosed() {
    gLabShared.screenHasFocus = 1;
    if (gPcInfoMode == 4 && gCreatureInfoAnswer != 0) {
        if (gPcReleaseConfirmed != nullptr) {
            gPcReleaseConfirmed();
        }
    }
}

// Moves and PP travel together so that each move keeps its remaining points. A null creature or a
// slot above 3 changes nothing.
void SwapSlots(CreatureRecord* c, uint8_t a, uint8_t b) {
    if (c == nullptr || a > 3 || b > 3) {
        return;
    }
    std::swap(c->moves[a], c->moves[b]);
    std::swap(c->pp[a], c->pp[b]);
}

struct MoveMark {
    uint8_t a, b, c;
};

void MoveMarkDraw() {
    const auto* m = static_cast<const MoveMark*>(gLabSwapFx.subject);
    if (m == nullptr) {
        return;
    }
    // The swap precedes the drawing and the slot numbers stay the same, so from this frame on each
    // slot shows the other's former move. Alpha is 0 here, which hides the change.
    if (PcFx_AtMiddle()) {
        SwapSlots(gPcInfoCreature, m->a, m->b);
    }
    const uint8_t alpha = Pc_MarkAlpha();
    RenderMode(kRenderFills);
    Sync();
    Env(Rgba(255, 255, 255, alpha));
    CallList(kSpriteSetupList);
    CreatureInfo_DrawMoveTypeIcon(m->a);
    CreatureInfo_DrawMoveTypeIcon(m->b);
    SpriteText_SelectFont(239, 0);
    SpriteText_SetSpacing(1);
    CreatureInfo_DrawMovePp(m->a);
    CreatureInfo_DrawMovePp(m->b);
    CallList(kSpriteEndList);
    Text_Begin();
    CreatureInfo_DrawMoveName(m->a, alpha);
    CreatureInfo_DrawMoveName(m->b, alpha);
    Text_End();
}

// Leaves screenHasFocus alone, unlike LabelMarkEnd: the information pages are still open, and
// InfoClosed restores it.
void MoveMarkEnd() {
    Sound_PlayEventEffect(94);
    Input_RestartDpadRepeat();
    CreatureInfo_ResetMoveChoice();
    if (gPcCurrentEntry != nullptr && gPcCurrentEntry->box != nullptr) {
        gPcCurrentEntry->box->modified = 1;
    }
}

void LabelMarkStep() {
    const auto* m = static_cast<const PcLabelMark*>(gLabSwapFx.subject);
    if (m == nullptr) {
        return;
    }
    Pc_EmitMarkFade();
    FillRect(m->x, m->y, m->x + m->width, m->y + 20);
}

void LabelMarkEnd() {
    Sound_PlayEventEffect(94);
    WidgetsIdle();
}

}  // namespace

void Pc_GetMarkFade(int16_t* half, int16_t* value) {
    PcFx_GetFade(half, value);
}

uint8_t Pc_MarkAlpha() {
    int16_t half = 0, v = 0;
    Pc_GetMarkFade(&half, &v);
    // With half at 15, 20 frames left give v = 85 and 10 left give -85, so both yield alpha 85.
    // Picking the sign this way keeps the cast within 0..255.
    return uint8_t(gLabSwapFx.framesLeft > half ? v : -v);
}

void Pc_EmitMarkFade() {
    const uint8_t a = Pc_MarkAlpha();
    CallList(kFillSetupList);
    Sync();
    // Alpha 255 gives a fraction of 0 and alpha 0 gives 127, so the fraction peaks at the turning
    // point.
    Emit(0xFA000000 | uint32_t((255 - a) / 2), Rgba(0, 0, 0, 255));
}

uint32_t* Pc_OpenEvolution(int32_t mode) {
    PcListEntry* e = gPcCurrentEntry;
    if (e == nullptr || !Evolve_Open()) {
        return nullptr;
    }
    // A missing box or group counts as not stored, as does any group of another kind.
    const bool stored = e->box != nullptr && e->box->group != nullptr && e->box->group->kind == kPcGroupStoredBoxes;
    Evolve_Start(EvolutionCause(mode), &e->record, gLabShared.port, stored ? 1 : 0, ScreenDrawOff, EvolutionFinished,
                 ScreenDrawOn, uint8_t(Video_GetFrameRate() / 4));
    gLabShared.screenHasFocus = 0;
    return &gLabShared.screenHasFocus;
}

uint32_t* Pc_OpenCreatureInfo(CreatureRecord* record, int32_t mode) {
    gPcInfoCreature = record;
    CreatureInfo_Open(mode, record, ScreenDrawOff, InfoClosed, ScreenDrawOn, Pc_StartMoveSwapMark, 0, 0);
    gPcInfoMode = mode;
    gLabShared.screenHasFocus = 0;
    return &gLabShared.screenHasFocus;
}

bool Pc_StartMoveSwapMark(uint8_t a, uint8_t b, uint8_t c) {
    auto* m = static_cast<MoveMark*>(Heap_AllocScratch(sizeof(MoveMark)));
    if (m == nullptr) {
        SwapSlots(gPcInfoCreature, a, b);
        MoveMarkEnd();
        return false;
    }
    *m = {a, b, c};
    gLabSwapFx.subject = m;
    LabUi_StartSwapFx(kMoveMark, nullptr, MoveMarkDraw, MoveMarkEnd);
    return true;
}

bool Pc_StartListLabelMark(uint8_t source, uint8_t index, int16_t x, int16_t y, int16_t width) {
    auto* m = static_cast<PcLabelMark*>(Heap_AllocScratch(sizeof(PcLabelMark)));
    if (m == nullptr) {
        // This mark changes no data, so sounding the end and returning focus is all that remains
        // to do.
        LabelMarkEnd();
        return false;
    }
    *m = {source, index, x, y, width};
    gLabSwapFx.subject = m;
    LabUi_StartSwapFx(kLabelMark, LabelMarkStep, nullptr, LabelMarkEnd);
    return true;
}
