// The lesson reader's node callbacks: the reading window, page turns and the page scroll, the
// index that follows its current entry, the sliders, the index rows' marks and pointer, the texts
// of the current entry, the book title, the balloon colour, and the sound triggers.
#include <algorithm>
#include <cstring>
#include <string>

#include "data/minigame.h"
#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/lessons/academy_lesson_reader.h"
#include "game_link.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

namespace {

constexpr uint16_t kA = 0x8000, kUp = 0x0800, kDown = 0x0400;
constexpr const char* kWhere = "academy lesson pages";
constexpr uint32_t kCryTag = HeapTag("GBSE");
constexpr uint32_t kCryBlockSize = 0x8400;
// Largest change of y_offset in one Academy_StepPageScroll call, in either direction.
constexpr int32_t kMaxStep = 19;
constexpr uint8_t kWhite[4] = {255, 255, 255, 255};
constexpr uint8_t kYellow[4] = {255, 255, 0, 255};
constexpr uint8_t kReview[4] = {220, 0, 0, 255};
// Indexed by gAcademyReader.book, as is kColourB, so the book must be 0, 1 or 2.
constexpr uint8_t kColourA[3][4] = {{160, 120, 25, 255}, {20, 125, 50, 255}, {20, 60, 130, 255}};
constexpr uint8_t kColourB[3][4] = {{230, 220, 100, 255}, {100, 219, 100, 255}, {0, 165, 200, 255}};

// Base positions remembered at installation: of the page or index root, and of each slider.
struct Bases {
    int16_t root[2];
    int16_t index_root[2];
    int16_t slider[2];  // index, page
};
Bases g_bases;
// Filled by event 0 of Academy_BookTitleCallback and read on its later events, so that node must
// be installed before it is drawn.
const char* g_titles[3];

uint16_t Pressed() {
    return Academy_Pressed();
}

void SetImageColour(UiNode* node, const uint8_t c[4]) {
    UiImageNode* image = AcademyCommands::As<UiImageNode>(node, kUiImage, __LINE__, kWhere);
    std::memcpy(image->prim, c, 4);
}

void SetImage(UiNode* node, int32_t file, int32_t number, const uint8_t c[4]) {
    UiImageNode* image = AcademyCommands::As<UiImageNode>(node, kUiImage, __LINE__, kWhere);
    image->file = uint16_t(file);
    image->number = uint16_t(number);
    std::memcpy(image->prim, c, 4);
}

bool LessonRead(const AcademyLessonEntry* row) {
    // The low byte of the lesson number counts from 1 while the flag bits count from 0: lesson 1
    // is bit 0 of its book.
    return AcademyLib_GetFlagBit(gAcademyReader.book, (row->number & 0xFF) - 1) != 0;
}

// Both edges are excluded: with a top of 100 and a height of 300, y from 101 to 399 is inside. The
// window values come from Academy_ReaderFrameCallback, so they are those of its latest draw.
bool InsideWindow(int32_t y) {
    const AcademyReader& r = gAcademyReader;
    return y > r.window_top && y < r.window_top + r.window_height;
}

// Pages hold still while a cry plays or a trigger slot is still counting down, so a sound isn't
// left behind by the text that started it.
bool TurnsAllowed() {
    if (GbCry_IsPlaying() != 0 || gAcademyTriggers.cry_playing != 0) {
        return false;
    }
    return Academy_TriggerSounding() == 0;
}

// Prepares a cry without sounding it: the species and the node's tag are left pending, and
// Academy_CryTriggerCallback plays them a few calls later. The region is pushed and the block
// allocated once, then reused by further cries until PopCryRegion.
void StartCry(uint8_t species, uint32_t tag) {
    AcademyTriggers& t = gAcademyTriggers;
    if (t.cry_region == 0) {
        AcademyLib_PushRegion(kCryTag);
        t.cry_region = 1;
        t.cry_block = Heap_Alloc(kCryBlockSize, 0);
    }
    if (t.cry_block == nullptr) {
        return;  // no room for the cry player: no cry
    }
    t.pending = 1;
    t.pending_tag = tag;
    t.pending_species = species;
    GbCry_Start(t.cry_block);
}

// Does nothing when no region is pushed, so it can be called from both the natural end of a cry
// and a forced stop without unbalancing the pushes. Clearing the block with the region makes the
// next StartCry allocate anew.
void PopCryRegion() {
    AcademyTriggers& t = gAcademyTriggers;
    if (t.cry_region != 0) {
        AcademyLib_PopRegion(kCryTag);
        t.cry_region = 0;
        t.cry_block = nullptr;
    }
}

}  // namespace

