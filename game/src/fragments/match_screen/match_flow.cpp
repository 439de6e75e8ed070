// The match screen's entry: set-up and tear-down inside "EYEC", the dispatch to the sequences
// inside "mprc", the context's set-up with the trainer table (rows that lie wholly inside the entry
// count, at most 16 shown, one "[match]" line for a cut table; tables 69-71 show their odd rows),
// the round-select pre-screen, and the trainer pictures it resolves for the battle.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/format_check.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "kernel/rom.h"
#include "pending/pending.h"
#include "fragments/match_screen/match_screen_hooks.h"

namespace {

// Static storage, reused by each run: MatchScreen_InitContext clears it again, and MatchScreen_Run
// can still read its result after popping the "EYEC" region.
MatchScreenContext g_context;
// The caller's record, not owned here. MatchScreen_Run sets it before MatchScreen_InitContext
// reads through it; it is null until the first run.
MatchRecord* g_record;
// MatchScreen_RunRoundSelect takes no argument, so its context is handed over here first; with
// null it returns at once.
MatchScreenContext* g_round_select;
// 0 hides only the round-select window. The loop still reads the pad, so the row or seed can
// change unseen. MatchScreen_RoundSelectWindow returns a reference to it, so a write takes effect
// when the loop next tests it.
int32_t g_round_window = 1;

constexpr uint32_t kMatchDisplayListBytes = 0x20000;
constexpr int32_t kArgumentRoundSelect = 0;
constexpr int32_t kArgumentBefore = 1;
constexpr int32_t kArgumentAfter = 2;

// The context bytes cleared at set-up: everything but the saved-party header.
constexpr size_t kClearedBytes = offsetof(MatchScreenContext, saved_header);

// `first` is the side's first entry in participants and `bit` its bit in picture_variants. Team
// records use entries 0-1 and 2-3 with bits 0 and 2; the others use entries 0 and 1 with bits 0
// and 1. With no teams and picture_variants 2, side 1 gets (2 >> 1) & 1 = 1.
void SetUpSide(MatchSide& side, const MatchRecord* record, int first, int bit) {
    side.participants[0] = uint8_t(record->participants[first]);
    side.participants[1] = kMatchNobody;
    if (record->team_mode != 0) {
        const bool second = uint8_t(record->participants[first + 1]) != kMatchNobody;
        side.player_count = second ? 2 : 1;
        if (second) {
            side.participants[1] = uint8_t(record->participants[first + 1]);
        }
    } else {
        side.player_count = 1;
    }
    // ResolvePicture reads the variant only for a one-player side, so a pair gets none.
    if (side.player_count == 1) {
        side.picture_variant = (record->picture_variants >> bit) & 1;
    }
}

// The round-select step: 0 waits for the fade, 1 reads the pad, 3 ends.
int32_t RoundSelectStep(MatchScreenContext* c, int32_t step) {
    // The pad is first looked at on the frame after the fade has ended, so a press made during the
    // fade is dropped.
    if (step == 0) {
        return Screen_GetFadeState() == 0 ? 1 : 0;
    }
    const uint16_t repeat = Input_Repeated(0);
    const uint16_t pressed = Input_Pressed(0);
    // In this mode up and down change the seed and leave selected_row at the match index, so
    // MatchScreen_RunRoundSelect writes no new round back.
    if (c->record->mode == 0x500) {
        if (repeat & 0x0800) {
            c->draw_seed++;
        }
        if (repeat & 0x0400) {
            c->draw_seed--;
        }
    } else if (c->shown_rows > 0) {
        if (repeat & 0x0800) {
            // Both directions wrap: with 5 shown rows, up from 0 gives 4 and down from 4 gives 0.
            // The test for shown_rows above 0 matters here, since an empty list would turn 0 into
            // -1.
            c->selected_row = c->selected_row <= 0 ? int16_t(c->shown_rows - 1) : int16_t(c->selected_row - 1);
        }
        if (repeat & 0x0400) {
            c->selected_row = c->selected_row >= c->shown_rows - 1 ? 0 : int16_t(c->selected_row + 1);
        }
    }
    return (pressed & 0x8000) != 0 ? 3 : 1;
}

// A format string of the fragment's data, cut at its end, taken only when it asks for exactly the
// arguments given (`kinds`, Format_Takes); else the screen's own.
const char* Format(const uint8_t* bytes, size_t size, char* out, const char* kinds, const char* builtin) {
    // `out` needs size + 1 bytes, and must outlive the returned pointer, which may point into it.
    std::memcpy(out, bytes, size);
    out[size] = '\0';
    return Format_Takes(out, kinds, 4) ? out : builtin;
}

MatchPicture ResolvePicture(const MatchScreenContext* c, int side) {
    const MatchRecord* r = c->record;
    const MatchSide& s = c->sides[side];
    // A signed byte: 0xFF reads as -1 and means the record fixes no picture for this side. Any
    // other value wins over the participant rules below.
    if (int8_t(r->picture_files[side]) != -1) {
        return {int8_t(r->picture_files[side]), int8_t(r->picture_images[side])};
    }
    // The high bit selects the picture stored for the current match. An index past the shown rows
    // falls back to file 0, image 0 instead of reading beyond row_picture.
    if ((s.participants[0] & 0x80) != 0) {
        const int32_t index = r->match_index;
        return index < kMatchShownRowLimit ? c->row_picture[index] : MatchPicture{0, 0};
    }
    if (s.player_count == 1) {
        // The image number is the reverse of the variant: variant 0 takes image 1, variant 1 takes
        // image 0.
        return {64, int16_t(s.picture_variant == 0 ? 1 : 0)};
    }
    return {65, 0};
}

}  // namespace

