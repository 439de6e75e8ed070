#pragma once

// Game data for the save model's tests, from a few rows the handheld games' data is known to
// hold (species 1, 25 and 151, moves 1-3, species 1's level-up moves) and made-up names. Install it
// for a test's scope; without one the model runs on numbers.

#include <memory>

#include "port/save/GameData.h"

namespace SaveModelTesting {

inline std::shared_ptr<const brevast_save::GameData> TestGameData() {
    using namespace brevast_save;
    GameData d = GameData::Empty();
    d.species_names[1] = "MELVORIN";
    d.species_names[25] = "DORMAVELLE";
    d.species_names[29] = "VARN♀";
    d.species_names[151] = "DR. OSKO";
    d.species_names[152] = "BRANTIL";
    d.species[1] = {{45, 49, 49, 45, 65, 65}, 22, 3, 3, 65, {33, 45, 0, 0}};
    d.species[25] = {{35, 55, 30, 90, 50, 40}, 23, 23, 0, 50, {84, 45, 0, 0}};
    d.species[151] = {{100, 100, 100, 100, 100, 100}, 24, 24, 3, 100, {1, 0, 0, 0}};
    d.move_names[1] = "TAP";
    d.move_names[2] = "LOW TWIRL";
    d.move_names[3] = "FOLD-SPIN";
    d.move_names[200] = "LATE MOVE";
    d.move_names[15] = "SLICE";
    d.moves[1] = {40, 0, 35};
    d.moves[2] = {50, 1, 25};
    d.moves[3] = {15, 0, 10};
    d.moves[200] = {0, 0, 40};
    d.item_names[1] = "ROUND BALL";
    d.item_names[9] = "ÉLIXIR";
    // Species 1's second-generation level-up moves.
    const LearnsetPair pairs[] = {{1, 33}, {4, 45}, {7, 73}, {10, 22}, {15, 77}, {15, 79},
                                  {20, 75}, {25, 230}, {32, 74}, {39, 235}, {46, 76}};
    d.learnset.assign(std::begin(pairs), std::end(pairs));
    for (size_t s = 2; s < d.learnset_start.size(); s++) {
        d.learnset_start[s] = uint16_t(d.learnset.size());
    }
    return std::make_shared<const GameData>(std::move(d));
}

// Installs data for the lifetime of the object (none: runs without game data), then puts back
// what was installed before.
class WithGameData {
  public:
    explicit WithGameData(std::shared_ptr<const brevast_save::GameData> data = TestGameData())
        : before_(brevast_save::CurrentGameData()) {
        brevast_save::SetGameData(std::move(data));
    }
    ~WithGameData() { brevast_save::SetGameData(before_); }
    WithGameData(const WithGameData&) = delete;
    WithGameData& operator=(const WithGameData&) = delete;

  private:
    std::shared_ptr<const brevast_save::GameData> before_;
};

}  // namespace SaveModelTesting
