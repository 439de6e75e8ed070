// The quiz's entry (the console's fragment45_2251A0): the set-up and tear-down around one quiz game
// (region, screen context, the question table, sprites, message files, inline images, the cry
// player and the quiz sequence), the screen set-up with the kind's style, the frame loop and the
// frame's drawing. Bank 3 is written at the end whatever happened.
//
// The entry, the set-up and tear-down, `func_8AB04210` (the screen set-up; its name labels the
// traced seed, `PORT_XCHECK_RNG` makes a run reproducible), the frame loop (the controlling pad,
// the stick as up and down in kinds 4 and 6) and the frame's drawing. A kind above 11 ends after
// one frame with one "[quiz] kind N" line.
#include <cstdio>
#include <cstring>

#include "data/save.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/vintari_quiz/quiz.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "models/model_loader.h"
#include "models/model_views.h"
#include "pending/pending.h"
#include "port/runtime/clock.h"
#include "sound/game_sound.h"

// Runs one quiz game from the request to the tear-down. `fragment45` clears `gQuiz`, loads the
// data and calls `func_8AB04210`, which builds the screen through the style's `init` and takes the
// starting state from its `first`. `Quiz_LoopFrame` then reads the pad, lets the style's `run`
// turn the state into the next one and draws, until the state is 0. `gQuiz` carries the data
// between these steps, including the handshake `model_view_state`, where 1 asks for a render of
// the subject's model and 2 says that its image is ready.
QuizState gQuiz;

