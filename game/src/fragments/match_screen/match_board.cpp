// The match board: the twenty display elements of the before- and after-battle screens, built
// by kind with their places, slide directions and contents, the layout of the line-up, the
// portrait slots with their sharing and the after board's portrait order.
#include <cstring>
#include <initializer_list>

#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "graphics/sprite.h"
#include "models/portraits.h"
#include "pending/pending.h"
#include "port/enhancements/EnhancementSettings.h"
#include "fragments/match_screen/match_screen_hooks.h"

namespace {

// The one board that both screens share. MatchScreen_BuildBoard clears it and hands it to the
// before or after builder, which loads the sprites and pictures, sets up the portraits, settles
// the flags and row count, and then adds the elements. Each added element gets its contents from
// the set-up function for its kind, which reads the board's flags, layout and pictures, so those
// must be in place first. The find functions look on this board alone.
MatchBoard g_board;

constexpr int16_t kPanelX = 44;
constexpr int16_t kPanelWidth = 554;
constexpr int16_t kBoxX = 169;
constexpr int16_t kBoxWidth = 305;
// Start offsets one 480-line screen height above or below the element's home.
constexpr int16_t kEnterAbove = -480;
constexpr int16_t kEnterBelow = 480;

// Start indices of the fragment's slot-order and menu-option tables in their lifted rows.
constexpr int32_t kSlotsBefore6[2] = {0, 6};
// Each pair gives the start for side 0 and side 1. These two rows are twelve entries long, the
// small ones six.
constexpr int32_t kSlotsBefore12[2] = {12, 24};
constexpr int32_t kSlotsAfter6[2] = {36, 42};

// Must agree with MatchScreen_WinnerSide, which gives side 0 for the same two results.
bool Won(const MatchRecord* r) {
    return r->battle_result == 0 || r->battle_result == 4;
}

// The index counts from 0, so match 7 of 8 is the last.
bool IsLast(const MatchRecord* r) {
    return r->match_count == r->match_index + 1;
}

// The offset is set along with the saved start, so the element is already off its home before
// MatchScreen_StepEnter first counts it down.
void EnterFrom(BoardElement* e, int16_t dy) {
    e->saved_y = dy;
    e->offset_y = dy;
}

void* ReadPicture(int32_t file, int32_t image) {
    return file == -1 ? nullptr : Sprite_ReadFromRom(nullptr, file, image);
}

// The record's own picture wins. The int8_t casts matter: a stored byte of 0xFF must read as -1,
// meaning no picture. Otherwise a side of two players gets image 0 of file 65, and a single player
// gets one of two images of file 64 by its variant.
MatchPicture SidePicture(const MatchScreenContext* c, int side) {
    const MatchRecord* r = c->record;
    if (int8_t(r->picture_files[side]) != -1) {
        return {int8_t(r->picture_files[side]), int8_t(r->picture_images[side])};
    }
    const MatchSide& s = c->sides[side];
    if (s.player_count == 2) {
        return {65, 0};
    }
    return {64, int16_t(s.picture_variant == 0 ? 1 : 0)};
}

// Steps 2-3 of both builds: false when a side picture is missing.
bool ReadPictures(MatchBoard* b) {
    const MatchScreenContext* c = b->context;
    for (int side = 0; side < 2; side++) {
        const MatchPicture p = SidePicture(c, side);
        b->side_pictures[side] = ReadPicture(p.file, p.image);
    }
    const bool both = b->side_pictures[0] != nullptr && b->side_pictures[1] != nullptr;
    // The rows' pictures are read just when both side pictures came through, as the builders add
    // no elements otherwise. The limit keeps the loop inside row_pictures.
    if (both) {
        for (int32_t i = 0; i < c->shown_rows && i < kMatchShownRowLimit; i++) {
            b->row_pictures[i] = ReadPicture(c->row_picture[i].file, c->row_picture[i].image);
        }
    }
    return both;
}

// The number of portraits that may be set up: none without a set, and never more than the board
// has slots.
int32_t PortraitSlots(const MatchScreenContext* c) {
    const auto* set = static_cast<const PortraitSet*>(c->portraits);
    if (set == nullptr) {
        return 0;
    }
    return set->count < kBoardPortraitSlots ? set->count : kBoardPortraitSlots;
}

// Slots must be set up in rising order, since the search for a lookalike covers just the slots
// before this one. A repeat points at the lowest matching slot and loads nothing, so one look
// through shared_slot reaches the portrait that was set up. An empty creature (species 0) keeps
// its own slot and also loads nothing.
void SetUpPortrait(MatchBoard* b, int32_t slot, CreatureRecord* creature) {
    const MatchScreenContext* c = b->context;
    b->creatures[slot] = creature;
    b->shared_slot[slot] = int16_t(slot);
    if (creature->species == 0) {
        return;
    }
    const int32_t same = MatchScreen_FindSamePortrait(creature, b->creatures, slot);
    if (same >= 0) {
        b->shared_slot[slot] = int16_t(same);
        return;
    }
    auto* set = static_cast<PortraitSet*>(c->portraits);
    Portrait_SetCreature(set, slot, creature);
    Portrait_SetPose(set, slot, c->pose_table, creature->species);
    Portrait_SetCallback(set, slot, MatchScreen_DrawPortraitBackdrop);
}

// The name is picked in order: the record's own text, nothing if labels are off, the current row's
// name when the participant's top bit is set, and last the general entry 41. Callers must expect a
// null.
const char* PanelName(const MatchBoard* b, int side) {
    const MatchScreenContext* c = b->context;
    const MatchRecord* r = c->record;
    const auto* text = reinterpret_cast<const char*>(r->name_texts[side]);
    if (text[0] != '\0') {
        return text;
    }
    if ((b->flags & kBoardNoLabels) != 0) {
        return nullptr;
    }
    const uint8_t* row = MatchScreen_CurrentRow(c);
    if ((uint8_t(r->participants[side]) & 0x80) != 0 && row != nullptr) {
        // The row's first byte counts names from 1, so 1 is subtracted for the message entry.
        return Msg_Get(72, row[0] - 1);
    }
    return Msg_Get(72, 41);
}

// A side whose first participant has the top bit set, and which has no picture of its own in the
// record, shows the current match's row picture. A match index past the limit gives null rather
// than reading outside the array.
void* PanelPicture(const MatchBoard* b, int side) {
    const MatchScreenContext* c = b->context;
    const MatchRecord* r = c->record;
    if (int8_t(r->picture_files[side]) == -1 && (c->sides[side].participants[0] & 0x80) != 0) {
        return r->match_index < kMatchShownRowLimit ? b->row_pictures[r->match_index] : nullptr;
    }
    return b->side_pictures[side];
}

// The part common to the party and status panels. It must run first in both set-ups, because they
// read d.large to size the panel. Side 0 sits in the upper half and comes from above, side 1 in
// the lower half and from below.
void SetUpPanel(MatchBoard* b, BoardElement* e) {
    const MatchScreenContext* c = b->context;
    const int s = e->instance;
    PanelData& d = e->panel;
    e->width = kPanelWidth;
    e->home_x = kPanelX;
    e->home_y = s == 0 ? 41 : 242;
    EnterFrom(e, s == 0 ? kEnterAbove : kEnterBelow);
    d.picture = PanelPicture(b, s);
    d.large = c->large_party;
    d.name_text = PanelName(b, s);
    d.display_name = c->record->names[s];
    // 255 is fully covered; OpenCovers brings the values down once the panel is shown.
    for (int16_t& v : d.cover) {
        v = 255;
    }
}

void MatchScreen_SetupPartyPanel(MatchBoard* b, BoardElement* e) {
    SetUpPanel(b, e);
    PanelData& d = e->panel;
    const int s = e->instance;
    // With a large party, side 1 has 12 portraits, first slot 12 and the order entries from 24 to
    // 35; with a small one it has 6, first slot 6 and the entries from 6 to 11.
    d.portrait_count = int16_t(d.large != 0 ? 12 : 6);
    d.first_slot = int16_t(d.portrait_count * s);
    const int32_t first = d.large != 0 ? kSlotsBefore12[s] : kSlotsBefore6[s];
    for (int i = 0; i < d.portrait_count; i++) {
        d.slot_order[i] = gMatchSlotOrders[first + i];
    }
}

void MatchScreen_SetupStatusPanel(MatchBoard* b, BoardElement* e) {
    SetUpPanel(b, e);
    const MatchScreenContext* c = b->context;
    PanelData& d = e->panel;
    const int s = e->instance;
    const MatchSide& side = c->sides[s];
    // The second count is added just for a side of two players.
    d.member_count = int16_t(side.member_counts[0] + (side.player_count == 2 ? side.member_counts[1] : 0));
    // Half the before board's numbers: 6 portraits for a large party, otherwise 3.
    d.portrait_count = int16_t(d.large != 0 ? 6 : 3);
    d.first_slot = int16_t(d.portrait_count * s);
    d.winner_side = int16_t(MatchScreen_WinnerSide(c->record));
    d.flawless_mark = int16_t(s == 0 && (b->flags & kBoardFlawless) != 0);
    for (int i = 0; i < 6; i++) {
        // -1 means the closing has not started; CloseCovers leaves such a cover alone.
        d.drain[i] = -1;
        d.drain_counter[i] = 0;
        // Slot orders number the slots across the board; without a table side 1's go up and
        // side 2's down.
        if (d.portrait_count == 6) {
            d.slot_order[i] = gMatchSlotOrders[kSlotsAfter6[s] + i];
        } else if (i < d.portrait_count) {
            // With three portraits a side, side 0 gets 0, 1, 2 and side 1 gets 5, 4, 3.
            d.slot_order[i] = int16_t(d.first_slot + (s == 0 ? i : d.portrait_count - 1 - i));
        }
        const CreatureRecord& m = side.party[i];
        // The shown and start values begin at the maximum and end_hp holds the value after the
        // battle, so there is a drop to show.
        d.end_hp[i] = m.hp;
        d.shown_hp[i] = m.max_hp;
        d.start_hp[i] = m.max_hp;
        d.fainted[i] = 0;
    }
}

void MatchScreen_SetupOpponentRow(MatchBoard* b, BoardElement* e) {
    const MatchScreenContext* c = b->context;
    const MatchRecord* r = c->record;
    const int p = e->instance;
    OpponentRowData& d = e->row;
    // Each row holds up to four matches: six shown rows give 4 for row 0 and 2 for row 1. A full
    // row is 554 wide at x 44, the same as the panels; two entries give 286 at x 178.
    int32_t count = c->shown_rows - 4 * p;
    count = count < 0 ? 0 : (count > 4 ? 4 : count);
    e->width = int16_t(134 * count + 18);
    e->home_x = int16_t(312 - 67 * count);
    if (b->mode == 0) {
        const int16_t at = e->layout_index >= 0 ? b->layout[e->layout_index].y : 0;
        e->home_y = int16_t(b->layout_base_y + 41 + at);
    } else {
        e->home_y = int16_t(240 - MatchScreen_ElementHeight(kBoardOpponentRow) * b->opponent_rows / 2);
    }
    EnterFrom(e, (p & 1) != 0 ? kEnterBelow : kEnterAbove);
    const int32_t match = r->match_index;
    const int32_t current_row = match / 4;
    d.before_board = int16_t(b->mode == 0);
    // Match 5 lies in row 1 at entry 1; the other row gets -1, which MatchScreen_StepMove and
    // LeaveDirection read as not holding the current match.
    d.current_entry = int16_t(current_row == p ? match % 4 : -1);
    d.entry_count = int16_t(count);
    d.reveal = int16_t((b->flags & kBoardReveal) != 0);
    if (d.reveal != 0) {
        // Rows before the current one are fully revealed, rows after it not at all, and the
        // current one up to and including its match. For match 5 that is 4 entries in row 0 and 2
        // in row 1.
        d.revealed = int16_t(p < current_row ? count : (p > current_row ? 0 : match % 4 + 1));
    } else {
        d.revealed = int16_t(count);
    }
    for (int i = 0; i < count; i++) {
        OpponentEntry& en = d.entries[i];
        const int32_t place = 4 * p + i;
        // Without the reveal the shutters start open, so StepOpponentRow has nothing to do.
        en.shutter = int16_t(d.reveal != 0 ? 255 : 0);
        // The current match counts as later too, while defeated covers just the matches before it,
        // and just on the after board.
        en.later = int16_t(place >= match);
        en.picture = b->row_pictures[place];
        en.label_count = gMatchIconRows[place].labels;
        en.label_a = Sprite_Get(102, gMatchIconRows[place].frame_a);
        en.label_b = Sprite_Get(102, gMatchIconRows[place].frame_b);
        en.defeated = int16_t(b->mode == 1 && place < match);
    }
}

void MatchScreen_SetupModeTitleRow(MatchBoard* b, BoardElement* e) {
    const MatchRecord* r = b->context->record;
    e->width = kPanelWidth;
    e->home_x = kPanelX;
    if (b->mode == 0) {
        const int16_t at = e->layout_index >= 0 ? b->layout[e->layout_index].y : 0;
        e->home_y = int16_t(b->layout_base_y + 41 + at);
        // With one opponent row the title comes in from below, opposite to that row; with none or
        // two it comes from above.
        EnterFrom(e, b->opponent_rows == 1 ? kEnterBelow : kEnterAbove);
    } else {
        // On the after board the title's lower edge meets the round title's top at y 240.
        e->home_y = int16_t(240 - MatchScreen_ElementHeight(kBoardModeTitle));
        EnterFrom(e, kEnterAbove);
    }
    e->title_row.count =
        int16_t(MatchScreen_GetBannerSprites(e->title_row.sprites, r->mode, r->room, r->second_round != 0));
}

void MatchScreen_SetupRoundTitleRow(MatchBoard* b, BoardElement* e) {
    const MatchRecord* r = b->context->record;
    TitleRowData& d = e->title_row;
    e->width = kPanelWidth;
    e->home_x = kPanelX;
    EnterFrom(e, kEnterBelow);
    if (b->mode != 0) {
        e->home_y = 240;
        // The after board shows one fixed sprite here instead of marks made from the mode.
        d.count = 1;
        d.sprites[0] = {89, 0};
        return;
    }
    const int16_t at = e->layout_index >= 0 ? b->layout[e->layout_index].y : 0;
    e->home_y = int16_t(b->layout_base_y + 41 + at);
    // From mode 0x800 up, and for groups the switch does not name, the count stays at the 0 that
    // MatchScreen_AddElement cleared it to, so the row has no marks.
    if (r->mode >= 0x800) {
        return;
    }
    switch (MatchScreen_Group(r->mode)) {
        case 0: d.count = int16_t(MatchScreen_GetCupMarks(d.sprites, r->room, r->match_index, r->match_count)); break;
        case 1:
        case 2:
        case 7: d.count = int16_t(MatchScreen_GetEntryMarks(d.sprites, MatchScreen_Entry(r->mode))); break;
        case 3:
            d.count = int16_t(MatchScreen_GetCastleMarks(d.sprites, r->room, r->match_index, r->match_count));
            break;
        default: break;
    }
}

// The box is sized to its text: 200 wide and two lines long gives 232 by 88, while a missing text
// gives 32 by 68. It gets no home here, since MatchScreen_StartGrow supplies its place.
void MatchScreen_SetupMessageBox(MatchBoard* b, BoardElement* e) {
    const MatchScreenContext* c = b->context;
    MessageBoxData& d = e->message;
    e->flags &= ~1u;
    d.margin_x = 16;
    d.margin_y = 24;
    const uint8_t* row = MatchScreen_CurrentRow(c);
    const int32_t match = c->record->match_index;
    if (row != nullptr && match < kMatchShownRowLimit) {
        // The row's fourth byte picks the message file, counted from 76, and the match picks the
        // entry in it.
        d.text = Msg_Get(76 + row[3], c->dialogue_entry[match]);
    }
    const int32_t width = (d.text != nullptr ? Text_MeasureString(8, 0, d.text) : 0) + 32;
    const int32_t lines = d.text != nullptr ? Text_CountLines(d.text) : 1;
    e->width = int16_t(width);
    e->height = int16_t(20 * lines + 48);
    // rect_x and rect_y hold the size the growth starts from, and rect_width and rect_height the
    // size it ends at, as MatchScreen_StepEnter reads them.
    e->rect_x = 128;
    e->rect_width = e->width;
    e->rect_y = 16;
    e->rect_height = e->height;
}

void MatchScreen_SetupProgressPanel(MatchBoard* b, BoardElement* e) {
    const int32_t match = b->context->record->match_index;
    const int p = e->instance;
    e->width = kPanelWidth;
    e->home_x = kPanelX;
    e->home_y = p == 0 ? 41 : 242;
    EnterFrom(e, p == 0 ? kEnterAbove : kEnterBelow);
    const int32_t current = match / 4;
    // Four marks a panel: at match 5 panel 0 has 4 filled and no current one, panel 1 has 2 filled
    // and its current mark is 1.
    e->progress.filled = int16_t(p < current ? 4 : (p > current ? 0 : match % 4 + 1));
    e->progress.current = int16_t(p == current ? match % 4 : -1);
}

void MatchScreen_SetupRecordBox(MatchBoard* b, BoardElement* e) {
    const MatchScreenContext* c = b->context;
    e->flags &= ~1u;
    e->home_x = kBoxX;
    e->home_y = 92;
    EnterFrom(e, kEnterAbove);
    e->width = kBoxWidth;
    for (int s = 0; s < 2; s++) {
        e->record.player_counts[s] = c->sides[s].player_count;
        e->record.participants[s][0] = c->sides[s].participants[0];
        e->record.participants[s][1] = c->sides[s].participants[1];
        e->record.wins[s] = c->record->win_counters[s];
    }
}

// One menu's form: its type, place, height and run of options. Types can share a run, as types 1
// and 4 both use the two options from 3.
struct MenuRow {
    int16_t type;
    int16_t home_y;
    int16_t height;
    int16_t first_option;  // index in the lifted option rows
    int16_t options;
};

MenuRow MenuFor(const MatchRecord* r) {
    const int32_t group = MatchScreen_Group(r->mode);
    const bool won = Won(r);
    const MenuRow plain{1, 232, 129, 3, 2};
    // This test comes before the group, so modes from 0x700 up get the plain menu whatever their
    // group.
    if (r->mode >= 0x700) {
        return plain;
    }
    switch (group) {
        case 0:
            if (won) {
                return plain;
            }
            return MatchScreen_Entry(r->mode) == 2 ? MenuRow{3, 232, 129, 9, 3} : MenuRow{2, 232, 149, 5, 4};
        case 2: return {0, 303, 88, 0, 3};
        case 3:
            // With the setting on, group 3 gets the menus group 0 uses: the plain one after a win
            // and the four-option one after a loss.
            if (enh_glc_continues_mode() != 0) {
                return won ? plain : MenuRow{2, 232, 149, 5, 4};
            }
            return won ? MenuRow{4, 232, 112, 3, 2} : MenuRow{5, 232, 92, 12, 2};
        case 5: return {7, 303, 88, 16, 3};
        case 6: return {6, 303, 68, 14, 2};
        default: return plain;
    }
}

void MatchScreen_SetupMenu(MatchBoard* b, BoardElement* e) {
    const MatchRecord* r = b->context->record;
    MenuData& d = e->menu;
    e->flags &= ~1u;
    e->home_x = kBoxX;
    EnterFrom(e, kEnterBelow);
    e->width = kBoxWidth;
    const MenuRow row = MenuFor(r);
    d.type = row.type;
    e->home_y = row.home_y;
    e->height = row.height;
    d.option_count = row.options;
    d.second_word = int16_t(row.type >= 1 && row.type <= 3);
    // Points into the shared table, so the options are read in place and not copied.
    d.options = &gMatchMenuOptions[row.first_option];
    d.cursor = -1;
    for (int i = 0; i < 4 && i < row.options; i++) {
        // The third and fourth options count just for the types whose rows in MenuFor have that
        // many. A type given more options there must be added here too, or the extra ones stay
        // disabled.
        const bool considered = i < 2 || (i == 2 && (row.type == 0 || row.type == 2 || row.type == 3 || row.type == 7)) ||
                                (i == 3 && row.type == 2);
        const bool needs = d.options[i].needs_continues != 0;
        // An option that needs continues is off when none are left. The cast makes a count with
        // its top bit set read as negative, and so as none.
        d.enabled[i] = int16_t(considered && !(needs && int16_t(r->continues) <= 0));
        // The cursor starts on the first enabled option: if option 0 needs a continue and none is
        // left, it starts on option 1 when that is enabled.
        if (d.enabled[i] != 0 && d.cursor < 0) {
            d.cursor = int16_t(i);
        }
    }
    // With no option enabled the cursor still gets a valid index, though d.enabled[0] is 0 then.
    if (d.cursor < 0) {
        d.cursor = 0;
    }
}

void MatchScreen_SetupTitleBox(MatchBoard* b, BoardElement* e) {
    const MatchRecord* r = b->context->record;
    TitleBoxData& d = e->title_box;
    e->flags &= ~1u;
    EnterFrom(e, kEnterAbove);
    const uint16_t entry = MatchScreen_GetTitleEntry(r->mode, r->room);
    const char* title = entry != 0xFFFF ? Msg_Get(18, entry) : nullptr;
    if (title != nullptr) {
        // At most one byte less than the buffer is copied; the end mark comes from the clearing in
        // MatchScreen_AddElement. With no title the text stays empty.
        std::strncpy(d.title, title, sizeof d.title - 1);
    }
    int32_t title_width = Text_MeasureString(8, 0, d.title);
    d.second_round = int16_t(r->second_round != 0);
    if (d.second_round != 0) {
        // The second round's sprite stands beside the title, so its width and a gap of 4 count
        // towards the box.
        title_width += Sprite_GetWidth(Sprite_Get(284, 0)) + 4;
    }
    MatchScreen_FormatRoundLine(d.line, int32_t(sizeof d.line), r->mode, r->room, r->match_index, r->match_count);
    d.title_width = int16_t(title_width);
    d.line_width = int16_t(Text_MeasureString(8, 0, d.line));
    // The wider of the two lines sets the width: a title of 200 over a line of 120 gives 280,
    // centred at x 180.
    e->width = int16_t((d.title_width > d.line_width ? d.title_width : d.line_width) + 80);
    e->home_x = int16_t((640 - e->width) / 2);
    const int32_t group = MatchScreen_Group(r->mode);
    // Other groups keep the home y of 0 from the clearing.
    if (group == 0 || group == 3) {
        e->home_y = 129;
    }
}

void MatchScreen_SetupSuspendPrompt(MatchBoard*, BoardElement* e) {
    e->flags &= ~1u;
    e->home_x = 116;
    e->home_y = 75;
    EnterFrom(e, kEnterAbove);
    e->width = 407;
}

using SetUp = void (*)(MatchBoard*, BoardElement*);
// Indexed by element kind, so the order must follow the kind numbers. Entry 0 is never called,
// because kind 0 marks a free element and MatchScreen_AddElement skips it.
constexpr SetUp kSetUps[12] = {nullptr,
                               MatchScreen_SetupOpponentRow,
                               MatchScreen_SetupModeTitleRow,
                               MatchScreen_SetupRoundTitleRow,
                               MatchScreen_SetupPartyPanel,
                               MatchScreen_SetupMessageBox,
                               MatchScreen_SetupStatusPanel,
                               MatchScreen_SetupProgressPanel,
                               MatchScreen_SetupRecordBox,
                               MatchScreen_SetupMenu,
                               MatchScreen_SetupTitleBox,
                               MatchScreen_SetupSuspendPrompt};

// When the board has no free element, nothing is added and no error is given.
void Add(MatchBoard* b, int16_t kind, int16_t instance) {
    MatchScreen_NewElement(b, kind, instance);
}

// The entry's y is the sum of the heights listed before it, so the count is raised last. The list
// must be finished before the elements are added, since each looks up its place in it as it is
// made.
void AddLayout(MatchBoard* b, int16_t kind, int16_t instance) {
    BoardLayoutEntry& l = b->layout[b->layout_count];
    l.kind = kind;
    l.instance = instance;
    l.y = 0;
    for (int i = 0; i < b->layout_count; i++) {
        l.y = int16_t(l.y + MatchScreen_ElementHeight(b->layout[i].kind));
    }
    b->layout_count++;
}

// Asked both for the layout list and for the elements, so that the two agree on whether there is a
// round title.
bool NoRoundTitle(int32_t group) {
    return group >= 4 && group <= 6;
}

uint16_t MatchScreen_BuildBeforeBoard(MatchBoard* b) {
    const MatchScreenContext* c = b->context;
    MatchRecord* r = c->record;
    const int32_t group = MatchScreen_Group(r->mode);
    // The sprite files load before any element is added because the set-ups take sprites from
    // them, such as the row labels from file 102.
    for (uint16_t file : {81, 82, 83}) {
        Sprite_LoadFile(file);
    }
    MatchScreen_LoadMarkSprites(r->mode, r->room);
    Sprite_LoadFile(101);
    Sprite_LoadFile(102);
    MatchScreen_LoadBannerSprites(r->mode, r->room);
    for (uint16_t file : {109, 104, 113}) {
        Sprite_LoadFile(file);
    }
    const bool pictures = ReadPictures(b);
    const int32_t slots = PortraitSlots(c);
    for (int32_t i = 0; i < slots; i++) {
        // Parties hold six each, so slot 14 is member 2 of party 2.
        SetUpPortrait(b, i, &r->parties[i / 6][i % 6]);
    }
    // Portraits are already set up at this point, but no element is added and the flags stay
    // clear.
    if (!pictures) {
        return 0;
    }
    b->step = 0;
    b->flags |= kBoardOn;
    MatchScreen_InitMedal(&b->medal, int16_t(r->match_index));
    const int32_t rows = (c->shown_rows + 3) / 4;
    // Just a computer opponent gets rows, four matches to a row and two rows at most: five shown
    // rows give (5 + 3) / 4 = 2. Set before the elements are added, as the mode title's entrance
    // depends on it.
    b->opponent_rows = int16_t(uint8_t(r->participants[1]) == kMatchComputer ? (rows < 2 ? rows : 2) : 0);
    if (group == 3 || group == 4) {
        b->flags &= uint16_t(~kBoardReveal);
    } else {
        b->flags |= kBoardOn | kBoardReveal;
    }
    // The layout's order is the order down the screen: first opponent row, mode title, round
    // title, second opponent row.
    if (b->opponent_rows > 0) {
        AddLayout(b, kBoardOpponentRow, 0);
    }
    AddLayout(b, kBoardModeTitle, 0);
    if (!NoRoundTitle(group)) {
        AddLayout(b, kBoardRoundTitle, 0);
    }
    if (b->opponent_rows > 1) {
        AddLayout(b, kBoardOpponentRow, 1);
    }
    int32_t listed = 0;
    for (int i = 0; i < b->layout_count; i++) {
        listed += MatchScreen_ElementHeight(b->layout[i].kind);
    }
    // Centres the list in the height of a full one, which has two opponent rows and both titles. A
    // full list gives 0; one opponent row short moves everything down by half a row's height. The
    // rows and titles read this value as they are added.
    b->layout_base_y = int16_t((2 * MatchScreen_ElementHeight(1) + MatchScreen_ElementHeight(2) +
                                MatchScreen_ElementHeight(3) - listed) / 2);
    for (int16_t p = 0; p < b->opponent_rows; p++) {
        Add(b, kBoardOpponentRow, p);
    }
    Add(b, kBoardModeTitle, 0);
    if (!NoRoundTitle(group)) {
        Add(b, kBoardRoundTitle, 0);
    }
    Add(b, kBoardPartyPanel, 0);
    Add(b, kBoardPartyPanel, 1);
    if (c->trainer_table != nullptr) {
        Add(b, kBoardMessageBox, 0);
    }
    return b->flags & kBoardOn;
}

// Sets the flags that decide which elements MatchScreen_BuildAfterBoard adds, from the mode's
// group, the result and whether this was the last match.
void AfterFlags(MatchBoard* b) {
    const MatchScreenContext* c = b->context;
    const MatchRecord* r = c->record;
    const bool won = Won(r);
    const bool last = IsLast(r);
    const bool side2_human = uint8_t(r->participants[1]) != kMatchComputer;
    uint16_t& f = b->flags;
    switch (MatchScreen_Group(r->mode)) {
        case 0:
            if (won) {
                f |= kBoardMedal;
            }
            if (c->flawless != 0) {
                f |= kBoardFlawless;
            }
            f |= kBoardTitleBox;
            // The menu is left out only when the last match was won.
            if (!(won && last)) {
                f |= kBoardMenu;
            }
            break;
        case 1: f |= kBoardWaitForA; break;
        case 2:
            f |= kBoardGroup2 | kBoardMenu;
            if (side2_human) {
                f |= kBoardNoCentredMessage;
            }
            break;
        case 3:
            if (enh_glc_continues_mode() != 0 && c->flawless != 0) {
                f |= kBoardFlawless;
            }
            // A win before the last match, in this mode, gets the flags a group 0 win has, with a
            // medal and a menu in place of the castle rows.
            if (MatchScreenHooks_GlcCupMode() && won && !last) {
                f |= kBoardMedal | kBoardMenu | kBoardTitleBox;
                f &= uint16_t(~(kBoardWaitForA | kBoardCastleRows));
            } else {
                f |= kBoardTitleBox;
                // Outside that case, a win before the last match shows the rows and the menu, a
                // win in the last shows the rows and the title step without a menu, and a loss
                // shows the menu alone with the title box.
                if (won) {
                    f |= kBoardCastleRows;
                    if (last) {
                        f |= kBoardTitleStep;
                    }
                }
                if ((f & kBoardTitleStep) == 0) {
                    f |= kBoardMenu;
                }
            }
            break;
        case 4:
        case 7: break;
        case 5:
            f |= kBoardMenu | kBoardWaitForA;
            if (side2_human) {
                f |= kBoardNoCentredMessage;
            }
            break;
        case 6: f |= won ? kBoardTitleStep : kBoardMenu; break;
        default: f |= kBoardMenu; break;
    }
}

uint16_t MatchScreen_BuildAfterBoard(MatchBoard* b) {
    MatchScreenContext* c = b->context;
    const MatchRecord* r = c->record;
    for (uint16_t file : {81, 82, 83, 109, 97, 95, 103, 85, 84, 86, 88, 121, 104, 284, 102}) {
        Sprite_LoadFile(file);
    }
    MatchScreen_LoadBannerSprites(r->mode, r->room);
    for (uint16_t file : {89, 113, 285}) {
        Sprite_LoadFile(file);
    }
    const bool pictures = ReadPictures(b);
    const int32_t n = c->large_party != 0 ? 6 : 3;
    // Two sides of n, cut to what the portrait set holds.
    const int32_t slots = PortraitSlots(c) < 2 * n ? PortraitSlots(c) : 2 * n;
    for (int32_t i = 0; i < slots; i++) {
        // With three a side, slot 4 is member 1 of side 1.
        SetUpPortrait(b, i, &c->sides[i / n].party[i % n]);
    }
    if (!pictures) {
        // The flag has not been set yet on the cleared board, so this gives 0, the same failure
        // answer as the before board's.
        return b->flags & kBoardOn;
    }
    b->step = 0;
    b->flags |= kBoardOn;
    // Must come before the row count and the elements: both go by these flags, and the status
    // panel reads the flawless one in its set-up.
    AfterFlags(b);
    MatchScreen_InitMedal(&b->medal, int16_t(r->match_index));
    const int32_t rows = (c->shown_rows + 3) / 4;
    const bool castle_rows = (b->flags & kBoardCastleRows) != 0 && uint8_t(r->participants[1]) == kMatchComputer;
    b->opponent_rows = int16_t(castle_rows ? (rows < 2 ? rows : 2) : 0);
    // This board has no layout list, so its elements keep a layout index of -1 and take fixed
    // places.
    b->layout_count = 0;
    MatchScreen_OrderPortraits(b, n);
    for (int16_t p = 0; p < b->opponent_rows; p++) {
        Add(b, kBoardOpponentRow, p);
    }
    if ((b->flags & kBoardTitleStep) != 0) {
        Add(b, kBoardModeTitle, 0);
        Add(b, kBoardRoundTitle, 0);
    }
    Add(b, kBoardStatusPanel, 0);
    Add(b, kBoardStatusPanel, 1);
    if (c->trainer_table != nullptr) {
        Add(b, kBoardMessageBox, 0);
    }
    Add(b, kBoardProgressPanel, 0);
    Add(b, kBoardProgressPanel, 1);
    Add(b, kBoardRecordBox, 0);
    if ((b->flags & kBoardMenu) != 0) {
        Add(b, kBoardMenuBox, 0);
    }
    if ((b->flags & kBoardTitleBox) != 0) {
        Add(b, kBoardTitleBoxKind, 0);
    }
    Add(b, kBoardSuspendPrompt, 0);
    return b->flags & kBoardOn;
}

}  // namespace

