#pragma once

// The two-letter codes of the eight text languages ("en", "es", "jp", "pt", "de", "ko", "fr", "it"),
// which language prompt fits a system language, and the filling of "{a_rom}", "{rom}" and
// "{locale}" in the launcher's translated texts. Plain functions without state.
//
//   std::string code = locale_code("ja_JP.UTF-8");           // "jp"
//   int kind = language_prompt_kind(code.c_str(), "en", false);  // 3
//   const char* id = language_prompt_id(kind);                // "LANGUAGE_PROMPT_OFFICIAL_UNSUPPORTED"

#include <cstddef>
#include <string>

// The code of a locale name (the part before "_-.@", lower-cased; "ja" is "jp"); empty for null,
// an unknown language, or a part of none or four or more characters.
std::string locale_code(const char* name);
// Whether the code is one of the eight (false for null).
bool language_known(const char* code);
// 0 no prompt (unknown code, or the current one), 2 unofficial ("ko", "pt"), else 1 official when
// supported, 3 official but not supported. A null current code never matches.
int language_prompt_kind(const char* code, const char* current, bool supported);
// The text id of a prompt kind 1-3; null for any other kind.
const char* language_prompt_id(int kind);
// Expands "{a_rom}" ("an " before a vowel letter, else "a ", then the name) and "{rom}" when a name
// is given, "{locale}" when a locale text is given; copies everything else. Stores at most size - 1
// characters and a terminator (a null buffer counts as size 0); returns the whole expansion's length.
size_t rom_name_format(const char* text, const char* rom, const char* locale, char* buffer, size_t size);
