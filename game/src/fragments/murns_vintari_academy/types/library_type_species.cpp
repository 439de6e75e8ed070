// Screen 17 (the console's fragment44_204950): the creatures that have one chart type (or one pair
// of types) as a scrolling grid of cards; the type chart builds the list before it opens it.
//
// Screen 17, the creatures of one type or pair (a grid that pages while up or down is held; the
// title takes the overlay's one- or two-name format, rows `gLibraryTypeTitleFormats`).
#include <cstdio>
#include <cstring>
#include <string>

#include "data/species.h"
#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/murns_vintari_academy/library/library_moves.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "fragments/murns_vintari_academy/types/library_types.h"
#include "game_link.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"

// Filters the creature order by chart type into a list ended by -1 and shows it as a grid six
// cards wide. One of the two list functions must run before Library_InitTypeSpecies, since it
// leaves the list, its count and LibraryChartTypes in globals. Init takes the layout and title
// from whether those two types are equal, then hands the list to the grid. From then on the grid
// owns the cursor, and the scroll and arrows follow its row each frame.
int16_t TypeSpeciesList[kTypeSpeciesRoom + 1];
int16_t TypeSpeciesCount;

namespace {

constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_204950";
constexpr uint16_t kB = 0x4000;
constexpr int32_t kSpeciesCount = 251;
constexpr int32_t kTitleFormatBytes = 32;

// Walks the creature order, keeping each species the test accepts.
template <typename Keep>
void ListSpecies(Keep keep) {
    int32_t n = 0;
    for (int32_t position = 1; position <= kSpeciesCount && n < kTypeSpeciesRoom; position++) {
        const int32_t species = Library_SpeciesAt(position);
        if (species < 1 || species > kSpeciesCount) {
            continue;
        }
        if (keep(Library_SpeciesTypeIndex(species, 0), Library_SpeciesTypeIndex(species, 1))) {
            TypeSpeciesList[n++] = int16_t(species);
        }
    }
    // At most 251 species are stored and the array has one element more, so the end mark fits even
    // when every position is kept. An empty list is just the -1.
    TypeSpeciesList[n] = -1;
    TypeSpeciesCount = int16_t(n);
}

// The type page's title: the overlay's format for one name or for two, each "%s" taking the next.
void FormatTitle(char* out, int32_t size, int32_t format, const char* first, const char* second) {
    const char* f = reinterpret_cast<const char*>(&gLibraryTypeTitleFormats[format * kTitleFormatBytes]);
    // A format may fill its whole 32-byte row without a terminating zero, so the length is bounded
    // by the row.
    const std::string s(f, strnlen(f, kTitleFormatBytes));
    std::string result;
    const char* names[2] = {first, second};
    int32_t used = 0;
    for (size_t i = 0; i < s.size(); i++) {
        if (s.compare(i, 2, "%s") == 0 && used < 2) {
            result += names[used++];
            i++;
        } else {
            result += s[i];
        }
    }
    std::snprintf(out, size_t(size), "%s", result.c_str());
}

using SpeciesWork = LibraryTypeSpeciesWork;

SpeciesWork& S() {
    return *Academy_Work<SpeciesWork>();
}

}  // namespace

void Library_ListSpeciesOfType(int32_t type) {
    ListSpecies([type](int32_t first, int32_t second) { return first == type || second == type; });
    // Equal entries are what tells Init to use the one-name title and layout.
    LibraryChartTypes[0] = LibraryChartTypes[1] = uint8_t(type);
}

void Library_ListSpeciesOfTypePair(int32_t a, int32_t b) {
    ListSpecies([a, b](int32_t first, int32_t second) {
        // For the pair 3 and 7 this keeps (3, 7) and (7, 3) but not (3, 3), whereas listing type 3
        // alone keeps all of them.
        return (first == a && second == b) || (first == b && second == a);
    });
    LibraryChartTypes[0] = uint8_t(a);
    LibraryChartTypes[1] = uint8_t(b);
}

void Library_InitTypeSpecies() {
    SpeciesWork& w = S();
    w = {};
    const bool single = LibraryChartTypes[0] == LibraryChartTypes[1];
    const int32_t script = single ? 137 : 146;
    Academy_LoadTree(script);
    UiNode* tree = Academy_GetTree(script);
    AcademyLib_WalkTree(tree);
    Academy_SetTextEntry(AcademyLib_FindNode(tree, HeapTag("titl")), 59, 195, kWhere);
    if (single) {
        FormatTitle(w.title, int32_t(sizeof w.title), 0, Library_TypeName(LibraryChartTypes[0]), "");
    } else {
        FormatTitle(w.title, int32_t(sizeof w.title), 1, Library_TypeName(LibraryChartTypes[0]),
                    Library_TypeName(LibraryChartTypes[1]));
    }
    Msg_SetStringVar(61, w.title);
    Academy_SetTextEntry(AcademyLib_FindNode(tree, HeapTag("slif")), 59, 28, kWhere);
    Msg_SetNumberVar(2, TypeSpeciesCount);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya1u"), &w.arrows[0]);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya1s"), &w.arrows[1]);
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    // The one-type layout hides this node; the pair layout leaves it as loaded.
    if (single) {
        Academy_SetNodeBits(AcademyLib_FindNode(tree, HeapTag("abtn")), kUiVisible, false);
    }
    w.frame = AcademyLib_FindNode(tree, HeapTag("wi_1"));
    AcademyGrid& g = w.grid;
    Academy_GridSetUp(&g, w.frame, 6, 3);
    Academy_GridSetSpeciesList(&g, TypeSpeciesList);
    g.input_mode = 1;
    // The 6 and 3 must match the grid set up above. Twenty species give a last row of 19 / 6 = 3;
    // an empty list gives -1 / 6, which truncates to row 0.
    AcademyLib_InitScroll(&w.scroll, (TypeSpeciesCount - 1) / 6, 60, 3, 10);
}

int32_t Library_UpdateTypeSpecies() {
    SpeciesWork& w = S();
    AcademyGrid& g = w.grid;
    int32_t next = 17;
    // B leaves for the chart only in a frame where the grid update returns 0. The grid runs first
    // so that the scroll below gets this frame's cursor row.
    if (Academy_GridUpdate(&g) == 0 && (Academy_Pressed() & kB) != 0) {
        Academy_PlaySound(kSoundEventBack);
        next = 16;
    }
    AcademyLib_StepScroll(&w.scroll, g.cursor_row);
    AcademyLib_PulseArrowUp(&w.arrows[0], gAcademyFrameCounter);
    AcademyLib_PulseArrowDown(&w.arrows[1], gAcademyFrameCounter);
    return next;
}

void Library_DrawTypeSpecies() {
    SpeciesWork& w = S();
    const AcademyGrid& g = w.grid;
    // Without a frame node the grid is drawn with a clip width of 0.
    Academy_GridDrawClipped(&w.grid, w.frame != nullptr ? w.frame->width : 0, 260, false);
    Library_DrawScrollArrows(&w.scroll, g.cursor_row, w.arrows);
}