MatchBoard* MatchScreen_Board() {
    return &g_board;
}

// A kind outside the table has height 0 and so takes no room in a layout.
int16_t MatchScreen_ElementHeight(int32_t kind) {
    return kind >= 0 && kind < 12 ? gMatchElementHeights[kind] : 0;
}

int32_t MatchScreen_WinnerSide(const MatchRecord* record) {
    switch (record->battle_result) {
        case 0:
        case 4: return 0;
        case 1:
        case 3: return 1;
        // Any other result has no winning side.
        default: return -1;
    }
}

// Takes the first element of kind 0, which is how a free one is marked, and returns null when all
// are in use.
BoardElement* MatchScreen_NewElement(MatchBoard* board, int16_t kind, int16_t instance) {
    for (BoardElement& e : board->elements) {
        if (e.kind == 0) {
            MatchScreen_AddElement(board, &e, kind, instance);
            return &e;
        }
    }
    return nullptr;
}

// Clears the element and fills the common fields first, then calls the kind's set-up, which may
// override them: the message box and the menu replace the height, and the boxes clear the flash
// bit. Without a context no set-up runs, since those functions read the record through it.
void MatchScreen_AddElement(MatchBoard* board, BoardElement* e, int16_t kind, int16_t instance) {
    std::memset(e, 0, sizeof *e);
    e->kind = kind;
    e->flags |= 7;
    if (board->context != nullptr && board->context->record->second_round != 0) {
        // In the second round a fourth bit, 0x8, is set besides the usual three.
        e->flags |= 0xF;
    }
    e->instance = instance;
    e->state = 0;
    e->layout_index = -1;
    for (int i = 0; i < board->layout_count; i++) {
        if (board->layout[i].kind == kind && board->layout[i].instance == instance) {
            e->layout_index = int16_t(i);
            break;
        }
    }
    e->height = MatchScreen_ElementHeight(kind);
    if (kind > 0 && kind < 12 && board->context != nullptr) {
        kSetUps[kind](board, e);
    }
}

