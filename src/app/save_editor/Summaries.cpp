// The health and progress summaries of the flash document (elements, teams, Lab creatures, items,
// the saved run, both rounds' progress) and Repair (the model's repair of each damaged copy from
// its good one, kept until Save).

#include <bit>

#include <imgui_internal.h>

#include "host/save/Gen1.h"
#include "app/save_editor/SaveEditorImpl.h"

namespace Port {

namespace {

// Answers questions about the flash document straight from its JSON, so each call reflects the
// current state and no count is cached. ElementList flattens the groups into rows with pointers,
// HealthOf resolves those rows in the same document, and the team, box, item and round functions
// read the groups directly. Member hands out references into the document or to one shared null,
// so a missing member reads as null and a returned reference must not outlive a change to the
// document. Repair replaces the editor's whole document, while SummaryCard draws one card and
// reports its click.
const Json& Member(const Json& object, const char* key) {
    static const Json null;
    if (!object.is_object()) {
        return null;
    }
    const auto it = object.find(key);
    return it != object.end() ? *it : null;
}

// The elements below a group of the document: an element is an object with a "status" member.
void CollectElements(const Json& value, const std::string& path, const Json::json_pointer& pointer,
                     std::vector<ElementRow>& rows) {
    // Returning here keeps objects nested inside an element from being listed as rows of their
    // own. A team at box 2, slot 4 becomes the path "teams/2/4" with the pointer /teams/2/4.
    if (value.is_object() && value.contains("status")) {
        rows.push_back({path, pointer});
        return;
    }
    if (value.is_array()) {
        for (size_t i = 0; i < value.size(); i++) {
            CollectElements(value[i], path + "/" + std::to_string(i), pointer / i, rows);
        }
    } else if (value.is_object()) {
        for (const auto& item : value.items()) {
            CollectElements(item.value(), path + "/" + item.key(), pointer / item.key(), rows);
        }
    }
}

// Sums the entries of the group's elements that have a valid copy.
int CountEntries(const Json& group) {
    int count = 0;
    if (group.is_array()) {
        for (const Json& element : group) {
            // An element whose "live" is null adds nothing, whatever its other members hold.
            if (ElementEditable(element)) {
                count += int(EntryCount(Member(element, "entries")));
            }
        }
    }
    return count;
}

// RunModeLine reduces its index to 0..3, so the entry count and that modulus must change together.
const char* const kDivisions[] = {"Vinta Ball", "Ember Ball", "Storm Ball", "Crown Ball"};
// The castle's stages: its eight gyms (the save keeps no names for them), then the last two fights.
const char* const kStages[] = {"Gym 1", "Gym 2", "Gym 3", "Gym 4", "Gym 5",
                               "Gym 6", "Gym 7", "Gym 8", "Crown Quartet", "Rival"};

}  // namespace

// Rows come in the order of this group list, and groups the document lacks are skipped. The
// pointers hold for the document they were collected from.
std::vector<ElementRow> ElementList(const Json& document) {
    std::vector<ElementRow> rows;
    for (const char* group : {"teams", "boxes", "item_lists", "settings", "saved_party", "other"}) {
        if (document.is_object() && document.contains(group)) {
            CollectElements(document.at(group), group, Json::json_pointer(std::string("/").append(group)), rows);
        }
    }
    return rows;
}

// This is the gate used by the counts above and below and by EditElement: without a "live" value
// there is nothing to count or change.
bool ElementEditable(const Json& element) {
    return element.is_object() && element.contains("live") && !element.at("live").is_null();
}

// One copy that is not "valid" is enough, so an element can be editable and unhealthy at once.
bool ElementUnhealthy(const Json& element) {
    const Json& status = Member(element, "status");
    return brevast_save::ValueOr(status, "primary", "") != "valid" ||
           brevast_save::ValueOr(status, "backup", "") != "valid";
}

SaveHealth HealthOf(const Json& document) {
    SaveHealth health;
    for (const ElementRow& row : ElementList(document)) {
        health.total++;
        health.unhealthy += ElementUnhealthy(document.at(row.pointer)) ? 1 : 0;
    }
    return health;
}

// Null counts 0, an array or object its size, and a plain value 1: [a, b] gives 2 and the number 7
// gives 1.
int64_t EntryCount(const Json& value) {
    if (value.is_null()) {
        return 0;
    }
    return value.is_structured() ? int64_t(value.size()) : 1;
}

int CountTeams(const Json& document) {
    int count = 0;
    const Json& teams = Member(document, "teams");
    if (!teams.is_array()) {
        return 0;
    }
    for (const Json& box : teams) {
        if (!box.is_array()) {
            continue;
        }
        for (const Json& slot : box) {
            // A team needs a readable slot, a set "used" flag and at least one entry, so a slot
            // marked used with an empty list is not counted.
            if (ElementEditable(slot) && brevast_save::Truthy(Member(slot, "used")) &&
                EntryCount(Member(slot, "entries")) > 0) {
                count++;
            }
        }
    }
    return count;
}

int CountLabCreatures(const Json& document) {
    return CountEntries(Member(document, "boxes"));
}

int CountItems(const Json& document) {
    return CountEntries(Member(document, "item_lists"));
}

// The game keeps a party while the header's first word is set (not 0xFFFF, the reset value).
bool HasSavedRun(const Json& document) {
    const Json& party = Member(document, "saved_party");
    // The 0xFFFF fallback makes a missing header or mode read the same as the reset value, which
    // means no run.
    return ElementEditable(party) && MemberInt(Member(party, "header"), "mode", 0xFFFF) != 0xFFFF;
}

// The game's own test of a round record: the first and last cup bytes' bit 0 and the two middle
// cups' four bits.
bool RoundComplete(const Json& round) {
    const Json& completion = Member(round, "completion");
    if (!completion.is_array() || completion.size() != 4) {
        return false;
    }
    const auto byte = [&](size_t i) { return IntOf(completion[i], 0); };
    // Bits outside the masks are ignored. [1, 15, 15, 1] is complete, while [1, 15, 7, 1] is not,
    // because 7 & 0x0F is 7.
    return (byte(0) & 1) != 0 && (byte(3) & 1) != 0 && (byte(1) & 0x0F) == 0x0F && (byte(2) & 0x0F) == 0x0F;
}

// Cleared castle rooms: nine in the first word, two in the third, nine in the second.
int RoundRoomsCleared(const Json& round) {
    // The masks drop bits that stand for no room, so the result lies between 0 and 9 + 2 + 9 = 20.
    // The casts are needed because std::popcount takes unsigned types.
    return std::popcount(uint64_t(MemberInt(round, "group0_rooms") & 0x1FF)) +
           std::popcount(uint64_t(MemberInt(round, "group1_rooms") & 0x3)) +
           std::popcount(uint64_t(MemberInt(round, "group2_rooms") & 0x1FF));
}

std::string RoundStatus(const Json& round) {
    if (RoundComplete(round)) {
        return "Complete";
    }
    // Any trace counts as a start: a cleared room, a nonzero "present" or a nonzero completion
    // byte. With no rooms cleared, completion [0, 2, 0, 0] still gives "In progress".
    bool started = RoundRoomsCleared(round) > 0 || MemberInt(round, "present") != 0;
    const Json& completion = Member(round, "completion");
    if (completion.is_array()) {
        for (const Json& byte : completion) {
            started = started || IntOf(byte, 0) != 0;
        }
    }
    return started ? "In progress" : "Not started";
}

std::string ClearedRoomsText(const Json& round) {
    const int rooms = RoundRoomsCleared(round);
    if (rooms == 0) {
        return "nothing cleared yet";
    }
    return std::to_string(rooms) + (rooms == 1 ? " castle room cleared" : " castle rooms cleared");
}

std::string RunModeLine(const Json& header) {
    const int64_t mode = MemberInt(header, "mode");
    const char* name = brevast_save::ModeName(mode);
    std::string line = name != nullptr ? name : "Mode " + std::to_string(mode);
    const int64_t selection = MemberInt(header, "room");
    if (mode == 3 || mode == 6) {
        // The double modulus keeps the index in 0..3 for negative values too: 5 gives 1, and -1
        // gives -1, then 3, then 3. The escaped bytes are the UTF-8 middle dot.
        line += std::string(" \xC2\xB7 ") + kDivisions[((selection % 4) + 4) % 4] + " division";
    } else if (mode == 7) {
        line += " \xC2\xB7 ";
        // Selections 0 to 9 index kStages, so 9 reads "Rival", while 10 falls outside the table
        // and reads "stage 10".
        line += selection >= 0 && selection <= 9 ? kStages[selection] : "stage " + std::to_string(selection);
    }
    line += " \xC2\xB7 battle " + std::to_string(MemberInt(header, "match"));
    if (MemberInt(header, "second_round") != 0) {
        line += " \xC2\xB7 Round 2";
    }
    return line;
}

void SaveEditor::Impl::Repair() {
    try {
        brevast_save::FlashModel model = EditedFlash();
        model.Repair();
        // The document is replaced only after both the repair and the export have succeeded. An
        // exception from either leaves it as it was and goes to the error line.
        document = model.Export();
        RefreshDirty();
        Notify("Repaired. Save to keep it.");
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

bool SaveEditor::Impl::SummaryCard(const char* id, const std::string& caption, const std::string& value,
                                   const std::string& note, float width) {
    const float s = S();
    ImGui::PushID(id);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size(width * s, 70.0f * s);
    // The invisible button reserves the space and takes the input. The rest is painted over it
    // through the draw list, which does not move the layout cursor.
    const bool clicked = Clicked(ImGui::InvisibleButton("c", size));
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + size.x, at.y + size.y);
    draw->AddRectFilled(at, end, Packed(hovered ? EditorColor::kNeutralHover : EditorColor::kNeutral), 6.0f * s);
    // Clipping cuts long captions, values and notes at the card's edge instead of letting them run
    // into the next card.
    draw->PushClipRect(at, end, true);
    draw->AddText(ImVec2(at.x + 10.0f * s, at.y + 7.0f * s), Packed(EditorColor::kGrey), caption.c_str());
    ImFont* heading = style_ref->heading_font;
    draw->AddText(heading != nullptr ? heading : ImGui::GetFont(),
                  heading != nullptr ? heading->LegacySize * s : ImGui::GetFontSize(),
                  ImVec2(at.x + 10.0f * s, at.y + 24.0f * s), Packed(EditorColor::kBright), value.c_str());
    draw->AddText(ImVec2(at.x + 10.0f * s, at.y + 50.0f * s), Packed(EditorColor::kGrey), note.c_str());
    draw->PopClipRect();
    ImGui::PopID();
    return clicked;
}

}  // namespace Port
