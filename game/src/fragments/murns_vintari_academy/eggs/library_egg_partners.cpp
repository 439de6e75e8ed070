// Screen 29 (the console's fragment44_20D3A0): how to get eggs of a baby creature. The main grid
// lists the mothers of its family that can lay eggs, or (down) the fathers that breed with them; a
// creature of one gender or of none shows its only pairing. B returns to the baby grid.
//
// Screen 29, a baby's mothers and fathers (132 among every normal creature's fathers, the overlay's
// breeding overrides and fixed partners rows without address).
#include <cstring>

#include "data/model_table.h"
#include "fragments/murns_vintari_academy/eggs/library_eggs.h"
#include "fragments/murns_vintari_academy/library/library_moves.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "game_link.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"

// Shows which creatures can be paired for eggs of LibrarySpecies. Init sorts the species into
// PartnerClass, shows the nodes that class needs, fills the side grids and has
// Library_BuildPartnerGrid fill the main one. In the normal class update switches PartnerSide on
// up or down and builds the main grid again; the other classes keep one list. The node callbacks
// draw the grids and the marks of the current side, picking by the value init gave each node. Each
// build needs the FICN region pushed, and it is popped before a rebuild or on leaving.
uint16_t PartnerClass, PartnerSide;
// Both lists end with -1, so they hold at most kEggListRoom - 1 species.
int16_t PartnerList[kEggListRoom];
int16_t FamilyList[kEggListRoom];

namespace {

constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_20D3A0";
constexpr uint16_t kB = 0x4000, kUp = 0x0800, kDown = 0x0400;
constexpr int32_t kSpeciesCount = 251;
constexpr int32_t kAnyPartner = 132;
constexpr int32_t kOverrides = 7, kFixedPartners = 8;
enum { kMainGrid, kFixedGrid, kFamilyGrid, kFamilyColumn };
enum { kFrame1, kFrame2, kFrame4, kFrame5 };

// No species stands in more than one of these three tables, so the order in which the class tests
// run does not matter. Keep it so when changing them.
constexpr uint8_t kMaleOnlySpecies[8] = {32, 33, 34, 106, 107, 128, 236, 237};
constexpr uint8_t kFemaleOnlySpecies[9] = {29, 30, 31, 113, 115, 124, 238, 241, 242};
constexpr uint8_t kUnknownSpecies[9] = {81, 82, 100, 101, 120, 121, 132, 137, 233};

template <size_t N>
bool In(const uint8_t (&list)[N], int32_t species) {
    for (const uint8_t s : list) {
        if (s == species) {
            return true;
        }
    }
    return false;
}

using Work = LibraryEggPartnersWork;

Work& W() {
    return *Academy_Work<Work>();
}

bool LaysNoEggs(int32_t species) {
    return Library_SharesEggGroup(Library_EggGroups(species), kNoEggsGroup);
}

// Fills a list with the species of the chosen one's family that can lay eggs.
void ListFamily(int16_t* list) {
    // Two species are family when they have the same base form. The list follows the order of
    // Library_SpeciesAt, not species numbers.
    const int32_t base = Library_GetBaseForm(LibrarySpecies);
    int32_t n = 0;
    // Stopping one short of the room leaves a place for the closing -1, which is written even when
    // nothing was found.
    for (int32_t position = 1; position <= kSpeciesCount && n < kEggListRoom - 1; position++) {
        const int32_t s = Library_SpeciesAt(position);
        if (s >= 1 && s <= kSpeciesCount && Library_GetBaseForm(s) == base && !LaysNoEggs(s)) {
            list[n++] = int16_t(s);
        }
    }
    list[n] = -1;
}

void Show(UiNode* node, bool shown) {
    Academy_SetNodeBits(node, kUiVisible, shown);
}

}  // namespace

// A species in none of the tables counts as normal, and so does a number outside 1-251.
int32_t Library_PartnerClassOf(int32_t species) {
    return In(kMaleOnlySpecies, species) ? kMaleOnly : In(kFemaleOnlySpecies, species) ? kFemaleOnly
                                            : In(kUnknownSpecies, species)     ? kGenderUnknown
                                                                        : kPartnersNormal;
}

