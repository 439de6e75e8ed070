#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "facet/ast.h"
#include "facet/errors.h"
#include "facet/value.h"

namespace facet {

// Given an include path, returns the full text of that template file (header included), or no
// value when it cannot be had.
using IncludeLoader = std::optional<std::string> (*)(std::string& path);

// One generation, as a render backend runs it:
//
//     facet::Processor processor;
//     facet::FacetSetVariables(processor, table);   // flags, constants, arrays, host functions
//     facet::FacetLoad(processor, templateText);     // "@facet(type='...')" header, then the body
//     processor.includeLoader = &LoadFromArchives;
//     std::string source = facet::FacetGenerate(processor);
//
// Array values point into the host's storage, which must outlive the generation. Errors are
// thrown (SyntaxError, RuntimeError, and standard ones for values of the wrong kind).
// The most work one generation may do. A template is outside input (archives and mods carry
// them): past either bound the generation ends with a RuntimeError. Normal templates stay far
// below both.
struct WorkLimits {
    // Passes of all loops together, nested ones included.
    std::uint64_t loopPasses = 10'000'000;
    // Bytes of output, and of the body with its includes expanded.
    std::size_t outputBytes = std::size_t{64} << 20;
};

struct Processor {
    Processor();

    VariableTable variables;
    std::stringstream output;
    std::string body;
    IncludeLoader includeLoader = nullptr;
    WorkLimits limits;
    // Loop passes made by the current generation (FacetGenerate starts it at zero).
    std::uint64_t loopPasses = 0;
};

struct Node;
using NodeHandle = std::shared_ptr<Node>;
using ChildList = std::shared_ptr<std::vector<NodeHandle>>;

struct RootBlock {
    ChildList children;
};
struct TextBlock {
    std::string text;
};
struct ExpressionBlock {
    ast::NodePtr expression;
};
struct IfBlock {
    ast::NodePtr condition;
    ChildList children;
    NodeHandle elseBlock;
    std::vector<NodeHandle> elseifs;
};
struct ElseIfBlock {
    ast::NodePtr condition;
    ChildList children;
    NodeHandle owner;
};
struct ElseBlock {
    ChildList children;
};
struct ForBlock {
    ast::NodePtr header;
    ChildList children;
};

using Block =
    std::variant<RootBlock, TextBlock, ExpressionBlock, IfBlock, ElseIfBlock, ElseBlock, ForBlock>;

struct Node {
    Block block;
    NodeHandle parent;
};

// Deepest nesting of blocks, and of includes, that a template may have.
inline constexpr std::size_t kMaxBlockDepth = 256;
inline constexpr std::size_t kMaxIncludeDepth = 32;

// Replaces the processor's variables with a copy of the table; refuses the reserved keys
// "@if", "@else", "@elseif", "@for", "@end", "@facet" and then leaves the processor unchanged.
void FacetSetVariables(Processor& processor, const VariableTable& variables);

// Checks the "@facet(...)" header of a template file and returns its body.
std::string FacetLoadFile(const std::string& text);

// Sets the processor's body from a template file; on failure the body stays as it was.
void FacetLoad(Processor& processor, const std::string& text);

// Builds the block tree of a copy of the body, renders it into `output` and returns the tidied
// text of everything `output` holds. Work beyond the processor's limits raises RuntimeError.
std::string FacetGenerate(Processor& processor);

// Reads a body into a block tree (includes are expanded here).
NodeHandle FacetProcess(Processor& processor, std::string source);

// Renders the nodes of a child list into the processor's output.
void FacetRender(Processor& processor, const ChildList& children);

// The child list of a block that has one; SyntaxError "Unsupported node type" otherwise.
ChildList FacetChildren(const NodeHandle& node);

// Breaks the tree's links downwards so that the whole tree is freed.
void FacetReleaseNode(const NodeHandle& node);

// Trims every line, drops the empty ones and ends each remaining line with '\n'.
std::string FacetTidy(const std::string& text);

// Writes a block tree to standard output for diagnosis.
void FacetDumpNode(const NodeHandle& node, int depth);

} // namespace facet
