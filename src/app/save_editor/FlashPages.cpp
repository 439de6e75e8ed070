// The flash save's pages: progress and options, registered teams, Lab boxes, item boxes and the
// saved cup run. Each change goes through EditElement on one element of the document; an element
// with no readable copy is shown read-only with its health.

#include <algorithm>

#include "host/save/FlashCreature.h"
#include "host/save/GameData.h"
#include "host/save/Gen1.h"
#include "host/save/SaveText.h"
#include "app/save_editor/SaveEditorImpl.h"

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
// Also the default when the header has no mode, so such a header reads as no run.
constexpr int64_t kNoSavedRun = 0xFFFF;

// An element of the document by its place, null when the document has none there.
Json* ElementAt(Json& document, const char* group, int index = -1, int slot = -1) {
    if (!document.is_object() || !document.contains(group)) {
        return nullptr;
    }
    Json* at = &document.at(group);
    // A negative place ends the walk: "settings" takes no step, "boxes" with 3 takes one, and
    // "teams" with 2 and 7 reaches the eighth slot of the third box.
    for (int i : {index, slot}) {
        if (i < 0) {
            break;
        }
        if (!at->is_array() || size_t(i) >= at->size()) {
            return nullptr;
        }
        at = &(*at)[size_t(i)];
    }
    // The pointer leads into the document itself, so callbacks that run later look the element up
    // again instead of keeping it.
    return at->is_object() ? at : nullptr;
}

// Names the state of both stored copies, with "?" for one the element does not report.
std::string CopyHealth(const Json& element) {
    const Json status = brevast_save::ValueOr(element, "status", nullptr);
    return "primary copy " + brevast_save::TextOf(brevast_save::ValueOr(status, "primary", "?")) + ", backup copy " +
           brevast_save::TextOf(brevast_save::ValueOr(status, "backup", "?"));
}

}  // namespace

// Draws the warning itself and returns true when the caller must leave out its editing controls.
bool SaveEditor::Impl::ElementReadOnly(const Json& element) {
    if (ElementEditable(element)) {
        return false;
    }
    ColoredWrapped(EditorColor::kWarning, "Unreadable in both copies (" + CopyHealth(element) +
                                              "): the game resets this part when it next starts, so it cannot be "
                                              "edited here.");
    return true;
}

