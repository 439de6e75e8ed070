// Screen 12 (the console's fragment44_1FD260): a creature's evolution family, with its members'
// portraits and how each evolves.
//
// Screen 12, the evolution family: the layout by family shape (word table 9,
// `gLibraryFamilyLayouts`), the members from the first stage depth first (at most six after it,
// none twice: a looping table stops), the slots (43 and 60 swap the first two, 236 reverses the
// methods), the method texts, the tinted arrows, one portrait per member advanced each frame
// without waiting (`Library_UpdateFamilyPortraits`, through the frame's hooks, only while the page
// is shown), B only once every portrait is finished.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/species.h"
#include "fragments/murns_vintari_academy/moves/library_move_cells.h"
#include "fragments/murns_vintari_academy/library/library_moves.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "fragments/murns_vintari_academy/moves/library_move_pages.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "models/model_loader.h"
#include "models/portraits.h"

// Builds, runs and draws one page from two pieces of state: this global, which the draw and
// portrait callbacks share, and the screen's own work area, which holds node pointers, text
// buffers and arrow animations. Library_InitEvolution must run first: it clears both, collects the
// members, then binds nodes and callbacks by member index. When a portrait window's callback
// fires, it records where that window landed, and Library_DrawEvolution later copies finished
// images to those places. Library_UpdateEvolution tints the arrows and returns the number of the
// screen to show next.
LibraryFamily gLibraryFamily;

namespace {

constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_1FD260";
constexpr uint16_t kB = 0x4000;

using FamilyWork = LibraryFamilyWork;

FamilyWork& F() {
    return *Academy_Work<FamilyWork>();
}

constexpr uint32_t kArrowPrim = 0xB93732FF, kArrowEnv = 0xC39B6EFF;
TextInlineImage g_family_images[2];

// The bound is inclusive because count leaves out the first stage in members[0]. With count 2,
// indices 0, 1 and 2 are compared.
bool Visited(int32_t species) {
    const LibraryFamily& f = gLibraryFamily;
    for (int32_t i = 0; i <= f.count; i++) {
        if (f.members[i] == species) {
            return true;
        }
    }
    return false;
}

void Hide(UiNode* node) {
    Academy_SetNodeBits(node, kUiVisible, false);
}

void NoDraw(UiNode* node) {
    Academy_SetNodeBits(node, kUiDraws, false);
}

// Does nothing for a record whose arrow was not attached, so callers can tint by shape without
// checking which nodes the loaded layout has.
void Tint(int32_t record, int32_t orientation) {
    FamilyWork& w = F();
    if (record >= 0 && record < 6 && w.arrow_attached[record] != 0) {
        AcademyLib_SetAnimOrientedSprite(&w.arrows[record], kArrowPrim, kArrowEnv, orientation);
    }
}

// The record picks both the node tag and the animation slot: 0 is "yaji", 1 to 5 are "ya_1" to
// "ya_5". The flag is set only when the node exists, and Tint relies on it before touching the
// animation.
void AttachArrow(UiNode* tree, int32_t record) {
    static const char* const kTags[6] = {"yaji", "ya_1", "ya_2", "ya_3", "ya_4", "ya_5"};
    FamilyWork& w = F();
    if (AcademyLib_FindNode(tree, AcademyLib_Tag(kTags[record])) != nullptr) {
        AcademyLib_AttachNodeAnim(tree, AcademyLib_Tag(kTags[record]), &w.arrows[record], 10);
        w.arrow_attached[record] = 1;
    }
}

// Same scheme as AttachArrow for the two "on_" nodes. Library_UpdateEvolution reads the flags
// directly, because each of these has a fixed orientation.
void AttachExtra(UiNode* tree, int32_t which) {
    FamilyWork& w = F();
    const uint32_t tag = AcademyLib_Tag(which == 0 ? "on_1" : "on_2");
    if (AcademyLib_FindNode(tree, tag) != nullptr) {
        AcademyLib_AttachNodeAnim(tree, tag, &w.extras[which], 10);
        w.extra_attached[which] = 1;
    }
}

}  // namespace

