// fragment36's registered entry, apart from the keyboard so that a program with the keyboard's
// stand-in links the entry alone.
#include "fragments/lab_naming/naming.h"

#include "graphics/text.h"

void fragment36(int32_t x, int32_t y, uint16_t code) {
    char text[3] = {char(code >= 256 ? code >> 8 : code), char(code >= 256 ? code & 0xFF : 0), 0};
    Text_DrawAligned(x + (16 - Text_MeasureString(4, 1, text)) / 2, y, 0, text);
}
