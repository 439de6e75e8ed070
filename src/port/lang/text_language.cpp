// The text-language row of the game's options screen, the switch between languages, the game's
// character table and the system's own texts in the game's character set.
#include <array>
#include <cstdio>
#include <map>

#include "port/lang/lang.h"
#include "port/lang/lang_internal.h"
#include "port/runtime/game_hooks.h"
#include "port/runtime/setting_registry.h"
#include "vev/bridge/consolevariablebridge.h"

namespace {

// Addresses in the game's memory, not host pointers; lang_pointer has to translate them before
// use.
constexpr uint32_t kRegionTableUs = 0x80097380;
constexpr uint32_t kRegionTableFrDe = 0x80097480;
constexpr uint32_t kRegionTableOther = 0x80097580;
// The row and value labels in the Japanese cartridge's own two-byte text code.
constexpr const char kJapaneseRowLabel[] = "\xA4\xB2\xA4\xF3\xA4\xB4";
constexpr const char kJapaneseValueLabel[] = "\xA4\xCB\xA4\xDB\xA4\xF3\xA4\xB4";

// Keeps the strings behind the const char pointers handed out below. A later call for the same
// row, position or id rewrites its string, so a pointer from an earlier call must not be kept
// across it.
struct LabelState {
    std::string row;
    std::array<std::string, 8> values;
    std::map<std::string, std::string> port_texts;
    // The game's own table pointer can be set to this array, so it has to live for the whole run.
    std::array<uint8_t, 256> built{};
};

LabelState& labels() {
    static LabelState s;
    return s;
}

bool rom_has_own_font() {
    return lang_rom_has_font() != 0;
}

}  // namespace

// A ROM with a language row fixes the code, whatever was chosen. Otherwise an empty choice stands
// for English.
std::string lang_text_code() {
    if (const LanguageRomInfo* row = lang_rom_info()) {
        return row->code;
    }
    const std::string& chosen = lang_chosen_text_code();
    return chosen.empty() ? "en" : chosen;
}

std::vector<std::string> lang_text_choices() {
    if (const LanguageRomInfo* row = lang_rom_info()) {
        return {row->code};
    }
    return {"en", "es", "fr", "de", "it", "pt", "jp", "ko"};
}

uint32_t lang_text_choice_count() {
    return uint32_t(lang_text_choices().size());
}

uint32_t lang_text_choice_index() {
    const auto choices = lang_text_choices();
    const std::string code = lang_text_code();
    for (size_t i = 0; i < choices.size(); i++) {
        if (choices[i] == code) {
            return uint32_t(i);
        }
    }
    // A code that is not among the choices shows as the first one.
    return 0;
}

std::string lang_to_game_caps(const std::string& text) {
    std::string upper;
    size_t at = 0;
    while (at < text.size()) {
        uint32_t cp = lang_utf8_next(text, &at);
        // In both ranges the small letter lies 0x20 above its capital: 0xE9 becomes 0xC9. 0xF7 is
        // the division sign, not a letter, and 0xFF has its capital outside Latin-1, so both stay
        // as they are.
        if ((cp >= 0x61 && cp <= 0x7A) || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) {
            cp -= 0x20;
        }
        upper += lang_utf8_encode(cp);
    }
    return lang_encode_game_text(upper, lang_code_uses_port_glyphs(lang_chosen_text_code()), false);
}

const char* lang_options_language_label() {
    if (rom_has_own_font()) {
        return kJapaneseRowLabel;
    }
    LabelState& s = labels();
    s.row = lang_to_game_caps(port_text("OPTIONS_TEXT_LANGUAGE", lang_text_code().c_str()));
    return s.row.c_str();
}

const char* lang_text_choice_label(int32_t position) {
    const auto choices = lang_text_choices();
    // Position 7 is the last slot of LabelState::values, so a ninth language needs a larger array
    // and a higher bound here.
    if (position < 0 || position > 7 || uint32_t(position) >= choices.size()) {
        return "";
    }
    if (rom_has_own_font()) {
        return kJapaneseValueLabel;
    }
    std::string& slot = labels().values[size_t(position)];
    // The id is made from the code, so "fr" asks for LANGUAGE_NATIVE_FR, and each language is
    // shown under its own name whatever the current one is.
    slot = lang_to_game_caps(port_text(("LANGUAGE_NATIVE_" + lang_upper(choices[size_t(position)])).c_str(), "en"));
    return slot.c_str();
}