// Appends in depth-first order, so members[0] and count must be set before the outermost call. If
// A evolves into B and C, and B into D, the result is A, B, D, C. An entry is three bytes: method,
// parameter, resulting species. A zero method ends the list, while a zero species skips just that
// entry.
void Library_CollectFamily(int32_t species) {
    LibraryFamily& f = gLibraryFamily;
    uint32_t n = 0;
    const uint8_t* list = Library_Evolutions(species, &n);
    for (uint32_t e = 0; list != nullptr && e < n; e++) {
        const uint8_t* entry = list + 3 * e;
        if (entry[0] == 0) {
            break;
        }
        // Cartridge data: a seventh member has no room and a species met before would loop.
        if (f.count >= kFamilyMembers - 1 || entry[2] == 0 || Visited(entry[2])) {
            continue;
        }
        // The count and the member are stored before recursing, so the nested call sees this
        // species as visited and appends after it. edges[k] tells how members[k] is reached from
        // its own parent, which need not be members[k - 1]; edges[0] stays empty.
        f.count++;
        f.members[f.count] = entry[2];
        f.edges[f.count] = {entry[0], entry[1], entry[2]};
        Library_CollectFamily(entry[2]);
    }
}

// Portraits are square, so one edge serves as width and height. The values must agree with the
// strip tables in Library_DrawFamilyPortrait, which reads the same pixels. A shape above 6 gives
// -1, and the caller then falls back to 64 by 32.
int16_t Library_GetFamilyPortraitSize(int32_t shape) {
    static constexpr int16_t kEdges[7] = {128, 128, 84, 64, 64, 64, 84};
    return shape >= 0 && shape <= 6 ? kEdges[shape] : -1;
}

void Library_DrawFamilyPortrait(int32_t x, int32_t y, const void* pixels) {
    const auto* p = static_cast<const uint8_t*>(pixels);
    // Width, rows per strip and strip count together cover the whole square: 32 x 2 = 64, 16 x 8 =
    // 128, 21 x 4 = 84. The split keeps a strip of 16-bit pixels within the console's 4 KB texture
    // memory: 128 x 16 x 2 is exactly 4096 bytes, 84 x 21 x 2 is 3528.
    int32_t width = 0, rows = 0, strips = 0;
    switch (gLibraryFamily.shape) {
        case 3: case 4: case 5: width = 64; rows = 32; strips = 2; break;
        case 0: case 1: width = 128; rows = 16; strips = 8; break;
        case 2: case 6: width = 84; rows = 21; strips = 4; break;
        default: return;
    }
    for (int32_t k = 0; k < strips; k++) {
        // The source offset is in bytes, two per pixel. For the 84-wide shape, strip 1 starts at
        // byte 3528 and is drawn 21 rows lower.
        Gfx_DrawImageRGBA16(x, y + rows * k, width, rows, p + size_t(width) * rows * 2 * k, width, 0);
    }
}

void Library_UpdateFamilyPortraits() {
    // The set lives in the screen's region: only while the page is shown.
    if (gAcademy.screen != 12) {
        gLibraryFamily.portraits = nullptr;
    }
    if (gLibraryFamily.portraits != nullptr) {
        Portrait_Update(gLibraryFamily.portraits, 0);
    }
}

void Library_RecordPortraitPlace(int32_t event, UiNode* node) {
    if (event == 0) {
        return;
    }
    // The node's value is the member index given at registration, so a place always belongs to the
    // member with the same index, whichever slot its window occupies.
    const int32_t i = int32_t(node->value);
    if (i < 0 || i >= 6) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    // The first field is stored as i + 1 so that it is nonzero even for member 0.
    // Library_DrawEvolution takes zero to mean that no position has been recorded yet.
    gLibraryFamily.places[i] = {int16_t(i + 1), int16_t(origin[0] + node->x), int16_t(origin[1] + node->y)};
}

