#pragma once

// Pieces of the program's start-up that main calls.

#include <cstdint>
#include <string>

// Checks the loaded cartridge image; on refusal prints the reason with the image's digest and
// size, shows it in a box titled "Norvane: wrong ROM" and returns false.
bool rom_check_loaded(const std::string& path);
// The refusal text for an image (path, its SHA-1 and size against the expected digest). An empty
// digest leaves the digest out: a file of the wrong size is refused without being read.
std::string rom_refusal_text(const std::string& path, const std::string& digest, uint64_t size);

// Whether the file begins with the game's own header (the N64 magic, "VINTARI BREVAST 2" at 0x20).
bool rom_header_is_the_game(const std::string& path);
// The refusal of a file with the game's header that is shorter than the cartridge: cut off on its way.
std::string rom_cut_off_text(const std::string& path, uint64_t size);

// Loads and checks the cartridge image named on the command line. A file that cannot be read
// (missing, a folder, a pipe or a device, no read access) is reported with its reason ("Could not read ROM '<path>'", the reason, the usage line) on standard
// error and in a box titled "Norvane: cannot read ROM"; one of the wrong size is refused as the
// wrong image before it is read (with the game's header and short of 64 MiB, as cut off, in a box
// titled "Norvane: ROM cut off"); the rest is rom_check_loaded. False ends the start with 1.
bool rom_load_for_start(const std::string& path);
// The text of the cannot-read report (without the usage line).
std::string rom_unreadable_text(const std::string& path, const std::string& reason);

// Starts the program again with "--launcher" (giving up the folder's lock first) and ends this
// process; returns only when the new process could not be started.
void restart_with_launcher();

// Takes the program folder's lock ("norvane.lock", the system's lock on an open file, so a copy
// that crashed leaves none behind). Refused when another copy of the program holds it (the player
// is told, on standard error and in a box titled "Norvane: already running") or when something
// that takes no lock holds its name, a folder or a link (told in a box titled "Norvane: cannot
// start"): the start then ends. A folder where no lock can be taken (it cannot be written) does
// not stop the start, but the lock is not held then.
enum class FolderClaim { Held, NotHeld, Refused };
FolderClaim startup_claim_folder();
// The texts of those refusals.
std::string already_running_text(const std::string& folder);
std::string lock_blocked_text(const std::string& folder, const std::string& lock, const std::string& what);

// Saves lived in the working folder ("norvane.flash") for starts with an image before they moved
// beside the program: when `target` (the save of the program's folder) is not there yet and the
// working folder holds a norvane.flash, it is copied to `target` once, with the files beside it
// (trainer memory, colour choices, SRAM), the originals left in place, and one line says so. When
// the copy fails the save of the working folder is used (PORT_FLASH_FILE), with a line saying why.
// Called once PORT_FLASH_FILE names `target`.
void startup_adopt_working_folder_save(const std::string& target);
// Removes what this folder's earlier copies, killed inside a write of the save or the SRAM, left
// beside them and in their backups folders (by the folder's mark, RemoveSaveLeftovers), wherever
// they lie. Only once the folder's lock is held and the mark set (startup_mark_save_writes): a copy
// started from another folder may be writing beside the same save, and what it leaves is its own.
void startup_remove_save_leftovers();
// Marks every save write of this copy as the program folder's (SetSaveFolderMark): with `held` (it
// holds the folder's lock) the first write beside each save, wherever the save lies, clears what
// this folder's earlier copies killed inside a write left there. Before the first save is written.
void startup_mark_save_writes(bool held);

// The language set-up: installs the cartridge windows, loads a regional image from
// PORT_LANGUAGE_ROM, the announcer voices beside the US image (rom_path), then, without a regional
// image, builds the text of PORT_TEXT_LANGUAGE or gPort.TextLanguage; failures are reported and
// the game stays in English.
void startup_language(const std::string& rom_path);

struct LinkTables;

// The boot step: installs the game's link tables, lifts the resident image (image 0), patches its
// language block, runs the lift audit (which ends the process itself when PORT_LIFT_AUDIT is set),
// then starts the game through the entry it installed (game_hooks().start).
void engine_boot_game(const LinkTables* tables);
