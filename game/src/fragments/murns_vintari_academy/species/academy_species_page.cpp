// The species page (screen 10): a species' name and texts, its types, six base-stat bars, the
// effectiveness of the 17 attacking types against it, its cup and source marks and its turning
// model. A opens one of two detail pages, B returns to the screen that opened the page.
#include <cstdio>
#include <initializer_list>

#include "data/save_records.h"
#include "data/species.h"
#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/murns_vintari_academy/species/academy_species.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "models/model_loader.h"
#include "models/model_views.h"
#include "models/portraits.h"

using namespace AcademyCommands;

namespace {

// Shows one species: Init looks up its nodes, texts, marks, stats and type factors and starts the
// model view, Run handles the two buttons and returns the next screen's number, and Draw paints
// the type table and the model's picture. The stat bars are drawn by a callback on their nodes,
// from the stats Init stored. Draw works in stages counted by `draw_frames`: table and bars are
// painted in the first three calls and then switched off, while the model's picture goes on.
// `valid` in the work area holds back bars and table for a number outside 1-251.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kLeft = 0x0200, kRight = 0x0100;
constexpr const char* kWhere = "academy species page";
constexpr int32_t kBarWidth = 150;
constexpr int32_t kTableX = 200, kTableY = 338;

// Joins a tree node to the stat it shows. `stat` indexes the work area's `stats`, `maximum` is the
// value that fills the bar, and `style` picks one of three sets of images.
struct StatBar {
    uint32_t tag;
    int32_t stat;  // position in the base record
    int32_t maximum;
    int32_t style;
};
// The row's index is the value given to the node's callback. The rows do not follow the record's
// order: position 3 comes last.
constexpr StatBar kBars[6] = {
    {HeapTag("mthp"), 0, 128, 0}, {HeapTag("mtat"), 1, 120, 1}, {HeapTag("mtbk"), 2, 120, 1},
    {HeapTag("mtsa"), 4, 120, 2}, {HeapTag("mtsb"), 5, 120, 2}, {HeapTag("mtsp"), 3, 120, 0},
};

// Ties an effectiveness factor to the colour of its mark; the index in `kMarks` is also the
// image's index in `marks`. A factor that is not in the table, such as 10, gets no mark.
struct Mark {
    int32_t factor;
    uint8_t colour[4];
};
constexpr Mark kMarks[5] = {
    {0, {220, 0, 0, 255}}, {2, {220, 160, 0, 255}}, {5, {220, 220, 0, 255}},
    {20, {90, 210, 60, 255}}, {40, {55, 55, 180, 255}},
};

using Work = AcademySpeciesPageWork;

Work& W() {
    return *Academy_Work<Work>();
}

void ModelBackground(ModelView* view) {
    Window_DrawGradientRect(0, 0, view->width, view->height, &gAcademyPageGradient[0], &gAcademyPageGradient[4]);
}

// Draws a left end, a stretched middle and a right end. With 60 of 120 the length is 67: the
// middle runs from x + 8 to x + 67 and the right end starts at x + 67.
void DrawBar(int32_t x, int32_t y, int32_t stat, int32_t maximum, int32_t style) {
    Work& w = W();
    const int32_t f = Academy_StatBarLength(stat, maximum);
    // Three images to a style, so style 2 uses 6, 7 and 8; with nine images `style` must be 0 to
    // 2.
    SpriteImage* left = w.bars[3 * style];
    SpriteImage* middle = w.bars[3 * style + 1];
    SpriteImage* right = w.bars[3 * style + 2];
    AcademyLib_ResetRenderMode();
    // At 8 or less there is no room between the ends, so the middle is left out.
    if (f > 8 && AcademyLib_LoadSpriteTexture(middle, 3, 4) != 0) {
        // The rectangle is given in quarter pixels, hence the factor 4.
        TexRectQ((x + 8) * 4, y * 4, (x + f) * 4, (y + 14) * 4, 0, 0, 1024, 1024);
    }
    if (left != nullptr) {
        Sprite_Draw(x, y, left, 0, 0);
    }
    if (right != nullptr) {
        Sprite_Draw(x + f, y, right, 0, 0);
    }
}

void StatBarCallback(int32_t event, UiNode* node) {
    // The visible bit is tested here because Init turns off the node's own drawing; Draw clears
    // this bit to stop the bars.
    if (event != 1 || (node->flags & kUiVisible) == 0) {
        return;
    }
    Work& w = W();
    const int32_t i = int32_t(node->value);
    if (w.valid == 0 || i < 0 || i > 5) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    // The node's position is relative to the current draw origin.
    const int32_t x = origin[0] + node->x, y = origin[1] + node->y;
    const StatBar& bar = kBars[i];
    const int32_t stat = w.stats[bar.stat];
    DrawBar(x, y, stat, bar.maximum, bar.style);
    // What exceeds the maximum becomes a second bar 4 pixels lower, drawn over the first. A stat
    // of 180 with maximum 120 gives a full bar and one for 60.
    if (stat > bar.maximum) {
        DrawBar(x, y + 4, stat - bar.maximum, bar.maximum, bar.style);
    }
}

void DrawTable(Work& w) {
    if (w.valid == 0) {
        return;
    }
    for (int32_t i = 0; i < kAcademyTypeCount; i++) {
        Academy_DrawTypeIcon(kTableX + 20 * i, kTableY, i);
    }
    for (int32_t m = 0; m < 5; m++) {
        // Going mark by mark loads each needed texture once and reuses it for the types with that
        // factor; a mark without a matching type is skipped before any loading.
        bool any = false;
        for (int32_t i = 0; i < kAcademyTypeCount; i++) {
            any = any || w.factors[i] == kMarks[m].factor;
        }
        if (!any || w.marks[m] == nullptr) {
            continue;
        }
        AcademyLib_ResetRenderMode();
        Sprite_LoadTexture(w.marks[m]);
        Prim(Rgba(kMarks[m].colour));
        for (int32_t i = 0; i < kAcademyTypeCount; i++) {
            if (w.factors[i] == kMarks[m].factor) {
                const int32_t x = kTableX + 20 * i;
                // The marks are 20 high in a row from 358 to 398, so 368 centres them.
                TexRectQ(x * 4, 368 * 4, (x + 20) * 4, (368 + 20) * 4, 0, 0, 1024, 1024);
            }
        }
    }
    for (const int32_t y : {338, 358, 398}) {
        AcademyLib_DrawHLine(kTableX, y, 340);
    }
    // 18 lines enclose 17 columns of 20, from x 200 to 540, the ends of the horizontal lines.
    for (int32_t i = 0; i < 18; i++) {
        AcademyLib_DrawVLine(kTableX + 20 * i, kTableY, 60);
    }
}

// Reads the species' marks from one word: bits 15 to 9 for `ca_1` to `ca_7`, bits 8 to 6 for the
// three cups. The later steps override earlier ones, so their order matters. `species` must be at
// least 1, as it indexes the table less one.
void SetMarks(UiNode* tree, int32_t species) {
    uint16_t word = gAcademySpeciesMarks[species - 1];
    const bool translated = Game_GetLanguage() != 0;
    if (translated) {
        // Replaces bit 13 by a copy of bit 14, so `ca_3` shows what `ca_2` would have: 0x4000
        // becomes 0x6000, and 0x2000 becomes 0.
        word = uint16_t((word & ~0x2000) | ((word >> 1) & 0x2000));
    }
    UiNode* sources[7];
    for (int32_t i = 0; i < 7; i++) {
        char tag[5];
        std::snprintf(tag, sizeof tag, "ca_%d", i + 1);
        sources[i] = AcademyLib_FindNode(tree, HeapTag(tag));
        Academy_SetNodeBits(sources[i], kUiDraws, (word >> (15 - i) & 1) != 0);
    }
    for (int32_t i = 0; i < 3; i++) {
        char tag[5];
        std::snprintf(tag, sizeof tag, "cup%d", i + 1);
        Academy_SetNodeBits(AcademyLib_FindNode(tree, HeapTag(tag)), kUiDraws, (word >> (8 - i) & 1) != 0);
    }
    if (translated) {
        // Comes after the loop, which has just set this node from bit 14; `ca_3` now stands for
        // it.
        Academy_SetNodeBits(sources[1], kUiDraws, false);
    }
    if (species == 251 && (Progress_GetFlags() & 0x10) != 0) {
        Academy_SetNodeBits(sources[6], kUiDraws, true);
    }
    // Without all medals the last three sources are drawn whatever the word says, with image 0 of
    // sprite file 190 in place of their own.
    if (Academy_HasAllMedals() == 0) {
        for (int32_t i = 4; i < 7; i++) {
            Academy_SetNodeBits(sources[i], kUiDraws, true);
            if (sources[i] != nullptr) {
                UiImageNode* image = ACADEMY_IMAGE(sources[i]);
                image->file = 190;
                image->number = 0;
            }
        }
    }
    // Comes last because both steps above may have turned `ca_7` on.
    if (Academy_IsQuesselUnlocked() == 0) {
        Academy_SetNodeBits(sources[6], kUiVisible | kUiDraws, false);
        Academy_SetNodeBits(AcademyLib_FindNode(tree, HeapTag("cwak")), kUiVisible | kUiDraws, false);
    }
}

// Gives an empty string rather than null, so the result can go straight into `%s`. A position
// outside the table uses entry 0.
const char* TypeName(int32_t position) {
    const int32_t entry = position >= 0 && position < kAcademyTypeCount ? gAcademyTypeNameEntries[position] : 0;
    const char* text = Msg_Get(12, entry);
    return text != nullptr ? text : "";
}

}  // namespace

