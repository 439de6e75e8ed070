// The announcer's voice from another region's cartridge image: found beside the US image or where
// the environment names it, copied into one of two slots that the game reads through the
// cartridge windows, and handed to the sound code without ever making it wait.
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include "port/runtime/Sha1.h"
#include "port/lang/lang.h"
#include "port/lang/lang_internal.h"
#include "port/runtime/cart_rom.h"
#include "port/runtime/rt_env.h"
#include "port/runtime/setting_registry.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/platform/Platform.h"

namespace {

constexpr uint32_t kUsFontBase = 0x4AD450;
constexpr uint32_t kUsSampleBase = 0x50F7E0;
// The distance between the two windows, 0x0A000000 - 0x08000000, so a full slot ends where the
// next window starts.
constexpr uint64_t kSlotMax = 0x2000000;
constexpr uint32_t kSlotWindow[2] = {0x08000000, 0x0A000000};
// Indexes into the game's audio tables, whose 16-byte entries follow a 16-byte header: font 5 is
// at 16 + 16 * 5 = 96.
constexpr int kFonts[3] = {5, 6, 8};
// Fixes the order in which voices are offered, whatever order the folders list them in.
constexpr const char* kOrder[] = {"en", "es", "jp", "de", "fr", "it"};
constexpr const char kJapaneseValueLabel[] = "\xA4\xCB\xA4\xDB\xA4\xF3\xA4\xB4";

// One loaded voice. The data holds a font piece and then its sample piece for each of the three
// fonts, and the addresses already include the slot's window.
struct Slot {
    std::string code;
    std::vector<uint8_t> data;
    uint32_t font_address[3] = {};
    uint32_t font_size[3] = {};
    uint32_t sample_address[3] = {};
    uint32_t sample_size[3] = {};
    std::vector<uint8_t> comments;
};

// desired and active hold a slot number, or -1 for the US voice. A load sets desired and raises
// pending; active follows when the sound side takes the change. Until then the active slot must
// keep its contents.
struct Announcer {
    std::vector<std::pair<std::string, std::string>> list;  // (code, path)
    std::string current = "en";
    Slot slots[2];
    std::atomic<int> desired{-1};
    std::atomic<int> active{-1};
    std::atomic<int> pending{0};
    bool captured = false;
    uint32_t us_font_address[3] = {};
    uint32_t us_font_size[3] = {};
    uint32_t us_sample_address[3] = {};
    uint32_t us_sample_size[3] = {};
    std::mutex lock;
    std::array<std::string, 8> labels;
};

Announcer& state() {
    static Announcer s;
    return s;
}

// Goes through char8_t because a path made from a plain std::string is read in the platform's own
// narrow encoding, which need not be UTF-8.
std::filesystem::path from_utf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string to_utf8(const std::filesystem::path& path) {
    const std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
}

// A bare file name has an empty parent, which stands for the current folder.
std::filesystem::path parent_folder(const std::string& path) {
    const std::filesystem::path parent = from_utf8(path).parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// Every entry of a folder, in the listing's order; a listing error ends it quietly.
std::vector<std::string> list_folder(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        out.push_back(to_utf8(it->path()));
    }
    return out;
}

// Gives 0 when the four bytes do not all lie inside the image.
uint32_t be32_at(const std::vector<uint8_t>& image, uint64_t at) {
    return at + 4 <= image.size() ? lang_be32(image.data() + at) : 0;
}

// Appends one piece of the image to the slot's data, padded to 16; false when the piece lies
// outside the image or the slot would grow past its window.
bool append_piece(Slot& slot, const std::vector<uint8_t>& image, uint64_t offset, uint64_t size,
                  uint32_t* address, uint32_t* length) {
    // Both limits are checked before anything is written. The second needs no room for padding,
    // because kSlotMax is itself a multiple of 16. The first relies on the caller having checked
    // that the image is kLangRomSize bytes long.
    if (offset + size > kLangRomSize || slot.data.size() + size > kSlotMax) {
        return false;
    }
    *address = kSlotWindow[&slot == &state().slots[1] ? 1 : 0] + uint32_t(slot.data.size());
    *length = uint32_t(size);
    slot.data.insert(slot.data.end(), image.begin() + int64_t(offset), image.begin() + int64_t(offset + size));
    // Padding starts the next piece on a multiple of 16: 0x1235 bytes grow to 0x1240. The length
    // reported above stays unpadded.
    slot.data.resize((slot.data.size() + 15) & ~size_t(15), 0);
    return true;
}

// The caller holds the lock. Returns an empty string on success, otherwise the reason. The file is
// fully checked before a slot is touched, so an unreadable or unknown file leaves both slots as
// they were.
std::string load_locked(Announcer& s, const std::string& code) {
    auto entry = std::find_if(s.list.begin(), s.list.end(), [&](const auto& e) { return e.first == code; });
    if (entry == s.list.end()) {
        return "not provided";
    }
    // A copy, since fail erases the list entry that holds the path and then still prints it.
    const std::string path = entry->second;
    // A voice that fails is no longer offered, and the entries after it move down one position.
    const auto fail = [&](const char* reason) {
        s.list.erase(std::find_if(s.list.begin(), s.list.end(), [&](const auto& e) { return e.first == code; }));
        return path + " " + reason;
    };
    const LanguageRomInfo* row = announcer_rom_info(code);
    if (row == nullptr) {
        return fail("no announcer");
    }
    // Through the platform's regular-file reader: a pipe or a device is not waited on, and a file
    // longer than the image is not read.
    std::vector<uint8_t> image;
    std::string reason;
    if (!Vev::Platform::ReadWholeRegularFile(path.c_str(), kLangRomSize, image, reason)) {
        // A file refused for its length is simply the wrong image; other refusals pass on the
        // reader's own reason.
        return fail(reason.rfind("larger than", 0) == 0 ? "is not a ROM the port knows"
                                                        : ("cannot be read (" + reason + ")").c_str());
    }
    // The row's table offsets hold for this exact image only, so the whole content is compared by
    // digest before any of them is used.
    if (image.size() != kLangRomSize || sha1_digest(image.data(), image.size()) != row->sha1) {
        return fail("is not a ROM the port knows");
    }
    // Fills the slot the sound code is not playing from: active 0 gives slot 1, while active 1 or
    // -1 gives slot 0.
    const int target = s.active.load() == 0 ? 1 : 0;
    Slot& slot = s.slots[target];
    slot.code = code;
    slot.data.clear();
    for (int i = 0; i < 3; i++) {
        // An entry starts with an offset relative to the row's base, followed by the size. The
        // sums are made in 64 bits so that large table values cannot wrap past the range check in
        // append_piece.
        const uint64_t font_entry = uint64_t(row->font_table) + 16 + 16 * uint64_t(kFonts[i]);
        const uint64_t sample_entry = uint64_t(row->sample_table) + 16 + 16 * uint64_t(kFonts[i]);
        if (!append_piece(slot, image, uint64_t(be32_at(image, font_entry)) + row->font_base,
                          be32_at(image, font_entry + 4), &slot.font_address[i], &slot.font_size[i]) ||
            !append_piece(slot, image, uint64_t(be32_at(image, sample_entry)) + row->sample_base,
                          be32_at(image, sample_entry + 4), &slot.sample_address[i], &slot.sample_size[i])) {
            slot.data.clear();
            return fail("has an audio table the port does not expect");
        }
    }
    // The table has its full size even when the image has no room for the list; it is then all
    // zeros.
    slot.comments.assign(kCommentTableSize, 0);
    if (uint64_t(row->comment_list) + kCommentTableSize <= image.size()) {
        std::memcpy(slot.comments.data(), image.data() + row->comment_list, kCommentTableSize);
    }
    image.clear();
    image.shrink_to_fit();
    s.current = code;
    s.desired.exchange(target);
    s.pending.exchange(1);
    // Runs with the lock held, so it must not come back into a function that takes the lock, such
    // as announcer_load. The new voice and slot are set before it, so they are what it finds if it
    // asks for them.
    lang_restore_announcer_comments();
    return {};
}

}  // namespace

