// The launcher's cheats page: the eight battle cheats for each of the four players (masks of
// controller ports in gCheats.<Key>) and the GameShark codes of each Transfer Pak's Game Boy
// cartridge (gCheats.Gb<n>.Codes, as typed). Everything is kept for the next start, never in the
// N64 save; a change writes the configuration file in the frame it is made.

#include <cstdio>
#include <cstring>

#include "port/launcher/GameBoyCart.h"
#include "port/launcher/LauncherPages.h"
#include "port/launcher/LauncherStyle.h"
#include "port/launcher/LauncherWindow.h"
#include "port/runtime/setting_registry.h"
#include "vev/bridge/consolevariablebridge.h"

namespace Port {

// Parses the text afresh and reports either the refusals or the count of usable codes, never both.
// One refused token is enough for the error text even when others were accepted: "0163A2D1 XYZ 12"
// gives "Not used: XYZ (+1)", the first refused token and the number of further ones. Empty text
// gives an empty note, which the page does not draw.
CodesNote GameSharkNote(const std::string& codes, int32_t pak) {
    std::vector<std::string> rejected;
    const size_t accepted = parse_gameshark_codes(codes, &rejected).size();
    if (!rejected.empty()) {
        std::string text = "Not used: " + rejected.front();
        if (rejected.size() >= 2) {
            text += " (+" + std::to_string(rejected.size() - 1) + ")";
        }
        return {text + ". Codes are 01VVLLHH, address C000-DFFF.", true};
    }
    if (accepted == 0) {
        return {"", false};
    }
    return {std::to_string(accepted) + (accepted == 1 ? " code" : " codes") + " for the cartridge in Transfer Pak " +
                std::to_string(pak + 1),
            false};
}

namespace {

// Letters become capitals as they are typed.
int CapitalLetters(ImGuiInputTextCallbackData* data) {
    // ImGui calls this for a character before it enters the buffer, so rewriting EventChar is
    // enough. Returning 0 keeps the character; another value would drop it.
    if (data->EventChar >= 'a' && data->EventChar <= 'z') {
        data->EventChar = static_cast<ImWchar>(data->EventChar - 'a' + 'A');
    }
    return 0;
}

}  // namespace

void LauncherWindow::DrawCheatsPage(float top, float width) {
    const float right = width + 16.0f;
    bool changed = false;
    FillRect(16.0f, top, right, top + 366.0f, kPanel, 8.0f);
    ImGui::GetWindowDrawList()->AddRect(ToScreen(16.0f, top), ToScreen(right, top + 366.0f), Colour(kLine),
                                        8.0f * mScale);
    DrawText(30.0f, top + 14.0f, "CHEATS", LauncherFont::Body, kMainText);
    DrawText(106.0f, top + 15.0f, "All off unless ticked. Kept for the next start; never written to the N64 save.",
             LauncherFont::Small, kDimText);
    // The settings are copied into the edit buffers once per visit. From then on the buffers hold
    // what is being typed, and a reload in each frame would overwrite it. snprintf cuts a longer
    // stored text to the buffer's size and still ends it with a zero.
    if (!mCheatBuffersLoaded) {
        for (int pak = 0; pak < 4; pak++) {
            std::snprintf(mCheatCodes[pak], sizeof(mCheatCodes[pak]), "%s",
                          Setting::Get(Setting::kGameBoyCheatCodes, pak).c_str());
        }
        mCheatBuffersLoaded = true;
    }
    // Clears the settings and the edit buffers together, as cheats_clear_all knows nothing of the
    // buffers. It comes before the rows, so they already read the cleared masks in this frame.
    if (ButtonAt("All off##cheats", right - 208.0f, top + 9.0f, 94.0f, 26.0f)) {
        cheats_clear_all();
        for (auto& buffer : mCheatCodes) {
            buffer[0] = '\0';
        }
        changed = true;
    }
    // Does not return: the rest of the page is still drawn from the buffers, and a change made in
    // this frame still reaches the save at the end. Dropping the loaded flag makes the next visit
    // read the settings again.
    if (ButtonAt("Done##cheats", right - 108.0f, top + 9.0f, 94.0f, 26.0f)) {
        mPageCheats = false;
        mCheatBuffersLoaded = false;
    }
    FillRect(16.0f, top + 44.0f, right, top + 45.0f, kLine);

    DrawText(30.0f, top + 56.0f, "Brevast 2 battles", LauncherFont::Body, kMainText);
    for (int p = 0; p < 4; p++) {
        DrawText(286.0f + 44.0f * static_cast<float>(p), top + 58.0f, std::to_string(p + 1) + "P", LauncherFont::Small,
                 kDimText);
    }
    // cheats_any_active and cheats_clear_all walk the same eight rows; a row added here alone
    // would be missed by both.
    for (int r = 0; r < 8; r++) {
        const float y = top + 80.0f + 30.0f * static_cast<float>(r);
        const BattleCheat* cheat = battle_cheat_row(r);
        const std::string variable = Setting::kCheat.Key(cheat->key);
        DrawText(30.0f, y + 4.0f, cheat->label, LauncherFont::Body, kMainText);
        ImGui::SetCursorScreenPos(ToScreen(30.0f, y));
        // Plain text cannot be hovered, so an invisible item covers the label for the tooltip. It
        // spans 30 to 270 and thus ends before the first checkbox at 284.
        ImGui::InvisibleButton((variable + "##tip").c_str(), ImVec2(240.0f * mScale, 26.0f * mScale));
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("%s", cheat->explanation);
        }
        const int mask = Setting::Get(Setting::kCheat, cheat->key);
        for (int p = 0; p < 4; p++) {
            // Bit p belongs to controller port p + 1: mask 5 (binary 101) ticks players 1 and 3.
            bool on = (mask >> p & 1) != 0;
            const std::string id = "##" + variable + std::to_string(p);
            if (CheckboxAt(id.c_str(), &on, 284.0f + 44.0f * static_cast<float>(p), y)) {
                // Changes just this player's bit. From mask 5, ticking player 2 gives 5 | 2 = 7,
                // and unticking player 3 gives 5 & ~4 = 1.
                const int next = on ? (mask | 1 << p) : (mask & ~(1 << p));
                // When the last tick goes, the setting is removed instead of being stored as 0,
                // the same state that cheats_clear_all leaves.
                if (next == 0) {
                    Setting::Clear(Setting::kCheat, cheat->key);
                } else {
                    Setting::Set(Setting::kCheat, cheat->key, next);
                }
                changed = true;
            }
            if (ImGui::IsItemHovered()) {
                ImGui::SetTooltip("%s for player %d", cheat->label, p + 1);
            }
        }
    }
    DrawText(30.0f, top + 80.0f + 30.0f * 8.0f + 6.0f, "Players by controller port. The COM never gets them.", LauncherFont::Small, kDimText);
    FillRect(522.0f, top + 52.0f, 523.0f, top + 354.0f, kLine);

