// The game's string and memory routines.
#pragma once

#include <cstddef>
#include <cstdint>

char* Str_Copy(char* dst, const char* src);
char* Str_Concat(char* dst, const char* src);
// The difference of the first differing bytes taken as signed 8-bit values; 0 when equal.
int32_t Str_Compare(const char* a, const char* b);
void* Mem_Fill(void* dst, int32_t value, uint32_t length);
char* Mem_CopyAdvance(char* dst, const char* src, size_t length);
// True when a format text of the game's data takes exactly the given arguments, in order: 'd' an
// int (d, i, u, x, X, o, c), 'f' a double (f, e, g, E, G); flags, a width and a precision of two
// digits at most, "%%" anywhere.
bool Str_FormatTakes(const char* format, const char* kinds);
