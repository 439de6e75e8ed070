// The cup select's entry and drawing: the fragment's tables, the screen loop with its pictures,
// the rule viewer between runs, and each frame's background, sparkles, cards and wipe.
//
// The entry `CupSelect_Run` (heap region "CPSL", "loop" around each run, "cwlp" holding the cup
// picture), the UI tree from archive 3 file 114, the rule viewer with the cup's preset between
// runs, and each frame's drawing.
#include <algorithm>
#include <cstring>
#include <new>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/balloons/balloons.h"
#include "fragments/cup_select/cup_select.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/ui.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "pending/pending.h"
#include "fragments/cup_select/cup_select_hooks.h"

namespace {

constexpr int32_t kMessageFile = 46;
constexpr int32_t kSelectBackground = 12;
constexpr int32_t kUiScript = 114;

CupSelectTables gTables;

// The picture and its block's length (0 when missing).
void LoadPicture(CupSelectState* s, int32_t cup) {
    const int32_t file = s->tables->cups[cup].background_file;
    s->cup_picture = Archive_GetRomt8File(file);
    s->cup_picture_bytes = s->cup_picture != nullptr ? Heap_GetBlockSize(s->cup_picture) : 0;
    // Marks that a load was attempted, not that it succeeded: a missing file leaves a null picture
    // and length 0 with the flag set.
    s->cup_background_loaded = true;
}

// Chooses what one frame shows from the wipe's state. Covered draws the cup picture alone and
// covering draws only its tiles; in the other cases the select screen is drawn in full, with the
// tiles on top while revealing.
void CupSelect_DrawFrame(CupSelectState* s) {
    Screen_BeginDraw();
    if (s->wipe.state == kWipeCovered) {
        if (s->cup_picture != nullptr) {
            Gfx_DrawBackground(s->cup_picture);
        }
    } else if (s->wipe.state == kWipeRunning && s->wipe.direction == kWipeCover) {
        CupSelect_DrawWipe(&s->wipe, s->cup_picture, s->cup_picture_bytes);
    } else {
        if (s->select_picture != nullptr) {
            Gfx_DrawBackground(s->select_picture);
        }
        Ui_DrawTree(s->tree);
        Balloon_DrawAll();
        Text_Begin();
        Text_SetFont(8, 0);
        Text_SetColor(0, 255, 255, 255);
        Text_End();
        // This call also steps the sparkles, so they stand still during frames that are covering
        // or covered.
        CupSelect_UpdateSparkles(s);
        CupSelect_DrawPanel(s);
        // A running wipe can only be a reveal here, as the cover was handled above.
        if (s->wipe.state == kWipeRunning) {
            CupSelect_DrawWipe(&s->wipe, s->cup_picture, s->cup_picture_bytes);
        }
    }
    Screen_PresentFrame();
}

}  // namespace

void CupSelect_ReadTables(CupSelectTables* t) {
    for (int32_t c = 0; c < kCupCount; c++) {
        static_assert(sizeof(CupDefinition) == 36);
        // A row is 18 halfwords, 36 bytes, copied straight over the struct; the assertion stops
        // the build if a changed field breaks that match.
        std::memcpy(&t->cups[c], &gCupTable[18 * c], sizeof(CupDefinition));
    }
    t->fade_in = gCupFadeInFrames;
    t->fade_out = gCupFadeOutFrames;
    for (int32_t r = 0; r < 8; r++) {
        const uint8_t* row = &gCupBarColours[6 * r];
        // Each row has six bytes: a flag of two bytes, high byte first, then three of colour and
        // one that is not read.
        t->bars[r].mirrored = (row[0] << 8 | row[1]) != 0;
        std::memcpy(t->bars[r].rgb, row + 2, 3);
    }
    // Keeps the phase within the 0-11 that the markers' bob uses, whatever the data holds.
    t->bob_phase = int16_t(std::clamp<int32_t>(gCupBobPhase, 0, 11));
    for (int32_t k = 0; k < 2; k++) {
        const uint8_t* colours = k == 0 ? gCupCardColoursA : gCupCardColoursB;
        CupCardScheme& scheme = t->schemes[k];
        std::memcpy(scheme.base, colours, sizeof(scheme.base));
        std::memcpy(scheme.label, colours + 12, 3);
        // Both tables begin alike, with twelve bytes of card colours and the label colour at 12,
        // but the highlight pair sits at 16 in A and at 32 in B.
        const int32_t highlight = k == 0 ? 16 : 32;
        std::memcpy(scheme.highlight_prim, colours + highlight, 3);
        std::memcpy(scheme.highlight_env, colours + highlight + 3, 3);
    }
    for (int32_t c = 0; c < kCupCards; c++) {
        t->labels[c][0] = gCupCardLabels[2 * c];
        t->labels[c][1] = gCupCardLabels[2 * c + 1];
    }
    t->cursor_offset[0] = gCupCursorOffset[0];
    t->cursor_offset[1] = gCupCursorOffset[1];
}