// A cheap test for use on whole folders: it looks at the size and the first 64 bytes, and leaves
// the digest to load_locked. It compares with the US image in memory, so without that image no
// file is recognised.
std::string announcer_rom_language(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = from_utf8(path);
    // The file type is checked first, so something like a pipe is turned away before it is opened.
    if (!std::filesystem::is_regular_file(p, ec) || std::filesystem::file_size(p, ec) != kLangRomSize || ec) {
        return {};
    }
    std::vector<uint8_t> start;
    std::string reason;
    if (!Vev::Platform::ReadRegularFileStart(path.c_str(), 64, start, reason)) {
        return {};
    }
    const uint8_t* header = start.data();
    const uint8_t* us = cart_rom_data();
    // The first word is compared as big-endian, so an image in another byte order does not match.
    // The three bytes at 0x3B must equal the US image's; the byte after them, at 0x3E, tells the
    // region.
    if (start.size() < 64 || lang_be32(header) != 0x80371240u || us == nullptr || cart_rom_size() < 64 ||
        std::memcmp(header + 0x3B, us + 0x3B, 3) != 0) {
        return {};
    }
    switch (header[0x3E]) {
        case 'D': return "de";
        case 'F': return "fr";
        case 'I': return "it";
        case 'J': return "jp";
        case 'S': return "es";
        default: return {};
    }
}

