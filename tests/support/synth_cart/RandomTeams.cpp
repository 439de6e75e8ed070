// The random teams' fragment (fragment81) with its tables.
#include <utility>

#include "game_link.h"
#include "synth_cart/Areas.h"

namespace SynthCart {

namespace {

// The species lists, the plan and the effect list, between the item tables and the class records:
// a list's lifted block reaches to the next row.
constexpr uint32_t kLists = 0x843023B8;

Bytes Counted(std::initializer_list<uint8_t> entries) {
    Bytes b{uint8_t(entries.size())};
    b.reserve(1 + entries.size());
    b.insert(b.end(), entries.begin(), entries.end());
    return b;
}

}  // namespace

const RandomTeamsData& RandomTeamsTables() {
    static const RandomTeamsData data = [] {
        RandomTeamsData d;
        for (int t = 0; t < 18; t++) {
            for (int k = 0; k < 6; k++) {
                d.species[t].push_back(uint8_t(2 + t + 18 * k));
            }
        }
        d.species[0].push_back(1);
        return d;
    }();
    return data;
}

FragmentWindow RandomTeamsWindow(const RandomTeamsData& d) {
    FragmentWindow w(kLinkAddress_fragment81, 0x3000);
    w.PutBytes(0x84302280, Counted({33, 45, 73, 22}));
    w.PutBytes(0x843022D0, Counted({45, 230, 74, 77}));
    w.PutBytes(0x8430232C, Counted({99, 235}));
    w.PutBytes(0x84302350, Counted({88, 79, 76}));
    w.PutBytes(0x84302380, Counted({1}));
    w.PutBytes(0x843023A8, Bytes(d.small_items.begin(), d.small_items.end()));
    w.PutBytes(0x843023AC, Bytes(d.large_items.begin(), d.large_items.end()));
    uint32_t at = kLists;
    for (int t = 0; t < 18; t++) {
        w.PutBytes(at, d.species[t]);
        for (int c = 0; c < 4; c++) {
            const uint32_t row = 0x84302564 + 148 * c;
            w.Put8(row + 4 + 8 * t, uint8_t(d.species[t].size()));
            w.Put32(row + 4 + 8 * t + 4, d.species[t].empty() ? 0 : at);
        }
        at += 8;
    }
    for (int c = 0; c < 4; c++) {
        const uint32_t row = 0x84302564 + 148 * c;
        w.Put8(row, uint8_t(d.level + 10 * c));
        w.Put16(row + 2, d.reference_total);
    }
    const uint32_t plan = at;
    w.PutBytes(plan, Bytes(d.plan.begin(), d.plan.end()));
    const uint32_t effects = plan + 8;
    w.PutBytes(effects, d.effects);
    // Player taste 0 plans every member and favours the effects; the others leave both open.
    w.Put32(0x84302A44, plan);
    w.Put32(0x84302A44 + 4, effects);
    // Trainer taste (class, round) = (0, 1) favours the effects only.
    w.Put32(0x843028DC + 8 * 1 + 4, effects);
    w.PutBytes(0x843029DC, d.combos);
    return w;
}

void RandomTeamsArea(Cart& cart) {
    Bytes image = RandomTeamsWindow(RandomTeamsTables()).Image(0x100);
    if (cart.Has("fragment81")) {
        cart.Replace("fragment81", std::move(image));
    } else {
        cart.Place(kRomStart_fragment81, std::move(image), "fragment81");
    }
}

}  // namespace SynthCart
