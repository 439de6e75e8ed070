// The launcher's Controls page: for one player at a time, which controller plays that player's N64
// controller (a pad can be handed over, an absent one declared plugged in), the player's bindings
// as chips in nineteen rows with the capture of a new one, and the set-up of a joystick SDL does
// not know. The deck, its mappings and the pad assignment are read afresh every frame; every
// change is written to the configuration file when it is made.

#include <SDL3/SDL_joystick.h>

#include "fast/Fast3dWindow.h"
#include "app/Pads.h"
#include "app/launcher/ControlsBinding.h"
#include "app/launcher/LauncherStyle.h"
#include "app/launcher/LauncherWindow.h"
#include "host/runtime/setting_registry.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/bridge/controllerbridge.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/controller/controldevice/controller/Controller.h"
#include "vev/controller/controldevice/controller/ControllerButton.h"
#include "vev/controller/controldevice/controller/ControllerStick.h"

namespace Port {

namespace {

// Indexed by the zero-based player number, which therefore has to stay within 0 to 3.
constexpr uint32_t kPlayerColours[4] = {0xF0B429, 0xE5484D, 0x3B82F6, 0x8E7FD3};
constexpr uint32_t kActive = 0x7CFC9A;
constexpr uint32_t kAmber = 0xE0A030;
constexpr uint32_t kGamepadChip = 0x23406B;
constexpr uint32_t kGamepadChipHover = 0x2D528A;

}  // namespace

// Opens the capture for a row; from the next frame on DrawPlayersPage runs CaptureStep until the
// row is -1 again. `replaced` is the id of the binding to replace, or empty to add one. Each
// capture starts unarmed, so that the click that opened it is not taken as the new binding.
void LauncherWindow::StartCapture(int32_t row, const std::string& replaced) {
    mCaptureRow = row;
    mCaptureReplaced = replaced;
    mCaptureArmed = false;
}

// Runs once a frame while a capture is open; the caller's test for a row of 0 or more keeps the
// index below valid. Escape is looked at first, so it ends the capture before CaptureBinding can
// see it.
void LauncherWindow::CaptureStep() {
    if (ImGui::IsKeyPressed(ImGuiKey_Escape, false)) {
        mCaptureRow = -1;
        return;
    }
    const BindingRow& row = launcher_binding_rows()[static_cast<size_t>(mCaptureRow)];
    if (!mCaptureArmed) {
        // Arms only on a frame where the unarmed call reports nothing and no mouse button is down,
        // so an input still held from before has to be let go first. The earliest binding is made
        // one frame later.
        if (!CaptureBinding(mPlayer, row, mCaptureReplaced, mWindow, false) && !ImGui::IsAnyMouseDown()) {
            mCaptureArmed = true;
        }
    } else if (CaptureBinding(mPlayer, row, mCaptureReplaced, mWindow, true)) {
        mCaptureRow = -1;
    }
}

// One frame of the joystick set-up, called only while a joystick is open. Escape and a lost
// connection both end it before any input is read.
void LauncherWindow::SetupStep() {
    if (ImGui::IsKeyPressed(ImGuiKey_Escape, false)) {
        GamepadSetupClose(mSetup);
        return;
    }
    if (!SDL_JoystickConnected(mSetup.joystick)) {
        mSetup.message = "The controller was disconnected.";
        GamepadSetupClose(mSetup);
        return;
    }
    const std::string input = GamepadSetupInput(mSetup);
    // An input counts only once armed, and arming takes a frame without input; a button still held
    // down is thus not taken as the answer to a prompt.
    if (!mSetup.armed) {
        mSetup.armed = input.empty();
    } else if (!input.empty()) {
        GamepadSetupStep(mSetup, input);
    }
}

void LauncherWindow::DrawBindingRows(float top) {
    const auto& rows = launcher_binding_rows();
    for (int r = 0; r < static_cast<int>(rows.size()); r++) {
        const BindingRow& row = rows[static_cast<size_t>(r)];
        // Rows 0 to 9 fill the left column and the rest the right one: row 12 lands at x 496, 58
        // units below the first. The layout holds twenty rows; a twenty-first would cover row 10.
        const float x = r < 10 ? 30.0f : 496.0f;
        const float y = top + 56.0f + 29.0f * static_cast<float>(r % 10);
        // Labels such as "+##add" repeat in every row; the row number keeps their ImGui ids apart.
        ImGui::PushID(r);
        DrawText(x, y + 5.0f, row.label, LauncherFont::Body, kDimText);
        const std::vector<BindingChip> chips = launcher_binding_chips(mPlayer, row);
        // Only three chips fit, ending 384 units into the row; the counter at 390 and the + button
        // at 412 follow. Further bindings stay in force and are only counted, so five chips show
        // "+2".
        for (size_t k = 0; k < chips.size() && k < 3; k++) {
            const BindingChip& chip = chips[k];
            // ImGui does not show what follows "##" but uses it for the id, so two chips whose
            // shortened names are equal remain separate buttons.
            const std::string label = CutBytes(chip.name, 13, 9) + "##" + chip.id;
            const bool pressed = ColourButtonAt(label.c_str(), x + 96.0f + 98.0f * static_cast<float>(k), y, 92.0f,
                                                24.0f, chip.gamepad ? kGamepadChip : kLine,
                                                chip.gamepad ? kGamepadChipHover : kHover);
            // Asks about the item drawn last, so no other item may come between the chip's button
            // and this test, nor before the hover test below.
            if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
                if (auto deck = ControllerGetControlDeck()) {
                    if (auto controller = deck->GetControllerByPort(static_cast<uint8_t>(mPlayer))) {
                        // A row with a mask stands for a button; a mask of 0 marks a direction of
                        // the left stick. `chips` is a local copy, so `chip` can still be read
                        // after its mapping is removed.
                        if (row.mask != 0) {
                            if (auto button = controller->GetButton(row.mask)) {
                                button->ClearButtonMapping(chip.id);
                            }
                        } else if (auto stick = controller->GetLeftStick()) {
                            stick->ClearAxisDirectionMapping(static_cast<Vev::Direction>(row.direction), chip.id);
                        }
                        CVarSave();
                    }
                }
            } else if (pressed) {
                // The dialog appears in this same frame, because DrawPlayersPage tests the row
                // again after the rows are drawn.
                StartCapture(r, chip.id);
            }
            if (ImGui::IsItemHovered()) {
                ImGui::SetTooltip("%s (%s)", chip.name.c_str(), chip.gamepad ? "controller" : "keyboard");
            }
        }
        if (chips.size() > 3) {
            DrawText(x + 390.0f, y + 6.0f, std::string("+").append(std::to_string(chips.size() - 3)), LauncherFont::Small,
                     kDimText);
        }
        if (ButtonAt("+##add", x + 412.0f, y, 26.0f, 24.0f)) {
            StartCapture(r, "");
        }
        ImGui::PopID();
    }
}

