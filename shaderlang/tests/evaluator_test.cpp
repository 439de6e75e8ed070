/*
 * Evaluates expressions given as text against a table of host variables and checks the type, value
 * or error that comes out. Eval parses the text and runs the tree on vars, and Error does the same
 * but turns the exception into a string. The table lives as long as one test, so what one Eval
 * assigns, or a host function writes, is there for the next. The counter gCalls shows whether a
 * host function really ran.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "facet/evaluator.h"

namespace facet {
namespace {

// Host data shared by the cases: b is a 2 x 2 bool array, a a 2 x 2 x 4 int array.
const std::uint8_t kBools[4] = {0, 1, 1, 0};
// Each element equals its own index, so a value read back shows the flat offset used: a[1][0][2]
// is 1*8 + 0*4 + 2 = 10.
const std::int32_t kInts[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const float kFloats[2] = {0.5f, 1.5f};

int gCalls = 0;
Value* Count(VariableTable*, Value*) {
    ++gCalls;
    return new Value(Int(1));
}
Value* Silent(VariableTable*, Value*) { return nullptr; }
Value* Join(VariableTable* table, Value* a, Value* b) {
    (*table)["joined"] = Value(Int(1));
    return new Value(std::get<String>(a->variant()) + std::get<String>(b->variant()));
}
// Takes twenty arguments and returns the last one, so an argument that is dropped or shifted on
// the way changes the result.
Value* Many(VariableTable*, Value*, Value*, Value*, Value*, Value*, Value*, Value*, Value*, Value*,
    Value*, Value*, Value*, Value*, Value*, Value*, Value*, Value*, Value*, Value*, Value* last) {
    return new Value(*last);
}

class Evaluate : public testing::Test {
protected:
    Evaluate() {
        vars["s"] = Value(Int(1));
        vars["t"] = Value(Int(0));
        vars["two"] = Value(Int(2));
        vars["x"] = Value(Float(2.5f));
        vars["str"] = Value(String("ab"));
        vars["b"] = Value(BoolArray(kBools, {2, 2}));
        vars["a"] = Value(IntArray(kInts, {2, 2, 4}));
        vars["fl"] = Value(FloatArray(kFloats, {2}));
        vars["none"] = Value();
        vars["f"] = Value(HostFunction(&Count));
        vars["silent"] = &Silent; // a plain function converts on its own
        vars["join"] = Value(HostFunction(&Join));
        vars["many"] = Value(HostFunction(&Many));
        // The table is new for each test because the fixture is, but gCalls is a global and would
        // keep the count of the test before.
        gCalls = 0;
    }
    Value Eval(const std::string& text) { return FacetEvaluate(vars, FacetParseText(text)); }
    // The prefix records which exception type was thrown, so one string compare checks type and
    // message together. A type without a handler here leaves the function and fails the test.
    std::string Error(const std::string& text) {
        try {
            Eval(text);
        } catch (const SyntaxError& e) {
            return std::string("S:") + e.what();
        } catch (const RuntimeError& e) {
            return std::string("R:") + e.what();
        } catch (const std::bad_variant_access&) {
            return "bad_variant_access";
        }
        return "no error";
    }

    VariableTable vars;
};

TEST_F(Evaluate, IntResults) {
    // For && and if, only 1 counts as true: two && 1 gives 0, and if two takes its else branch.
    // Yet !two is 0 as well, since only 0 negates to 1. Integer arithmetic wraps at 32 bits: 65536
    // * 65536 is 2^32 and leaves 0, and 0 - 2147483647 - 2 comes round to 2147483647. Division
    // drops the fraction towards zero, so -7 / 2 is -3.
    const std::pair<const char*, Int> cases[] = {
        {"s && !t", 1}, {"s || t", 1}, {"!s", 0}, {"two && 1", 0}, {"!two", 0}, {"!t", 1},
        {"t || t", 0}, {"two || s", 1}, {"7 / 2", 3}, {"(0 - 7) / 2", -3}, {"1 == 1", 1},
        {"1 == 2", 0}, {"x == 2.5", 1}, {"2147483647 + 1", -2147483647 - 1}, {"65536 * 65536", 0},
        {"0 - 2147483647 - 2", 2147483647}, {"true + true", 2},
        {"if t then 1 elseif s then 2 else 3", 2}, {"if two then 1 else 4", 4},
        {"b[1][0]", 1}, {"b[0][0]", 0}, {"a[1][0][2]", 10}, {"a[0][1][3]", 7},
    };
    for (const auto& [text, expected] : cases) {
        const Value v = Eval(text);
        ASSERT_TRUE(std::holds_alternative<Int>(v.variant())) << text;
        EXPECT_EQ(std::get<Int>(v.variant()), expected) << text;
    }
}

TEST_F(Evaluate, FloatAndStringResults) {
    // An Int mixed with a Float gives a Float. These results are exact in binary, which is why
    // plain equality is enough.
    const std::pair<const char*, Float> floats[] = {
        {"7.0 / 2", 3.5f}, {"1 + 2.5", 3.5f}, {"x * 2", 5.0f}, {"x - 3", -0.5f}, {"fl[1]", 1.5f},
    };
    for (const auto& [text, expected] : floats) {
        const Value v = Eval(text);
        ASSERT_TRUE(std::holds_alternative<Float>(v.variant())) << text;
        EXPECT_EQ(std::get<Float>(v.variant()), expected) << text;
    }
    // Float division by zero follows IEEE rules and gives infinity, while the same division on
    // Ints is an error (see 7 / 0 in the Errors cases).
    EXPECT_TRUE(std::isinf(std::get<Float>(Eval("1.0 / 0").variant())));
    EXPECT_EQ(std::get<Int>(Eval("(0.0 / 0) == (0.0 / 0)").variant()), 0); // NaN equals nothing
    EXPECT_EQ(std::get<String>(Eval("str + \"c\" + str").variant()), "abcab");
    EXPECT_EQ(std::get<String>(Eval("join(str, \"!\")").variant()), "ab!");
}

TEST_F(Evaluate, SubArraysShareHostStorage) {
    const Value row = Eval("a[1]");
    const auto& ints = std::get<IntArray>(row.variant());
    EXPECT_EQ(ints.dimensions, (std::vector<std::uint64_t>{2, 4}));
    // Row 1 skips 2 * 4 = 8 elements. Comparing pointers, not contents, proves that nothing was
    // copied; the next index adds 1 * 4 and lands on kInts + 12.
    EXPECT_EQ(ints.data, kInts + 8);
    const Value innerValue = Eval("a[1][1]");
    const auto& inner = std::get<IntArray>(innerValue.variant());
    EXPECT_EQ(inner.data, kInts + 12);
    EXPECT_EQ(inner.dimensions, (std::vector<std::uint64_t>{4}));
    const Value boolValue = Eval("b[1]");
    const auto& bools = std::get<BoolArray>(boolValue.variant());
    EXPECT_EQ(bools.data, kBools + 2);
    // A variable copied from a sub-array indexes the same elements.
    Eval("r = a[1]");
    EXPECT_EQ(std::get<Int>(Eval("r[1][3]").variant()), 15);
}

TEST_F(Evaluate, AssignmentsYieldNoneAndPersist) {
    EXPECT_TRUE(std::holds_alternative<None>(Eval("k = 4").variant()));
    EXPECT_EQ(std::get<Int>(Eval("k + 1").variant()), 5);
    Eval("k = x");
    EXPECT_EQ(std::get<Float>(vars.at("k").variant()), 2.5f);
    // Both operands always run.
    Eval("(p = 1) || (q = 2)");
    EXPECT_EQ(vars.count("p") + vars.count("q"), 2u);
    // s is already 1, so the result is settled before f is reached, and the count still goes up.
    Eval("s || f(1)");
    EXPECT_EQ(gCalls, 1);
    // Only the chosen branch of an if-expression runs.
    Eval("if s then 0 else f(1)");
    EXPECT_EQ(gCalls, 1);
}

TEST_F(Evaluate, HostCalls) {
    EXPECT_TRUE(std::holds_alternative<None>(Eval("silent(1)").variant()));
    EXPECT_EQ(std::get<Int>(Eval("many(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20)").variant()), 20);
    // More than 20 arguments: the function is not called.
    EXPECT_TRUE(std::holds_alternative<None>(
        Eval("f(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21)").variant()));
    // f takes one argument, yet 21 of them give None, not the wrong-number error that silent()
    // gets in the Errors cases.
    EXPECT_EQ(gCalls, 0);
    // The function may change the table.
    Eval("join(\"a\", \"b\")");
    EXPECT_EQ(vars.count("joined"), 1u);
}

TEST_F(Evaluate, LoopBindings) {
    const Value v = Eval("i in 0..3");
    const auto& binding = std::get<LoopBinding>(v.variant());
    EXPECT_EQ(binding.name, "i");
    const auto& range = std::get<Range>(binding.iterable);
    EXPECT_EQ(range.start, 0);
    EXPECT_EQ(range.end, 3);
    EXPECT_EQ(vars.count("i"), 0u);
    const Value arrayBinding = Eval("e in b[1]");
    const auto& overArray = std::get<LoopBinding>(arrayBinding.variant());
    EXPECT_EQ(std::get<BoolArray>(overArray.iterable).data, kBools + 2);
    EXPECT_EQ(std::get<Range>(std::get<LoopBinding>(Eval("i in (0 - 2)..two").variant()).iterable).start, -2);
}

TEST_F(Evaluate, Errors) {
    // Some cases need a detour. The index -1 is first stored in n, because brackets take no bare
    // arithmetic, and the left operand of || runs before the right one uses n. Dividing
    // -2147483648 by -1 would give 2147483648, one more than an Int holds, so it has an error of
    // its own. Indexing with a Float, or looping with something other than a name before in,
    // surfaces as std::bad_variant_access.
    const std::pair<const char*, const char*> cases[] = {
        {"missing", "S:Unknown variable missing"},
        {"missing[0]", "S:Unknown variable missing"},
        {"none", "S:Unsupported type"},
        {"f", "S:Unsupported type"},
        {"s[0]", "S:Invalid array access"},
        {"str[0]", "S:Invalid array access"},
        {"b[2][0]", "R:Index out of bounds"},
        {"b[0][2]", "R:Index out of bounds"},
        {"(n = 0 - 1) || b[n][0]", "R:Index out of bounds"},
        {"a[0][0][0][0][0]", "S:We dont support array indexes bigger than 3"},
        {"fl[0][0]", "S:Too many array indexes for fl"},
        {"b[x][0]", "bad_variant_access"},
        {"s(1)", "S:Unsupported function call s"},
        {"nope(1)", "S:Unsupported function call nope"},
        {"silent()", "S:Wrong number of arguments for function silent"},
        {"k = \"text\"", "S:Invalid assign operation"},
        {"k = 0..2", "S:Invalid assign operation"},
        {"k = (i in 0..2)", "S:Invalid assign operation"},
        {"x && s", "S:Invalid AND operation, float are not supported"},
        {"s || x", "S:Invalid OR operation, float are not supported"},
        {"1 == 1.0", "S:Invalid EQUAL operation"},
        {"str == str", "S:Invalid EQUAL operation"},
        {"str + 1", "S:Invalid ADD operation"},
        {"str - str", "S:Invalid SUB operation"},
        {"b * 2", "S:Invalid MUL operation"},
        {"str / 2", "S:Invalid DIV operation"},
        {"7 / 0", "R:Division by zero"},
        {"(0 - 2147483647 - 1) / (0 - 1)", "R:Integer overflow in division"},
        {"2 in 0..3", "bad_variant_access"},
        {"i in s", "S:Invalid IN operation"},
        {"1..x", "S:Invalid range"},
        {"!x", "S:Invalid NOT operation"},
        {"!str", "S:Invalid NOT operation"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(Error(text), message) << text;
    }
}

TEST_F(Evaluate, IfWithoutArmAndElseAndNullNodes) {
    // The parser always gives an else branch; a tree built by hand may not.
    auto node = ast::MakeNode(ast::IfNode{ast::MakeNode(ast::IntegerNode{0}),
        ast::MakeNode(ast::IntegerNode{1}),
        std::make_shared<std::vector<std::shared_ptr<ast::ElseIfNode>>>(), nullptr});
    // The condition is 0, there are no arms and the else is null, so no branch is left to give a
    // value.
    EXPECT_THROW(FacetEvaluate(vars, node), SyntaxError);
    // A null tree and a lone ElseIfNode both evaluate to Int 0 instead of throwing.
    EXPECT_EQ(std::get<Int>(FacetEvaluate(vars, nullptr).variant()), 0);
    EXPECT_EQ(std::get<Int>(FacetEvaluate(vars, ast::MakeNode(ast::ElseIfNode{})).variant()), 0);
}

} // namespace
} // namespace facet