// The members' detail nodes share one set of message variables, so the values are set from each
// node's callback rather than once at start-up. The node's value is the species number itself, and
// message entries count from 0, hence s - 1.
void Library_SetFamilyMemberVars(int32_t event, UiNode* node) {
    if (event == 0) {
        return;
    }
    FamilyWork& w = F();
    const int32_t s = int32_t(node->value);
    if (s < 1 || s > 251) {
        return;
    }
    Msg_SetNumberVar(3, s);
    Msg_SetStringVar(44, Msg_Get(2, s - 1));
    Msg_SetStringVar(45, Msg_Get(3, s - 1));
    Msg_SetStringVar(46, Msg_Get(1, s - 1));
    const int32_t t1 = Academy_GetTypeOrder(Species_GetType1(s)), t2 = Academy_GetTypeOrder(Species_GetType2(s));
    // A species with a single type has the same value in both type fields, so its name is shown
    // once instead of as a pair.
    if (t1 == t2) {
        Msg_SetStringVar(47, Library_TypeName(t1));
    } else {
        std::snprintf(w.types, sizeof w.types, "%s/%s", Library_TypeName(t1), Library_TypeName(t2));
        Msg_SetStringVar(47, w.types);
    }
}

// The same backdrop serves every slot, so the index is ignored. The set is checked because the
// page can drop its pointer while the callback stays registered.
void Library_DrawPortraitBackdrop(int32_t slot) {
    const PortraitSet* set = gLibraryFamily.portraits;
    (void)slot;
    if (set != nullptr) {
        Window_DrawGradientRect(0, 0, set->width, set->height, &gLibraryPictureBackdrop[0],
                                &gLibraryPictureBackdrop[4]);
    }
}

// Takes the member index, not the slot number: the node passed in has already been remapped by
// Library_InitEvolution.
void Library_SetMethodText(UiNode* node, int32_t member) {
    FamilyWork& w = F();
    const LibraryFamily& f = gLibraryFamily;
    if (node == nullptr || member < 1 || member > 5) {
        return;
    }
    const FamilyEdge& e = f.edges[member];
    switch (e.method) {
        case 1:
            // Members 1 and 2 each have their own buffer, variable and entry, so two levels can be
            // on screen together: member 1 uses variable 59 and entry 72, member 2 uses 60 and 73.
            // Later members have no such set and get entry 0 of file 0.
            if (member <= 2) {
                std::snprintf(w.levels[member - 1], sizeof w.levels[0], "%d", e.parameter);
                Msg_SetStringVar(58 + member, w.levels[member - 1]);
                Academy_SetTextEntry(node, 59, 71 + member, kWhere);
            } else {
                Academy_SetTextEntry(node, 0, 0, kWhere);
            }
            break;
        case 2: Academy_SetTextEntry(node, 8, e.parameter - 1, kWhere); break;
        case 3:
            // Parameters 1 to 3 map to entries 74 to 76. Another value leaves the node's text as
            // it was.
            if (e.parameter >= 1 && e.parameter <= 3) {
                Academy_SetTextEntry(node, 59, 73 + e.parameter, kWhere);
            }
            break;
        case 4: {
            // Four parameters have an entry of their own; 172, for example, gives 81. Other values
            // share entry 77.
            const int32_t entry = e.parameter == 82    ? 78
                                  : e.parameter == 143 ? 79
                                  : e.parameter == 151 ? 80
                                  : e.parameter == 172 ? 81
                                                       : 77;
            Academy_SetTextEntry(node, 59, entry, kWhere);
            break;
        }
        case 5: Academy_SetTextEntry(node, 59, 82, kWhere); break;
        case 6: Academy_SetTextEntry(node, 59, 83, kWhere); break;
        case 7: Academy_SetTextEntry(node, 59, 84, kWhere); break;
        default: Academy_SetTextEntry(node, 0, f.members[member] - 1, kWhere); break;
    }
}

