/*
 * Answers null for any glyph and leaves the three outputs unwritten.
 */
#include "pending/pending.h"

const uint8_t* port_font_glyph(uint32_t, int32_t, int32_t*, int32_t*, int32_t*) {
    return nullptr;
}
