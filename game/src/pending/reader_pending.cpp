#include <cstdio>

#include "pending/pending.h"

// Game text to UTF-8: the printable ASCII bytes as they stand, up to a zero.
void game_text_to_utf8(const char* text, int32_t size, char* out, int32_t out_size) {
    int32_t n = 0;
    for (int32_t i = 0; i < size && text[i] != '\0' && n + 1 < out_size; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) out[n++] = char(c);
    }
    if (out_size > 0) out[n] = '\0';
}

