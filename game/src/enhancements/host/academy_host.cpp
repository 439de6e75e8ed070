/*
 * Answers the message and sprite loaders for one extra trainer and decides when he speaks. A text
 * request picks a port text id, encodes it and keeps the result in a static buffer whose pointer
 * is returned. The face is built once, on the first request, then copied out for each caller. The
 * line hooks share state with the battle: enh_host_note_event raises a side's flag, and
 * enh_host_has_line reads and clears it, so asking whether a line exists is not free of side
 * effects.
 */
#include "enhancements/host/academy_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/save_records.h"
#include "enhancements/host/academy_host_events.h"
#include "kernel/heap.h"
#include "graphics/sprite.h"
#include "host/enhancements/EnhancementSettings.h"
#include "host/lang/lang.h"

namespace {

constexpr int32_t kHostGroup = 255;
// 76 + 255 = 331, the file number the text hooks compare with.
constexpr int32_t kLineFile = 76 + kHostGroup;
constexpr int32_t kLineEntries = 40;
constexpr int32_t kTextBytes = 320;
constexpr int32_t kFaceFile = 67;
constexpr const char* kFace = "<FACE,67,0>";

// Entries 0-32: the text id of each (null: no line). Entry 3 and 32 choose among two or three.
const char* const kLineIds[33] = {
    "PORT_MURN_GREETING", "PORT_MURN_GREETING_RESEARCH", "PORT_MURN_GREETING", nullptr,
    "PORT_MURN_SEND_OUT", "PORT_MURN_SEND_OUT", "PORT_MURN_SEND_OUT", "PORT_MURN_SEND_OUT",
    "PORT_MURN_CALL_BACK", "PORT_MURN_CALL_BACK", "PORT_MURN_CALL_BACK", "PORT_MURN_CALL_BACK",
    nullptr, nullptr, "PORT_MURN_CRIT_LANDED", "PORT_MURN_CRIT_TAKEN",
    "PORT_MURN_LESSON", nullptr, nullptr, nullptr,
    "PORT_MURN_FAINTED", "PORT_MURN_TEMPO_GAINED", "PORT_MURN_SCHOOL_BOARD", "PORT_MURN_TEMPO_LOST",
    "PORT_MURN_TYPE_CHART", "PORT_MURN_WON_THEORY", "PORT_MURN_WON_SEE_ME", "PORT_MURN_WON_SLOPPY",
    "PORT_MURN_LOST_EARNED", "PORT_MURN_LOST_FLYING_COLORS", "PORT_MURN_LOST_TEACH", "PORT_MURN_DRAW",
    nullptr,
};

// One static instance backs the pointers handed out, so a text stays valid only until the same
// entry is asked for again.
struct HostState {
    // Counts the requests for entry 3; its low bit picks between the two forfeit lines of entry
    // 32.
    uint32_t first_lines = 0;
    int32_t picture = 0;
    uint8_t face[kRomImageBytes] = {};
    // A buffer for each entry, so that two different lines can be in use at once.
    char texts[kLineEntries][kTextBytes] = {};
    char class_name[kTextBytes] = {};
};
HostState g_host;

// Counter 2 is tested first, so it decides even when counter 0 is set too.
const char* FirstLineId() {
    if (Academy_GetCounter(2) != 0) return "PORT_MURN_FIRST_STAR_STUDENT";
    if (Academy_GetCounter(0) != 0) return "PORT_MURN_FIRST_DROPOUT";
    return "PORT_MURN_FIRST_STREET_SMARTS";
}

// Entry 3 depends on the academy counters and entry 32 on how often entry 3 was asked for: after
// the first time the count is 1, odd, and gives the plain forfeit line. Entries outside 0-32 give
// null.
const char* LineId(int32_t entry) {
    if (entry == 3) return FirstLineId();
    if (entry == 32) return (g_host.first_lines & 1) != 0 ? "PORT_MURN_FORFEIT" : "PORT_MURN_FORFEIT_LUCK";
    return entry >= 0 && entry < 33 ? kLineIds[entry] : nullptr;
}

// A system text in the game's encoding, in the text language (English when it has none).
std::string GameText(const char* id) {
    std::string language = lang_text_code();
    if (language.empty()) language = "en";
    const char* text = port_text_find(id, language.c_str());
    if (text == nullptr) return {};
    return lang_encode_game_text(text, lang_needs_port_glyphs() != 0, false);
}

// Copies prefix and text into out, cutting the text back at a character so all fits with its NUL.
void Fit(char* out, const std::string& prefix, const char* id) {
    std::string utf8;
    if (id != nullptr) {
        std::string language = lang_text_code();
        if (language.empty()) language = "en";
        if (const char* t = port_text_find(id, language.c_str())) utf8 = t;
    }
    // A null id, or one without a text, still yields a visible line of dots.
    std::string encoded = utf8.empty() ? std::string(".........")
                                       : lang_encode_game_text(utf8, lang_needs_port_glyphs() != 0, false);
    // The encoded length need not follow the UTF-8 length, so one character is dropped at a time
    // and the rest encoded again. The test is >= because the NUL needs the last of the 320 bytes.
    while (prefix.size() + encoded.size() >= size_t(kTextBytes) && !utf8.empty()) {
        // Continuation bytes (10xxxxxx) are stepped over: for a tail of C3 A9 the cut moves from
        // A9 back to C3, and the whole character goes.
        size_t cut = utf8.size() - 1;
        while (cut > 0 && (uint8_t(utf8[cut]) & 0xC0) == 0x80) cut--;
        utf8.resize(cut);
        encoded = lang_encode_game_text(utf8, lang_needs_port_glyphs() != 0, false);
    }
    // Bounds the copy even when no UTF-8 text was left to shorten.
    const std::string whole = (prefix + encoded).substr(0, kTextBytes - 1);
    std::memcpy(out, whole.c_str(), whole.size() + 1);
}

// The entry indexes the buffers before any test, so the caller must have checked it to be 0-39.
// Entries 33-38 are empty and 39 is the face tag alone.
const char* LineText(int32_t entry) {
    char* out = g_host.texts[entry];
    if (entry >= 33) {
        std::strcpy(out, entry == 39 ? kFace : "");
        return out;
    }
    std::string prefix = kFace;
    if (entry == 21) prefix += "<WAZA,153,1>";
    if (entry == 22) prefix += "<WAZA,226,3>";
    Fit(out, prefix, LineId(entry));
    return out;
}

uint16_t Be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

// The academy picture's region (columns 52-142, rows 0-90 of texture 2 of sprite file 156) boxed
// down to 58 x 58 into the frame of picture file 49.
bool BuildFace() {
    // The frame is read straight into the cached face; the loop below overwrites only its inner 58
    // x 58 pixels, so the border stays.
    void* frame = Sprite_ReadFromRom(g_host.face, 49, 0);
    if (frame == nullptr || Sprite_LoadFile(156) == 0) return false;
    SpriteImage* texture = Sprite_Get(156, 2);
    if (texture == nullptr || Sprite_GetPixelSize(texture) != 2) return false;
    const int32_t w = Sprite_GetWidth(texture), h = Sprite_GetHeight(texture);
    // The loop reads two bytes a pixel, so the buffer must hold at least w * h * 2 bytes.
    if (w <= 0 || h <= 0 || Sprite_GetPixelBytes(texture) < uint32_t(w) * uint32_t(h) * 2) return false;
    const auto* pixels = static_cast<const uint8_t*>(Sprite_GetPixels(texture));
    uint8_t* out = g_host.face + 8;
    for (int32_t i = 0; i < 58; i++) {
        // Output row i averages source rows i*90/58 up to, not including, (i+1)*90/58: row 0 takes
        // source row 0, row 1 takes 1-2, row 57 takes 88-89. The clamp to the texture can leave a
        // box empty.
        const int32_t r0 = i * 90 / 58, r1 = std::min((i + 1) * 90 / 58, h);
        for (int32_t j = 0; j < 58; j++) {
            const int32_t c0 = 52 + j * 90 / 58, c1 = std::min(52 + (j + 1) * 90 / 58, w);
            uint32_t sum[3] = {}, count = 0;
            for (int32_t r = r0; r < r1; r++) {
                for (int32_t c = c0; c < c1; c++) {
                    // Odd rows are stored with the two halves of every four pixels exchanged, so
                    // column 52 is found at 54 there.
                    const int32_t at = r * w + ((r & 1) != 0 ? c ^ 2 : c);
                    const uint16_t p = at < w * h ? Be16(pixels + 2 * at) : 0;
                    count++;
                    // A transparent pixel has been counted but adds no colour, so it darkens the
                    // box as black: one opaque 31 among four pixels gives 31 / 4 = 7.
                    if ((p & 1) == 0) continue;
                    sum[0] += p >> 11 & 31;
                    sum[1] += p >> 6 & 31;
                    sum[2] += p >> 1 & 31;
                }
            }
            // Avoids a division by zero for a box outside the texture, which becomes black.
            if (count == 0) count = 1;
            const uint16_t v = uint16_t((sum[0] / count) << 11 | (sum[1] / count) << 6 | (sum[2] / count) << 1 | 1);
            // The picture is 64 wide, and 3 + 58 + 3 = 64 leaves an even border; the write repeats
            // the odd-row exchange of the read.
            const int32_t row = i + 3, col = j + 3;
            const int32_t at = row * 64 + ((row & 1) != 0 ? col ^ 2 : col);
            out[2 * at] = uint8_t(v >> 8);
            out[2 * at + 1] = uint8_t(v);
        }
    }
    if (enh_log_enabled() != 0) {
        std::fprintf(stderr, "[enh] glc extra trainers: MURN picture built from texture %d/%d (%dx%d)\n", 156, 2, w,
                     h);
    }
    return true;
}

}  // namespace

