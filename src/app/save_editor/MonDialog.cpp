// The creature dialog: a new or chosen creature edited as a record of the current generation, with
// a preview of the record it makes and the starting moves of its species and level.

#include <algorithm>

#include "host/save/Gen1.h"
#include "host/save/Gen2.h"
#include "host/save/SaveText.h"
#include "app/save_editor/SaveEditorImpl.h"

namespace Port {

namespace {

const char* const kDvKeys[4] = {"atk", "def", "spd", "spc"};
const char* const kStatExpKeys[5] = {"hp", "atk", "def", "spd", "spc"};

// A species or move as the builder takes it: its name where the game data has one, else its number.
Json NameOrNumber(const std::string& name, int number) {
    return name.empty() ? Json(number) : Json(name);
}

std::string SpeciesText(int species) {
    const std::string name = SpeciesNameOf(species);
    return NumberLabel(species) + (name.empty() ? "" : std::string(" ").append(DisplayName(name)));
}

}  // namespace

void SaveEditor::Impl::OpenMonDialog(MonCtx request) {
    MonDialogState state;
    state.generation = CurrentGeneration();
    const Json& record = request.record;
    if (!record.is_null()) {
        state.species = SpeciesNumber(record);
        if (state.generation == 2) {
            state.held_item = int32_t(MemberInt(record, "item", 0));
            state.friendship = int32_t(MemberInt(record, "happiness", 70));
            state.virus = int32_t(MemberInt(record, "vintarus", 0));
            state.caught = int32_t(MemberInt(record, "caught", 0));
            state.egg = brevast_save::Truthy(brevast_save::ValueOr(record, "egg", false));
        }
        state.nickname = brevast_save::ValueOr(record, "nickname", "");
        state.level = int32_t(MemberInt(record, "level", 0));
        const Json moves = brevast_save::ValueOr(record, "moves", nullptr);
        for (size_t i = 0; i < 4; i++) {
            if (!moves.is_array() || i >= moves.size() || !moves[i].is_object()) {
                continue;
            }
            state.moves[i] = MoveNumber(brevast_save::ValueOr(moves[i], "move", 0));
            state.pp_ups[i] = int(MemberInt(moves[i], "pp_up", 0));
        }
        state.trainer_name = brevast_save::ValueOr(record, "ot_name", "");
        state.trainer_id = int32_t(MemberInt(record, "ot_id", 0));
        const Json dvs = brevast_save::ValueOr(record, "dvs", nullptr);
        for (size_t i = 0; i < 4; i++) {
            state.dvs[i] = int32_t(MemberInt(dvs, kDvKeys[i], 0));
        }
        const Json stat_exp = brevast_save::ValueOr(record, "stat_exp", nullptr);
        for (size_t i = 0; i < 5; i++) {
            state.stat_exp[i] = int32_t(MemberInt(stat_exp, kStatExpKeys[i], 0));
        }
        state.preview = record;
    } else {
        state.level = request.default_level;
        state.trainer_name = request.default_trainer_name;
        state.trainer_id = request.default_trainer_id;
    }
    state.request = std::move(request);
    mon_dialog = std::move(state);
    if (style_ref->modal_changed) {
        style_ref->modal_changed();
    }
    if (mon_dialog->species != 0) {
        RefreshMonPreview();
    }
}

Json SaveEditor::Impl::BuildMonDescription() const {
    const MonDialogState& d = *mon_dialog;
    Json moves = Json::array();
    for (size_t i = 0; i < 4; i++) {
        if (d.moves[i] != 0) {
            moves.push_back({{"move", NameOrNumber(MoveInfoOf(d.moves[i]).name, d.moves[i])}, {"pp_up", d.pp_ups[i]}});
        }
    }
    Json dvs = Json::object();
    for (size_t i = 0; i < 4; i++) {
        dvs[kDvKeys[i]] = d.dvs[i];
    }
    Json stat_exp = Json::object();
    for (size_t i = 0; i < 5; i++) {
        stat_exp[kStatExpKeys[i]] = d.stat_exp[i];
    }
    Json description = {{"species", NameOrNumber(SpeciesNameOf(d.species), d.species)},
                        {"level", d.level},
                        {"nickname", brevast_save::TextOf(d.nickname).empty() ? Json() : d.nickname},
                        {"moves", moves},
                        {"ot_name", d.trainer_name},
                        {"ot_id", d.trainer_id},
                        {"dvs", dvs},
                        {"stat_exp", stat_exp}};
    if (d.generation == 2) {
        description["item"] = d.held_item;
        description["happiness"] = d.friendship;
        description["vintarus"] = d.virus;
        description["caught"] = d.caught;
        description["egg"] = d.egg;
    }
    return description;
}

void SaveEditor::Impl::RefreshMonPreview() {
    MonDialogState& d = *mon_dialog;
    if (d.species == 0) {
        d.preview = nullptr;
        return;
    }
    try {
        const Json description = BuildMonDescription();
        const Json answer = d.generation == 2 ? brevast_save::vintari::MakeGen2Mon(description)
                                              : brevast_save::vintari::CreateMon(description);
        d.preview = answer.at("mon");
        d.warnings.clear();
        for (const Json& warning : brevast_save::ValueOr(answer, "warnings", Json::array())) {
            d.warnings.push_back(warning.is_string() ? warning.get<std::string>() : warning.dump());
        }
        d.error_text.clear();
    } catch (const std::exception& e) {
        d.error_text = e.what();
    }
}

void SaveEditor::Impl::UseStartingMoves(int species) {
    MonDialogState& d = *mon_dialog;
    d.moves = StartingMoves(species, d.level);
    d.pp_ups = {};
}

void SaveEditor::Impl::DrawMonDialog() {
    const float s = S();
    MonDialogState& d = *mon_dialog;
    SetCurrentGeneration(d.generation);
    const int n = d.species;
    bool changed = false;

    // Header.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    TypeDisc(ImGui::GetWindowDrawList(), ImVec2(at.x + 16.0f * s, at.y + 18.0f * s), 15.0f * s,
             n != 0 ? Json{{"species", n}} : Json::object());
    ImGui::SetCursorScreenPos(ImVec2(at.x + 40.0f * s, at.y));
    ImGui::BeginGroup();
    const std::string species_name = SpeciesNameOf(n);
    std::string title;
    if (n != 0) {
        const std::string nick = brevast_save::TextOf(d.nickname);
        title = DisplayName(!nick.empty() ? nick : species_name.empty() ? SpeciesText(n) : species_name);
    } else {
        title = d.request.record.is_null() ? "New Vintari" : SpeciesLabel(d.request.record);
    }
    Heading(title);
    if (n != 0) {
        const std::array<std::string, 2> types = SpeciesTypesOf(n);
        std::string type_text = types[0];
        if (!types[1].empty() && types[1] != types[0]) {
            type_text += " / " + types[1];
        }
        GreyWrapped(SpeciesText(n) + " \xC2\xB7 Lv " + std::to_string(d.level) + " \xC2\xB7 " + type_text + "   (" +
                    d.request.title + ")");
    } else {
        GreyWrapped(d.request.title);
    }
    ImGui::EndGroup();
    ImGui::Spacing();

