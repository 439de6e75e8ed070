// The value widgets the pages share: buttons, choice rows, picker buttons, creature cards, slot
// buttons and type discs.

#include <algorithm>
#include <map>

#include <imgui_internal.h>

#include "host/save/SaveText.h"
#include "app/save_editor/SaveEditorImpl.h"

namespace Port {

namespace {

// Turns the save's JSON values into names, labels and colours, and draws the widgets that show
// them. The generation kept here is shared by the whole program and bounds the species numbers
// SpeciesNumber accepts, so it must match the save before that save's records are drawn. Widgets
// take unscaled widths, multiply them by S(), and pass their result through Clicked, which adds
// the controller's activation to the mouse click. Changes made to an element through EditElement
// are checked for a readable copy first and followed by a refresh of the unsaved state.
int g_generation = 1;

// Replaces each `from` in `text` by its `to`, left to right, skipping replaced runs whole.
std::string ReplaceAll(const std::string& text, const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [from, to] : pairs) {
            // The first matching pair wins, so order matters when one `from` begins another. Each
            // `from` must be non-empty, since an empty one would match without advancing i.
            // Inserted text is not scanned again.
            if (text.compare(i, from.size(), from) == 0) {
                out += to;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace

// ToInt reports a value it cannot convert by throwing. Catching that here lets drawing code read a
// malformed field without its own error handling.
int64_t IntOf(const Json& value, int64_t fallback) {
    try {
        return brevast_save::ToInt(value);
    } catch (const std::exception&) {
        return fallback;
    }
}

// The fallback covers three cases: `object` is not an object, the key is missing, or its value
// does not convert.
int64_t MemberInt(const Json& object, const char* key, int64_t fallback) {
    return object.is_object() && object.contains(key) ? IntOf(object.at(key), fallback) : fallback;
}

// The input is 0xRRGGBB: 0xC03028 splits into red 0xC0, green 0x30 and blue 0x28 before ImGui's
// macro puts them in its own byte order.
ImU32 Packed(uint32_t rgb, uint8_t alpha) {
    return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha);
}

ImVec4 ColorOf(uint32_t rgb) {
    return ImGui::ColorConvertU32ToFloat4(Packed(rgb));
}

int CurrentGeneration() {
    return g_generation;
}

void SetCurrentGeneration(int generation) {
    // Any value other than 2 selects generation 1, so readers need to handle just these two.
    g_generation = generation == 2 ? 2 : 1;
}

// For showing text only, as the replacement loses information: "ACES" followed by the male sign
// becomes "ACES M". Text that will be edited goes through EditableName.
std::string DisplayName(const std::string& text) {
    static const std::vector<std::pair<std::string, std::string>> pairs = {
        {"\xE2\x99\x80", " F"}, {"\xE2\x99\x82", " M"}, {"<PK>", "PK"}, {"<MN>", "MN"}};
    return ReplaceAll(text, pairs);
}

// Uses the same <M> and <F> tokens that SpecialCharacters lists, so a sign stays a distinct
// character in the text box.
std::string EditableName(const std::string& text) {
    static const std::vector<std::pair<std::string, std::string>> pairs = {{"\xE2\x99\x80", "<F>"},
                                                                           {"\xE2\x99\x82", "<M>"}};
    return ReplaceAll(text, pairs);
}

std::string ZeroPad(int64_t n, int width) {
    std::string text = std::to_string(n);
    // Numbers already wide enough are not cut: at width 3, 25 becomes "025" and 1234 stays "1234".
    if (int(text.size()) < width) {
        text.insert(0, size_t(width) - text.size(), '0');
    }
    return text;
}

std::string NumberLabel(int64_t n) {
    return std::string("#").append(ZeroPad(n, 3));
}

// Returns 0 for anything that names no species of the current generation, and callers use 0 as
// "unknown".
int SpeciesNumber(const Json& record) {
    if (!record.is_object() || !record.contains("species")) {
        return 0;
    }
    const int last = CurrentGeneration() == 2 ? 251 : 151;
    const Json& species = record.at("species");
    if (species.is_string()) {
        // Both sides are upper-cased, so the letter case of the stored name does not matter.
        const std::string wanted = brevast_save::UpperCase(species.get<std::string>());
        int found = 0;
        for (int k = 1; k <= last; k++) {
            const std::string name = SpeciesNameOf(k);
            if (!name.empty() && brevast_save::UpperCase(name) == wanted) {
                found = k;
            }
        }
        return found;
    }
    if (!species.is_number_integer()) {
        return 0;
    }
    const int64_t n = species.get<int64_t>();
    // The range is checked on the 64-bit value before narrowing, so a huge number cannot wrap into
    // a valid one. The number 200 gives 0 in generation 1 and 200 in generation 2.
    return n >= 1 && n <= last ? int(n) : 0;
}

// A textual species is shown as it stands, even if it matches no known name. A number goes through
// the name table, then falls back to a label such as "#025", and one outside the generation's
// range ends as "Unknown #200".
std::string SpeciesLabel(const Json& record) {
    if (record.is_object() && record.contains("species") && record.at("species").is_string()) {
        return DisplayName(record.at("species").get<std::string>());
    }
    if (const int n = SpeciesNumber(record); n != 0) {
        if (const std::string name = SpeciesNameOf(n); !name.empty()) {
            return DisplayName(name);
        }
        return NumberLabel(n);
    }
    int64_t number = 0;
    if (record.is_object()) {
        number = IntOf(brevast_save::ValueOr(record, "species", brevast_save::ValueOr(record, "species_index", 0)), 0);
    }
    return "Unknown #" + std::to_string(number);
}

uint32_t TypeColor(const std::string& name) {
    static const std::map<std::string, uint32_t> colors = {
        {"Normal", 0x9A9A6E}, {"Fighting", 0xC03028}, {"Flying", 0x8F7AE0}, {"Poison", 0xA040A0},
        {"Ground", 0xD6B45A}, {"Rock", 0xB8A038},     {"Bug", 0x98A820},    {"Ghost", 0x705898},
        {"Fire", 0xF08030},   {"Water", 0x6890F0},    {"Grass", 0x5CB041},  {"Electric", 0xE8B800},
        {"Psychic", 0xF85888}, {"Ice", 0x6CC8C8},     {"Dragon", 0x7038F8}, {"Dark", 0x705848},
        {"Steel", 0xB8B8D0}};
    // An empty name and an unlisted name get different greys, so the two cases can be told apart
    // on screen.
    if (name.empty()) {
        return 0x666666;
    }
    const auto it = colors.find(name);
    return it != colors.end() ? it->second : 0x888888;
}

const std::vector<std::pair<std::string, std::string>>& SpecialCharacters() {
    // Built once at the first call, so the returned reference stays valid for the rest of the run.
    static const std::vector<std::pair<std::string, std::string>> list = [] {
        std::vector<std::pair<std::string, std::string>> l = {
            {"<M>", "male sign"},         {"<F>", "female sign"},       {"<PK>", "PK"},
            {"<MN>", "MN"},               {"\xC3\xA9", "e acute"},      {"\xC3\x97", "multiplication"},
            {"'", "apostrophe"},          {"-", "hyphen"},              {".", "period"},
            {",", "comma"},               {"/", "slash"},               {"?", "question mark"},
            {"!", "exclamation mark"},    {"(", "open parenthesis"},    {")", "close parenthesis"},
            {":", "colon"},               {";", "semicolon"},           {"[", "open bracket"},
            {"]", "close bracket"},       {"\xC2\xA5", "yen"}};
        for (auto& [glyph, label] : l) {
            // Puts the glyph before its description, as in "<M>  male sign". The space and the
            // accented letters are added after this loop because their labels are already final.
            label = glyph + "  " + label;
        }
        l.push_back({" ", "(space)"});
        for (const char* glyph : {"à", "è", "ù", "ç", "ß", "ä", "ö", "ü", "Ä", "Ö", "Ü", "â", "ê", "î", "ô", "û", "ë", "ï"}) {
            l.push_back({glyph, glyph});
        }
        return l;
    }();
    return list;
}

// ---- Widgets

bool SaveEditor::Impl::Clicked(bool gui_click) const {
    // The host is asked before the results are combined. Written inside the || expression, the
    // call would be skipped on a mouse click, and the host would miss that widget. Call this right
    // after the widget, before another item is submitted.
    const bool by_host = style_ref->activated && style_ref->activated();
    return gui_click || by_host;
}

bool SaveEditor::Impl::PlainButton(const char* label, ImVec2 size) {
    if (size.y <= 0.0f) {
        size.y = ButtonHeight();
    }
    return Clicked(ImGui::Button(label, size));
}

bool SaveEditor::Impl::ColorButton(const char* label, uint32_t rgb, float width, float height) {
    ImGui::PushStyleColor(ImGuiCol_Button, Packed(rgb));
    // The neutral colour alone has a hover shade, so any other button keeps its own colour while
    // hovered or pressed.
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, Packed(rgb == EditorColor::kNeutral ? EditorColor::kNeutralHover : rgb));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, Packed(rgb == EditorColor::kNeutral ? EditorColor::kNeutralHover : rgb));
    const ImVec2 size(width > 0.0f ? width * S() : 0.0f, height > 0.0f ? height * S() : ButtonHeight());
    const bool clicked = ImGui::Button(label, size);
    // The count must equal the three pushes above. Popping before Clicked lets the host's
    // callbacks run with the normal style.
    ImGui::PopStyleColor(3);
    return Clicked(clicked);
}

// Returns the index clicked in this frame, or -1. Clicking the current choice returns its index as
// well.
int SaveEditor::Impl::ChoiceRow(const char* id, const std::vector<std::string>& labels, int current, float width) {
    int picked = -1;
    ImGui::PushID(id);
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    for (size_t i = 0; i < labels.size(); i++) {
        // The width is worked out before drawing because the wrap test needs it. At scale 2, a
        // label 60 pixels wide gives 16 * 2 + 60 = 92 pixels.
        const float w = width > 0.0f ? width * S() : 16.0f * S() + ImGui::CalcTextSize(labels[i].c_str(), nullptr, true).x;
        if (i > 0) {
            ImGui::SameLine();
            // SameLine has moved the cursor behind the previous button. If this one would pass the
            // right edge, NewLine sends it to the next row.
            if (ImGui::GetCursorScreenPos().x + w > right) {
                ImGui::NewLine();
            }
        }
        ImGui::PushID(int(i));
        // ColorButton multiplies by the scale itself, so the pixel width is divided by it first.
        if (ColorButton(labels[i].c_str(), int(i) == current ? EditorColor::kAccent : EditorColor::kNeutral, w / S(),
                        0.0f)) {
            picked = int(i);
        }
        ImGui::PopID();
    }
    ImGui::PopID();
    return picked;
}

void SaveEditor::Impl::PickerButton(const char* id, const std::string& label, float width,
                                    const std::function<void()>& on_click) {
    // ImGui hides what follows "##" but hashes it into the ID, which keeps two pickers with the
    // same label apart.
    const std::string text = label + "  v##" + id;
    if (PlainButton(text.c_str(), ImVec2(width > 0.0f ? width * S() : 0.0f, ButtonHeight()))) {
        on_click();
    }
}

bool SaveEditor::Impl::MonCard(const char* id, const Json& record, float width) {
    const float s = S();
    const ImVec2 size(width * s, CardHeight());
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool clicked = Clicked(ImGui::InvisibleButton(id, size));
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y),
                        Packed(hovered ? EditorColor::kNeutralHover : EditorColor::kNeutral), 6.0f * s);
    const float mid = at.y + size.y * 0.5f;
    TypeDisc(draw, ImVec2(at.x + 20.0f * s, mid), 11.0f * s, record);
    const std::string nickname = DisplayName(brevast_save::TextOf(brevast_save::ValueOr(record, "nickname", "")));
    const std::string species = SpeciesLabel(record);
    const std::string first = nickname.empty() ? species : nickname;
    std::string second = "Lv " + std::to_string(MemberInt(record, "level"));
    // With species "#025" at level 9, no nickname gives "#025" over "Lv 9", and the nickname
    // "ACES" gives "ACES" over the species and level. A nickname equal to the species label is not
    // repeated.
    if (!nickname.empty() && nickname != species) {
        second = species + " \xC2\xB7 " + second;
    }
    const float line = ImGui::GetTextLineHeight();
    draw->PushClipRect(at, ImVec2(at.x + size.x, at.y + size.y), true);
    draw->AddText(ImVec2(at.x + 38.0f * s, mid - 1.0f * s - line), Packed(EditorColor::kBright), first.c_str());
    draw->AddText(ImVec2(at.x + 38.0f * s, mid + 1.0f * s), Packed(EditorColor::kGrey), second.c_str());
    draw->PopClipRect();
    return clicked;
}

