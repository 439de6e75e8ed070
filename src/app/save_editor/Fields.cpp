// The editor's fields: text and number fields, check boxes, the chooser's opening, and name fields
// typed in the Game Boy alphabet (SaveText.h), each giving a value only when the user changed it.

#include <algorithm>
#include <cctype>
#include <limits>

#include <imgui_internal.h>

#include "host/save/GameData.h"
#include "host/save/SaveText.h"
#include "app/save_editor/SaveEditorImpl.h"

namespace Port {

namespace {

// Adds or subtracts a step and stops at the ends of int64_t instead of overflowing. Adding a
// positive step or subtracting a negative one can only overflow upwards, so maximum + 1 stays the
// maximum; the other two cases end at the minimum.
int64_t Saturate(int64_t value, int64_t step, bool add) {
    int64_t out = 0;
    if (add ? __builtin_add_overflow(value, step, &out) : __builtin_sub_overflow(value, step, &out)) {
        return (add == (step >= 0)) ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return out;
}

}  // namespace

// Reads an optional sign and the digits after leading spaces, and ignores what follows the digits:
// "12.5" gives 12. A sign alone or a letter first gives no value.
std::optional<int64_t> ParseNumberText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        i++;
    }
    if (i == text.size()) {
        return 0;  // an empty box counts as 0
    }
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        i++;
    }
    if (i == text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) {
        return std::nullopt;
    }
    uint64_t magnitude = 0;
    // The negative side reaches one further than the positive one, so the smallest int64_t can be
    // typed.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); i++) {
        const uint64_t digit = uint64_t(text[i] - '0');
        // Tested before multiplying, so magnitude never passes the limit. At 922337203685477580 a
        // positive number still takes the digit 7, but for 8 the quotient is 922337203685477579
        // and the text is refused.
        if (magnitude > (limit - digit) / 10) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        // The smallest value is returned directly, because its magnitude does not fit an int64_t
        // that could then be negated.
        return magnitude == uint64_t(std::numeric_limits<int64_t>::max()) + 1 ? std::numeric_limits<int64_t>::min()
                                                                             : -int64_t(magnitude);
    }
    return int64_t(magnitude);
}

std::vector<ChoiceOption> SpeciesChoices(bool with_none) {
    std::vector<ChoiceOption> rows;
    if (with_none) {
        rows.push_back({0, "None"});
    }
    const int last = CurrentGeneration() == 2 ? 251 : 151;
    for (int k = 1; k <= last; k++) {
        const std::string name = SpeciesNameOf(k);
        rows.push_back({k, NumberLabel(k) + (name.empty() ? "" : std::string(" ").append(DisplayName(name)))});
    }
    return rows;
}

// A negative kind_filter accepts kinds 0 and 1; any other value accepts just that kind. Items
// without a name have kind -1 and are left out.
std::vector<ChoiceOption> ItemChoices(int kind_filter) {
    std::vector<ChoiceOption> rows;
    const int last = CurrentGeneration() == 2 ? 255 : 250;
    for (int i = 1; i <= last; i++) {
        const int kind = ItemKindOf(i);
        if (kind >= 0 && (kind_filter < 0 ? kind <= 1 : kind == kind_filter)) {
            rows.push_back({i, ItemNameOf(i)});
        }
    }
    // Only the unfiltered list falls back to numbers; a filtered one without matches stays empty.
    if (rows.empty() && kind_filter < 0) {
        // Without names every number is offered as it stands.
        for (int i = 1; i <= last; i++) {
            rows.push_back({i, NumberLabel(i)});
        }
    }
    return rows;
}

std::vector<ChoiceOption> MoveChoices() {
    std::vector<ChoiceOption> rows;
    const int last = CurrentGeneration() == 2 ? 251 : 165;
    for (int m = 1; m <= last; m++) {
        const MoveInfo move = MoveInfoOf(m);
        if (move.name.empty()) {
            rows.push_back({m, NumberLabel(m)});
            continue;
        }
        std::string label = move.name + "   " + move.type;
        if (move.power != 0) {
            label.append(" ").append(std::to_string(move.power));
        }
        label.append("  ").append(std::to_string(move.pp)).append(" PP");
        rows.push_back({m, label});
    }
    // Labels begin with the name, so this orders the moves by name; equal labels keep their number
    // order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ChoiceOption& a, const ChoiceOption& b) { return a.label < b.label; });
    // Inserted after the sort, so the empty choice stays first.
    rows.insert(rows.begin(), {0, "- no move -"});
    return rows;
}

std::string ItemName(int64_t item) {
    const std::string name = ItemNameOf(item);
    if (!name.empty()) {
        return name;
    }
    return brevast_save::CurrentGameData() && CurrentGeneration() == 2 ? "Unknown item " + std::to_string(item)
                                                                      : NumberLabel(item);
}

// ---- Fields

std::optional<std::string> SaveEditor::Impl::TextInputField(const char* label, const std::string& current, float width,
                                                            bool numbers_only) {
    const ImGuiID id = ImGui::GetID(label);
    // One buffer per widget id outlives the frame. It follows the document's value while the field
    // is inactive and keeps the typed text while the field is active.
    std::string& buffer = text_inputs[id];
    if (ImGui::GetActiveID() != id) {
        buffer = current;
    }
    // The focus call must come before the InputText it is meant for, so an activation seen after
    // drawing is kept by id and served in the next frame.
    if (chooser_activation == id) {
        ImGui::SetKeyboardFocusHere();
        chooser_activation = 0;
    }
    char area[64] = {};
    // std::string::copy writes no terminator; stopping at 63 or 7 characters leaves a zero of the
    // cleared array behind the text.
    buffer.copy(area, std::min<size_t>(buffer.size(), numbers_only ? 7 : 63));
    ImGui::SetNextItemWidth(width * S());
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_AutoSelectAll;
    if (numbers_only) {
        flags |= ImGuiInputTextFlags_CharsDecimal;
    }
    ImGui::InputText(label, area, numbers_only ? 8 : sizeof area, flags);
    buffer = area;
    if (style_ref->activated && style_ref->activated()) {
        chooser_activation = id;
    }
    // Typing alone returns nothing. The text is handed over once, when the field is left after an
    // edit, so one edit makes one change.
    if (ImGui::IsItemDeactivatedAfterEdit()) {
        return buffer;
    }
    return std::nullopt;
}