    if (style_ref->focus_here) {
        style_ref->focus_here();
    }
    const int tab = ChoiceRow("tabs", {"Vintari", "Moves", "Stats"}, d.tab, 110.0f);
    if (tab >= 0 && tab != d.tab) {
        d.tab = tab;
        if (style_ref->modal_changed) {
            style_ref->modal_changed();
        }
    }
    ImGui::Separator();
    ImGui::Spacing();

    const auto label = [&](const char* text) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(text);
        ImGui::SameLine(150.0f * s);
    };
    if (d.tab == 0) {
        label("Species");
        PickerButton("species", n != 0 ? SpeciesText(n) : "Choose a species", 240.0f, [this, n] {
            OpenChooser("Species", SpeciesChoices(false), n, [this](int k) {
                if (!mon_dialog) {
                    return;
                }
                MonDialogState& m = *mon_dialog;
                const std::string old_name = SpeciesNameOf(m.species);
                const std::string new_name = SpeciesNameOf(k);
                const std::string nick = brevast_save::TextOf(m.nickname);
                if (nick.empty() || nick == old_name) {
                    m.nickname = new_name;
                }
                m.species = k;
                if (std::all_of(m.moves.begin(), m.moves.end(), [](int move) { return move == 0; })) {
                    UseStartingMoves(k);
                }
                RefreshMonPreview();
            });
        });
        label("Nickname");
        if (const auto name = NameField("##nick", d.nickname, 11, 150.0f)) {
            d.nickname = name->empty() ? species_name : *name;
            changed = true;
        }
        label("Level (1-100)");
        if (const auto v = NumberField("level", d.level, 1, 100, 70.0f, 1)) {
            d.level = int32_t(*v);
            changed = true;
        }
        label("Original trainer");
        if (const auto name = NameField("##ot", d.trainer_name, 11, 150.0f)) {
            d.trainer_name = *name;
            changed = true;
        }
        label("Trainer ID");
        if (const auto v = NumberField("otid", d.trainer_id, 0, 65535, 80.0f, 1)) {
            d.trainer_id = int32_t(*v);
            changed = true;
        }
        if (d.generation == 2) {
            label("Held item");
            PickerButton("item", d.held_item != 0 ? ItemName(d.held_item) : "- none -", 240.0f, [this] {
                std::vector<ChoiceOption> rows = ItemChoices(-1);
                rows.insert(rows.begin(), {0, "- none -"});
                OpenChooser("Held item", std::move(rows), mon_dialog->held_item, [this](int item) {
                    if (mon_dialog) {
                        mon_dialog->held_item = item;
                        RefreshMonPreview();
                    }
                });
            });
            label(d.egg ? "Egg cycles left" : "Friendship");
            if (const auto v = NumberField("happy", d.friendship, 0, 255, 50.0f, 10)) {
                d.friendship = int32_t(*v);
                changed = true;
            }
        }
        ImGui::Spacing();
        GreyWrapped("Names use the Game Boy alphabet: up to 10 capital letters, digits and a few symbols. Experience, "
                    "HP and PP are filled in to match the level, as for a freshly caught Vintari.");
    } else if (d.tab == 1) {
        for (size_t i = 0; i < 4; i++) {
            ImGui::PushID(int(i));
            const float row_x = ImGui::GetCursorPosX();
            const MoveInfo move = MoveInfoOf(d.moves[i]);
            const std::string move_label =
                d.moves[i] == 0 ? "- no move -" : !move.name.empty() ? move.name : NumberLabel(d.moves[i]);
            PickerButton("move", move_label, 190.0f, [this, i] {
                OpenChooser("Move " + std::to_string(i + 1), MoveChoices(), mon_dialog->moves[i], [this, i](int m) {
                    if (mon_dialog) {
                        mon_dialog->moves[i] = m;
                        if (m == 0) {
                            mon_dialog->pp_ups[i] = 0;
                        }
                        RefreshMonPreview();
                    }
                });
            });
            if (d.moves[i] != 0) {
                ImGui::SameLine();
                ImGui::AlignTextToFramePadding();
                ImGui::PushStyleColor(ImGuiCol_Text, Packed(TypeColor(move.type)));
                ImGui::Text("%-8s", move.type.c_str());
                ImGui::PopStyleColor();
                ImGui::SameLine(row_x + 330.0f * s);
                std::vector<std::string> labels;
                for (int j = 0; j < 4; j++) {
                    labels.push_back(std::to_string(MovePp(d.moves[i], j)) + " PP" +
                                     (j > 0 ? " (+" + std::to_string(j) + ")" : ""));
                }
                const int ups = ChoiceRow("ppup", labels, d.pp_ups[i], 86.0f);
                if (ups >= 0 && ups != d.pp_ups[i]) {
                    d.pp_ups[i] = ups;
                    changed = true;
                }
            }
            ImGui::PopID();
        }
        ImGui::Spacing();
        ImGui::BeginDisabled(n == 0);
        if (PlainButton("Use starting moves")) {
            UseStartingMoves(n);
            changed = true;
        }
        ImGui::EndDisabled();
        ImGui::SameLine();
        GreyWrapped("Any move can be chosen; the game does not check whether the species can learn it. PP Ups add a "
                    "fifth of the base PP each.");
    } else {
        const bool large = style_ref->large;
        const bool second = d.generation == 2;
        if (ImGui::BeginTable("stats", 4, ImGuiTableFlags_SizingFixedFit)) {
            ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, 80.0f * s);
            ImGui::TableSetupColumn("DV (0-15)", ImGuiTableColumnFlags_WidthFixed, (large ? 170.0f : 130.0f) * s);
            ImGui::TableSetupColumn("Stat Exp (0-65535)", ImGuiTableColumnFlags_WidthFixed,
                                    (large ? 200.0f : 160.0f) * s);
            ImGui::TableSetupColumn("Stat", ImGuiTableColumnFlags_WidthFixed, (second ? 90.0f : 60.0f) * s);
            ImGui::TableHeadersRow();
            const Json stats = brevast_save::ValueOr(brevast_save::ValueOr(d.preview, "_info", nullptr), "stats", nullptr);
            const bool have_stats = d.preview.is_object() && d.preview.contains("_info");
            const char* const names[5] = {"HP", "Attack", "Defense", "Speed", second ? "Sp. Atk/Def" : "Special"};
            for (int row = 0; row < 5; row++) {
                ImGui::PushID(row);
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::AlignTextToFramePadding();
                ImGui::TextUnformatted(names[row]);
                ImGui::TableNextColumn();
                if (row == 0) {
                    const int hp_dv = (d.dvs[0] & 1) * 8 + (d.dvs[1] & 1) * 4 + (d.dvs[2] & 1) * 2 + (d.dvs[3] & 1);
                    ImGui::AlignTextToFramePadding();
                    ImGui::TextDisabled("%d (auto)", hp_dv);
                    if (ImGui::IsItemHovered()) {
                        ImGui::SetTooltip("The HP DV comes from the other four");
                    }
                } else if (const auto v = NumberField("dv", d.dvs[size_t(row - 1)], 0, 15, 40.0f, 1)) {
                    d.dvs[size_t(row - 1)] = int32_t(*v);
                    changed = true;
                }
                ImGui::TableNextColumn();
                if (const auto v = NumberField("se", d.stat_exp[size_t(row)], 0, 65535, 70.0f, 256)) {
                    d.stat_exp[size_t(row)] = int32_t(*v);
                    changed = true;
                }
                ImGui::TableNextColumn();
                ImGui::AlignTextToFramePadding();
                if (!have_stats) {
                    ImGui::TextUnformatted("-");
                } else if (row == 4 && second) {
                    ImGui::Text("%d / %d", int(MemberInt(stats, "sat", 0)), int(MemberInt(stats, "sdf", 0)));
                } else {
                    ImGui::Text("%d", int(MemberInt(stats, kStatExpKeys[row], 0)));
                }
                ImGui::PopID();
            }
            ImGui::EndTable();
        }
        if (PlainButton("Perfect stats")) {
            d.dvs = {15, 15, 15, 15};
            d.stat_exp = {65535, 65535, 65535, 65535, 65535};
            changed = true;
        }
        ImGui::SameLine();
        if (PlainButton("No training")) {
            d.stat_exp = {};
            changed = true;
        }
        ImGui::SameLine();
        GreyWrapped("DVs are the Game Boy games' \"individual values\"; Stat Exp is the training from battles.");
    }
    if (changed) {
        RefreshMonPreview();
    }

    ImGui::Spacing();
    if (!d.error_text.empty()) {
        ColoredWrapped(EditorColor::kError, d.error_text);
    }
    for (const std::string& warning : d.warnings) {
        ColoredWrapped(EditorColor::kWarning, "! " + warning);
    }
    ImGui::Separator();
    ImGui::Spacing();

    // Buttons: the dialog closes before the page's callback runs, so that it may open another view.
    const auto close = [this] {
        mon_dialog.reset();
        if (style_ref->modal_changed) {
            style_ref->modal_changed();
        }
    };
    if (d.request.on_remove) {
        ImGui::PushStyleColor(ImGuiCol_Text, Packed(0xFF8A8D));
        const bool remove = PlainButton("Remove", ImVec2(90.0f * s, ButtonHeight()));
        ImGui::PopStyleColor();
        if (remove) {
            const std::function<void()> on_remove = d.request.on_remove;
            close();
            on_remove();
            return;
        }
        ImGui::SameLine();
    }
    if (PlainButton("Cancel", ImVec2(90.0f * s, ButtonHeight()))) {
        close();
        return;
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(n == 0 || !d.error_text.empty());
    const bool done = ColorButton(d.request.record.is_null() ? "Add" : "Done", EditorColor::kSuccess, 90.0f, 0.0f);
    ImGui::EndDisabled();
    if (done) {
        Json record;
        try {
            const Json description = BuildMonDescription();
            const Json answer = d.generation == 2 ? brevast_save::vintari::MakeGen2Mon(description)
                                                  : brevast_save::vintari::CreateMon(description);
            record = answer.at("mon");
        } catch (const std::exception& e) {
            d.error_text = e.what();
            return;
        }
        const std::function<void(const Json&)> on_done = d.request.on_done;
        close();
        if (on_done) {
            try {
                on_done(record);
            } catch (const std::exception&) {
                // The page's own failure: its record stays as it was.
            }
        }
    }
}

}  // namespace Port
