#include "port/StartUp.h"

#include <cstdio>
#include <cstdlib>

#include "port/MessageBox.h"
#include "port/RomCheck.h"
#include "port/runtime/Sha1.h"
#include "port/lang/lang.h"
#include "port/runtime/cart_rom.h"
#include "port/runtime/rt_env.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/platform/Platform.h"

std::string rom_refusal_text(const std::string& path, const std::string& digest, uint64_t size) {
    const std::string found = (digest.empty() ? "(" : "SHA-1 " + digest + " (") + std::to_string(size) + " bytes)";
    return path + " is not the original Vintari Brevast 2 (USA) ROM.\n\n" + found + "\nexpected " +
           Port::RomExpectedDigests().front() + " (" + std::to_string(Port::kRomImageSize) +
           " bytes, .z64)\n\nA different revision, a patched or translated ROM or a damaged dump does not work "
           "with the port.";
}

bool rom_check_loaded(const std::string& path) {
    if (rom_check_image(cart_rom_data(), cart_rom_size()).empty()) {
        return true;
    }
    // The whole text, however long the path: it is built as a string, not in a fixed buffer.
    port_message_box("Norvane: wrong ROM",
                     rom_refusal_text(path, sha1_digest(cart_rom_data(), cart_rom_size()), cart_rom_size()));
    return false;
}

std::string rom_unreadable_text(const std::string& path, const std::string& reason) {
    return "Could not read ROM '" + path + "'\nReason: " + reason;
}

bool rom_load_for_start(const std::string& path) {
    std::string reason;
    uint64_t size = 0;
    switch (cart_rom_read(path.c_str(), rom_size_accepted, &reason, &size)) {
        case CartRomRead::Loaded:
            return rom_check_loaded(path);
        case CartRomRead::SizeRefused:
            // The size alone rules the file out: no digest, so a file of gigabytes is never read.
            port_message_box("Norvane: wrong ROM", rom_refusal_text(path, "", size));
            return false;
        case CartRomRead::Unreadable:
            break;
    }
    port_message_box("Norvane: cannot read ROM", rom_unreadable_text(path, reason));
    std::fputs("Usage: norvane [path to Vintari Brevast 2 (USA) .z64]\n", stderr);
    return false;
}

void restart_with_launcher() {
    std::fflush(nullptr);
    Vev::Platform::SetEnvironment("PORT_SAFE_MODE", nullptr);
    unsigned long error = 0;
    if (Vev::Platform::StartSelf("--launcher", &error)) {
        std::_Exit(0);
    }
    if (error != 0) {
        std::fprintf(stderr, "[launcher] restart failed (error %lu)\n", error);
    }
}

void startup_language(const std::string& rom_path) {
    cart_set_window_reader(lang_cart_window_read);
    const char* rom = rt_env_raw("PORT_LANGUAGE_ROM");
    if (rom != nullptr && rom[0] != '\0') {
        const std::string path = rt_env_path("PORT_LANGUAGE_ROM");
        if (std::string error = lang_load_language_rom(path); !error.empty()) {
            std::fprintf(stderr, "[language] %s %s: the game stays in English\n", path.c_str(), error.c_str());
        }
    }
    announcer_setup(rom_path);
    if (lang_rom_loaded() != 0) {
        return;
    }
    const char* chosen = rt_env_raw("PORT_TEXT_LANGUAGE");
    const std::string name = chosen != nullptr ? chosen : CVarGetString("gPort.TextLanguage", "");
    if (std::string error = lang_build_game_text(name.c_str()); !error.empty()) {
        std::fprintf(stderr, "[language] text %s: %s; English instead\n", name.c_str(), error.c_str());
        lang_build_game_text("");
    }
}
