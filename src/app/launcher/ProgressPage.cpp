// The progress page ("Save editor" in the tools menu, page 9 of the handheld layout): the castle,
// cup and Rival progress of both rounds, the round played and the Free Battle stages of the flash
// save (brevast_save::FlashSaveImage), read when the page opens and written (with a backup) on Save. The values are the game's
// own bits; the tooltips give the names its debug build's Back Up Editor uses for them.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/launcher/LauncherStyle.h"
#include "app/launcher/LauncherWindow.h"

namespace Port {

namespace {

// Ties a label to one 16-bit field through a pointer to member, so the same table edits either
// round. `all` is only the value the All button writes; it does not limit what can be typed into
// the field.
struct BitRow {
    const char* label;
    const char* tip;
    uint16_t brevast_save::ProgressRound::*field;
    uint16_t all;
};

// Rows are drawn in this order, from the top. DrawProgressRound loops over exactly three of them
// at offsets 28, 60 and 92, the last ending at 118 just above the cups at 124, so a fourth row
// needs a new loop bound and new offsets below it.
const BitRow kBitRows[] = {
    {"Castle: Velmere",
     "GYM LEADER-VELMERE: one bit per Velmere castle room beaten (bit 8 opens the Crown Quartet)",
     &brevast_save::ProgressRound::castle_rooms_2, 0xFFFF},
    {"Castle: Ardmoor", "GYM LEADER-ARDMOOR: one bit per Ardmoor castle room beaten",
     &brevast_save::ProgressRound::castle_rooms_1, 0x01FF},
    {"Crown Quartet", "CROWN QUARTET: one bit per Crown Quartet battle won", &brevast_save::ProgressRound::elite_wins,
     0xFFFF},
};

// One cup's byte, whose low four bits are the four check boxes, and its place in the two-by-two
// grid.
struct CupCell {
    const char* name;
    uint8_t brevast_save::ProgressRound::*field;
    bool right;
    bool lower;
};

// The grid's order: left then right, top row first.
const CupCell kCups[] = {
    {"Little Cup", &brevast_save::ProgressRound::cup_little, false, false},
    {"Vinta Cup", &brevast_save::ProgressRound::cup_vinta, true, false},
    {"Prime Cup", &brevast_save::ProgressRound::cup_prime, false, true},
    {"Challenge Cup", &brevast_save::ProgressRound::cup_challenge, true, true},
};

// Tests the item submitted last, so the call has to come directly after its widget. The text is
// passed through "%s", so a percent sign in a tip is not taken as a format.
void TipWhenHovered(const char* text) {
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s", text);
    }
}

}  // namespace

// The mask drops bits 30 and 31, so the count cannot exceed the 30 shown on the page: 0xFFFFFFFF
// gives 30, not 32.
int FreeBattleStageCount(uint32_t stages) {
    return std::popcount(stages & 0x3FFFFFFFu);
}