// Tests every species in list order by one of three rules: a male-only species gets its own
// family, one with override rows gets those rows, and the rest go by shared egg groups. The result
// replaces PartnerList.
void Library_ListFathers() {
    const int32_t c = LibrarySpecies;
    const int32_t c_base = Library_GetBaseForm(c);
    const int32_t c_groups = Library_EggGroups(c);
    const bool male_only = In(kMaleOnlySpecies, c);
    int32_t n = 0;
    for (int32_t position = 1; position <= kSpeciesCount && n < kEggListRoom - 1; position++) {
        const int32_t f = Library_SpeciesAt(position);
        if (f < 1 || f > kSpeciesCount) {
            continue;
        }
        bool listed = false;
        // Here the list holds egg-laying members of the species' own family, so neither the
        // overrides nor the special case for 132 apply.
        if (male_only) {
            listed = Library_GetBaseForm(f) == c_base && !LaysNoEggs(f);
        } else {
            bool overridden = false;
            // The table is flat pairs of species and egg groups: row 3 lies at indexes 6 and 7.
            // Rows with species 0 are skipped. Several rows for one species are alternatives, and
            // the loop stops at the first that admits the candidate.
            for (int32_t i = 0; i < kOverrides && !listed; i++) {
                if (gLibraryBreedingOverrides[2 * i] == 0 || gLibraryBreedingOverrides[2 * i] != c) {
                    continue;
                }
                // Set even when the row turns the candidate down, so the species' ordinary egg
                // groups are not tried afterwards: the rows replace them.
                overridden = true;
                listed = f == kAnyPartner ||
                         (Library_HaveCommonEggGroup(Library_EggGroups(f), gLibraryBreedingOverrides[2 * i + 1]) &&
                          !In(kFemaleOnlySpecies, f) && !LaysNoEggs(f));
            }
            if (!overridden) {
                // 132 is accepted before the group tests. Other candidates must share a group, not
                // be female-only and be able to lay eggs.
                listed = f == kAnyPartner ||
                         (Library_HaveCommonEggGroup(Library_EggGroups(f), c_groups) && !In(kFemaleOnlySpecies, f) &&
                          !LaysNoEggs(f));
            }
        }
        if (listed) {
            PartnerList[n++] = int16_t(f);
        }
    }
    PartnerList[n] = -1;
}

void Library_ListFamilyMothers() {
    ListFamily(PartnerList);
}

void Library_ListFamilyMothersB() {
    // The same family as above, but in its own array, because switching to the fathers rewrites
    // PartnerList while the family grid is still shown.
    ListFamily(FamilyList);
}

void Library_DrawPartnerGrid(int32_t event, UiNode* node) {
    if (event != 1) {
        return;
    }
    // Init stored the grid's index in the node's value; the check keeps it within the four grids.
    const int32_t index = int32_t(node->value);
    if (index < 0 || index > 3) {
        return;
    }
    Academy_GridDrawInNode(&W().grids[index], node);
}

void Library_DrawPartnerFrame(int32_t event, UiNode* node) {
    // The value is 0 on the mothers' frame and 1 on the fathers', so only the current side gets
    // the cursor corners.
    if (event != 1 || int32_t(node->value) != PartnerSide) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    // The corners stand 5 outside the node on every side: x 20 and width 60 become x 15 and width
    // 70.
    Window_DrawCursorCorners(origin[0] + node->x - 5, origin[1] + node->y - 5, node->width + 10, node->height + 10);
}

void Library_DrawPartnerPointer(int32_t event, UiNode* node) {
    // kro2 (value 0) marks the mothers' side, kro1 (value 1) the fathers'.
    if (event != 1 || int32_t(node->value) != PartnerSide) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    Academy_DrawShadeRect(origin[0] + node->x, origin[1] + node->y, node->width, node->height);
}

void Library_BuildPartnerGrid() {
    Work& w = W();
    // The flag allows one push per pop. Init clears it with the work, so the first build always
    // pushes.
    if (w.region_pushed == 0) {
        AcademyLib_PushRegion(HeapTag("FICN"));
        w.region_pushed = 1;
    }
    AcademyGrid& g = w.grids[kMainGrid];
    Academy_GridSetUp(&g, w.windows[2], 3, 3);
    // A male-only or female-only species uses the fathers' list whatever PartnerSide holds. The
    // mothers' side of a normal species and the unknown class take the family.
    const bool fathers = (PartnerClass == kPartnersNormal && PartnerSide == 1) || PartnerClass == kMaleOnly ||
                         PartnerClass == kFemaleOnly;
    if (fathers) {
        Library_ListFathers();
    } else {
        Library_ListFamilyMothers();
    }
    // Male-only and female-only match neither branch and keep the node settings made by init.
    if (PartnerClass == kPartnersNormal) {
        Academy_SetNodeBits(w.pluses[0], kUiDraws, PartnerSide == 0);
        Academy_SetNodeBits(w.pluses[1], kUiDraws, PartnerSide == 1);
        Show(w.pointers[0], PartnerSide == 1);
        Show(w.pointers[1], PartnerSide == 0);
    } else if (PartnerClass == kGenderUnknown) {
        Academy_SetNodeBits(w.pluses[0], kUiDraws, false);
        Academy_SetNodeBits(w.pluses[1], kUiDraws, true);
        Show(w.pointers[0], false);
        Show(w.pointers[1], false);
    }
    // The list must be filled by now. Each of the page's three grids has its own job and tag; this
    // one takes D and EGI1.
    Academy_GridSetList(&g, PartnerList, &gAcademyGridJobs[kGridJobD], HeapTag("EGI1"));
    g.input_mode = 2;
    // Set again on every build because the two sides can differ in length: 10 creatures give (10 -
    // 1) / 3 = 3, the last row's index.
    AcademyLib_InitScroll(&w.scroll, (g.count - 1) / 3, 60, 3, 10);
    Msg_SetNumberVar(2, g.count);
}

