/*
 * Shows a cup on the castle's card panel: folded as up to three leader cards, unfolded as two
 * columns of eight trainers. Card looks are built from the team table held by an entry state of
 * the open hall, coloured with room colours that are read once from the halls' UI scripts into
 * g_colours. Opening the team view fills g_unfold and adds the trainer cards; the step functions
 * then advance the panel's sub_state from 0 to 2, waiting for the cards to come to rest, until
 * they hand the panel back in state 4 (unfolded) or state 2 (folded). While g_unfold is inactive
 * both steps answer 0.
 */
#include "enhancements/castle/glc_cup_cards.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "enhancements/castle/glc_cup.h"
#include "fragments/gym_leader_castle/castle_halls.h"
#include "graphics/ui.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "pending/pending.h"
#include "host/enhancements/EnhancementSettings.h"
#include "sound/game_sound.h"

namespace {

// The castle's card motions (castle_halls.h).
enum : int16_t { kIdle = 0, kSlidingIn = 1, kSettled = 2, kSlidingOut = 5 };
constexpr uint8_t kClipQuad = 8;
constexpr int32_t kRooms = 32;
constexpr int32_t kCupTrainers = 8;
// Upper bound on the script walk, whatever lengths the commands give.
constexpr int32_t kMaxCommands = 4096;
constexpr uint32_t kTextCommand = 19;
constexpr uint32_t kTagAndColourBytes = 24;  // type, pad, tag (4-7), ..., first colour (20-23)
constexpr const char* kSource = "src\\port\\enhancements\\glc_cup_cards";
constexpr uint8_t kWhite[4] = {255, 255, 255, 255};
// Colours of the trainers whose room is -1 (first row) and -2 (second row), which have no place in
// g_colours.
constexpr uint8_t kExtraColours[2][3] = {{0x52, 0x8A, 0x6D}, {0xE3, 0xE3, 0x9A}};

// Colours indexed by room number; an entry means something only where known is set. complete stops
// glc_cup_cards_init from reading the scripts again.
struct RoomColours {
    uint8_t colour[kRooms][4];
    bool known[kRooms];
    bool complete;
};
RoomColours g_colours;

// The unfolded cup: its leaders (up to three) while the team view shows it.
struct Unfold {
    bool active;
    int32_t cup;
    int32_t leaders[3];
    int32_t leader_count;
    int32_t moving;  // trainer cards still moving at the last step
};
Unfold g_unfold;

uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

CastlePanel& P() {
    return gCastlePanel;
}

// The cup of the room under the cursor, -1 off a cup or outside Cup mode.
int32_t CursorCup() {
    const CastleEntry* e = Castle_Entry(gCastleScreen.cursor);
    return e != nullptr ? enh_glc_cup_index(e->room) : -1;
}

// The open hall's entry state holding the cup's table: the cursor's entry first.
const CastleEntryState* CupTableHolder(int32_t cup) {
    const int32_t cursor = gCastleScreen.cursor;
    const CastleEntry* e = Castle_Entry(cursor);
    const CastleEntryState* st = Castle_EntryState(cursor);
    if (e != nullptr && st != nullptr && st->team != nullptr && enh_glc_cup_index(e->room) == cup) {
        return st;
    }
    // The cursor's entry may have no team loaded yet, so any other entry of the same cup with a
    // team will do: the cup's rooms share one table.
    for (int32_t i = 0; i < gCastle.entry_count; i++) {
        const CastleEntry* x = Castle_Entry(i);
        const CastleEntryState* s = Castle_EntryState(i);
        if (x != nullptr && s != nullptr && s->team != nullptr && enh_glc_cup_index(x->room) == cup) {
            return s;
        }
    }
    return nullptr;
}

// The castle's card colour of the entry under the cursor (white without its tint node).
void DefaultColour(uint8_t out[4]) {
    std::memcpy(out, kWhite, 4);
    const CastleEntryState* st = Castle_EntryState(gCastleScreen.cursor);
    const UiNode* node = st != nullptr ? st->node_b : nullptr;
    if (node == nullptr) {
        return;
    }
    // color1 exists only in a text node, so another kind is reported and the colour stays white
    // instead of being read through the wrong type.
    if (node->kind != kUiText) {
        ui_report_node_type(node, kUiText, kSource, 136);
        return;
    }
    std::memcpy(out, reinterpret_cast<const UiTextNode*>(node)->color1, 4);
}

// The title entry (message file 49) of a room in the halls' lists: the open hall first, then the
// three halls; the cursor entry's title for a room no list has (the extra trainers).
int32_t RoomTitle(int32_t room) {
    if (room >= 0) {
        for (int32_t i = 0; i < gCastle.entry_count; i++) {
            const CastleEntry* e = Castle_Entry(i);
            if (e != nullptr && e->room == room) {
                return e->title;
            }
        }
        for (int32_t k = 0; k < 3; k++) {
            const CastleHall& h = gCastleHalls[k];
            const int32_t count = Castle_HallCount(&h);
            for (int32_t i = 0; i < count; i++) {
                if (h.entries[i].room == room) {
                    return h.entries[i].title;
                }
            }
        }
    }
    const CastleEntry* e = Castle_Entry(gCastleScreen.cursor);
    return e != nullptr ? e->title : -1;
}

// Card i of the leaders: (1, 2) and (1, 3) for the first two, the main card for the third.
int32_t LeaderId(int32_t i) {
    return i == 2 ? 0 : i + 2;
}
CastleActor* LeaderCard(int32_t i) {
    return Castle_FindActor(1, LeaderId(i));
}

// Shared by the trainer cards and the resized leader cards, so that both fit the same columns.
int32_t ColumnWidth() {
    return std::min<int32_t>(P().trainer_width, kCupCardMaxWidth);
}
// Even trainers stand left with their right edge at 316, odd ones right from 324, leaving a gap of
// 8. At a width of 200 the left column starts at 116.
int32_t ColumnX(int32_t g) {
    return (g & 1) != 0 ? 324 : 316 - ColumnWidth();
}
// Two trainers share a row. With flag bit 0 set the rows run 0 to 3 downwards from main_y; without
// it they run -3 to 0, so the last pair sits at main_y. Trainer 5 is in row 2 or row -1.
int32_t ColumnY(int32_t g) {
    const CastlePanel& p = P();
    const int32_t row = (p.flags & 1) != 0 ? g / 2 : g / 2 - 3;
    return row * p.card_height + p.main_y;
}

// A missing card counts as not moving, and Settled says it is not settled either, so the two are
// not opposites. An idle card is neither moving nor settled.
bool Moving(const CastleActor* a) {
    return a != nullptr && a->motion != kIdle && a->motion != kSettled;
}
bool Settled(const CastleActor* a) {
    return a != nullptr && a->motion == kSettled;
}

// A card's content: folded (message file 49, the room's title) or unfolded (file 41, the class);
// at once for a card not on screen, else cross-faded.
void ApplyLook(CastleActor* a, const CupCardLook& look, bool folded, bool at_once) {
    const int32_t title = RoomTitle(look.room);
    const int32_t file = folded ? 49 : 41;
    const int32_t entry = folded ? title : look.class_index;
    const int32_t variable = folded ? title : a->variable_entry;
    // CastleActor_SetContent is given an id but no kind, so only kind 1 cards go through it.
    // Trainer cards (kind 2) get their fields written directly even when at_once is false.
    if (!at_once && a->kind == 1) {
        CastleActor_SetContent(a->id, look.colour, variable, file, entry, look.name_index, look.picture);
        return;
    }
    // Current, from and to colours are set alike, as are the current and next contents below, so
    // no half-finished fade can bring back the old look.
    std::memcpy(a->colour, look.colour, 4);
    std::memcpy(a->from_colour, look.colour, 4);
    std::memcpy(a->to_colour, look.colour, 4);
    a->variable_entry = int16_t(variable);
    a->text_file = a->next_text_file = int16_t(file);
    a->text_entry = a->next_text_entry = int16_t(entry);
    a->name_entry = a->next_name_entry = int16_t(look.name_index);
    a->picture = a->next_picture = look.picture;
    a->crossfade = -1;
}

// Sends a card off sideways by dx, positive to the right, and leaves its row alone. The fold uses
// it for the trainer cards, which leave on the side they came from.
void SlideAside(CastleActor* a, int32_t dx) {
    a->motion = kSlidingOut;
    a->counter = 0;
    a->slide_x = int16_t(dx);
    a->slide_y = 0;
}

// The main count as the castle's exit reads it: 4 with a second or third leader card, 2 with the
// four-portrait card, else 1.
void UpdateMainCount() {
    CastlePanel& p = P();
    // The order of the tests matters: a second or third leader card outranks the four-portrait
    // card when both are present.
    if (Castle_FindActor(1, 2) != nullptr || Castle_FindActor(1, 3) != nullptr) {
        p.main_count = 4;
    } else if (Castle_FindActor(1, 1) != nullptr) {
        p.main_count = 2;
    } else {
        p.main_count = 1;
    }
}

// The four-portrait card in its set state takes the portraits of the cup's trainers from room 14.
void FillQuad(int32_t cup) {
    CastleActor* q = Castle_FindActor(1, 1);
    if (q == nullptr || q->layout != 1) {
        return;
    }
    int32_t k = 0;
    // Takes the first four matching trainers in cup order. With fewer than four, the remaining
    // portraits keep what they had and picture is left alone.
    for (int32_t t = 0; t < kCupTrainers && k < 4; t++) {
        int32_t room = 0;
        CupCardLook look{};
        if (enh_glc_cup_trainer(cup, t, &room, nullptr, nullptr) == 1 && room == 14 &&
            glc_cup_card_look(cup, t, &look) != 0) {
            q->quad[k++] = look.picture;
        }
    }
    if (k == 4) {
        q->picture = q->quad[3];
    }
}

// An idle card is off screen, so it is put in place without a motion. A visible card that already
// has these coordinates gets no new move.
void PlaceAt(CastleActor* a, int32_t x, int32_t y, bool at_once) {
    if (at_once || a->motion == kIdle) {
        a->x = int16_t(x);
        a->y = int16_t(y);
    } else if (a->x != x || a->y != y) {
        CastleActor_StartMove(a, x, y);
    }
}

}  // namespace

