// Text, language and fonts: the system's own texts (translation/port.csv), the game's text rebuilt
// in a chosen language (translation/en.csv), other regions' cartridge images for official text and
// announcer voices, the cartridge windows that serve them to the game, the resident patches at
// boot, subtitles, the battle cheat list, and glyphs past the game font (glyphs.h).
//
// Threads: the start-up calls run on the main thread before the game's threads exist; everything
// the game calls runs under the game threads' run token, one at a time. The exceptions take their
// own care: the port text table loads once under a once-flag, the announcer hand-over takes the
// announcer lock, and the glyph provider its own mutex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// ---- The system's own texts ----------------------------------------------------------------

// The text of an id in a language ("en" for null): the language's cell, else the English cell,
// else the id itself (the caller's pointer). Never null; the pointer lives for the whole run.
const char* port_text(const char* id, const char* language);
const char* port_text_en(const char* id);
// As port_text, but null when the id is not in the table or its text is empty.
const char* port_text_find(const char* id, const char* language);
// The texts of one column for every id (ascending, SUBTITLE_ rows left out), concatenated.
std::string port_text_language_texts(const char* language);
// Comma-separated rows: quotes open and close quoted sections, two quotes in one stand for one.
std::vector<std::vector<std::string>> port_csv_parse(const std::string& bytes);
// The game's one-byte text as UTF-8, never cut inside a character; bytes written, NUL not counted.
int port_text_from_game(const char* text, char* buffer, int size);
// The same for a name held in a field of text_size bytes, which ends at its first NUL or with the
// field (a full field has no terminator of its own).
void game_text_to_utf8(const char* text, int32_t text_size, char* out, int32_t out_size);

// ---- Game text in the chosen language ------------------------------------------------------

// Rebuilds the message text archive from the US image in a language ("" or "en" English, or one
// of es fr de it pt jp ko). Empty on success; on an error nothing changes.
std::string lang_build_game_text(const char* code);
int lang_translation_index(const std::string& code);
// Message file `file` of the US archive (`available` bytes from its start are readable; a file or
// entry reaching past them reads as cut there), its entries in translation's language (-1: US).
std::string lang_build_message_file(const uint8_t* archive, size_t available, uint32_t file, int translation,
                                    bool sizing);
std::string lang_encode_game_text(const std::string& utf8, bool port_glyphs, bool sizing);
void lang_register_wide_chars(const std::string& utf8);
std::string lang_utf8_encode(uint32_t code_point);
// One character by the rule the text builder shares: no check of continuation bytes; a sequence
// cut by the end gives the bits that are there. Advances *at.
uint32_t lang_utf8_next(const std::string& text, size_t* at);

const std::vector<uint8_t>& lang_text_archive();
// The code of the last translated build, empty after an English one.
const std::string& lang_chosen_text_code();
const std::vector<uint32_t>& lang_wide_chars();
int lang_wide_char_index(uint32_t code_point);  // -1 when absent
bool lang_translations_loaded();
// Entry e of message file f of a translation (null when there is none), and the entry count.
const std::string* lang_translated_entry(int translation, uint32_t file, uint32_t entry);
uint32_t lang_translated_entry_count(int translation, uint32_t file);

// The kernel's copies out of the rebuilt archive: file n's size (0 when there is none) and the
// whole file over destination (1 when copied).
uint32_t lang_message_file_size(int32_t n);
int32_t lang_copy_text_table(uint32_t table, void* destination);

// ---- Language cartridge images -------------------------------------------------------------

struct LanguageRomInfo {
    const char* code;
    const char* sha1;
    uint32_t rom_table;
    uint32_t font_table;
    uint32_t sample_table;
    uint32_t font_base;
    uint32_t sample_base;
    uint32_t char_table;
    uint32_t comment_list;
    uint32_t name_orders;
    uint32_t third_pair_first;
    uint32_t third_pair_second;
    uint32_t char_map_start;
    uint32_t font_archive_start;
    uint32_t font_archive_end;
};

