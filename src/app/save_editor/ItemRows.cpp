// The item rows of an item list (an item chosen from the list, its quantity, remove and add) and the
// key item rows.

#include "app/save_editor/SaveEditorImpl.h"

namespace Port {

void SaveEditor::Impl::ItemRows(const char* id, const Json& entries, size_t capacity,
                                const std::function<void(ListEdit)>& edit, const std::string& empty_text,
                                int kind_filter, int64_t max_quantity) {
    ImGui::PushID(id);
    const int64_t count = EntryCount(entries);
    if (count == 0) {
        GreyWrapped(empty_text);
    }
    for (int64_t i = 0; i < count && entries.is_array(); i++) {
        const Json& entry = entries[size_t(i)];
        ImGui::PushID(int(i));
        const int64_t item = MemberInt(entry, "item");
        const size_t at = size_t(i);
        PickerButton("item", ItemName(item), 200.0f, [&, at, item] {
            OpenChooser("Item", ItemChoices(kind_filter), int(item), [edit, at](int picked) {
                edit([at, picked](Json& list) {
                    list[at] = Json{{"item", picked}, {"quantity", list[at].value("quantity", Json(0))}};
                });
            });
        });
        ImGui::SameLine();
        if (const std::optional<int64_t> quantity =
                NumberField("q", MemberInt(entry, "quantity"), 1, max_quantity, 40.0f, 1)) {
            edit([at, q = *quantity](Json& list) {
                list[at] = Json{{"item", list[at].value("item", Json(0))}, {"quantity", q}};
            });
        }
        ImGui::SameLine();
        if (PlainButton("x", ImVec2(ButtonHeight(), ButtonHeight()))) {
            edit([at](Json& list) { list.erase(at); });
            ImGui::PopID();
            break;
        }
        ImGui::PopID();
    }
    ImGui::BeginDisabled(count >= int64_t(capacity));
    if (PlainButton("+ Add item", ImVec2(0.0f, ButtonHeight()))) {
        int added = 40;
        if (kind_filter >= 0) {
            const std::vector<ChoiceOption> choices = ItemChoices(kind_filter);
            if (!choices.empty()) {
                added = choices.front().id;
            }
        }
        edit([added](Json& list) { list.push_back(Json{{"item", added}, {"quantity", 1}}); });
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    GreyWrapped(std::to_string(count) + " of " + std::to_string(capacity));
    ImGui::PopID();
}

namespace {
constexpr size_t kKeyItemCapacity = 25;
constexpr int kNewKeyItem = 7;
}  // namespace

void SaveEditor::Impl::KeyItemRows(const Json& entries, const std::function<void(ListEdit)>& edit) {
    ImGui::PushID("key");
    const int64_t count = EntryCount(entries);
    if (count == 0) {
        GreyWrapped("No key items.");
    }
    for (int64_t i = 0; i < count && entries.is_array(); i++) {
        ImGui::PushID(int(i));
        const int64_t item = MemberInt(entries[size_t(i)], "item");
        const size_t at = size_t(i);
        // A key item is held once: picking one stores it with quantity 1.
        PickerButton("item", ItemName(item), 200.0f, [&, at, item] {
            OpenChooser("Key item", ItemChoices(2), int(item), [edit, at](int picked) {
                edit([at, picked](Json& list) { list[at] = Json{{"item", picked}, {"quantity", 1}}; });
            });
        });
        ImGui::SameLine();
        if (PlainButton("x", ImVec2(ButtonHeight(), ButtonHeight()))) {
            edit([at](Json& list) { list.erase(at); });
            ImGui::PopID();
            break;
        }
        ImGui::PopID();
    }
    ImGui::BeginDisabled(count >= int64_t(kKeyItemCapacity));
    if (PlainButton("+ Add key item", ImVec2(0.0f, ButtonHeight()))) {
        edit([](Json& list) {
            if (!list.is_array()) {
                list = Json::array();
            }
            list.push_back(Json{{"item", kNewKeyItem}, {"quantity", 1}});
        });
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    GreyWrapped(std::to_string(count) + " of " + std::to_string(kKeyItemCapacity));
    ImGui::PopID();
}

}  // namespace Port
