/*
 * Produces the words and the picture on a Game Boy cartridge's card. CartridgeCardText works only
 * on the bytes it is handed, while CardPicture reads the ROM file itself and keeps the result in a
 * process-wide cache of at most eight entries. The cache and the replaceable extractor are plain
 * statics without a lock, so calls must not overlap between threads. A picture pointer holds only
 * until a later CardPicture call adds an entry or the cache is reset.
 */
#include "port/launcher/LauncherCards.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "data/save_format/gb_save_format.h"
#include "port/launcher/LauncherFiles.h"
#include "port/launcher/RomVerdict.h"
#include "port/runtime/rt_env.h"

namespace fs = std::filesystem;

namespace Port {

namespace {

struct EditionLook {
    const char* word;
    const char* name;
    const char* german;
    uint32_t colour;
};

constexpr EditionLook kLooks[] = {
    {"tamber", "Vintari Tamber", "Vintari Tambra", 0xC4323A},
    {"lintor", "Vintari Lintor", "Vintari Lintra", 0x3456C0},
    {"voskel", "Vintari Voskel", nullptr, 0x3A9446},
    {"parsel", "Vintari Parsel", "Vintari Parsa", 0xEDC232},
    {"hemlar", "Vintari Hemlar", "Vintari Hemlar (DE)", 0xC9A13B},
    {"dovrin", "Vintari Dovrin", "Vintari Dovra", 0xA7ADB6},
    {"quessel", "Vintari Quessel", "Vintari Quessa", 0x74B9D8},
};

const EditionLook* LookOf(const std::string& word) {
    for (const EditionLook& look : kLooks) {
        if (word == look.word) {
            return &look;
        }
    }
    return nullptr;
}

// The caller must make sure that at + 1 is inside the vector. The high byte comes first: 0x30 0x39
// gives 12345.
uint16_t BigEndian16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

std::string IdText(uint16_t id) {
    char text[16];
    std::snprintf(text, sizeof(text), "%05d", static_cast<int>(id));
    return text;
}

}  // namespace

const char* EditionDisplayName(const std::string& word, bool german) {
    const EditionLook* look = LookOf(word);
    if (look == nullptr) {
        return "";
    }
    return german && look->german != nullptr ? look->german : look->name;
}

uint32_t EditionColour(const std::string& word) {
    const EditionLook* look = LookOf(word);
    return look != nullptr ? look->colour : 0x7B8089;
}

// Reads at most 11 bytes and stops at 0x00 or 0x50, so 0x80 0xA1 0xF7 0x50 gives "Ab1". Bytes
// outside the listed ranges are dropped without a mark, and an umlaut takes more than one byte of
// the result.
std::string DecodeTrainerName(const uint8_t* bytes, size_t size) {
    static const char* const kUmlauts[] = {"Ä", "Ö", "Ü", "ä", "ö", "ü"};
    std::string name;
    for (size_t i = 0; i < size && i < 11; i++) {
        const uint8_t b = bytes[i];
        if (b == 0x00 || b == 0x50) {
            break;
        }
        if (b >= 0x80 && b <= 0x99) {
            name += static_cast<char>('A' + (b - 0x80));
        } else if (b >= 0xA0 && b <= 0xB9) {
            name += static_cast<char>('a' + (b - 0xA0));
        } else if (b >= 0xF6) {
            name += static_cast<char>('0' + (b - 0xF6));
        } else if (b >= 0xC0 && b <= 0xC5) {
            name += kUmlauts[b - 0xC0];
        } else if (b == 0x7F) {
            name += ' ';
        }
    }
    return name;
}

CardText CartridgeCardText(const std::string& romPath, const std::vector<uint8_t>& header,
                           const std::vector<uint8_t>& save) {
    CardText card;
    // Every header offset read below is under 0x150, so this one test covers them all. An empty
    // slot gets no name; a file that is too short is named as no Game Boy ROM.
    if (header.size() < 0x150) {
        card.name = romPath.empty() ? "" : "Not a Game Boy ROM";
        return card;
    }
    std::string title;
    for (size_t i = 0x134; i < 0x144; i++) {
        title += header[i] >= 0x20 && header[i] <= 0x7E ? static_cast<char>(header[i]) : ' ';
    }
    card.edition = gbcart_edition_from_rom_header(header.data(), header.size());
    const GbEdition edition = GbEditionOfWord(card.edition);
    const bool second = GbEditionIsSecondGeneration(edition);
    // The region of a known edition (a cartridge no edition names is read as one from anywhere).
    const GbRegion region = edition != GbEdition::None ? GbRegionOfHeader(header.data()) : GbRegion::Other;
    // The second generation is told by a header byte, the first by the file's path. The search
    // covers the whole path, so a folder name containing "Germany" counts too.
    const bool german = second ? header[0x142] == 'D'
                               : (romPath.find("Germany") != std::string::npos || romPath.find("(G)") != std::string::npos);
    if (!card.edition.empty()) {
        card.name = EditionDisplayName(card.edition, german);
    } else {
        // For a title of nothing but spaces find_last_not_of gives npos, and npos + 1 wraps to 0,
        // which leaves an empty name for the fallback below.
        card.name = title.substr(0, title.find_last_not_of(' ') + 1);
        if (card.name.find_first_not_of(' ') == std::string::npos) {
            card.name = "Unknown cartridge";
        }
    }
    if (region == GbRegion::Japan) {
        card.name += " (Japan)";
    } else if (region == GbRegion::Korea) {
        card.name += " (Korea)";
    }

    // The trainer, where the layout's fields are known and the save is long enough to hold them.
    const GbSaveLayout* layout = GbSave_LayoutFor(edition, region);
    if (layout != nullptr && !layout->check_only &&
        save.size() >= (layout->second ? kGbSaveSize : layout->checksum + 1) &&
        GbSave_SumMatches(*layout, save.data())) {
        // The size passed on is what remains after the name's offset, so the decoder cannot run
        // past the end of the save.
        card.trainer = DecodeTrainerName(save.data() + layout->name, save.size() - layout->name);
        card.id = IdText(BigEndian16(save, layout->trainer_id));
    }
    // 0x14A is the header's destination code, where 0 stands for Japan. Cartridges no edition
    // names are not editable either.
    card.editable = !card.edition.empty() && header[0x14A] != 0 && header[0x142] != 'J' && header[0x142] != 'K';
    return card;
}

namespace {

// The size and time tell whether the file has changed since the picture was made. The shiny draw
// belongs to the entry, so it survives a new extraction and is made again only after the entry was
// dropped.
struct CacheEntry {
    std::string path;
    uintmax_t size = 0;
    fs::file_time_type::rep time = 0;
    EditionPicture picture;
    bool shiny = false;
};

std::vector<CacheEntry>& Cache() {
    static std::vector<CacheEntry> cache;
    return cache;
}

PictureExtractor& Extractor() {
    static PictureExtractor extractor;
    return extractor;
}

bool ShinyForced() {
    static const bool forced = [] {
        // Read once per process. Any value other than "0" counts as on, an empty one included.
        const char* value = rt_env_raw("PORT_LAUNCHER_SHINY");
        return value != nullptr && std::string(value) != "0";
    }();
    return forced;
}

bool ShinyDraw() {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 8191)(generator) == 0;
}

void Extract(CacheEntry& entry) {
    // Cleared first, so that a file that has vanished or grown past the limit does not keep its
    // earlier picture.
    entry.picture = EditionPicture{};
    if (entry.size < 1 || entry.size > kGbRomReadLimit) {
        return;
    }
    const std::vector<uint8_t> image = read_file_prefix(entry.path, SIZE_MAX);
    if (Extractor()) {
        Extractor()(image, entry.picture, entry.shiny);
    } else {
        ExtractEditionPicture(image.data(), image.size(), entry.picture, entry.shiny);
    }
}

}  // namespace

