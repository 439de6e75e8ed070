// What the reference library's pages share: the overlay's short formats and fixed texts (data of
// the overlay; a format is used only when it takes one integer), the move names' type colours
// and the scroll arrows. Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/murns_vintari_academy/frame/academy.h"

// Prints one number through a format of the overlay's data: a format without exactly one integer
// conversion (or empty) prints as "%d".
void Library_FormatNumber(char* out, int32_t size, const uint8_t* format, int32_t format_size, int32_t value);
// The level format of edition group g (0-3), the power, PP and accuracy formats, and the fixed
// texts that stand for hidden group-4 cells (0-4), from the overlay's data rows.
void Library_FormatLevel(char* out, int32_t size, int32_t group, int32_t level);
void Library_FormatPower(char* out, int32_t size, int32_t value);
void Library_FormatPp(char* out, int32_t size, int32_t value);
void Library_FormatAccuracy(char* out, int32_t size, int32_t value);
const char* Library_HiddenText(int32_t n);
// The RGB of a type index's name colour; 17 (no type) and anything above is white.
void Library_TypeColour(int32_t type_index, uint8_t out[3]);
// Message file 12's type name of a type index; empty for no type.
const char* Library_TypeName(int32_t type_index);
// The accuracy byte as a whole percentage, halves up.
int32_t Library_AccuracyPercent(int32_t accuracy);

// The up arrow while rows lie above `row`, the down arrow while rows lie below it.
void Library_DrawScrollArrows(const AcademyScroll* scroll, int32_t row, AcademyScaledSprite arrows[2]);