// Walks the UI script command by command and copies the colour of each text command whose tag
// belongs to one of the entries. The result counts matches, not rooms: a tag met twice counts
// twice, and the later colour stays.
int32_t glc_cup_colours_from_script(const uint8_t* script, uint32_t size, const CastleEntry* entries,
                                    int32_t count) {
    if (script == nullptr || entries == nullptr) {
        return 0;
    }
    int32_t taken = 0;
    uint32_t at = 0;
    for (int32_t n = 0; n < kMaxCommands && at + 2 <= size; n++) {
        const uint8_t* c = script + at;
        const uint32_t type = Ui_GetCommandCode(c);
        const uint32_t length = Ui_GetCommandLength(c);
        // A length of zero would keep the walk on the same command, and a type outside 1 to 19
        // means the position no longer points at a command.
        if (type == 0 || type > kTextCommand || length == 0) {
            break;
        }
        // Both the tag and the colour must lie inside the file: the last byte read is number 23,
        // so 24 bytes have to remain.
        if (type == kTextCommand && size - at >= kTagAndColourBytes) {
            const uint32_t tag = Be32(c + 4);
            for (int32_t i = 0; i < count; i++) {
                const int32_t room = entries[i].room;
                // Tag 0 is refused because an entry without a tag would otherwise match every
                // untagged text command. The room check keeps the write inside the table, as rooms
                // can be negative.
                if (entries[i].node_b_tag == tag && tag != 0 && room >= 0 && room < kRooms) {
                    std::memcpy(g_colours.colour[room], c + 20, 4);
                    g_colours.known[room] = true;
                    taken++;
                }
            }
        }
        // Compared by subtraction so that a huge length cannot wrap the sum; at never exceeds size
        // here, because the loop condition requires at + 2 <= size.
        if (length > size - at) {
            break;  // the next command would start past the file
        }
        at += length;
    }
    return taken;
}

