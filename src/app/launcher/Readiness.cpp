/*
 * Decides whether the game may start and shows the modal boxes that report why not.
 * confirm_ready_to_play runs the set-up check, turns its report into text and asks through
 * launcher_show_box, while auto_play_ready uses the same check but never shows a box. Each box
 * first goes to the installed hook, which is shared state, and reaches SDL only when there is
 * none.
 */
#include "app/launcher/Readiness.h"

#include <SDL3/SDL_messagebox.h>

#include "app/ModalWait.h"
#include "app/launcher/LauncherSettings.h"
#include "app/launcher/RomVerdict.h"
#include "host/runtime/rt_env.h"
#include "vev/platform/Platform.h"

namespace {

LauncherBoxHook& BoxHook() {
    static LauncherBoxHook hook;
    return hook;
}

}  // namespace

void launcher_set_box_hook(LauncherBoxHook hook) {
    BoxHook() = std::move(hook);
}

int launcher_show_box(LauncherBox kind, const std::string& title, const std::string& text) {
    if (BoxHook()) {
        return BoxHook()(kind, title, text);
    }
    // Tested after the hook, so an installed hook still answers when this variable is set.
    if (rt_env_present("PORT_NO_MESSAGE_BOX")) {
        return -1;
    }
    // Counted as a wait that holds the loop: a stop signal then ends the program, box and all.
    struct Wait {
        Wait() { modal_wait_begin(); }
        // The destructor ends the wait on each return path below, so begin and end stay paired.
        ~Wait() { modal_wait_end(); }
    } wait;
    if (kind != LauncherBox::Warning) {
        const SDL_MessageBoxFlags flags = kind == LauncherBox::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
        return SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), nullptr) ? 0 : -1;
    }
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Back"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Play anyway"},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_WARNING;
    data.title = title.c_str();
    data.message = text.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    int pressed = -1;
    return SDL_ShowMessageBox(&data, &pressed) ? pressed : -1;
}

std::string readiness_text(const Port::CartridgeSetupReport& report) {
    std::string text;
    for (const std::string& problem : report.errors) {
        text += "Error: " + problem + "\n\n";
    }
    for (const std::string& warning : report.notices) {
        text += "Notice: " + warning + "\n\n";
    }
    return text;
}

bool confirm_ready_to_play(const LauncherSettings& settings) {
    const Port::CartridgeSetupReport report = launcher_check_setup(settings);
    if (report.errors.empty() && report.notices.empty()) {
        return true;
    }
    const std::string text = readiness_text(report);
    // Errors win over notices: with both present, one error box shows the whole text and there is
    // no way to play on.
    if (!report.errors.empty()) {
        launcher_show_box(LauncherBox::Error, "Check launcher settings", text);
        return false;
    }
    // Only "Play anyway" is 1; "Back" (0) and a box that could not be shown (-1) both refuse the
    // start.
    return launcher_show_box(LauncherBox::Warning, "Check cartridge saves", text) == 1;
}

bool auto_play_ready(const LauncherSettings& settings, bool shift) {
    // The set-up check runs only once these conditions have passed.
    if (!settings.autoPlay || shift || Vev::Platform::EnvironmentHas("PORT_FORCE_LAUNCHER") ||
        !launcher_rom_verdict(settings).empty()) {
        return false;
    }
    const Port::CartridgeSetupReport report = launcher_check_setup(settings);
    return report.errors.empty() && report.notices.empty();
}
