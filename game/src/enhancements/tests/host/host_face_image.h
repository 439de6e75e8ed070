// The image the academy host's face is made from in its tests: the academy's picture as texture 2
// of sprite file 156 (two 4 x 4 dots before it) and the face's frame, picture file 49, 64 x 64
// grey.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel_testing.h"
#include "resident_data.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"

namespace HostFaceImage {


// The frame's texels.
inline uint16_t Frame(int, int) {
    return SynthCart::Rgba5551(128, 128, 128);
}

// Loads, as the cartridge with the game's tables, an image of the boot areas, the optional
// `areas`, the academy's picture and the frame; cut: bytes taken off the end of sprite file 156.
inline void Load(const SynthCart::SpriteImage& academy, size_t cut = 0, const std::vector<std::string>& areas = {}) {
    SynthCart::Cart cart = SynthCart::Assemble(areas);
    const auto dot = [](int, int) -> uint16_t { return 1; };
    SynthCart::Bytes file =
        SynthCart::SpriteFile({SynthCart::Texels16(4, 4, dot), SynthCart::Texels16(4, 4, dot), academy});
    file.resize(file.size() - cut);
    cart.SetArchiveFile(1, 156, file);
    cart.SetArchiveFile(15, 49, SynthCart::SpriteFile({SynthCart::Texels16(64, 64, Frame)}));
    cart.Finish();
    KernelTesting::FakeCart image(0);
    image.bytes = cart.Image();
    image.Load();
    KernelTesting::InstallGameTables();
}

}  // namespace HostFaceImage