// Reads the room colours of the three halls, paired by position with kScripts. Colours are copied
// into g_colours before the region is popped, so nothing here keeps a pointer into a script.
void glc_cup_cards_init() {
    static constexpr int32_t kScripts[3] = {203, 209, 212};
    if (!enh_glc_cup_mode() || g_colours.complete) {
        return;
    }
    const uint32_t tag = HeapTag("gccc");
    Heap_PushRegion(tag);
    RomArchive* archive = archive_common_slot(kSlotArchive3);
    for (int32_t k = 0; k < 3; k++) {
        const CastleHall& hall = gCastleHalls[k];
        const int32_t count = Castle_HallCount(&hall);
        const auto* script = static_cast<const uint8_t*>(Archive_GetRomt3File(kScripts[k]));
        if (count == 0 || script == nullptr || archive == nullptr) {
            continue;
        }
        // The script's size comes from the archive's entry when the archive lies in memory,
        // otherwise from the heap block that holds the file.
        const uint32_t size = (archive->flags & kArchiveInMemory) != 0 ? archive->entries[kScripts[k]].size
                                                                        : game_heap_block_size(script);
        glc_cup_colours_from_script(script, size, hall.entries, count);
    }
    Heap_PopRegion(tag);
    // Only rooms 5, 14 and 24 are tested. While one of them is unknown, the next call in Cup mode
    // reads the scripts again.
    g_colours.complete = g_colours.known[5] && g_colours.known[14] && g_colours.known[24];
}