// Draws from copies of the settings and writes through EditElement, so a change shows from the
// next frame on. A missing or unreadable block ends the page early.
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
    // A value outside the table is kept until the user picks an option; drawing the page does not
    // correct it.
    if (output < 0 || output >= kOutputOptions) {
        GreyWrapped("The saved value " + std::to_string(output) + " is outside the game's table: it plays as option 0.");
    }
    // A negative result means nothing was picked, and picking the option already set is no edit.
    if (const int picked = ChoiceRow("output", labels, output, 0.0f); picked >= 0 && picked != output) {
        EditElement(*settings, [picked](Json& e) { e["options"]["output"] = picked; });
    }
    // Commentary is bit 0 of the flags; the other bits belong to other options and must survive.
    const int64_t flags = MemberInt(options, "option_flags");
    bool commentary = (flags & 1) != 0;
    if (CheckBox("Commentary", commentary)) {
        EditElement(*settings, [commentary](Json& e) {
            // The flags are read again inside the edit and only bit 0 changes: 6 becomes 7 when
            // switched on, and 7 becomes 6 when switched off.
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
        // A missing round becomes a null value, so both lines are drawn for any save.
        const Json round = rounds.is_array() && rounds.size() > size_t(r) ? rounds[size_t(r)] : Json();
        ImGui::Text("Round %d: %s, %s", r + 1, RoundStatus(round).c_str(), ClearedRoomsText(round).c_str());
    }
}

namespace {

// The creature editor's form of the game's stored creature: the record of the second generation.
const SaveEditor::Impl::CellForm& StoredForm() {
    // Built once and shared by the pages' grids. The second function also gets the record being
    // replaced, or null for a new creature, as BoxCells passes it.
    static const SaveEditor::Impl::CellForm form{
        [](const Json& record) { return brevast_save::Gen2MonFromStored(record); },
        [](const Json& finished, const Json& before) { return brevast_save::StoredFromGen2Mon(finished, before); }};
    return form;
}

// A slot that is missing, unreadable or without creatures reads as empty: slot 2 gives "3  empty".
// Otherwise the label carries the team's name and its number of creatures.
std::string TeamSlotLabel(const Json* team, int slot) {
    std::string label = std::to_string(slot + 1) + "  ";
    const Json entries = team != nullptr ? brevast_save::ValueOr(*team, "entries", nullptr) : Json();
    if (team == nullptr || !ElementEditable(*team) || EntryCount(entries) == 0) {
        return label + "empty";
    }
    const std::string name = DisplayName(brevast_save::TextOf(brevast_save::ValueOr(*team, "name", "")));
    return label + (name.empty() ? "(no name)" : name) + " \xC2\xB7 " + std::to_string(EntryCount(entries));
}

}  // namespace

// Shows the box and slot held in team_box and team_slot, which stay between frames. Callbacks that
// run later capture both by value and find the team again, so a changed selection cannot redirect
// them.
void SaveEditor::Impl::PageTeams() {
    Heading("Registered teams");
    GreyWrapped("Teams saved with Register. The save keeps six team boxes of 10 slots; which cup uses which box is "
                "not known.");
    ImGui::Spacing();
    std::vector<std::string> chips;
    for (int b = 0; b < kTeamBoxes; b++) {
        chips.push_back("Team box " + std::to_string(b + 1));
    }
    team_box = std::clamp(team_box, 0, kTeamBoxes - 1);
    if (const int picked = ChoiceRow("team-boxes", chips, team_box, 0.0f); picked >= 0 && picked != team_box) {
        team_box = picked;
        // Another box starts at its first slot instead of keeping the old box's position.
        team_slot = 0;
    }
    ImGui::Spacing();
    team_slot = std::clamp(team_slot, 0, kTeamSlots - 1);
    ImGui::PushID("slots");
    for (int slot = 0; slot < kTeamSlots; slot++) {
        // Five slots to a row: 0 and 5 start a new line.
        if (slot % 5 != 0) {
            ImGui::SameLine();
        }
        ImGui::PushID(slot);
        if (ColorButton(TeamSlotLabel(ElementAt(document, "teams", team_box, slot), slot).c_str(),
                        slot == team_slot ? EditorColor::kAccent : EditorColor::kNeutral, 150.0f, 0.0f)) {
            team_slot = slot;
        }
        ImGui::PopID();
    }
    ImGui::PopID();
    ImGui::Spacing();
    ImGui::Separator();
    // Looked up after the buttons, so the slot picked in this frame is the one drawn below.
    Json* team = ElementAt(document, "teams", team_box, team_slot);
    if (team == nullptr) {
        GreyWrapped("This slot is not in this save.");
        return;
    }
    if (ElementReadOnly(*team)) {
        return;
    }
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Team name");
    ImGui::SameLine(160.0f * S());
    if (const std::optional<std::string> name =
            NameField("##tname", brevast_save::ValueOr(*team, "name", ""), kTeamNameSize, 150.0f)) {
        // The function holds name by reference, so it has to run before EditElement returns.
        EditElement(*team, [&name](Json& e) { e["name"] = *name; });
    }
    // Offered only while the slot holds creatures.
    if (EntryCount(brevast_save::ValueOr(*team, "entries", nullptr)) > 0) {
        ImGui::SameLine();
        if (ColorButton("Delete team", EditorColor::kNeutral, 0.0f, 0.0f)) {
            // The answer comes in a later frame, so box and slot are copied now.
            AskConfirm("Delete this team?", "Delete", [this, box = team_box, slot = team_slot] {
                if (Json* at = ElementAt(document, "teams", box, slot)) {
                    // The name stays: the game's header setter marks a slot used whenever its name changes.
                    EditElement(*at, [](Json& e) {
                        e["entries"] = Json::array();
                        e["used"] = false;
                    });
                }
            });
        }
    }
    ImGui::Spacing();
    MonCtx request;
    request.title = "Team box " + std::to_string(team_box + 1) + " team";
    request.default_trainer_name = "TAMBER";
    request.default_level = 50;
    // The element is found again when the creature editor ends; its used bit follows whether the
    // slot holds creatures.
    const auto edit = [this, box = team_box, slot = team_slot](const ListEdit& change) {
        if (Json* at = ElementAt(document, "teams", box, slot)) {
            EditElement(*at, [&change](Json& e) {
                // entries may not be an array yet; BoxCells' add callback makes it one before
                // appending.
                change(e["entries"]);
                e["used"] = EntryCount(e["entries"]) > 0;
            });
        }
    };
    // The last creature may be removed here, which leaves the slot unused, and the null move
    // control means no arrows.
    BoxCells("team", brevast_save::ValueOr(*team, "entries", nullptr), kTeamCapacity, request, true, edit, nullptr,
             190.0f, StoredForm());
    ImGui::Spacing();
    GreyWrapped("Up to 6 Vintari per team. New ones start at level 50.");
}

namespace {

// Falls back to the box's number when it has no name: an unnamed third box with 5 creatures reads
// "Box 3  (5/20)".
std::string LabBoxLabel(const Json& document, int b) {
    // The cast only satisfies ElementAt, which takes a changeable document; nothing is written
    // here.
    Json& doc = const_cast<Json&>(document);
    const Json* box = ElementAt(doc, "boxes", b);
    const std::string name =
        box != nullptr ? DisplayName(brevast_save::TextOf(brevast_save::ValueOr(*box, "box_name", ""))) : "";
    const int64_t count = box != nullptr ? EntryCount(brevast_save::ValueOr(*box, "entries", nullptr)) : 0;
    return (name.empty() ? "Box " + std::to_string(b + 1) : name) + "  (" + std::to_string(count) + "/" +
           std::to_string(kLabBoxCapacity) + ")";
}

}  // namespace

// Draws one full-width box, or, once Game Boy saves are loaded, the Lab on the left and
// LabGameBoyPane on the right with move arrows between them.
void SaveEditor::Impl::PageBoxes() {
    Heading("Vintari Lab boxes");
    lab_box = std::clamp(lab_box, 0, kLabBoxes - 1);
    const bool two_panes = !gb_saves.empty();
    const float s = S();
    float pane_w = 0.0f;
    float pane_h = 0.0f;
    if (two_panes) {
        GreyWrapped("Use the arrow next to a Vintari to move it between the Lab and a Game Boy game in a Transfer "
                    "Pak, as the Lab PC does.");
        // Two equal panes beside a gap of 12: at scale 1, a width of 1012 gives 500 each.
        pane_w = (ImGui::GetContentRegionAvail().x - 12.0f * s) / 2.0f;
        pane_h = std::max(ImGui::GetContentRegionAvail().y, 200.0f * s);
        // Every path below must reach the EndChild under the same condition, so a missing or
        // unreadable box does not return early.
        ImGui::BeginChild("lab-pane", ImVec2(pane_w, pane_h), false);
        Heading("Vintari Lab");
    } else {
        GreyWrapped("The Vintari stored in the Vintari Lab's PC: 14 boxes with room for 20 each.");
    }
    BoxSelector("box", kLabBoxes, lab_box, [this](int b) { return LabBoxLabel(document, b); });
    // Looked up after the selector, so a step to another box shows in this frame.
    Json* box = ElementAt(document, "boxes", lab_box);
    if (box == nullptr) {
        GreyWrapped("This box is not in this save.");
    } else if (!ElementReadOnly(*box)) {
        // A copy: a move erases from the document while BoxCells is still drawing, and the records
        // it reads must stay valid.
        const Json entries = brevast_save::ValueOr(*box, "entries", nullptr);
        // Emptying the whole box is offered only in the single-pane view.
        if (!two_panes && EntryCount(entries) > 0) {
            ImGui::SameLine();
            if (ColorButton("Empty this box", EditorColor::kNeutral, 0.0f, 0.0f)) {
                AskConfirm("Empty box " + std::to_string(lab_box + 1) + "?", "Empty", [this, b = lab_box] {
                    if (Json* at = ElementAt(document, "boxes", b)) {
                        EditElement(*at, [](Json& e) { e["entries"] = Json::array(); });
                    }
                });
            }
        }
        if (const std::optional<std::string> name =
                NameField("Box name", brevast_save::ValueOr(*box, "box_name", ""), kBoxNameSize, 220.0f)) {
            EditElement(*box, [&name](Json& e) { e["box_name"] = *name; });
        }
        ImGui::Spacing();
        MonCtx request;
        request.title = "Box " + std::to_string(lab_box + 1);
        // A new creature takes its trainer's name and id from the box's first creature; the fixed
        // name is used when there is none.
        const Json first = entries.is_array() && !entries.empty() ? entries[0] : Json();
        const std::string trainer = brevast_save::TextOf(brevast_save::ValueOr(first, "trainer_name", ""));
        request.default_trainer_name = trainer.empty() ? Json("TAMBER") : Json(trainer);
        request.default_trainer_id = int32_t(MemberInt(first, "trainer_id"));
        request.default_level = 50;
        const auto edit = [this, b = lab_box](const ListEdit& change) {
            if (Json* at = ElementAt(document, "boxes", b)) {
                EditElement(*at, [&change](Json& e) { change(e["entries"]); });
            }
        };
        // Left empty with one pane, which tells BoxCells to draw no arrows and reserve no room for
        // them.
        MoveControl move;
        if (two_panes) {
            move = [this](size_t i, const Json& record) { return MoveLabToGameBoy(i, record); };
        }
        BoxCells("lab", entries, kLabBoxCapacity, request, true, edit, move, two_panes ? 150.0f : 190.0f,
                 StoredForm());
    }
    if (two_panes) {
        ImGui::EndChild();
        ImGui::SameLine(0.0f, 12.0f * s);
        LabGameBoyPane(pane_w, pane_h);
    }
}

// Draws each item list with its owner's name and rows. Callbacks carry the list's number by value
// and look the list up again before changing it.
void SaveEditor::Impl::PageItems() {
    Heading("Item boxes");
    for (int l = 0; l < kItemLists; l++) {
        // Both lists use the same widget labels, so the list's number keeps their ImGui ids apart.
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
            // An empty list gets no button to empty it.
            if (EntryCount(brevast_save::ValueOr(*list, "entries", nullptr)) > 0) {
                ImGui::SameLine();
                if (ColorButton("Empty this list", EditorColor::kNeutral, 0.0f, 0.0f)) {
                    AskConfirm("Empty item list " + std::to_string(l + 1) + "?", "Empty", [this, l] {
                        if (Json* at = ElementAt(document, "item_lists", l)) {
                            EditElement(*at, [](Json& e) { e["entries"] = Json::array(); });
                        }
                    });
                }
            }
            // A list that gets its first items without an owner's name is the player's.
            ItemRows("items", brevast_save::ValueOr(*list, "entries", nullptr), kItemListCapacity,
                     [this, l](const ListEdit& edit) {
                         if (Json* at = ElementAt(document, "item_lists", l)) {
                             EditElement(*at, [&edit](Json& e) {
                                 edit(e["entries"]);
                                 // Tested after the edit, so the name is filled in with the first
                                 // items, and a name already there is kept.
                                 if (EntryCount(e["entries"]) > 0 && brevast_save::TextOf(e["name"]).empty()) {
                                     e["name"] = "TAMBER";
                                 }
                             });
                         }
                     },
                     "No items in this list.", -1, kMaxItemQuantity);
        }
        ImGui::PopID();
    }
}