void Academy_DrawnPosition(const UiNode* node, int32_t* x, int32_t* y) {
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    *x = origin[0] + node->x;
    *y = origin[1] + node->y;
}

// Offsets run from 0 down to -height, so subtracting the product moves the slider downwards. For a
// page with track 330, height 600 and offset -300 the result is base + 300 * 300 / 600 = base +
// 150. The index divides by height - 40 instead, and a divisor of zero or less leaves the slider
// at its base.
int32_t Academy_SliderY(int32_t base, int32_t track, int32_t offset, int32_t height, bool index) {
    const int32_t divisor = index ? height - 40 : height;
    if (divisor <= 0) {
        return base;
    }
    return base - (track - 30) * offset / divisor;
}

// Moves the offset towards its target by one step. From 0 to -240 it takes twelve steps of 19 and
// one of 12.
void Academy_StepPageScroll() {
    AcademyReader& r = gAcademyReader;
    const int32_t height = r.content_height;
    r.y_target = std::clamp(r.y_target, -height, 0);
    const int32_t old = r.y_offset;
    r.y_offset += std::clamp(r.y_target - old, -kMaxStep, kMaxStep);
    // Compares the offset from before the step, so scrolling is cleared on the call after the
    // target is reached, once the page has been placed at rest.
    if (r.y_target == old) {
        r.scrolling = 0;
    }
    r.y_offset = std::clamp(r.y_offset, -height, 0);
}

// Returns the slots to idle with a full count of 30 and drops a pending cry. The cry player and
// its region are left to Academy_StopLessonCry, and the fired marks to event 0 of each event
// trigger.
void Academy_ResetTriggers() {
    AcademyTriggers& t = gAcademyTriggers;
    for (AcademyTriggerSlot& s : t.slots) {
        s = {0, 30};
    }
    t.pending = 0;
    t.cry_playing = 0;
    Sound_StopMoveEffect();
}

void Academy_StopLessonCry() {
    // The player works in the block allocated after the region was pushed, so it is stopped before
    // the region is popped.
    GbCry_Stop();
    PopCryRegion();
    gAcademyTriggers.cry_playing = 0;
    gAcademyTriggers.pending = 0;
}

int32_t Academy_TriggerSounding() {
    for (const AcademyTriggerSlot& s : gAcademyTriggers.slots) {
        // A slot's state is 0 while idle, 1 while its count runs and 2 once it has finished.
        if (s.state == 1) {
            return 1;
        }
    }
    return 0;
}

void Academy_ReaderFrameCallback(int32_t event, UiNode* node) {
    if (event != 1) {
        return;
    }
    AcademyReader& r = gAcademyReader;
    int32_t x, y;
    Academy_DrawnPosition(node, &x, &y);
    r.window_top = y;
    r.window_height = node->height;
    // The clip rectangle stays in force for what is drawn afterwards, until
    // Academy_ScissorResetCallback lifts it.
    AcademyLib_SetScissorCorners(x, y, x + node->width, y + node->height);
    AcademyLib_ApplyScissor();
    // The row positions compared here are recorded by Academy_IndexRowCallback as the first and
    // last rows are drawn.
    r.first_row_below_top = r.window_top + 55 < r.first_row_y ? 1 : 0;
    r.last_row_above_bottom = r.last_row_y < r.window_top + r.window_height ? 1 : 0;
}

void Academy_ReaderWindowColourCallback(int32_t event, UiNode* node) {
    if (event != 0) {
        return;
    }
    const int32_t book = gAcademyReader.book;
    UiPanelNode* p = AcademyCommands::As<UiPanelNode>(node, kUiPanel, __LINE__, kWhere);
    std::memcpy(p->fill1, kColourA[book], 4);
    std::memcpy(p->fill2, kColourB[book], 4);
}

