/*
 * Computes the value of an expression tree by walking it recursively against a variable table.
 * FacetEvaluate is both entry and recursion step: it settles a null node and passes the rest to
 * EvaluateNode, which hands numbers to Arithmetic, calls to CallHost and array accesses to
 * FacetIndexArray. The table is the state they share, and evaluation can change it through
 * assignments and through host functions that receive a pointer to it. Operands therefore run left
 * to right, and an entry that is still needed after a further evaluation is copied first.
 */
#include "facet/evaluator.h"

#include <limits>
#include <memory>

namespace facet {

namespace {

using namespace ast;

// Maps an element type to the Value alternative that views arrays of it; bool arrays are bytes,
// hence std::uint8_t. A new element type needs an entry here, an ElementValue overload, a case
// under ArrayAccess and an instantiation at the end of the file.
template <typename E> struct ArrayOf;
template <> struct ArrayOf<std::uint8_t> { using Type = BoolArray; };
template <> struct ArrayOf<std::int32_t> { using Type = IntArray; };
template <> struct ArrayOf<float> { using Type = FloatArray; };

Value ElementValue(const std::uint8_t* p) { return Value(Int(*p)); }
Value ElementValue(const std::int32_t* p) { return Value(Int(*p)); }
Value ElementValue(const float* p) { return Value(Float(*p)); }

// Int arithmetic wraps modulo 2^32.
Int Wrap(std::uint32_t v) { return static_cast<Int>(v); }

enum class Arith { Add, Sub, Mul, Div };

Value Arithmetic(Arith op, const Value& a, const Value& b, const char* error) {
    const Int* ia = std::get_if<Int>(&a.variant());
    const Int* ib = std::get_if<Int>(&b.variant());
    if (ia && ib) {
        // Unsigned arithmetic is defined on overflow where signed is not: 2147483647 + 1 becomes
        // 2147483648, which Wrap turns into -2147483648.
        const auto ua = static_cast<std::uint32_t>(*ia);
        const auto ub = static_cast<std::uint32_t>(*ib);
        switch (op) {
        case Arith::Add: return Value(Wrap(ua + ub));
        case Arith::Sub: return Value(Wrap(ua - ub));
        case Arith::Mul: return Value(Wrap(ua * ub));
        case Arith::Div:
            if (*ib == 0) {
                throw RuntimeError("Division by zero");
            }
            // The quotient would be 2147483648, one more than Int can hold, and the signed
            // division would be undefined.
            if (*ia == std::numeric_limits<Int>::min() && *ib == -1) {
                throw RuntimeError("Integer overflow in division");
            }
            return Value(Int(*ia / *ib));
        }
    }
    const bool numA = ia || std::holds_alternative<Float>(a.variant());
    const bool numB = ib || std::holds_alternative<Float>(b.variant());
    if (!numA || !numB) {
        throw SyntaxError(error);
    }
    const Float fa = ia ? static_cast<Float>(*ia) : std::get<Float>(a.variant());
    const Float fb = ib ? static_cast<Float>(*ib) : std::get<Float>(b.variant());
    switch (op) {
    case Arith::Add: return Value(Float(fa + fb));
    case Arith::Sub: return Value(Float(fa - fb));
    case Arith::Mul: return Value(Float(fa * fb));
    case Arith::Div: break;
    }
    return Value(Float(fa / fb));
}

// The reference points into the table, so it must not be used after an evaluation or host call
// that could replace or erase the entry.
const Value& Lookup(VariableTable& variables, const std::string& name) {
    const auto it = variables.find(name);
    if (it == variables.end()) {
        throw SyntaxError("Unknown variable " + name);
    }
    return it->second;
}

// Runs the host function stored under the called name; a name bound to another kind of value fails
// like an unknown one. Arguments are evaluated before their number is checked, so their
// assignments take effect even when the call is then refused.
Value CallHost(VariableTable& variables, const FunctionCallNode& call) {
    const std::string& name = call.function->name;
    const auto it = variables.find(name);
    if (it == variables.end() || !std::holds_alternative<HostFunction>(it->second.variant())) {
        throw SyntaxError("Unsupported function call " + name);
    }
    // A copy: evaluating the arguments may change the table.
    const HostFunction function = std::get<HostFunction>(it->second.variant());
    std::vector<std::unique_ptr<Value>> owned;
    if (call.arguments) {
        owned.reserve(call.arguments->size());
        for (const auto& argument : *call.arguments) {
            owned.push_back(std::make_unique<Value>(FacetEvaluate(variables, argument)));
        }
    }
    if (owned.size() > kMaxHostArguments) {
        return Value();
    }
    // Call passes exactly `arity` pointers, so a shorter list would hand the host null pointers
    // and a longer one would lose arguments.
    if (owned.size() != function.arity) {
        throw SyntaxError("Wrong number of arguments for function " + name);
    }
    Value* args[kMaxHostArguments] = {};
    for (std::size_t i = 0; i < owned.size(); ++i) {
        args[i] = owned[i].get();
    }
    // The result is taken over at once so that it is freed after its content has been moved out;
    // null becomes None.
    std::unique_ptr<Value> result(function.Call(&variables, args));
    return result ? std::move(*result) : Value();
}

Value EvaluateNode(VariableTable& variables, const ASTNode& node) {
    switch (node.kind()) {
    case NodeKind::Variable: {
        const Value& value = Lookup(variables, std::get<VariableNode>(node.node).name);
        // A host function can be reached only through a call, and a variable that was assigned the
        // None of a call without result fails when read. Other kinds are copied, which for an
        // array copies the view, not the elements.
        switch (value.kind()) {
        case ValueKind::None:
        case ValueKind::Range:
        case ValueKind::LoopBinding:
        case ValueKind::HostFunction: throw SyntaxError("Unsupported type");
        default: return value;
        }
    }
    case NodeKind::Integer: return Value(Int(std::get<IntegerNode>(node.node).value));
    case NodeKind::Float: return Value(Float(std::get<FloatNode>(node.node).value));
    case NodeKind::String: return Value(std::get<StringNode>(node.node).value);
    case NodeKind::ArrayAccess: {
        const auto& access = std::get<ArrayAccessNode>(node.node);
        const Value& value = Lookup(variables, access.variable->name);
        switch (value.kind()) {
        case ValueKind::BoolArray: return FacetIndexArray<std::uint8_t>(variables, access);
        case ValueKind::IntArray: return FacetIndexArray<std::int32_t>(variables, access);
        case ValueKind::FloatArray: return FacetIndexArray<float>(variables, access);
        default: throw SyntaxError("Invalid array access");
        }
    }
    case NodeKind::FunctionCall: return CallHost(variables, std::get<FunctionCallNode>(node.node));
    case NodeKind::Assign: {
        const auto& assign = std::get<AssignNode>(node.node);
        // The right side runs first, so x = x + 1 reads the old x and fails if there is none.
        Value value = FacetEvaluate(variables, assign.value);
        switch (value.kind()) {
        case ValueKind::Range:
        case ValueKind::String:
        case ValueKind::LoopBinding: throw SyntaxError("Invalid assign operation");
        default: break;
        }
        // Replaces an existing entry whatever its kind, host-supplied ones included. The
        // assignment itself yields None, which does not hold as a condition.
        variables.insert_or_assign(assign.name, std::move(value));
        return Value();
    }
    case NodeKind::Or:
    case NodeKind::And: {
        const bool isOr = node.kind() == NodeKind::Or;
        const NodePtr& l = isOr ? std::get<OrNode>(node.node).left : std::get<AndNode>(node.node).left;
        const NodePtr& r = isOr ? std::get<OrNode>(node.node).right : std::get<AndNode>(node.node).right;
        // Both sides always run, so their assignments and calls take effect.
        const Value a = FacetEvaluate(variables, l);
        const Value b = FacetEvaluate(variables, r);
        // Only Floats are refused; other kinds that are not Int 1 count as false, so 2 || 0 gives
        // 0 and 2 || 1 gives 1.
        if (std::holds_alternative<Float>(a.variant()) || std::holds_alternative<Float>(b.variant())) {
            throw SyntaxError(isOr ? "Invalid OR operation, float are not supported"
                                   : "Invalid AND operation, float are not supported");
        }
        const bool result = isOr ? (FacetHolds(a) || FacetHolds(b)) : (FacetHolds(a) && FacetHolds(b));
        return Value(Int(result ? 1 : 0));
    }
    case NodeKind::If: {
        const auto& expr = std::get<IfNode>(node.node);
        // Conditions are tried in order and only the chosen branch is evaluated, so assignments
        // and calls in the others have no effect.
        if (FacetHolds(FacetEvaluate(variables, expr.condition))) {
            return FacetEvaluate(variables, expr.thenBranch);
        }
        if (expr.elseIfs) {
            for (const auto& arm : *expr.elseIfs) {
                if (arm && FacetHolds(FacetEvaluate(variables, arm->condition))) {
                    return FacetEvaluate(variables, arm->body);
                }
            }
        }
        if (!expr.elseBranch) {
            throw SyntaxError("Invalid IF condition");
        }
        return FacetEvaluate(variables, expr.elseBranch);
    }
    case NodeKind::Equal: {
        const auto& eq = std::get<EqualNode>(node.node);
        const Value a = FacetEvaluate(variables, eq.left);
        const Value b = FacetEvaluate(variables, eq.right);
        // Both sides must be Int or both Float: 1 == 1.0 is an error rather than a conversion as
        // in Arithmetic.
        if (const Int* ia = std::get_if<Int>(&a.variant())) {
            if (const Int* ib = std::get_if<Int>(&b.variant())) {
                return Value(Int(*ia == *ib ? 1 : 0));
            }
        } else if (const Float* fa = std::get_if<Float>(&a.variant())) {
            if (const Float* fb = std::get_if<Float>(&b.variant())) {
                return Value(Int(*fa == *fb ? 1 : 0));
            }
        }
        throw SyntaxError("Invalid EQUAL operation");
    }
    case NodeKind::Add: {
        const auto& add = std::get<AddNode>(node.node);
        const Value a = FacetEvaluate(variables, add.left);
        const Value b = FacetEvaluate(variables, add.right);
        const String* sa = std::get_if<String>(&a.variant());
        const String* sb = std::get_if<String>(&b.variant());
        if (sa && sb) {
            return Value(*sa + *sb);
        }
        return Arithmetic(Arith::Add, a, b, "Invalid ADD operation");
    }
    case NodeKind::Sub: {
        const auto& n = std::get<SubNode>(node.node);
        const Value a = FacetEvaluate(variables, n.left);
        const Value b = FacetEvaluate(variables, n.right);
        return Arithmetic(Arith::Sub, a, b, "Invalid SUB operation");
    }
    case NodeKind::Mul: {
        const auto& n = std::get<MulNode>(node.node);
        const Value a = FacetEvaluate(variables, n.left);
        const Value b = FacetEvaluate(variables, n.right);
        return Arithmetic(Arith::Mul, a, b, "Invalid MUL operation");
    }
    case NodeKind::Div: {
        const auto& n = std::get<DivNode>(node.node);
        const Value a = FacetEvaluate(variables, n.left);
        const Value b = FacetEvaluate(variables, n.right);
        return Arithmetic(Arith::Div, a, b, "Invalid DIV operation");
    }
    case NodeKind::In: {
        const auto& in = std::get<InNode>(node.node);
        if (!in.left) {
            throw std::bad_variant_access();
        }
        // The name is bound, not looked up.
        std::string name = std::get<VariableNode>(in.left->node).name;
        // The table entry of that name is not touched: the name travels with the iterable in the
        // LoopBinding, for the receiver to give it values.
        Value right = FacetEvaluate(variables, in.right);
        switch (right.kind()) {
        case ValueKind::Range:
            return Value(LoopBinding{std::move(name), Iterable(std::get<Range>(right.variant()))});
        case ValueKind::BoolArray:
            return Value(LoopBinding{std::move(name), Iterable(std::get<BoolArray>(right.variant()))});
        case ValueKind::IntArray:
            return Value(LoopBinding{std::move(name), Iterable(std::get<IntArray>(right.variant()))});
        case ValueKind::FloatArray:
            return Value(LoopBinding{std::move(name), Iterable(std::get<FloatArray>(right.variant()))});
        default: throw SyntaxError("Invalid IN operation");
        }
    }
    case NodeKind::Range: {
        const auto& range = std::get<RangeNode>(node.node);
        const Value a = FacetEvaluate(variables, range.start);
        const Value b = FacetEvaluate(variables, range.end);
        const Int* ia = std::get_if<Int>(&a.variant());
        const Int* ib = std::get_if<Int>(&b.variant());
        if (!ia || !ib) {
            throw SyntaxError("Invalid range");
        }
        // The order of the bounds is not checked, and whether the end is included is up to the
        // code that walks the Range.
        return Value(Range{*ia, *ib});
    }
    case NodeKind::Not: {
        const Value v = FacetEvaluate(variables, std::get<NotNode>(node.node).operand);
        const Int* i = std::get_if<Int>(&v.variant());
        if (!i) {
            throw SyntaxError("Invalid NOT operation");
        }
        // Only 0 gives 1, so !2 is 0 although 2 itself does not hold as a condition.
        return Value(Int(*i == 0 ? 1 : 0));
    }
    case NodeKind::ElseIf: break;
    }
    return Value(Int(0));
}

} // namespace

// An absent node counts as Int 0, which is false in a condition.
Value FacetEvaluate(VariableTable& variables, const NodePtr& node) {
    if (!node) {
        return Value(Int(0));
    }
    return EvaluateNode(variables, *node);
}

// As many indices as dimensions give one element, fewer give a view of the remaining dimensions.
// With dimensions {2, 3, 4}, a[1][2][3] is element 23 and a[1] is a {3, 4} view that starts at
// element 12.
template <typename E> Value FacetIndexArray(VariableTable& variables, const ArrayAccessNode& node) {
    using Array = typename ArrayOf<E>::Type;
    const std::string& name = node.variable->name;
    const Value& bound = Lookup(variables, name);
    const Array* found = std::get_if<Array>(&bound.variant());
    if (!found) {
        throw SyntaxError(name + " is not an array");
    }
    // A copy: evaluating the indices may change the table.
    const Array array = *found;
    const std::size_t d = array.dimensions.size();
    const std::size_t n = node.indices ? node.indices->size() : 0;
    if (n == d) {
        if (n < 1 || n > 4) {
            throw SyntaxError("We dont support array indexes bigger than 4");
        }
    } else {
        if (n < 1 || n > 3) {
            throw SyntaxError("We dont support array indexes bigger than 3");
        }
        if (n > d) {
            throw SyntaxError("Too many array indexes for " + name);
        }
    }
    std::uint64_t indices[4] = {};
    for (std::size_t i = 0; i < n; ++i) {
        // All indices are evaluated before the first is checked. Each must be an Int; std::get
        // throws std::bad_variant_access for a Float.
        const Value v = FacetEvaluate(variables, (*node.indices)[i]);
        // Widened with the sign, so a negative index is out of range.
        indices[i] = static_cast<std::uint64_t>(static_cast<std::int64_t>(std::get<Int>(v.variant())));
    }
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Each index is checked against its own dimension: in a {2, 3} array a[0][5] would give
        // offset 5, inside the storage but in the wrong row. A dimension of 0 refuses every index.
        if (indices[i] >= array.dimensions[i]) {
            throw RuntimeError("Index out of bounds");
        }
        offset = offset * array.dimensions[i] + indices[i];
    }
    if (n == d) {
        return ElementValue(array.data + offset);
    }
    std::vector<std::uint64_t> rest(array.dimensions.begin() + static_cast<std::ptrdiff_t>(n),
        array.dimensions.end());
    // So far the offset counts blocks of the remaining dimensions; multiplying turns it into
    // elements, for a[1] above 1 * 3 * 4 = 12.
    for (const std::uint64_t dim : rest) {
        offset *= dim;
    }
    return Value(Array(array.data + offset, std::move(rest)));
}

// The template body is visible only in this file, so the instantiations that other files link
// against are made here.
template Value FacetIndexArray<std::uint8_t>(VariableTable&, const ArrayAccessNode&);
template Value FacetIndexArray<std::int32_t>(VariableTable&, const ArrayAccessNode&);
template Value FacetIndexArray<float>(VariableTable&, const ArrayAccessNode&);

} // namespace facet