const char* enh_host_text(int32_t file, int32_t entry) {
    if (entry == 199 && file == 41) {
        std::string name = GameText("PORT_MURN_CLASS");
        std::snprintf(g_host.class_name, sizeof g_host.class_name, "%s", name.c_str());
        return g_host.class_name;
    }
    if (entry == 199 && file == 42) return "MURN";
    if (file == kLineFile && entry >= 0 && entry < kLineEntries) return LineText(entry);
    return nullptr;
}

int32_t enh_host_text_count(int32_t file) {
    return file == kLineFile ? kLineEntries : 0;
}

// File 67 is claimed through handled even when the result is null. With a null buffer the copy
// goes into a new heap block.
void* enh_host_picture(void* buffer, int32_t file, int32_t, int32_t* handled) {
    if (file != kFaceFile) {
        *handled = 0;
        return nullptr;
    }
    *handled = 1;
    // A failure is stored as -1, so the build is not tried again on each request.
    if (g_host.picture == 0) g_host.picture = BuildFace() ? 1 : -1;
    if (g_host.picture != 1) return nullptr;
    void* out = buffer != nullptr ? buffer : Heap_Alloc(kRomImageBytes, 0);
    if (out != nullptr) std::memcpy(out, g_host.face, kRomImageBytes);
    return out;
}