// The first file found for a language stays, so the order of the calls sets the priority.
void announcer_add_rom(std::map<std::string, std::string>& roms, const std::string& path) {
    const std::string code = announcer_rom_language(path);
    if (!code.empty() && roms.count(code) == 0) {
        roms[code] = path;
    }
}

std::vector<std::pair<std::string, std::string>> announcer_find_roms(const std::string& us_path) {
    std::vector<std::pair<std::string, std::string>> out;
    if (us_path.empty()) {
        return out;
    }
    std::map<std::string, std::string> found;
    for (const std::string& entry : list_folder(parent_folder(us_path))) {
        const std::string code = announcer_rom_language(entry);
        if (code.empty()) {
            continue;
        }
        auto it = found.find(code);
        // A folder's listing order is not defined, so the smallest path wins and the result is the
        // same on each run.
        if (it == found.end() || entry < it->second) {
            found[code] = entry;
        }
    }
    for (const char* code : kOrder) {
        if (auto it = found.find(code); it != found.end()) {
            out.emplace_back(it->first, it->second);
        }
    }
    return out;
}

// Files named in the environment come first, then the language ROM's folder, then the US image's
// folder. The cartridge image must already be in memory, or no other voice is found.
void announcer_setup(const std::string& us_path) {
    Announcer& s = state();
    std::map<std::string, std::string> roms;
    std::vector<std::filesystem::path> folders;
    const std::string language_rom = rt_env_path("PORT_LANGUAGE_ROM");
    if (!language_rom.empty()) {
        announcer_add_rom(roms, language_rom);
        folders.push_back(parent_folder(language_rom));
    }
    if (rt_env_present("PORT_ANNOUNCER_ROMS")) {
        const std::string list = rt_env_path("PORT_ANNOUNCER_ROMS");
        size_t start = 0;
        while (start <= list.size()) {
            // With no further ';' the piece runs to the end of the list, and start then passes it
            // and ends the loop. Empty pieces are skipped: "a;;b" gives "a" and "b".
            const size_t end = std::min(list.find(';', start), list.size());
            if (end > start) {
                announcer_add_rom(roms, list.substr(start, end - start));
            }
            start = end + 1;
        }
    }
    if (!us_path.empty()) {
        folders.push_back(parent_folder(us_path));
    }
    for (const auto& folder : folders) {
        for (const std::string& entry : list_folder(folder)) {
            announcer_add_rom(roms, entry);
        }
    }
    // English is placed first by hand, as announcer_rom_language never returns "en".
    s.list.assign(1, {"en", us_path});
    for (const char* code : kOrder) {
        if (auto it = roms.find(code); it != roms.end()) {
            s.list.emplace_back(it->first, it->second);
        }
    }
    std::string chosen = Setting::Get(Setting::kAnnouncer);
    // Replaces the saved choice for this run only, since announcer_load does not write the
    // setting.
    if (const char* env = rt_env_raw("PORT_ANNOUNCER")) {
        chosen = env;
    }
    // With no choice made, the voice follows the language ROM if its code has an announcer row.
    if (chosen.empty()) {
        const LanguageRomInfo* rom = lang_rom_info();
        chosen = rom != nullptr && announcer_rom_info(rom->code) != nullptr ? rom->code : "en";
    }
    if (std::string error = announcer_load(chosen); !error.empty()) {
        std::fprintf(stderr, "[language] announcer %s: %s; English instead\n", chosen.c_str(), error.c_str());
    }
}