namespace {

// Event 0 of a scrolled root: its base position kept, the offsets cleared.
bool Installing(int32_t event, const UiNode* node, int16_t base[2]) {
    if (event != 0) {
        return false;
    }
    base[0] = node->x;
    base[1] = node->y;
    AcademyReader& r = gAcademyReader;
    r.x_offset = r.y_offset = r.y_target = 0;
    return true;
}

// Recomputed from the stored base on each call, so the offset never accumulates in the node's
// position.
void PlaceAtOffsets(UiNode* node, const int16_t base[2]) {
    node->x = int16_t(base[0] + gAcademyReader.x_offset);
    node->y = int16_t(base[1] + gAcademyReader.y_offset);
}

}  // namespace

void Academy_PageScrollCallback(int32_t event, UiNode* node) {
    AcademyReader& r = gAcademyReader;
    if (Installing(event, node, g_bases.root)) {
        return;
    }
    if (r.scrolling == 0 && r.mode == 1 && r.drawn_once != 0) {
        const uint16_t pressed = Pressed();
        if ((pressed & kUp) != 0 && TurnsAllowed()) {
            // One window up from here. With a window of 300, offset -600 gives -300, a full page
            // back; offset -150 gives 150, past the top, so the else branch aims for 0 and page 1.
            const int32_t n = r.y_offset + r.window_height;
            if (n < 1) {
                r.y_target = n;
                Academy_PlaySound(kSoundEventAcademyPage);
                r.scrolling = 1;
                r.page--;
            } else {
                r.y_target = 0;
                if (r.page > 1) {
                    Academy_PlaySound(kSoundEventAcademyPage);
                }
                r.page = 1;
            }
            Msg_SetNumberVar(2, r.page);
        } else if ((pressed & (kA | kDown)) != 0 && TurnsAllowed() && r.y_offset + r.content_height != 0) {
            // May point past the end of the text; Academy_StepPageScroll below clamps it. With a
            // window of 300 and a content height of 700, the stops are -300, -600 and -700.
            r.y_target = r.y_offset - r.window_height;
            Academy_PlaySound(kSoundEventAcademyPage);
            r.scrolling = 2;
            r.page++;
            Msg_SetNumberVar(2, r.page);
        }
    }
    Academy_StepPageScroll();
    PlaceAtOffsets(node, g_bases.root);
}

void Academy_IndexScrollCallback(int32_t event, UiNode* node) {
    if (!Installing(event, node, g_bases.index_root)) {
        PlaceAtOffsets(node, g_bases.index_root);
    }
}

// content_height is the distance the page can scroll, not the height of the text: the last line's
// position less one window. 21 lines spaced 24 apart from y 20 in a window of 300 give 20 * 24 +
// 20 - 300 = 200. The 480 set at installation serves until the first measurement, and the minimum
// of 1 keeps the page slider's divisor positive.
void Academy_ContentHeightCallback(int32_t event, UiNode* node) {
    AcademyReader& r = gAcademyReader;
    if (event == 0) {
        r.content_height = 480;
        return;
    }
    const UiTextNode* t = AcademyCommands::As<UiTextNode>(node, kUiText, __LINE__, kWhere);
    const char* text = Msg_Get(t->message_file, t->message_entry);
    const int32_t lines = text != nullptr ? Text_CountLines(text) : 1;
    const int32_t height = (lines - 1) * int8_t(t->line_spacing) + node->y - r.window_height;
    r.content_height = std::max(height, 1);
}

namespace {

void Slider(int32_t event, UiNode* node, bool index) {
    int16_t& base = g_bases.slider[index ? 0 : 1];
    if (event == 0) {
        base = node->y;
        return;
    }
    const AcademyReader& r = gAcademyReader;
    if (r.content_height == 0) {
        return;
    }
    const int32_t track = index ? r.index_track : r.page_track;
    node->y = int16_t(Academy_SliderY(base, track, r.y_offset, r.content_height, index));
    if (node->kind == kUiImage) {
        SetImageColour(node, kWhite);
    }
}

}  // namespace

void Academy_IndexSliderCallback(int32_t event, UiNode* node) {
    Slider(event, node, true);
}

void Academy_PageSliderCallback(int32_t event, UiNode* node) {
    Slider(event, node, false);
}

