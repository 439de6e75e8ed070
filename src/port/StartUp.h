#pragma once

// Pieces of the program's start-up that main calls.

#include <string>

// Checks the loaded cartridge image; on refusal prints the reason with the image's digest and
// size, shows it in a box titled "Norvane: wrong ROM" and returns false.
bool rom_check_loaded(const std::string& path);
// The refusal text for an image (path, its SHA-1 and size against the expected digest).
std::string rom_refusal_text(const std::string& path, const std::string& digest, size_t size);

// Starts the program again with "--launcher" and ends this process; returns only when the new
// process could not be started.
void restart_with_launcher();

// The text language: a regional image from PORT_LANGUAGE_ROM, else PORT_TEXT_LANGUAGE or
// gPort.TextLanguage; failures are reported and the game stays in English.
void startup_language();

struct LinkTables;

// The boot step: installs the game's link tables, lifts the resident image (image 0), patches its
// language block, runs the lift audit (which ends the process itself when PORT_LIFT_AUDIT is set),
// then starts the game through its entry.
void engine_boot_game(const LinkTables* tables);

// The game's entry, beside the game's code: starts the game's threads.
void port_boot_game();
