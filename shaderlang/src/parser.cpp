/*
 * Builds expression trees from tokens by recursive descent and can print them. FacetParseText runs
 * the lexer and hands its tokens to a Parser; ParseLevel then combines operands by operator
 * precedence, while ParsePrimary reads one operand and goes back through ParseNested for full
 * expressions inside it. A Context carries the caller's Parser, whose `current` index moves
 * forward as tokens are taken, and the nesting count of this one parse. Nodes travel upwards as
 * Parsed values together with their height, so a tree that is too deep is refused while it is
 * being built.
 */
#include <algorithm>
#include <charconv>
#include <iostream>
#include <stdexcept>

#include "facet/ast.h"

namespace facet {

namespace {

using namespace ast;

// Bounds on the recursion of parsing and, through the height of the tree, of evaluation and
// destruction; far beyond what any shader expression needs.
constexpr unsigned kMaxNesting = 64;
// Nesting alone does not bound the height, because a chain such as 1 + 1 + 1 deepens the tree on
// its left without nesting. A chain of 256 operands has height 256 and is accepted; one more is
// refused.
constexpr unsigned kMaxHeight = 256;

// A subtree with its height, counted in nodes along the longest path; a leaf has 1.
struct Parsed {
    NodePtr node;
    unsigned height = 1;
};

// Lives for one parse. `nesting` is raised before a recursion and lowered after it; a throw skips
// the lowering, but then the Context is gone too.
struct Context {
    Parser& parser;
    unsigned nesting = 0;

