// The game additions page's Stat Exp tab: the rental and opponent ranges, each a lower and an upper
// bound chosen from the presets or given as a custom value; a raised floor lifts the ceiling with it
// and a lowered ceiling pulls the floor down.

#include <algorithm>
#include <string>

#include <imgui_internal.h>

#include "host/enhancements/StatExp.h"
#include "app/launcher/LauncherStyle.h"
#include "app/launcher/LauncherWindow.h"

namespace Port {

// Draws one bound and writes the choice through `level` and `custom`, returning true only if the
// user changed something in this frame. It stores nothing itself: DrawStatExpTab puts the pair in
// order and saves it. Level 0 means no bound, 1 to 5 are presets and 6 uses `custom`.
bool LauncherWindow::StatExpBoundRow(const std::string& id, uint16_t& level, uint16_t& custom, int kind, bool lower,
                                     float y) {
    bool changed = false;
    ImGui::SetCursorScreenPos(ToScreen(260.0f, y));
    ImGui::SetNextItemWidth(120.0f * mScale);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f * mScale, std::max(0.0f, (26.0f - 13.0f) * mScale / 2.0f)));
    const std::pair<ImGuiCol, uint32_t> colours[] = {
        {ImGuiCol_Button, kLine},     {ImGuiCol_ButtonHovered, kHover}, {ImGuiCol_PopupBg, kPanel},
        {ImGuiCol_Header, kSelected}, {ImGuiCol_HeaderHovered, kHover},
    };
    for (const auto& [slot, rgb] : colours) {
        ImGui::PushStyleColor(slot, ColourVec(rgb));
    }
    if (ImGui::BeginCombo(("##se-" + id).c_str(), stat_exp_level_name(level))) {
        for (int preset = 0; preset <= 6; preset++) {
            if (ImGui::Selectable(stat_exp_level_name(preset), preset == level) && preset != level) {
                level = static_cast<uint16_t>(preset);
                changed = true;
            }
            // Has to stay directly after the Selectable, as do the GetItemRect calls below: they
            // all refer to the last item.
            if (preset == level) {
                ImGui::SetItemDefaultFocus();
            }
            // Levels 0 and 6 have no fixed figure to show. The others get theirs at the row's
            // right edge, drawn through the draw list so that it adds no item of its own.
            if (preset >= 1 && preset <= 5) {
                const std::string value = std::to_string(stat_exp_level_value(preset, kind));
                const float right = ImGui::GetItemRectMax().x - ImGui::CalcTextSize(value.c_str()).x;
                ImGui::GetWindowDrawList()->AddText(ImVec2(right, ImGui::GetItemRectMin().y), Colour(kDimText),
                                                    value.c_str());
            }
        }
        ImGui::EndCombo();
    }
    // Outside the combo's block, because the pushes happen whether or not the list is open. Taking
    // the count from the array keeps push and pop equal when a colour is added.
    ImGui::PopStyleColor(static_cast<int>(std::size(colours)));
    ImGui::PopStyleVar();

    if (level == 6) {
        if (launcher_handheld()) {
            int next = custom;
            if (ButtonAt(("-" + id).c_str(), 392.0f, y, 34.0f, 26.0f)) {
                // Compares before subtracting, so the value stops at 0: 1500 gives 476, and 1000
                // gives 0.
                next = custom <= 1024 ? 0 : custom - 1024;
            }
            FillRect(432.0f, y, 652.0f, y + 26.0f, kLine, 5.0f);
            DrawText(522.0f, y + 5.0f, std::to_string(custom), LauncherFont::Body, kMainText);
            if (ButtonAt(("+" + id).c_str(), 658.0f, y, 34.0f, 26.0f)) {
                // 64511 is 65535 less 1024, the last value that a full step still fits. From 65000
                // the step stops at 65535, so the cast to 16 bits below never wraps.
                next = custom >= 64511 ? 65535 : custom + 1024;
            }
            if (next != custom) {
                custom = static_cast<uint16_t>(next);
                changed = true;
            }
        } else {
            ImGui::SetCursorScreenPos(ToScreen(392.0f, y));
            ImGui::SetNextItemWidth(300.0f * mScale);
            ImGui::PushStyleColor(ImGuiCol_FrameBgActive, ColourVec(kHover));
            ImGui::PushStyleColor(ImGuiCol_SliderGrab, ColourVec(0x4A6FB8));
            ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, ColourVec(0x6E95E6));
            ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                                ImVec2(8.0f * mScale, std::max(0.0f, (26.0f - 13.0f) * mScale / 2.0f)));
            int value = custom;
            // AlwaysClamp also holds typed values to 0-65535, which the 16-bit cast below relies
            // on.
            if (ImGui::SliderInt(("##se-slider-" + id).c_str(), &value, 0, 65535, "%d", ImGuiSliderFlags_AlwaysClamp) &&
                value != custom) {
                custom = static_cast<uint16_t>(value);
                changed = true;
            }
            ImGui::PopStyleVar();
            ImGui::PopStyleColor(3);
        }
    } else {
        uint16_t low = 0;
        uint16_t high = 0;
        // Asks about one bound at a time by leaving the other open: 0 as the floor or 65535 as the
        // ceiling. Only the matching one of `low` and `high` is read afterwards.
        stat_exp_bounds(lower ? StatExpLimits{level, custom, 0, 65535} : StatExpLimits{0, 0, level, custom}, kind, &low,
                        &high);
        const std::string text = level == 0 ? (lower ? "no floor" : "no ceiling") : std::to_string(lower ? low : high);
        DrawText(392.0f, y + 5.0f, text, LauncherFont::Small, kDimText);
    }
    return changed;
}