BoardElement* MatchScreen_FindElement(int16_t kind, int16_t instance) {
    for (BoardElement& e : g_board.elements) {
        if (e.kind == kind && e.instance == instance) {
            return &e;
        }
    }
    return nullptr;
}

// Just the before board fills the layout, so on the after board this always gives -1.
int16_t MatchScreen_FindLayoutIndex(int16_t kind, int16_t instance) {
    for (int i = 0; i < g_board.layout_count; i++) {
        if (g_board.layout[i].kind == kind && g_board.layout[i].instance == instance) {
            return int16_t(i);
        }
    }
    return -1;
}

// Two creatures share a portrait when display species and shininess agree. For species 235 the
// dv's remainder by 9 must agree as well: 10 and 19 match, 10 and 11 do not. Empty pointers are
// passed over, and the lowest match is returned.
int32_t MatchScreen_FindSamePortrait(const CreatureRecord* creature, CreatureRecord* const* creatures, int32_t count) {
    const int32_t species = Creature_GetDisplaySpecies(creature);
    const bool shiny = Creature_IsShinyDv(creature->dv);
    const int32_t form = creature->species == 235 ? creature->dv % 9 : 0;
    for (int32_t i = 0; i < count; i++) {
        const CreatureRecord* other = creatures[i];
        if (other == nullptr || Creature_GetDisplaySpecies(other) != species || Creature_IsShinyDv(other->dv) != shiny) {
            continue;
        }
        if ((other->species == 235 ? other->dv % 9 : 0) == form) {
            return i;
        }
    }
    return -1;
}