    // Past the last token this reports END_OF_INPUT, so an empty list, or one without that token,
    // is never read out of bounds.
    const Token& Peek() const {
        static const Token end{TokenType::END_OF_INPUT, std::string()};
        return parser.current < parser.tokens.size() ? parser.tokens[parser.current] : end;
    }
    bool At(TokenType type) const { return Peek().type == type; }
    const Token& Take() {
        const Token& token = Peek();
        if (parser.current < parser.tokens.size()) {
            ++parser.current;
        }
        return token;
    }
    void Require(TokenType type) {
        if (!At(type)) {
            throw SyntaxError("Unexpected token");
        }
        Take();
    }
};

// Places a node one above its tallest child: two leaves of height 1 make a node of height 2.
Parsed Make(NodePtr node, unsigned childHeight) {
    if (childHeight >= kMaxHeight) {
        throw SyntaxError("Expression nested too deeply");
    }
    return Parsed{std::move(node), childHeight + 1};
}

Parsed ParseLevel(Context& ctx, int level);
Parsed ParsePrimary(Context& ctx);

// A nested full expression (inside parentheses, an argument list or an if-expression).
Parsed ParseNested(Context& ctx) {
    if (++ctx.nesting > kMaxNesting) {
        throw SyntaxError("Expression nested too deeply");
    }
    Parsed parsed = ParseLevel(ctx, 1);
    --ctx.nesting;
    return parsed;
}

template <typename T> Parsed Binary(Parsed left, Parsed right) {
    const unsigned h = std::max(left.height, right.height);
    return Make(MakeNode(T{std::move(left.node), std::move(right.node)}), h);
}

// Precedence of a binary operator token (1 loosest, 10 tightest), 0 for any other token.
int LevelOf(TokenType type) {
    // The numbers are also the case labels in ParseLevel and must change together with them. PLUS
    // binds tighter than MULTIPLY here, so 2 * 3 + 4 is 2 * (3 + 4) = 14. RANGE binds tightest, so
    // 0..n - 1 is (0..n) - 1, which evaluation refuses; such an end needs parentheses.
    switch (type) {
    case TokenType::ASSIGN: return 1;
    case TokenType::OR: return 2;
    case TokenType::AND: return 3;
    case TokenType::EQUAL: return 4;
    case TokenType::MULTIPLY: return 5;
    case TokenType::DIVIDE: return 6;
    case TokenType::PLUS: return 7;
    case TokenType::MINUS: return 8;
    case TokenType::IN: return 9;
    case TokenType::RANGE: return 10;
    default: return 0;
    }
}

// Operators from `level` up, each left-associative: precedence climbing gives the same trees as
// one recursive rule per level, with far fewer frames per operand.
Parsed ParseLevel(Context& ctx, int level) {
    Parsed tree = ParsePrimary(ctx);
    for (;;) {
        const int op = LevelOf(ctx.Peek().type);
        // An operator looser than `level` stays in the token list for the caller's loop to take.
        if (op == 0 || op < level) {
            return tree;
        }
        ctx.Take();
        if (op == 1) {
            // Only a plain name can be assigned to; anything else fails the variant access.
            std::string name = std::get<VariableNode>(tree.node->node).name;
            // Reading from level 2 stops at a further '='; the loop then finds an AssignNode on
            // its left, so a = b = c fails.
            Parsed value = ParseLevel(ctx, 2);
            tree = Make(MakeNode(AssignNode{std::move(name), std::move(value.node)}), value.height);
            continue;
        }
        // One level up keeps equal operators out of the right side: in 8 - 3 - 2 it reads just 3,
        // and the next round makes (8 - 3) - 2. For a range, level 11 leaves a bare operand.
        Parsed right = ParseLevel(ctx, op + 1);
        switch (op) {
        case 2: tree = Binary<OrNode>(std::move(tree), std::move(right)); break;
        case 3: tree = Binary<AndNode>(std::move(tree), std::move(right)); break;
        case 4: tree = Binary<EqualNode>(std::move(tree), std::move(right)); break;
        case 5: tree = Binary<MulNode>(std::move(tree), std::move(right)); break;
        case 6: tree = Binary<DivNode>(std::move(tree), std::move(right)); break;
        case 7: tree = Binary<AddNode>(std::move(tree), std::move(right)); break;
        case 8: tree = Binary<SubNode>(std::move(tree), std::move(right)); break;
        case 9: tree = Binary<InNode>(std::move(tree), std::move(right)); break;
        default: {
            const unsigned h = std::max(tree.height, right.height);
            tree = Make(MakeNode(RangeNode{std::move(tree.node), std::move(right.node)}), h);
            break;
        }
        }
    }
}

// Failures are thrown as the standard exceptions of std::stof, not as SyntaxError, in line with
// std::stoi in ParsePrimary, which throws std::out_of_range for 2147483648.
float ParseFloat(const std::string& text) {
    // from_chars is independent of the C locale's decimal point.
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        throw std::out_of_range("stof");
    }
    if (error != std::errc() || end == text.data()) {
        throw std::invalid_argument("stof");
    }
    return value;
}

// Reads one operand and leaves the operators after it to ParseLevel. A sign is not part of an
// operand, so minus one is written 0 - 1. A token that starts no operand raises std::runtime_error
// rather than SyntaxError.
Parsed ParsePrimary(Context& ctx) {
    const Token& token = ctx.Peek();
    switch (token.type) {
    case TokenType::LPAREN: {
        ctx.Take();
        Parsed inner = ParseNested(ctx);
        ctx.Require(TokenType::RPAREN);
        return inner;
    }
    case TokenType::INTEGER: {
        const std::int32_t value = std::stoi(ctx.Take().text);
        return Parsed{MakeNode(IntegerNode{value}), 1};
    }
    case TokenType::FLOAT: {
        const float value = ParseFloat(ctx.Take().text);
        return Parsed{MakeNode(FloatNode{value}), 1};
    }
    case TokenType::TRUE:
    case TokenType::FALSE: {
        const bool truth = ctx.Take().type == TokenType::TRUE;
        // true and false have no node of their own; as the integers 1 and 0 they work in
        // conditions and with ==.
        return Parsed{MakeNode(IntegerNode{truth ? 1 : 0}), 1};
    }
    case TokenType::STRING: {
        std::string text = ctx.Take().text;
        return Parsed{MakeNode(StringNode{std::move(text)}), 1};
    }
    case TokenType::NOT: {
        ctx.Take();
        // NOT takes a single operand, so !a == b is (!a) == b. It recurses without ParseNested and
        // has to count the nesting itself, or a long run of '!' would recurse without bound.
        if (++ctx.nesting > kMaxNesting) {
            throw SyntaxError("Expression nested too deeply");
        }
        Parsed operand = ParsePrimary(ctx);
        --ctx.nesting;
        return Make(MakeNode(NotNode{std::move(operand.node)}), operand.height);
    }
    case TokenType::IDENTIFIER: {
        auto variable = std::make_shared<VariableNode>(VariableNode{ctx.Take().text});
        if (ctx.At(TokenType::LBRACKET)) {
            auto indices = std::make_shared<std::vector<NodePtr>>();
            unsigned h = 0;
            // Consecutive brackets become one node with several indices, two for a[1][2]. Each
            // index is a single operand, so a sum needs parentheses: a[(i + 1)].
            do {
                ctx.Take();
                if (++ctx.nesting > kMaxNesting) {
                    throw SyntaxError("Expression nested too deeply");
                }
                Parsed index = ParsePrimary(ctx);
                --ctx.nesting;
                ctx.Require(TokenType::RBRACKET);
                h = std::max(h, index.height);
                indices->push_back(std::move(index.node));
            } while (ctx.At(TokenType::LBRACKET));
            return Make(MakeNode(ArrayAccessNode{std::move(variable), std::move(indices)}), h);
        }
        if (ctx.At(TokenType::LPAREN)) {
            ctx.Take();
            auto arguments = std::make_shared<std::vector<NodePtr>>();
            unsigned h = 0;
            // Empty parentheses give an empty list, not null, and a comma right before the closing
            // parenthesis is accepted.
            while (!ctx.At(TokenType::RPAREN)) {
                Parsed argument = ParseNested(ctx);
                h = std::max(h, argument.height);
                arguments->push_back(std::move(argument.node));
                if (!ctx.At(TokenType::COMMA)) {
                    break;
                }
                ctx.Take();
            }
            ctx.Require(TokenType::RPAREN);
            return Make(MakeNode(FunctionCallNode{std::move(variable), std::move(arguments)}), h);
        }
        return Parsed{MakeNode(VariableNode{std::move(variable->name)}), 1};
    }
    case TokenType::IF: {
        ctx.Take();
        Parsed condition = ParseNested(ctx);
        ctx.Require(TokenType::THEN);
        // Each part is a full expression read from the loosest level, so in "if c then 1 else 2 +
        // 3" the sum belongs to the else branch.
        Parsed thenBranch = ParseNested(ctx);
        unsigned h = std::max(condition.height, thenBranch.height);
        auto elseIfs = std::make_shared<std::vector<std::shared_ptr<ElseIfNode>>>();
        // The loop ends normally only with an else, so an if-expression without one is an error.
        // The list of arms may be empty but is not null.
        for (;;) {
            if (ctx.At(TokenType::ELSEIF)) {
                ctx.Take();
                Parsed armCondition = ParseNested(ctx);
                ctx.Require(TokenType::THEN);
                Parsed body = ParseNested(ctx);
                h = std::max({h, armCondition.height, body.height});
                elseIfs->push_back(std::make_shared<ElseIfNode>(
                    ElseIfNode{std::move(armCondition.node), std::move(body.node)}));
            } else if (ctx.At(TokenType::ELSE)) {
                ctx.Take();
                Parsed elseBranch = ParseNested(ctx);
                h = std::max(h, elseBranch.height);
                return Make(MakeNode(IfNode{std::move(condition.node), std::move(thenBranch.node),
                                std::move(elseIfs), std::move(elseBranch.node)}),
                    h);
            } else {
                throw std::runtime_error("Unexpected token");
            }
        }
    }
    default:
        throw std::runtime_error("Unexpected token");
    }
}

// A negative indent counts as 0; converted to std::size_t it would ask for a huge string.
void Line(int indent, const std::string& text) {
    std::cout << std::string(static_cast<std::size_t>(std::max(indent, 0)), ' ') << text
              << std::endl;
}

} // namespace