MatchScreenContext* MatchScreen_Context() {
    return &g_context;
}
MatchRecord* MatchScreen_CurrentRecord() {
    return g_record;
}
int32_t& MatchScreen_RoundSelectWindow() {
    return g_round_window;
}

// Takes the smaller of the count in byte 0 and the whole rows that fit after the header: a count
// of 5 with room for three and a half rows gives 3. The size test comes first because the
// subtraction is unsigned and would wrap for a block shorter than the header.
int32_t MatchScreen_TableRowCount(const uint8_t* table, uint32_t size, int32_t index) {
    if (table == nullptr || size < kTrainerTableHeader) {
        return 0;
    }
    const int32_t given = table[0];
    const int32_t fit = int32_t((size - kTrainerTableHeader) / kTrainerRowSize);
    if (given > fit) {
        std::fprintf(stderr, "[match] trainer table %d: %d rows given, %d fit in its %u bytes\n", index, given, fit,
                     size);
        return fit;
    }
    return given;
}

// The limit is table_rows, not shown_rows, because `row` is a place in the table itself: a table
// showing its odd rows uses numbers above its shown count.
const uint8_t* MatchScreen_TableRow(const MatchScreenContext* c, int32_t row) {
    if (c->trainer_table == nullptr || row < 0 || row >= c->table_rows) {
        return nullptr;
    }
    return c->trainer_table + kTrainerTableHeader + size_t(row) * kTrainerRowSize;
}

// Turns a place in the shown list into a table row; in an odd-row table position 2 is row 5. The
// -1 for a bad position makes MatchScreen_TableRow return null, so MatchScreen_CurrentRow can
// chain the two without a test.
int32_t MatchScreen_OrderRow(const MatchScreenContext* c, int32_t position) {
    if (position < 0 || position >= c->shown_rows || position >= kMatchShownRowLimit) {
        return -1;
    }
    return c->row_order[position];
}

const uint8_t* MatchScreen_CurrentRow(const MatchScreenContext* c) {
    return MatchScreen_TableRow(c, MatchScreen_OrderRow(c, c->record->match_index));
}

