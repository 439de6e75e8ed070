// Stand-ins of the book's calls the zoom view makes: the zoom state kept between two views, every
// entry status 0, no type icon.
#include "pending/pending.h"

namespace {

bool g_kept;
BookZoomState g_state;

}  // namespace

bool Book_RestoreZoomState(BookZoomState* state) {
    if (!g_kept || state == nullptr) {
        return false;
    }
    *state = g_state;
    return true;
}

uint32_t fragment35(const BookZoomState* state) {
    if (state != nullptr) {
        g_state = *state;
        g_kept = true;
    }
    return 0;
}

int32_t Book_GetEntryStatus(int32_t) {
    return 0;
}

void Book_DrawTypeIcon(int32_t, int32_t, int32_t) {}