std::string lang_load_language_rom(const std::string& path);
std::string lang_rom_language(const std::string& path);
const LanguageRomInfo* lang_rom_info();  // the loaded image's row, or null
const std::vector<uint8_t>& lang_rom_image();
const LanguageRomInfo* lang_rom_info_for(const std::string& code);
// Every cartridge image the port knows is exactly this long.
constexpr uint64_t kLangRomSize = 0x4000000;

// ---- Cartridge windows ---------------------------------------------------------------------

// The start-up installs it as the cartridge reads' first reader.
int lang_cart_window_read(uint32_t offset, void* destination, size_t length);
void lang_patch_rom_table(uint32_t* table, int count);
uint32_t lang_rom_font_offset(int index, uint32_t fallback);
int lang_rom_has_font();
int lang_rom_loaded();
// A loaded image whose descriptor has a name table: the game's names come from it.
bool lang_rom_supplies_names();
const char* lang_rom_code();

// ---- Name orders and resident patches ------------------------------------------------------

void lang_apply_name_orders();
uint32_t lang_kana_vowel(uint32_t code_point);
// The name-order block as lifted from the US image (empty until the first apply found it).
const std::vector<uint8_t>& lang_us_name_orders();
void lang_patch_resident_data();
void lang_merge_announcer_comments(uint8_t* game, const uint8_t* other, const char* name);
const std::vector<uint8_t>& lang_us_comment_table();
constexpr uint32_t kCommentTableAddress = 0x80091B90;
constexpr uint32_t kCommentTableSize = 1416;
constexpr uint32_t kCharTablePointerAddress = 0x80097680;

// ---- Text language of the game -------------------------------------------------------------

std::string lang_text_code();
std::vector<std::string> lang_text_choices();
uint32_t lang_text_choice_count();
uint32_t lang_text_choice_index();
const char* lang_options_language_label();
const char* lang_text_choice_label(int32_t position);
void lang_select_text_choice(int32_t position);
std::string lang_to_game_caps(const std::string& utf8);
const char* lang_port_text_for_game(const char* id);
void lang_apply_char_map();
int lang_needs_port_glyphs();
uint32_t lang_wide_char_code_point(uint32_t lead, uint32_t trail);
// The character table built for pt, jp and ko (256 bytes).
const uint8_t* lang_built_char_table();

// ---- Announcer voice -----------------------------------------------------------------------

std::string announcer_rom_language(const std::string& path);
// Adds the file under its code when it has one that the map does not hold yet.
void announcer_add_rom(std::map<std::string, std::string>& roms, const std::string& path);
std::vector<std::pair<std::string, std::string>> announcer_find_roms(const std::string& us_path);
void announcer_setup(const std::string& us_path);
const LanguageRomInfo* announcer_rom_info(const std::string& code);
std::string announcer_load(const std::string& code);
void announcer_capture_tables(uint8_t* font_table, uint8_t* sample_table);
int announcer_poll_change(uint32_t font_addresses[3], uint32_t font_sizes[3], uint32_t sample_addresses[3],
                          uint32_t sample_sizes[3]);
uint32_t announcer_choice_count();
uint32_t announcer_choice_index();
std::string announcer_code();
const char* announcer_choice_label(int32_t position);
void announcer_select_choice(int32_t position);
// The slot the sound code must use next (-1: the US voice), a slot's data and comment table.
int announcer_desired_slot();
const std::vector<uint8_t>& announcer_slot_data(int slot);
const std::vector<uint8_t>& announcer_slot_comments(int slot);
std::string announcer_slot_code(int slot);

// ---- Subtitles and cheats ------------------------------------------------------------------

int subtitles_enabled();
void subtitles_set_enabled(int32_t flag);
const char* subtitle_text(uint32_t line);
const char* subtitles_options_label();

struct BattleCheat {
    const char* key;
    const char* label;
    const char* explanation;
};
const BattleCheat* cheat_list_row(int32_t number);  // null outside 0-7

// ---- Tests ---------------------------------------------------------------------------------

// Rows that stand in for the known editions (null restores the built-in ones).
void lang_set_rom_rows_for_tests(const LanguageRomInfo* rows, size_t count);
// Forgets every state of this library but the port text table and the glyph caches.
void lang_reset_for_tests();