void MatchScreen_InitContext(MatchScreenContext* c) {
    RomArchive* archive = Archive_Open(RomTable_GetOffset(11), 0, 1, 0);
    // Also zeroes the table pointer and the row counts, so a record without a table ends up with
    // no shown rows.
    std::memset(c, 0, kClearedBytes);
    MatchRecord* r = g_record;
    const int32_t n = r->opponent_table;
    if (n >= 0 && archive != nullptr) {
        auto* table = static_cast<uint8_t*>(MatchScreenHooks_DbgBattleTable(archive, n));
        if (table != nullptr) {
            // Both hooks get the table before its count byte is read, so the row count sees what
            // they change there.
            MatchScreenHooks_HarderRivalApply(table, r->mode, r->second_round);
            MatchScreenHooks_ExtraTrainerTestTable(table, n);
            uint32_t size = Heap_GetBlockSize(table);
            // The heap block can be larger than the entry it holds, so the smaller size counts: a
            // block of 1040 bytes for an entry of 1030 gives 1030.
            if (uint32_t(n) < archive->count && archive->entries[n].size < size) {
                size = archive->entries[n].size;
            }
            c->trainer_table = table;
            c->table_rows = int16_t(MatchScreen_TableRowCount(table, size, n));
        }
    }
    if (MatchScreen_Group(r->mode) == 7 && r->sub_mode == 3 && archive != nullptr) {
        c->extra_table = static_cast<const uint8_t*>(Archive_GetEntry(archive, 5));
    }
    c->record = r;
    c->selected_row = int16_t(r->match_index);
    if (c->trainer_table != nullptr) {
        const bool odd = func_8006AFB4(n);
        // Halving rounds down, which keeps 2 * i + 1 inside the table: 9 rows show 4, namely rows
        // 1, 3, 5 and 7.
        const int32_t rows = odd ? c->table_rows / 2 : c->table_rows;
        c->shown_rows = int16_t(rows < kMatchShownRowLimit ? rows : kMatchShownRowLimit);
        for (int32_t i = 0; i < c->shown_rows; i++) {
            c->row_order[i] = int16_t(odd ? 2 * i + 1 : i);
        }
    }
    c->result = 0;
    SetUpSide(c->sides[0], r, 0, 0);
    if (r->team_mode != 0) {
        SetUpSide(c->sides[1], r, 2, 2);
    } else {
        SetUpSide(c->sides[1], r, 1, 1);
    }
    Save_LoadSuspendedParty(c->saved_header, nullptr);
    MatchScreen_InitTrails();
}

void MatchScreen_SetRoundSelectContext(MatchScreenContext* context) {
    g_round_select = context;
}

void MatchScreen_DrawRoundSelect(MatchScreenContext* c) {
    static constexpr uint8_t kTop[3] = {0, 0, 30};
    static constexpr uint8_t kBottom[3] = {0, 0, 150};
    Window_DrawGradient(100, 120, 320, 280, kTop, kBottom);
    Text_Begin();
    Text_SetFont(8, 0);
    Text_SetColor(255, 255, 255, 255);
    // Format adds a terminator, so the format arrays passed with this buffer may be at most 16
    // bytes long.
    char format[17];
    if (c->record->mode == 0x500) {
        Text_DrawFormat(120, 220, Format(gMatchSeedFormat, sizeof gMatchSeedFormat, format, "d", "%08X"),
                        c->draw_seed);
    } else {
        const char* row_format = Format(gMatchRowFormat, sizeof gMatchRowFormat, format, "ss", "%s %s");
        for (int32_t i = 0; i < c->shown_rows; i++) {
            const uint8_t* row = MatchScreen_TableRow(c, c->row_order[i]);
            const char* trainer_class = row != nullptr ? Msg_Get(41, row[0] - 1) : nullptr;
            const char* name = row != nullptr ? Msg_Get(42, row[1] - 1) : nullptr;
            if (i == c->selected_row) {
                Text_SetColor(255, 255, 0, 255);
            } else {
                Text_SetColor(255, 255, 255, 255);
            }
            // A missing text is drawn as an empty one, because %s must not be given null.
            Text_DrawFormat(120, 220 + 20 * i, row_format, trainer_class != nullptr ? trainer_class : "",
                            name != nullptr ? name : "");
        }
    }
    Text_End();
}