// The page clears it when it leaves; nothing on the page sets it.
PortraitSet* gAcademySpeciesPortraits;

// The result is where the right end starts, so 8 is taken off for that end: a full bar gives 150 -
// 8 = 142, and so does any stat above the maximum. The check of `maximum` comes before the
// division, and lengths below 8 are returned unreduced, so the result does not turn negative.
int32_t Academy_StatBarLength(int32_t stat, int32_t maximum) {
    if (maximum <= 0) {
        return 0;
    }
    if (stat > maximum) {
        return kBarWidth - 8;
    }
    const int32_t f = stat * kBarWidth / maximum;
    return f >= 8 ? f - 8 : f;
}

void Academy_UpdateSpeciesModel() {
    if (gAcademySpeciesPortraits != nullptr) {
        Portrait_Update(gAcademySpeciesPortraits, 0);
    }
}

void Academy_InitSpeciesPage() {
    Work& w = W();
    const AcademySpeciesPageInput& in = gAcademySpeciesPageInput;
    w.frames = 0;
    w.button = uint16_t(in.button == 0 ? 0 : 1);
    for (const int32_t file : {13, 1, 2, 3}) {
        Msg_LoadFile(file);
    }
    // These files must be loaded before `Sprite_Get` below asks for images of 173 and 199, and
    // before `SetMarks` points nodes at 190.
    for (const int32_t file : {173, 190, 332, 188, 56, 199}) {
        Sprite_LoadFile(file);
    }
    for (int32_t i = 0; i < 5; i++) {
        w.marks[i] = Sprite_Get(173, i);
    }
    for (int32_t i = 0; i < 9; i++) {
        w.bars[i] = Sprite_Get(199, i);
    }
    Academy_LoadTypeIcons();
    Academy_LoadTree(58);
    UiNode* tree = Academy_GetTree(58);
    AcademyLib_WalkTree(tree);
    const int32_t species = in.species;
    w.valid = species >= 1 && species <= 251 ? 1 : 0;
    for (int32_t i = 0; i < 6; i++) {
        w.stat_nodes[i] = AcademyLib_FindNode(tree, kBars[i].tag);
        Ui_SetNodeCallback(w.stat_nodes[i], Academy_Callback(StatBarCallback), uint64_t(i));
        // The node itself draws nothing; its callback paints the bar.
        Academy_SetNodeBits(w.stat_nodes[i], kUiDraws, false);
    }
    w.cursors[0] = AcademyLib_FindNode(tree, HeapTag("te_1"));
    w.cursors[1] = AcademyLib_FindNode(tree, HeapTag("te_2"));
    for (UiNode* cursor : w.cursors) {
        Ui_SetNodeCallback(cursor, Academy_Callback(Academy_SwingCursorCallback), 0);
    }
    w.book = AcademyLib_FindNode(tree, HeapTag("book"));
    for (int32_t i = 0; i < 15; i++) {
        // A tag of 0 means no node for that place, and the entry stays null.
        w.listed[i] = gAcademyPageTags[i] != 0 ? AcademyLib_FindNode(tree, gAcademyPageTags[i]) : nullptr;
    }
    for (int32_t i = 0; i < 3; i++) {
        char tag[5];
        std::snprintf(tag, sizeof tag, "ers%d", i);
        w.erasers[i] = AcademyLib_FindNode(tree, HeapTag(tag));
    }
    AcademyLib_AttachScaledSprite(tree, HeapTag("abtn"), &w.prompt);
    AcademyLib_ResetScale(&w.prompt, AcademyLib_FindNode(tree, HeapTag("abtn")));
    w.model_place = AcademyLib_FindNode(tree, HeapTag("vnta"));
    // Leaves before anything is indexed by `species - 1` and before a model view is made. The
    // nodes are already found, so Run can still handle the buttons.
    if (w.valid == 0) {
        std::fprintf(stderr, "[academy] species page of species %d: nothing to show\n", species);
        Academy_SetNodeBits(AcademyLib_FindNode(tree, HeapTag("name")), kUiDraws, false);
        return;
    }
    Msg_SetNumberVar(3, species);
    // Text entries count from 0, species from 1.
    Academy_SetTextEntry(AcademyLib_FindNode(tree, HeapTag("name")), 0, species - 1, kWhere);
    Msg_SetStringVar(44, Msg_Get(2, species - 1));
    Msg_SetStringVar(45, Msg_Get(3, species - 1));
    Msg_SetStringVar(46, Msg_Get(1, species - 1));
    SetMarks(tree, species);
    for (int32_t i = 0; i < 7; i++) {
        w.stats[i] = uint8_t(Species_GetBaseStat(species, i));
    }
    const int32_t type1 = Species_GetType1(species), type2 = Species_GetType2(species);
    // Positions in the page's type order, not type numbers; two equal positions mean a species of
    // one type, whose name is then shown once.
    w.type_positions[0] = uint8_t(Academy_GetTypeOrder(type1));
    w.type_positions[1] = uint8_t(Academy_GetTypeOrder(type2));
    w.type_count = int16_t(w.type_positions[0] == w.type_positions[1] ? 1 : 2);
    for (int32_t i = 0; i < kAcademyTypeCount; i++) {
        // Stored in the same order as the table's icons, so column i holds the factor of the
        // attacking type drawn above it.
        w.factors[i] = int16_t(Type_GetEffectiveness(Academy_GetTypeByOrder(i), type1, type2, 0) & 0xFF);
    }
    ModelLoader* loader = ModelLoader_Create(1);
    ModelView* view = ModelView_Create(loader, 96, 112);
    if (view != nullptr) {
        ModelView_SetBackground(view, ModelBackground);
        ModelView_SetSpecies(view, species);
        // Clears the two turning bits and keeps the rest of the control byte.
        view->control = uint8_t(view->control & ~(kViewPlayerTurns | kViewAutoTurn));
        gAcademy.model_view = view;
        gAcademy.model_view_state = 1;
    }
    w.draw_frames = 0;
    if (w.type_count == 1) {
        Msg_SetStringVar(47, TypeName(w.type_positions[0]));
    } else {
        std::snprintf(w.types_text, sizeof w.types_text, "%s/%s", TypeName(w.type_positions[0]),
                      TypeName(w.type_positions[1]));
        Msg_SetStringVar(47, w.types_text);
    }
}

