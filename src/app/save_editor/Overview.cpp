// The overview page: what each open save holds, with the health and progress summaries.

#include "host/save/SaveText.h"
#include "app/save_editor/SaveEditorImpl.h"

namespace Port {

void SaveEditor::Impl::PageOverview() {
    const float s = S();
    Heading("Overview");
    GreyWrapped("What is in this save. Pick a card to edit that part.");
    ImGui::Spacing();

    const SaveHealth health = HealthOf(document);
    if (health.unhealthy > 0) {
        ColoredWrapped(EditorColor::kWarning,
                       std::to_string(health.unhealthy) + " of " + std::to_string(health.total) +
                           " parts of this save have a damaged copy. Where the other copy is good, the game "
                           "repairs the damaged one when it loads the save; where both are damaged (parts the game "
                           "has never written, for example), it resets that part. Repair copies each good copy "
                           "over its damaged twin now, as the game would.");
        if (PlainButton("Repair", ImVec2(100.0f * s, ButtonHeight()))) {
            Repair();
        }
    } else {
        ColoredWrapped(EditorColor::kSuccess, "This save is healthy: both copies of every part are readable.");
    }
    ImGui::Spacing();

    bool first = true;
    std::string go;
    const auto card = [&](const char* id, const std::string& caption, const std::string& value,
                          const std::string& note, const std::string& page_key) {
        if (!first) {
            ImGui::SameLine();
            if (ImGui::GetContentRegionAvail().x < 210.0f * s) {
                ImGui::NewLine();
            }
        }
        first = false;
        if (SummaryCard(id, caption, value, note, 210.0f)) {
            go = page_key;
        }
    };
    const Json rounds = brevast_save::ValueOr(brevast_save::ValueOr(document, "settings", nullptr), "rounds", nullptr);
    for (int r = 0; r < 2; r++) {
        const Json round = rounds.is_array() && rounds.size() > size_t(r) ? rounds[size_t(r)] : Json();
        card(r == 0 ? "r1" : "r2", r == 0 ? "Round 1" : "Round 2", RoundStatus(round), ClearedRoomsText(round),
             "progress");
    }
    card("teams", "Registered teams", std::to_string(CountTeams(document)), "in 6 boxes of 10 slots", "teams");
    card("lab", "Vintari in the Lab", std::to_string(CountLabCreatures(document)), "in 14 boxes of 20", "boxes");
    card("items", "Items in the Lab", std::to_string(CountItems(document)), "in 2 item lists", "items");
    const bool run = HasSavedRun(document);
    card("run", "Saved cup run", run ? "Yes" : "None",
         run ? RunModeLine(brevast_save::ValueOr(document.at("saved_party"), "header", nullptr)) : "nothing to continue",
         "run");
    for (size_t i = 0; i < gb_saves.size(); i++) {
        const GbSaveEntry& entry = gb_saves[i];
        const Json& doc = entry.document;
        int64_t boxed = 0;
        const Json boxes = brevast_save::ValueOr(doc, "boxes", nullptr);
        if (boxes.is_structured()) {
            for (const Json& box : boxes) {
                boxed += EntryCount(box);
            }
        }
        ImGui::PushID(int(i));
        card("gb", entry.label + " \xC2\xB7 " + entry.title,
             DisplayName(brevast_save::TextOf(brevast_save::ValueOr(brevast_save::ValueOr(doc, "trainer", nullptr),
                                                                   "name", ""))),
             std::to_string(EntryCount(brevast_save::ValueOr(doc, "party", nullptr))) + " in the party \xC2\xB7 " +
                 std::to_string(boxed) + " in PC boxes",
             "gb" + std::to_string(i));
        ImGui::PopID();
    }
    ImGui::Spacing();
    ImGui::Spacing();
    GreyWrapped("Changes are only written when you press Save.");
    if (!go.empty()) {
        SelectPage(go);
    }
}

}  // namespace Port
