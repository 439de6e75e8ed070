/*
 * Copies, joins, compares and fills bytes; the caller provides room for the result, including the
 * closing zero.
 */
#include "kernel/strings.h"

#include <cstring>

#include "kernel/format_check.h"

bool Str_FormatTakes(const char* format, const char* kinds) {
    return Format_Takes(format, kinds, 4);
}

char* Str_Copy(char* dst, const char* src) {
    char* d = dst;
    while ((*d++ = *src++) != 0) {
    }
    return dst;
}
char* Str_Concat(char* dst, const char* src) {
    Str_Copy(dst + std::strlen(dst), src);
    return dst;
}
// Bytes from 0x80 up sort below ASCII: 0xE9 against 'a' gives -23 - 97 = -120.
int32_t Str_Compare(const char* a, const char* b) {
    for (;; a++, b++) {
        if (*a != *b) {
            return int32_t(int8_t(*a)) - int32_t(int8_t(*b));
        }
        if (*a == 0) {
            return 0;
        }
    }
}
void* Mem_Fill(void* dst, int32_t value, uint32_t length) {
    if (length != 0) {
        std::memset(dst, value & 0xFF, length);
    }
    return dst;
}
// Returns the end of the copy, so calls can be chained; the ranges must not overlap.
char* Mem_CopyAdvance(char* dst, const char* src, size_t length) {
    std::memcpy(dst, src, length);
    return dst + length;
}