// Draws the run's header and team. It ends early when the block is missing, unreadable or has no
// run, so the controls below can rely on a readable block with a mode.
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
    if (MemberInt(header, "mode", kNoSavedRun) == kNoSavedRun) {
        GreyWrapped("No saved run: there is nothing to continue. A run is saved by the game itself, during a cup.");
        return;
    }
    ImGui::TextUnformatted(RunModeLine(header).c_str());
    // The casts match %lld, as int64_t is not long long on every platform.
    ImGui::Text("Room %lld \xC2\xB7 match %lld of %lld \xC2\xB7 result %lld", (long long)MemberInt(header, "room"),
                (long long)MemberInt(header, "match"), (long long)MemberInt(header, "match_count"),
                (long long)MemberInt(header, "result"));
    const std::string name = brevast_save::TextOf(brevast_save::ValueOr(header, "name", ""));
    if (!name.empty()) {
        ImGui::Text("Name: %s", name.c_str());
    }
    ImGui::Spacing();
    Heading("Team in this run");
    MonCtx request;
    request.title = "Saved run";
    request.default_trainer_name = "TAMBER";
    request.default_level = 50;
    // The run keeps at least one creature: "Delete saved run" is the way to clear it.
    const auto edit = [this](const ListEdit& change) {
        if (Json* at = ElementAt(document, "saved_party")) {
            EditElement(*at, [&change](Json& e) { change(e["entries"]); });
        }
    };
    const Json entries = brevast_save::ValueOr(*party, "entries", nullptr);
    // The false keeps the dialog from removing the last creature.
    BoxCells("run", entries, kTeamCapacity, request, false, edit, nullptr, 190.0f, StoredForm());
    if (EntryCount(entries) == 0) {
        ColoredWrapped(EditorColor::kWarning, "A saved run needs at least one Vintari.");
    }
    ImGui::Spacing();
    if (ColorButton("Delete saved run", EditorColor::kError, 160.0f, 0.0f)) {
        AskConfirm("Delete the saved cup run? The game then has nothing to continue.", "Delete", [this] {
            if (Json* run = ElementAt(document, "saved_party")) {
                // Clearing the mode is what ends the run: the page then stops at its mode test.
                // The other header fields keep their values.
                EditElement(*run, [](Json& e) {
                    e["header"]["mode"] = kNoSavedRun;
                    e["entries"] = Json::array();
                });
            }
        });
    }
}

