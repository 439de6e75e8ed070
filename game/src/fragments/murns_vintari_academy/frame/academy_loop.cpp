// The academy's set-up and tear-down, its frame loop with the screen change rules and the exit
// fades, and the screen table.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/minigame.h"
#include "data/save.h"
#include "data/save_records.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/courses/academy_battle_course.h"
#include "fragments/murns_vintari_academy/lessons/academy_lesson_reader.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "fragments/murns_vintari_academy/items/library_controls.h"
#include "fragments/murns_vintari_academy/eggs/library_eggs.h"
#include "fragments/murns_vintari_academy/items/library_items.h"
#include "fragments/murns_vintari_academy/types/library_types.h"
#include "fragments/murns_vintari_academy/species/academy_species.h"
#include "fragments/murns_vintari_academy/menus/fragment44_205C30.h"
#include "fragments/murns_vintari_academy/courses/fragment44_212740.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/model_loader.h"
#include "models/model_views.h"
#include "pending/pending.h"
#include "sound/driver.h"

AcademyState gAcademy;

namespace {

constexpr uint32_t kRegionTag = HeapTag("VXLC");
constexpr uint32_t kWallTag = HeapTag("WALL");
constexpr uint32_t kLessonRegionTag = HeapTag("RscZ");
constexpr uint32_t kLessonSceneTag = HeapTag("OGSC");
constexpr uint32_t kWordTablesStart = 0x47B920;
constexpr uint32_t kWordTablesEnd = 0x47D310;

template <int N>
void LessonReaderInit() {
    Academy_InitLessonReader(N);
}

void LoadWordTables() {
    gAcademyWordTables = {};
    RomArchive* archive = Archive_Open(kWordTablesStart, kWordTablesEnd, kArchiveIndexOnly, 1);
    if (archive == nullptr) {
        std::fprintf(stderr, "[academy] the word tables are not in the image\n");
        return;
    }
    for (int32_t i = 0; i < kAcademyWordTables && uint32_t(i) < archive->count; i++) {
        auto* bytes = static_cast<uint8_t*>(Archive_GetEntry(archive, uint32_t(i)));
        if (bytes == nullptr) {
            continue;
        }
        // The entry's byte size, halved, is its number of words; the cartridge's are big-endian.
        const uint32_t words = std::min(archive->entries[i].size, Heap_GetBlockSize(bytes)) / 2;
        auto* table = reinterpret_cast<int16_t*>(bytes);
        for (uint32_t w = 0; w < words; w++) {
            table[w] = int16_t(uint16_t(bytes[2 * w] << 8 | bytes[2 * w + 1]));
        }
        gAcademyWordTables.words[i] = table;
        gAcademyWordTables.count[i] = words;
    }
}

void PopScreenRegions() {
    if (gAcademy.lesson_region_pushed != 0) {
        gAcademy.lesson_region_pushed = 0;
        AcademyLib_PopRegion(kLessonRegionTag);
    }
    if (gAcademy.lesson_scene_pushed != 0) {
        gAcademy.lesson_scene_pushed = 0;
        AcademyLib_PopRegion(kLessonSceneTag);
    }
    if (gAcademy.wall_pushed != 0) {
        gAcademy.wall_pushed = 0;
        AcademyLib_PopRegion(kWallTag);
    }
}

// Blanks the words the screens read: that changes the pad's record.
void BlankPad() {
    InputPad* pad = Input_PlayerPad[0];
    if (pad != nullptr) {
        pad->held = 0;
        pad->pressed = 0;
        pad->repeat = 0;
    }
}

}  // namespace

