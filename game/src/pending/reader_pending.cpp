#include <cstdio>

#include "pending/pending.h"

// The card portraits: none made, none ready.
void CardModelRequest(int32_t, int32_t, const void*) {}
void CardModelUpdate(const CardSet*, const int16_t*) {}
void card_portraits_release_all() {}
bool card_portrait_ready(int32_t, int32_t) {
    return false;
}

// Game text to UTF-8: the printable ASCII bytes as they stand, up to a zero.
void game_text_to_utf8(const char* text, int32_t size, char* out, int32_t out_size) {
    int32_t n = 0;
    for (int32_t i = 0; i < size && text[i] != '\0' && n + 1 < out_size; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) out[n++] = char(c);
    }
    if (out_size > 0) out[n] = '\0';
}