// Draws the page and handles its input in one pass. A running capture or set-up advances first,
// then the page is drawn, disabled if one of them is still open, and the dialogs come last so that
// they lie on top.
void LauncherWindow::DrawPlayersPage(float top, float width) {
    const float right = width + 16.0f;
    const float bottom = top + 366.0f;
    const uint32_t colour = kPlayerColours[mPlayer];
    ImDrawList* draw = ImGui::GetWindowDrawList();
    FillRect(16.0f, top, right, bottom, kPanel, 8.0f);
    draw->AddRect(ToScreen(16.0f, top), ToScreen(right, bottom), Colour(kLine), 8.0f * mScale);
    // Done before anything is drawn from the bindings, so that a finished capture shows its new
    // chip in this frame.
    if (mCaptureRow >= 0) {
        CaptureStep();
    }
    if (mSetup.joystick != nullptr) {
        SetupStep();
    }
    const std::vector<PadInfo> pads = pads_list();
    // Points into `pads`, which has to live as long as it is used; null when no connected pad
    // plays this player.
    const PadInfo* own = nullptr;
    for (const PadInfo& pad : pads) {
        if (pad.player == mPlayer) {
            own = &pad;
            break;
        }
    }
    // Worked out after both steps, so the page is usable again in the frame that ends them.
    // Captures and set-ups are started only from the disabled part, so one cannot be opened over
    // another.
    const bool busy = mCaptureRow >= 0 || mSetup.joystick != nullptr;
    ImGui::BeginDisabled(busy);
    DrawText(30.0f, top + 14.0f, "CONTROLS", LauncherFont::Body, colour);

    const int mask = pads_player_mask();
    for (int n = 0; n < 4; n++) {
        const float tx = 126.0f + 84.0f * static_cast<float>(n);
        const std::string tab = "Player " + std::to_string(n + 1) + "##tab";
        if (ColourButtonAt(tab.c_str(), tx, top + 9.0f, 78.0f, 26.0f, n == mPlayer ? kLine : kPanel, kHover)) {
            mPlayer = n;
        }
        if (n == mPlayer) {
            FillRect(tx, top + 35.0f, tx + 78.0f, top + 37.0f, kPlayerColours[n]);
        }
        // Bit n stands for player n + 1: a mask of 5 puts a dot on the tabs of players 1 and 3.
        // The dot is bright while input arrives and dimmed otherwise.
        if ((mask >> n & 1) != 0) {
            const bool input = pads_player_has_input(n);
            draw->AddCircleFilled(ToScreen(tx + 71.0f, top + 15.0f), 3.0f * mScale,
                                  input ? Colour(kActive) : Colour(kSuccess, 0x99 / 255.0f));
        }
    }

    // Three cases: the player's own pad with a live input test; player 1 without a pad, who has
    // the keyboard; and players 2 to 4 without a pad, who can be declared plugged in.
    if (own != nullptr) {
        const bool input = pads_player_has_input(mPlayer);
        draw->AddCircleFilled(ToScreen(479.0f, top + 22.0f), 4.0f * mScale, Colour(input ? kActive : kSuccess));
        DrawText(488.0f, top + 8.0f, CutBytes(own->name, 21, 18), LauncherFont::Small, kMainText);
        DrawText(488.0f, top + 23.0f, input ? "input coming in" : "press a button to test", LauncherFont::Small,
                 kDimText);
    } else if (mPlayer == 0) {
        DrawText(474.0f, top + 8.0f, "Keyboard", LauncherFont::Small, kMainText);
        DrawText(474.0f, top + 23.0f, "no controller connected", LauncherFont::Small, kDimText);
    } else {
        bool plugged = Setting::Get(Setting::kControllerPluggedIn, mPlayer);
        if (CheckboxAt("Plugged in", &plugged, 474.0f, top + 11.0f)) {
            Setting::Set(Setting::kControllerPluggedIn, mPlayer, plugged);
            CVarSave();
        }
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("No controller: the game sees controller %d anyway (for 2-4 player battles)",
                              mPlayer + 1);
        }
    }

    const int32_t candidate = CandidatePad(pads, mPlayer);
    // A negative candidate means that there is no pad to offer, and the button is left out.
    if (candidate >= 0) {
        const char* label = own != nullptr ? "Change##pad" : "Use a controller##pad";
        const float w = own != nullptr ? 58.0f : 126.0f;
        // Placed from its right edge, which stays 6 units left of "Reset to defaults" for either
        // label's width.
        if (ButtonAt(label, right - 252.0f - w, top + 9.0f, w, 26.0f, LauncherFont::Small)) {
            pads_assign_player(candidate, mPlayer);
        }
        if (ImGui::IsItemHovered()) {
            std::string name;
            for (const PadInfo& pad : pads) {
                name = pad.instanceId == candidate ? pad.name : name;
            }
            ImGui::SetTooltip("Give player %d %s (the player who had it gets this one's place)", mPlayer + 1,
                              name.c_str());
        }
    }
    if (ButtonAt("Reset to defaults", right - 246.0f, top + 9.0f, 130.0f, 26.0f)) {
        if (auto deck = ControllerGetControlDeck()) {
            if (auto controller = deck->GetControllerByPort(static_cast<uint8_t>(mPlayer))) {
                // Clearing comes first: done after the defaults it would remove them too, and left
                // out it would mix them with the player's old bindings. Only player 1 gets the
                // keyboard set, so one key does not drive several players by default.
                controller->ClearAllMappings();
                if (mPlayer == 0) {
                    controller->AddDefaultMappings(Vev::PhysicalDeviceType::Keyboard);
                }
                controller->AddDefaultMappings(Vev::PhysicalDeviceType::SDLGamepad);
                CVarSave();
            }
        }
    }
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s", mPlayer == 0 ? "Keyboard and controller defaults"
                                             : "Controller defaults (the keyboard plays player 1)");
    }
    if (ButtonAt("Done##players", right - 108.0f, top + 9.0f, 94.0f, 26.0f)) {
        mPageControls = false;
    }
    FillRect(16.0f, top + 44.0f, right, top + 45.0f, kLine);
    DrawBindingRows(top);

    const std::vector<UnrecognizedPad> unknown = pads_list_unrecognized();
    // The footer has room for one message: an unrecognized pad comes before the last set-up's
    // message, and the help text shows when there is neither. Of several unknown pads only the
    // first is offered; the next one follows when that one leaves the list.
    if (!unknown.empty()) {
        draw->AddCircleFilled(ToScreen(35.0f, bottom - 15.0f), 4.0f * mScale, Colour(kAmber));
        DrawText(46.0f, bottom - 22.0f,
                 "\"" + unknown.front().name + "\" is connected but not recognized: its buttons are unknown.",
                 LauncherFont::Small, kMainText);
        if (ButtonAt("Set it up##padsetup", right - 124.0f, bottom - 28.0f, 110.0f, 24.0f, LauncherFont::Small)) {
            GamepadSetupOpen(mSetup, unknown.front());
        }
    } else if (!mSetup.message.empty()) {
        DrawText(30.0f, bottom - 22.0f, mSetup.message, LauncherFont::Small, kSuccess);
    } else {
        DrawText(30.0f, bottom - 22.0f,
                 "Click a binding to change it, right-click to remove it, + to add one. Grey: keyboard, blue: "
                 "controller.",
                 LauncherFont::Small, kDimText);
    }
    // Closed before the dialogs, whose Skip and Cancel buttons would otherwise be disabled along
    // with the page.
    ImGui::EndDisabled();

    if (mSetup.joystick != nullptr) {
        FillRect(16.0f, top, right, bottom, kBackground, 8.0f, 0xCC / 255.0f);
        // Centres the box on the panel, which runs from 16 to width + 16: at a width of 900 the
        // box starts at 236, and both centres are at 466.
        const float bx = (width - 460.0f) / 2.0f + 16.0f;
        const float by = top + 108.0f;
        FillRect(bx, by, bx + 460.0f, by + 150.0f, kPanel, 8.0f);
        draw->AddRect(ToScreen(bx, by), ToScreen(bx + 460.0f, by + 150.0f), Colour(colour), 8.0f * mScale);
        // The eighteen prompts have the indexes 0 to 17; the limit keeps the lookup in range if
        // the step count has moved past the last one.
        const int32_t step = std::min<int32_t>(mSetup.step, 17);
        DrawText(bx + 20.0f, by + 14.0f, "Set up " + mSetup.name, LauncherFont::Small, kDimText);
        DrawText(bx + 20.0f, by + 40.0f, gamepad_setup_steps()[static_cast<size_t>(step)].prompt, LauncherFont::Sub,
                 kMainText);
        char progress[32];
        std::snprintf(progress, sizeof(progress), "Step %d of %d", step + 1, 18);
        DrawText(bx + 20.0f, by + 76.0f, mSetup.armed ? progress : "Release all buttons...", LauncherFont::Small,
                 kDimText);
        FillRect(bx + 20.0f, by + 96.0f, bx + 440.0f, by + 99.0f, kLine);
        // Shows the steps already done, not the one being asked: step 0 draws no bar, and index 9
        // fills 210 of the 420 units.
        FillRect(bx + 20.0f, by + 96.0f, bx + 20.0f + static_cast<float>(step) * 420.0f / 18.0f, by + 99.0f, colour);
        if (ButtonAt("Skip##setup", bx + 246.0f, by + 110.0f, 90.0f, 28.0f)) {
            // An empty input stands for a skipped step. SetupStep passes on only inputs that are
            // not empty, so a skip comes from this button alone.
            GamepadSetupStep(mSetup, "");
        }
        if (ButtonAt("Cancel##setup", bx + 346.0f, by + 110.0f, 94.0f, 28.0f)) {
            GamepadSetupClose(mSetup);
        }
    }
    // Tested again here because CaptureStep may have ended the capture, or a click on a row begun
    // one, since the top of the function. The box has no buttons: an input or Escape closes it,
    // both handled in CaptureStep.
    if (mCaptureRow >= 0) {
        FillRect(16.0f, top, right, bottom, kBackground, 8.0f, 0xBF / 255.0f);
        const float bx = (width - 380.0f) / 2.0f + 16.0f;
        const float by = top + 141.0f;
        FillRect(bx, by, bx + 380.0f, by + 84.0f, kPanel, 8.0f);
        draw->AddRect(ToScreen(bx, by), ToScreen(bx + 380.0f, by + 84.0f), Colour(colour), 8.0f * mScale);
        DrawText(bx + 20.0f, by + 18.0f,
                 std::string("Press a key or controller input for ") +
                     launcher_binding_rows()[static_cast<size_t>(mCaptureRow)].label,
                 LauncherFont::Body, kMainText);
        DrawText(bx + 20.0f, by + 48.0f, "Esc cancels", LauncherFont::Small, kDimText);
    }
}

}  // namespace Port
