// The text printer's markup tags (font, colour, call-list and the others a text may carry) and the
// scans of a tagged text that the battle and dialogue code read back. Their tests place a
// character map and a font archive of their own (SynthCart::CharMapFile and FontEntry).
#include <algorithm>
#include <cstring>

#include "graphics/text.h"
#include "kernel/heap.h"
#include "port/dl/dl.h"
#include "graphics/display_list.h"

namespace {

constexpr uint32_t kDualList = 0x80095018;
constexpr uint32_t kSingleList = 0x80095040;

// The longest tag body kept; longer ones are cut (the text goes on after the '>').
constexpr size_t kBodyMax = 127;

// Any parse with draw 0 writes here. -1 means no face is waiting, while the event fields rest at
// 0.
TextScanState g_scan = {-1, -1, 0, 0, 0};

// The position in this list is the tag number that Text_ParseTag switches on, so the order must
// not change. From NEMURI (9) to SUNA (24) the position less 8 is also the status index.
constexpr const char* kWords[25] = {"FONT",   "COL1", "COL2",     "TEX",    "LINE",  "FACE",  "DIST",
                                    "WAZA",   "KOKA", "NEMURI",   "DOKU",   "DOKUDOKU", "YAKEDO", "KOHRI",
                                    "MAHI",   "HIRUMI", "SHIBARI", "KONRAN", "MEROMERO", "NOROI", "AKUMU",
                                    "YADORIGI", "HARE", "AME",     "SUNA"};

enum Mode { kLoad = 0, kPush = 1, kPop = 10 };

// The list address is resolved to a host pointer first and travels as a 64-bit operand, so its
// upper half is kept.
void CallList(uint32_t address) {
    Gfx_Append(&gGfxWritePos, 0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}

// A reading position over one tag body. Each read moves `at` on and overwrites `field`, so fields
// must be read in their written order and a returned word lasts only until the next read.
struct Fields {
    const char* at;
    char field[kTextFieldMax + 1];
    bool empty;
    // The next field's number; `fallback` for an empty or missing one.
    int32_t Number(int32_t fallback) {
        at = Text_NextField(field, at);
        empty = field[0] == 0;
        return empty ? fallback : Text_ParseNumber(field);
    }
    const char* Word() {
        at = Text_NextField(field, at);
        return field;
    }
};

// Runs when measuring as well as when drawing, since the font changes the width. A size without a
// font bit leaves the font as it is.
void Text_TagFont(TextPrinter* p, Fields& f) {
    const int32_t mode = Text_ParseTagMode(f.Word());
    if (p == nullptr) {
        return;
    }
    if (mode == kPop) {
        Text_PopFontOn(p);
    } else if (mode == kLoad || mode == kPush) {
        const int32_t bit = Text_FontBitForSize(f.Number(0));
        if (bit != 0) {
            Text_SelectLoadedFontOn(p, mode, bit);
        }
    }
}

void SetTagColor(TextPrinter* p, Fields& f, bool second) {
    const int32_t mode = Text_ParseTagMode(f.Word());
    if (mode == kPop) {
        if (p != nullptr) {
            second ? Text_PopColor2On(p) : Text_PopColorOn(p);
        }
        return;
    }
    if (mode != kLoad && mode != kPush) {
        return;
    }
    // Separate declarators are evaluated left to right, which arguments of a single call would not
    // guarantee. A missing component reads as 0, alpha included.
    const int32_t r = f.Number(0), g = f.Number(0), b = f.Number(0), a = f.Number(0);
    if (p == nullptr) {
        return;
    }
    if (!second) {
        Text_PushColorOn(p, mode, r, g, b, a);
        return;
    }
    if (Text_PushColor2On(p, mode, r, g, b, a) == 0) {
        return;
    }
    // Compares the two current colours after the push, all four bytes. Equal colours need only the
    // single-texture list, different ones the dual list. A list is called only when the mode
    // really changes, and both switches clear kTextPatternLoaded.
    const TextColor& c1 = p->color1[p->color1_depth];
    const TextColor& c2 = p->color2[p->color2_depth];
    const bool same = std::memcmp(&c1, &c2, sizeof c1) == 0;
    if ((p->flags & kTextDualTexture) != 0 && same) {
        p->flags &= uint8_t(~(kTextDualTexture | kTextPatternLoaded));
        CallList(kSingleList);
    } else if ((p->flags & kTextDualTexture) == 0 && !same) {
        p->flags = uint8_t((p->flags | kTextDualTexture) & ~kTextPatternLoaded);
        CallList(kDualList);
    }
}

// The cursor moves by image width plus letter spacing with or without drawing, so measured and
// drawn widths agree. A missing index becomes -1 and fails the range check.
void Text_TagTex(TextPrinter* p, Fields& f, int32_t* cursor, int32_t centre_y, int32_t draw) {
    const int32_t index = f.Number(-1);
    TextInlineImage* table = Text_GetInlineImages();
    if (p == nullptr || cursor == nullptr || table == nullptr || index < 0 || index >= p->inline_image_count ||
        table[index].image == nullptr) {
        return;
    }
    TextInlineImage& entry = table[index];
    if (draw != 0) {
        auto* mark = static_cast<TextInlineMark*>(Heap_AllocScratch(sizeof(TextInlineMark)));
        // Without scratch memory the image gets no mark, but the text still leaves its space. The
        // mark is centred on the line: centre_y 100 and height 32 give y 84. Flags 3 ask for both
        // the callback and the image.
        if (mark != nullptr) {
            *mark = TextInlineMark{int16_t(*cursor), int16_t(centre_y - entry.image->height / 2), 3, nullptr};
            // Following the address of each link lets an empty list and a filled one share the
            // same append, and keeps the marks in text order.
            TextInlineMark** tail = &entry.head;
            while (*tail != nullptr) {
                tail = &(*tail)->next;
            }
            *tail = mark;
        }
    }
    *cursor += p->letter_spacing + entry.image->width;
}

void Text_TagColor1(TextPrinter* p, Fields& f) {
    SetTagColor(p, f, false);
}

void Text_TagColor2(TextPrinter* p, Fields& f) {
    SetTagColor(p, f, true);
}

void Text_TagLine(TextPrinter* p, Fields& f) {
    const int32_t v = f.Number(0);
    Text_SetLineSpacingOn(p, v);
}

void Text_TagDist(TextPrinter* p, Fields& f) {
    Text_SetLetterSpacingOn(p, f.Number(0));
}

// A missing number is stored as -1, which Text_ScanTags takes as not given.
void Text_TagFace(Fields& f) {
    g_scan.face_first = int16_t(f.Number(-1));
    g_scan.face_second = int16_t(f.Number(-1));
}

// Reads the value from the next field, so a caller with an index field must have read that one
// already.
void TagEvent(Fields& f, int16_t kind, int16_t index) {
    g_scan.event_kind = kind;
    g_scan.event_index = index;
    g_scan.event_value = int16_t(f.Number(0));
}

// WAZA (a move, kind 8) and KOKA (an effect, kind 12): index, then value.
void Text_TagMove(Fields& f, int16_t kind) {
    const int16_t index = int16_t(f.Number(0));
    TagEvent(f, kind, index);
}

// A status condition or weather word (kind 6) with its index 1-16: the value.
void Text_TagStatus(Fields& f, int16_t index) {
    TagEvent(f, 6, index);
}

}  // namespace

TextScanState* Text_GetScanState() {
    return &g_scan;
}

int32_t Text_IsFieldSeparator(int32_t c) {
    return c == '\t' || c == ' ' || c == ',' || c == '>' ? 1 : 0;
}

// Skips a whole run of separators first, so "1,,2" yields 1 and then 2, and an empty field comes
// only at the end of the text. The excess of a long field is passed over, not left for the next
// read. One separator after the field is consumed, but never the terminator.
const char* Text_NextField(char* out, const char* text) {
    while (*text != 0 && Text_IsFieldSeparator(uint8_t(*text)) != 0) {
        text++;
    }
    int32_t n = 0;
    while (*text != 0 && Text_IsFieldSeparator(uint8_t(*text)) == 0) {
        if (n < kTextFieldMax) {
            out[n++] = *text;
        }
        text++;
    }
    out[n] = 0;
    return *text != 0 ? text + 1 : text;
}

// Adds digits from the last back to the second, then treats the first character as a minus or the
// top digit: "-25" sums 5 + 20 and returns -25. Nothing is checked, so the field must hold only
// digits after an optional minus.
int32_t Text_ParseNumber(const char* field) {
    const int32_t n = int32_t(std::strlen(field));
    if (n == 0) {
        return 0;
    }
    int32_t value = 0, power = 1;
    for (int32_t i = n - 1; i >= 1; i--) {
        value += (field[i] - '0') * power;
        power *= 10;
    }
    return field[0] == '-' ? -value : value + (field[0] - '0') * power;
}

// The match is exact and case-sensitive. 25 stands for an unknown word, which Text_ParseTag drops
// without effect.
int32_t Text_ParseTagName(const char* word) {
    for (int32_t i = 0; i < 25; i++) {
        if (std::strcmp(word, kWords[i]) == 0) {
            return i;
        }
    }
    return 25;
}

int32_t Text_ParseTagMode(const char* word) {
    if (std::strcmp(word, "LOAD") == 0) {
        return kLoad;
    }
    if (std::strcmp(word, "PUSH") == 0) {
        return kPush;
    }
    return std::strcmp(word, "POP") == 0 ? kPop : -1;
}

int32_t Text_FontBitForSize(int32_t size) {
    switch (size) {
        case 10: return 1;
        case 12: return 2;
        case 16: return 4;
        case 20: return 8;
        case 24: return 16;
        case 32: return 32;
        default: return 0;
    }
}

// `draw` decides which tags act: colours and line spacing only when drawing, face and event tags
// only when it is 0, and font, image and letter spacing in both, because they alter the width.
const char* Text_ParseTag(TextPrinter* p, const char* text, int32_t* cursor, int32_t centre_y, int32_t draw) {
    const char* end = text;
    while (*end != 0 && *end != '>') {
        end++;
    }
    char body[kBodyMax + 1];
    // Only the copy is cut. `end` was found in the full text, so the return position is right for
    // long tags too.
    const size_t length = std::min(size_t(end - text), kBodyMax);
    std::memcpy(body, text, length);
    body[length] = 0;
    Fields f{body, {}, false};
    const int32_t tag = Text_ParseTagName(f.Word());
    switch (tag) {
        case 0: Text_TagFont(p, f); break;
        case 1:
            if (draw != 0) {
                Text_TagColor1(p, f);
            }
            break;
        case 2:
            if (draw != 0) {
                Text_TagColor2(p, f);
            }
            break;
        case 3: Text_TagTex(p, f, cursor, centre_y, draw); break;
        case 4:
            if (draw != 0 && p != nullptr) {
                Text_TagLine(p, f);
            }
            break;
        case 5:
            if (draw == 0) {
                Text_TagFace(f);
            }
            break;
        case 6:
            if (p != nullptr) {
                Text_TagDist(p, f);
            }
            break;
        case 7:
        case 8:
            if (draw == 0) {
                Text_TagMove(f, tag == 7 ? 8 : 12);
            }
            break;
        case 25: break;
        default:
            if (draw == 0) {
                // Tags 9 to 24 become 1 to 16: "DOKU 5" is tag 10 and stores kind 6, index 2,
                // value 5.
                Text_TagStatus(f, int16_t(tag - 8));
            }
            break;
    }
    // An unclosed tag takes the rest of the text with it, and the caller stops at the terminator.
    return *end == '>' ? end + 1 : end;
}

namespace {

// Walks a text, parsing every tag in scan mode; after each, `after` collects the results.
template <typename After>
void Scan(const char* text, After after) {
    const bool two_byte = Text_IsTwoByte();
    for (const char* s = text; s != nullptr && *s != 0;) {
        if (*s == '<') {
            s = Text_ParseTag(nullptr, s + 1, nullptr, 0, 0);
            after();
        } else {
            // The second byte of a two-byte code may equal '<' and must not open a tag. The test
            // of s[1] keeps a lone lead byte from carrying the walk past the terminator.
            if (two_byte && uint8_t(*s) >= 0x80 && s[1] != 0) {
                s++;
            }
            s++;
        }
    }
}

}  // namespace

// Either output may be null. The halves are taken separately and the last one given wins: "<FACE
// 3,1><FACE 5>" returns 5 and 1.
void Text_ScanTags(int32_t* face_first, int32_t* face_second, const char* text) {
    if (face_first != nullptr) {
        *face_first = 0;
    }
    if (face_second != nullptr) {
        *face_second = 0;
    }
    Scan(text, [&] {
        if (g_scan.face_first != -1) {
            if (face_first != nullptr) {
                *face_first = g_scan.face_first;
            }
            // Reset even when the caller did not want the number, so that the next tag of another
            // kind does not report it again.
            g_scan.face_first = -1;
        }
        if (g_scan.face_second != -1) {
            if (face_second != nullptr) {
                *face_second = g_scan.face_second;
            }
            g_scan.face_second = -1;
        }
    });
}

// All three outputs must be valid pointers. The last event tag wins, since other tags leave the
// triple alone and it is merely copied again. Values are cut to eight bits, so 300 arrives as 44.
void Text_ScanEventTags(uint8_t* kind, uint8_t* value, uint8_t* index, const char* text) {
    *kind = *value = *index = 0;
    // Clears what an earlier scan or measuring pass left, which the first tag of any kind would
    // otherwise copy out.
    g_scan.event_kind = g_scan.event_value = g_scan.event_index = 0;
    Scan(text, [&] {
        *kind = uint8_t(g_scan.event_kind);
        *value = uint8_t(g_scan.event_value);
        *index = uint8_t(g_scan.event_index);
    });
}
