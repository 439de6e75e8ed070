/*
 * Reads typed GameShark text into address and value pairs, reports or clears the cheats held in
 * the settings, and picks the frame of an animated picture for a given tick. The settings are the
 * one store for the cheats: nothing is cached here, so a question about active cheats parses the
 * stored codes again. Clearing does not save the configuration; that is left to the caller, as the
 * cheats page does.
 */
#include "port/launcher/GameBoyCart.h"

#include <cstring>

#include "port/lang/lang.h"
#include "port/runtime/setting_registry.h"

namespace Port {

const std::vector<uint8_t>& EditionPicture::FrameAt(int64_t tick) const {
    if (script.empty() || total <= 0) {
        return base;
    }
    // The script repeats after total ticks. With steps of 10 ticks on frame 1 and 20 on frame 0,
    // tick 35 becomes 5 and shows frame 1, while tick 45 becomes 15, passes the first step and
    // shows the base.
    int64_t at = tick % total;
    for (const Step& step : script) {
        if (at < step.ticks) {
            // Frame numbers count from 1, with 0 for the base picture; a number past the stored
            // frames also falls back to the base. The reference points into this picture and lasts
            // no longer than it.
            if (step.frame > 0 && static_cast<size_t>(step.frame) <= frames.size()) {
                return frames[step.frame - 1];
            }
            return base;
        }
        at -= step.ticks;
    }
    return base;
}

void ExtractEditionPicture(const uint8_t*, size_t, EditionPicture& picture, bool) {
    picture.width = 0;
    picture.height = 0;
}

}  // namespace Port

namespace {

// The key word of battle cheat row n (0-7) in its setting's key.
const char* CheatWord(int n) {
    return cheat_list_row(n)->key;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::vector<GbCheatCode> parse_gameshark_codes(const std::string& text, std::vector<std::string>* rejected) {
    std::vector<GbCheatCode> codes;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find_first_of(" \t\r\n,;", at);
        const std::string token = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (token.empty()) {
            continue;
        }
        std::string digits;
        for (char c : token) {
            if (c != '-') {
                digits += c;
            }
        }
        // Goes through all characters even after a bad one, which counts as 0; the hex flag alone
        // decides whether the word is used.
        uint32_t word = 0;
        bool hex = digits.size() == 8;
        for (char c : digits) {
            const int d = HexDigit(c);
            hex = hex && d >= 0;
            word = word << 4 | static_cast<uint32_t>(d < 0 ? 0 : d);
        }
        // The address is typed low byte first: 0163A2D1 means value 63 at address D1A2.
        const uint16_t address = static_cast<uint16_t>((word & 0xFF) << 8 | (word >> 8 & 0xFF));
        const bool accepted = hex && (word >> 24) == 0x01 && address >= 0xC000 && address <= 0xDFFF;
        if (!accepted) {
            if (rejected != nullptr) {
                rejected->push_back(token);
            }
        } else if (codes.size() >= 32) {
            if (rejected != nullptr) {
                rejected->push_back(token + " (more than 32 codes)");
            }
        } else {
            codes.push_back({address, static_cast<uint8_t>(word >> 16 & 0xFF)});
        }
    }
    return codes;
}

const BattleCheat* battle_cheat_row(int32_t index) {
    return cheat_list_row(index);
}

bool cheats_any_active() {
    for (int n = 0; n < 8; n++) {
        // Looks at the four player bits alone. For the cartridges below, text without a single
        // accepted code does not count as active.
        if ((Setting::Get(Setting::kCheat, CheatWord(n)) & 0xF) != 0) {
            return true;
        }
    }
    for (int pak = 0; pak < 4; pak++) {
        if (!parse_gameshark_codes(Setting::Get(Setting::kGameBoyCheatCodes, pak), nullptr).empty()) {
            return true;
        }
    }
    return false;
}

void cheats_clear_all() {
    for (int n = 0; n < 8; n++) {
        Setting::Clear(Setting::kCheat, CheatWord(n));
    }
    for (int pak = 0; pak < 4; pak++) {
        Setting::Clear(Setting::kGameBoyCheatCodes, pak);
    }
}
