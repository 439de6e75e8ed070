// The UTF-8 reader of the glyph users, in a unit of its own: code that only reads text (the
// subtitles' line breaker) does not bring the glyph provider with it.
#include "host/lang/glyphs.h"

int32_t port_utf8_decode_next(const char** cursor) {
    const auto* p = reinterpret_cast<const uint8_t*>(*cursor);
    if (*p == 0) {
        return 0;
    }
    if (*p < 0x80) {
        (*cursor)++;
        return *p;
    }
    if (*p < 0xC0) {
        (*cursor)++;
        return 0xFFFD;
    }
    int more = *p >= 0xF0 ? 3 : *p >= 0xE0 ? 2 : 1;
    int32_t value = *p & (more == 3 ? 0x07 : more == 2 ? 0x0F : 0x1F);
    p++;
    for (; more > 0; more--, p++) {
        if (*p < 0x80 || *p > 0xBF) {
            *cursor = reinterpret_cast<const char*>(p);
            return 0xFFFD;
        }
        value = value << 6 | (*p & 0x3F);
    }
    *cursor = reinterpret_cast<const char*>(p);
    return value;
}
