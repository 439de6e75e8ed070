// The reference library's egg-group section: the hub of three cards (screen 23), the creature
// grids of a letter group, an egg group, the babies of a letter group and one creature's single
// group (screens 24, 25, 28, 26), and the egg combinations of a baby creature (screen 29). The hub's
// state and list positions survive the grids, so B on a grid returns to the open list; the name
// and baby grids keep their place while a deeper page is open. Egg groups, species and the
// overlay's tables come from the cartridge: lists are bounded by their storage. Game main thread
// only.
#pragma once

#include <cstdint>

#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/library/library_egg_groups.h"

extern int16_t LibraryNameGroup;  // while 26 or 27 is shown: the chosen species
extern int16_t LibraryBabyGroup;
extern int16_t LibraryEggGroup;  // the hub's group entry 0-15
extern uint16_t LibrarySpecies;

void Library_ResetNameGridScroll();
void Library_ResetBabyGridScroll();

// ---- Screen 23 ----

enum EggHubState : uint16_t {
    kHubCards = 0,
    kHubNameList = 1,
    kHubBabyList = 2,
    kHubGroupList = 3,
    kHubOpening = 4,  // 4-6: the name, baby, group card opening
    kHubClosing = 7,  // 7-9: closing
};
enum EggHubCard : int16_t { kNameCard = 0, kBabyCard = 1, kGroupCard = 2 };
extern uint16_t HubState;
extern int16_t HubCursor;
extern int16_t HubGroupColumn, HubGroupRow;

void Library_ResetEggHub();
void Library_InitEggHub();
int32_t Library_UpdateEggHub();
void Library_HideHubCards();
void Library_HighlightHubCard();
void Library_DrawNameGroupMenu(int32_t event, UiNode* node);
void Library_DrawEggGroupMenu(int32_t event, UiNode* node);
void Library_DrawBabyGroupMenu(int32_t event, UiNode* node);

struct LibraryEggHubWork {
    AcademyScaledSprite cards[3];  // name, umar (baby), grup (group)
    UiNode* card_nodes[3];
    UiNode* captions[3];  // n_f_, u_f_, g_f_
    UiNode* windows[3];  // n_wi, u_wi, rbkw
    UiNode* pointers[3];  // te_1, te_2, te_3
    UiNode* lists[3];  // nnnn, uuuu, gggg
    float chosen_centre[2];
    AcademyTextItem names[10], babies[10], groups[16];
    int16_t counts[3];  // names, babies, groups
    AcademyBar title_bar;
};

// ---- Screens 24, 25, 26, 28 ----

struct LibraryEggGridWork;
// The nodes the grid pages of 24, 25 and 28 share: pic0 in picc's colours, the status line
// (entry 28, hidden until the page is built; answered), the bar ends, the arrows and wi_1. A node
// of the wrong kind is reported under `where`, the calling page's source file.
UiNode* Library_InitGridPageNodes(UiNode* tree, LibraryEggGridWork& w, const char* where);
// What the name and baby grids keep while a deeper page is open.
struct LibraryGridReturn {
    AcademyGrid grid;
    int16_t position;
    int32_t grid_saved;
    AcademyScroll scroll;
    int32_t scroll_saved;
};
extern LibraryGridReturn gNameGridReturn, gBabyGridReturn;

void Library_InitNameGroupGrid();
int32_t Library_UpdateNameGroupGrid();
void Library_DrawNameGroupGrid();
void Library_InitEggGroupGrid();
int32_t Library_UpdateEggGroupGrid();
void Library_DrawEggGroupGrid();
void Library_InitBabyGrid();
int32_t Library_UpdateBabyGrid();
void Library_DrawBabyGrid();
void Library_InitSpeciesEggGroup();
int32_t Library_UpdateSpeciesEggGroup();
void Library_DrawSpeciesEggGroup();
void Library_DrawGroupWindow(int32_t event, UiNode* node);
// What the name and baby grids (24, 28) share: the set-up of a letter group of word table 0 (its
// babies only when `babies`, its wrong-kind nodes reported under `where`), kept in `back` while a
// deeper page is open; the frame, whose A answers the chosen creature (0 for none) and whose B
// sets `next` to the hub; the draw.
void Library_InitLetterGrid(LibraryGridReturn& back, int16_t& position, bool babies, const char* where);
int32_t Library_RunLetterGrid(LibraryGridReturn& back, int16_t position, int32_t* next);
void Library_DrawLetterGrid();

struct LibraryEggGridWork {
    AcademyGrid grid;
    AcademyScroll scroll;
    UiNode* frame;  // wi_1
    AcademyScaledSprite arrows[2];  // ya1u, ya1s
    AcademyScaledSprite prompt;  // abtn
    AcademyBar title_bar;
    int16_t list[kEggListRoom];
    char text[64];
};


// ---- Screen 29 ----

enum PartnerClasses : uint16_t { kPartnersNormal = 0, kMaleOnly = 1, kFemaleOnly = 2, kGenderUnknown = 3 };
extern uint16_t PartnerClass, PartnerSide;
extern int16_t PartnerList[kEggListRoom];
extern int16_t FamilyList[kEggListRoom];

int32_t Library_PartnerClassOf(int32_t species);
void Library_ListFathers();
void Library_ListFamilyMothers();
void Library_ListFamilyMothersB();
void Library_BuildPartnerGrid();
void Library_InitEggPartners();
int32_t Library_UpdateEggPartners();
void Library_DrawEggPartners();
void Library_DrawPartnerGrid(int32_t event, UiNode* node);
void Library_DrawPartnerFrame(int32_t event, UiNode* node);
void Library_DrawPartnerPointer(int32_t event, UiNode* node);

struct LibraryEggPartnersWork {
    AcademyGrid grids[4];  // main, fixed partners, family (two columns), family (one column)
    AcademyScroll scroll;
    UiNode* windows[5];  // wi_1-wi_5
    UiNode* frames[4];  // wak1, wak2, wak4, wak5
    UiNode* pointers[2];  // kro1, kro2
    UiNode* pluses[2];  // pls1, pls2
    UiNode* status;  // slif
    AcademyScaledSprite arrows[2];  // c_u_, c_l_
    AcademyBar title_bar;
    int32_t region_pushed;
    int16_t fixed[9];
};
