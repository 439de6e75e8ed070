// A Game Boy save's page: trainer, party, items (and the second generation's TM/HM pocket) and the
// PC boxes, on the save model's document of that generation. Edits change the page's document;
// Save writes it through the model.

#include <algorithm>
#include <set>

#include "host/save/Gen2.h"
#include "host/save/SaveText.h"
#include "app/save_editor/SaveEditorImpl.h"

namespace Port {

namespace {

// Draws the editing page of one Game Boy save and writes each edit straight into that save's JSON
// document. PageGameBoy picks the entry, builds the tab row and hands over to one tab method per
// frame. Edits reach the document in two ways: a tab changes it while drawing and returns true,
// after which the page calls RefreshDirty, or a callback that may run in a later frame finds the
// save again by index and calls RefreshDirty itself. Such callbacks must not keep references to an
// entry, because gb_saves may have changed by the time they run.
constexpr int kBadgesPerGroup = 8;
constexpr size_t kPartyCapacity = 6;
constexpr size_t kBoxCapacity = 20;
constexpr int kGen1Species = 151;
constexpr int kGen2Species = 251;
constexpr size_t kNameSize = 8;  // the games take 7 characters and the end code
constexpr size_t kTmRows = 50;    // then the seven HMs
// Counted in bytes, not characters, so the cut in GbTmHmTab has to look out for multi-byte
// characters.
constexpr size_t kTmLabelLength = 18;

// Returns a writable member and creates what is missing: a document part that is null or of
// another type is replaced by an empty object, and an absent key is added as null. Whatever a
// non-object held before is lost.
Json& MemberRef(Json& object, const char* key) {
    if (!object.is_object()) {
        object = Json::object();
    }
    return object[key];
}

}  // namespace

// Keeps a remembered box number inside the save at hand: with 12 boxes, 13 becomes 11 and -1
// becomes 0. Zero boxes needs its own answer, because std::clamp is undefined when the upper bound
// (-1) is below the lower one.
int ClampBoxIndex(int index, size_t box_count) {
    if (box_count == 0) {
        return 0;
    }
    return std::clamp(index, 0, int(box_count) - 1);
}

// The index must be valid for gb_saves on entry. It is passed on to the parts whose callbacks
// outlive this frame, while the tabs that edit directly get the entry itself.
void SaveEditor::Impl::PageGameBoy(size_t index) {
    GbSaveEntry& entry = gb_saves[index];
    SetCurrentGeneration(entry.generation);
    Heading(entry.label + " \xC2\xB7 " + entry.title);
    const Json trainer = brevast_save::ValueOr(entry.document, "trainer", nullptr);
    GreyWrapped(DisplayName(brevast_save::TextOf(brevast_save::ValueOr(trainer, "name", ""))) + " (ID " +
                ZeroPad(MemberInt(trainer, "id"), 5) + ") \xC2\xB7 " + entry.display_path);
    // A document without a "valid" member counts as valid, so the warning shows only when the
    // member is there and false.
    if (!brevast_save::Truthy(brevast_save::ValueOr(entry.document, "valid", true))) {
        ColoredWrapped(EditorColor::kWarning, "The Game Boy game will report this save as corrupted: its checksum does "
                                              "not match. Saving here rewrites the checksum.");
    }
    int64_t boxed = 0;
    for (const Json& box : brevast_save::ListEntries(brevast_save::ValueOr(entry.document, "boxes", nullptr))) {
        boxed += EntryCount(box);
    }
    const Json log = brevast_save::ValueOr(entry.document, "vintalog", nullptr);
    // The position in this list is the tab number used by the switch below, so a new tab has to be
    // added in both places at the same position.
    std::vector<std::string> tabs = {
        "Trainer", "Party (" + std::to_string(EntryCount(brevast_save::ValueOr(entry.document, "party", nullptr))) + ")",
        "PC boxes (" + std::to_string(boxed) + ")", "Items",
        "Vintalog (" + std::to_string(EntryCount(brevast_save::ValueOr(log, "owned", nullptr))) + ")"};
    // TM/HM comes last so that tabs 0 to 4 mean the same in both generations.
    if (entry.generation == 2) {
        tabs.push_back("TM/HM");
    }
    // gb_tab is kept between frames and may come from another save. Tab 5 of a second generation
    // save becomes 4, the Vintalog, when a first generation save with five tabs is shown.
    gb_tab = std::clamp(gb_tab, 0, int(tabs.size()) - 1);
    if (const int picked = ChoiceRow("tabs", tabs, gb_tab, 0.0f); picked >= 0 && picked != gb_tab) {
        gb_tab = picked;
        if (style_ref->modal_changed) {
            style_ref->modal_changed();
        }
    }
    ImGui::Separator();
    // Stays false for the party and box tabs, whose edits go through callbacks that call
    // RefreshDirty on their own.
    bool changed = false;
    Json& doc = entry.document;
    switch (gb_tab) {
        case 0: changed = GbTrainerTab(entry); break;
        case 1:
            GbMonsTab(index, -1);
            GreyWrapped(entry.generation == 2
                            ? "Up to 6 Vintari; the party always keeps at least one. Stats are recalculated for a "
                              "Vintari you change."
                            : "Up to 6 Vintari; the party always keeps at least one. Level and stats are "
                              "recalculated when saving.");
            break;
        case 3: changed = GbItemsTab(entry); break;
        case 2: {
            // This is a copy used for counts and labels only; edits go to the live document.
            const Json boxes = brevast_save::ValueOr(doc, "boxes", nullptr);
            const size_t count = boxes.is_array() ? boxes.size() : 0;
            if (count == 0) {
                GreyWrapped("This save has no PC boxes.");
                break;
            }
            // Must come before gb_box is used as an index below and in GbMonsTab, since the number
            // may be left over from a save with more boxes.
            gb_box = ClampBoxIndex(gb_box, count);
            const int64_t current = MemberInt(doc, "current_box");
            // Both b and current_box count from 0 and only the label adds 1, so a current_box of 2
            // marks "Box 3".
            BoxSelector("box", int(count), gb_box, [&boxes, current](int b) {
                return "Box " + std::to_string(b + 1) + "  (" + std::to_string(EntryCount(boxes[size_t(b)])) +
                       "/20)" + (b == current ? "  \xC2\xB7 current" : "");
            });
            if (EntryCount(boxes[size_t(gb_box)]) > 0) {
                ImGui::SameLine();
                if (ColorButton("Empty this box", EditorColor::kNeutral, 0.0f, 0.0f)) {
                    // The box number is captured by value, so the answer empties the box named in
                    // the question even if another one has been selected since. Index and box are
                    // both checked again when the answer arrives.
                    AskConfirm("Empty PC box " + std::to_string(gb_box + 1) + "?", "Empty", [this, index, b = gb_box] {
                        if (index < gb_saves.size()) {
                            Json& all = gb_saves[index].document["boxes"];
                            if (all.is_array() && size_t(b) < all.size()) {
                                // Only the contents go: the box stays in place as an empty array,
                                // so the numbers of the later boxes do not shift.
                                all[size_t(b)] = Json::array();
                                RefreshDirty();
                            }
                        }
                    });
                }
            }
            ImGui::Spacing();
            GbMonsTab(index, gb_box);
            break;
        }
        case 4: changed = GbVintalogTab(entry); break;
        case 5: changed = GbTmHmTab(entry); break;
        default: break;
    }
    if (changed) {
        RefreshDirty();
    }
}

// Returns true if a field was changed in this frame. Each field writes only when its widget hands
// back a value, so merely drawing the tab leaves the trainer's existing values alone.
bool SaveEditor::Impl::GbTrainerTab(GbSaveEntry& entry) {
    Json& trainer = MemberRef(entry.document, "trainer");
    bool changed = false;
    for (const auto& [key, label] : {std::pair{"name", "Name"}, std::pair{"rival", "Rival"}}) {
        if (const std::optional<std::string> name =
                NameField(label, brevast_save::ValueOr(trainer, key, ""), kNameSize, 160.0f)) {
            trainer[key] = *name;
            changed = true;
        }
    }
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Trainer ID");
    ImGui::SameLine();
    // The range is that of an unsigned 16-bit number.
    if (const std::optional<int64_t> id = NumberField("id", MemberInt(trainer, "id"), 0, 65535, 70.0f, 1)) {
        trainer["id"] = *id;
        changed = true;
    }
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Money");
    ImGui::SameLine();
    if (const std::optional<int64_t> money =
            NumberField("money", MemberInt(trainer, "money"), 0, 999999, 90.0f, 1000)) {
        trainer["money"] = *money;
        changed = true;
    }
    if (entry.kind == "parsel") {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Mascot's friendship");
        ImGui::SameLine();
        if (const std::optional<int64_t> v =
                NumberField("spark", MemberInt(trainer, "mascot_happiness"), 0, 255, 40.0f, 10)) {
            trainer["mascot_happiness"] = *v;
            changed = true;
        }
    }
    const Json playtime = brevast_save::ValueOr(trainer, "playtime", nullptr);
    ImGui::Text("Play time  %lld:%s:%s", (long long)MemberInt(playtime, "hours"),
                ZeroPad(MemberInt(playtime, "minutes"), 2).c_str(), ZeroPad(MemberInt(playtime, "seconds"), 2).c_str());
    GreyWrapped("Changing the trainer ID makes the game treat your own Vintari as traded ones (they obey only with the "
                "right badges).");
    const int groups = entry.generation == 2 ? 2 : 1;
    // Badges are one bit mask: bits 0 to 7 are the first group and, in the second generation, bits
    // 8 to 15 the second.
    const int64_t badges = MemberInt(trainer, "badges");
    for (int g = 0; g < groups; g++) {
        ImGui::TextUnformatted(groups == 1 ? "Badges" : g == 0 ? "Badges, first region" : "Badges, second region");
        // Both groups use the labels "Badge 1" to "Badge 8", so the group number has to be part of
        // the ImGui ID to keep the checkboxes apart.
        ImGui::PushID(g);
        for (int b = 0; b < kBadgesPerGroup; b++) {
            if (b > 0) {
                ImGui::SameLine();
            }
            // The third badge of the second group has g = 1 and b = 2, which gives bit 10, or mask
            // 1024.
            const int bit = g * kBadgesPerGroup + b;
            bool on = (badges >> bit & 1) != 0;
            if (CheckBox(("Badge " + std::to_string(b + 1)).c_str(), on)) {
                // By now the checkbox has put the new state into on, so the bit is set or cleared
                // to match and the other badges keep their values.
                trainer["badges"] = on ? (badges | (int64_t(1) << bit)) : (badges & ~(int64_t(1) << bit));
                changed = true;
            }
        }
        ImGui::PopID();
    }
    if (PlainButton("All badges")) {
        // One full byte per group: 8 bits for one group, 16 for two.
        trainer["badges"] = groups == 2 ? 0xFFFF : 0xFF;
        changed = true;
    }
    ImGui::SameLine();
    if (PlainButton("No badges")) {
        trainer["badges"] = 0;
        changed = true;
    }
    const Json log = brevast_save::ValueOr(entry.document, "vintalog", nullptr);
    ImGui::Text("Vintalog: %lld owned, %lld seen", (long long)EntryCount(brevast_save::ValueOr(log, "owned", nullptr)),
                (long long)EntryCount(brevast_save::ValueOr(log, "seen", nullptr)));
    return changed;
}

// Shows one list of creatures: the party when box is negative, otherwise that PC box. The caller
// must have clamped box to the save's box count, because the list is indexed without a check when
// it is drawn.
void SaveEditor::Impl::GbMonsTab(size_t index, int box) {
    const GbSaveEntry& entry = gb_saves[index];
    const Json trainer = brevast_save::ValueOr(entry.document, "trainer", nullptr);
    // Defaults for the creature editor: the save's own trainer name and ID, and level 5.
    MonCtx request;
    request.title = entry.label;
    request.default_trainer_name = brevast_save::TextOf(brevast_save::ValueOr(trainer, "name", ""));
    request.default_trainer_id = int32_t(MemberInt(trainer, "id"));
    request.default_level = 5;
    // The list is found again when the creature editor ends: the pages may have been redrawn meanwhile.
    const auto edit = [this, index, box](const ListEdit& change) {
        if (index >= gb_saves.size()) {
            return;
        }
        Json& doc = gb_saves[index].document;
        if (box < 0) {
            // The change is applied to the live list, not to the copy drawn below. A box that no
            // longer exists drops the change and leaves the dirty state as it was.
            change(doc["party"]);
        } else if (Json& boxes = doc["boxes"]; boxes.is_array() && size_t(box) < boxes.size()) {
            change(boxes[size_t(box)]);
        } else {
            return;
        }
        RefreshDirty();
    };
    // A copy, so an edit that lands while the cells are being drawn does not alter the list under
    // them.
    const Json list = box < 0 ? brevast_save::ValueOr(entry.document, "party", nullptr)
                              : brevast_save::ValueOr(entry.document, "boxes", nullptr)[size_t(box)];
    BoxCells(box < 0 ? "party" : "box", list, box < 0 ? kPartyCapacity : kBoxCapacity, request, box >= 0, edit,
             nullptr, 190.0f);
}

// The rows change nothing directly. Each edit goes through the callback, which calls RefreshDirty,
// so the result stays false.
bool SaveEditor::Impl::GbItemsTab(GbSaveEntry& entry) {
    bool changed = false;
    const std::vector<std::pair<const char*, const char*>> pockets =
        entry.generation == 2 ? std::vector<std::pair<const char*, const char*>>{{"bag", "Items"},
                                                                                  {"balls", "Balls"},
                                                                                  {"key_items", "Key items"},
                                                                                  {"pc_items", "PC items"}}
                              : std::vector<std::pair<const char*, const char*>>{{"bag", "Bag"}, {"pc_items", "PC items"}};
    // The three arrays run parallel to pockets and are read by the same position p. In the second
    // generation p = 1 is "balls", with 12 places and kind 1; adding or reordering a pocket means
    // changing them together.
    const size_t gen1_capacity[] = {20, 50};
    const size_t gen2_capacity[] = {20, 12, 25, 50};
    const int kinds[] = {0, 1, 2, -1};
    for (size_t p = 0; p < pockets.size(); p++) {
        const auto& [key, label] = pockets[p];
        ImGui::TextUnformatted(label);
        const size_t capacity = entry.generation == 2 ? gen2_capacity[p] : gen1_capacity[p];
        const int kind = entry.generation == 2 ? kinds[p] : -1;
        const Json& list = entry.document[key];
        // The chooser calls this in a later frame: it finds the save's list again.
        const auto edit = [this, index = size_t(&entry - gb_saves.data()), key = std::string(key)](const ListEdit& change) {
            if (index < gb_saves.size()) {
                change(gb_saves[index].document[key]);
                RefreshDirty();
            }
        };
        // Converted to std::string because == on two char pointers would compare addresses, not
        // text.
        if (std::string(key) == "key_items") {
            KeyItemRows(list, edit);
        } else {
            ItemRows(key, list, capacity, edit, "Empty.", kind);
        }
        ImGui::Separator();
    }
    return changed;
}

// Rebuilds the owned and seen sets from the document each frame, draws the grid from them and,
// after a click, writes both lists back whole.
bool SaveEditor::Impl::GbVintalogTab(GbSaveEntry& entry) {
    Json& log = MemberRef(entry.document, "vintalog");
    // Sets make the lookups for each cell simple, count a species listed twice once, and give
    // sorted lists when written back.
    std::set<int64_t> owned;
    std::set<int64_t> seen;
    for (const auto& [key, set] : {std::pair{"owned", &owned}, std::pair{"seen", &seen}}) {
        const Json list = brevast_save::ValueOr(log, key, nullptr);
        if (list.is_array()) {
            for (const Json& n : list) {
                set->insert(IntOf(n));
            }
        }
    }
    GreyWrapped(std::to_string(owned.size()) + " owned, " + std::to_string(seen.size()) +
                " seen. A click turns a species from unseen to seen, to owned, to unseen.");
    const int count = entry.generation == 2 ? kGen2Species : kGen1Species;
    if (PlainButton("Mark all caught")) {
        std::vector<int64_t> all;
        for (int n = 1; n <= count; n++) {
            all.push_back(n);
        }
        log["owned"] = Json(all);
        log["seen"] = Json(all);
        // Leaves at once, because the two sets were read before this change and the grid would
        // show the old state. The next frame reads them again.
        return true;
    }
    ImGui::SameLine();
    if (ColorButton("Clear Vintalog", EditorColor::kNeutral, 0.0f, 0.0f)) {
        const size_t index = size_t(&entry - gb_saves.data());
        // The answer comes after this method has returned, so the callback refreshes the dirty
        // state itself instead of relying on the return value.
        AskConfirm("Clear the whole Vintalog?", "Clear", [this, index] {
            if (index < gb_saves.size()) {
                Json& target = MemberRef(gb_saves[index].document, "vintalog");
                target["owned"] = Json::array();
                target["seen"] = Json::array();
                RefreshDirty();
            }
        });
    }
    const float s = S();
    const float cell = 64.0f;
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    // The click is only noted here and applied after the loop, so the sets stay the same while the
    // whole grid is drawn.
    std::optional<int64_t> clicked;
    for (int n = 1; n <= count; n++) {
        if (n > 1) {
            ImGui::SameLine(0.0f, 3.0f * s);
            // SameLine has already moved to where the next cell would start, so this tests its
            // right edge. At scale 1 and 500 pixels of width, cells start every 67 pixels: the
            // seventh ends at 466 and fits, the eighth would end at 533 and goes to a new row.
            if (ImGui::GetCursorScreenPos().x + cell * s > right) {
                ImGui::NewLine();
            }
        }
        // Owned is tested first because an owned species is normally in the seen set too.
        const uint32_t colour = owned.count(n) != 0  ? EditorColor::kSuccess
                                : seen.count(n) != 0 ? EditorColor::kAccent
                                                     : EditorColor::kNeutral;
        ImGui::PushID(n);
        if (ColorButton(ZeroPad(n, 3).c_str(), colour, cell, 0.0f)) {
            clicked = n;
        }
        if (ImGui::IsItemHovered()) {
            const std::string name = SpeciesNameOf(n);
            ImGui::SetTooltip("%s", name.empty() ? NumberLabel(n).c_str() : name.c_str());
        }
        ImGui::PopID();
    }
    if (!clicked) {
        return false;
    }
    const int64_t n = *clicked;
    // Species 25, unseen at first, goes into seen on the first click, into owned as well on the
    // second, and out of both on the third. Owned has to be tested before seen, or the cycle would
    // never get back to unseen.
    if (owned.count(n) != 0) {
        owned.erase(n);
        seen.erase(n);
    } else if (seen.count(n) != 0) {
        owned.insert(n);
    } else {
        seen.insert(n);
    }
    // Numbers beyond the grid's range that were already in the lists are written back too, since
    // the sets hold everything that was read.
    log["owned"] = Json(std::vector<int64_t>(owned.begin(), owned.end()));
    log["seen"] = Json(std::vector<int64_t>(seen.begin(), seen.end()));
    return true;
}

// The position in the array is the machine: rows 0 to 49 hold TM counts, and from row 50 on each
// HM is simply held or not.
bool SaveEditor::Impl::GbTmHmTab(GbSaveEntry& entry) {
    Json& tmhm = entry.document["tmhm"];
    if (!tmhm.is_array()) {
        GreyWrapped("This save has no TM/HM pocket.");
        return false;
    }
    bool changed = false;
    if (PlainButton("All TMs and HMs")) {
        for (size_t i = 0; i < tmhm.size(); i++) {
            // Raises missing TMs to one without lowering a larger count: 0 becomes 1 and 5 stays
            // 5. HMs are set to 1 whatever they held.
            tmhm[i] = i < kTmRows ? std::max<int64_t>(1, IntOf(tmhm[i])) : 1;
        }
        return true;
    }
    ImGui::SameLine();
    if (PlainButton("None")) {
        for (Json& row : tmhm) {
            row = 0;
        }
        return true;
    }
    const float s = S();
    // Already scaled here, unlike the cell width in GbVintalogTab, so the wrap test below must not
    // multiply by s again.
    const float cell = 200.0f * s;
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    for (size_t i = 0; i < tmhm.size(); i++) {
        if (i > 0) {
            ImGui::SameLine();
            if (ImGui::GetCursorScreenPos().x + cell > right) {
                ImGui::NewLine();
            }
        }
        ImGui::PushID(int(i));
        // The group makes label and field one item, so the next SameLine continues after the whole
        // cell.
        ImGui::BeginGroup();
        std::string name = brevast_save::vintari::Gen2TmHmName(int64_t(i));
        if (name.size() > kTmLabelLength) {
            size_t cut = kTmLabelLength;
            // name[cut] is the first byte to be dropped. If it is a UTF-8 continuation byte, its
            // character began earlier and has to go entirely: with a two-byte character at bytes
            // 17 and 18, cut moves from 18 to 17 and the text ends before it.
            while (cut > 0 && (uint8_t(name[cut]) & 0xC0) == 0x80) {
                cut--;  // not inside a character
            }
            name.resize(cut);
        }
        ImGui::AlignTextToFramePadding();
        ImGui::Text("%-5s", name.c_str());
        ImGui::SameLine();
        if (i >= kTmRows) {
            // Any count other than 0 shows as held, and the stored value is replaced by 1 or 0
            // only when the box is clicked.
            bool held = IntOf(tmhm[i]) != 0;
            if (CheckBox("##hm", held)) {
                tmhm[i] = held ? 1 : 0;
                changed = true;
            }
        } else if (const std::optional<int64_t> q = NumberField("q", IntOf(tmhm[i]), 0, 99, 36.0f, 1)) {
            tmhm[i] = *q;
            changed = true;
        }
        ImGui::EndGroup();
        ImGui::PopID();
    }
    return changed;
}

}  // namespace Port