void CupSelect_LoadCupBackground(CupSelectState* s, int32_t cup) {
    // Frames already handed over may still read the old picture, so the wait has to come before
    // its memory goes.
    Screen_WaitGfxReady();
    CupSelect_ForgetCupBackground(s);
    // Popping and pushing again empties the region, so it holds one cup picture at a time. This
    // relies on "cwlp" being the innermost region, as CupSelect_RunScreen leaves it.
    Heap_PopRegion(HeapTag("cwlp"));
    Heap_PushRegion(HeapTag("cwlp"));
    LoadPicture(s, cup);
    Screen_EmitSegments();
}

void CupSelect_ForgetCupBackground(CupSelectState* s) {
    if (s->cup_background_loaded) {
        Archive_FreeRomt8File(s->tables->cups[s->chosen >= 0 ? s->chosen : s->cursor].background_file);
    }
    s->cup_picture = nullptr;
    s->cup_picture_bytes = 0;
    s->cup_background_loaded = false;
}

const char* CupSelect_CupName(const CupSelectState* s, int32_t cup) {
    return Msg_Get(s->name_file[cup], s->name_entry[cup]);
}

int32_t CupSelect_RunScreen(CupSelectState* s, uint32_t last_choice, bool first_time) {
    CupSelectArgument* argument = s->argument;
    const bool returning = argument != nullptr && argument->value != 0;
    uint8_t record[24] = {};
    // The second round reads player record 1; otherwise, and without an argument, it is record 0.
    Settings_GetPlayerRecord(record, argument != nullptr && argument->second_round != 0 ? 1 : 0);
    Archive_OpenCommon(263);
    const void* select = Archive_GetRomt8File(kSelectBackground);
    CupSelect_Setup(s, &gTables, last_choice, argument, record);
    s->select_picture = select;
    const void* script = Archive_GetRomt3File(kUiScript);
    if (script != nullptr) {
        Archive_PreloadUiScriptAssets(script, nullptr);
    }
    for (uint16_t file : {73, 77, 75, 44, 147}) {
        Sprite_LoadFile(file);
    }
    Msg_LoadFile(kMessageFile);
    UiNode* tree = nullptr;
    // The tree's size is not known beforehand, so the arena is opened over all the free heap and
    // trimmed once the tree is built, leaving room for the cup picture.
    if (HeapArena* arena = Heap_CreateArena(uint32_t(std::max(Heap_GetFreeSize(), 0)), 0)) {
        if (script != nullptr) {
            tree = Ui_BuildTree(arena, uint64_t(reinterpret_cast<uintptr_t>(script)));
        }
        Heap_TrimArena(arena);
    }
    // Must come before CupSelect_BindTree, whose node set-ups may replace these values.
    for (int32_t c = 0; c < kCupCount; c++) {
        s->name_file[c] = kMessageFile;  // until the name nodes give theirs
        s->name_entry[c] = uint16_t(c);
    }
    CupSelect_BindTree(s, tree);
    const int16_t bases[kCupCards][2] = {{gCupCardPositions[0], gCupCardPositions[1]},
                                         {gCupCardPositions[2], gCupCardPositions[3]},
                                         {gCupCardPositions[4], gCupCardPositions[5]},
                                         {gCupCardPositions[6], gCupCardPositions[7]}};
    // The set-up clears the whole panel, so each run begins with it idle and its cards hidden,
    // even after the rule viewer.
    CupSelect_PanelSetup(&s->panel, PanelTimings{gCupCardFlyIn, gCupCardFlyBack, gCupCardFlyOff, gCupCardOpenInterval,
                                                 gCupCardCloseInterval},
                         bases);
    Balloon_Init();
    const int32_t second = argument != nullptr ? argument->second_round : 0;
    const UiNode* bar0 = Ui_FindNode(tree, HeapTag("bar0"));
    const UiNode* bar1 = Ui_FindNode(tree, HeapTag("bar1"));
    // The first two balloons' heights follow the bar nodes, with 48 and 96 standing in when a node
    // is not found.
    Balloon_Setup(0, 0, bar0 != nullptr ? bar0->y : 48, 16, Msg_Get(kMessageFile, 13), gCupBalloonTextColour,
                  gCupBalloonColours, second);
    Balloon_Setup(2, 0, bar1 != nullptr ? bar1->y : 96, 8, nullptr, gCupBalloonTextColour, gCupBalloonColours, 0);
    if (!first_time) {
        Balloon_ShowNow(0);
    }
    // Pushed after everything else the run loads, so the picture can be replaced without dropping
    // the tree or the sprites.
    Heap_PushRegion(HeapTag("cwlp"));
    LoadPicture(s, s->cursor);
    Screen_EmitSegments();
    if (Screen_GetFadeState() != 0) {
        Screen_PresentBlankFrames(2);
        Screen_FadeIn(5);
    }
    int32_t state = returning ? kCupReturning : kCupOpening;
    // Each pass reads the pad, updates, draws and only then steps the state, so what a step
    // changes is first seen in the next frame. The pass that ends the screen has already drawn its
    // frame.
    while (state != kCupDone) {
        Input_ReadPads();
        s->pressed = Input_Pressed(0);
        s->repeat = Input_Repeated(0);
        CupSelect_UpdateFrame(s);
        CupSelect_DrawFrame(s);
        state = CupSelect_Step(s, state, first_time);
    }
    Screen_WaitGfxReady();
    Heap_PopRegion(HeapTag("cwlp"));
    return s->chosen == -2 ? 2 : 0;
}

