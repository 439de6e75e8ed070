// The program with the quiz in place of the game's main thread (the rest is the real kernel on the
// engine set-up): the quiz's entry run on the synthetic image with a race request of four players
// (kind 4, level 1), or with QUIZ_DEMO_KIND=1 the academy's first rank test.
#include <cstdlib>

#include "data/minigame.h"
#include "fragments/vintari_quiz/quiz.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "models/model_loader.h"

namespace {

void RunQuiz(void*) {
    RomTable_Load();
    Msg_LoadFixedFiles();
    Input_Init();
    Text_LoadCharMaps();
    ModelLoader_StartThread();
    static QuizRequest request{};
    const char* kind = std::getenv("QUIZ_DEMO_KIND");
    request.kind = uint16_t(kind != nullptr ? std::atoi(kind) : 4);
    request.level = 1;
    request.players = request.kind == 4 ? 0xF : 0x1;
    fragment45(0, uint64_t(uintptr_t(&request)));
    for (;;) {
        Screen_PresentBlankFrames(1);
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(RunQuiz);
    return true;
}();

}  // namespace
