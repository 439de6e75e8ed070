// The academy's entry body: the set-up (the region, lists, screen context, files, word tables,
// printer), the start screen by the entry argument, the frame loop and the tear-down (the progress
// block sealed and bank 3 written, all freed).
//
// The set-up and tear-down (`Academy_Open`, `Academy_Close`: the region, the lists, the screen
// context, the files, the word tables, the printer; the overlay's data reset at each arrival) and
// the start screen by the entry argument (`Academy_Start`, with the course board's and the lesson
// reader's return marks).
#include <algorithm>
#include <cstdio>

#include "data/minigame.h"
#include "data/save.h"
#include "data/save_records.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/courses/academy_battle_course.h"
#include "fragments/murns_vintari_academy/courses/academy_course_board.h"
#include "fragments/murns_vintari_academy/entry/academy_entry.h"
#include "fragments/murns_vintari_academy/items/academy_book_shelf.h"
#include "fragments/murns_vintari_academy/lessons/academy_lesson_reader.h"
#include "fragments/murns_vintari_academy/species/academy_species.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/model_loader.h"
#include "pending/pending.h"

namespace {

constexpr uint32_t kRegionTag = HeapTag("VXLC");
constexpr uint32_t kWordTablesStart = 0x47B920;
constexpr uint32_t kWordTablesEnd = 0x47D310;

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

}  // namespace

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

