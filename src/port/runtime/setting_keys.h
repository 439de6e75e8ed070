// The console variables the user's settings are kept in, each named here once: the launcher's pages
// show and change them (which page shows which: src/port/launcher/README.md), the engine, the
// runtime, the texts and the additions act on them, the start-up's switches and migrations and the
// fatal handlers mend them. The settings file keeps them under "CVars" by these names, a dot
// opening a level ("gLauncher.AutoPlay" is {"CVars": {"gLauncher": {"AutoPlay": 1}}}), so a name
// never changes once a file may hold it.
//
//     CVarSetInteger(SettingKey::kAutoPlay, 0);
//     CVarGetString(SettingKey::TransferPak(0, SettingKey::kPakRom).c_str(), "");
#pragma once

#include <string>

namespace SettingKey {

// The launcher's own.
inline constexpr char kRom[] = "gLauncher.Rom";                            // the N64 cartridge image
inline constexpr char kSave[] = "gLauncher.Save";                          // the N64 save (FlashRAM image)
inline constexpr char kLanguageRom[] = "gLauncher.LanguageRom";            // a regional image giving the texts
inline constexpr char kLanguagePrompted[] = "gLauncher.LanguagePrompted";  // the language prompt was answered
inline constexpr char kAutoPlay[] = "gLauncher.AutoPlay";                  // start the game without the launcher
inline constexpr char kDebug[] = "gLauncher.Debug";                        // debug mode
inline constexpr char kDebugWeakCom[] = "gLauncher.DebugWeakCom";          // debug: the computer's creatures at 1 HP
inline constexpr char kRenderer[] = "gLauncher.Renderer";                  // the rendering API's window backend id
// A Transfer Pak card, player 0-3: "gLauncher.Gb<player + 1>.<field>".
inline constexpr char kPakEnabled[] = "Enabled";
inline constexpr char kPakRom[] = "Rom";    // the Game Boy cartridge image
inline constexpr char kPakSave[] = "Save";  // its battery save; empty: beside the image
inline std::string TransferPak(int player, const char* field) {
    return "gLauncher.Gb" + std::to_string(player + 1) + "." + field;
}

// The engine's.
inline constexpr char kTextLanguage[] = "gPort.TextLanguage";            // a translation's code; empty: English
inline constexpr char kTextFont[] = "gPort.TextFont";                    // the translations' letters: 0 Unifont, 1 Pop
inline constexpr char kInterpolate[] = "gPort.Interpolate";              // smooth motion
inline constexpr char kInterpolationRate[] = "gPort.InterpolationRate";  // its pictures a second: 60, 120, 144
inline constexpr char kAspect[] = "gPort.Aspect";                        // 0 4:3, 1 16:9
inline constexpr char kFrameSkip[] = "gPort.FrameSkip";                  // keep full speed by skipping pictures
// Set by whoever writes the configuration file (the program only reads and removes it): the
// launcher applies its graphics recommendation once.
inline constexpr char kGraphicsTunePending[] = "gPort.Graphics.TunePending";
inline constexpr char kResolutionMode[] = "gPort.Resolution.Mode";
inline constexpr char kResolutionMultiple[] = "gPort.Resolution.Multiple";
inline constexpr char kResolutionHeight[] = "gPort.Resolution.Height";
inline constexpr char kResolutionUpscale[] = "gPort.Resolution.Upscale";
// The game sees player 1-3's controller with no pad there (player 0-3):
// "gPort.Controller<player + 1>.PluggedIn".
inline std::string ControllerPluggedIn(int player) {
    return "gPort.Controller" + std::to_string(player + 1) + ".PluggedIn";
}

// The sound's (volumes 0-100).
inline constexpr char kSoundOn[] = "gSound.On";
inline constexpr char kSoundMaster[] = "gSound.Master";
inline constexpr char kSoundMusic[] = "gSound.Music";
inline constexpr char kSoundEffects[] = "gSound.Effects";
inline constexpr char kSoundVoices[] = "gSound.Voices";
inline constexpr char kSoundGameBoy[] = "gSound.GameBoy";
inline constexpr char kSoundMuteInBackground[] = "gSound.MuteInBackground";
inline constexpr char kSoundDelay[] = "gSound.Delay";  // 0 normal, 1 short, 2 long

// The additions' that the launcher sets directly (their switches have their own table,
// port/enhancements/EnhancementSettings.cpp).
inline constexpr char kHueChoice[] = "gEnhancements.HueChoice";  // colour variants: 0 off, 1 any, 2 in range
inline constexpr char kContinueGlitchWarned[] = "gEnhancements.ContinueGlitchWarned";

// The cheats': a battle cheat's mask of players by its row's key word, and a Transfer Pak card's
// codes, pak 0-3.
inline std::string Cheat(const char* key) {
    return std::string("gCheats.") + key;
}
inline std::string GameBoyCheatCodes(int pak) {
    return "gCheats.Gb" + std::to_string(pak + 1) + ".Codes";
}

// The framework's, which its window, rendering APIs and controllers read under these names.
inline constexpr char kVsync[] = "gVsyncEnabled";
inline constexpr char kMsaa[] = "gMSAAValue";
// Port 0-3's controller has its own mappings: "gControllers.Port<port + 1>.HasConfig".
inline std::string ControllerHasConfig(int port) {
    return "gControllers.Port" + std::to_string(port + 1) + ".HasConfig";
}
// Not console variables but the configuration's own values, which the window reads at its start:
// the window backend (the renderer's id, as kRenderer) and its name.
inline constexpr char kWindowBackendId[] = "Window.Backend.Id";
inline constexpr char kWindowBackendName[] = "Window.Backend.Name";

}  // namespace SettingKey