// On 0 the caller's colour is untouched, so the caller has to supply its own fallback.
int32_t glc_cup_room_colour(int32_t room, uint8_t out[4]) {
    if (room < 0 || room >= kRooms || !g_colours.known[room]) {
        return 0;
    }
    std::memcpy(out, g_colours.colour[room], 4);
    return 1;
}

// Forgets the colours as well as the unfolded cup, so the next glc_cup_cards_init in Cup mode
// reads the scripts afresh.
void glc_cup_cards_reset() {
    g_colours = RoomColours{};
    g_unfold = Unfold{};
}

// Builds a card's look from the trainer's record in the cup table and its place in the source
// room. It answers 0 when no entry of the open hall holds the cup's table yet or the table has
// fewer trainers. Callers then leave the card's old content or skip the card.
int32_t glc_cup_card_look(int32_t cup, int32_t trainer, CupCardLook* out) {
    int32_t room = 0, row = 0, size = 0;
    if (out == nullptr || enh_glc_cup_trainer(cup, trainer, &room, &row, &size) < 0) {
        return 0;
    }
    const CastleEntryState* st = CupTableHolder(cup);
    if (st == nullptr || trainer >= Castle_TeamTrainerCount(st->team, st->team_size)) {
        return 0;
    }
    // The records follow a four-byte count. The class and name bytes in them start at 1 while the
    // message entries start at 0, so a zero byte becomes -1.
    const uint8_t* record = st->team + 4 + size_t(trainer) * kCastleTrainerBytes;
    out->room = room;
    out->class_index = int32_t(record[0]) - 1;
    out->name_index = int32_t(record[1]) - 1;
    out->picture = st->portraits[trainer];
    if (glc_cup_room_colour(room, out->colour) == 0) {
        if (room == -1 || room == -2) {
            // Room -1 picks row 0 and room -2 row 1. Only three bytes come from the table; the
            // fourth is taken from room 14's colour so that these cards match it there.
            std::memcpy(out->colour, kExtraColours[-room - 1], 3);
            out->colour[3] = g_colours.known[14] ? g_colours.colour[14][3] : 255;
        } else {
            DefaultColour(out->colour);
        }
    }
    // Trainers earlier in their source table get a lighter card, 25 per step, and the last keeps
    // the plain colour. With size 4 and row 1 the step is 25 * (4 - 1 - 1) = 50, so a channel of
    // 138 becomes 188. Channels stop at 255 and the fourth byte is left out.
    const int32_t lighter = 25 * (size - row - 1);
    if (lighter > 0) {
        for (int i = 0; i < 3; i++) {
            out->colour[i] = uint8_t(std::min(255, out->colour[i] + lighter));
        }
    }
    return 1;
}

