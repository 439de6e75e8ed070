#include "port/enhancements/CheatMasks.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "port/enhancements/EnhSwitch.h"
#include "port/lang/lang.h"
#include "port/runtime/setting_registry.h"

namespace {

// The value of one key in the switch's text; 0 when no place of the key qualifies.
int32_t MaskInText(const char* text, const char* key) {
    const size_t length = std::strlen(key);
    for (const char* at = std::strstr(text, key); at != nullptr; at = std::strstr(at + 1, key)) {
        const bool starts = at == text || at[-1] == ',' || at[-1] == ' ';
        const char after = at[length];
        if (starts && (after == '=' || after == ':')) {
            return int32_t(std::strtol(at + length + 1, nullptr, 0) & 15);
        }
    }
    return 0;
}

// Bit 32: the switch is set; bits 4i..4i+3: cheat i's mask.
int64_t ParseCheats(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    int64_t packed = int64_t(1) << 32;
    for (int32_t i = 0; i < 8; i++) {
        packed |= int64_t(MaskInText(text, cheat_list_row(i)->key)) << (4 * i);
    }
    return packed;
}

EnhSwitch<int64_t> g_cheats("PORT_CHEATS", ParseCheats);

}  // namespace

int32_t enh_cheat_mask(int32_t index) {
    if (index < 0 || index > 7) {
        return 0;
    }
    const int64_t packed = g_cheats.Get();
    if ((packed >> 32) != 0) {
        return int32_t((packed >> (4 * index)) & 15);
    }
    return Setting::Get(Setting::kCheat, cheat_list_row(index)->key) & 15;
}
