/*
 * Walks a format string once and pairs its conversions, left to right, with the letters of the
 * caller's list, answering false at the first mismatch.
 */
#include "kernel/format_check.h"

#include <cstring>

bool Format_Takes(const char* format, const char* kinds, int max_digits) {
    const char* want = kinds;
    for (const char* p = format; *p != 0; p++) {
        if (*p != '%') {
            continue;
        }
        p++;
        if (*p == '%') {
            continue;
        }
        while (*p != 0 && std::strchr("-+ #0", *p) != nullptr) {
            p++;
        }
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            p++;
            digits++;
        }
        if (*p == '.') {
            p++;
            while (*p >= '0' && *p <= '9') {
                p++;
                digits++;
            }
        }
        if (*p == 0 || digits > max_digits || *want == 0) {
            return false;
        }
        const char* set = *want == 'f' ? "feEgG" : (*want == 's' ? "s" : "diuxXoc");
        // Star widths and length modifiers are not skipped above, so "%*d" and "%ld" stop at a
        // character outside the set and fail.
        if (std::strchr(set, *p) == nullptr) {
            return false;
        }
        want++;
    }
    return *want == 0;
}
