/*
 * Shows the announcer's current line as text in a translucent box. subtitle_note_line records each
 * request as a counted event; subtitle_draw compares that count with the last one it saw, keeps
 * the line up while the voice sounds and for a short hold after it, and appends the drawing
 * commands to the display list. Time is counted in calls of subtitle_draw, so it should run once
 * per frame.
 */
#include "enhancements/subtitles/subtitles.h"

#include <cstdio>
#include <cstdlib>

#include "graphics/display_list.h"
#include "graphics/texture.h"
#include "port/enhancements/TextWrap.h"
#include "port/lang/glyphs.h"
#include "port/lang/lang.h"
#include "port/runtime/rt_env.h"

// The announcer's commentary voice (channel 1 of sequence player 4) is still sounding: from
// sound/commentary.h, which cannot be included beside port_lang's header (both name their
// comment table's size, each its own).
bool Announcer_IsSpeaking();

namespace {

constexpr int32_t kHold = 45;
constexpr int32_t kGlyphSize = 24;
// Layout numbers are hi-res pixels. Text starting at 76 and 360 wide ends at 436, which leaves 12
// on either side within the box from 64 to 448.
constexpr int32_t kWrapWidth = 360;
constexpr int32_t kMaxLines = 6;
constexpr int32_t kLineStep = 26;
constexpr int32_t kTextLeft = 76;

// The count, not the line, marks a new event, so the same line requested twice in a row starts its
// hold again.
struct LineEvents {
    int32_t line = -1;
    uint32_t count = 0;
};

struct SubtitleState {
    uint32_t seen = 0;
    int32_t line = -1;
    int16_t hold = 0;
    bool shown = false;
};

LineEvents g_events;
SubtitleState g_state;
bool (*g_voice_probe)() = nullptr;

RtCachedSwitch<bool> g_trace([] { return rt_env_present("PORT_TRACE_SUBTITLES"); });

// The test line of PORT_SUBTITLE_TEST, or -1.
int32_t ReadTestLine() {
    const char* value = rt_env_raw("PORT_SUBTITLE_TEST");
    if (value == nullptr || value[0] == '\0') {
        return -1;
    }
    char* end = nullptr;
    const unsigned long id = std::strtoul(value, &end, 16);
    if (*end != '\0' || id > 0x3FFF) {
        std::fprintf(stderr, "[subtitles] PORT_SUBTITLE_TEST=%s is not a line id (hexadecimal, up to 3FFF)\n",
                     value);
        return -1;
    }
    return int32_t(id);
}
RtCachedSwitch<int32_t> g_test_line(ReadTestLine);

bool VoiceSounding() {
    return g_voice_probe != nullptr ? g_voice_probe() : Announcer_IsSpeaking();
}

void StepTiming() {
    SubtitleState& s = g_state;
    // A test line stays up for good: it returns before events or the voice are looked at.
    if (const int32_t test = g_test_line.Get(); test >= 0) {
        s.line = test;
        s.shown = true;
        s.hold = kHold;
        return;
    }
    if (g_events.count != s.seen) {
        s.seen = g_events.count;
        s.line = g_events.line;
        s.shown = true;
        s.hold = kHold;
    } else if (s.shown && !VoiceSounding()) {
        if (--s.hold <= 0) {
            s.shown = false;
        }
    }
}

struct Glyph {
    const uint8_t* texels;
    int32_t pitch, width, advance;
};

// The glyph of a code point at the subtitles' size, "?" in its place when it has none.
bool GlyphOf(uint32_t code_point, Glyph* g) {
    for (const uint32_t c : {code_point, uint32_t('?')}) {
        g->texels = port_font_glyph(c, kGlyphSize, &g->pitch, &g->width, &g->advance);
        if (g->texels != nullptr) {
            return true;
        }
    }
    return false;
}

int32_t Measure(uint32_t code_point, void*) {
    Glyph g{};
    // The same half glyph that Draw skips for a code point without a glyph, so wrapped and drawn
    // widths agree.
    return GlyphOf(code_point, &g) ? g.advance : kGlyphSize / 2;
}

void Draw(Gfx** list, const char* text, bool hi_res) {
    TextLine lines[kMaxLines];
    const int32_t n = text_wrap(text, kWrapWidth, Measure, nullptr, lines, kMaxLines);
    if (n == 0) {
        return;
    }
    const int32_t shift = hi_res ? 0 : 1;
    const auto at = [shift](int32_t v) { return v >> shift; };
    Gfx_Append(list, 0xE7000000, 0);
    Gfx_Append(list, 0xE3000A01, 0);           // one cycle
    Gfx_Append(list, 0xE3000C00, 0);           // no perspective
    Gfx_Append(list, 0xE3001201, 0);           // point sampling
    Gfx_Append(list, 0xE200001C, 0x00504240);  // translucent surface
    // The box: the primitive colour.
    Gfx_Append(list, 0xFCFFFFFF, 0xFFFDF6FB);
    // The bottom edge is fixed and the box grows upward. Two lines put its top at 268 and the text
    // at 274 and 300; the last glyphs end at 324, 12 above the box's bottom at 336.
    const int32_t top = 320 - kLineStep * n;
    Gfx_DrawPrimRectAlpha(at(64), at(top), at(448) - at(64), at(336) - at(top), 0, 0, 0, 160);
    // The text: white, covered as the glyph covers.
    Gfx_Append(list, 0xE7000000, 0);
    Gfx_Append(list, 0xFCFFFFFF, 0xFFFF73B9);
    // Low resolution halves the positions and sizes, so it steps through the texels twice as fast
    // to fit the whole glyph.
    const int32_t step = hi_res ? 1024 : 2048;
    for (int32_t k = 0; k < n; k++) {
        const int32_t line_top = 326 - kLineStep * (n - k);
        int32_t x = kTextLeft;
        const char* cursor = text + lines[k].start;
        while (cursor < text + lines[k].end) {
            const int32_t c = port_utf8_decode_next(&cursor);
            if (c == 0) {
                break;
            }
            Glyph g{};
            if (!GlyphOf(uint32_t(c), &g)) {
                x += kGlyphSize / 2;
                continue;
            }
            if (c != ' ' && g.width > 0) {
                Gfx_Append(list, 0xE7000000, 0);
                Gfx_DrawImageIA8Step(at(x), at(line_top), at(g.width), at(kGlyphSize), g.texels, g.pitch,
                                     kGlyphSize, step);
            }
            x += g.advance;
        }
    }
    // Perspective and bilinear filtering are switched back on for whatever the list draws next.
    Gfx_Append(list, 0xE7000000, 0);
    Gfx_Append(list, 0xE3000C00, 0x00080000);
    Gfx_Append(list, 0xE3001201, 0x00002000);
    Gfx_Append(list, 0xE7000000, 0);
}

}  // namespace

void subtitle_note_line(int32_t request) {
    // Requests outside this range leave the current line as it is.
    if (request < 0x2000 || request > 0x3FFF) {
        return;
    }
    g_events.line = request & 0x3FFF;
    g_events.count++;
    if (g_trace.Get()) {
        const char* text = subtitle_text(uint32_t(g_events.line));
        std::fprintf(stderr, "[subtitles] line %04X: %s\n", uint32_t(g_events.line), text != nullptr ? text : "(none)");
    }
}

void subtitle_draw(Gfx** list, int32_t hi_res) {
    // Runs even with subtitles off, so events are used up and holds expire; switching them on
    // later does not bring up an old line.
    StepTiming();
    if (!g_state.shown || subtitles_enabled() == 0) {
        return;
    }
    const char* text = subtitle_text(uint32_t(g_state.line));
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    Draw(list, text, hi_res != 0);
}

// The voice probe is kept; passing null to subtitle_set_voice_for_tests goes back to
// Announcer_IsSpeaking.
void subtitle_reset_for_tests() {
    g_events = LineEvents{};
    g_state = SubtitleState{};
}

void subtitle_set_voice_for_tests(bool (*speaking)()) {
    g_voice_probe = speaking;
}
