// The library pages' shared formats, fixed texts and type colours.
#include "fragments/murns_vintari_academy/library/library_pages.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "fragments/academy_shared_library/academy_library.h"
#include "game_link.h"
#include "kernel/assets.h"

namespace {

// Prints numbers through the overlay's 16-byte format rows and looks up fixed texts, type names
// and type colours by index. The level, power, PP and accuracy printers only pick a row;
// Library_FormatNumber does the printing, and it hands a row to snprintf only after CheckedFormat
// has accepted it. An index outside its table gets a fallback (row 0, an empty string or white)
// instead of a read past the end.
constexpr int32_t kFormatBytes = 16;

// The format's text when it holds exactly one integer conversion (flags, width and the length
// letters h and l allowed) and no other; "%d" otherwise.
const char* CheckedFormat(const uint8_t* format, int32_t size, char* copy, int32_t copy_size) {
    const int32_t n = int32_t(strnlen(reinterpret_cast<const char*>(format), size_t(size)));
    if (n <= 0 || n >= copy_size) {
        return "%d";
    }
    std::memcpy(copy, format, size_t(n));
    copy[n] = '\0';
    int32_t conversions = 0;
    for (int32_t i = 0; i < n; i++) {
        if (copy[i] != '%') {
            continue;
        }
        i++;
        if (i < n && copy[i] == '%') {
            continue;
        }
        while (i < n && std::strchr("-+ 0#", copy[i]) != nullptr) {
            i++;
        }
        while (i < n && copy[i] >= '0' && copy[i] <= '9') {
            i++;
        }
        while (i < n && (copy[i] == 'h' || copy[i] == 'l')) {
            i++;
        }
        if (i >= n || std::strchr("diuxX", copy[i]) == nullptr) {
            return "%d";
        }
        conversions++;
    }
    return conversions == 1 ? copy : "%d";
}

}  // namespace

void Library_FormatNumber(char* out, int32_t size, const uint8_t* format, int32_t format_size, int32_t value) {
    char copy[kFormatBytes + 1];
    const char* f = CheckedFormat(format, format_size, copy, int32_t(sizeof copy));
    // Only an integer conversion is left in f (checked above).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(out, size_t(size), f, value);
#pragma GCC diagnostic pop
}

void Library_FormatLevel(char* out, int32_t size, int32_t group, int32_t level) {
    // Group 2 reads the row at byte 32; a group outside 0-3 uses row 0.
    const int32_t g = group < 0 || group > 3 ? 0 : group;
    Library_FormatNumber(out, size, &gLibraryLevelFormats[g * kFormatBytes], kFormatBytes, level);
}

void Library_FormatPower(char* out, int32_t size, int32_t value) {
    Library_FormatNumber(out, size, &gLibraryNumberFormats[0], kFormatBytes, value);
}

void Library_FormatPp(char* out, int32_t size, int32_t value) {
    Library_FormatNumber(out, size, &gLibraryNumberFormats[kFormatBytes], kFormatBytes, value);
}

void Library_FormatAccuracy(char* out, int32_t size, int32_t value) {
    Library_FormatNumber(out, size, &gLibraryNumberFormats[2 * kFormatBytes], kFormatBytes, value);
}

const char* Library_HiddenText(int32_t n) {
    // Each text has its own static buffer, so pointers for different n can be held together. The
    // extra byte ends a row that uses all 16.
    static char texts[5][kFormatBytes + 1];
    if (n < 0 || n > 4) {
        return "";
    }
    std::memcpy(texts[n], &gLibraryHiddenTexts[n * kFormatBytes], kFormatBytes);
    texts[n][kFormatBytes] = '\0';
    return texts[n];
}

void Library_TypeColour(int32_t type_index, uint8_t out[3]) {
    if (type_index < 0 || type_index >= kAcademyTypeCount) {
        out[0] = out[1] = out[2] = 255;
        return;
    }
    // Rows are four bytes apart but only three are copied: type 5 starts at byte 20.
    std::memcpy(out, &gLibraryTypeColours[type_index * 4], 3);
}

const char* Library_TypeName(int32_t type_index) {
    if (type_index < 0 || type_index >= kAcademyTypeCount) {
        return "";
    }
    return Msg_Get(12, gAcademyTypeNameEntries[type_index]);
}

void Library_DrawScrollArrows(const AcademyScroll* scroll, int32_t row, AcademyScaledSprite arrows[2]) {
    if (AcademyLib_CanScrollUp(scroll, row) != 0) {
        AcademyLib_DrawScaledSpriteList(&arrows[0]);
    }
    if (AcademyLib_CanScrollDown(scroll, row) != 0) {
        AcademyLib_DrawScaledSpriteList(&arrows[1]);
    }
}

int32_t Library_AccuracyPercent(int32_t accuracy) {
    // Adding 0.5 before the floor rounds to the nearest percent: 255 gives 100, and 127 gives
    // 49.8, so 50.
    return int32_t(std::floor(double(accuracy) * 100.0 / 255.0 + 0.5));
}
