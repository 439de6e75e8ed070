// The launcher's sound page: five volumes, sound on or off, muting in the background and the sound
// delay. A change reaches the running sound output in the frame it is made; the configuration file
// is written once per change (a dragged slider writes when it is let go).

#include <algorithm>
#include <string>
#include <vector>

#include "port/EngineSettings.h"
#include "port/launcher/LauncherStyle.h"
#include "port/launcher/LauncherWindow.h"
#include "port/runtime/setting_registry.h"
#include "vev/bridge/consolevariablebridge.h"

namespace Port {

namespace {

constexpr uint32_t kGrab = 0x4C7BD9;
constexpr uint32_t kGrabActive = 0x6E95E6;
constexpr uint32_t kLevel = 0x2C4C80;

// The label on the handheld bar, so 0 reads "off" and 40 reads "40%"; the desktop slider gets the
// same wording from its format string.
std::string VolumeText(int v) {
    return v == 0 ? std::string("off") : std::to_string(v) + "%";
}

}  // namespace

// Draws one volume at `y` and moves `y` down 44 units for the next row. It stores a change itself
// but only raises mSoundApply and mSoundSave, which DrawSoundPage acts on once all rows are drawn.
void LauncherWindow::VolumeRow(float& y, const char* label, const Setting::Variable<int32_t>& setting,
                               const char* description) {
    DrawText(30.0f, y + 4.0f, label, LauncherFont::Body, kMainText);
    // A stored value outside 0 to 100 is clamped for display only. A stored 150 shows as 100 and
    // stays in the settings until the player picks a different value.
    const int v = std::clamp(Setting::Get(setting), 0, 100);
    // ImGui hides what follows "##", so the setting's key keeps the five rows' widgets apart
    // without showing in their labels.
    const std::string id = std::string("##") + setting.key;
    if (launcher_handheld()) {
        int next = v;
        if (ButtonAt(("-" + id).c_str(), 166.0f, y, 34.0f, 26.0f)) {
            // Steps of 10 stop at the ends: 5 goes down to 0, and 95 goes up to 100.
            next = std::max(v - 10, 0);
        }
        FillRect(206.0f, y, 376.0f, y + 26.0f, kLine, 5.0f);
        // The filled part is the volume's share of the 170-unit bar: 50 gives 85 units, ending at
        // x = 291.
        FillRect(206.0f, y, 206.0f + static_cast<float>(v) * 170.0f / 100.0f, y + 26.0f, kLevel, 5.0f);
        DrawText(277.0f, y + 5.0f, VolumeText(v), LauncherFont::Body, kMainText);
        if (ButtonAt(("+" + id).c_str(), 382.0f, y, 34.0f, 26.0f)) {
            next = std::min(v + 10, 100);
        }
        // Pressing + at 100 or - at 0 leaves the value alone, so nothing is applied or written.
        if (next != v) {
            Setting::Set(setting, next);
            mSoundApply = true;
            mSoundSave = true;
        }
    } else {
        ImGui::SetCursorScreenPos(ToScreen(166.0f, y));
        ImGui::SetNextItemWidth(250.0f * mScale);
        ImGui::PushStyleColor(ImGuiCol_SliderGrab, ColourVec(kGrab));
        ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, ColourVec(kGrabActive));
        // With the 26-unit height, this leaves 6.5 units above and below a 13-unit line of text,
        // all scaled to the screen.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f * mScale, std::max(0.0f, (26.0f - 13.0f) * mScale / 2.0f)));
        int value = v;
        // AlwaysClamp also holds a number typed into the slider to 0 to 100. The item queries
        // below refer to the last item submitted, so no other widget may come between.
        const bool moved = ImGui::SliderInt(id.c_str(), &value, 0, 100, v == 0 ? "off" : "%d%%", ImGuiSliderFlags_AlwaysClamp);
        ImGui::PopStyleVar();
        ImGui::PopStyleColor(2);
        if (moved && value != v) {
            Setting::Set(setting, value);
            mSoundApply = true;
        }
        // A drag applies every value at once but writes the file once, when it ends.
        if (ImGui::IsItemDeactivatedAfterEdit() || (moved && !ImGui::IsItemActive())) {
            mSoundSave = true;
        }
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("%s", description);
        }
    }
    y += 44.0f;
}

// Draws one labelled choice in the right column and moves `y` down 74 units. Unlike VolumeRow it
// stores nothing and hands the chosen index back to the caller.
int LauncherWindow::SoundChoiceRow(float& y, const char* label, const char* description, const char* id,
                                   const std::vector<std::string>& options, int selected, float width) {
    DrawText(486.0f, y + 5.0f, label, LauncherFont::Body, kMainText);
    const int chosen = ChoiceRow(id, options, selected, 656.0f, y, width);
    DrawText(486.0f, y + 30.0f, description, LauncherFont::Small, kDimText);
    y += 74.0f;
    return chosen;
}