void Library_InitEvolution() {
    FamilyWork& w = F();
    LibraryFamily& f = gLibraryFamily;
    // Clears the attach flags and node pointers first, since the steps below set a flag only when
    // they find a node and never reset one.
    w = {};
    // File 8 supplies the text for evolution method 2; files 2, 3 and 1 feed the variables set by
    // Library_SetFamilyMemberVars.
    for (const int32_t file : {8, 2, 3, 1}) {
        Msg_LoadFile(file);
    }
    Sprite_LoadFile(312);
    Text_ClearInlineImages(g_family_images, 2);
    Text_SetInlineImageTable(g_family_images, 2);
    Text_SetInlineImage(0, Sprite_Get(312, 0), nullptr, 0);
    Text_SetInlineImage(1, Sprite_Get(312, 1), nullptr, 0);
    const int32_t species = gAcademySpeciesPageInput.species;
    const int16_t* shapes = gAcademyWordTables.words[9];
    f = {};
    // The table is indexed by species minus one. A missing table or a species outside it gives
    // shape 0, the layout with a single member.
    f.shape = shapes != nullptr && species >= 1 && uint32_t(species - 1) < gAcademyWordTables.count[9]
                  ? uint16_t(shapes[species - 1])
                  : 0;
    w.script = f.shape <= 6 ? gLibraryFamilyLayouts[f.shape] : 0;
    Academy_LoadTree(w.script);
    UiNode* tree = Academy_GetTree(w.script);
    AcademyLib_WalkTree(tree);
    // The family is collected from its base form, so the page lists the same members whichever of
    // them it was opened from.
    f.first = uint16_t(Library_GetBaseForm(species));
    f.members[0] = int16_t(f.first);
    f.count = 0;
    Library_CollectFamily(f.first);
    int32_t portraits = 0;
    // Members fill the array from the front without gaps, so this count also bounds the portrait
    // indices, and portrait i always shows members[i].
    for (const int16_t m : f.members) {
        portraits += m != 0 ? 1 : 0;
    }
    const bool swapped = f.first == 43 || f.first == 60;
    auto tag = [](const char* stem, int32_t n) {
        char t[5] = {stem[0], stem[1], stem[2], char('0' + n), 0};
        return AcademyLib_Tag(t);
    };
    for (int32_t i = 0; i < 6; i++) {
        // Maps member index to the layout's slot digit. Normally member 0 takes "wi_1" and member
        // 1 "wi_2"; when swapped, member 0 takes "wi_2" and member 1 "wi_1". From member 2 on, the
        // slot is i + 1 either way.
        const int32_t slot = i == 0 ? (swapped ? 2 : 1) : i == 1 ? (swapped ? 1 : 2) : i + 1;
        w.windows[i] = AcademyLib_FindNode(tree, tag("wi_", slot));
        w.names[i] = AcademyLib_FindNode(tree, tag("po_", slot));
        w.details[i] = AcademyLib_FindNode(tree, tag("de_", slot));
    }
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    ModelLoader* loader = ModelLoader_Create(1);
    const int16_t edge = Library_GetFamilyPortraitSize(f.shape);
    f.portraits = Portrait_Create(loader, portraits, edge > 0 ? edge : 64, edge > 0 ? edge : 32);
    for (int32_t i = 0; i < portraits && f.portraits != nullptr; i++) {
        Portrait_SetSpecies(f.portraits, i, f.members[i]);
    }
    for (int32_t i = 0; i < 6; i++) {
        f.places[i].drawn = 0;
        if (w.windows[i] != nullptr) {
            Ui_SetNodeCallback(w.windows[i], Academy_Callback(Library_RecordPortraitPlace), uint64_t(i));
            if (f.portraits != nullptr && i < portraits) {
                Portrait_SetCallback(f.portraits, i, Library_DrawPortraitBackdrop);
            }
        }
    }
    // Names the species the page was opened for, which may differ from the first stage in
    // members[0].
    Msg_SetStringVar(25, species >= 1 && species <= 251 ? Msg_Get(0, species - 1) : "");
    Academy_SetTextEntry(AcademyLib_FindNode(tree, HeapTag("slif")), 59, 86 + f.shape, kWhere);
    for (int32_t i = 0; i < 6; i++) {
        if (w.names[i] != nullptr && w.details[i] != nullptr && f.members[i] != 0) {
            Academy_SetTextEntry(w.names[i], 0, f.members[i] - 1, kWhere);
            Ui_SetNodeCallback(w.details[i], Academy_Callback(Library_SetFamilyMemberVars), uint64_t(f.members[i]));
        }
    }
    // Method slots of members 1-5.
    int32_t slots[6] = {0, 1, 2, 3, 4, 5};
    if (swapped) {
        slots[1] = 2, slots[2] = 3, slots[3] = 1;
    } else if (f.first == 236) {
        slots[1] = 3, slots[2] = 2, slots[3] = 1;
    }
    for (int32_t m = 1; m <= 5; m++) {
        w.methods[m] = AcademyLib_FindNode(tree, tag("lv_", slots[m]));
    }
    switch (w.script) {
        case 31:
            AttachArrow(tree, 0), AttachArrow(tree, 2), AttachArrow(tree, 3);
            break;
        case 37:
            for (int32_t r = 1; r <= 5; r++) {
                AttachArrow(tree, r);
            }
            break;
        case 42:
            AttachArrow(tree, 1);
            // Shape 0 shares this layout with a two-member family, so the second member's window,
            // method, details and arrow are suppressed. Other shapes hide "nasi" instead.
            if (f.shape != 0) {
                Hide(AcademyLib_FindNode(tree, HeapTag("nasi")));
            } else {
                NoDraw(w.windows[1]);
                NoDraw(w.methods[1]);
                Hide(w.details[1]);
                Hide(AcademyLib_FindNode(tree, HeapTag("ya_1")));
                Hide(AcademyLib_FindNode(tree, HeapTag("onof")));
            }
            break;
        case 51:
            AttachArrow(tree, 1);
            // This layout carries two alternative "on_" nodes and method nodes. Family 79 uses
            // "on_2" with methods[3], others "on_1" with methods[2]; the unused pair is kept from
            // drawing.
            if (f.first == 79) {
                NoDraw(AcademyLib_FindNode(tree, HeapTag("on_1")));
                NoDraw(w.methods[2]);
                AttachExtra(tree, 1);
            } else {
                NoDraw(AcademyLib_FindNode(tree, HeapTag("on_2")));
                NoDraw(w.methods[3]);
                AttachExtra(tree, 0);
            }
            break;
        default: break;
    }
    for (int32_t m = 1; m <= 5; m++) {
        Library_SetMethodText(w.methods[m], m);
    }
    // Must follow the loop above, which writes methods[3] from edges[3] and would overwrite this
    // text. For this family methods[2] is not drawn, so this node carries the text instead.
    if (f.first == 79) {
        Academy_SetTextEntry(w.methods[3], 59, 78, kWhere);
    }
}

