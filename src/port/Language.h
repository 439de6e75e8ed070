#pragma once

// The text language as the start-up chooses it. Until the text and language subsystem exists only
// English is available: no regional image is accepted and only the empty name (English) is.

#include <string>

// Reads a regional cartridge image for official text; the error text is empty on success.
void language_rom_load(const std::string& path, std::string* error);
bool language_rom_active();
void language_setup_announcer();
// Patches the language block of the resident data for the chosen language (after the lift).
void language_patch_resident();
// Selects the text language by name; "" is English.
void language_set_text(const std::string& name, std::string* error);