void LauncherWindow::DrawSoundPage(float top, float width) {
    // Both flags cover one frame only; left set, they would apply the sound and write the file
    // again in each later frame.
    mSoundApply = false;
    mSoundSave = false;
    if (PageFrame(top, width, "SOUND", 106.0f, "Changes apply at once and are kept for the next start.")) {
        mPageSound = false;
        return;
    }

    float left = top + 60.0f;
    VolumeRow(left, "Master", Setting::kSoundMaster, "All sound, the Game Boy included");
    VolumeRow(left, "Music", Setting::kSoundMusic, "The game's songs");
    VolumeRow(left, "Sound effects", Setting::kSoundEffects, "Menus, moves and the other effects");
    VolumeRow(left, "Voices", Setting::kSoundVoices, "Vintari cries and the announcer");
    VolumeRow(left, "Game Boy", Setting::kSoundGameBoy, "The Game Boy games in the GB Tower");

    float right = top + 60.0f;
    // Generic because the settings hold different types. A choice is a single click, so it is
    // applied and saved in the same frame.
    const auto store = [&](const auto& setting, auto value) {
        Setting::Set(setting, value);
        mSoundApply = true;
        mSoundSave = true;
    };
    // "On" is option 0, so the index is the reverse of the stored flag; the mute row below lists
    // "Play" first and needs no reversal.
    const int on = Setting::Get(Setting::kSoundOn) ? 0 : 1;
    const int onChoice = SoundChoiceRow(right, "Sound", "Off silences everything (the game runs as before).", "snd-on",
                                        {"On", "Off"}, on, 64.0f);
    // A negative index, or the option already selected, stores nothing.
    if (onChoice >= 0 && onChoice != on) {
        store(Setting::kSoundOn, onChoice == 0);
    }
    const int mute = Setting::Get(Setting::kSoundMuteInBackground) ? 1 : 0;
    const int muteChoice = SoundChoiceRow(right, "In the background", "Silent while another window is in front.", "snd-bg",
                                          {"Play", "Mute"}, mute, 64.0f);
    if (muteChoice >= 0 && muteChoice != mute) {
        store(Setting::kSoundMuteInBackground, muteChoice == 1);
    }
    const int delay = std::clamp(Setting::Get(Setting::kSoundDelay), 0, 2);
    // The options run by length, not by stored value: stored 1 is Short, 0 is Normal and 2 is
    // Long. The store below maps back, so picking Normal (index 1) writes 0. Change both mappings
    // together.
    const int delayIndex = delay == 1 ? 0 : delay == 0 ? 1 : 2;
    const int delayChoice = SoundChoiceRow(right, "Sound delay",
                                           "Long helps when the sound crackles on a slow PC.\nApplies when the game starts.",
                                           "snd-delay", {"Short", "Normal", "Long"}, delayIndex, 72.0f);
    if (delayChoice >= 0 && delayChoice != delayIndex) {
        store(Setting::kSoundDelay, delayChoice == 0 ? 1 : delayChoice == 1 ? 0 : 2);
    }

    // Clears both columns: five volume rows end at top + 280 and three choice rows at top + 282.
    const float y = top + 326.0f;
    FillRect(16.0f, y - 8.0f, 16.0f + width, y - 7.0f, kLine);
    if (ButtonAt("Defaults##sound", 30.0f, y, 90.0f, 28.0f)) {
        // Every sound setting back to its default.
        for (const auto* volume : {&Setting::kSoundMaster, &Setting::kSoundMusic, &Setting::kSoundEffects,
                                   &Setting::kSoundVoices, &Setting::kSoundGameBoy}) {
            Setting::Set(*volume, volume->fallback);
        }
        // These calls also raise the flags for the volumes set directly above, which would
        // otherwise be neither applied nor saved here.
        store(Setting::kSoundOn, Setting::kSoundOn.fallback);
        store(Setting::kSoundMuteInBackground, Setting::kSoundMuteInBackground.fallback);
        store(Setting::kSoundDelay, Setting::kSoundDelay.fallback);
    }
    DrawText(134.0f, y + 7.0f, "Stereo or mono: the game's own Options menu.", LauncherFont::Small, kDimText);

    // Runs after every row and the button, so several changes in a frame cost one apply and one
    // write. During a drag only the apply runs.
    if (mSoundApply) {
        engine_apply_sound_settings();
    }
    if (mSoundSave) {
        CVarSave();
    }
}

}  // namespace Port