// Stops at the first token that cannot continue the expression and leaves parser.current there for
// the caller.
NodePtr FacetParseExpression(Parser& parser) {
    Context ctx{parser};
    return ParseLevel(ctx, 1).node;
}

NodePtr FacetParsePrimary(Parser& parser) {
    Context ctx{parser};
    return ParsePrimary(ctx).node;
}

NodePtr FacetParseText(const std::string& text) {
    Lexer lexer(text);
    Parser parser(FacetLex(lexer));
    return FacetParseExpression(parser);
}

// Prints children one space deeper than their parent. A null node prints nothing, which also
// covers a missing else branch; array and call nodes need non-null lists, as ParsePrimary builds
// them.
void FacetDumpAst(const NodePtr& node, int indent) {
    if (!node) {
        return;
    }
    auto binary = [&](const char* word, const NodePtr& left, const NodePtr& right) {
        Line(indent, word);
        FacetDumpAst(left, indent + 1);
        FacetDumpAst(right, indent + 1);
    };
    std::visit(
        [&](const auto& n) {
            using T = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<T, VariableNode>) {
                Line(indent, "Variable: " + n.name);
            } else if constexpr (std::is_same_v<T, IntegerNode>) {
                Line(indent, "Integer: " + std::to_string(n.value));
            } else if constexpr (std::is_same_v<T, FloatNode>) {
                // Streamed rather than passed through std::to_string, which would print 0.5 as
                // 0.500000.
                std::cout << std::string(static_cast<std::size_t>(std::max(indent, 0)), ' ')
                          << "Float: " << n.value << std::endl;
            } else if constexpr (std::is_same_v<T, ArrayAccessNode>) {
                Line(indent, "Array Access: " + n.variable->name);
                for (const auto& index : *n.indices) {
                    FacetDumpAst(index, indent + 1);
                }
            } else if constexpr (std::is_same_v<T, FunctionCallNode>) {
                Line(indent, "Call: " + n.function->name);
                for (const auto& argument : *n.arguments) {
                    FacetDumpAst(argument, indent + 1);
                }
            } else if constexpr (std::is_same_v<T, AssignNode>) {
                Line(indent, "Assign: " + n.name);
                FacetDumpAst(n.value, indent + 1);
            } else if constexpr (std::is_same_v<T, OrNode>) {
                binary("OR", n.left, n.right);
            } else if constexpr (std::is_same_v<T, AndNode>) {
                binary("AND", n.left, n.right);
            } else if constexpr (std::is_same_v<T, EqualNode>) {
                binary("EQUAL", n.left, n.right);
            } else if constexpr (std::is_same_v<T, AddNode>) {
                binary("ADD", n.left, n.right);
            } else if constexpr (std::is_same_v<T, SubNode>) {
                binary("SUB", n.left, n.right);
            } else if constexpr (std::is_same_v<T, DivNode>) {
                binary("DIV", n.left, n.right);
            } else if constexpr (std::is_same_v<T, MulNode>) {
                binary("MUL", n.left, n.right);
            } else if constexpr (std::is_same_v<T, InNode>) {
                binary("IN", n.left, n.right);
            } else if constexpr (std::is_same_v<T, RangeNode>) {
                binary("RANGE", n.start, n.end);
            } else if constexpr (std::is_same_v<T, IfNode>) {
                Line(indent, "IF");
                FacetDumpAst(n.condition, indent + 1);
                FacetDumpAst(n.thenBranch, indent + 1);
                if (n.elseIfs) {
                    for (const auto& arm : *n.elseIfs) {
                        FacetDumpAst(arm->condition, indent + 1);
                        FacetDumpAst(arm->body, indent + 1);
                    }
                }
                FacetDumpAst(n.elseBranch, indent + 1);
            } else if constexpr (std::is_same_v<T, NotNode>) {
                Line(indent, "NOT");
                FacetDumpAst(n.operand, indent + 1);
            } else if constexpr (std::is_same_v<T, StringNode>) {
                Line(indent, "String: " + n.value);
            }
        },
        node->node);
}

} // namespace facet
