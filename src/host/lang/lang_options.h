// The language calls the game's options screen makes, on the game's main thread: the text
// languages offered (8, or 1 when a language cartridge image supplies the text) and the current
// one, the announcer languages, the subtitles switch, and the rows' labels and value names in the
// game's text encoding. Switching keeps the old language when the new one cannot be set up (one
// "[language]" line) and stores the choice in the configuration.
#pragma once

#include <cstdint>

int32_t lang_text_language_count();
int32_t lang_text_language_index();
const char* lang_text_language_name(int32_t n);  // empty outside the list
const char* lang_text_language_label();
void lang_set_text_language(int32_t n);

int32_t lang_announcer_language_count();  // below 2: a single language
int32_t lang_announcer_language_index();
const char* lang_announcer_language_name(int32_t n);
void lang_set_announcer_language(int32_t n);

int32_t lang_subtitles_enabled();
void lang_set_subtitles(int32_t on);
const char* lang_subtitles_label();
