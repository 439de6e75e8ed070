// The editor's shell: the sections with their badges, the title bar, the confirmation panel and the
// chooser, around the page drawn.

#include <algorithm>

#include <imgui_internal.h>

#include "port/save_editor/SaveEditorImpl.h"

namespace Port {

namespace {

// Draws one frame of the editor window and routes clicks to whatever they act on. Draw lays out
// the title bar, the section list and the page area, and the page area shows a confirmation, a
// chooser, a creature dialog or the selected page, in that order of precedence. State lives in the
// Impl between frames: a section click ends in SelectPage, which sets the page that the same frame
// goes on to draw, and AskConfirm stores a panel that DrawConfirm later answers. Panels are closed
// before their callback runs, so a callback may open the next one. The host's style_ref must be
// set before any of this is called, since it is dereferenced unchecked.
const char* const kFlashSections[][2] = {{"overview", "Overview"},        {"progress", "Progress & options"},
                                         {"teams", "Registered teams"}, {"boxes", "Lab boxes"},
                                         {"items", "Item boxes"},       {"run", "Saved cup run"}};

// Matches whole keys from the table above. The "gb0", "gb1" keys that Sections makes are not in
// it, so Draw sends them down its other branch.
bool IsFlashPage(const std::string& key) {
    return std::any_of(std::begin(kFlashSections), std::end(kFlashSections),
                       [&](const auto& section) { return key == section[0]; });
}

}  // namespace

// Pairs of key and label, flash sections first in table order. The key is what page holds and what
// SectionBadge and Draw test, while the label is only shown. Without a flash path just the Game
// Boy saves are listed, and the result may be empty.
std::vector<std::pair<std::string, std::string>> SaveEditor::Impl::Sections() const {
    std::vector<std::pair<std::string, std::string>> sections;
    if (!n64_path.empty()) {
        for (const auto& section : kFlashSections) {
            sections.emplace_back(section[0], section[1]);
        }
    }
    // The key carries the position in gb_saves, so it stays right only while that vector keeps its
    // order.
    for (size_t i = 0; i < gb_saves.size(); i++) {
        sections.emplace_back("gb" + std::to_string(i), gb_saves[i].label + " \xC2\xB7 " + gb_saves[i].title);
    }
    return sections;
}

// The counts are taken from the live document, so unsaved edits show in them. An empty string
// means no badge: a count of zero still shows as "0", whereas a missing cup run shows nothing.
std::string SaveEditor::Impl::SectionBadge(const std::string& key) const {
    if (key == "teams") {
        return std::to_string(CountTeams(document));
    }
    if (key == "boxes") {
        return std::to_string(CountLabCreatures(document));
    }
    if (key == "items") {
        return std::to_string(CountItems(document));
    }
    if (key == "run") {
        return HasSavedRun(document) ? "1" : "";
    }
    // The size test rules out a bare "gb". With two saves, "gb1" gives index 1 and is compared,
    // while "gb7" falls outside the bounds and gets no badge.
    if (key.rfind("gb", 0) == 0 && key.size() > 2) {
        const size_t index = size_t(std::strtoul(key.c_str() + 2, nullptr, 10));
        // Compares the whole document with the one loaded, so the star goes away again when an
        // edit is changed back by hand.
        if (index < gb_saves.size() && gb_saves[index].document != gb_saves[index].loaded) {
            return "*";
        }
    }
    return "";
}

// Only records the choice. The scroll position belongs to the page child window, so scroll_reset
// holds the request until Draw is inside that window. The host is told here as well, although no
// panel has opened or closed.
void SaveEditor::Impl::SelectPage(const std::string& key) {
    page = key;
    scroll_reset = key;
    if (style_ref->modal_changed) {
        style_ref->modal_changed();
    }
}

// Stores the question and returns at once; on_confirm runs from DrawConfirm when the button is
// clicked, so whatever it captures must live until then. A panel that is already open is replaced
// along with its callback.
void SaveEditor::Impl::AskConfirm(const std::string& message, const std::string& confirm_label,
                                  std::function<void()> on_confirm) {
    // Starting from a fresh panel keeps the cancel label and the optional third button at their
    // defaults instead of those of an earlier question.
    ConfirmPanel panel;
    panel.message = message;
    panel.confirm_label = confirm_label;
    panel.on_confirm = std::move(on_confirm);
    confirm = std::move(panel);
    if (style_ref->modal_changed) {
        style_ref->modal_changed();
    }
}

void SaveEditor::Impl::Heading(const std::string& text) {
    ImFont* font = style_ref->heading_font;
    // Without a heading font the text is drawn in the current one. The same test guards the pop,
    // which must match the push.
    if (font != nullptr) {
        ImGui::PushFont(font, font->LegacySize * S());
    }
    ImGui::TextUnformatted(text.c_str());
    if (font != nullptr) {
        ImGui::PopFont();
    }
}

void SaveEditor::Impl::ColoredWrapped(uint32_t rgb, const std::string& text) {
    // The text is passed as an argument to "%s", so a percent sign in a name or message is not
    // read as a format.
    ImGui::PushStyleColor(ImGuiCol_Text, Packed(rgb));
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
}

void SaveEditor::Impl::GreyWrapped(const std::string& text) {
    ColoredWrapped(EditorColor::kGrey, text);
}

void SaveEditor::Impl::Draw(ImVec2 top_left, ImVec2 bottom_right) {
    const float s = S();
    const bool large = style_ref->large;
    ImDrawList* frame = ImGui::GetWindowDrawList();
    frame->AddRectFilled(top_left, bottom_right, Packed(EditorColor::kSlotFace), 8.0f * s);
    frame->AddRect(top_left, bottom_right, Packed(EditorColor::kNeutral), 8.0f * s, 0, 1.0f);

    ImGui::SetCursorScreenPos(ImVec2(top_left.x + 12.0f * s, top_left.y + 8.0f * s));
    // Six colours and three style variables are pushed from here on, and the pops at the end of
    // Draw count them. Adding or removing one means changing the count there too.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Header, Packed(EditorColor::kAccent));
    ImGui::PushStyleColor(ImGuiCol_Separator, Packed(EditorColor::kNeutral));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, Packed(0x12161D));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, Packed(0x0E1117));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6.0f * s, (large ? 8.0f : 6.0f) * s));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f * s, (large ? 9.0f : 4.0f) * s));
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, (large ? 18.0f : 12.0f) * s);
    // A null font keeps the current face and changes only its size.
    ImGui::PushFont(nullptr, ImGui::GetStyle().FontSizeBase * s);
    // Takes off the margin on both sides: 12 left and right, 8 above and below. At scale 1, a 1060
    // by 556 panel leaves 1036 by 540.
    const ImVec2 size(bottom_right.x - top_left.x - 24.0f * s, bottom_right.y - top_left.y - 16.0f * s);
    // This outer child never scrolls, so the title bar stays in place while the section list and
    // the page scroll in children of their own.
    if (ImGui::BeginChild("save-editor", size, ImGuiChildFlags_None,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        const float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
        // Title bar.
        Heading("SAVE EDITOR");
        ImGui::SameLine();
        ImGui::PushStyleColor(ImGuiCol_Text, Packed(EditorColor::kGrey));
        ImGui::TextUnformatted(display_path.c_str());
        ImGui::PopStyleColor();
        ImGui::SameLine();
        // A status message that has not run out wins over the dirty state, so just after it is set
        // it hides "Unsaved changes" until its time is up.
        const char* said = "All changes saved";
        uint32_t said_colour = EditorColor::kGrey;
        if (!status.empty() && now_ms() < status_until) {
            said = status.c_str();
            said_colour = EditorColor::kSuccess;
        } else if (dirty) {
            said = "Unsaved changes";
            said_colour = EditorColor::kWarning;
        }
        // The status stands between the file's name and the buttons when it fits there; a longer
        // one (a long file name, a save's sentence) goes under the title bar, wrapped to the panel.
        const float b = (large ? 110.0f : 84.0f) * s;
        // Left edge of the three buttons. At scale 1 in the small layout, b is 84 and the edge
        // lies 3 * 84 + 16 = 268 before the right side: 252 for the buttons, 12 for the two gaps
        // and 4 to spare.
        const float buttons = right - (3.0f * b + 16.0f * s);
        const bool status_fits =
            ImGui::GetCursorPosX() + ImGui::CalcTextSize(said).x + ImGui::GetStyle().ItemSpacing.x <= buttons;
        if (status_fits) {
            ImGui::PushStyleColor(ImGuiCol_Text, Packed(said_colour));
            ImGui::TextUnformatted(said);
            ImGui::PopStyleColor();
            // The rectangle is that of the last item drawn, so it has to be read before the
            // buttons are submitted. The wrapped variant below records the same pair.
            status_min = ImGui::GetItemRectMin();
            status_max = ImGui::GetItemRectMax();
        }
        ImGui::SameLine(buttons);
        const bool modal = Modal();
        ImGui::BeginDisabled(!dirty || modal);
        if (PlainButton("Discard", ImVec2(b, ButtonHeight()))) {
            AskConfirm("Throw away all changes since the last save?", "Discard", [this] { Discard(); });
        }
        ImGui::SameLine();
        // The colour buttons here are given widths before scaling, unlike PlainButton, so b is
        // divided by s again.
        if (ColorButton("Save", dirty ? EditorColor::kSaveDirty : EditorColor::kNeutral, b / s, 0.0f)) {
            Save();
        }
        ImGui::EndDisabled();
        ImGui::SameLine();
        // Modal is asked again instead of reusing the value above, because a click on Discard may
        // have opened the confirmation since then.
        ImGui::BeginDisabled(Modal());
        if (PlainButton("Close", ImVec2(b, ButtonHeight()))) {
            RequestClose();
        }
        ImGui::EndDisabled();
        if (!status_fits) {
            ImGui::PushStyleColor(ImGuiCol_Text, Packed(said_colour));
            ImGui::PushTextWrapPos(right);
            ImGui::TextUnformatted(said);
            ImGui::PopTextWrapPos();
            ImGui::PopStyleColor();
            status_min = ImGui::GetItemRectMin();
            status_max = ImGui::GetItemRectMax();
        }

        if (!error.empty()) {
            ImGui::PushStyleColor(ImGuiCol_Text, Packed(EditorColor::kError));
            // The wrap stops 40 units short of the edge to leave room for the OK button on the
            // same line.
            ImGui::PushTextWrapPos(right - 40.0f * s);
            ImGui::TextUnformatted(error.c_str());
            ImGui::PopTextWrapPos();
            ImGui::PopStyleColor();
            ImGui::SameLine();
            if (Clicked(ImGui::SmallButton("OK"))) {
                error.clear();
            }
        }
        ImGui::Separator();

        // Sections.
        if (ImGui::BeginChild("sections", ImVec2((large ? 200.0f : 178.0f) * s, 0.0f))) {
            ImGui::BeginDisabled(Modal());
            // The click is kept until the loop is over. Changing page inside it would highlight
            // two rows in one frame, the old one already drawn and the new one still to come.
            std::string picked;
            for (const auto& [key, label] : Sections()) {
                // Two Game Boy slots can have the same text, and the key keeps their button IDs
                // apart.
                ImGui::PushID(key.c_str());
                // While a panel is open the list leaves the focus alone, since DrawConfirm and
                // DrawChooser claim it for their own buttons.
                if (!Modal() && key == page && style_ref->focus_here) {
                    style_ref->focus_here();
                }
                const std::string badge = SectionBadge(key);
                const std::string text = badge.empty() ? label : label + "  (" + badge + ")";
                ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.0f, 0.5f));
                if (ColorButton((text + "##section").c_str(), key == page ? EditorColor::kAccent : EditorColor::kNeutral,
                                large ? 192.0f : 170.0f, 0.0f)) {
                    picked = key;
                }
                ImGui::PopStyleVar();
                ImGui::PopID();
            }
            ImGui::EndDisabled();
            if (!picked.empty()) {
                SelectPage(picked);
            }
        }
        ImGui::EndChild();

        ImGui::SameLine();
        if (ImGui::BeginChild("page", ImVec2(0.0f, 0.0f))) {
            // Any non-empty value asks for the reset, and clearing it lets the user scroll from
            // the next frame on.
            if (!scroll_reset.empty()) {
                ImGui::SetScrollY(0.0f);
                scroll_reset.clear();
            }
            // A confirmation covers an open chooser or dialog without closing it, so the covered
            // one is drawn again once the question is answered.
            if (confirm) {
                DrawConfirm();
            } else if (chooser) {
                DrawChooser();
            } else if (mon_dialog) {
                DrawMonDialog();
            } else {
                // A copy, so that the tests below all see one value even if drawing a page changes
                // page.
                const std::string key = page;
                ImGui::PushID(key.c_str());
                if (IsFlashPage(key)) {
                    // The generation is set outside this object, so it is set again in each frame
                    // that draws a flash page.
                    SetCurrentGeneration(2);
                    if (key == "overview") {
                        PageOverview();
                    } else if (key == "progress") {
                        PageProgress();
                    } else if (key == "teams") {
                        PageTeams();
                    } else if (key == "boxes") {
                        PageBoxes();
                    } else if (key == "items") {
                        PageItems();
                    } else if (key == "run") {
                        PageRun();
                    }
                } else if (key.rfind("gb", 0) == 0 && key.size() > 2) {
                    const size_t index = size_t(std::strtoul(key.c_str() + 2, nullptr, 10));
                    if (index < gb_saves.size()) {
                        PageGameBoy(index);
                    }
                }
                ImGui::PopID();
            }
        }
        // EndChild is due even when BeginChild returned false, which is why it stands outside the
        // if. The same goes for the other children here.
        ImGui::EndChild();

        // Shortcuts, while no text box has the keyboard.
        const ImGuiIO& io = ImGui::GetIO();
        if (!io.WantTextInput) {
            // The false turns off key repeat, so holding the keys down saves once. The dirty and
            // Modal tests repeat what disables the Save button, which a shortcut would otherwise
            // get round.
            if (ImGui::IsKeyPressed(ImGuiKey_S, false) && (io.KeyCtrl || io.KeySuper) && dirty && !Modal()) {
                Save();
            }
            if (!large && ImGui::IsKeyPressed(ImGuiKey_Escape, false)) {
                Back();
            }
        }
    }
    ImGui::EndChild();
    ImGui::PopFont();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(6);
}