const EditionPicture* CardPicture(const std::string& romPath) {
    const fs::path path(std::u8string(romPath.begin(), romPath.end()));
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        size = 0;
    }
    const fs::file_time_type written = fs::last_write_time(path, ec);
    const fs::file_time_type::rep time = ec ? 0 : written.time_since_epoch().count();
    std::vector<CacheEntry>& cache = Cache();
    for (CacheEntry& entry : cache) {
        if (entry.path == romPath) {
            if (entry.size != size || entry.time != time) {
                entry.size = size;
                entry.time = time;
                Extract(entry);
            }
            return &entry.picture;
        }
    }
    // Drops the entry added first, not the one used least recently. Erasing and adding both move
    // entries, which invalidates pointers returned earlier.
    if (cache.size() >= 8) {
        cache.erase(cache.begin());
    }
    cache.push_back(CacheEntry{romPath, size, time, {}, ShinyForced() || ShinyDraw()});
    Extract(cache.back());
    return &cache.back().picture;
}

// Pictures already in the cache stay as they are; the new extractor serves later extractions only.
void launcher_set_picture_extractor(PictureExtractor extractor) {
    Extractor() = std::move(extractor);
}

void launcher_card_cache_reset_for_tests() {
    Cache().clear();
}

}  // namespace Port
