#include "vev/resource/archive/Archive.h"

namespace Vev {

namespace {

// Matches one class starting just after its '['. Returns the pattern position after the closing
// ']' (or null when the class has none, so the '[' is literal) and whether c is a member.
const char* MatchClass(const char* p, unsigned char c, bool& matched) {
    bool negate = false;
    if (*p == '!') {
        negate = true;
        p++;
    }
    bool found = false;
    bool first = true;
    while (*p != '\0') {
        if (*p == ']' && !first) {
            matched = (found != negate);
            return p + 1;
        }
        first = false;
        const unsigned char lo = static_cast<unsigned char>(*p);
        if (p[1] == '-' && p[2] != ']' && p[2] != '\0') {
            const unsigned char hi = static_cast<unsigned char>(p[2]);
            if (c >= lo && c <= hi) {
                found = true;
            }
            p += 3;
        } else {
            if (c == lo) {
                found = true;
            }
            p++;
        }
    }
    return nullptr;
}

}  // namespace

bool GlobMatch(const char* pattern, const char* text) {
    const char* p = pattern;
    const char* t = text;
    const char* starPattern = nullptr;  // pattern position after the most recent '*'
    const char* starText = nullptr;     // text position where that star's match ends

    while (true) {
        if (*p == '*') {
            while (*p == '*') {
                p++;
            }
            if (*p == '\0') {
                return true;
            }
            starPattern = p;
            starText = t;
            continue;
        }

        bool ok = false;
        const char* next = p;
        if (*p == '\0') {
            if (*t == '\0') {
                return true;
            }
        } else if (*t != '\0') {
            if (*p == '?') {
                ok = true;
                next = p + 1;
            } else if (*p == '[') {
                bool member = false;
                const char* after = MatchClass(p + 1, static_cast<unsigned char>(*t), member);
                if (after != nullptr) {
                    ok = member;
                    next = after;
                } else {
                    ok = (*t == '[');
                    next = p + 1;
                }
            } else if (*p == '\\' && p[1] != '\0') {
                ok = (*t == p[1]);
                next = p + 2;
            } else {
                ok = (*t == *p);
                next = p + 1;
            }
        }

        if (ok) {
            p = next;
            t++;
            continue;
        }
        // Mismatch: let the last star absorb one more character, if there is one to absorb.
        if (starPattern == nullptr || *starText == '\0') {
            return false;
        }
        starText++;
        t = starText;
        p = starPattern;
    }
}

}  // namespace Vev
