// The screens benchmark's one boot: the kernel over a synthetic image with the areas its frames
// read (the match screen's, the front end's, the options', the scene player's, the cup select's, the event select's, the scenes' and the drawing layer's tables). Every frame of the
// benchmark boots through here, since the kernel boots once a process.
#pragma once

#include <cstdlib>
#include <string>

#include "game_testing/bench_boot.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Cart.h"

namespace ScreensBench {

inline bool Boot() {
    static const bool booted = [] {
        setenv("PORT_SPEED", "max", 1);
        SynthCart::Cart cart;
        for (const SynthCart::Area& a : SynthCart::BootAreas()) {
            a.build(cart);
        }
        for (const SynthCart::Area& a : SynthCart::OptionalAreas()) {
            const std::string name = a.name;
            if (name == "match-screen" || name == "graphics-tables" || name == "front-end" || name == "options" || name == "scene-player" || name == "cup-select" ||
                name == "event-select" || name == "scenes") {
                a.build(cart);
            }
        }
        cart.Finish();
        return GameTesting::BootBenchOnImage(cart.Image(), "screens");
    }();
    return booted;
}

}  // namespace ScreensBench
