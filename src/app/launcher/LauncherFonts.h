#pragma once

// The launcher's fonts: a table of eight scales (0.625 to 3), each naming two fonts of the GUI's
// atlas (the default font with the Unifont subset merged in, for the gender signs and the language
// names, cut at build time by tools/launcher_font.py; the default font alone) and its five sizes in pixels (11, 13, 16, 20 and 32 units times the
// scale). Glyphs are baked on demand at the pushed size, so text is drawn with
// PushFont(font, units x layout scale) and stays sharp at any scale. Main thread only; the atlas
// changes only before the GUI's next frame.
//
//   build_launcher_fonts();                         // once the GUI exists, before its first frame
//   choose_launcher_fonts(scale * density);          // every launcher frame
//   LauncherFontChoice f = launcher_current_font(LauncherFont::Sub);

#include <vector>

struct ImFont;

namespace Port {

// The launcher's fonts, by design size in units.
enum class LauncherFont { None = 0, Small = 11, Body = 13, Sub = 16, Heading = 20, Title = 32 };

struct LauncherFontSet {
    float scale;
    ImFont* merged;  // 11, 13 and 16 units
    ImFont* plain;   // 20 and 32 units
    float sizes[5];  // 13, 11, 16, 20, 32 units x scale
};

struct LauncherFontChoice {
    ImFont* font = nullptr;
    float size = 0.0f;  // pixels
};

}  // namespace Port

// Adds the fonts to the current GUI's atlas (the Unifont bytes are read once per run) and appends
// the eight entries; nothing without a GUI.
void build_launcher_fonts();
// When the table is empty: loads the launcher settings once (their effect on the cheats included)
// and builds the fonts, so that the game's overlays have them when the launcher was not shown.
void ensure_launcher_fonts();
// The 16-unit font of the largest scale s with 16 s <= 1.05 x height; else the first entry's; none
// when the table is empty.
Port::LauncherFontChoice launcher_font_for_height(float height);
// Makes the entry closest to the wanted scale (least |ln(s / max(w, 0.01))|, the smaller scale on a
// tie) the current one; nothing changes while the table is empty.
void choose_launcher_fonts(float wanted);
// The current entry's font for a size (none while no entry was chosen) and its size at the entry's
// scale.
Port::LauncherFontChoice launcher_current_font(Port::LauncherFont font);
const std::vector<Port::LauncherFontSet>& launcher_font_table();
// Tests: forgets the table (the fonts stay in their atlas).
void launcher_fonts_reset_for_tests();
