// The flash save's pages: progress and options, registered teams, Lab boxes, item boxes and the
// saved cup run. Each change goes through EditElement on one element of the document; an element
// with no readable copy is shown read-only with its health.

#include <algorithm>

#include "port/save/SaveText.h"
#include "port/save_editor/SaveEditorImpl.h"

namespace Port {

namespace {

constexpr int kTeamBoxes = 6;
constexpr int kTeamSlots = 10;
constexpr int kLabBoxes = 14;
constexpr int kItemLists = 2;
// Name fields in bytes, the end code included.
constexpr size_t kTeamNameSize = kSaveHeaderNameSize;
constexpr size_t kOwnerNameSize = kSaveHeaderNameSize;
constexpr size_t kBoxNameSize = kSaveBoxNameSize;
constexpr int64_t kMaxItemQuantity = 255;  // a byte
constexpr size_t kLabBoxCapacity = 20;
constexpr size_t kItemListCapacity = 250;
constexpr size_t kTeamCapacity = 6;
constexpr int kOutputOptions = 8;  // the sound layer's output mode table
// Stands for no run both when the header's mode is read and when a run is deleted.
constexpr int64_t kNoSavedRun = 0xFFFF;

// An element of the document by its place, null when the document has none there.
Json* ElementAt(Json& document, const char* group, int index = -1, int slot = -1) {
    if (!document.is_object() || !document.contains(group)) {
        return nullptr;
    }
    Json* at = &document.at(group);
    // Follows index and slot in turn and stops at the first negative one: "teams", 2, 3 gives
    // teams[2][3], and "settings" alone gives that member. Each step is checked because the
    // document may lack the place. The result points into the document itself, so a change made
    // through it changes the document.
    for (int i : {index, slot}) {
        if (i < 0) {
            break;
        }
        if (!at->is_array() || size_t(i) >= at->size()) {
            return nullptr;
        }
        at = &(*at)[size_t(i)];
    }
    // Callers read named members from the result, so a value that is not an object counts as
    // absent.
    return at->is_object() ? at : nullptr;
}

std::string CopyHealth(const Json& element) {
    const Json status = brevast_save::ValueOr(element, "status", nullptr);
    return "primary copy " + brevast_save::TextOf(brevast_save::ValueOr(status, "primary", "?")) + ", backup copy " +
           brevast_save::TextOf(brevast_save::ValueOr(status, "backup", "?"));
}

}  // namespace

// Returns true when the caller must leave the element's controls out, and has then drawn the
// reason in their place. For an editable element it draws nothing. Pages that show one element
// return on true; pages with several skip just that one.
bool SaveEditor::Impl::ElementReadOnly(const Json& element) {
    if (ElementEditable(element)) {
        return false;
    }
    ColoredWrapped(EditorColor::kWarning, "Unreadable in both copies (" + CopyHealth(element) +
                                              "): the game resets this part when it next starts, so it cannot be "
                                              "edited here.");
    return true;
}

// Draws capacity places whatever entries holds: a list that is short or not an array leaves
// (empty) buttons, and entries past capacity are not drawn.
void SaveEditor::Impl::CreatureCards(const char* id, const Json& entries, size_t capacity) {
    ImGui::PushID(id);
    const float s = S();
    const float w = 210.0f;
    // Measured before the first card, while the cursor is still at the start of the row and the
    // available width is the full row.
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    for (size_t i = 0; i < capacity; i++) {
        // SameLine moves the cursor behind the previous card, so its place tells whether another
        // card fits; if not, NewLine starts a row. With scale 1, a row 900 wide and spacing of 8,
        // the fifth card would end at 4 * 218 + 210 = 1082 and wraps.
        if (i > 0) {
            ImGui::SameLine();
            if (ImGui::GetCursorScreenPos().x + w * s > right) {
                ImGui::NewLine();
            }
        }
        // The cards share the ids mon and empty, so the index keeps their ImGui ids apart.
        ImGui::PushID(int(i));
        if (entries.is_array() && i < entries.size()) {
            MonCard("mon", entries[i], w);
        } else {
            SlotButton("empty", "(empty)", w, false);
        }
        ImGui::PopID();
    }
    ImGui::PopID();
}

void SaveEditor::Impl::PageProgress() {
    Heading("Progress & options");
    Json* settings = ElementAt(document, "settings");
    if (settings == nullptr) {
        GreyWrapped("This save has no settings block.");
        return;
    }
    if (ElementReadOnly(*settings)) {
        return;
    }
    const Json options = brevast_save::ValueOr(*settings, "options", nullptr);
    ImGui::Spacing();
    ImGui::TextUnformatted("Sound output");
    std::vector<std::string> labels;
    for (int i = 0; i < kOutputOptions; i++) {
        labels.push_back("Option " + std::to_string(i));
    }
    const int output = int(MemberInt(options, "output"));
    if (output < 0 || output >= kOutputOptions) {
        GreyWrapped("The saved value " + std::to_string(output) + " is outside the game's table: it plays as option 0.");
    }
    // A negative result means that nothing was picked. Picking the current option again is not an
    // edit.
    if (const int picked = ChoiceRow("output", labels, output, 0.0f); picked >= 0 && picked != output) {
        EditElement(*settings, [picked](Json& e) { e["options"]["output"] = picked; });
    }
    const int64_t flags = MemberInt(options, "option_flags");
    bool commentary = (flags & 1) != 0;
    if (CheckBox("Commentary", commentary)) {
        EditElement(*settings, [commentary](Json& e) {
            // Bit 0 alone is commentary. The flags are read again from the element being edited
            // and the other bits are kept: 6 becomes 7 when it is switched on, and 7 becomes 6
            // when it is switched off.
            const int64_t now = MemberInt(e["options"], "option_flags");
            e["options"]["option_flags"] = commentary ? (now | 1) : (now & ~int64_t(1));
        });
    }

    ImGui::Spacing();
    ImGui::Separator();
    ImGui::TextUnformatted("Castle rounds");
    GreyWrapped("Read-only here: the launcher's progress page edits the rounds.");
    const Json rounds = brevast_save::ValueOr(*settings, "rounds", nullptr);
    for (int r = 0; r < 2; r++) {
        // A missing round is passed on as null, so both lines are drawn in either case.
        const Json round = rounds.is_array() && rounds.size() > size_t(r) ? rounds[size_t(r)] : Json();
        ImGui::Text("Round %d: %s, %s", r + 1, RoundStatus(round).c_str(), ClearedRoomsText(round).c_str());
    }
}

void SaveEditor::Impl::PageTeams() {
    Heading("Registered teams");
    std::vector<std::string> chips;
    for (int b = 0; b < kTeamBoxes; b++) {
        chips.push_back("Team box " + std::to_string(b + 1));
    }
    // The chosen box is kept between frames and is used as an index below, so it is first brought
    // into range.
    team_box = std::clamp(team_box, 0, kTeamBoxes - 1);
    if (const int picked = ChoiceRow("team-boxes", chips, team_box, 0.0f); picked >= 0) {
        team_box = picked;
    }
    ImGui::Spacing();
    for (int slot = 0; slot < kTeamSlots; slot++) {
        Json* team = ElementAt(document, "teams", team_box, slot);
        ImGui::PushID(slot);
        ImGui::Separator();
        ImGui::Text("Slot %d", slot + 1);
        if (team == nullptr) {
            GreyWrapped("Not in this save.");
        } else if (!ElementReadOnly(*team)) {
            ImGui::SameLine();
            // An empty optional means that there is no new name to store in this frame.
            if (const std::optional<std::string> name =
                    NameField("Team name", brevast_save::ValueOr(*team, "name", ""), kTeamNameSize, 160.0f)) {
                EditElement(*team, [&name](Json& e) { e["name"] = *name; });
            }
            CreatureCards("team", brevast_save::ValueOr(*team, "entries", nullptr), kTeamCapacity);
        }
        ImGui::PopID();
    }
}

void SaveEditor::Impl::PageBoxes() {
    Heading("Lab boxes");
    std::vector<std::string> chips;
    for (int b = 0; b < kLabBoxes; b++) {
        const Json* box = ElementAt(document, "boxes", b);
        const std::string name =
            box != nullptr ? DisplayName(brevast_save::TextOf(brevast_save::ValueOr(*box, "box_name", ""))) : "";
        // ImGui hides what follows ## but uses it for the id, so boxes with the same name stay
        // separate. The third box without a name becomes Box 3##box2.
        chips.push_back((name.empty() ? "Box " + std::to_string(b + 1) : name) + "##box" + std::to_string(b));
    }
    lab_box = std::clamp(lab_box, 0, kLabBoxes - 1);
    if (const int picked = ChoiceRow("lab-boxes", chips, lab_box, 0.0f); picked >= 0) {
        lab_box = picked;
    }
    ImGui::Spacing();
    Json* box = ElementAt(document, "boxes", lab_box);
    if (box == nullptr) {
        GreyWrapped("This box is not in this save.");
        return;
    }
    if (ElementReadOnly(*box)) {
        return;
    }
    if (const std::optional<std::string> name =
            NameField("Box name", brevast_save::ValueOr(*box, "box_name", ""), kBoxNameSize, 220.0f)) {
        EditElement(*box, [&name](Json& e) { e["box_name"] = *name; });
    }
    const Json entries = brevast_save::ValueOr(*box, "entries", nullptr);
    GreyWrapped(std::to_string(EntryCount(entries)) + " of " + std::to_string(kLabBoxCapacity));
    CreatureCards("box", entries, kLabBoxCapacity);
}

void SaveEditor::Impl::PageItems() {
    Heading("Item boxes");
    for (int l = 0; l < kItemLists; l++) {
        ImGui::PushID(l);
        ImGui::Separator();
        ImGui::Text("Item list %d", l + 1);
        Json* list = ElementAt(document, "item_lists", l);
        if (list == nullptr) {
            GreyWrapped("Not in this save.");
        } else if (!ElementReadOnly(*list)) {
            if (const std::optional<std::string> name =
                    NameField("Owner", brevast_save::ValueOr(*list, "name", ""), kOwnerNameSize, 160.0f)) {
                EditElement(*list, [&name](Json& e) { e["name"] = *name; });
            }
            // ItemRows hands back a change to the list of entries. The callback wraps it so that
            // it runs inside EditElement on the element that holds the list.
            ItemRows("items", brevast_save::ValueOr(*list, "entries", nullptr), kItemListCapacity,
                     [this, list](const ListEdit& edit) {
                         EditElement(*list, [&edit](Json& e) { edit(e["entries"]); });
                     },
                     "No items in this list.", -1, kMaxItemQuantity);
        }
        ImGui::PopID();
    }
}

void SaveEditor::Impl::PageRun() {
    Heading("Saved cup run");
    Json* party = ElementAt(document, "saved_party");
    if (party == nullptr) {
        GreyWrapped("This save has no saved run block.");
        return;
    }
    if (ElementReadOnly(*party)) {
        return;
    }
    const Json header = brevast_save::ValueOr(*party, "header", nullptr);
    // A missing mode falls back to the same value, so it also counts as no run.
    if (MemberInt(header, "mode", kNoSavedRun) == kNoSavedRun) {
        GreyWrapped("No saved run: there is nothing to continue. A run is saved by the game itself, during a cup.");
        return;
    }
    ImGui::TextUnformatted(RunModeLine(header).c_str());
    // \xC2\xB7 is the middle dot in UTF-8. The casts make the arguments match %lld where int64_t
    // is a plain long.
    ImGui::Text("Room %lld \xC2\xB7 match %lld of %lld \xC2\xB7 result %lld", (long long)MemberInt(header, "room"),
                (long long)MemberInt(header, "match"), (long long)MemberInt(header, "match_count"),
                (long long)MemberInt(header, "result"));
    const std::string name = brevast_save::TextOf(brevast_save::ValueOr(header, "name", ""));
    if (!name.empty()) {
        ImGui::Text("Name: %s", name.c_str());
    }
    ImGui::Spacing();
    CreatureCards("run", brevast_save::ValueOr(*party, "entries", nullptr), kTeamCapacity);
    ImGui::Spacing();
    if (ColorButton("Delete saved run", EditorColor::kError, 160.0f, 0.0f)) {
        // The answer comes after this call, so the element is looked up again at that point
        // instead of keeping the pointer from this frame, which a change to the document could
        // leave stale.
        AskConfirm("Delete the saved cup run? The game then has nothing to continue.", "Delete", [this] {
            if (Json* run = ElementAt(document, "saved_party")) {
                EditElement(*run, [](Json& e) {
                    // Marks the run as absent and empties its party; the rest of the header stays.
                    // The page then shows its no-run text, because it tests the mode alone.
                    e["header"]["mode"] = kNoSavedRun;
                    e["entries"] = Json::array();
                });
            }
        });
    }
}

}  // namespace Port