void lang_select_text_choice(int32_t position) {
    const auto choices = lang_text_choices();
    // Picking the language already in use returns here too, which spares a rebuild and a write of
    // the configuration.
    if (lang_rom_info() != nullptr || position < 0 || uint32_t(position) >= choices.size() ||
        choices[size_t(position)] == lang_text_code()) {
        return;
    }
    const std::string& choice = choices[size_t(position)];
    const std::string code = choice == "en" ? std::string() : choice;
    // The build comes before the steps below, because a failure returns here with the table
    // pointer, the name orders and the stored setting not yet touched.
    if (std::string error = lang_build_game_text(code.c_str()); !error.empty()) {
        std::fprintf(stderr, "[language] %s: %s\n", choice.c_str(), error.c_str());
        return;
    }
    lang_apply_char_map();
    lang_apply_name_orders();
    if (game_hooks().refresh_message_tables != nullptr) {
        game_hooks().refresh_message_tables();
    }
    Setting::Set(Setting::kTextLanguage, code);
    CVarSave();
}

void lang_apply_char_map() {
    const std::string& code = lang_chosen_text_code();
    uint8_t* table = nullptr;
    if (code.empty()) {
        table = static_cast<uint8_t*>(lang_pointer(kRegionTableUs));
    } else if (code.size() != 2) {
        table = static_cast<uint8_t*>(lang_pointer(kRegionTableOther));
    } else if (code == "fr" || code == "de") {
        table = static_cast<uint8_t*>(lang_pointer(kRegionTableFrDe));
    } else if (lang_code_uses_port_glyphs(code)) {
        // The Latin table with the unused positions given byte values no other position has, so
        // that the drawers can tell those characters apart.
        const auto* other = static_cast<const uint8_t*>(lang_pointer(kRegionTableOther));
        if (other != nullptr) {
            auto& built = labels().built;
            // Starts from a fresh copy on each call, as an earlier build has already filled the
            // 0x80 positions of this array.
            std::memcpy(built.data(), other, built.size());
            std::array<bool, 256> used{};
            for (uint8_t b : built) {
                used[b] = true;
            }
            uint32_t value = 129;
            // 0x80 marks an unused position; positions 78 to 95 are passed over even when they
            // hold it. Values are handed out from 129 upwards, past the mark itself, and skip
            // bytes the table already has: if 129 and 130 occur in it, the first unused position
            // gets 131.
            for (uint32_t p = 1; p <= 111; p++) {
                if ((p >= 78 && p <= 95) || built[p] != 0x80) {
                    continue;
                }
                while (value <= 255 && used[value]) {
                    value++;
                }
                if (value > 255) {
                    // No byte value is left, so the remaining positions keep 0x80.
                    break;
                }
                built[p] = uint8_t(value++);
            }
            table = built.data();
        }
    } else {
        table = static_cast<uint8_t*>(lang_pointer(kRegionTableOther));
    }
    auto* pointer = static_cast<uint8_t**>(lang_pointer(kCharTablePointerAddress));
    if (pointer != nullptr && table != nullptr) {
        *pointer = table;
    }
}

// All zeros until lang_apply_char_map has built a table for a language with port glyphs; after
// that the last one built stays, even when another language is chosen.
const uint8_t* lang_built_char_table() {
    return labels().built.data();
}

const char* lang_port_text_for_game(const char* id) {
    if (id == nullptr) {
        return "";
    }
    const std::string language = rom_has_own_font() ? "en" : lang_text_code();
    const bool port_glyphs = lang_rom_info() == nullptr && lang_code_uses_port_glyphs(lang_chosen_text_code());
    // Map entries do not move when others are added, so the text of one id survives calls for
    // other ids.
    std::string& slot = labels().port_texts[id];
    slot = lang_encode_game_text(port_text(id, language.c_str()), port_glyphs, false);
    return slot.c_str();
}

