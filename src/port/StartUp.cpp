/*
 * Decides whether the program may start, and with which cartridge image, save and language. The
 * functions act through the folder's lock, the loaded image and environment variables such as
 * PORT_FLASH_FILE. The folder is claimed first, since the save mark takes the claim's outcome and
 * the clean-up of leftovers needs both. A refused image or folder is shown in a box, while
 * language and save trouble only prints a line and the start goes on.
 */
#include "port/StartUp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "port/MessageBox.h"
#include "port/RomCheck.h"
#include "port/runtime/Sha1.h"
#include "port/lang/lang.h"
#include "port/runtime/cart_rom.h"
#include "port/runtime/flash.h"
#include "port/runtime/rt_env.h"
#include "port/runtime/setting_registry.h"
#include "port/save/AtomicSave.h"
#include "vev/core/Context.h"
#include "vev/platform/Platform.h"

// An empty digest drops the SHA-1 part: a size of 1000 then gives "(1000 bytes)", where otherwise
// the digest stands before the bracket.
std::string rom_refusal_text(const std::string& path, const std::string& digest, uint64_t size) {
    const std::string found = (digest.empty() ? "(" : "SHA-1 " + digest + " (") + std::to_string(size) + " bytes)";
    return path + " is not the original Vintari Brevast 2 (USA) ROM.\n\n" + found + "\nexpected " +
           Port::RomExpectedDigests().front() + " (" + std::to_string(Port::kRomImageSize) +
           " bytes, .z64)\n\nA different revision, a patched or translated ROM or a damaged dump does not work "
           "with the port.";
}

// Needs the image already loaded by cart_rom_read; the path only serves the message. An empty
// answer from rom_check_image means accepted.
bool rom_check_loaded(const std::string& path) {
    if (rom_check_image(cart_rom_data(), cart_rom_size()).empty()) {
        return true;
    }
    // The whole text, however long the path: it is built as a string, not in a fixed buffer.
    port_message_box("Norvane: wrong ROM",
                     rom_refusal_text(path, sha1_digest(cart_rom_data(), cart_rom_size()), cart_rom_size()));
    return false;
}

// Reads just 0x31 = 49 bytes: the title starts at 0x20 = 32 and its 17 characters end the block
// exactly. A shorter file fails the size test before the iterators could pass the end of its data,
// and one in another byte order fails the magic.
bool rom_header_is_the_game(const std::string& path) {
    std::vector<uint8_t> head;
    std::string reason;
    static const uint8_t kMagic[4] = {0x80, 0x37, 0x12, 0x40};
    return Vev::Platform::ReadRegularFileStart(path.c_str(), 0x31, head, reason) && head.size() == 0x31 &&
           std::equal(kMagic, kMagic + 4, head.begin()) &&
           std::string(head.begin() + 0x20, head.end()) == "VINTARI BREVAST 2";
}

std::string rom_cut_off_text(const std::string& path, uint64_t size) {
    return path + " is shorter than the cartridge: " + std::to_string(size) + " of its " +
           std::to_string(Port::kRomImageSize) +
           " bytes.\n\nThe file was probably cut off while it was copied or downloaded: copy the whole image "
           "again.";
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
            // The game's own header on a shorter file says the copy was cut off on its way.
            if (size < Port::kRomImageSize && rom_header_is_the_game(path)) {
                port_message_box("Norvane: ROM cut off", rom_cut_off_text(path, size));
            } else {
                port_message_box("Norvane: wrong ROM", rom_refusal_text(path, "", size));
            }
            return false;
        case CartRomRead::Unreadable:
            break;
    }
    port_message_box("Norvane: cannot read ROM", rom_unreadable_text(path, reason));
    std::fputs("Usage: norvane [path to Vintari Brevast 2 (USA) .z64]\n", stderr);
    return false;
}

void restart_with_launcher() {
    // _Exit runs no exit handlers and need not flush stdio, so buffered output is written out
    // first.
    std::fflush(nullptr);
    Vev::Platform::SetEnvironment("PORT_SAFE_MODE", nullptr);
    // The copy started here takes the folder's lock; this process ends at once all the same.
    Vev::Platform::ReleaseInstanceLock();
    unsigned long error = 0;
    if (Vev::Platform::StartSelf("--launcher", &error)) {
        std::_Exit(0);
    }
    // Reached when the new copy did not start. The lock has already been given up by then, so the
    // caller goes on without it.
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
    // Stands before the early return, so the announcer is set up with a regional image and without
    // one.
    announcer_setup(rom_path);
    if (lang_rom_loaded() != 0) {
        return;
    }
    const char* chosen = rt_env_raw("PORT_TEXT_LANGUAGE");
    const std::string name = chosen != nullptr ? chosen : Setting::Get(Setting::kTextLanguage);
    if (std::string error = lang_build_game_text(name.c_str()); !error.empty()) {
        std::fprintf(stderr, "[language] text %s: %s; English instead\n", name.c_str(), error.c_str());
        lang_build_game_text("");
    }
}

std::string already_running_text(const std::string& folder) {
    return "Norvane is already running from " + folder +
           ".\nSwitch to its window, or close it before you start Norvane again.";
}

