// The parade counting game's pages drawn through their UI trees: the question page (its layout's
// round header, the kinds' text frames, the portraits and the sliding sign), the reveal's and the final tally's
// panels, and the answer with its counting word.
//
// Eight UI trees of archive 3's scripts, loaded with the overlay and built at set-up: 126, 129,
// 127, 128 the question layouts 0-3; 130 and 131 the one- and two-digit answers; 125 and 133 the
// final tally's and the reveal's panels. The question page shows from its second frame on, with the
// sign of sprite bank 416 sliding in and out; the panels show by what ParadeCount_StepPanels
// (parade_count_display.cpp) answers.
#include "fragments/parade_count/parade_count.h"

#include "fragments/minigame_library/mg_sprite.h"
#include "graphics/sprite.h"
#include "graphics/ui.h"
#include "graphics/display_list.h"
#include "kernel/assets.h"
#include "host/dl/dl.h"

UiNode* gParadeTrees[kParadeTrees];

namespace {

// The scripts in load order: question layouts 0-3, the one- and two-digit answers, two panels.
constexpr int32_t kScripts[kParadeTrees] = {126, 129, 127, 128, 130, 131, 125, 133};
constexpr int32_t kAnswerOne = 4, kAnswerTwo = 5, kPanelFinal = 6, kPanelReveal = 7;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kPanelColour1 = 0xFFB400FF, kPanelColour2 = 0x000096FF;

const void* g_scripts[kParadeTrees];

// The resident lists that set up and close 2D sprite drawing.
constexpr uint32_t kSpriteSetup = 0x80094E38, kSpriteClose = 0x80094F50;

void CallList(uint32_t address) {
    if (const Gfx* list = dl_resolve_display_list(address)) {
        Gfx_Append(&gGfxWritePos, 0xDE000000u, reinterpret_cast<uint64_t>(list));
    }
}

constexpr uint32_t Tag(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// The text nodes of each question layout, in picture-slot order.
struct LayoutNodes {
    int32_t count;
    uint32_t tags[3];
};
constexpr LayoutNodes kLayoutNodes[4] = {
    {1, {Tag("C1MN")}},
    {2, {Tag("C2MN"), Tag("C3MN")}},
    {3, {Tag("C4MN"), Tag("C1MN"), Tag("C5MN")}},
    {1, {Tag("C1MN")}},
};

void DrawTree(int32_t index) {
    if (gParadeTrees[index] != nullptr) {
        Ui_DrawTree(gParadeTrees[index]);
    }
}

}  // namespace

void ParadeCount_LoadScripts() {
    for (int32_t i = 0; i < kParadeTrees; i++) {
        g_scripts[i] = Archive_GetRomt3File(kScripts[i]);
        if (g_scripts[i] != nullptr) {
            uint32_t fonts = 0;
            Archive_PreloadUiScriptAssets(g_scripts[i], &fonts);
        }
    }
}

void ParadeCount_BuildTrees() {
    for (int32_t i = 0; i < kParadeTrees; i++) {
        gParadeTrees[i] = g_scripts[i] != nullptr ? MgUi_BuildTree(g_scripts[i]) : nullptr;
    }
}

void ParadeCount_ColorQuestionNodes(int32_t layout) {
    if (layout < 0 || layout > 3) {
        return;
    }
    UiNode* tree = gParadeTrees[layout];
    const LayoutNodes& nodes = kLayoutNodes[layout];
    for (int32_t i = 0; i < nodes.count; i++) {
        MgUi_SetNodeColors(tree, nodes.tags[i], kWhite, 0x960000FF);
    }
}

int32_t ParadeCount_SetQuestionNodes() {
    const ParadeState& s = gParadeState;
    const int32_t layout = ParadeCount_GetQuestionLayout();
    UiNode* tree = gParadeTrees[layout];
    ParadeCount_ColorQuestionNodes(layout);
    if (s.round <= 3) {
        MgUi_SetNodeColors(tree, Tag("C1PP"), kWhite, 0x9B0078FF);
        MgUi_SetNodeColors(tree, Tag("M1PP"), kWhite, 0x9B0078FF);
        MgUi_SetNodeFrame(tree, Tag("M1PP"), 13 + s.round);
    } else {
        MgUi_SetNodeColors(tree, Tag("C4PP"), kWhite, 0x9B0078FF);
    }
    MgUi_SetNodeColors(tree, Tag("C2PP"), kWhite, 0x006400FF);
    MgUi_SetNodeColors(tree, Tag("M2PP"), kWhite, 0x006400FF);
    MgUi_SetNodeFrame(tree, Tag("M2PP"), s.round <= 1 ? 9 : (s.round <= 3 ? 10 : 11));
    MgUi_SetNodeColors(tree, Tag("C3PP"), kWhite, 0x000082FF);
    int32_t kinds[3] = {};
    const int32_t shown = ParadeCount_QuestionKinds(kinds);
    for (int32_t i = 0; i < shown && i < kLayoutNodes[layout].count; i++) {
        const int32_t frame = ParadeCount_TextFrame(kinds[i]);
        if (frame >= 0) {
            MgUi_SetNodeFrame(tree, kLayoutNodes[layout].tags[i], frame);
        }
    }
    return layout;
}

void ParadeCount_DrawQuestion() {
    const ParadeState& s = gParadeState;
    if (s.state_frame < 2 || ParadeCount_PortraitLoading()) {
        return;
    }
    const int32_t layout = ParadeCount_SetQuestionNodes();
    DrawTree(layout);
    CallList(kSpriteSetup);
    ParadeCount_DrawPortraits(layout);
    CallList(kSpriteClose);
    if (s.state_frame >= 12 && s.state_frame <= 83) {
        const int32_t x = ParadeCount_QuestionSignX(s.state_frame);
        if (SpriteImage* sign = Sprite_Get(416, 18)) {
            CallList(kSpriteSetup);
            Sprite_Draw(x, 76, sign, 0, 0);
            CallList(kSpriteClose);
        }
    }
}

int32_t ParadeCount_SetAnswerNodes() {
    const int32_t answer = ParadeCount_GetAnswer();
    const int32_t index = answer >= 10 ? kAnswerTwo : kAnswerOne;
    UiNode* tree = gParadeTrees[index];
    MgUi_SetNodeColors(tree, Tag("C7PP"), kPanelColour1, kPanelColour2);
    MgUi_SetNodeColors(tree, Tag("M7BP"), kPanelColour1, kPanelColour2);
    if (index == kAnswerTwo) {
        MgUi_SetNodeColors(tree, Tag("M1AP"), kPanelColour1, kPanelColour2);
        MgUi_SetNodeColors(tree, Tag("M2AP"), kPanelColour1, kPanelColour2);
        MgUi_SetNodeFrame(tree, Tag("M1AP"), (answer / 10) % 10);
        MgUi_SetNodeFrame(tree, Tag("M2AP"), answer % 10);
    } else {
        MgUi_SetNodeColors(tree, Tag("M0AP"), kPanelColour1, kPanelColour2);
        MgUi_SetNodeFrame(tree, Tag("M0AP"), answer < 0 ? 0 : answer);
    }
    MgUi_SetNodeFrame(tree, Tag("M7BP"), ParadeCount_CountingWord(answer));
    return index;
}

void ParadeCount_DrawAnswer() {
    DrawTree(ParadeCount_SetAnswerNodes());
}

void ParadeCount_DrawPanels(uint32_t shown) {
    if ((shown & kParadePanelFinal) != 0) {
        MgUi_SetNodeColors(gParadeTrees[kPanelFinal], Tag("C5PP"), kPanelColour1, kPanelColour2);
        DrawTree(kPanelFinal);
    }
    if ((shown & kParadePanelReveal) != 0) {
        MgUi_SetNodeColors(gParadeTrees[kPanelReveal], Tag("C6PP"), kPanelColour1, kPanelColour2);
        DrawTree(kPanelReveal);
    }
    if ((shown & kParadePanelAnswer) != 0) {
        ParadeCount_DrawAnswer();
    }
}