// ---- The Lab page's Game Boy pane

namespace {

constexpr size_t kGbPartyCapacity = 6;
constexpr size_t kGbBoxCapacity = 20;
// The pane offers at most this many boxes, even when the save has more.
constexpr int kGbPaneBoxes = 12;

const char* const kNoGen1Conversion =
    "Converting first-generation records needs the N64 cartridge's game data, which is not loaded, so this "
    "Vintari cannot move.";

// Both directions of first-generation conversion need the installed data and its catch_rate_items
// table; with either missing, the arrows are disabled and the pane shows the reason.
bool Gen1ConversionReady() {
    const auto data = brevast_save::CurrentGameData();
    return data && data->catch_rate_items;
}

// A Lab creature in the form of the Game Boy save's generation, or null with the reason.
Json GameBoyFormOf(const Json& stored, int generation, std::string& why) {
    if (generation == 2) {
        return brevast_save::Gen2MonFromStored(stored);
    }
    if (!Gen1ConversionReady()) {
        why = kNoGen1Conversion;
        return nullptr;
    }
    // The conversion can fail as well. It then gives no object and may fill why, and the move
    // check below is skipped.
    Json mon = brevast_save::Gen1MonFromStored(stored, &why);
    // The game would write such moves as they are; a first-generation game has no use for them.
    const Json moves = brevast_save::ValueOr(stored, "moves", nullptr);
    for (size_t i = 0; mon.is_object() && moves.is_array() && i < moves.size(); i++) {
        int64_t move = 0;
        try {
            move = brevast_save::ToInt(moves[i]);
        } catch (const std::exception&) {
        }
        // A zero ends the move list; an entry that cannot be read as a number counts as zero.
        if (move == 0) {
            break;
        }
        if (move > brevast_save::vintari::kMoveCount) {
            why = "It knows a move the first generation does not have.";
            return nullptr;
        }
    }
    return mon;
}

// A Game Boy record in the Lab's stored form, or null with the reason.
Json StoredFormOf(const Json& mon, int generation, std::string& why) {
    if (generation == 2) {
        // Null, because the creature has no earlier stored record to build on.
        return brevast_save::StoredFromGen2Mon(mon, nullptr);
    }
    if (!Gen1ConversionReady()) {
        why = kNoGen1Conversion;
        return nullptr;
    }
    return brevast_save::StoredFromGen1Mon(mon, nullptr, &why);
}

}  // namespace