namespace {

constexpr uint32_t kRegionTag = HeapTag("VXQZ");
constexpr uint32_t kCryWorkSize = 33792;

TextInlineImage g_images[9];

// With a start state of 0 the entry's loop draws one frame and stops without calling `run`.
int32_t NoFirstState() {
    return 0;
}

const QuizStyle kSolo = {QuizSolo_Init, QuizSolo_First, QuizSolo_Run, QuizSolo_Draw};
const QuizStyle kSoloNoStart = {QuizSolo_Init, NoFirstState, QuizSolo_Run, QuizSolo_Draw};
const QuizStyle kLesson = {QuizLesson_Init, QuizLesson_First, QuizLesson_Run, QuizLesson_Draw};
const QuizStyle kRace = {QuizRace_Init, QuizRace_First, QuizRace_Run, QuizRace_Draw};
const QuizStyle kRaceNoStart = {QuizRace_Init, NoFirstState, QuizRace_Run, QuizRace_Draw};
const QuizStyle kTimeAttack = {QuizTimeAttack_Init, QuizTimeAttack_First, QuizTimeAttack_Run, QuizTimeAttack_Draw};
const QuizStyle kTieBreak = {QuizTieBreak_Init, QuizTieBreak_First, QuizTieBreak_Run, QuizTieBreak_Draw};

bool AcademyPicture(int32_t kind) {
    return (kind >= 1 && kind <= 3) || kind == 11;
}

// Kinds up to 3 use one image, the higher ones nine: slot 0 from file 51, slots 1-4 from images
// 5-8 of file 435 and slots 5-8 from its images 1-4. File 51 must be loaded before this call,
// while file 435 is loaded here. Kind 11 leaves the installed table as it is.
void InstallInlineImages(int32_t kind) {
    if (kind == 11) {
        return;
    }
    std::memset(g_images, 0, sizeof g_images);
    if (kind <= 3) {
        g_images[0].image = Sprite_Get(187, 1);
        Text_SetInlineImageTable(g_images, 1);
        return;
    }
    Sprite_LoadFile(435);
    g_images[0].image = Sprite_Get(51, 0);
    for (int32_t i = 0; i < 4; i++) {
        g_images[1 + i].image = Sprite_Get(435, 5 + i);
        g_images[5 + i].image = Sprite_Get(435, 1 + i);
    }
    Text_SetInlineImageTable(g_images, 9);
}

// The controlling pad: the lowest pad whose human bit is set; without one the copy keeps its value
// (a pad not there is copied at rest).
void ReadControllingPad() {
    Input_ReadPads();
    // The low four bits of `players` stand for one pad each: with 0b0110 pad 1 controls the quiz.
    const int32_t humans = gQuiz.request != nullptr ? gQuiz.request->players & 0xF : 0;
    for (int32_t p = 0; p < 4; p++) {
        if ((humans >> p & 1) != 0) {
            gQuiz.pad = Input_ReadPad(p);
            gQuiz.pad_index = int16_t(p);
            break;
        }
    }
    if (gQuiz.kind != 4 && gQuiz.kind != 6) {
        return;
    }
    // The quiz's menus move only up and down: the stick adds one press per hold.
    enh_pause_analog_to_digital(3);
    // `previous_word` keeps the held buttons together with the stick's bits, so a press is added
    // on the frame a bit appears and not again while it stays. With `raw_y` at 40 for two frames,
    // the first adds 0x0800 (up) and the second nothing; the stick must fall back to 5 or less
    // before it counts again. The control pad uses the same bits, so stick and pad held together
    // make one press.
    uint16_t word = gQuiz.pad.held;
    if (gQuiz.pad.raw_y > 5) {
        word |= 0x0800;
    }
    if (gQuiz.pad.raw_y < -5) {
        word |= 0x0400;
    }
    gQuiz.pad.pressed = uint16_t(gQuiz.pad.pressed | (word & ~gQuiz.previous_word));
    gQuiz.previous_word = word;
}

void DrawBackground() {
    // The count starts at 15 and rests at 1, so the whole screen is drawn on 14 frames (15 down to
    // 2).
    if (gQuiz.full_background > 1) {
        gQuiz.full_background--;
        if (gQuiz.background != nullptr) {
            Gfx_DrawBackground(gQuiz.background);
        } else if (SpriteImage* pattern = Sprite_Get(276, 0)) {
            AcademyLib_ResetRenderMode();
            for (int32_t y = 0; y < 480; y += 128) {
                // A pattern without a width steps by 640, so the loop still ends.
                for (int32_t x = 0; x < 640; x += pattern->width > 0 ? pattern->width : 640) {
                    Sprite_Draw(x, y, pattern, 0, 0);
                }
            }
        }
        return;
    }
    // The academy picture's patches are the style's to redraw.
    if (gQuiz.background == nullptr) {
        SpriteImage* pattern = Sprite_Get(276, 0);
        if (pattern == nullptr) {
            return;
        }
        AcademyLib_SetScissor(64, 320, 576, 448);
        AcademyLib_ApplyScissor();
        AcademyLib_ResetRenderMode();
        // 256 is a multiple of the 128-pixel row step, so the tiles land exactly where the full
        // drawing put them; the scissor cuts off what lies above 320.
        for (int32_t y = 256; y < 448; y += 128) {
            for (int32_t x = 0; x < 640; x += pattern->width > 0 ? pattern->width : 640) {
                Sprite_Draw(x, y, pattern, 0, 0);
            }
        }
        // The style draws next and must not be clipped to the pattern's window.
        AcademyLib_ResetScissor();
        AcademyLib_ApplyScissor();
    }
}

void DrawFrame(int32_t state) {
    Screen_BeginDraw();
    DrawBackground();
    const QuizStyle& style = Quiz_StyleOf(gQuiz.kind);
    if (style.draw != nullptr) {
        style.draw(state);
    }
    if (Quiz_DrawsTimerBar(gQuiz.kind)) {
        Quiz_DrawTimerBar();
    }
    // Asks for another render on the next frame, so the model is rendered anew while the
    // question's state is 2 or 4. This comes after the drawing, which still uses the current
    // image. Without a node or an image the value stays at 2 and rendering stops.
    if ((gQuiz.question.state == 2 || gQuiz.question.state == 4) && gQuiz.model_view_state == 2 &&
        gQuiz.model_node != nullptr && gQuiz.model_image != nullptr) {
        gQuiz.model_view_state = 1;
    }
    gQuiz.frame++;
    gAcademyFrameCounter = gQuiz.frame;
    Screen_PresentFrame();
}

}  // namespace

bool Quiz_HasPanels(int32_t kind) {
    return kind == 4 || kind == 6 || kind == 8;
}

bool Quiz_DrawsTimerBar(int32_t kind) {
    return kind >= 4 && kind <= 10;
}

const QuizStyle& Quiz_StyleOf(int32_t kind) {
    switch (kind) {
        case 0:
        case 1:
        case 2:
        case 3: return kSolo;
        case 4: return kRace;
        // The start state is 0 here too, so kind 5 draws the race screen once and ends.
        case 5: return kRaceNoStart;
        case 6: return kTimeAttack;
        case 8: return kTieBreak;
        case 11: return kLesson;
        // 7, 9, 10 and the kinds above 11 build the solo screen and end after their first frame.
        default: return kSoloNoStart;
    }
}