void Library_InitEggPartners() {
    Work& w = W();
    w = {};
    // A global that clearing the work does not touch, so it is set here to open on the mothers'
    // side.
    PartnerSide = 0;
    Academy_LoadTree(141);
    UiNode* tree = Academy_GetTree(141);
    AcademyLib_WalkTree(tree);
    static constexpr const char* kWindows[5] = {"wi_1", "wi_2", "wi_3", "wi_4", "wi_5"};
    // wi_1 and wi_5 both draw the fixed partners, but the class shows only one of them. wi_4 is
    // the one-column family window of a female-only species.
    static constexpr int32_t kWindowGrid[5] = {kFixedGrid, kFamilyGrid, kMainGrid, kFamilyColumn, kFixedGrid};
    for (int32_t i = 0; i < 5; i++) {
        w.windows[i] = AcademyLib_FindNode(tree, AcademyLib_Tag(kWindows[i]));
        Ui_SetNodeCallback(w.windows[i], Academy_Callback(Library_DrawPartnerGrid), uint64_t(kWindowGrid[i]));
    }
    static constexpr const char* kFrames[4] = {"wak1", "wak2", "wak4", "wak5"};
    for (int32_t i = 0; i < 4; i++) {
        w.frames[i] = AcademyLib_FindNode(tree, AcademyLib_Tag(kFrames[i]));
    }
    Ui_SetNodeCallback(w.frames[kFrame1], Academy_Callback(Library_DrawPartnerFrame), 0);
    Ui_SetNodeCallback(w.frames[kFrame2], Academy_Callback(Library_DrawPartnerFrame), 1);
    w.pointers[0] = AcademyLib_FindNode(tree, HeapTag("kro1"));
    w.pointers[1] = AcademyLib_FindNode(tree, HeapTag("kro2"));
    Ui_SetNodeCallback(w.pointers[0], Academy_Callback(Library_DrawPartnerPointer), 1);
    Ui_SetNodeCallback(w.pointers[1], Academy_Callback(Library_DrawPartnerPointer), 0);
    w.pluses[0] = AcademyLib_FindNode(tree, HeapTag("pls1"));
    w.pluses[1] = AcademyLib_FindNode(tree, HeapTag("pls2"));
    w.status = AcademyLib_FindNode(tree, HeapTag("slif"));
    Academy_SetTextEntry(w.status, 59, 261, kWhere);
    // Hidden until the end of init, when the main grid's count has been put in message variable 2.
    Academy_SetNodeBits(w.status, kUiDraws, false);
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("c_u_"), &w.arrows[0]);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("c_l_"), &w.arrows[1]);

    PartnerClass = uint16_t(Library_PartnerClassOf(LibrarySpecies));
    if (PartnerClass == kMaleOnly) {
        Academy_SetTextEntry(w.status, 59, 262, kWhere);
    } else if (PartnerClass == kFemaleOnly) {
        Academy_SetTextEntry(w.status, 59, 263, kWhere);
    } else if (PartnerClass == kGenderUnknown) {
        Academy_SetTextEntry(w.status, 59, 264, kWhere);
        Academy_SetTextEntry(AcademyLib_FindNode(tree, HeapTag("mesu")), 59, 251, kWhere);
        Academy_SetTextEntry(AcademyLib_FindNode(tree, HeapTag("osu_")), 59, 251, kWhere);
    }
    // Three layouts come from four classes: normal uses the first two frames and windows,
    // female-only has wak4 with wi_4, and male-only and unknown share wak5 with wi_5.
    const bool normal = PartnerClass == kPartnersNormal, female = PartnerClass == kFemaleOnly;
    Show(w.frames[kFrame1], normal);
    Show(w.frames[kFrame2], normal);
    Show(w.windows[0], normal);
    Show(w.windows[1], normal);
    Show(w.frames[kFrame4], female);
    Show(w.windows[3], female);
    Show(w.frames[kFrame5], !normal && !female);
    Show(w.windows[4], !normal && !female);
    if (!normal) {
        Show(w.pluses[0], false);
        Show(w.pointers[0], false);
        Show(w.pointers[1], false);
    }
    const char* name = LibrarySpecies >= 1 && LibrarySpecies <= 251 ? Text_GetSpeciesName(LibrarySpecies) : nullptr;
    Msg_SetStringVar(25, name != nullptr ? name : "");
    // A female-only species has no fixed-partner window, so that grid is left empty and its family
    // column is used instead.
    if (!female) {
        AcademyGrid& g = w.grids[kFixedGrid];
        Academy_GridSetUp(&g, w.windows[normal ? 0 : 4], 1, 1);
        for (int32_t i = 0; i < kFixedPartners; i++) {
            w.fixed[i] = gLibraryFixedPartners[i];
        }
        // The eight partners fill indexes 0-7; the -1 that ends the list takes index 8, the last
        // of the array.
        w.fixed[kFixedPartners] = -1;
        Academy_GridSetList(&g, w.fixed, &gAcademyGridJobs[kGridJobE], HeapTag("EGI2"));
        g.input_mode = 2;
    }
    Library_ListFamilyMothersB();
    // Grid, window and size must change together: female-only uses the one-by-one column in wi_4,
    // the others two by three in wi_2.
    AcademyGrid& family = w.grids[female ? kFamilyColumn : kFamilyGrid];
    Academy_GridSetUp(&family, w.windows[female ? 3 : 1], female ? 1 : 2, female ? 1 : 3);
    Academy_GridSetList(&family, FamilyList, &gAcademyGridJobs[kGridJobF], HeapTag("EGI3"));
    family.input_mode = 2;
    // Comes after the class, side and windows are set, since the build reads all of them.
    Library_BuildPartnerGrid();
    Academy_SetNodeBits(w.status, kUiDraws, true);
}

