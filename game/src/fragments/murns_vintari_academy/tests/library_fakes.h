// Fake creature and move facts for the library's tests: learnsets, machine bits, machine moves,
// move types, pre-evolutions, the creature order and the Quessel and second-generation switches,
// installed as the library's sources.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "fragments/murns_vintari_academy/library/library_moves.h"

namespace LibraryFakes {

// Install keeps a pointer to this object and the sources read it on each call, so a test can
// change a field such as quessel or order after Install and the next library call sees it.
struct FakeData {
    std::map<int32_t, std::vector<uint8_t>> learnsets;  // {level, move, mask}..., the end added
    std::set<std::pair<int32_t, int32_t>> gen1, gen1_late, gen2;  // (species, machine)
    std::map<int32_t, int32_t> gen1_moves, gen2_moves;  // machine -> move
    std::map<int32_t, int32_t> move_types;
    std::map<int32_t, int32_t> pre;
    std::map<int32_t, std::vector<uint8_t>> evolutions;  // {method, parameter, target}..., the end added
    int32_t types[2] = {5, 6};  // of every species not in species_types
    std::map<int32_t, std::pair<int32_t, int32_t>> species_types;
    std::map<std::pair<int32_t, int32_t>, int32_t> effects;  // (attack, defender) type values; else 10
    std::map<int32_t, int32_t> egg_groups;  // species -> egg-group byte; else 0x11
    std::set<int32_t> genderless;
    int32_t quessel = 1;
    int32_t second_gen = 1;
    std::vector<int32_t> order;
    // One word for each move, at index move - 1. Install does not pass these on: a fixture must
    // point word tables at them itself, as LibraryMoves does with tables 2 and 3.
    std::vector<int16_t> damaging = std::vector<int16_t>(251, 1), status27 = std::vector<int16_t>(251, 0);
};
// The source callbacks capture nothing and reach their data through this pointer. It does not own
// the data, so the FakeData must live until Remove.
inline FakeData* g_fake;

// The count includes the end entry: four triples set through SetLearnset give 5. A species without
// a learnset gives null and a count of 0. The pointer leads into the map's vector, so setting that
// species' learnset again makes it stale.
inline const uint8_t* FakeLearnset(int32_t species, uint32_t* entries) {
    auto it = g_fake->learnsets.find(species);
    if (it == g_fake->learnsets.end()) {
        *entries = 0;
        return nullptr;
    }
    *entries = uint32_t(it->second.size() / 3);
    return it->second.data();
}


// Adds the end entry to a learnset of {level, move, mask} triples.
inline void SetLearnset(FakeData& fake, int32_t species, std::vector<uint8_t> entries) {
    entries.insert(entries.end(), {0, 0, 0});
    fake.learnsets[species] = std::move(entries);
}

// Adds the end entry to an evolution list and the targets' pre-evolutions.
inline void SetEvolutions(FakeData& fake, int32_t species, std::vector<uint8_t> entries) {
    // Runs before the end entry is added, or target 0 would get a pre-evolution. Testing i + 2
    // against the size keeps an empty list from wrapping around. A target named by two species
    // keeps the one set last.
    for (size_t i = 0; i + 2 < entries.size(); i += 3) {
        fake.pre[entries[i + 2]] = species;
    }
    entries.insert(entries.end(), {0, 0, 0});
    fake.evolutions[species] = std::move(entries);
}

inline void Install(FakeData& fake) {
    // Just the address is kept, so installing a second FakeData switches all the callbacks over to
    // it.
    g_fake = &fake;
    LibrarySources s{};
    s.learnset = FakeLearnset;
    s.evolutions = [](int32_t species, uint32_t* entries) -> const uint8_t* {
        auto it = g_fake->evolutions.find(species);
        if (it == g_fake->evolutions.end()) {
            *entries = 0;
            return nullptr;
        }
        *entries = uint32_t(it->second.size() / 3);
        return it->second.data();
    };
    // 0 stands for a species without a pre-evolution.
    s.pre_evolution = [](int32_t species) {
        auto it = g_fake->pre.find(species);
        return it == g_fake->pre.end() ? 0 : it->second;
    };
    // The three machine sources read separate sets, so a test can give a machine to one column and
    // not to the others.
    s.machine_gen1 = [](int32_t species, int32_t b) { return g_fake->gen1.count({species, b}) != 0; };
    s.machine_gen1_late = [](int32_t species, int32_t b) { return g_fake->gen1_late.count({species, b}) != 0; };
    s.machine = [](int32_t species, int32_t b) { return g_fake->gen2.count({species, b}) != 0; };
    s.machine_gen1_move = [](int32_t b) {
        auto it = g_fake->gen1_moves.find(b);
        return it == g_fake->gen1_moves.end() ? 0 : it->second;
    };
    s.machine_move = [](int32_t b) {
        auto it = g_fake->gen2_moves.find(b);
        return it == g_fake->gen2_moves.end() ? 0 : it->second;
    };
    s.move_type = [](int32_t move) {
        auto it = g_fake->move_types.find(move);
        return it == g_fake->move_types.end() ? 0 : it->second;
    };
    s.type1 = [](int32_t species) {
        auto it = g_fake->species_types.find(species);
        return it == g_fake->species_types.end() ? g_fake->types[0] : it->second.first;
    };
    s.type2 = [](int32_t species) {
        auto it = g_fake->species_types.find(species);
        return it == g_fake->species_types.end() ? g_fake->types[1] : it->second.second;
    };
    s.pair_effect = [](int32_t attack, int32_t defender) {
        auto it = g_fake->effects.find({attack, defender});
        return it == g_fake->effects.end() ? 10 : it->second;
    };
    // Yes for all arguments, so a test's outcome does not hang on this source.
    s.can_learn_any = [](int32_t, int32_t, int32_t) { return true; };
    // Positions count from 1 and must not be lower. With order {122, 121}, position 1 gives 122,
    // position 2 gives 121 and position 3 gives 0, past the end.
    s.by_order = [](int32_t position) {
        return position <= int32_t(g_fake->order.size()) ? g_fake->order[position - 1] : 0;
    };
    s.move_name = [](int32_t) { return "move"; };
    s.shows_quessel = [] { return g_fake->quessel; };
    s.second_gen_open = [] { return g_fake->second_gen; };
    s.egg_groups = [](int32_t species) {
        auto it = g_fake->egg_groups.find(species);
        return it == g_fake->egg_groups.end() ? 0x11 : it->second;
    };
    s.has_gender = [](int32_t species) { return g_fake->genderless.count(species) == 0; };
    gLibrarySources = s;
}

// The callbacks read through g_fake without a null check, so the sources are cleared together with
// it.
inline void Remove() {
    gLibrarySources = {};
    g_fake = nullptr;
}

}  // namespace LibraryFakes