void MatchScreen_RunRoundSelect() {
    MatchScreenContext* c = g_round_select;
    if (c == nullptr) {
        return;
    }
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(5);
    int32_t step = 0;
    while (step != 3) {
        Input_ReadPads();
        MatchScreen_StepTrails();
        Screen_BeginDraw();
        MatchScreen_FillBands(c);
        MatchScreen_DrawTrails();
        if (g_round_window != 0) {
            MatchScreen_DrawRoundSelect(c);
        }
        Screen_PresentFrame();
        // The step runs after the frame is presented, so a moved cursor shows one frame later.
        step = RoundSelectStep(c, step);
    }
    // Confirming the round already set leaves the record alone, parties_kept included; only a
    // different round clears it.
    if (c->selected_row != int16_t(c->record->match_index)) {
        c->record->match_index = uint16_t(c->selected_row);
        c->record->parties_kept = 0;
    }
}

void MatchScreen_ApplyTrainerPictures(MatchScreenContext* c) {
    MatchRecord* r = c->record;
    for (int side = 0; side < 2; side++) {
        const MatchPicture p = ResolvePicture(c, side);
        // Pairs of file and image: side 0 fills entries 0 and 1, side 1 entries 2 and 3.
        r->pictures[2 * side] = uint16_t(p.file);
        r->pictures[2 * side + 1] = uint16_t(p.image);
    }
}

uint32_t MatchScreen_Run(uint64_t argument_word, uint64_t match_record) {
    int32_t argument = int32_t(argument_word);
    Heap_PushRegion(HeapTag("EYEC"));
    g_record = reinterpret_cast<MatchRecord*>(match_record);
    const int32_t group = MatchScreen_Group(g_record->mode);
    // Round select replaces only the before-battle argument, only with flag 0x101 set, and not for
    // groups 2 and 4.
    if (group != 2 && group != 4 && argument == kArgumentBefore && GameFlags_Test(0x101)) {
        argument = kArgumentRoundSelect;
    }
    // Room for the heaviest frame (about 14,300 commands: eight full trails and a full board).
    Gfx_AllocDisplayLists(kMatchDisplayListBytes, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Archive_OpenCommon(0x43);
    for (int32_t file : {41, 72, 42, 18, 70, 71}) {
        Msg_LoadFile(file);
    }
    Text_CreatePrinter(12, 0);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    Save_OpenBank(3);
    MatchScreenContext* c = &g_context;
    MatchScreen_InitContext(c);
    Screen_Open(screen);
    switch (argument) {
        case kArgumentRoundSelect:
            Heap_PushRegion(HeapTag("mprc"));
            // Without a trainer table there are no rounds to list, so the before sequence follows
            // directly.
            if (c->trainer_table != nullptr) {
                MatchScreen_SetRoundSelectContext(c);
                MatchScreen_RunRoundSelect();
            }
            Heap_PopRegion(HeapTag("mprc"));
            Heap_PushRegion(HeapTag("mprc"));
            MatchScreen_BeforeSequence(c);
            Heap_PopRegion(HeapTag("mprc"));
            break;
        case kArgumentBefore:
            Heap_PushRegion(HeapTag("mprc"));
            MatchScreen_BeforeSequence(c);
            Heap_PopRegion(HeapTag("mprc"));
            break;
        case kArgumentAfter:
            Heap_PushRegion(HeapTag("mprc"));
            MatchScreen_AfterSequence(c);
            Heap_PopRegion(HeapTag("mprc"));
            break;
        // Another argument runs no sequence and leaves the result at 0, but the pictures and the
        // save below are still done.
        default:
            break;
    }
    // Has to follow the switch: round select may change match_index, which ResolvePicture uses to
    // choose a row's picture.
    MatchScreen_ApplyTrainerPictures(c);
    Screen_Close();
    // The checksum is brought up to date first, so that the bank is written with it.
    Save_UpdateBlockChecksum(20, 0);
    Save_WriteBank(3);
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(HeapTag("EYEC"));
    return c->result;
}