AcademyScreen gAcademyScreens[kAcademyScreens] = {
    /* 0 */ {},
    /* 1 */ {Academy_InitEntrance, Academy_RunEntrance, nullptr, 4},
    /* 2 */ {Academy_InitWaitScreen, Academy_RunWaitScreen, nullptr, -1},
    /* 3 */ {LessonReaderInit<2>, Academy_RunLessonReader, Academy_DrawLessonReader, 14},
    /* 4 */ {LessonReaderInit<3>, Academy_RunLessonReader, Academy_DrawLessonReader, 14},
    /* 5 */ {LessonReaderInit<4>, Academy_RunLessonReader, Academy_DrawLessonReader, 14},
    /* 6 */ {},
    /* 7 */ {Academy_InitTopicMenu, Academy_RunTopicMenu, Academy_DrawTopicMenu, 16},
    /* 8 */ {Academy_InitSpeciesSearch, Academy_RunSpeciesSearch, Academy_DrawSpeciesSearch, 16},
    /* 9 */ {Academy_InitSpeciesList, Academy_RunSpeciesList, Academy_DrawSpeciesList, -1},
    /* 10 */ {Academy_InitSpeciesPage, Academy_RunSpeciesPage, Academy_DrawSpeciesPage, -1},
    /* 11 */ {Library_InitSpeciesMoves, Library_UpdateSpeciesMoves, Library_DrawSpeciesMoves, -1},
    /* 12 */ {Library_InitEvolution, Library_UpdateEvolution, Library_DrawEvolution, -1},
    /* 13 */ {Library_InitMoveSearch, Library_UpdateMoveSearch, Library_DrawMoveSearch, 16},
    /* 14 */ {Library_InitMoveList, Library_UpdateMoveList, Library_DrawMoveList, 16},
    /* 15 */ {Library_InitMoveLearners, Library_UpdateMoveLearners, Library_DrawMoveLearners, -1},
    /* 16 */ {Library_InitTypeChart, Library_UpdateTypeChart, Library_DrawTypeChartArrows, 16},
    /* 17 */ {Library_InitTypeSpecies, Library_UpdateTypeSpecies, Library_DrawTypeSpecies, -1},
    /* 18 */ {Library_InitTypeMoves, Library_UpdateTypeMoves, Library_DrawTypeMoves, 16},
    /* 19 */ {Academy_InitBookShelf, Academy_RunBookShelf, Academy_DrawBookShelf, 16},
    /* 20 */ {Library_InitItemList, Library_UpdateItemList, Library_DrawItemList, 16},
    /* 21 */ {Library_InitControlsMenu, Library_UpdateControlsMenu, Library_DrawControlsMenu, 16},
    /* 22 */ {Library_InitControlsPage, Library_UpdateControlsPage, Library_DrawControlsPage, 16},
    /* 23 */ {Library_InitEggHub, Library_UpdateEggHub, nullptr, 16},
    /* 24 */ {Library_InitNameGroupGrid, Library_UpdateNameGroupGrid, Library_DrawNameGroupGrid, -1},
    /* 25 */ {Library_InitEggGroupGrid, Library_UpdateEggGroupGrid, Library_DrawEggGroupGrid, -1},
    /* 26 */ {Library_InitSpeciesEggGroup, Library_UpdateSpeciesEggGroup, Library_DrawSpeciesEggGroup, -1},
    /* 27 */ {Academy_InitGroupLists, Academy_RunGroupLists, Academy_DrawGroupLists, -1},
    /* 28 */ {Library_InitBabyGrid, Library_UpdateBabyGrid, Library_DrawBabyGrid, -1},
    /* 29 */ {Library_InitEggPartners, Library_UpdateEggPartners, Library_DrawEggPartners, -1},
    /* 30 */ {},
    /* 31 */ {Academy_InitBattleCourse, Academy_RunBattleCourse, Academy_DrawBattleCourse, 14},
    /* 32 */ {nullptr, Academy_RunBattleHandOver, Academy_DrawBattleCourse, -1},
    /* 33 */ {},
    /* 34 */ {},
    /* 35 */ {},
    /* 36 */ {Academy_InitCourseBoard, Academy_RunCourseBoard, nullptr, 4},
    /* 37 */ {},
    /* 38 */ {},
    /* 39 */ {},
};

int32_t Academy_RunBattleHandOver() {
    gAcademy.exit_code = 2;
    return 32;
}

int32_t Academy_HasAllMedals() {
    return (Progress_GetLastByte() & 7) == 7 ? 1 : 0;
}

int32_t Academy_IsQuesselUnlocked() {
    if (Game_GetLanguage() == 0) {
        return 1;
    }
    return (gAcademy.options[1] & 1) != 0 && Academy_HasAllMedals() != 0 ? 1 : 0;
}