// Edits go straight into mProgress; the file changes only on Save in DrawProgressPage. Both rounds
// draw the same labels, so the round number is part of each widget's ImGui ID. Without it, the two
// columns' widgets would share IDs.
void LauncherWindow::DrawProgressRound(int round, float x, float y, float width) {
    brevast_save::ProgressRound& r = round == 0 ? mProgress.round1 : mProgress.round2;
    const std::string n = std::to_string(round);
    SectionHeading(x, y, width, round == 0 ? "ROUND 1" : "ROUND 2");

    for (int i = 0; i < 3; i++) {
        const BitRow& row = kBitRows[i];
        const float top = y + 28.0f + 32.0f * static_cast<float>(i);
        uint16_t& value = r.*row.field;
        DrawText(x, top + 4.0f, row.label, LauncherFont::Body, kMainText);
        ImGui::SetCursorScreenPos(ToScreen(x, top));
        // Lies over the label to give the tooltip an item that can be hovered.
        ImGui::InvisibleButton((std::string(row.label) + "##tip" + n).c_str(), ImVec2(120.0f * mScale, 26.0f * mScale));
        TipWhenHovered(row.tip);

        ImGui::SetCursorScreenPos(ToScreen(x + 126.0f, top));
        ImGui::PushFont(launcher_current_font(LauncherFont::Body).font != nullptr
                            ? launcher_current_font(LauncherFont::Body).font
                            : ImGui::GetFont(),
                        13.0f * mScale);
        // Has to follow PushFont, because GetFontSize reads the font just pushed. A 13-pixel font
        // in a 26-pixel box gets 6.5 pixels above and below.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                            ImVec2(6.0f * mScale, (26.0f * mScale - ImGui::GetFontSize()) / 2.0f));
        ImGui::SetNextItemWidth(70.0f * mScale);
        // Edits the field in place as hexadecimal, so 0x01FF is shown as 01FF. The two null steps
        // leave out the plus and minus buttons.
        ImGui::InputScalar(("##" + std::string(row.label) + n).c_str(), ImGuiDataType_U16, &value, nullptr, nullptr,
                           "%04X", ImGuiInputTextFlags_CharsHexadecimal);
        ImGui::PopStyleVar();
        ImGui::PopFont();
        HandheldFocus();

        if (ButtonAt(("All##" + std::string(row.label) + n).c_str(), x + 204.0f, top, 46.0f, 26.0f)) {
            value = row.all;
        }
        if (ButtonAt(("None##" + std::string(row.label) + n).c_str(), x + 256.0f, top, 52.0f, 26.0f)) {
            value = 0;
        }
    }

    for (int cup = 0; cup < 4; cup++) {
        const CupCell& cell = kCups[cup];
        const float column = cell.right ? x + width / 2.0f : x;
        const float row = y + 124.0f + (cell.lower ? 30.0f : 0.0f);
        uint8_t& bits = r.*cell.field;
        DrawText(column, row + 5.0f, cell.name, LauncherFont::Small, kMainText);
        for (int k = 0; k < 4; k++) {
            bool on = (bits & (1u << k)) != 0;
            const std::string id = "##cup" + n + std::to_string(cup) + std::to_string(k);
            if (CheckboxAt(id.c_str(), &on, column + 80.0f + 19.0f * static_cast<float>(k), row)) {
                // Changes bit k alone: 0x05 with box 1 ticked becomes 0x07, and unticking box 0
                // then gives 0x06. Bits 4 to 7 have no box and keep their loaded values.
                bits = static_cast<uint8_t>(on ? bits | (1u << k) : bits & ~(1u << k));
            }
            if (ImGui::IsItemHovered()) {
                ImGui::SetTooltip("%s: cleared bit %d (the Back Up Editor sets all four)", cell.name, k);
            }
        }
    }

    // Any value but zero shows as ticked, and the byte is rewritten only on a click, so an unusual
    // loaded value survives a page that is merely looked at. The next two boxes work the same way.
    bool defeated = r.rival_defeated != 0;
    if (CheckboxAt(("Rival defeated##" + n).c_str(), &defeated, x, y + 188.0f)) {
        r.rival_defeated = defeated ? 1 : 0;
    }
    bool waiting = r.rival_waiting != 0;
    if (CheckboxAt(("Rival waiting##" + n).c_str(), &waiting, x + 136.0f, y + 188.0f)) {
        r.rival_waiting = waiting ? 1 : 0;
    }
    TipWhenHovered("RIVAL ARRIVES: the Rival waits in Gable City");
    bool intros = r.intros_seen != 0;
    if (CheckboxAt(("Castle intros seen##" + n).c_str(), &intros, x, y + 216.0f)) {
        // Ticking writes 0xFF rather than 1, while a loaded 0x01 also shows as ticked and stays
        // 0x01 until clicked.
        r.intros_seen = intros ? 0xFF : 0;
    }
    TipWhenHovered("GYMLEADER-DEMO: the castle's Team Skarn and Crown Quartet intros are skipped");

    if (ButtonAt(("Clear the round##" + n).c_str(), x, y + 250.0f, 130.0f, 26.0f)) {
        // Read before the assignment below wipes the round; this flag is the one value carried
        // over from the old round.
        const uint8_t kept = r.rival_defeated;
        r = brevast_save::ProgressRound{};
        brevast_save::CompletedProgressRound(r);
        r.rival_defeated = kept;
        r.rival_waiting = 0;
    }
    TipWhenHovered("Every castle room and cup cleared; the Rival comes on the next Gable City visit");
    if (ButtonAt(("Rival waiting##preset" + n).c_str(), x + 136.0f, y + 250.0f, 116.0f, 26.0f)) {
        r = brevast_save::ProgressRound{};
        brevast_save::CompletedProgressRound(r);
        // Both flags are set after CompletedProgressRound, so they hold whatever that call wrote.
        // "##preset" keeps this button's ID apart from the check box with the same label.
        r.rival_defeated = 0;
        r.rival_waiting = 1;
    }
    if (ButtonAt(("Reset##" + n).c_str(), x + 258.0f, y + 250.0f, 56.0f, 26.0f)) {
        // Goes to a default-made round, not to the values in the file; Revert brings those back.
        r = brevast_save::ProgressRound{};
    }
}

