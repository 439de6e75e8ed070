// Game Boy cartridge images (the header format of the handheld's cartridges) and battery saves of
// the two generations' layouts, sealed by the save model (port/save/Gen1Save.h, Gen2Save.h).
#include "synth_cart/GbCards.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "port/save/Gen1Save.h"
#include "port/save/Gen2Save.h"

namespace SynthCart {

namespace {

// Binary mode keeps 0x0A bytes from being expanded on Windows, and the path is taken as UTF-8. An
// existing file is replaced, but the folder must already exist, since opening a stream creates no
// directories.
void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

Bytes GbRom(const std::string& title, uint8_t ram_code, uint8_t size_code, uint8_t destination, char region) {
    // Each step of size_code doubles the image: 0 gives 32 KiB, 1 gives 64 KiB.
    Bytes rom(size_t{0x8000} << size_code, 0);
    std::memcpy(rom.data() + 0x134, title.data(), std::min<size_t>(title.size(), 16));
    // Written after the title because 0x142 lies inside the title's 16 bytes; a title of 15 or
    // more characters has its 15th replaced.
    rom[0x142] = uint8_t(region);
    rom[0x148] = size_code;
    rom[0x149] = ram_code;
    rom[0x14A] = destination;
    uint8_t x = 0;
    // The header checksum covers 0x134 to 0x14C, so every field above must be in place first. Over
    // 25 zero bytes it would come to 0xE7.
    for (size_t i = 0x134; i <= 0x14C; i++) {
        x = uint8_t(x - rom[i] - 1);
    }
    rom[0x14D] = x;
    return rom;
}

Bytes GbEditionRom(int kind, bool japanese) {
    static const char* const kTitles[] = {"VINTARI TAMBER", "VINTARI LINTOR", "VINTARI VOSKEL", "VINTARI PARSEL",
                                          "VINTARI_HML",    "VINTARI_DVR",    "VX_QUESSEL"};
    // Kinds outside 1-7 get a title that matches none of the editions.
    const char* title = kind >= 1 && kind <= 7 ? kTitles[kind - 1] : "OTHER GAME";
    const char region = kind >= 5 ? (japanese ? 'J' : 'A') : ' ';
    return GbRom(title, 3, 0, japanese ? 0 : 1, region);
}

// The values fill GbSaveOffsets by position, so their order must follow its members. Kinds up to 4
// leave the last three at 0; GbSave uses flag20 only from kind 5 up.
GbSaveOffsets GbSaveLayoutOf(int kind) {
    if (kind <= 4) {
        return {0x2580, 0x2605, 0x2598, 0x2F2C, 0x25A3, 19, 0, 0, 0};
    }
    if (kind == 7) {
        return {0x2000, 0x2009, 0x200B, 0x2865, 0x2A27, 32, 0x2000 + 1536, 0x2000 + 1539, 0x2000 + 1762};
    }
    return {0x2000, 0x2009, 0x200B, 0x288A, 0x2A4C, 32, 0x2000 + 1567, 0x2000 + 1570, 0x2000 + 1793};
}

// "AB 7" becomes 80 81 7F FD 50. Lowercase letters and punctuation also turn into 0x7F.
Bytes GbName(const std::string& name) {
    Bytes codes;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') {
            codes.push_back(uint8_t(0x80 + (c - 'A')));
        } else if (c >= '0' && c <= '9') {
            codes.push_back(uint8_t(0xF6 + (c - '0')));
        } else {
            codes.push_back(0x7F);
        }
    }
    codes.push_back(0x50);
    return codes;
}

// Needs at least kGbSaveSize bytes. Only that part goes through the save model and back, so a
// trailer after it keeps its bytes.
void SealGbSave(Bytes& save, int kind) {
    Bytes head(save.begin(), save.begin() + brevast_save::kGbSaveSize);
    if (kind <= 4) {
        brevast_save::Gen1Save s(std::move(head));
        s.FixChecksums({});
        head = s.TakeBytes();
    } else {
        brevast_save::Gen2Save s(std::move(head), kind == 7);
        s.FixChecksums();
        head = std::move(s.bytes);
    }
    std::copy(head.begin(), head.end(), save.begin());
}

Bytes GbSave(const GbSaveSpec& spec) {
    Bytes save(brevast_save::kGbSaveSize + spec.trailer, 0);
    std::fill(save.begin() + brevast_save::kGbSaveSize, save.end(), uint8_t(0xA5));
    const GbSaveOffsets o = GbSaveLayoutOf(spec.kind);
    const Bytes name = GbName(spec.name);
    // Copies at most 11 bytes, so a name of up to 10 characters keeps its 0x50 terminator.
    std::copy(name.begin(), name.begin() + std::min<size_t>(name.size(), 11), save.begin() + o.name);
    save[o.id] = uint8_t(spec.id >> 8);
    save[o.id + 1] = uint8_t(spec.id);
    save[o.party] = uint8_t(spec.party);
    for (int n = 0; n < spec.owned; n++) {
        // Lowest bit first: owned = 10 sets the first byte to 0xFF and the second to 0x03.
        save[o.owned + size_t(n) / 8] |= uint8_t(1u << (n % 8));
    }
    // Kinds below 5 ignore backup and flag20.
    if (spec.kind >= 5) {
        const bool quessel = spec.kind == 7;
        save[0x2008] = 99;
        save[quessel ? 0x2D0F : 0x2D6B] = 0x7F;
        // Places just this second pair of bytes; the name, id and party are not duplicated here.
        if (spec.backup) {
            save[quessel ? 0x1208 : 0x7E38] = 99;
            save[quessel ? 0x1F0F : 0x7E6F] = 0x7F;
        }
        if (spec.flag20) {
            save[o.flag20] |= 0x80;
        }
    }
    // Must stay last, as any later change to the data could leave the checksums stale.
    SealGbSave(save, spec.kind);
    return save;
}

// The ROM and the save share one base name and one kind; the ROM is the non-Japanese edition.
GbCardFiles WriteGbCard(const std::string& folder, const std::string& name, const GbSaveSpec& spec) {
    GbCardFiles files{folder + "/" + name + ".gbc", folder + "/" + name + ".sav"};
    WriteFile(files.rom, GbEditionRom(spec.kind));
    WriteFile(files.save, GbSave(spec));
    return files;
}

}  // namespace SynthCart