void Academy_Open(int32_t argument, SessionPartyRef* link) {
    gAcademy.argument = uint16_t(argument);
    gAcademy.link = link;
    gAcademy.first_arrival = 1;
    // The overlay's own data starts afresh with each arrival.
    gAcademyCourseBoard = {};
    gAcademyBattleCourse = {};
    gAcademyBookShelf = {};
    gAcademyLessonStart = {};
    gAcademySpeciesSearch = {};
    gAcademySpeciesList = {};
    gAcademySpeciesPageInput = {};
    AcademyLib_ResetRegionStack();
    Heap_PushRegion(kRegionTag);
    Gfx_AllocDisplayLists(0x14000, 0);
    gAcademy.screen_context = Screen_Create(1, 0, 2, 0, 2, 1);
    Archive_OpenCommon(0x15F);
    Save_OpenBank(3);
    Settings_GetOptions(gAcademy.options);
    for (const uint16_t file : {27, 166}) {
        Sprite_LoadFile(file);
    }
    gAcademy.pointer_sprite = Sprite_Get(166, 0);
    Sprite_LoadFile(286);
    Sprite_LoadFile(174);
    LoadWordTables();
    Text_CreatePrinter(0x1C, 0);
    for (const int32_t file : {54, 59, 12}) {
        Msg_LoadFile(file);
    }
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
}

uint32_t Academy_Close() {
    AcademyLib_SaveProgress();
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    Input_ResetPads();
    Heap_PopRegion(kRegionTag);
    gAcademyWordTables = {};
    if (gAcademy.exit_code > 0) {
        return uint32_t(gAcademy.exit_code - 1);
    }
    gAcademy.exit_code = 1;
    return 0;
}

uint32_t Academy_Main(int32_t argument, SessionPartyRef* link) {
    Academy_Open(argument, link);
    Academy_Start();
    Screen_Open(gAcademy.screen_context);
    Academy_RunLoop();
    Screen_Close();
    return Academy_Close();
}

void Academy_Start() {
    ModelLoader_Init();
    gAcademy.exit_code = 0;
    gAcademy.model_view_state = 0;
    gAcademyFrameCounter = 0;
    gAcademy.background = nullptr;
    gAcademy.screen = 0;
    gAcademy.wall_pushed = gAcademy.lesson_region_pushed = gAcademy.lesson_scene_pushed = 0;
    AcademyLib_ForceFullRedraw(0);
    Academy_BuildTypeSpeciesLists();
    AcademyLib_ResetPalette();
    AcademyLib_BrightenPalette(0x14141400);
    Academy_ClearTreeSlots();
    SessionPartyRef* link = gAcademy.link;
    const QuizRequest* request = link != nullptr ? link->request : nullptr;
    switch (gAcademy.argument) {
        case 1:
            if (link != nullptr && link->rank <= 2) {
                Academy_SetScreen(31);
                Academy_SetBattleReturn();
            } else {
                Academy_SetScreen(36);
            }
            break;
        case 2: {
            const int32_t kind = request != nullptr ? request->kind : 0;
            if (kind <= 3) {
                Academy_SetCourseReturn(1, kind <= 1 ? 0 : kind - 1);
                Academy_SetScreen(36);
                break;
            }
            const int32_t book = request->book;
            if (request->rank_complete != 1) {
                Academy_SetLessonResumePoint(book, request->lesson_entry);
                Academy_SetScreen(3 + (book >= 0 && book <= 2 ? book : 0));
            } else {
                Academy_SetLessonReturn(book);
                Academy_SetScreen(36);
            }
            break;
        }
        default: Academy_SetScreen(1); break;
    }
}

void Academy_SetScreen(int32_t n) {
    if (n == gAcademy.screen) {
        return;
    }
    AcademyLib_ClearPatchNodes();
    gAcademy.screen = uint16_t(n);
    gAcademy.frames_on_screen = 0;
    std::memset(gAcademy.work, 0, sizeof gAcademy.work);
    Academy_FreeTrees();
    AcademyLib_ResetScissor();
    PopScreenRegions();
    AcademyLib_PushRegion(kWallTag);
    gAcademy.wall_pushed = 1;
    const AcademyScreen* s = n >= 0 && n < kAcademyScreens ? &gAcademyScreens[n] : nullptr;
    gAcademy.background = s != nullptr && s->background >= 0 ? Archive_GetRomt8File(s->background) : nullptr;
    if (s != nullptr && s->init != nullptr) {
        s->init();
    }
}

