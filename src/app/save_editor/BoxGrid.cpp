// The box grid: a list of creatures as cards with an add place and empty places (BoxCells), every
// change sent through the page's edit callback, the move arrows, and the "<" label ">" box stepper
// (BoxSelector).

#include "app/save_editor/SaveEditorImpl.h"

namespace Port {

// Draws one frame of the grid: places below count are cards, the place at count is the add button,
// and the rest are disabled. With capacity 6 and 4 records, places 0 to 3 are cards, 4 adds and 5
// is empty; with 6 records there is no add button. Entries are only read here: the dialog's
// callbacks send their changes through edit.
void SaveEditor::Impl::BoxCells(const char* id, const Json& entries, size_t capacity, const MonCtx& request,
                                bool allow_removing_last, const std::function<void(ListEdit)>& edit,
                                const MoveControl& move, float cell_width, const CellForm& form) {
    ImGui::PushID(id);
    const float s = S();
    const size_t count = entries.is_array() ? entries.size() : 0;
    // A cell with a move arrow needs 34 more units: the gap of 4 and the arrow's 30.
    const float place = (move ? cell_width + 34.0f : cell_width) * s;
    for (size_t i = 0; i < capacity; i++) {
        if (i > 0) {
            ImGui::SameLine();
            if (ImGui::GetContentRegionAvail().x < place) {
                ImGui::NewLine();
            }
        }
        ImGui::PushID(int(i));
        ImGui::BeginGroup();
        bool moved = false;
        if (i < count) {
            const Json& record = entries[i];
            if (MonCard("m", record, cell_width)) {
                MonCtx open = request;
                open.record = form.to_editor ? form.to_editor(record) : record;
                // The finished record replaces the one that was opened, where it still stands.
                open.on_done = [edit, i, form](const Json& finished) {
                    // The dialog ends in a later frame, when the list may have become shorter, so
                    // the index is tested again.
                    edit([&](Json& list) {
                        if (list.is_array() && i < list.size()) {
                            list[i] = form.from_editor ? form.from_editor(finished, list[i]) : finished;
                        }
                    });
                };
                // Without allow_removing_last, a list of one record gets no remove callback, so
                // the dialog cannot empty it.
                if (allow_removing_last || count >= 2) {
                    open.on_remove = [edit, i] {
                        edit([i](Json& list) {
                            if (list.is_array() && i < list.size()) {
                                list.erase(i);
                            }
                        });
                    };
                }
                OpenMonDialog(std::move(open));
            }
            if (move) {
                ImGui::SameLine(0.0f, 4.0f * s);
                moved = move(i, record);
            }
        } else if (i == count) {
            if (SlotButton("add", "+ Add", cell_width, true)) {
                MonCtx open = request;
                open.record = nullptr;
                open.on_remove = nullptr;
                open.on_done = [edit, capacity, form](const Json& finished) {
                    edit([&](Json& list) {
                        if (!list.is_array()) {
                            list = Json::array();
                        }
                        // Capacity is tested again when the dialog ends; a list that filled up
                        // meanwhile stays as it is.
                        if (list.size() < capacity) {
                            list.push_back(form.from_editor ? form.from_editor(finished, nullptr) : finished);
                        }
                    });
                };
                OpenMonDialog(std::move(open));
            }
        } else {
            ImGui::PushID("x");
            SlotButton("empty", "", cell_width, false);
            ImGui::PopID();
        }
        // Places without a record reserve the arrow's width, so the columns stay aligned.
        if (move && i >= count) {
            ImGui::SameLine(0.0f, 4.0f * s);
            ImGui::Dummy(ImVec2(30.0f * s, 1.0f * s));
        }
        ImGui::EndGroup();
        ImGui::PopID();
        // Leaving only after EndGroup and PopID keeps ImGui's stacks balanced.
        if (moved) {
            break;  // the list changed under the loop: the next frame shows it
        }
    }
    ImGui::PopID();
}

// Steps around the ends: with 14 boxes, "<" at 0 gives (14 + 0 - 1) % 14 = 13, and ">" at 13 gives
// 0. A count of zero returns first, since the modulo would divide by it.
void SaveEditor::Impl::BoxSelector(const char* id, int count, int& index, const std::function<std::string(int)>& label) {
    if (count <= 0) {
        return;
    }
    ImGui::PushID(id);
    const float s = S();
    const ImVec2 step = style_ref->large ? ImVec2(44.0f * s, 38.0f * s) : ImVec2(28.0f * s, 24.0f * s);
    index = ClampBoxIndex(index, size_t(count));
    if (Clicked(ImGui::Button("<", step))) {
        index = (count + index - 1) % count;
    }
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label(index).c_str());
    ImGui::SameLine();
    if (Clicked(ImGui::Button(">", step))) {
        index = (index + 1) % count;
    }
    ImGui::PopID();
}

// Draws one arrow and says whether it was used. A disabled arrow shows why_not as its tooltip,
// which needs AllowWhenDisabled because ImGui reports no hover on disabled items otherwise.
bool SaveEditor::Impl::MoveArrow(const char* label, bool enabled, const std::string& why_not) {
    const float s = S();
    ImGui::BeginDisabled(!enabled);
    const bool clicked = Clicked(ImGui::Button(label, ImVec2(30.0f * s, CardHeight())));
    ImGui::EndDisabled();
    if (!enabled && !why_not.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::SetTooltip("%s", why_not.c_str());
    }
    return enabled && clicked;
}

}  // namespace Port
