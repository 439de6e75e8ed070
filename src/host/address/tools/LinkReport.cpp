// norvane_link_report <cartridge image>: lifts every image of the game's link tables from the
// cartridge image and lists what the link map still lacks (see host/address/link_report.h).
// Exit 0 after the report; 1 when the cartridge image cannot be used.
#include <cstdio>

#include "game_link.h"
#include "host/address/fragment_gaps.h"
#include "host/address/image_bytes.h"
#include "host/address/link_report.h"
#include "host/address/link_tables.h"
#include "host/runtime/cart_rom.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: norvane_link_report <cartridge image>\n");
        return 1;
    }
    if (!cart_rom_load(argv[1]) || cart_rom_size() == 0) {
        std::fprintf(stderr, "norvane_link_report: cannot read the cartridge image %s\n", argv[1]);
        return 1;
    }
    link_install(&game_link);
    fragment_place_by_order(&game_link);
    const LinkTables& t = link_tables();
    for (uint32_t i = 0; i < t.image_count; ++i) {
        uint64_t length = 0;
        if (t.images[i].rom_offset >= kLinkRomNotPlaced) {
            continue;  // neither given nor found in this image
        }
        if (lift_get_image_data(int32_t(i), &length) == nullptr) {
            std::fprintf(stderr, "norvane_link_report: image %s lies beyond the cartridge image's end\n", t.images[i].name);
            return 1;
        }
    }
    link_report_write(stdout);
    return 0;
}