void func_8AB04210() {
    ModelLoader_Init();
    AcademyLib_ResetBursts();
    const uint32_t seed = xcheck_random(3, "func_8AB04210", clock_get_count());
    // Swaps the two halves, so the fast-changing low bits of the clock count land on top:
    // 0x0001ABCD becomes 0xABCD0001.
    Rand_SetSeed(seed << 16 | seed >> 16);
    // Has to come before `init`: the players' mark nodes are found during the set-up and hidden at
    // the end of this function.
    std::memset(gQuiz.players, 0, sizeof gQuiz.players);
    const QuizStyle& style = Quiz_StyleOf(gQuiz.kind);
    gQuiz.tree = style.init != nullptr ? style.init() : nullptr;
    if (gQuiz.tree != nullptr) {
        Quiz_FindSharedNodes(gQuiz.tree);
    }
    ModelLoader* loader = ModelLoader_Create(1);
    gQuiz.model_view = loader != nullptr ? ModelView_Create(loader, 80, 80) : nullptr;
    if (gQuiz.model_view != nullptr) {
        ModelView_SetClearColor(gQuiz.model_view, 0);
        ModelView_SetSpecies(gQuiz.model_view, 25);
    }
    gQuiz.model_view_state = 0;
    // `first` runs before the deck is built, so a style must not count on the deck there.
    gQuiz.style_state = int16_t(style.first != nullptr ? style.first() : 0);
    gQuiz.full_background = 15;
    gQuiz.frame = 0;
    gQuiz.question.chosen = 0;
    gQuiz.deck.position = gQuiz.deck.asked = gQuiz.deck.laps = 0;
    Quiz_BuildDeck();
    for (int32_t i = 0; i < 4; i++) {
        Quiz_ShowNode(gQuiz.button_nodes[i], false);
        Quiz_ShowNode(gQuiz.choice_mark_nodes[i], false);
        Quiz_ShowNode(gQuiz.players[i].mark_node, false);
    }
}

int32_t Quiz_LoopFrame(int32_t state) {
    ReadControllingPad();
    const QuizStyle& style = Quiz_StyleOf(gQuiz.kind);
    const int32_t next = style.run != nullptr && state != 0 ? style.run(state) : 0;
    if (gQuiz.model_view_state == 1 && gQuiz.model_view != nullptr) {
        gQuiz.model_image = ModelView_Render(gQuiz.model_view);
        gQuiz.model_view_state = 2;
    }
    // Draws with the state the frame began in; a state just entered is first drawn on the next
    // frame.
    DrawFrame(state);
    return next;
}

uint32_t fragment45(uint64_t, uint64_t request_address) {
    std::memset(&gQuiz, 0, sizeof gQuiz);
    gQuiz.request = reinterpret_cast<QuizRequest*>(uintptr_t(request_address));
    QuizRequest* request = gQuiz.request;
    gQuiz.kind = int16_t(request != nullptr ? request->kind : 0);
    if (gQuiz.kind > 11) {
        std::fprintf(stderr, "[quiz] kind %d\n", gQuiz.kind);
    }
    if (gQuiz.kind == 8) {
        Sound_HandleControlId(kSoundRequestRestartEffects);
    }
    gQuiz.computer_only = request == nullptr || (request->players & 0xF) == 0 ? 1 : 0;
    Heap_PushRegion(kRegionTag);
    Save_OpenBank(3);
    Gfx_AllocDisplayLists(0x10000, 0);
    gQuiz.screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Archive_OpenCommon(0x10F);
    if (AcademyPicture(gQuiz.kind)) {
        gQuiz.background = Archive_GetRomt8File(14);
    } else {
        Sprite_LoadFile(276);
    }
    MgCountdown_Init();
    MgCountdown_SetPace(20);
    // The lesson keeps the list, because its `Result` strikes a mastered lesson from it.
    if (gQuiz.kind != 11 && request != nullptr) {
        std::memset(request->review, 255, sizeof request->review);
    }
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    // The count of loaded entries is not checked: without the archive the table stays empty, and
    // its scripts and lists then read as empty.
    Quiz_LoadQuestionTable();
    for (const int32_t file : {239, 280, 51, 147}) {
        Sprite_LoadFile(file);
    }
    Text_CreatePrinter(0x18, 0);
    for (const int32_t file : {58, 12, 0, 8, 9, 57, 6, 1, 2, 3, 14, 49, 42}) {
        Msg_LoadFile(file);
    }
    InstallInlineImages(gQuiz.kind);
    // Without the work memory the game goes on, but the cry player is not started.
    if (void* work = Heap_Alloc(kCryWorkSize, 0)) {
        GbCry_Start(work);
    }
    Sound_QuizSequence(0);
    func_8AB04210();
    Screen_Open(gQuiz.screen);
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(5);
    int32_t state = gQuiz.style_state;
    do {
        state = Quiz_LoopFrame(state);
        gQuiz.style_state = int16_t(state);
    } while (state != 0);
    gQuiz.model_view_state = 0;
    Screen_Close();
    GbCry_Stop();
    Sound_QuizSequence(1);
    if (gQuiz.kind == 8) {
        Sound_HandleControlId(kSoundRequestStopEffects);
    }
    AcademyLib_SaveProgress();
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    // Comes last, after the cry player, the printer and the display lists are done with memory
    // taken inside the region.
    Heap_PopRegion(kRegionTag);
    return 0;
}
