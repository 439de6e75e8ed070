/*
 * Calls a host function whose argument count is known only at run time, by indexing a table that
 * holds one caller per count from 0 to kMaxHostArguments. Each caller turns the erased pointer
 * back into a function type with that many Value* parameters and spreads the argument array over
 * them.
 */
#include <array>
#include <utility>

#include "facet/value.h"

namespace facet {

namespace {

template <std::size_t, typename T> using Repeat = T;

template <std::size_t... I>
Value* CallWith(HostFunction::Erased pointer, VariableTable* table, Value* const* args,
    std::index_sequence<I...>) {
    // Back to the function's own type before the call (the pointer was made from exactly it).
    using Function = Value* (*)(VariableTable*, Repeat<I, Value*>...);
    return reinterpret_cast<Function>(pointer)(table, args[I]...);
}

using Caller = Value* (*)(HostFunction::Erased, VariableTable*, Value* const*);

template <std::size_t N>
Value* CallN(HostFunction::Erased pointer, VariableTable* table, Value* const* args) {
    return CallWith(pointer, table, args, std::make_index_sequence<N>());
}

template <std::size_t... N> constexpr std::array<Caller, sizeof...(N)> MakeCallers(std::index_sequence<N...>) {
    return {&CallN<N>...};
}

constexpr auto kCallers = MakeCallers(std::make_index_sequence<kMaxHostArguments + 1>());

} // namespace

Value* HostFunction::Call(VariableTable* table, Value* const* args) const {
    // This bound keeps the index inside kCallers, whose last slot is kMaxHostArguments itself.
    if (pointer == nullptr || arity > kMaxHostArguments) {
        return nullptr;
    }
    return kCallers[arity](pointer, table, args);
}

} // namespace facet
