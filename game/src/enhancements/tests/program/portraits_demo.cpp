// The program with a battle of the presentation's harness in place of the game's main thread (the
// rest is the real kernel on the engine set-up, with the summary bars over the picture): the
// overlay's window loaded from the synthetic image with its action rows, the scene built on the
// real loader thread (stage 0, species 1 and 4 out), a bound battle of three creatures a side
// that the battle reader follows, and each frame the scene stepped and drawn, the cards posted and
// the card portraits drawn into the bars' frame buffers, as the battle loop does after the HUD.
// The portraits' models are the image's (portraits_picture.h). Each side's fighter is a square of
// its side's colour, as the scene program's.
#include <cstdio>
#include <cstring>

#include "enhancements/reader/battle_reader.h"
#include "enhancements/battle/battle_stat_exp.h"
#include "enhancements/reader/card_portraits.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/effects/scene/battle_fx_stage.h"
#include "fragments/battle/tests/program/battlefx_scene_picture.h"
#include "fragments/battle/tests/program/battlefx_scene_program.h"
// The battle's HUD record and the overlays' card share a name; the battle's records are used
// under another name here.
#define BattleCard BattleHudCard
#include "battle_records/battle_records.h"
#undef BattleCard
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "models/model_loader.h"
#include "data/model_table.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "models/transition.h"
#include "portraits_picture.h"
#include "testing/BattleFxStageViews.h"

namespace {

using namespace BattleFxScenePicture;

BattleSetupFields g_setup;

void BindBattle() {
    std::memset(&g_setup, 0, sizeof g_setup);
    static const char* const kNames[2][3] = {{"NOVA", "PIP", "RUSK"}, {"TAL", "WREN", "MOSS"}};
    for (int side = 0; side < 2; side++) {
        BattleTeamFields& team = g_setup.teams[side];
        team.controllerCount = 1;
        team.memberCount = 3;
        team.broughtCount = 3;
        for (int i = 0; i < 3; i++) {
            CreatureRecord& m = team.members[i];
            m.species = uint8_t(PortraitsPicture::kSpecies[side][i]);
            m.level = uint8_t(50 + 3 * i);
            m.hp = uint16_t(100 - 30 * i);
            m.max_hp = 100;
            m.moves[0] = 33;
            m.speed = 90;
            std::strncpy(m.nickname, kNames[side][i], sizeof m.nickname - 1);
        }
        team.fighter.statStages[2] = 7;
    }
    g_setup.teams[1].trainerSpeech = 2;  // the computer
    Battle_Bind(&g_setup);
    stat_exp_apply(nullptr);
}

void RunBattle(void*) {
    ScreenContext* screen = StartSceneProgram(0x40000);
    FillRenderTables();
    const Gfx* square = FighterSquare();
    if (!LoadOverlayRows("portraits-demo")) return;
    PortraitsPicture::PutLayout(PortraitGeoLayout);
    // The image's model table is empty: the portraits' species at their own size.
    for (const auto& side : PortraitsPicture::kSpecies) {
        for (int species : side) {
            const int32_t row = Species_ToTableIndex(species);
            if (row >= 0) gModelTable[row].scale = 100;
        }
    }
    BindBattle();
    std::memset(&gTurnRing.playing, 0, sizeof gTurnRing.playing);
    gTurnRing.playing.card[0].displaySpecies = uint16_t(PortraitsPicture::kSpecies[0][0]);
    gTurnRing.playing.card[1].displaySpecies = uint16_t(PortraitsPicture::kSpecies[1][0]);
    if (BattleFx_BuildScene(screen, 0, &gTurnRing.playing) != 1) {
        std::fprintf(stderr, "[portraits-demo] no scene\n");
        return;
    }
    HeapArena* arena = Heap_CreateArena(0x8000, 0);
    if (arena == nullptr) return;
    for (int side = 0; side < 2; side++) {
        ShowFighterModel(gBattleScene.fighters[side], OneJointModel(arena, kSideColours[side], square));
    }
    Camera_LookAt(gBattleScene.mainView, kEye[0], kEye[1], kEye[2], kTarget[0], kTarget[1], kTarget[2], 0);
    gBattleScene.stageGraphs[0] = Testing::BuildStageView(arena, gBattleScene.mainView, 0, nullptr);
    reader_battle_start();
    reader_sent_out(0, 0);
    reader_sent_out(1, 0);
    for (int side = 0; side < 2; side++) BattleCard_SetFromMember(side, gBattle.member[side]);
    bool told = false;
    for (int32_t frame = 0;; frame++) {
        Screen_BeginDraw();
        BattleFx_StepScene();
        BattleFx_DrawScene();
        reader_update_cards();
        reader_update_card_models();
        Screen_PresentFrame();
        int ready = 0;
        for (int side = 0; side < 2; side++) {
            for (int card = 0; card < 3; card++) ready += card_portrait_ready(side, card) ? 1 : 0;
        }
        if (!told && ready == 6) {
            told = true;
            std::fprintf(stderr, "[portraits-demo] six portraits ready at frame %d\n", frame);

        }
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(RunBattle);
    return true;
}();

}  // namespace