// Collects a candidate from the buttons or the typed text, clamps it and returns it only if it
// differs from value. With value 250, step 10 and maximum 255, "+" gives 260, clamped to 255;
// pressed again at 255 it returns nothing.
std::optional<int64_t> SaveEditor::Impl::NumberField(const char* id, int64_t value, int64_t minimum, int64_t maximum,
                                                     float width, int64_t step) {
    std::optional<int64_t> candidate;
    ImGui::PushID(id);
    const ImVec2 button = style_ref->large ? ImVec2(38.0f * S(), 38.0f * S()) : ImVec2(22.0f * S(), 24.0f * S());
    if (PlainButton("-", button)) {
        candidate = Saturate(value, step, false);
    }
    ImGui::SameLine(0.0f, 2.0f * S());
    if (const std::optional<std::string> typed = TextInputField("##n", std::to_string(value), width, true)) {
        // Text that is no number leaves the candidate alone, and the box shows the old value again
        // once inactive.
        if (const std::optional<int64_t> number = ParseNumberText(*typed)) {
            candidate = number;
        }
    }
    ImGui::SameLine(0.0f, 2.0f * S());
    if (PlainButton("+", button)) {
        candidate = Saturate(value, step, true);
    }
    ImGui::PopID();
    if (!candidate) {
        return std::nullopt;
    }
    const int64_t clamped = std::clamp(*candidate, minimum, maximum);
    return clamped != value ? std::optional<int64_t>(clamped) : std::nullopt;
}

bool SaveEditor::Impl::CheckBox(const char* label, bool& flag) {
    ImGui::PushStyleColor(ImGuiCol_FrameBg, Packed(EditorColor::kNeutral));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, Packed(EditorColor::kNeutralHover));
    bool changed = ImGui::Checkbox(label, &flag);
    ImGui::PopStyleColor(2);
    // An activation reported by the style flips the flag here and counts as a change like ImGui's
    // own toggle.
    if (style_ref->activated && style_ref->activated()) {
        flag = !flag;
        changed = true;
    }
    return changed;
}

// Replaces whatever chooser state stood before. on_pick is kept and called later, so it must not
// hold references to the caller's locals.
void SaveEditor::Impl::OpenChooser(const std::string& title, std::vector<ChoiceOption> options, int current,
                                   std::function<void(int)> on_pick) {
    ChooserState state;
    state.title = title;
    state.options = std::move(options);
    state.current = current;
    state.on_pick = std::move(on_pick);
    chooser = std::move(state);
    if (style_ref->modal_changed) {
        style_ref->modal_changed();
    }
}

// Returns a name only after it has been encoded and decoded again, so the document gets the text
// as the save's bytes will read back. A failure shows an error and returns nothing, leaving the
// stored name alone.
std::optional<std::string> SaveEditor::Impl::NameField(const char* label, const Json& value, size_t capacity,
                                                       float width) {
    // Taken before PushID below, so it is the same id TextInputField computes for this label.
    const ImGuiID id = ImGui::GetID(label);
    const std::string old = brevast_save::TextOf(value);
    std::optional<std::string> candidate = TextInputField(label, EditableName(old), width, false);
    ImGui::SameLine();
    ImGui::PushID(label);
    if (PlainButton("Symbols", ImVec2(64.0f * S(), ButtonHeight()))) {
        std::vector<ChoiceOption> rows;
        const auto& symbols = SpecialCharacters();
        for (size_t i = 0; i < symbols.size(); i++) {
            rows.push_back({int(i), symbols[i].second});
        }
        // The pick arrives after this call has returned, so it waits in symbol_requests under the
        // field's id until the field is next drawn.
        OpenChooser("Symbol", std::move(rows), -1, [this, id](int picked) {
            const auto& list = SpecialCharacters();
            if (picked >= 0 && size_t(picked) < list.size()) {
                symbol_requests[id] = list[size_t(picked)].first;
            }
        });
    }
    ImGui::PopID();
    if (const auto pending = symbol_requests.find(id); pending != symbol_requests.end()) {
        // The symbol goes behind the stored name and takes precedence over text typed in the same
        // frame.
        candidate = old + pending->second;
        symbol_requests.erase(pending);
    }
    if (!candidate) {
        return std::nullopt;
    }
    try {
        const brevast_save::Bytes bytes = brevast_save::EncodeGbText(*candidate, capacity, kSaveNameEnd);
        const std::string canonical = brevast_save::DecodeGbText(bytes.data(), bytes.size());
        error.clear();
        return canonical;
    } catch (const std::exception&) {
        // Capacity counts the end code, so the message names one less: a field of 8 holds 7
        // characters.
        ShowError(std::string("\"").append(EditableName(*candidate)) + "\" cannot be written in the Game Boy alphabet or is too long (" +
                  std::to_string(capacity - 1) +
                  " characters at most). Letters, digits and the Symbols button's characters work; <PK>, <MN>, <M>, "
                  "<F> and <xx> (a byte in hex) can be typed.");
        return std::nullopt;
    }
}

}  // namespace Port