void Academy_IndexRowCallback(int32_t event, UiNode* node) {
    AcademyReader& r = gAcademyReader;
    // The node's value holds the address of its lesson entry, which must outlive the node; zero
    // means the row has none.
    const auto* row = reinterpret_cast<const AcademyLessonEntry*>(uintptr_t(node->value));
    if (row == nullptr) {
        return;
    }
    if (event == 0) {
        if (r.frame_node != nullptr) {
            const UiNode* f = r.frame_node;
            // Sets the band in which the current row is kept. A frame at y 40 with height 320
            // gives 230 to 405.
            r.follow_top = f->y + 190;
            r.follow_bottom = f->y + 45 + f->height;
        }
        if (!LessonRead(row)) {
            SetImage(node, 181, 1, kWhite);
        } else {
            SetImage(node, 182, 0, kWhite);
        }
        const QuizRequest* request = gAcademy.link != nullptr ? gAcademy.link->request : nullptr;
        if (request != nullptr && request->result_book == r.book) {
            // Runs after the read and unread marks are set, so a lesson listed for review replaces
            // either of them.
            for (const uint8_t review : request->review) {
                if (review == (row->number & 0xFF)) {
                    SetImage(node, 181, 0, kReview);
                }
            }
        }
        return;
    }
    r.entry_node_drawn = 1;
    int32_t x, y;
    Academy_DrawnPosition(node, &x, &y);
    if (row->up == 0) {
        r.first_row_y = y;
    } else if (row->down == 0) {
        r.last_row_y = y;
    }
    const UiImageNode* image = AcademyCommands::As<UiImageNode>(node, kUiImage, __LINE__, kWhere);
    // Of the three marks only the unread one has a non-zero image number, so read and review rows
    // keep the colour they were given at installation.
    const bool marked = image->number != 0 && !LessonRead(row);
    if (row->index_tag != r.current_index_tag) {
        if (marked) {
            // The yellow stays in the node once set, so a row that is no longer current has to be
            // turned white again.
            SetImageColour(node, kWhite);
        }
        return;
    }
    // Shifts the list by 10 on each draw until the current row is back in the band. With a bottom
    // of 405, a row at 412 lowers the offset by 10 and is at 402 once Academy_IndexScrollCallback
    // has placed the root again.
    if (y > r.follow_bottom) {
        r.index_direction = 1;
        r.y_offset -= 10;
    } else if (y < r.follow_top) {
        r.index_direction = -1;
        r.y_offset += 10;
    } else {
        r.index_direction = 0;
    }
    Academy_DrawPointer(x - 45, y);
    if (marked) {
        SetImageColour(node, kYellow);
    }
}

void Academy_EntryTitleCallback(int32_t event, UiNode* node) {
    if (event != 1) {
        return;
    }
    const uint8_t* c = node->tag == gAcademyReader.current_entry ? kYellow : kWhite;
    Academy_SetTextColours(node, c, c, kWhere);
}

void Academy_EntryTextCallback(int32_t event, UiNode* node) {
    if (event != 1) {
        return;
    }
    const AcademyLessonEntry* row = Academy_FindLessonRow(gAcademyReader.entries, gAcademyReader.current_entry);
    if (row == nullptr) {
        return;
    }
    // The node's value picks the text: 0 shows the entry's category, anything else its topic.
    Academy_SetTextEntry(node, 55, node->value == 0 ? row->category : row->topic, kWhere);
    node->flags |= kUiDraws;
}

void Academy_BookTitleCallback(int32_t event, UiNode* node) {
    const int32_t book = gAcademyReader.book;
    if (event == 0) {
        // The callback draws the title itself, so the node's own drawing is turned off.
        node->flags &= uint8_t(~kUiDraws);
        for (int32_t i = 0; i < 3; i++) {
            g_titles[i] = Msg_Get(55, 494 + i);
        }
        return;
    }
    // The book's title format from the overlay's data is cartridge data: its "%s" takes the
    // title, and nothing else in it is read as a conversion.
    const char* format = reinterpret_cast<const char*>(&gAcademyBookTitleFormats[book * kBookTitleFormatBytes]);
    // The length is bounded by the slot size, so a format that fills its slot without a terminator
    // doesn't run into the next book's.
    const std::string f(format, strnlen(format, kBookTitleFormatBytes));
    std::string text = f;
    const size_t at = f.find("%s");
    if (at != std::string::npos) {
        text = f.substr(0, at) + (g_titles[book] != nullptr ? g_titles[book] : "") + f.substr(at + 2);
    }
    int32_t x, y;
    Academy_DrawnPosition(node, &x, &y);
    Text_Begin();
    Text_SetFont(8, 0);
    Text_SetColor(255, 255, 5, 255);
    Text_DrawAligned(x, y, 1, text.c_str());
    Text_End();
}