// Puts the folded leader cards of the cursor's cup in a stack down from the main position. A
// non-zero now sets looks and places at once; with 0, cards on screen fade and move instead. Off a
// cup it changes nothing, so leftover cards are glc_cup_cards_hide's work.
void glc_cup_cards_show(int32_t now) {
    const int32_t cup = CursorCup();
    if (cup < 0) {
        return;
    }
    CastlePanel& p = P();
    int32_t leaders[3] = {};
    const int32_t n = enh_glc_cup_leaders(cup, leaders);
    // An idle card comes on screen by sliding in, except while the panel itself is still closed.
    const bool may_slide = now == 0 || p.state >= 2;
    for (int32_t i = 0; i < n; i++) {
        CastleActor* a = LeaderCard(i);
        bool fresh = false;
        // The third leader uses the panel's own main card, which is never added here; if it is
        // absent, that leader is passed over.
        if (a == nullptr && i != 2) {
            a = Castle_AddMainActor(LeaderId(i), kWhite, -1, -1, nullptr);
            fresh = true;
        }
        if (a == nullptr) {
            continue;
        }
        CupCardLook look{};
        if (glc_cup_card_look(cup, leaders[i], &look) != 0) {
            // Only a card already on screen has an old look to fade from.
            ApplyLook(a, look, true, fresh || now != 0 || a->motion == kIdle);
        }
        // Leader i stands i card heights below the main position, so with three leaders the main
        // card moves two heights down.
        PlaceAt(a, p.main_x, p.main_y + p.card_height * i, now != 0);
        if (i != 2 && a->motion == kIdle && may_slide) {
            CastleActor_StartSlideIn(a, 0);
        }
    }
    // Without leaders the main card stands alone in its own place and shows the cup's last
    // trainer, number 7.
    if (n == 0) {
        for (int32_t id : {2, 3}) {
            CastleActor_StartSlideOut(Castle_FindActor(1, id), 0);
        }
        if (CastleActor* main = Castle_FindActor(1, 0)) {
            CupCardLook look{};
            if (glc_cup_card_look(cup, kCupTrainers - 1, &look) != 0) {
                ApplyLook(main, look, true, now != 0 || main->motion == kIdle);
            }
            PlaceAt(main, p.main_x, p.main_y, now != 0);
        }
    }
    FillQuad(cup);
    // Comes last because it looks up the cards, some of which the loop above may just have added.
    UpdateMainCount();
}

void glc_cup_cards_hide() {
    for (int32_t id : {2, 3}) {
        CastleActor_StartSlideOut(Castle_FindActor(1, id), 0);
    }
    CastlePanel& p = P();
    // With three leaders the main card served as the third one, lower down, so it has to return to
    // its own place.
    if (CastleActor* main = Castle_FindActor(1, 0)) {
        PlaceAt(main, p.main_x, p.main_y, false);
    }
}