// `what` is put in the middle of a sentence, right after the lock's path, so it has to read as a
// clause such as "is a folder".
std::string lock_blocked_text(const std::string& folder, const std::string& lock, const std::string& what) {
    return "Norvane cannot start from " + folder + ": " + lock + " " + what +
           ", where Norvane keeps the file that lets only one copy run on the folder.\nRemove it, then start "
           "Norvane again.";
}

FolderClaim startup_claim_folder() {
    const std::string folder = Vev::Context::GetAppDirectory();
    std::error_code ignored;
    // The lock file needs its folder to exist. A failure here is not reported, because
    // TakeInstanceLock then gives the answer that counts.
    std::filesystem::create_directories(std::filesystem::u8path(folder), ignored);
    std::string reason;
    const std::string lock = Vev::Context::GetPathInAppDirectory("norvane.lock");
    switch (Vev::Platform::TakeInstanceLock(lock.c_str(), reason)) {
        case Vev::Platform::InstanceLock::Taken:
            return FolderClaim::Held;
        case Vev::Platform::InstanceLock::Unavailable:  // a folder that cannot be written: the set-up says so
            return FolderClaim::NotHeld;
        case Vev::Platform::InstanceLock::Blocked:
            port_message_box("Norvane: cannot start", lock_blocked_text(folder, lock, reason));
            return FolderClaim::Refused;
        case Vev::Platform::InstanceLock::HeldByAnother:
            break;
    }
    port_message_box("Norvane: already running", already_running_text(folder));
    return FolderClaim::Refused;
}

namespace {

std::filesystem::path utf8_path(const std::string& text) {
    return std::filesystem::u8path(text);
}

// In C++20 u8string() returns char8_t text, which does not convert to std::string, so the bytes
// are copied over unchanged.
std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Looks at the name itself and follows no link, so a dangling link counts as present and is not
// taken for a free name.
bool exists_at(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Copies one file when the target is not there yet; false with the reason.
bool copy_once(const std::string& from, const std::string& to, std::string& reason) {
    // Both calls below test the target with exists_at beforehand; nothing in here does. The whole
    // file passes through memory, with a bound of 16 << 20 = 16777216 bytes.
    std::vector<uint8_t> bytes;
    // The largest file beside a save: the trainer memory's bound.
    if (!Vev::Platform::ReadWholeRegularFile(from.c_str(), 16u << 20, bytes, reason)) {
        return false;
    }
    return WriteSaveFileAtomic(utf8_path(to), bytes.data(), bytes.size(), reason);
}

}  // namespace

void startup_adopt_working_folder_save(const std::string& target) {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec) / "norvane.flash";
    // The order matters: ec holds the result of current_path until is_regular_file overwrites it.
    // When `target` is the working folder's own save, the exists_at test ends the function, so the
    // save is not copied onto itself.
    if (ec || exists_at(utf8_path(target)) || !std::filesystem::is_regular_file(here, ec)) {
        return;
    }
    const std::string old = utf8_text(here);
    std::string reason;
    if (!copy_once(old, target, reason)) {
        // The progress stays where it is rather than a fresh save starting beside the program.
        Vev::Platform::SetEnvironment("PORT_FLASH_FILE", old.c_str());
        std::fprintf(stderr, "[flash] the save %s could not be copied to %s (%s): it is used where it is\n",
                     old.c_str(), target.c_str(), reason.c_str());
        return;
    }
    // What lives beside the save goes with it: the trainer memory, the colour choices, the SRAM
    // (named after the save, unless PORT_SRAM_FILE names it).
    const std::string sram_here = utf8_text(here.parent_path() / "norvane.sra");
    // With PORT_SRAM_FILE set, source and target are the same path, and the exists_at test in the
    // loop then skips the copy.
    const std::string sram_there = rt_env_present("PORT_SRAM_FILE") ? sram_here : sram_file_path();
    const std::pair<std::string, std::string> companions[] = {
        {old + ".memory", target + ".memory"}, {old + ".hue", target + ".hue"}, {old + ".shiny", target + ".shiny"},
        {sram_here, sram_there}};
    // A companion that cannot be copied is passed over without a message, since the save itself
    // has already arrived.
    for (const auto& [from, to] : companions) {
        std::string ignored;
        if (std::filesystem::is_regular_file(utf8_path(from), ec) && !exists_at(utf8_path(to))) {
            copy_once(from, to, ignored);
        }
    }
    std::fprintf(stderr,
                 "[flash] the save %s was copied to %s, where saves go from now on; the original is left in place\n",
                 old.c_str(), target.c_str());
}

// The absolute path keeps the mark independent of the working folder. If it cannot be worked out,
// an empty path is passed with `held` unchanged.
void startup_mark_save_writes(bool held) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(utf8_path(Vev::Context::GetAppDirectory()), ec);
    SetSaveFolderMark(ec ? std::filesystem::path() : folder, held);
}

void startup_remove_save_leftovers() {
    // Both paths are asked for here, so PORT_FLASH_FILE must have its final value by now,
    // including one set by startup_adopt_working_folder_save.
    for (const std::string& save : {flash_file_path(), sram_file_path()}) {
        RemoveSaveLeftovers(utf8_path(save));
    }
}