int32_t Library_UpdateEggPartners() {
    Work& w = W();
    AcademyGrid& g = w.grids[kMainGrid];
    int32_t next = 29;
    // Keys are looked at only when the grid answers 0 and is not moving, so the region is not
    // popped or the list replaced in the middle of a scroll.
    if (Academy_GridUpdate(&g) == 0 && g.moving == 0) {
        const uint16_t pressed = Academy_Pressed();
        if ((pressed & kB) != 0) {
            Academy_PlaySound(kSoundEventBack);
            if (w.region_pushed != 0) {
                // Popping only when the flag is set, and clearing it, keeps pushes and pops
                // paired.
                AcademyLib_PopRegion(HeapTag("FICN"));
                w.region_pushed = 0;
            }
            next = 28;
        } else if (PartnerClass == kPartnersNormal) {
            const uint16_t before = PartnerSide;
            // Up leads only from fathers to mothers and down only back. Any other press leaves the
            // side alone, so nothing is rebuilt.
            if (PartnerSide == 1 && (pressed & kUp) != 0) {
                PartnerSide = 0;
            } else if (PartnerSide == 0 && (pressed & kDown) != 0) {
                PartnerSide = 1;
            }
            if (PartnerSide != before) {
                Academy_PlaySound(kSoundEventCursor);
                if (w.region_pushed != 0) {
                    // The pop has to come before the build: with the flag still set, the build
                    // would not push a new region for the new list.
                    AcademyLib_PopRegion(HeapTag("FICN"));
                    w.region_pushed = 0;
                }
                Library_BuildPartnerGrid();
            }
        }
    }
    // Stepped every frame, also while the grid moves and takes no keys.
    AcademyLib_StepScroll(&w.scroll, g.cursor_row);
    AcademyLib_PulseArrowUp(&w.arrows[0], gAcademyFrameCounter);
    AcademyLib_PulseArrowDown(&w.arrows[1], gAcademyFrameCounter);
    return next;
}

void Library_DrawEggPartners() {
    Work& w = W();
    // The arrows follow the main grid alone; the grids themselves are drawn by their window nodes'
    // callbacks.
    const AcademyGrid& g = w.grids[kMainGrid];
    Library_DrawScrollArrows(&w.scroll, g.cursor_row, w.arrows);
}
