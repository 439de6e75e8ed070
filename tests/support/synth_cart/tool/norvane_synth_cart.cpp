// norvane_synth_cart OUT.z64 [--with AREA...]: writes a synthetic 64 MiB cartridge image with the
// boot areas and the named optional areas; --list names the areas.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "synth_cart/Areas.h"

namespace {

// Status 2 marks a bad command line; main returns 1 when the build or the write fails.
int Usage() {
    std::fprintf(stderr, "usage: norvane_synth_cart OUT.z64 [--with AREA...]\n       norvane_synth_cart --list\n");
    return 2;
}

void List() {
    std::printf("always:\n");
    for (const SynthCart::Area& a : SynthCart::BootAreas()) {
        std::printf("  %-18s %s\n", a.name, a.what);
    }
    std::printf("with --with:\n");
    for (const SynthCart::Area& a : SynthCart::OptionalAreas()) {
        std::printf("  %-18s %s\n", a.name, a.what);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    std::vector<std::string> with;
    // Stays set once --with is seen, so OUT must come first: "a.z64 --with x y" gives areas x and
    // y, while "--with x a.z64" takes a.z64 as an area, leaves out empty and ends in the usage
    // text.
    bool in_with = false;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        // Acts as soon as it is reached, so arguments after it go unchecked.
        if (arg == "--list") {
            List();
            return 0;
        }
        if (arg == "--with") {
            in_with = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else if (in_with) {
            with.push_back(arg);
        } else if (out.empty()) {
            out = arg;
        } else {
            return Usage();
        }
    }
    if (out.empty()) {
        return Usage();
    }
    // Build throws on an unknown area name, and it runs before Write, so a refused list of areas
    // never touches the output file.
    try {
        const SynthCart::Cart cart = SynthCart::Build(with);
        if (!cart.Write(out)) {
            std::fprintf(stderr, "norvane_synth_cart: cannot write %s\n", out.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "norvane_synth_cart: %s\n", e.what());
        return 1;
    }
    return 0;
}