// Finds the party (negative lab_gb_side) or the box that the pane shows, or null when the save has
// none there. It also clamps lab_gb_save and lab_gb_side, so callers can index gb_saves
// afterwards. The pointer leads into the save's document.
Json* SaveEditor::Impl::LabGameBoyList() {
    if (gb_saves.empty()) {
        return nullptr;
    }
    lab_gb_save = std::clamp(lab_gb_save, 0, int(gb_saves.size()) - 1);
    Json& doc = gb_saves[size_t(lab_gb_save)].document;
    if (lab_gb_side < 0) {
        return doc.is_object() && doc.contains("party") && doc["party"].is_array() ? &doc["party"] : nullptr;
    }
    // The side may come from the shared PC box index, which a second-generation page leaves up to 13.
    const size_t boxes = doc.is_object() && doc.contains("boxes") && doc["boxes"].is_array() ? doc["boxes"].size() : 0;
    lab_gb_side = ClampBoxIndex(lab_gb_side, std::min<size_t>(boxes, kGbPaneBoxes));
    // The place is tested again after the clamp, since a save without boxes has no valid index at
    // all.
    if (!doc.is_object() || !doc.contains("boxes") || !doc["boxes"].is_array() ||
        size_t(lab_gb_side) >= doc["boxes"].size() || !doc["boxes"][size_t(lab_gb_side)].is_array()) {
        return nullptr;
    }
    return &doc["boxes"][size_t(lab_gb_side)];
}

