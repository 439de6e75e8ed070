/*
 * Answers the language calls with English alone: loading a regional image fails with a message,
 * and both error strings must point to a real string.
 */
#include "port/Language.h"

void language_rom_load(const std::string&, std::string* error) {
    *error = "regional images are not part of this build yet";
}

bool language_rom_active() {
    return false;
}

void language_setup_announcer() {}

void language_patch_resident() {}  // English: the resident data stays as lifted

void language_set_text(const std::string& name, std::string* error) {
    error->clear();
    if (!name.empty()) {
        *error = "only English is available in this build";
    }
}