    DrawText(536.0f, top + 56.0f, "Game Boy (GameShark codes)", LauncherFont::Body, kMainText);
    for (int pak = 0; pak < 4; pak++) {
        const float py = top + 82.0f + 52.0f * static_cast<float>(pak);
        DrawText(536.0f, py + 4.0f, "Pak " + std::to_string(pak + 1), LauncherFont::Body, kMainText);
        ImGui::SetCursorScreenPos(ToScreen(592.0f, py));
        // The field runs from 592 to width + 2, which is 14 short of the panel's edge and in line
        // with the Done button.
        ImGui::SetNextItemWidth((width - 590.0f) * mScale);
        const std::string id = "##gbcodes" + std::to_string(pak);
        if (ImGui::InputTextWithHint(id.c_str(), "01VVLLHH codes, separated by spaces", mCheatCodes[pak],
                                     sizeof(mCheatCodes[pak]), ImGuiInputTextFlags_CallbackCharFilter,
                                     CapitalLetters)) {
            // The text is stored as typed, refused codes included, so that nothing vanishes while
            // a code is half written. Sorting out the usable ones is left to
            // parse_gameshark_codes.
            if (mCheatCodes[pak][0] != '\0') {
                Setting::Set(Setting::kGameBoyCheatCodes, pak, mCheatCodes[pak]);
            } else {
                Setting::Clear(Setting::kGameBoyCheatCodes, pak);
            }
            changed = true;
        }
        HandheldFocus();
        // Built from the buffer in each frame, so the note follows the typing; a code counts as
        // refused until its eighth digit is there.
        const CodesNote note = GameSharkNote(mCheatCodes[pak], pak);
        if (!note.text.empty()) {
            DrawText(592.0f, py + 30.0f, note.text, LauncherFont::Small, note.rejected ? kError : kDimText);
        }
    }
    const float ny = top + 290.0f;
    DrawText(536.0f, ny + 2.0f, "Written to the Game Boy's work RAM every frame while the GB Tower", LauncherFont::Small,
             kError);
    DrawText(536.0f, ny + 18.0f, "runs that cartridge. If you save in the Game Boy game, what they", LauncherFont::Small,
             kError);
    DrawText(536.0f, ny + 34.0f, "changed (money, items, badges...) is kept in its cartridge save.",
             LauncherFont::Small, kError);
    // A single save after all controls have run, so clearing many settings at once writes the file
    // once.
    if (changed) {
        CVarSave();
    }
}

}  // namespace Port
