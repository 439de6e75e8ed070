/*
 * Reduces locale names to short language codes, sorts a code into a prompt kind with its text id,
 * and fills placeholders in a text. One code table decides which languages exist, and both the
 * locale and the prompt functions ask it through language_known.
 */
#include "host/enhancements/LanguageCodes.h"

#include <cstring>

namespace {

constexpr const char* kCodes[] = {"en", "es", "jp", "pt", "de", "ko", "fr", "it"};

}  // namespace

std::string locale_code(const char* name) {
    if (name == nullptr) {
        return {};
    }
    const size_t length = std::strcspn(name, "_-.@");
    if (length == 0 || length >= 4) {
        return {};
    }
    std::string code(name, length);
    for (char& c : code) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    // Must come before the lookup, since the table holds only "jp" and would refuse "ja".
    if (code == "ja") {
        return "jp";
    }
    return language_known(code.c_str()) ? code : std::string();
}

bool language_known(const char* code) {
    if (code == nullptr) {
        return false;
    }
    for (const char* known : kCodes) {
        if (std::strcmp(code, known) == 0) {
            return true;
        }
    }
    return false;
}

int language_prompt_kind(const char* code, const char* current, bool supported) {
    if (!language_known(code) || (current != nullptr && std::strcmp(code, current) == 0)) {
        return 0;
    }
    // Tested before supported, so these two give 2 whatever that flag says.
    if (std::strcmp(code, "ko") == 0 || std::strcmp(code, "pt") == 0) {
        return 2;
    }
    return supported ? 1 : 3;
}

const char* language_prompt_id(int kind) {
    switch (kind) {
        case 1:
            return "LANGUAGE_PROMPT_OFFICIAL";
        case 2:
            return "LANGUAGE_PROMPT_UNOFFICIAL";
        case 3:
            return "LANGUAGE_PROMPT_OFFICIAL_UNSUPPORTED";
        default:
            return nullptr;
    }
}

size_t rom_name_format(const char* text, const char* rom, const char* locale, char* buffer, size_t size) {
    if (buffer == nullptr) {
        size = 0;
    }
    size_t length = 0;
    // The length counts on past the buffer's end while storing stops, so a call with size 0
    // measures. "Play {a_rom}" with "Item" returns 12; with size 8 it stores "Play an".
    const auto put = [&](const char* piece, size_t n) {
        for (size_t i = 0; i < n; i++, length++) {
            if (length + 1 < size) {
                buffer[length] = piece[i];
            }
        }
    };
    const auto starts = [](const char* at, const char* word) { return std::strncmp(at, word, std::strlen(word)) == 0; };
    for (const char* at = text != nullptr ? text : ""; *at != '\0';) {
        if (rom != nullptr && starts(at, "{a_rom}")) {
            // The test for an empty name is needed because strchr also finds the terminator, which
            // would count as a vowel.
            const bool vowel = rom[0] != '\0' && std::strchr("AEIOUaeiou", rom[0]) != nullptr;
            put(vowel ? "an " : "a ", vowel ? 3 : 2);
            put(rom, std::strlen(rom));
            at += 7;
        } else if (rom != nullptr && starts(at, "{rom}")) {
            put(rom, std::strlen(rom));
            at += 5;
        } else if (locale != nullptr && starts(at, "{locale}")) {
            put(locale, std::strlen(locale));
            at += 8;
        } else {
            // Unknown placeholders, and those whose value is null, pass through literally, one
            // byte at a time.
            put(at, 1);
            at++;
        }
    }
    if (size > 0) {
        buffer[length < size ? length : size - 1] = '\0';
    }
    return length;
}
