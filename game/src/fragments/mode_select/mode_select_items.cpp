// The mode select's item tables and graph, the progress rules, and the screen's phases: the
// cursor, A and B, the leaving shrink and the unlock sequence.
//
// Item tables read in place (52-byte rows) inside the given bytes and for at most 32 rows (a table
// without its end row stops there, with one "[mode select]" line); the graph; the progress rules
// (`Settings_GetProgressLevel`, `Settings_IsRoundComplete`); the phases (cursor, A and B with the
// white fade, the shrink while leaving) and the unlock sequence (the rebuild at its 80th frame with
// the item of value 6).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/save.h"
#include "data/save_format/save_format.h"
#include "data/save_records.h"
#include "fragments/mode_select/mode_select.h"
#include "graphics/screen.h"
#include "libultra/os_cont.h"
#include "sound/game_sound.h"

namespace {

// Big-endian item rows become a graph of selectable items, and a per-frame state machine moves a
// cursor over it, takes a choice and leaves through a fade. ModeSelect_ReadProgress must run
// first, since it fills both progress copies and sets the flags that pick the table and start the
// unlock sequence. ModeSelect_Update then drives everything else: it steps the pointer toward the
// current item, handles A and B, and counts the unlock sequence, whose end stores the changed
// progress.
constexpr int32_t kUnlockRebuildFrame = 80;
constexpr int32_t kUnlockFrames = 160;
constexpr int32_t kKeepMusicValue = 8;

// Assembles the word byte by byte, so neither the host's byte order nor the row's alignment
// matters. The casts come before the shifts because a byte of 0x80 or more shifted by 24 would
// overflow a signed int.
uint32_t Word(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
float Float(const uint8_t* p) {
    // The bits are copied rather than cast through a pointer, which would break aliasing rules;
    // bytes 3F 80 00 00 give 1.0.
    const uint32_t bits = Word(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A and B: a white fade-out over 8 frames.
void Leave(ModeSelectState* s) {
    Screen_SetFillColor(0xFFFF);
    Screen_FadeOut(8);
    s->phase = 2;
}

}  // namespace

int32_t ModeSelect_CountItems(const uint8_t* table, size_t available) {
    if (table == nullptr) {
        return 0;
    }
    // Whole rows alone count: 120 available bytes allow two rows of 52, and the last 16 bytes are
    // not read.
    const size_t rows = std::min<size_t>(kModeSelectMaxRows, available / kModeSelectRowSize);
    for (size_t i = 0; i < rows; i++) {
        if (Word(table + i * kModeSelectRowSize) == 0) {
            return int32_t(i);
        }
    }
    std::fprintf(stderr, "[mode select] an item table without its end row: %zu rows read\n", rows);
    return int32_t(rows);
}

int32_t ModeSelectRow_Value(const uint8_t* row) {
    return int32_t(Word(row + 8));
}

// Builds the graph in two passes, nodes first and links second. Items keep pointers into the table
// and to the tree's nodes, so both must outlive the graph.
void ModeSelect_BuildItemGraph(ModeSelectGraph* g, int32_t initial_value, const uint8_t* table, size_t available,
                               void* tree, ModeSelectFindNode find, uint32_t excluded_tag) {
    *g = ModeSelectGraph{};
    g->count = ModeSelect_CountItems(table, available);
    for (int32_t i = 0; i < g->count; i++) {
        ModeSelectItem& item = g->items[i];
        item.row = table + i * kModeSelectRowSize;
        const uint32_t tag = Word(item.row);
        // The excluded tag leaves its item without a button but still in the list, so item indices
        // keep matching row indices.
        ModeSelectNode* button = tag != excluded_tag ? find(tree, tag) : nullptr;
        if (button != nullptr && button->kind == 3) {
            button->draw_mode = 17;
            item.button = button;
        }
        ModeSelectNode* label = find(tree, Word(item.row + 4));
        item.label = label != nullptr && label->kind == 4 ? label : nullptr;
    }
    // A neighbour may be a later row, so links are resolved once every row has had its button
    // looked up.
    for (int32_t i = 0; i < g->count; i++) {
        ModeSelectItem& item = g->items[i];
        if (item.button == nullptr) {
            continue;
        }
        for (int32_t d = 0; d < 4; d++) {
            // Words at bytes 28, 32, 36 and 40 name the up, down, left and right neighbours by
            // button tag. A tag of 0 matches nothing, because counting stops at a row starting
            // with 0, and the link stays -1.
            const uint32_t tag = Word(item.row + 28 + 4 * d);
            for (int32_t k = 0; k < g->count; k++) {
                if (g->items[k].button != nullptr && Word(g->items[k].row) == tag) {
                    item.neighbours[d] = k;
                    break;
                }
            }
        }
    }
    // Row 0 is the fallback when the initial value is 0 or no row carries it; with duplicates the
    // first row wins.
    g->current = 0;
    if (initial_value != 0) {
        for (int32_t i = 0; i < g->count; i++) {
            if (ModeSelectRow_Value(g->items[i].row) == initial_value) {
                g->current = i;
                break;
            }
        }
    }
}

float ModeSelect_GetItemCentreX(const ModeSelectItem& item) {
    // The row's offset runs from -1 at the left edge to 1 at the right. With x 100 and w 40, an
    // offset of 0 gives 120 and 1 gives 140.
    return item.button == nullptr ? 0.0f : (Float(item.row + 44) + 1.0f) * item.button->w * 0.5f + item.button->x;
}
float ModeSelect_GetItemCentreY(const ModeSelectItem& item) {
    return item.button == nullptr ? 0.0f : (Float(item.row + 48) + 1.0f) * item.button->h * 0.5f + item.button->y;
}
float ModeSelect_GetItemRadius(const ModeSelectItem& item) {
    // Half the geometric mean of the sides: a 40 by 90 button gives sqrt(3600) / 2 = 30.
    return item.button == nullptr ? 0.0f : std::sqrt(item.button->w * item.button->h) * 0.5f;
}

bool ModeSelect_MoveCursor(ModeSelectGraph* g, uint16_t pressed, const uint16_t masks[4]) {
    if (g->count == 0) {
        return false;
    }
    const ModeSelectItem& item = g->items[g->current];
    // Directions are tried in the order up, down, left, right, and one without a neighbour is
    // passed over. Up and right pressed together move right when nothing lies above.
    for (int32_t d = 0; d < 4; d++) {
        if (item.neighbours[d] >= 0 && (masks[d] & pressed) != 0) {
            g->current = item.neighbours[d];
            Sound_PlayEventEffect(kSoundEventModeCursor);
            return true;
        }
    }
    return false;
}

void ModeSelect_ApplyProgress(ModeSelectState* s, bool round_complete, int32_t level) {
    ModeSelectProgress& w = s->working;
    s->round = (w.options[kSaveOptionsRoundWord] & 1) != 0;
    // Read before the record byte is set below, so first_time stays false until the unlock
    // sequence reaches its rebuild frame.
    s->first_time = w.record[11] != 0;
    if (!s->first_time && round_complete) {
        s->unlock = true;
        w.record[11] = 1;
    }
    s->byte10 = w.record[10] != 0;
    s->alternative = s->round || (!s->byte10 && s->first_time) || s->unlock;
    // The level is split over two bytes that are raised but not lowered here: level 1 gives 1 and
    // 0, level 4 gives 2 and 2 from a blank start.
    const int32_t first = std::min(level, 2);
    if (w.progress[0] < first) {
        w.progress[0] = uint8_t(first);
        if (first == 1 || first == 2) {
            s->notice_level = first;
        }
    }
    if (level >= 3 && w.progress[1] < level - 2) {
        w.progress[1] = uint8_t(level - 2);
    }
}

int32_t ModeSelect_TableIndex(const ModeSelectState* s) {
    return (s->round ? 4 : 0) + (s->alternative ? 2 : 0) + (s->first_time ? 1 : 0);
}

bool ModeSelect_IsInputOpen(const ModeSelectState* s) {
    return s->phase != 0 && !s->unlock && s->notice_level == 0;
}

void ModeSelect_Update(ModeSelectState* s, uint16_t pressed, int32_t fade_state) {
    const ModeSelectItem* item = s->graph.count > 0 ? &s->graph.items[s->graph.current] : nullptr;
    switch (s->phase) {
        case 0:
            if (fade_state == 0) {
                s->phase = 1;
            }
            break;
        case 1:
            ModeSelect_MoveCursor(&s->graph, pressed, s->masks);
            // The cursor may just have moved, so the item is fetched again before the pointer is
            // aimed. This happens even while A and B are closed.
            item = s->graph.count > 0 ? &s->graph.items[s->graph.current] : nullptr;
            if (item != nullptr) {
                ModeSelect_StepPointer(&s->pointer, ModeSelect_GetItemCentreX(*item), ModeSelect_GetItemCentreY(*item),
                                       ModeSelect_GetItemRadius(*item) * s->size);
            }
            if (!ModeSelect_IsInputOpen(s)) {
                break;
            }
            if ((pressed & A_BUTTON) != 0 && item != nullptr) {
                Sound_PlayEventEffect(kSoundEventModeChoose);
                s->chosen = ModeSelectRow_Value(item->row);
                if (s->chosen != kKeepMusicValue) {
                    Sound_StopMusic(16);
                }
                Leave(s);
            } else if ((pressed & B_BUTTON) != 0) {
                Sound_PlayEventEffect(kSoundEventBack);
                s->chosen = 0;
                Leave(s);
            }
            break;
        case 2:
            if (item != nullptr) {
                ModeSelect_StepPointer(&s->pointer, ModeSelect_GetItemCentreX(*item), ModeSelect_GetItemCentreY(*item),
                                       ModeSelect_GetItemRadius(*item) * s->size);
            }
            // Multiplied once per frame, after the pointer step has used the old size; a factor of
            // 0.9 gives 1, 0.9, 0.81.
            s->size *= s->chosen != 0 ? s->shrink[0] : s->shrink[1];
            if (fade_state == 1) {
                // Masking out 8 makes both 0 and 8 skip the sound fade, while another value such
                // as 6 triggers it.
                if ((s->chosen & ~kKeepMusicValue) != 0) {
                    Sound_FadeOutAll(8);
                }
                s->phase = 3;
            }
            break;
        default: break;
    }
    if (!ModeSelect_IsInputOpen(s) && s->unlock) {
        ModeSelect_StepUnlock(s);
    }
}

void ModeSelect_StepUnlock(ModeSelectState* s) {
    s->counter++;
    if (s->counter == kUnlockRebuildFrame) {
        // Set before the rebuild so the callback sees the new flag; it adds 1 to
        // ModeSelect_TableIndex.
        s->first_time = true;
        if (s->rebuild != nullptr) {
            s->rebuild(s, 6);
        }
        Sound_PlayEventEffect(kSoundEventUnlocked);
    } else if (s->counter > kUnlockFrames) {
        s->counter = 0;
        s->unlock = false;
        ModeSelect_SaveProgressIfChanged(s);
    }
}

void ModeSelect_ReadProgress(ModeSelectState* s) {
    ModeSelectProgress& w = s->working;
    Settings_GetOptions(w.options);
    Settings_GetPlayerRecord(w.record, w.options[kSaveOptionsRoundWord] & 1);
    Settings_GetProgress(w.progress);
    // Copied before the rules run, so whatever they change in the working copy shows up as a
    // difference to save.
    s->saved = w;
    const int32_t round = w.options[kSaveOptionsRoundWord] & 1;
    ModeSelect_ApplyProgress(s, Settings_IsRoundComplete(round) != 0, Settings_GetProgressLevel());
}

void ModeSelect_SaveProgressIfChanged(ModeSelectState* s) {
    // The struct holds nothing but byte arrays, so there is no padding to upset a bytewise
    // compare.
    if (std::memcmp(&s->saved, &s->working, sizeof s->saved) == 0) {
        return;
    }
    Settings_SetPlayerRecord(s->working.record, s->round ? 1 : 0);
    Settings_SetProgress(s->working.progress);
    // The checksum must follow both setters and precede the write, or the stored block would not
    // match it.
    Save_UpdateBlockChecksum(20, 0);
    Save_WriteAllBanks();
    s->saved = s->working;
}

int32_t ModeSelect_FlashAlpha(int32_t counter) {
    // Rises to frame 80 and falls back to 0 at 160: frame 40 gives 127, 80 gives 255 and 120 gives
    // 127 again.
    const float t = float(counter > kUnlockRebuildFrame ? kUnlockFrames - counter : counter) / 80.0f;
    return int32_t(t * 255.0f);
}