bool SaveEditor::Impl::SlotButton(const char* id, const char* label, float width, bool enabled) {
    const float s = S();
    const float w = width > 0.0f ? width * s : ImGui::CalcTextSize(label, nullptr, true).x + 16.0f * s;
    const ImVec2 size(w, CardHeight());
    if (!enabled) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // The dummy takes the same space as the button, so the row keeps its layout. Clicked is
        // not called, so a disabled slot is not offered to the controller.
        ImGui::Dummy(size);
        ImGui::GetWindowDrawList()->AddRect(at, ImVec2(at.x + size.x, at.y + size.y), Packed(EditorColor::kNeutral, 0x7F),
                                            6.0f * s, 0, 1.0f);
        return false;
    }
    ImGui::PushID(id);
    ImGui::PushStyleColor(ImGuiCol_Button, Packed(EditorColor::kSlotFace));
    ImGui::PushStyleColor(ImGuiCol_Border, Packed(EditorColor::kNeutral));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, s);
    const bool clicked = Clicked(ImGui::Button(label, size));
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
    ImGui::PopID();
    return clicked;
}

void SaveEditor::Impl::TypeDisc(ImDrawList* draw, ImVec2 centre, float radius, const Json& record) {
    const int n = SpeciesNumber(record);
    uint32_t upper = EditorColor::kDiscUnknown;
    uint32_t lower = EditorColor::kDiscUnknown;
    if (n != 0) {
        const std::array<std::string, 2> names = SpeciesTypesOf(n);
        upper = TypeColor(names[0]);
        lower = TypeColor(names[1]);
    }
    // Screen y grows downwards, so the angles from pi to two pi trace the upper half. Filling
    // clears the path, which lets the lower half start afresh.
    draw->PathArcTo(centre, radius, IM_PI, 2.0f * IM_PI);
    draw->PathFillConvex(Packed(upper));
    draw->PathArcTo(centre, radius, 0.0f, IM_PI);
    draw->PathFillConvex(Packed(lower));
    draw->AddCircle(centre, radius, Packed(EditorColor::kDiscOutline), 0, 1.5f * S());
}

bool SaveEditor::Impl::EditElement(Json& element, const std::function<void(Json&)>& edit) {
    if (!ElementEditable(element)) {
        ShowError("This part of the save is unreadable in both copies: the game resets it when it next starts, so it "
                  "cannot be edited here.");
        return false;
    }
    // The model derives the member count from the entries: whatever the edit did to it, it stays
    // as the model gave it.
    const Json before = element;
    // `edit` must not replace the document that holds the element, because the reference is used
    // again below. Its changes to "count" are undone if the element had one before.
    edit(element);
    if (before.contains("count")) {
        element["count"] = before.at("count");
    }
    RefreshDirty();
    return true;
}

}  // namespace Port