int32_t Academy_RunSpeciesPage() {
    Work& w = W();
    AcademyLib_MarkScreenStill();
    // Buttons are first read in the sixth call, when the counter has reached 5. Setting it back to
    // 4 and adding 1 at the end keeps it at 5, so later calls read them too and the counter cannot
    // overflow.
    if (w.frames >= 5) {
        w.frames = 4;
        const uint16_t pressed = Academy_Pressed();
        const uint16_t before = w.button;
        if ((pressed & kA) != 0) {
            Academy_PlaySound(kSoundEventAcademyConfirm);
            gAcademySpeciesPortraits = nullptr;
            gAcademy.model_view_state = 0;
            return w.button == 0 ? 12 : 11;
        }
        if ((pressed & kB) != 0) {
            Academy_PlaySound(kSoundEventBack);
            AcademyLib_ResetScissor();
            gAcademySpeciesPortraits = nullptr;
            // With 10 as return screen there is nowhere else to go, so the page keeps running and
            // its model view stays on.
            if (gAcademySpeciesPageInput.return_screen != 10) {
                gAcademy.model_view_state = 0;
                return gAcademySpeciesPageInput.return_screen;
            }
        } else if ((pressed & kRight) != 0) {
            w.button = 0;
        } else if ((pressed & kLeft) != 0) {
            w.button = 1;
        }
        // Pressing towards the button already chosen makes no sound.
        if (w.button != before) {
            Academy_PlaySound(kSoundEventCursor);
        }
    }
    // The numbering is crossed: button 1, chosen with left, lights `te_1`, and button 0, chosen
    // with right, lights `te_2`.
    Academy_SetNodeBits(w.cursors[1], kUiVisible, w.button == 0);
    Academy_SetNodeBits(w.cursors[0], kUiVisible, w.button == 1);
    AcademyLib_PulseUniform(&w.prompt, gAcademyFrameCounter);
    w.frames++;
    return 10;
}