// Needs confirm to be set, which Draw checks. The buttons only note the answer, and it is carried
// out at the end, when nothing reads the panel any more.
void SaveEditor::Impl::DrawConfirm() {
    const float s = S();
    ImGui::Spacing();
    Heading(confirm->message);
    ImGui::Spacing();
    if (style_ref->focus_here) {
        style_ref->focus_here();
    }
    std::function<void()> then;
    bool close = false;
    if (PlainButton(confirm->cancel_label.c_str(), ImVec2(140.0f * s, ButtonHeight()))) {
        close = true;
    }
    if (confirm->on_other) {
        ImGui::SameLine();
        // The button call stands before the test of close, so the button is drawn even when Cancel
        // was clicked, and the first answer in a frame wins.
        if (PlainButton(confirm->other_label.c_str(), ImVec2(180.0f * s, ButtonHeight())) && !close) {
            then = confirm->on_other;
            close = true;
        }
    }
    ImGui::SameLine();
    if (ColorButton(confirm->confirm_label.c_str(), EditorColor::kAccent, 140.0f, 0.0f) && !close) {
        then = confirm->on_confirm;
        close = true;
    }
    if (close) {
        // then holds its own copy of the callback, because the reset destroys the panel. Running
        // it afterwards also means that a new question asked by the callback is not wiped out
        // here.
        confirm.reset();
        if (style_ref->modal_changed) {
            style_ref->modal_changed();
        }
        if (then) {
            then();
        }
    }
}