int32_t Academy_RunScreen() {
    const int32_t n = gAcademy.screen;
    if (n >= 0 && n < kAcademyScreens && gAcademyScreens[n].run != nullptr) {
        return gAcademyScreens[n].run();
    }
    return n;
}

void Academy_DrawScreen() {
    const int32_t n = gAcademy.screen;
    if (n >= 0 && n < kAcademyScreens && gAcademyScreens[n].draw != nullptr) {
        gAcademyScreens[n].draw();
    }
}

void Academy_DrawFrame() {
    Library_UpdateFamilyPortraits();
    Academy_UpdateSpeciesModel();
    Academy_RunGridJobs();
    Screen_BeginDraw();
    if (AcademyLib_NeedsFullRedraw() == 0) {
        AcademyLib_DrawPatches(gAcademy.background);
    } else if (gAcademy.background != nullptr) {
        Academy_ResetRenderMode();
        Gfx_DrawScreenImage(gAcademy.background);
    }
    Academy_DrawTrees();
    AcademyLib_ApplyScissor();
    Academy_DrawScreen();
    Academy_GridCheckScratch();
    Screen_PresentFrame();
    if (gAcademy.change_scheduled != 0) {
        Academy_SetScreen(gAcademy.next_screen);
        gAcademy.change_scheduled = 0;
    }
    gAcademyFrameCounter++;
    if (gAcademy.frames_on_screen < 1000) {
        gAcademy.frames_on_screen++;
    }
}

int32_t Academy_StepFade(int32_t state) {
    switch (state) {
        case 0: return Screen_GetFadeState() == 0 ? 1 : 0;
        case 1:
            if (gAcademy.exit_code <= 0) {
                return 1;
            }
            if (gAcademy.exit_code == 2) {
                gAcademy.exit_hold = int16_t(AcademyLib_Frames(10));
                return 2;
            }
            Screen_SetFillColor(0xFFFF);
            Screen_FadeOut(AcademyLib_Frames(5));
            if (gAcademy.exit_code == 1) {
                Sound_FadeOutAllInFrames(AcademyLib_Frames(5));
            }
            return 3;
        case 2:
            if (gAcademy.exit_hold > 0) {
                gAcademy.exit_hold--;
                return 2;
            }
            Screen_SetFillColor(0x0001);
            Screen_FadeOut(AcademyLib_Frames(5));
            Sound_FadeOutAllInFrames(AcademyLib_Frames(5));
            return 3;
        case 3: return Screen_GetFadeState() == 1 ? 4 : 3;
        default: return 4;
    }
}

int32_t Academy_LoopFrame(int32_t state) {
    Input_ReadPads();
    std::memcpy(gAcademy.pad_copy, &Input_ReadPad(0), std::min(sizeof gAcademy.pad_copy, sizeof(InputPad)));
    if (state != 1 || gAcademy.frames_on_screen < 4 || gAcademy.change_pending != 0) {
        BlankPad();
    }
    AcademyLib_MarkScreenMoving();
    const int32_t r = Academy_RunScreen();
    if (r != gAcademy.screen) {
        gAcademy.change_pending = 1;
        gAcademy.hold = 4;
        gAcademy.change_scheduled = 1;
        gAcademy.next_screen = int16_t(r);
    } else if (gAcademy.change_pending != 0) {
        if (--gAcademy.hold < 0) {
            gAcademy.change_pending = 0;
        }
    }
    if (gAcademy.model_view_state == 1) {
        gAcademy.model_image = ModelView_Render(static_cast<ModelView*>(gAcademy.model_view));
        gAcademy.model_view_state = 2;
    }
    Academy_DrawFrame();
    return Academy_StepFade(state);
}

void Academy_RunLoop() {
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(AcademyLib_Frames(5));
    gAcademy.change_pending = 0;
    gAcademy.change_scheduled = 0;
    gAcademy.lesson_scene_pushed = 0;
    Academy_CancelGridJobs();
    AcademyLib_ForceFullRedraw(12);
    for (int32_t state = 0; state != 4;) {
        state = Academy_LoopFrame(state);
    }
}