void Academy_DrawSpeciesPage() {
    Work& w = W();
    bool table = true;
    // `draw_frames` goes from 0 to 3 in three calls that paint the table and then stays at 3.
    // Nothing repaints table or bars after that, so the page relies on the frame keeping them.
    if (w.draw_frames == 0) {
        w.draw_frames = 1;
    } else if (w.draw_frames <= 2) {
        Academy_SetNodeBits(w.book, kUiDraws, false);
        for (UiNode* node : w.listed) {
            Academy_SetNodeBits(node, kUiDraws, false);
        }
        w.draw_frames++;
    } else {
        for (UiNode* node : w.stat_nodes) {
            // Clearing the visible bit also makes `StatBarCallback` return early.
            Academy_SetNodeBits(node, kUiVisible, false);
        }
        for (UiNode* node : w.erasers) {
            Academy_SetNodeBits(node, kUiVisible, false);
        }
        table = false;
    }
    // State 2 means a model picture is waiting; going back to 1 after drawing keeps the same one
    // from being drawn again until the state is next set to 2.
    if (gAcademy.model_view_state == 2 && w.model_place != nullptr) {
        Academy_DrawStripImage(w.model_place->x, w.model_place->y, gAcademy.model_image);
        gAcademy.model_view_state = 1;
    }
    if (table) {
        DrawTable(w);
    }
}
