/*
 * Parses expressions and checks the shape of the tree, the exception thrown for bad input, the
 * nesting limit and the printed dump. Show turns a tree into a compact string by visiting the node
 * variant and calling itself for the children, so each expected tree fits on one line.
 * FacetParseText does the lexing and parsing in one call; one test runs the two steps by hand to
 * see where the parser stops.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>

#include "facet/ast.h"

namespace facet {
namespace {

using namespace ast;

// Declared ahead because List and Show call each other.
std::string Show(const NodePtr& node);

// The head comes first and each item brings its own comma, so a call without arguments prints as
// Call(f) and o_c[c][0][2] as Index(o_c,c,0,2).
std::string List(const char* name, const std::vector<NodePtr>& items, std::string head) {
    std::string out = std::string(name) + "(" + head;
    for (const auto& item : items) {
        out += ',';
        out += Show(item);
    }
    return out + ")";
}

// Compact form of a tree: Kind(children...), names and literals bare.
std::string Show(const NodePtr& node) {
    // Child pointers may be null, and printing them as a word keeps a missing branch visible in
    // the compared string.
    if (!node) {
        return "null";
    }
    return std::visit(
        [](const auto& n) -> std::string {
            using N = std::decay_t<decltype(n)>;
            auto two = [](const char* k, const NodePtr& a, const NodePtr& b) {
                return std::string(k) + "(" + Show(a) + "," + Show(b) + ")";
            };
            if constexpr (std::is_same_v<N, VariableNode>) {
                return n.name;
            } else if constexpr (std::is_same_v<N, IntegerNode>) {
                return std::to_string(n.value);
            } else if constexpr (std::is_same_v<N, FloatNode>) {
                std::ostringstream s;
                // The suffix keeps floats apart from integers: the stream prints 1. as plain 1,
                // which would look like an IntegerNode.
                s << n.value << "f";
                return s.str();
            } else if constexpr (std::is_same_v<N, StringNode>) {
                return "\"" + n.value + "\"";
            } else if constexpr (std::is_same_v<N, ArrayAccessNode>) {
                return List("Index", *n.indices, n.variable->name);
            } else if constexpr (std::is_same_v<N, FunctionCallNode>) {
                return List("Call", *n.arguments, n.function->name);
            } else if constexpr (std::is_same_v<N, AssignNode>) {
                return "Assign(" + n.name + "," + Show(n.value) + ")";
            } else if constexpr (std::is_same_v<N, OrNode>) {
                return two("Or", n.left, n.right);
            } else if constexpr (std::is_same_v<N, AndNode>) {
                return two("And", n.left, n.right);
            } else if constexpr (std::is_same_v<N, EqualNode>) {
                return two("Equal", n.left, n.right);
            } else if constexpr (std::is_same_v<N, AddNode>) {
                return two("Add", n.left, n.right);
            } else if constexpr (std::is_same_v<N, SubNode>) {
                return two("Sub", n.left, n.right);
            } else if constexpr (std::is_same_v<N, MulNode>) {
                return two("Mul", n.left, n.right);
            } else if constexpr (std::is_same_v<N, DivNode>) {
                return two("Div", n.left, n.right);
            } else if constexpr (std::is_same_v<N, InNode>) {
                return two("In", n.left, n.right);
            } else if constexpr (std::is_same_v<N, RangeNode>) {
                return two("Range", n.start, n.end);
            } else if constexpr (std::is_same_v<N, NotNode>) {
                return "Not(" + Show(n.operand) + ")";
            } else if constexpr (std::is_same_v<N, IfNode>) {
                std::string out = "If(" + Show(n.condition) + "," + Show(n.thenBranch);
                for (const auto& arm : *n.elseIfs) {
                    out += ",Elif(" + Show(arm->condition) + "," + Show(arm->body) + ")";
                }
                return out + "," + Show(n.elseBranch) + ")";
            } else {
                // Reached by node kinds without a branch above, so a new kind shows up as a
                // question mark in a failing compare instead of breaking the build.
                return "?";
            }
        },
        node->node);
}

TEST(Parser, Trees) {
    // The grouping changes results, not just shapes: 3 * 5 / 2 is 3 * (5 / 2), which is 6 with
    // integer division, where the usual order would give 7. Parsing stops quietly at the first
    // token it cannot use, so a b, a != b and f(x)[0] keep only their front part. Brackets hold a
    // single operand, so a sum used as an index needs parentheses, as in a[(i + 1)]. The literals
    // true and false become the integers 1 and 0.
    const std::pair<const char*, const char*> cases[] = {
        // Precedence: "*" binds loosest of the arithmetic operators, "-" tightest.
        {"a * b + c", "Mul(a,Add(b,c))"},
        {"a * b / c", "Mul(a,Div(b,c))"},
        {"3 * 5 / 2", "Mul(3,Div(5,2))"},
        {"a / b * c", "Mul(Div(a,b),c)"},
        {"a + b - c", "Add(a,Sub(b,c))"},
        {"a - b - c", "Sub(Sub(a,b),c)"},
        {"(i * 2) + j", "Add(Mul(i,2),j)"},
        {"i in 0..n", "In(i,Range(0,n))"},
        {"a == b + 1", "Equal(a,Add(b,1))"},
        {"!a && b", "And(Not(a),b)"},
        {"!a == b", "Equal(Not(a),b)"},
        {"!!a", "Not(Not(a))"},
        {"!o_textures[i]", "Not(Index(o_textures,i))"},
        {"o_three_point_filtering && (o_textures[0] || o_textures[1])",
            "And(o_three_point_filtering,Or(Index(o_textures,0),Index(o_textures,1)))"},
        {"a = b || c", "Assign(a,Or(b,c))"},
        {"(a) = 1", "Assign(a,1)"},
        {"a = (b = c)", "Assign(a,Assign(b,c))"},
        {"true", "1"},
        {"false", "0"},
        {"1", "1"},
        {"2147483647", "2147483647"},
        {"1.5 + 1.", "Add(1.5f,1f)"},
        {"\"x\" + s", "Add(\"x\",s)"},
        {"a != b", "a"},
        {"a b", "a"},
        {"0 - 1", "Sub(0,1)"},
        {"o_c[c][0][2]", "Index(o_c,c,0,2)"},
        {"a[(i + 1)]", "Index(a,Add(i,1))"},
        {"f()", "Call(f)"},
        {"f(a,)", "Call(f,a)"},
        {"f(x)[0]", "Call(f,x)"},
        {"append_formula(o_c[c], false, c == 0)", "Call(append_formula,Index(o_c,c),0,Equal(c,0))"},
        {"if a then b elseif c then d else e", "If(a,b,Elif(c,d),e)"},
        {"if a then b else if c then d else e", "If(a,b,If(c,d,e))"},
        {"if a then 1 else 2 + 3", "If(a,1,Add(2,3))"},
        {"if a then if b then 1 else 2 else 3", "If(a,If(b,1,2),3)"},
    };
    for (const auto& [text, tree] : cases) {
        EXPECT_EQ(Show(FacetParseText(text)), tree) << "text: " << text;
    }
}

TEST(Parser, LeavesCurrentOnFirstUnusedToken) {
    Lexer lexer("a b");
    Parser parser(FacetLex(lexer));
    FacetParseExpression(parser);
    // Index 1 is the token b: the parser takes a and leaves the rest to its caller without an
    // error.
    EXPECT_EQ(parser.current, 1u);
}

// Syntax and Runtime errors carry the same text here, so the exception type is what tells them
// apart.
enum class Thrown { Syntax, Runtime, BadVariant, OutOfRange };

TEST(Parser, Errors) {
    // In these cases a missing operand or else branch gives Runtime, while a missing closing
    // bracket, comma or then gives Syntax. Only a plain name can be assigned to, and a chain such
    // as a = b = c has to be written a = (b = c), as in the Trees cases. The literal 2147483648 is
    // one above the largest 32-bit integer.
    const std::pair<const char*, Thrown> cases[] = {
        {"", Thrown::Runtime},
        {"a +", Thrown::Runtime},
        {"-1", Thrown::Runtime},
        {")", Thrown::Runtime},
        {"f(,)", Thrown::Runtime},
        {"if a then b", Thrown::Runtime},
        {"a[i + 1]", Thrown::Syntax},
        {"(a", Thrown::Syntax},
        {"a[0", Thrown::Syntax},
        {"f(a b)", Thrown::Syntax},
        {"if a b else c", Thrown::Syntax},
        {"if a then b elseif c d else e", Thrown::Syntax},
        {"a = b = c", Thrown::BadVariant},
        {"a[0] = 1", Thrown::BadVariant},
        {"1 = 2", Thrown::BadVariant},
        {"2147483648", Thrown::OutOfRange},
        {"1000000000000000000000000000000000000000000.0", Thrown::OutOfRange},
    };
    for (const auto& [text, kind] : cases) {
        Thrown got;
        try {
            FacetParseText(text);
            ADD_FAILURE() << "no error for " << text;
            // got has no value on this path, so the comparison after the handlers must be skipped.
            continue;
        } catch (const SyntaxError& e) {
            // Handlers are tried from the top, so this one has to come before std::runtime_error
            // to be counted as its own kind in case it derives from it.
            EXPECT_STREQ(e.what(), "Unexpected token") << text;
            got = Thrown::Syntax;
        } catch (const std::out_of_range&) {
            got = Thrown::OutOfRange;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Unexpected token") << text;
            got = Thrown::Runtime;
        } catch (const std::bad_variant_access&) {
            got = Thrown::BadVariant;
        }
        EXPECT_EQ(static_cast<int>(got), static_cast<int>(kind)) << text;
    }
}

TEST(Parser, DeepNestingIsRefusedInsteadOfExhaustingTheStack) {
    const std::string deepParens = std::string(100000, '(') + "a" + std::string(100000, ')');
    // This text has no brackets at all, but a long run of operators is refused with the same error
    // as real nesting.
    const std::string longChain = std::string("a") + [] {
        std::string s;
        for (int i = 0; i < 100000; ++i) {
            s += "+a";
        }
        return s;
    }();
    for (const std::string& text : {deepParens, std::string(100000, '!') + "a", longChain}) {
        try {
            FacetParseText(text);
            ADD_FAILURE() << "deep expression accepted";
        } catch (const SyntaxError& e) {
            EXPECT_STREQ(e.what(), "Expression nested too deeply");
        }
    }
    // Ordinary depths parse.
    EXPECT_EQ(Show(FacetParseText(std::string(50, '(') + "a" + std::string(50, ')'))), "a");
}

TEST(Parser, DumpWritesOneIndentedLinePerNode) {
    testing::internal::CaptureStdout();
    // The second argument is the starting depth, and each level adds one space, so the root line
    // begins with one space and the operand of NOT with three. Condition, then branch and else
    // branch follow each other at the same depth without labels.
    FacetDumpAst(FacetParseText("if !a then x[1] else 0..2.5"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        " IF\n  NOT\n   Variable: a\n  Array Access: x\n   Integer: 1\n  RANGE\n   Integer: 0\n"
        "   Float: 2.5\n");
}

} // namespace
} // namespace facet