// Runs once per frame: close, load on the first frame, Revert and Save, the editors, then the
// status line. mProgress holds the edits and mProgressAsLoaded the state last read or saved;
// comparing the two is what marks the page as changed.
void LauncherWindow::DrawProgressPage(float top, float width) {
    const float right = 16.0f + width;
    const float bottom = top + 366.0f;
    const std::string file = PathFileName(mSettings->save);
    const std::string subtitle = "Progress in " + file + " (the debug ROM's Back Up Editor fields)";
    if (PageFrame(top, width, "SAVE EDITOR", 146.0f, subtitle.c_str())) {
        mPageProgress = false;
        // Makes the next opening read the file again, so edits not saved by now are dropped.
        mProgressLoaded = false;
        return;
    }
    if (!mProgressLoaded) {
        // Set before the attempt, so a file that fails to load is not read again in every frame.
        // Closing and reopening the page tries once more.
        mProgressLoaded = true;
        std::string error;
        mProgressImage = brevast_save::FlashSaveImage{};
        mProgressLoadOk = mProgressImage.Load(mSettings->save, &error);
        if (!mProgressLoadOk) {
            mStatus = error;
        } else {
            mProgress = mProgressAsLoaded = mProgressImage.Progress();
            mStatus = mProgressImage.found ? std::string()
                                           : std::string("No progress yet in this save: you start from a new game's.");
        }
    }
    // Ends the frame before any editor or Save is drawn, so an image that did not load is never
    // written back from here.
    if (!mProgressLoadOk) {
        TextAt(30.0f, top + 60.0f, width - 28.0f, mStatus, LauncherFont::Body, kError);
        return;
    }

    // Compares values, not clicks: an edit put back by hand counts as unchanged. It is taken
    // before the editors run, so their edits enable the buttons from the next frame.
    const bool changed = !(mProgress == mProgressAsLoaded);
    ImGui::BeginDisabled(!changed);
    if (ButtonAt("Revert##progress", right - 308.0f, top + 9.0f, 94.0f, 26.0f) && changed) {
        mProgress = mProgressAsLoaded;
        mStatus.clear();
    }
    if (ButtonAt("Save##progress", right - 208.0f, top + 9.0f, 94.0f, 26.0f) && changed) {
        std::string error;
        mProgressImage.SetProgress(mProgress);
        if (mProgressImage.Save(mSettings->save, &error)) {
            // Moves the reference only after a successful write. When Save fails, the page still
            // counts as changed and the edits can be saved again.
            mProgressAsLoaded = mProgress;
            mStatus = "Saved. The previous save is kept in " + file + ".backups.";
        } else {
            mStatus = error;
        }
    }
    ImGui::EndDisabled();

    // Three equal columns with two gaps of 24. A width of 1000 gives 308 each, starting at 30, 362
    // and 694.
    const float c = (width - 28.0f - 48.0f) / 3.0f;
    DrawProgressRound(0, 30.0f, top + 56.0f, c);
    DrawProgressRound(1, 30.0f + c + 24.0f, top + 56.0f, c);

    const float x3 = 30.0f + 2.0f * (c + 24.0f);
    const float y2 = top + 84.0f;
    SectionHeading(x3, top + 56.0f, c, "WHOLE SAVE");
    DrawText(x3, y2 + 4.0f, "Round played", LauncherFont::Body, kMainText);
    const int round = ChoiceRow("round", {"Round 1", "Round 2"}, mProgress.second_round ? 1 : 0, x3 + 120.0f, y2, 84.0f);
    // A negative result means no choice was made in this frame, and the round stays as it is.
    if (round >= 0) {
        mProgress.second_round = round == 1;
    }
    DrawText(x3, y2 + 44.0f,
             "Free Battle stages: " + std::to_string(FreeBattleStageCount(mProgress.free_battle_stages)) + " of 30",
             LauncherFont::Body, kMainText);
    if (ButtonAt("All stages", x3, y2 + 70.0f, 110.0f, 26.0f)) {
        mProgress.free_battle_stages = 0x3FFFFFFFu;
    }
    if (ButtonAt("As loaded", x3 + 116.0f, y2 + 70.0f, 100.0f, 26.0f)) {
        // Restores this field alone, where Revert restores the whole page.
        mProgress.free_battle_stages = mProgressAsLoaded.free_battle_stages;
    }
    TextAt(x3, y2 + 114.0f, c,
           "Close the game before editing: the game writes the save itself. The values are the game's own bits; All "
           "sets what the Back Up Editor sets.",
           LauncherFont::Small, kDimText);

    // Compared again because the editors may have changed mProgress since `changed` was taken, so
    // the note appears in the same frame as the edit.
    const bool nowChanged = !(mProgress == mProgressAsLoaded);
    if (!mStatus.empty()) {
        // A starts-with test on the message itself: the colour depends on the success text set by
        // Save beginning with "Saved".
        TextAt(30.0f, bottom - 30.0f, width - 28.0f, mStatus, LauncherFont::Small,
               mStatus.rfind("Saved", 0) == 0 ? kSuccess : kDimText);
    } else if (nowChanged) {
        TextAt(30.0f, bottom - 30.0f, width - 28.0f, "Not saved yet.", LauncherFont::Small, kDimText);
    }
}

}  // namespace Port