// Runs for every Lab card in every frame: the conversion is tried first to decide whether the
// arrow is enabled and which reason it shows. True tells BoxCells that its list has changed and
// the loop must stop.
bool SaveEditor::Impl::MoveLabToGameBoy(size_t index, const Json& shown) {
    const Json record = shown;  // the list it stands in changes below
    Json* list = LabGameBoyList();
    // Valid because LabGameBoyList has just clamped the index, and PageBoxes passes this control
    // only while gb_saves is not empty.
    const GbSaveEntry& entry = gb_saves[size_t(lab_gb_save)];
    const size_t capacity = lab_gb_side < 0 ? kGbPartyCapacity : kGbBoxCapacity;
    std::string why;
    const Json moved = GameBoyFormOf(record, entry.generation, why);
    const bool convertible = moved.is_object();
    const bool room = list != nullptr && list->size() < capacity;
    // A failed conversion is named before a full list, since making room would not help then.
    if (!MoveArrow("->", convertible && room, !convertible ? why : "The Game Boy save has no room here.")) {
        return false;
    }
    Json* box = ElementAt(document, "boxes", lab_box);
    // Taken out of the Lab first: if the edit is refused, the Game Boy list is untouched and the
    // creature does not stand in both.
    const bool taken = box != nullptr && EditElement(*box, [index](Json& e) {
                           if (e["entries"].is_array() && index < e["entries"].size()) {
                               e["entries"].erase(index);
                           }
                       });
    if (!taken) {
        return false;
    }
    // list is still valid here, because the edit changed the flash document and this one belongs
    // to a Game Boy save.
    list->push_back(moved);
    // The Game Boy document is changed directly, not through EditElement, so its changed state is
    // refreshed here.
    RefreshDirty();
    Notify(DisplayName(brevast_save::TextOf(brevast_save::ValueOr(record, "nickname", ""))) + " moved to " +
           entry.label + "'s " + (lab_gb_side < 0 ? std::string("party") : "box " + std::to_string(lab_gb_side + 1)));
    return true;
}

