#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "facet/lexer.h"

namespace facet {
namespace ast {

struct ASTNode;
using NodePtr = std::shared_ptr<ASTNode>;
using NodeList = std::shared_ptr<std::vector<NodePtr>>;

struct VariableNode {
    std::string name;
};
struct IntegerNode {
    std::int32_t value;
};
struct FloatNode {
    float value;
};
struct ArrayAccessNode {
    std::shared_ptr<VariableNode> variable;
    NodeList indices;
};
struct FunctionCallNode {
    std::shared_ptr<VariableNode> function;
    NodeList arguments;
};
struct AssignNode {
    std::string name;
    NodePtr value;
};
struct OrNode {
    NodePtr left, right;
};
struct AndNode {
    NodePtr left, right;
};
struct ElseIfNode {
    NodePtr condition, body;
};
struct IfNode {
    NodePtr condition, thenBranch;
    std::shared_ptr<std::vector<std::shared_ptr<ElseIfNode>>> elseIfs;
    NodePtr elseBranch;
};
struct EqualNode {
    NodePtr left, right;
};
struct AddNode {
    NodePtr left, right;
};
struct SubNode {
    NodePtr left, right;
};
struct DivNode {
    NodePtr left, right;
};
struct MulNode {
    NodePtr left, right;
};
struct InNode {
    NodePtr left, right;
};
struct RangeNode {
    NodePtr start, end;
};
struct NotNode {
    NodePtr operand;
};
struct StringNode {
    std::string value;
};

// The alternative's index is the node's kind; the order is part of the language and fixed.
using NodeVariant = std::variant<VariableNode, IntegerNode, FloatNode, ArrayAccessNode,
    FunctionCallNode, AssignNode, OrNode, AndNode, IfNode, ElseIfNode, EqualNode, AddNode, SubNode,
    DivNode, MulNode, InNode, RangeNode, NotNode, StringNode>;

enum class NodeKind : std::size_t {
    Variable = 0,
    Integer,
    Float,
    ArrayAccess,
    FunctionCall,
    Assign,
    Or,
    And,
    If,
    ElseIf,
    Equal,
    Add,
    Sub,
    Div,
    Mul,
    In,
    Range,
    Not,
    String,
};

struct ASTNode {
    NodeVariant node;

    NodeKind kind() const { return static_cast<NodeKind>(node.index()); }
};

template <typename T> NodePtr MakeNode(T value) {
    return std::make_shared<ASTNode>(ASTNode{NodeVariant(std::move(value))});
}

} // namespace ast

// One parser per expression; FacetParseExpression consumes it.
struct Parser {
    explicit Parser(std::vector<Token> list) : tokens(std::move(list)) {}

    std::vector<Token> tokens;
    std::size_t current = 0;
};

// Parses one expression from `current`; leaves `current` on the first token not used.
// Missing ")", "]" or "then": SyntaxError "Unexpected token"; no operand where one must start:
// std::runtime_error "Unexpected token". Expressions nested deeper than the parser allows raise
// SyntaxError "Expression nested too deeply".
ast::NodePtr FacetParseExpression(Parser& parser);

// Parses a single primary (a literal, name, call, index, "!" operand, parenthesised group or
// if-expression).
ast::NodePtr FacetParsePrimary(Parser& parser);

// Lexes and parses one expression text.
ast::NodePtr FacetParseText(const std::string& text);

// Writes the tree to standard output, one node per line, children indented by one more space.
void FacetDumpAst(const ast::NodePtr& node, int indent);

} // namespace facet