// Starts the team view: gives every trainer who has no leader card a card of kind 2, placed in its
// column and sliding in. The motion of the leader cards is left to glc_cup_unfold_step. It answers
// 0 when the entry is not the cursor's or the cursor is off a cup.
int32_t glc_cup_cards_unfold(const CastleEntryState* entry) {
    // Cleared before the checks, so a refused call also leaves the view inactive and both step
    // functions answer 0.
    g_unfold = Unfold{};
    const int32_t cup = CursorCup();
    if (cup < 0 || entry == nullptr || entry != Castle_EntryState(gCastleScreen.cursor)) {
        return 0;
    }
    CastlePanel& p = P();
    g_unfold.cup = cup;
    const CastleActor* second = Castle_FindActor(1, 2);
    // Leaders count only when the second card (1, 2) is on screen. Otherwise leader_count stays 0
    // and all eight trainers get cards of their own.
    if (second != nullptr && second->motion != kIdle) {
        g_unfold.leader_count = enh_glc_cup_leaders(cup, g_unfold.leaders);
    }
    for (int32_t g = 0; g < kCupTrainers; g++) {
        // A leader's existing card will travel to this place in the columns, so a second card
        // would show the trainer twice.
        if (std::find(g_unfold.leaders, g_unfold.leaders + g_unfold.leader_count, g) !=
            g_unfold.leaders + g_unfold.leader_count) {
            continue;
        }
        CupCardLook look{};
        if (glc_cup_card_look(cup, g, &look) == 0) {
            continue;
        }
        CastleActor* a = CastlePanel_FindFreeActor();
        // With no free actor left the later trainers go without cards; the steps cope, since a
        // missing trainer card does not count as moving.
        if (a == nullptr) {
            break;
        }
        *a = CastleActor{};
        a->kind = 2;
        // The id is the trainer's number in the cup, by which the steps find the card again as (2,
        // g).
        a->id = int16_t(g);
        a->draw_key = int16_t(g + 1);
        a->alpha = -1;
        ApplyLook(a, look, false, true);
        a->x = int16_t(ColumnX(g));
        a->y = int16_t(ColumnY(g));
        a->width = int16_t(ColumnWidth());
        a->height = p.card_height;
        // In from its own side: the left column from the left, the right one from the right.
        a->motion = kSlidingIn;
        // The card's place is already final; only the offset starts 640 to the side, odd trainers
        // from the right and even ones from the left.
        a->slide_x = a->offset_x = int16_t((g & 1) != 0 ? 640 : -640);
        p.trainer_count++;
    }
    g_unfold.active = true;
    if (enh_log_enabled() != 0) {
        std::fprintf(stderr, "[enh] glc cup cards: cup %d unfolds, %d leaders move\n", cup + 1, g_unfold.leader_count);
    }
    return 1;
}