uint32_t CupSelect_Run(uint64_t last_choice_word, uint64_t argument_word) {
    auto* argument = reinterpret_cast<CupSelectArgument*>(static_cast<uintptr_t>(argument_word));
    uint32_t last_choice = uint32_t(last_choice_word);
    CupSelectHooks_SeededCupReset();
    Heap_PushRegion(HeapTag("CPSL"));
    Text_CreatePrinter(28, 0);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    Save_OpenBank(3);
    Screen_EmitSegments();
    CupSelect_ReadTables(&gTables);
    uint32_t result = 0;
    void* block = Heap_Alloc(sizeof(CupSelectState), 0);
    // Without memory for the state the screen is skipped and the result stays 0, the same answer
    // as backing out.
    if (block != nullptr) {
        // Built in place on the heap and never deleted: its memory goes with the "CPSL" region. It
        // lies outside "loop", so the cursor and the choice outlive each run.
        auto* s = new (block) CupSelectState{};
        s->argument = argument;
        int32_t c = 1;
        bool first_time = true;
        // Here c says what runs next: 1 the screen, 2 the rule viewer, 0 neither. When the screen
        // answers 2, the viewer follows in the same pass, and c then goes back to 1.
        while (c != 0) {
            Heap_PushRegion(HeapTag("loop"));
            if (c == 1) {
                s->argument = argument;
                c = CupSelect_RunScreen(s, last_choice, first_time);
                Archive_ForgetCommon();
                first_time = false;
            }
            if (c == 2) {
                if (s->rules != nullptr) {
                    Frag_RunImage(kLinkRange_fragment83, 0, uint64_t(reinterpret_cast<uintptr_t>(s->rules)));
                }
                c = 1;
                // The screen takes its last choice counted from 1, so cursor 2 is passed as 3 and
                // the next run opens on the same cup.
                last_choice = uint32_t(s->cursor + 1);
            }
            Heap_PopRegion(HeapTag("loop"));
        }
        // Read before "CPSL" is popped, since the state lives in that region.
        result = CupSelect_Result(s->chosen, s->chosen_division);
    }
    Screen_WaitGfxReady();
    Text_FreePrinter();
    Heap_PopRegion(HeapTag("CPSL"));
    return result;
}
