/*
 * Keeps one process-wide handle to read-only game tables and answers range-checked lookups in
 * them. SetGameData swaps the handle and CurrentGameData copies it under the same mutex, so a
 * caller's copy keeps its tables alive after a later swap. The lookups take no lock because the
 * installed data is const.
 */
#include "host/save/GameData.h"

#include <mutex>

namespace brevast_save {

namespace {

std::mutex& DataLock() {
    static std::mutex lock;
    return lock;
}

// Touch this only with DataLock held; the reference itself gives no protection.
std::shared_ptr<const GameData>& Installed() {
    static std::shared_ptr<const GameData> data;
    return data;
}

const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

// Entry 0 is a filler, so 0 is refused along with negatives and numbers past the end.
template <typename T>
const T* Row(const std::vector<T>& table, int64_t n) {
    return n >= 1 && n < int64_t(table.size()) ? &table[size_t(n)] : nullptr;
}

const std::string& Name(const std::vector<std::string>& table, int64_t n) {
    const std::string* name = Row(table, n);
    return name != nullptr ? *name : EmptyText();
}

}  // namespace

GameData GameData::Empty() {
    GameData d;
    d.species_names.resize(kSpecies + 1);
    d.move_names.resize(kMoves + 1);
    d.item_names.resize(kItems + 1);
    d.species.resize(kSpecies + 1);
    d.moves.resize(kMoves + 1);
    // One more start than there are species entries, because the last species also reads the start
    // after its own.
    d.learnset_start.assign(kSpecies + 2, 0);
    return d;
}

const std::string& GameData::SpeciesName(int64_t n) const {
    return Name(species_names, n);
}
const std::string& GameData::MoveName(int64_t n) const {
    return Name(move_names, n);
}
const std::string& GameData::ItemName(int64_t n) const {
    return Name(item_names, n);
}
const SpeciesRow* GameData::Species(int64_t n) const {
    return Row(species, n);
}
const MoveRow* GameData::Move(int64_t n) const {
    return Row(moves, n);
}

std::vector<LearnsetPair> GameData::Learnset(int64_t s) const {
    if (s < 1 || s + 1 >= int64_t(learnset_start.size())) {
        return {};
    }
    // Starts 4 and 7 give pairs 4, 5 and 6; equal starts mean no moves.
    const size_t first = learnset_start[size_t(s)];
    const size_t end = learnset_start[size_t(s) + 1];
    if (first >= end || end > learnset.size()) {
        return {};
    }
    return std::vector<LearnsetPair>(learnset.begin() + ptrdiff_t(first), learnset.begin() + ptrdiff_t(end));
}

std::optional<uint8_t> GameData::ItemFromGen1CatchRate(uint8_t catch_rate) const {
    if (!catch_rate_items) {
        return std::nullopt;
    }
    if (catch_rate == 0) {
        return uint8_t(0);
    }
    for (const auto& [rate, item] : *catch_rate_items) {
        if (rate == catch_rate) {
            return item;
        }
    }
    return catch_rate;
}

std::shared_ptr<const GameData> CurrentGameData() {
    std::lock_guard<std::mutex> hold(DataLock());
    return Installed();
}

void SetGameData(std::shared_ptr<const GameData> data) {
    std::lock_guard<std::mutex> hold(DataLock());
    Installed() = std::move(data);
}

}  // namespace brevast_save