const LanguageRomInfo* announcer_rom_info(const std::string& code) {
    return lang_rom_info_for(code);
}

// Returns an empty string on success, otherwise the reason, with the current voice kept. It takes
// the lock itself, so the caller must not hold it.
std::string announcer_load(const std::string& code) {
    Announcer& s = state();
    if (code == s.current) {
        return {};
    }
    std::lock_guard<std::mutex> guard(s.lock);
    if (code == "en") {
        s.current = code;
        // The slots keep their data, because the sound code may still play from one until it takes
        // up the change.
        s.desired.exchange(-1);
        s.pending.exchange(1);
        lang_restore_announcer_comments();
    } else if (std::string error = load_locked(s, code); !error.empty()) {
        return error;
    }
    std::fprintf(stderr, "[language] announcer: %s\n", code.c_str());
    return {};
}

// Must be given the tables with their US values, as it records those first and only then writes
// the slot's entries over them. Tables already changed would be recorded as the US voice.
void announcer_capture_tables(uint8_t* font_table, uint8_t* sample_table) {
    Announcer& s = state();
    uint32_t font_address[3], font_size[3], sample_address[3], sample_size[3];
    for (int i = 0; i < 3; i++) {
        uint8_t* font = font_table + 16 + 16 * kFonts[i];
        uint8_t* sample = sample_table + 16 + 16 * kFonts[i];
        // The table holds offsets; adding the base gives the cartridge address that
        // announcer_poll_change later hands out.
        font_address[i] = lang_be32(font) + kUsFontBase;
        font_size[i] = lang_be32(font + 4);
        sample_address[i] = lang_be32(sample) + kUsSampleBase;
        sample_size[i] = lang_be32(sample + 4);
    }
    std::lock_guard<std::mutex> guard(s.lock);
    std::memcpy(s.us_font_address, font_address, sizeof font_address);
    std::memcpy(s.us_font_size, font_size, sizeof font_size);
    std::memcpy(s.us_sample_address, sample_address, sizeof sample_address);
    std::memcpy(s.us_sample_size, sample_size, sizeof sample_size);
    s.captured = true;
    const int desired = s.desired.load();
    // The change is written into the tables right here, so the next poll has nothing left to
    // report.
    s.pending.exchange(0);
    s.active.exchange(desired);
    if (desired < 0) {
        return;
    }
    const Slot& slot = s.slots[desired];
    for (int i = 0; i < 3; i++) {
        if (slot.font_size[i] != s.us_font_size[i]) {
            continue;  // a font of another size keeps the US voice
        }
        // The base is taken off again because the table holds offsets from it: slot address
        // 0x08000000 is stored as 0x07B52BB0. Only the sample's size is rewritten, since the
        // font's size is equal by the check above.
        lang_put_be32(font_table + 16 + 16 * kFonts[i], slot.font_address[i] - kUsFontBase);
        lang_put_be32(sample_table + 16 + 16 * kFonts[i], slot.sample_address[i] - kUsSampleBase);
        lang_put_be32(sample_table + 16 + 16 * kFonts[i] + 4, slot.sample_size[i]);
    }
}

// Returns 1 with all three entries of each array filled, or 0 with the arrays untouched.
int announcer_poll_change(uint32_t font_addresses[3], uint32_t font_sizes[3], uint32_t sample_addresses[3],
                          uint32_t sample_sizes[3]) {
    Announcer& s = state();
    std::unique_lock<std::mutex> guard(s.lock, std::try_to_lock);
    // The order of the tests matters: pending is cleared only once the lock is held and the tables
    // are captured. A poll that finds the lock taken returns at once and leaves the change for a
    // later call.
    if (!guard.owns_lock() || !s.captured || s.pending.exchange(0) == 0) {
        return 0;
    }
    const int desired = s.desired.load();
    // From here on the next load goes into the other slot.
    s.active.exchange(desired);
    for (int i = 0; i < 3; i++) {
        const Slot* slot = desired >= 0 ? &s.slots[desired] : nullptr;
        // Chosen font by font: one whose size differs from the US font gets the US addresses back,
        // while the others use the slot.
        if (slot != nullptr && slot->font_size[i] == s.us_font_size[i]) {
            font_addresses[i] = slot->font_address[i];
            font_sizes[i] = slot->font_size[i];
            sample_addresses[i] = slot->sample_address[i];
            sample_sizes[i] = slot->sample_size[i];
        } else {
            font_addresses[i] = s.us_font_address[i];
            font_sizes[i] = s.us_font_size[i];
            sample_addresses[i] = s.us_sample_address[i];
            sample_sizes[i] = s.us_sample_size[i];
        }
    }
    return 1;
}