// Lists the portraits in the order the battle bytes name them, then the rest by slot number. With
// three a side, the bytes 0x01, 0x10, 0x01, 0xFF give slots 1 and 3, then 0, 2, 4 and 5.
void MatchScreen_OrderPortraits(MatchBoard* b, int32_t per_side) {
    const MatchRecord* r = b->context->record;
    uint8_t order[12];
    std::memcpy(order, r->battle_bytes, sizeof r->battle_bytes);
    order[11] = r->last_battle_byte;
    bool taken[kBoardPortraitSlots] = {};
    const int32_t slots = 2 * per_side;
    int32_t n = 0;
    for (int i = 0; i < 12 && order[i] != 0xFF; i++) {
        // The high four bits are the side and the low four the member, so 0x12 with three a side
        // is slot 5. Repeats and slots past the end are dropped.
        const int32_t slot = (order[i] >> 4) * per_side + (order[i] & 15);
        if (slot < slots && !taken[slot]) {
            taken[slot] = true;
            b->portrait_order[n++] = int16_t(slot);
        }
    }
    // Taken before the rest are appended, so it marks where the named portraits end.
    b->order_count = int16_t(n);
    for (int32_t s = 0; s < slots && n < 12; s++) {
        if (!taken[s]) {
            b->portrait_order[n++] = int16_t(s);
        }
    }
}

// Starts from an all-zero board, so nothing of the last one carries over and pointers into its
// elements now see the new contents. The context is kept by pointer and must last as long as the
// board is used; modes 0 and 1 need it to be non-null. The result is nonzero when the board was
// built; any other mode leaves it empty and returns 1.
uint16_t MatchScreen_BuildBoard(MatchScreenContext* context, int32_t mode) {
    MatchBoard* b = &g_board;
    std::memset(b, 0, sizeof *b);
    b->context = context;
    b->mode = int16_t(mode);
    switch (mode) {
        case 0: return MatchScreen_BuildBeforeBoard(b);
        case 1: return MatchScreen_BuildAfterBoard(b);
        default: return 1;
    }
}