// The way back, drawn for every Game Boy card. It needs a convertible record, room in a readable
// Lab box and, for the party, a second creature that stays behind.
bool SaveEditor::Impl::MoveGameBoyToLab(size_t index, const Json& shown) {
    const Json record = shown;  // the list it stands in changes below
    Json* list = LabGameBoyList();
    const GbSaveEntry& entry = gb_saves[size_t(lab_gb_save)];
    Json* box = ElementAt(document, "boxes", lab_box);
    std::string why;
    const Json moved = StoredFormOf(record, entry.generation, why);
    const bool convertible = moved.is_object();
    const bool lab_room = box != nullptr && ElementEditable(*box) &&
                          EntryCount(brevast_save::ValueOr(*box, "entries", nullptr)) < int64_t(kLabBoxCapacity);
    // Boxes may be emptied, but a party needs two creatures before one can leave.
    const bool keeps_one = lab_gb_side >= 0 || (list != nullptr && list->size() >= 2);
    // The conversion's own reason stays when it failed. Otherwise this text is set in any case,
    // and MoveArrow shows it only on a disabled arrow.
    if (convertible) {
        why = !lab_room ? "The Lab box is full." : "The party always keeps at least one Vintari.";
    }
    if (!MoveArrow("<-", convertible && lab_room && keeps_one, why)) {
        return false;
    }
    // Stored first: the Game Boy save gives the creature up only once the Lab holds it.
    if (!EditElement(*box, [&moved](Json& e) {
            if (!e["entries"].is_array()) {
                e["entries"] = Json::array();
            }
            e["entries"].push_back(moved);
        })) {
        return false;
    }
    if (list != nullptr && index < list->size()) {
        list->erase(index);
    }
    RefreshDirty();
    Notify(DisplayName(brevast_save::TextOf(brevast_save::ValueOr(record, "nickname", ""))) + " moved to Lab box " +
           std::to_string(lab_box + 1));
    return true;
}

