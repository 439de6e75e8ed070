// The names the editor shows of the games' species, moves, items and types, from the save model's
// installed game data (GameData.h) of the current generation; without it, numbers ("#025").

#include "host/save/GameData.h"
#include "host/save/Gen1.h"
#include "host/save/Gen2.h"
#include "app/save_editor/SaveEditorImpl.h"

namespace Port {

namespace {

namespace v = brevast_save::vintari;

// Asked again at each lookup, so a SetCurrentGeneration around part of a page takes effect at
// once.
bool Second() {
    return CurrentGeneration() == 2;
}

// Building a std::string from a null pointer is undefined, so a null name becomes an empty one.
std::string Text(const char* text) {
    return text != nullptr ? text : "";
}

}  // namespace

std::string SpeciesNameOf(int64_t species) {
    return Second() ? v::Gen2SpeciesName(species) : v::SpeciesName(species);
}

// Gives two empty strings for a species without a name, and in the first generation also when no
// game data is installed or it has no row for the species.
std::array<std::string, 2> SpeciesTypesOf(int64_t species) {
    if (SpeciesNameOf(species).empty()) {
        return {};
    }
    if (Second()) {
        const char* first = nullptr;
        const char* second = nullptr;
        v::Gen2SpeciesTypes(species, &first, &second);
        return {Text(first), Text(second)};
    }
    const auto data = brevast_save::CurrentGameData();
    const brevast_save::SpeciesRow* row = data ? data->Species(species) : nullptr;
    if (row == nullptr) {
        return {};
    }
    return {Text(v::TypeName(row->type1)), Text(v::TypeName(row->type2))};
}

// The name decides whether the move is known: when it is empty, type, power and PP keep MoveInfo's
// defaults.
MoveInfo MoveInfoOf(int64_t move) {
    MoveInfo info;
    if (Second()) {
        info.name = v::Gen2MoveName(move);
        if (!info.name.empty()) {
            info.type = Text(v::Gen2MoveTypeName(move));
            info.power = v::Gen2MovePower(move);
            info.pp = v::Gen2MaxPp(move, 0);
        }
        return info;
    }
    info.name = v::MoveName(move);
    const auto data = brevast_save::CurrentGameData();
    if (const brevast_save::MoveRow* row = data && !info.name.empty() ? data->Move(move) : nullptr) {
        info.type = Text(v::TypeName(row->type));
        info.power = row->power;
        info.pp = int(v::MaxPp(move, 0));
    }
    return info;
}

// A move without a name has 0 PP, whatever pp_ups says.
int MovePp(int64_t move, int pp_ups) {
    if (MoveInfoOf(move).name.empty()) {
        return 0;
    }
    return Second() ? v::Gen2MaxPp(move, pp_ups) : int(v::MaxPp(move, pp_ups));
}

// Places that get no move stay 0. The level counts only in the second generation; the first takes
// the row's level1_moves at any level.
std::array<int, 4> StartingMoves(int64_t species, int64_t level) {
    std::array<int, 4> moves{};
    if (Second()) {
        uint8_t learned[4] = {};
        v::Gen2DefaultMoves(species, level, learned);
        for (size_t i = 0; i < 4; i++) {
            moves[i] = learned[i];
        }
        return moves;
    }
    const auto data = brevast_save::CurrentGameData();
    if (const brevast_save::SpeciesRow* row =
            data && species >= 1 && species <= v::kBookCount ? data->Species(species) : nullptr) {
        for (size_t i = 0; i < 4; i++) {
            moves[i] = row->level1_moves[i];
        }
    }
    return moves;
}

// Turns a move of the document into its number; 0 stands for one that cannot be read or, in the
// first generation, lies outside 1 to kMoveCount.
int MoveNumber(const Json& move) {
    try {
        if (Second()) {
            return int(v::Gen2MoveIndex(move));
        }
        const int64_t m = v::MoveIndex(move);
        return m >= 1 && m <= v::kMoveCount ? int(m) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

std::string ItemNameOf(int64_t item) {
    // The cartridge's item names are the second generation's; the first has none of its own.
    return Second() ? v::Gen2ItemName(item) : std::string();
}

// Gives -1 for an item without a name. In the first generation that is every item, which is why
// ItemChoices then falls back to plain numbers.
int ItemKindOf(int64_t item) {
    return ItemNameOf(item).empty() ? -1 : v::Gen2ItemPocket(item);
}

}  // namespace Port