// Returns 12 to stay on this page or 10 to leave it. Without a portrait set there is nothing to
// wait for, so B works at once.
int32_t Library_UpdateEvolution() {
    FamilyWork& w = F();
    LibraryFamily& f = gLibraryFamily;
    AcademyLib_MarkScreenStill();
    int32_t result = 12;
    if ((Academy_Pressed() & kB) != 0 && (f.portraits == nullptr || Portrait_IsIdle(f.portraits) != 0)) {
        Academy_PlaySound(kSoundEventBack);
        // Dropping the pointer stops the later update, backdrop and draw steps from using the set
        // once the page is being left.
        f.portraits = nullptr;
        result = 10;
    }
    if (w.extra_attached[0] != 0) {
        AcademyLib_SetAnimOrientedSprite(&w.extras[0], kArrowPrim, kArrowEnv, 3);
    }
    if (w.extra_attached[1] != 0) {
        AcademyLib_SetAnimOrientedSprite(&w.extras[1], kArrowPrim, kArrowEnv, 5);
    }
    switch (f.shape) {
        case 1: Tint(1, 5); break;
        case 2: case 6: Tint(1, 0); break;
        // Shapes 3 and 4 share the same arrows; only the first one turns, with orientation 3 for
        // family 236 and 0 for the rest.
        case 3: case 4:
            Tint(0, f.first == 236 ? 3 : 0);
            Tint(2, 0);
            Tint(3, 5);
            break;
        case 5:
            Tint(1, 3), Tint(2, 3), Tint(3, 0), Tint(4, 5), Tint(5, 5);
            break;
        default: break;
    }
    return result;
}

void Library_DrawEvolution() {
    const LibraryFamily& f = gLibraryFamily;
    if (f.portraits == nullptr) {
        return;
    }
    AcademyLib_ResetRenderMode();
    // The other-mode bits 3-31 of the portraits' copy.
    Gfx_Append(&gGfxWritePos, 0xE200001Cu, 0x00552048u);
    for (int32_t i = 0; i < 6; i++) {
        // A portrait is drawn only once its window has reported a position, its member exists and
        // its image is available, so portraits can appear one by one while others are still in
        // progress.
        if (f.places[i].drawn != 0 && f.members[i] != 0) {
            if (const void* image = Portrait_GetImage(f.portraits, i)) {
                Library_DrawFamilyPortrait(f.places[i].x, f.places[i].y, image);
            }
        }
    }
}

