/*
 * Builds a table of font sizes on top of two fonts in the GUI's atlas and answers which font and
 * pixel size to draw with. The table and the index of the current entry are statics shared by all
 * functions here; they are reached through Table(), which drops both when the GUI was made again.
 * Building comes first, then choose_launcher_fonts sets the index, and launcher_current_font reads
 * it; launcher_font_for_height needs the table but no index.
 */
#include "app/launcher/LauncherFonts.h"

#include <cmath>
#include <string>

#include <imgui.h>

#include "host/lang/file_or_archive.h"
#include "app/launcher/LauncherSettings.h"

namespace {

constexpr float kScales[] = {0.625f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 2.5f, 3.0f};
// In the order of LauncherFontSet::sizes, which launcher_current_font reads by position, not
// sorted by size. Scale 1.5 gives 19.5, 16.5, 24, 30 and 48 pixels.
constexpr float kUnits[] = {13.0f, 11.0f, 16.0f, 20.0f, 32.0f};

// -1 means that no entry was chosen.
int& Current() {
    static int current = -1;
    return current;
}

// Compares addresses without reading through the font, as the table may still name fonts of an
// atlas that is gone.
bool InAtlas(const ImFontAtlas* atlas, const ImFont* font) {
    for (const ImFont* f : atlas->Fonts) {
        if (f == font) {
            return true;
        }
    }
    return false;
}

// The table, forgotten when its fonts are not in the current GUI's atlas (a GUI made again).
std::vector<Port::LauncherFontSet>& Table() {
    static std::vector<Port::LauncherFontSet> table;
    if (!table.empty() && ImGui::GetCurrentContext() != nullptr) {
        const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
        if (!InAtlas(atlas, table.front().plain) || !InAtlas(atlas, table.front().merged)) {
            table.clear();
            Current() = -1;
        }
    }
    return table;
}

// Kept for the life of the program: the atlas reads the merged font from these bytes.
std::string& UnifontBytes() {
    static std::string bytes;
    return bytes;
}

}  // namespace

void build_launcher_fonts() {
    if (ImGui::GetCurrentContext() == nullptr) {
        return;  // no GUI: nothing to draw with
    }
    std::string& bytes = UnifontBytes();
    // A failed read leaves the bytes empty, so the next build tries again. Once read they must
    // stay unchanged, since an atlas points into them.
    if (bytes.empty() && !port_read_file_or_archive("fonts/unifont_subset.otf", kFontFileLimit, &bytes)) {
        bytes.clear();
    }
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // Advances are not snapped to whole pixels, so that text keeps its design width at any size.
    ImFontConfig base;
    base.PixelSnapH = false;
    ImFont* plain = atlas->AddFontDefault(&base);
    ImFont* merged = plain;
    if (!bytes.empty()) {
        // Merge mode adds glyphs to the font added last, so this second default font has to come
        // directly before the Unifont call. Without the file both names mean the plain font.
        merged = atlas->AddFontDefault(&base);
        ImFontConfig config;
        config.MergeMode = true;
        // Otherwise the atlas would free memory that belongs to the string.
        config.FontDataOwnedByAtlas = false;
        atlas->AddFontFromMemoryTTF(bytes.data(), static_cast<int>(bytes.size()), 13.0f, &config);
    }
    // The eight entries share the same two fonts and differ only in scale and pixel sizes.
    for (float s : kScales) {
        Port::LauncherFontSet set{s, merged, plain, {}};
        for (int i = 0; i < 5; i++) {
            set.sizes[i] = kUnits[i] * s;
        }
        Table().push_back(set);
    }
}

void ensure_launcher_fonts() {
    if (!Table().empty()) {
        return;
    }
    (void)launcher_settings_load();
    build_launcher_fonts();
}

Port::LauncherFontChoice launcher_font_for_height(float height) {
    const auto& table = Table();
    if (table.empty()) {
        return {};
    }
    const Port::LauncherFontSet* best = &table.front();
    for (const Port::LauncherFontSet& set : table) {
        // The 5% lets text be slightly taller than asked: height 39 allows 40.95, so scale 2.5
        // with its 40 pixels still fits.
        if (16.0f * set.scale <= 1.05f * height && set.scale > best->scale) {
            best = &set;
        }
    }
    return {best->merged, best->sizes[2]};
}

void choose_launcher_fonts(float wanted) {
    const auto& table = Table();
    const float w = std::max(wanted, 0.01f);
    int best = -1;
    float distance = 0.0f;
    for (int i = 0; i < static_cast<int>(table.size()); i++) {
        // Compares ratios, not differences: for 1.74 the scale 2 (0.139) beats 1.5 (0.148),
        // although 1.5 is nearer by subtraction. The lower bound on w keeps the logarithm finite
        // for zero or negative input.
        const float d = std::fabs(std::log(table[i].scale / w));
        if (best < 0 || d < distance) {
            best = i;
            distance = d;
        }
    }
    if (best >= 0) {
        Current() = best;
    }
}

Port::LauncherFontChoice launcher_current_font(Port::LauncherFont font) {
    const int current = Current();
    // Table() may clear itself in this very call; its size is then 0, and the index read before
    // fails the range test.
    if (current < 0 || current >= static_cast<int>(Table().size())) {
        return {};
    }
    const Port::LauncherFontSet& set = Table()[current];
    switch (font) {
        case Port::LauncherFont::Small:
            return {set.merged, set.sizes[1]};
        case Port::LauncherFont::Sub:
            return {set.merged, set.sizes[2]};
        case Port::LauncherFont::Heading:
            return {set.plain, set.sizes[3]};
        case Port::LauncherFont::Title:
            return {set.plain, set.sizes[4]};
        default:
            return {set.merged, set.sizes[0]};
    }
}

const std::vector<Port::LauncherFontSet>& launcher_font_table() {
    return Table();
}

void launcher_fonts_reset_for_tests() {
    Table().clear();
    Current() = -1;
}