bool enh_is_academy_host(int32_t group) {
    return group == kHostGroup;
}

// Other groups and sides pass with true and change nothing. Entries 4-7 are said only if the
// side's flag was raised since it was last cleared; entry 3 clears it as well, so an old note does
// not carry over.
bool enh_host_has_line(int32_t side, int32_t group, int32_t entry) {
    if (group != kHostGroup || side < 0 || side > 1) return true;
    if (entry == 3) {
        g_host.first_lines++;
        enh_host_noted[side] = false;
        return LineId(3) != nullptr;
    }
    if (entry >= 4 && entry <= 7) {
        const bool noted = enh_host_noted[side];
        enh_host_noted[side] = false;
        return noted;
    }
    if (entry < 0 || entry > 32) return false;
    return LineId(entry) != nullptr;
}

// Only kind 5 is restricted for the host: the move's type must match one of the two types, with
// 255 matching nothing, and value must be 1-6.
bool enh_host_line_filter(int32_t group, int32_t kind, int32_t value, int32_t move_type, int32_t type1,
                          int32_t type2) {
    if (group != kHostGroup || kind != 5) return true;
    const bool typed = move_type != 255 && (move_type == type1 || move_type == type2);
    return typed && value >= 1 && value <= 6;
}

// The attacker's case is tested first, so it wins when both would apply. *side is written only
// when an entry is chosen, and side may be null.
int32_t enh_host_special_event(int32_t attacker_group, int32_t defender_group, int32_t move, int32_t type1,
                               int32_t type2, int32_t second_flag, int32_t* side) {
    auto weak = [](int32_t t) { return t == 5 || t == 8 || t == 9; };
    int32_t entry = -1, who = 0;
    if (attacker_group == kHostGroup && move == 0x99 && (weak(type1) || weak(type2))) {
        entry = 23;
        who = 1;
    } else if (defender_group == kHostGroup && second_flag != 0) {
        entry = 24;
        who = 0;
    }
    if (entry >= 0 && side != nullptr) *side = who;
    return entry;
}

int32_t enh_host_picture_state() {
    return g_host.picture;
}

// The text and face buffers need no clearing, since they are filled again before their next use.
void enh_host_reset_for_tests() {
    enh_host_noted[0] = enh_host_noted[1] = false;
    g_host.first_lines = 0;
    g_host.picture = 0;
}