// Draws the search box and a grid of options, and hands the picked id to on_pick. Needs chooser to
// be set.
void SaveEditor::Impl::DrawChooser() {
    const float s = S();
    const bool large = style_ref->large;
    ChooserState& state = *chooser;
    Heading(state.title);
    ImGui::SameLine();
    if (style_ref->focus_here) {
        style_ref->focus_here();
    }
    if (PlainButton("Cancel", ImVec2(80.0f * s, ButtonHeight()))) {
        // state refers into the chooser just destroyed, so the function has to return before
        // touching it again.
        chooser.reset();
        if (style_ref->modal_changed) {
            style_ref->modal_changed();
        }
        return;
    }

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Search");
    ImGui::SameLine();
    // Computed at the same ID level as the text box below, so both get the same ID. Inside the
    // list child it would differ.
    const ImGuiID filter_id = ImGui::GetID("##filter");
    // Focus has to be requested before the box is submitted, so an activation noticed after
    // drawing it waits in chooser_activation for the next frame. The large layout does not focus
    // the box by itself on opening.
    if ((state.focus_filter && !large) || chooser_activation == filter_id) {
        ImGui::SetKeyboardFocusHere();
        chooser_activation = 0;
    }
    state.focus_filter = false;
    ImGui::SetNextItemWidth(220.0f * s);
    ImGui::InputText("##filter", state.filter, sizeof state.filter, ImGuiInputTextFlags_CharsUppercase);
    if (style_ref->activated && style_ref->activated()) {
        chooser_activation = filter_id;
    }

    ImGui::Spacing();
    std::optional<int> picked;
    if (ImGui::BeginChild("list", ImVec2(0.0f, 0.0f))) {
        const std::string filter = brevast_save::UpperCase(state.filter);
        const float w = (large ? 220.0f : 200.0f) * s;
        const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
        bool any = false;
        std::optional<float> current_y;
        for (const ChoiceOption& option : state.options) {
            // A substring match with both sides put through UpperCase: "UM" finds both "GRUMMELT"
            // and "NUMMET". An empty filter keeps every option.
            if (!filter.empty() && brevast_save::UpperCase(option.label).find(filter) == std::string::npos) {
                continue;
            }
            if (any) {
                ImGui::SameLine();
                // Starts a new row when a whole cell no longer fits. With cells of 200, gaps of 6
                // and a width of 620, cells start at 0, 206 and 412; the next would start at 618
                // with 2 left, so a row holds three.
                if (right - ImGui::GetCursorScreenPos().x < w) {
                    ImGui::NewLine();
                }
            }
            any = true;
            ImGui::PushID(option.id);
            const bool is_current = option.id == state.current;
            if (is_current) {
                // Read before the button moves the cursor, and left unset if the filter hides the
                // current option.
                current_y = ImGui::GetCursorPosY();
                if (style_ref->focus_here) {
                    style_ref->focus_here();
                }
            }
            if (ColorButton(option.label.c_str(), is_current ? EditorColor::kAccent : EditorColor::kNeutral, w / s, 0.0f) &&
                !picked) {
                picked = option.id;
            }
            ImGui::PopID();
        }
        if (!any) {
            GreyWrapped("Nothing matches.");
        }
        if (state.first_frame && current_y) {
            // Puts the current row about a third of the way down, on the first frame only so that
            // later scrolling is left alone. In a window 400 high, a row at 1000 scrolls to 880,
            // and one at 50 would give -70, which is held at 0.
            ImGui::SetScrollY(std::max(0.0f, *current_y - 0.3f * ImGui::GetWindowHeight()));
        }
        state.first_frame = false;
    }
    ImGui::EndChild();
    if (picked) {
        // The callback is moved out before the reset destroys it and runs last, outside the list
        // child, so it may open another chooser or a confirmation.
        std::function<void(int)> on_pick = std::move(chooser->on_pick);
        chooser.reset();
        if (style_ref->modal_changed) {
            style_ref->modal_changed();
        }
        if (on_pick) {
            on_pick(*picked);
        }
    }
}

}  // namespace Port