uint32_t announcer_choice_count() {
    return uint32_t(state().list.size());
}

uint32_t announcer_choice_index() {
    const Announcer& s = state();
    for (size_t i = 0; i < s.list.size(); i++) {
        if (s.list[i].first == s.current) {
            return uint32_t(i);
        }
    }
    // Position 0 is English once announcer_setup has run.
    return 0;
}

std::string announcer_code() {
    return state().current;
}

// The text stays valid until the label for the same position is built again. Positions stop at 7
// because there are eight label strings.
const char* announcer_choice_label(int32_t position) {
    Announcer& s = state();
    if (position < 0 || position > 7 || uint32_t(position) >= s.list.size()) {
        return "";
    }
    const std::string& code = s.list[size_t(position)].first;
    std::string name = port_text(("LANGUAGE_NATIVE_" + lang_upper(code)).c_str(), "en");
    if (lang_rom_has_font() != 0) {
        if (code == "jp") {
            return kJapaneseValueLabel;
        }
        // The Japanese cartridge's font holds no Latin letters past ASCII.
        std::string reduced;
        size_t at = 0;
        while (at < name.size()) {
            const uint32_t cp = lang_utf8_next(name, &at);
            // Each character becomes one ASCII letter: ñ is 0xF1, so "Español" turns into
            // "Espanol".
            reduced += cp < 0x80 ? char(cp) : cp == 0xF1 ? 'n' : 'e';
        }
        name = reduced;
    }
    s.labels[size_t(position)] = lang_to_game_caps(name);
    return s.labels[size_t(position)].c_str();
}

void announcer_select_choice(int32_t position) {
    Announcer& s = state();
    if (position < 0 || uint32_t(position) >= s.list.size()) {
        return;
    }
    // A copy, because a failed load erases this entry from the list while the code is still needed
    // for the message.
    const std::string code = s.list[size_t(position)].first;
    if (code == s.current) {
        return;  // the current voice: nothing to load, nothing to save
    }
    if (std::string error = announcer_load(code); !error.empty()) {
        std::fprintf(stderr, "[language] announcer %s: %s\n", code.c_str(), error.c_str());
        return;
    }
    // Reached only after a successful load, so a voice that cannot be used never replaces the
    // saved choice.
    Setting::Set(Setting::kAnnouncer, code);
    CVarSave();
}

// This is the slot asked for last, which runs ahead of the active one until the sound code takes
// the change; -1 means the US voice.
int announcer_desired_slot() {
    return state().desired.load();
}

// Any number but 0 picks slot 1, even -1, so check for a negative slot first. The reference is to
// the live data, which a later load into that slot replaces.
const std::vector<uint8_t>& announcer_slot_data(int slot) {
    return state().slots[slot != 0 ? 1 : 0].data;
}

const std::vector<uint8_t>& announcer_slot_comments(int slot) {
    return state().slots[slot != 0 ? 1 : 0].comments;
}

std::string announcer_slot_code(int slot) {
    return state().slots[slot != 0 ? 1 : 0].code;
}

// Clearing captured makes announcer_poll_change return 0 until the tables are captured again, so
// the old US addresses left here are not handed out.
void lang_announcer_reset() {
    Announcer& s = state();
    s.list.clear();
    s.current = "en";
    for (Slot& slot : s.slots) {
        slot = Slot();
    }
    s.desired = -1;
    s.active = -1;
    s.pending = 0;
    s.captured = false;
}

// Lets a test hold the lock and see that a poll returns without waiting.
std::mutex& announcer_lock_for_tests() {
    return state().lock;
}