// Draws the save choice, the party and box buttons, then the grid. Each control changes the
// selection before LabGameBoyList reads it, so the grid follows in the same frame.
void SaveEditor::Impl::LabGameBoyPane(float width, float height) {
    ImGui::BeginChild("gb-pane", ImVec2(width, height), false);
    Heading("Game Boy");
    // Needs at least one save, or the upper bound would be -1; PageBoxes draws this pane only
    // then.
    lab_gb_save = std::clamp(lab_gb_save, 0, int(gb_saves.size()) - 1);
    if (gb_saves.size() == 1) {
        const GbSaveEntry& only = gb_saves.front();
        GreyWrapped(only.label + " \xC2\xB7 " +
                    DisplayName(brevast_save::TextOf(
                        brevast_save::ValueOr(brevast_save::ValueOr(only.document, "trainer", nullptr), "name", ""))));
    } else {
        std::vector<std::string> labels;
        for (const GbSaveEntry& e : gb_saves) {
            labels.push_back(e.label);
        }
        if (const int picked = ChoiceRow("gbsel", labels, lab_gb_save, 0.0f); picked >= 0) {
            lab_gb_save = picked;
            // Choosing a save goes back to its party, as the old box number belongs to the save
            // shown before.
            lab_gb_side = -1;
        }
    }
    GbSaveEntry& entry = gb_saves[size_t(lab_gb_save)];
    const Json party = brevast_save::ValueOr(entry.document, "party", nullptr);
    if (ColorButton(("Party (" + std::to_string(EntryCount(party)) + "/6)").c_str(),
                    lab_gb_side < 0 ? EditorColor::kAccent : EditorColor::kNeutral, 0.0f, 0.0f)) {
        lab_gb_side = -1;
    }
    ImGui::SameLine();
    if (ColorButton("PC boxes", lab_gb_side >= 0 ? EditorColor::kAccent : EditorColor::kNeutral, 0.0f, 0.0f)) {
        // Opens the box last shown through gb_box, or the first when that is negative.
        lab_gb_side = std::max(gb_box, 0);
    }
    const Json boxes = brevast_save::ValueOr(entry.document, "boxes", nullptr);
    const int box_count = int(std::min<int64_t>(kGbPaneBoxes, boxes.is_array() ? int64_t(boxes.size()) : 0));
    if (lab_gb_side < 0) {
        GreyWrapped("The party always keeps at least one Vintari.");
    } else if (box_count > 0) {
        BoxSelector("gbbox", box_count, lab_gb_side, [&boxes](int g) {
            return "Box " + std::to_string(g + 1) + " (" + std::to_string(EntryCount(boxes[size_t(g)])) + "/20)";
        });
        // Written back, so leaving for the party and pressing "PC boxes" returns to the same box.
        gb_box = lab_gb_side;
    }
    if (entry.generation != 2 && !Gen1ConversionReady()) {
        ColoredWrapped(EditorColor::kWarning, kNoGen1Conversion);
    }
    Json* list = LabGameBoyList();
    if (list != nullptr) {
        MonCtx request;
        request.title = entry.label + " \xC2\xB7 " +
                        (lab_gb_side < 0 ? std::string("party") : "box " + std::to_string(lab_gb_side + 1));
        const Json trainer = brevast_save::ValueOr(entry.document, "trainer", nullptr);
        request.default_trainer_name = brevast_save::TextOf(brevast_save::ValueOr(trainer, "name", ""));
        request.default_trainer_id = int32_t(MemberInt(trainer, "id"));
        request.default_level = 5;
        // The dialog may end after the selection has moved on, so the save and side it was opened
        // for are put back for the lookup. Opened on save 0, box index 3, and finished while save
        // 1's party shows, it changes save 0 and then restores 1 and -1.
        const auto edit = [this, gb = lab_gb_save, side = lab_gb_side](const ListEdit& change) {
            const int keep_save = lab_gb_save;
            const int keep_side = lab_gb_side;
            lab_gb_save = gb;
            lab_gb_side = side;
            if (Json* at = LabGameBoyList()) {
                change(*at);
                RefreshDirty();
            }
            lab_gb_save = keep_save;
            lab_gb_side = keep_side;
        };
        // Names, types and moves are looked up by the current generation, so it has to match this
        // save while its cards are drawn. The Lab's records are second-generation ones, hence the
        // return to 2 afterwards.
        SetCurrentGeneration(entry.generation);
        // The grid reads the live list here, not a copy, so a move erases from what BoxCells is
        // walking; it relies on the true result to stop. No form is passed: Game Boy records go to
        // the editor as they are. Only boxes allow removing the last creature.
        BoxCells("gb", *list, lab_gb_side < 0 ? kGbPartyCapacity : kGbBoxCapacity, request, lab_gb_side >= 0, edit,
                 [this](size_t i, const Json& record) { return MoveGameBoyToLab(i, record); }, 150.0f);
        SetCurrentGeneration(2);
    }
    ImGui::EndChild();
}

}  // namespace Port
