/*
 * Looks a text up by id in a fixed table of language names, and reports no language for any
 * cartridge image path.
 */
#include "port/launcher/TextPending.h"

#include <cstring>

namespace {

struct Text {
    const char* id;
    const char* english;
};

constexpr Text kTexts[] = {
    {"LANGUAGE_NATIVE_DE", "Deutsch"},   {"LANGUAGE_NATIVE_EN", "English"},  {"LANGUAGE_NATIVE_ES", "Español"},
    {"LANGUAGE_NATIVE_FR", "Français"},  {"LANGUAGE_NATIVE_IT", "Italiano"}, {"LANGUAGE_NATIVE_JP", "日本語"},
    {"LANGUAGE_NATIVE_KO", "한국어"},    {"LANGUAGE_NATIVE_PT", "Português"},
};

}  // namespace

// The language is ignored: "LANGUAGE_NATIVE_DE" gives "Deutsch" whichever one is asked for.
const char* port_text(const char* id, const char*) {
    for (const Text& t : kTexts) {
        if (std::strcmp(t.id, id) == 0) {
            return t.english;
        }
    }
    return id;
}

std::string lang_rom_language(const std::string&) {
    return "";
}