void Academy_BalloonCallback(int32_t event, UiNode* node) {
    if (event != 0) {
        return;
    }
    const int32_t book = gAcademyReader.book;
    uint8_t blend[4];
    for (int32_t i = 0; i < 4; i++) {
        // A weighted mean, as 75 + 217 = 292. The red of book 0 is (75 * 160 + 217 * 230) / 292 =
        // 212, and an alpha of 255 stays 255.
        blend[i] = uint8_t((75 * kColourA[book][i] + 217 * kColourB[book][i]) / 292);
    }
    UiImageNode* image = AcademyCommands::As<UiImageNode>(node, kUiImage, __LINE__, kWhere);
    image->combine = 34;
    std::memcpy(image->prim, blend, 4);
    std::memcpy(image->env, blend, 4);
}

void Academy_ScissorResetCallback(int32_t event, UiNode*) {
    if (event == 1) {
        AcademyLib_ResetScissor();
        AcademyLib_ApplyScissor();
    }
}

// Each node drives one of three slots. A slot fires once when its node is inside the window with
// the page at rest, counts down from 30, and then stays finished until it is reset.
void Academy_CryTriggerCallback(int32_t event, UiNode* node) {
    AcademyTriggers& t = gAcademyTriggers;
    const int32_t slot = int32_t(node->value);
    if (slot < 0 || slot > 2) {
        return;
    }
    AcademyTriggerSlot& s = t.slots[slot];
    if (event == 0) {
        s = {0, 30};
        t.pending = 0;
        t.cry_playing = 0;
        t.pending_tag = 0;
        return;
    }
    // The tag restricts this clean-up to the node that started the cry, since other trigger nodes
    // run the same check.
    if (t.pending_tag == node->tag && t.cry_playing != 0 && GbCry_IsPlaying() == 0) {
        t.cry_playing = 0;
        GbCry_Stop();
        PopCryRegion();
        Sound_StopMoveEffect();
    }
    int32_t x, y;
    Academy_DrawnPosition(node, &x, &y);
    if (s.state == 0 && gAcademyReader.scrolling == 0 && InsideWindow(y)) {
        const int16_t* row = Academy_LessonTriggerRow(gAcademyReader.current_script);
        const int32_t value = row != nullptr ? uint16_t(row[slot + 1]) : 0;
        if (row != nullptr) {
            // Bit 0x100 selects the kind of sound and the low byte its number: 0x119 plays move
            // effect 0x19, while 0x019 prepares the cry of species 0x19.
            if ((value & 0x100) != 0) {
                Sound_PlayMoveEffect(value & 0xFF, 0, 1);
            } else {
                StartCry(uint8_t(value & 0xFF), node->tag);
            }
        }
        s.state = 1;
    }
    if (s.state != 1) {
        return;
    }
    if (s.count > 0) {
        // The count is 30 on the call that fires the slot, so the cry starts on the sixth call,
        // when it has reached 25. Clearing pending keeps it from starting again.
        if (s.count <= 25 && t.pending_tag == node->tag && t.pending != 0) {
            t.pending = 0;
            t.cry_playing = 1;
            GbCry_PlaySpecies(t.pending_species);
        }
        if (--s.count == 0) {
            Sound_StopMoveEffect();
            s.state = 2;
        }
    }
}

void Academy_EventTriggerCallback(int32_t event, UiNode* node) {
    const int32_t v = int32_t(node->value);
    if (v < 0 || v > 11) {
        return;
    }
    // Marks the event as played until the node is installed again, so scrolling back to it stays
    // silent.
    int16_t& fired = gAcademyTriggers.fired[v];
    if (event == 0) {
        fired = 0;
        return;
    }
    int32_t x, y;
    Academy_DrawnPosition(node, &x, &y);
    if (fired == 0 && gAcademyReader.scrolling == 0 && InsideWindow(y)) {
        fired = 1;
        // Values 0 to 11 map to sounds 220 to 231.
        Academy_PlaySound(220 + v);
    }
}