// One step of the opening, to be called until the panel's state becomes 4. Sub-state 0 narrows the
// leader cards, 1 turns them to their unfolded look and sends them to the columns, 2 waits for
// everything to arrive. A 1 means the step was handled, even if it only waited.
int32_t glc_cup_unfold_step(CastlePanel* panel) {
    if (!g_unfold.active || panel != &gCastlePanel) {
        return 0;
    }
    CastlePanel& p = *panel;
    const int32_t width = ColumnWidth();
    const int32_t n = g_unfold.leader_count;
    CastleActor* main = Castle_FindActor(1, 0);
    if (p.sub_state == 0) {
        for (int32_t i = 0; i < n; i++) {
            // A leader card may still be sliding in or moving; the resize starts only when all of
            // them rest, so they narrow together.
            if (!Settled(LeaderCard(i))) {
                return 1;
            }
        }
        for (int32_t i = 0; i < n; i++) {
            CastleActor_StartResize(LeaderCard(i), width);
        }
        // Without leaders trainer 7 has a card in the columns, so the main card that showed him
        // has to go.
        if (n == 0) {
            CastleActor_StartSlideOut(main, 0);
        }
        if (CastleActor* q = Castle_FindActor(1, 1); Settled(q)) {
            CastleActor_StartSlideOut(q, 1);
        }
        // Set while the four-portrait card leaves or returns, and cleared again when the view has
        // finished opening or closing.
        p.flags |= kClipQuad;
        p.sub_state = 1;
    } else if (p.sub_state == 1) {
        for (int32_t i = 0; i < n; i++) {
            const CastleActor* a = LeaderCard(i);
            // Being settled is not enough: the width shows that the resize has really been carried
            // out before the move begins.
            if (!Settled(a) || a->width != width) {
                return 1;
            }
        }
        for (int32_t i = 0; i < n; i++) {
            CastleActor* a = LeaderCard(i);
            const int32_t g = g_unfold.leaders[i];
            CupCardLook look{};
            if (glc_cup_card_look(g_unfold.cup, g, &look) != 0) {
                // These cards are of kind 1 and on screen, so their look fades over while they
                // travel.
                ApplyLook(a, look, false, false);
            }
            CastleActor_StartMove(a, ColumnX(g), ColumnY(g));
        }
        p.sub_state = 2;
    } else {
        g_unfold.moving = 0;
        for (int32_t g = 0; g < kCupTrainers; g++) {
            g_unfold.moving += Moving(Castle_FindActor(2, g)) ? 1 : 0;
        }
        if (g_unfold.moving != 0) {
            return 1;
        }
        for (int32_t i = 0; i < n; i++) {
            if (!Settled(LeaderCard(i))) {
                return 1;
            }
        }
        // With no leaders, the loop above checks nothing, so the main card's way out is waited for
        // separately.
        if (n == 0 && main != nullptr && main->motion != kIdle) {
            return 1;
        }
        p.state = 4;
        p.counter = 0;
        p.flags &= uint8_t(~kClipQuad);
        Sound_PlayEventEffect(kSoundEventCastleCardsIn);
    }
    return 1;
}

// The way back, to be called until the panel's state becomes 2. Sub-state 0 sends the cards off
// and the leaders home, 1 waits for the trainer cards and removes them, 2 waits for the leaders to
// regain their full width. It relies on the leaders that glc_cup_cards_unfold recorded, not on the
// cursor.
int32_t glc_cup_fold_step(CastlePanel* panel) {
    if (!g_unfold.active || panel != &gCastlePanel) {
        return 0;
    }
    CastlePanel& p = *panel;
    const int32_t n = g_unfold.leader_count;
    CastleActor* main = Castle_FindActor(1, 0);
    // Widens each leader card as soon as it comes to rest, without waiting for the others, and
    // says whether all have settled at the main width. It starts resizes as a side effect, so it
    // has to be called on every step.
    const auto resize_home = [&p, n] {
        bool home = true;
        for (int32_t i = 0; i < n; i++) {
            CastleActor* a = LeaderCard(i);
            if (Settled(a) && a->width != p.main_width) {
                CastleActor_StartResize(a, p.main_width);
            }
            home = home && Settled(a) && a->width == p.main_width;
        }
        return home;
    };
    if (p.sub_state == 0) {
        for (int32_t g = 0; g < kCupTrainers; g++) {
            if (CastleActor* a = Castle_FindActor(2, g)) {
                SlideAside(a, (g & 1) != 0 ? 640 : -640);
            }
        }
        for (int32_t i = 0; i < n; i++) {
            CastleActor* a = LeaderCard(i);
            if (a == nullptr) {
                continue;
            }
            CupCardLook look{};
            if (glc_cup_card_look(g_unfold.cup, g_unfold.leaders[i], &look) != 0) {
                ApplyLook(a, look, true, false);
            }
            CastleActor_StartMove(a, p.main_x, p.main_y + p.card_height * i);
        }
        // The main card left the screen only when there were no leaders; with leaders it either
        // served as the third one or stayed where it was. Its place is set again before it slides
        // in.
        if (n == 0 && main != nullptr && main->motion == kIdle) {
            main->x = p.main_x;
            main->y = p.main_y;
            CastleActor_StartSlideIn(main, 0);
        }
        // Only a four-portrait card that has fully left is brought back.
        if (CastleActor* q = Castle_FindActor(1, 1); q != nullptr && q->motion == kIdle) {
            CastleActor_StartSlideIn(q, 1);
        }
        p.flags |= kClipQuad;
        Sound_PlayEventEffect(kSoundEventCastleCardsOut);
        p.sub_state = 1;
    } else if (p.sub_state == 1) {
        // The result is not needed yet: the call lets leaders that are already home start widening
        // while trainer cards are still leaving.
        resize_home();
        g_unfold.moving = 0;
        for (int32_t g = 0; g < kCupTrainers; g++) {
            g_unfold.moving += Moving(Castle_FindActor(2, g)) ? 1 : 0;
        }
        // Removing a trainer card earlier would make it vanish in mid-slide.
        if (g_unfold.moving == 0) {
            for (int32_t g = 0; g < kCupTrainers; g++) {
                Castle_RemoveTrainerActor(g);
            }
            p.sub_state = 2;
        }
    } else {
        // With no leaders resize_home would be true at once, so the main card is checked instead;
        // a missing main card does not hold up the end.
        const bool home = n > 0 ? resize_home() : main == nullptr || Settled(main);
        if (home) {
            p.state = 2;
            p.counter = 0;
            p.flags &= uint8_t(~kClipQuad);
            // From here on both steps answer 0 until another cup is unfolded.
            g_unfold.active = false;
        }
    }
    return 1;
}

