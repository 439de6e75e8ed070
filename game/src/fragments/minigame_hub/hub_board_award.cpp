// The board's winner show: the phase clock that brings the winner's creatures on stage one after
// another (wait, appear, show, vanish), the ring of won tokens about them, the fading every piece
// follows, and the finish the board asks for.
#include <algorithm>
#include <cmath>

#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_colour.h"

namespace {

constexpr int32_t kDurations[6] = {15, 20, 150, 30, 10, 1};
constexpr int32_t kNext[6] = {1, 2, 3, 0, 5, 5};

}  // namespace

void MgHubAward_Init(MgHubAward* show, MgContext* context) {
    *show = {};
    show->context = context;
    show->phase = 0;
    show->next_phase = -1;
    show->current = 0;
    for (MgHubAwardSlot& s : show->slot) {
        s = {};
    }
}

void MgHubAward_SetEntry(MgHubAward* show, int32_t player, int32_t kind, const MgCreatureEntry* entry,
                         bool special, bool shown) {
    if (kind < 0 || kind >= kMgKinds) {
        return;
    }
    MgHubAwardSlot& s = show->slot[kind];
    s.entry = entry;
    s.colour = MgCtx_GetSlotCreatureColor(nullptr, kind, show->context, player);
    s.flags = uint8_t((special ? kMgHubAwardSpecial : 0) | (shown ? kMgHubAwardShown : 0));
}

void MgHubAward_Start(MgHubAward* show, int32_t tokens) {
    show->token_count = std::clamp(tokens, 0, 9);
    show->ring_angle = 0;
    show->frames = 0;
    show->phase = 0;
    show->on_stage = -1;
}

void MgHubAward_Finish(MgHubAward* show) {
    show->next_phase = 4;
}

int32_t MgHubAward_GetPhase(const MgHubAward* show) {
    return show->phase;
}

// The next slot with a creature to show, cyclically after the current one (the current one last);
// -1 when none is shown.
int32_t MgHubAward_NextSlot(const MgHubAward* show) {
    for (int32_t k = 1; k <= kMgKinds; k++) {
        const int32_t j = (show->current + k) % kMgKinds;
        const MgHubAwardSlot& s = show->slot[j];
        if (s.entry != nullptr && (s.flags & kMgHubAwardShown) != 0) {
            return j;
        }
    }
    return -1;
}

void MgHubAward_Update(MgHubAward* show) {
    show->frames++;
    const int32_t phase = show->phase;
    if (phase == 2 && show->next_phase != -1) {
        show->phase = show->next_phase;
        show->next_phase = -1;
        show->frames = 0;
    } else if (show->frames >= kDurations[phase]) {
        show->frames = 0;
        if (show->next_phase != -1) {
            show->phase = show->next_phase;
            show->next_phase = -1;
        } else {
            show->phase = kNext[phase];
        }
        if (phase == 4 && show->phase == 5) {
            show->frames = 10;
        }
    }
    const int32_t p = show->phase;
    if (p == 0 || p == 5) {
        show->progress = 0;
    } else if (p == 2) {
        show->progress = 1;
    } else {
        show->progress = float(show->frames) / float(kDurations[p]);
    }
    // Once per wait the next creature comes on stage.
    if (p == 0 && phase != 0) {
        show->on_stage = -1;
    }
    if (p == 0 && show->on_stage < 0) {
        const int32_t next = MgHubAward_NextSlot(show);
        if (next >= 0) {
            show->current = next;
            show->on_stage = next;
        }
    }
    // The ring of tokens.
    const float r = p <= 2 ? 50 * show->progress : 50 * (1 - show->progress);
    for (int32_t i = 0; i < show->token_count; i++) {
        const float a = (360.0f / float(show->token_count) * float(i) + show->ring_angle) * 3.14159265f / 180.0f;
        show->token_place[i] = {std::sin(a) * r * 2.5f, 55, std::cos(a) * r * 2.5f};
    }
    show->ring_angle += 2;
    if (show->ring_angle >= 360) {
        show->ring_angle -= 360;
    }
}

uint8_t MgHubAward_Alpha(const MgHubAward* show) {
    const float q = show->progress;
    switch (show->phase) {
        case 1: return uint8_t(std::max(0.0f, q - 0.3f) * 255 / 0.7f);
        case 2: return uint8_t(q * 255);
        case 3:
        case 4: return uint8_t(std::lround(std::max(0.0f, 1 - 2.5f * q) * 255));
        default: return 0;
    }
}

uint8_t MgHubAward_Shade(const MgHubAward* show) {
    const float q = show->progress;
    switch (show->phase) {
        case 1: return uint8_t((1 - q) * 255);
        case 2: return 0;
        case 3:
        case 4: return uint8_t(q * 255);
        default: return 255;
    }
}
