#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace facet {

struct Value;

// Variables and host functions of one processor.
using VariableTable = std::unordered_map<std::string, Value>;

using None = std::monostate;
using Int = std::int32_t;
using Float = float;
using String = std::string;

// A view of array storage that the host owns and keeps alive while a generation runs. Row-major,
// dimensions outermost first; copying copies the pointer and the dimensions only.
template <typename E> struct ArrayRef {
    const E* data = nullptr;
    std::vector<std::uint64_t> dimensions;

    ArrayRef() = default;
    ArrayRef(const E* storage, std::vector<std::uint64_t> dims)
        : data(storage), dimensions(std::move(dims)) {}
};

// Bool arrays are bytes holding 0 or 1; a host's bool storage can be bound directly.
struct BoolArray : ArrayRef<std::uint8_t> {
    using ArrayRef<std::uint8_t>::ArrayRef;
    BoolArray(const bool* storage, std::vector<std::uint64_t> dims)
        : ArrayRef<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(storage), std::move(dims)) {}
};
struct IntArray : ArrayRef<std::int32_t> {
    using ArrayRef<std::int32_t>::ArrayRef;
};
struct FloatArray : ArrayRef<float> {
    using ArrayRef<float>::ArrayRef;
};

struct Range {
    std::int64_t start = 0;
    std::int64_t end = 0;
};

using Iterable = std::variant<Range, BoolArray, IntArray, FloatArray>;

// The result of `name in iterable`, which drives @for.
struct LoopBinding {
    std::string name;
    Iterable iterable;
};

inline constexpr std::size_t kMaxHostArguments = 20;

// A plain host function: called with the variable table and one Value pointer per argument (the
// caller owns them); returns a newly allocated Value that the caller takes over, or null for no
// value. The parameter count is taken from the function's type, so a call with another number of
// arguments can be refused instead of calling through the wrong type.
struct HostFunction {
    using Erased = void (*)();

    Erased pointer = nullptr;
    std::size_t arity = 0;

    HostFunction() = default;

    template <typename... Args>
        requires(sizeof...(Args) <= kMaxHostArguments && (std::is_same_v<Args, Value*> && ...))
    HostFunction(Value* (*function)(VariableTable*, Args...))
        : pointer(reinterpret_cast<Erased>(function)), arity(sizeof...(Args)) {}

    // Calls with exactly `arity` arguments; `args` holds that many pointers.
    Value* Call(VariableTable* table, Value* const* args) const;
};

using ValueVariant = std::variant<None, Int, Float, BoolArray, IntArray, FloatArray, Range, String,
    LoopBinding, HostFunction>;

enum class ValueKind : std::size_t {
    None = 0,
    Int,
    Float,
    BoolArray,
    IntArray,
    FloatArray,
    Range,
    String,
    LoopBinding,
    HostFunction,
};

struct Value : ValueVariant {
    using ValueVariant::ValueVariant;
    using ValueVariant::operator=;

    Value() = default;

    ValueKind kind() const { return static_cast<ValueKind>(index()); }
    const ValueVariant& variant() const { return *this; }
    ValueVariant& variant() { return *this; }
};

// A condition holds only for the Int 1.
inline bool FacetHolds(const Value& value) {
    const Int* i = std::get_if<Int>(&value.variant());
    return i != nullptr && *i == 1;
}

} // namespace facet