// Maps an entry of the open hall to the entry of its cup's representative room, so all rooms of a
// cup share one row. In cup 1, whose home is room 8, the result is the index of the entry with
// room 8. The index comes back unchanged off a cup or when the open hall lacks that room.
int32_t glc_cup_cursor_room(int32_t index) {
    const CastleEntry* e = Castle_Entry(index);
    const int32_t cup = e != nullptr ? enh_glc_cup_index(e->room) : -1;
    if (cup < 0) {
        return index;
    }
    const int32_t home = enh_glc_cup_home(cup);
    for (int32_t i = 0; i < gCastle.entry_count; i++) {
        if (Castle_Entry(i)->room == home) {
            return i;
        }
    }
    return index;
}

// The castle's hooks of its card panel and cursor tint. Outside Cup mode each does nothing and
// answers 0 (the cursor hooks: the index unchanged).
namespace {

// The cursor's room is in a cup: its leader cards; otherwise the cup's extra cards leave.
void ShowOrHide() {
    if (CursorCup() >= 0) {
        glc_cup_cards_show(1);
    } else {
        glc_cup_cards_hide();
    }
}

}  // namespace

int32_t enh_glc_cup_cursor(int32_t cursor) {
    return glc_cup_cursor_room(cursor);
}
int32_t enh_glc_cup_leader_row(int32_t row) {
    return glc_cup_cursor_room(row);
}
void enh_glc_patch_halls() {
    glc_cup_cards_init();
}
void enh_glc_cards_setup() {
    // The mode is tested here because CursorCup also gives -1 with the mode off, and ShowOrHide
    // would then move the castle's own cards.
    if (enh_glc_cup_mode()) {
        ShowOrHide();
    }
}
void enh_glc_cards_refresh() {
    if (enh_glc_cup_mode()) {
        ShowOrHide();
    }
}
void enh_glc_cards_slide_in() {
    // Needs no mode test: outside Cup mode the cursor has no cup and the call returns before
    // touching a card.
    glc_cup_cards_show(0);
}
int32_t enh_glc_cards_team(const void* entry_state) {
    // The pointer is compared with the cursor's entry state before use, so another entry's state
    // is answered with 0.
    return glc_cup_cards_unfold(static_cast<const CastleEntryState*>(entry_state));
}
int32_t enh_glc_cards_show_team(void* panel) {
    return glc_cup_unfold_step(static_cast<CastlePanel*>(panel));
}
int32_t enh_glc_cards_hide_team(void* panel) {
    return glc_cup_fold_step(static_cast<CastlePanel*>(panel));
}