// Reads both ranges afresh in each frame and writes one back only after a change, so the tab keeps
// no copy of its own.
void LauncherWindow::DrawStatExpTab(float top) {
    DrawText(30.0f, top + 98.0f,
             "Holds each Vintari's Stat Exp (0-65535 per stat, Gen 2's EVs) between a Minimum and a Maximum.\n"
             "Vanilla leaves the game's own values. Not used in Free Battle.",
             LauncherFont::Small, kDimText);
    struct Group {
        int kind;
        const char* title;
        const char* word;
        const char* description;
    };
    const Group groups[] = {
        {1, "Rental Vintari", "rental", "Your rentals: higher is easier.\nYour own Game Boy Vintari keep theirs."},
        {0, "Opponent Vintari", "opponent", "The COM trainers' Vintari:\nhigher is harder."},
    };
    float y = top + 140.0f;
    for (const Group& g : groups) {
        StatExpLimits range{};
        enh_stat_exp_get(g.kind, &range);
        DrawText(30.0f, y + 5.0f, g.title, LauncherFont::Body, kMainText);
        DrawText(730.0f, y + 1.0f, g.description, LauncherFont::Small, kDimText);
        DrawText(190.0f, y + 5.0f, "Minimum", LauncherFont::Small, kDimText);
        // Each row's result goes into its own variable before the two are combined. Calling both
        // inside one || would skip drawing the Maximum row in the frame where the Minimum changes.
        const bool lowerChanged =
            StatExpBoundRow(std::string(g.word) + "-min", range.lowerLevel, range.lowerCustom, g.kind, true, y);
        DrawText(190.0f, y + 45.0f, "Maximum", LauncherFont::Small, kDimText);
        const bool upperChanged =
            StatExpBoundRow(std::string(g.word) + "-max", range.upperLevel, range.upperCustom, g.kind, false, y + 40.0f);
        if (lowerChanged || upperChanged) {
            // The last argument names the bound that moved, so the other one gives way. Should
            // both change in one frame, the minimum counts as the one moved.
            stat_exp_fix_order(&range, g.kind, lowerChanged ? 1 : 0);
            enh_stat_exp_set(g.kind, range);
        }
        // Each group takes 90 units: rows at 140 and 180 below `top`, then 230 and 270, which
        // leaves the button at 320 clear.
        y += 90.0f;
    }
    if (ButtonAt("All Vanilla##statexp", 30.0f, top + 320.0f, 120.0f, 26.0f)) {
        // Kinds 1 and 0 are the rental and opponent groups above. Their rows are already drawn by
        // now, so they show the defaults from the next frame.
        enh_stat_exp_set(1, stat_exp_limits_default());
        enh_stat_exp_set(0, stat_exp_limits_default());
    }
}

}  // namespace Port
