/*
 * Turns a template with '@' directives into output text. FacetLoad checks the header line and
 * keeps the body, Builder scans that body into a tree of blocks, FacetRender walks the tree and
 * writes to the processor's stream, and FacetTidy trims the result. FacetGenerate runs the last
 * three steps, so the body, the variables and the include loader must be set before it. Includes
 * are resolved while the tree is built, conditions and loops only while it is rendered. Parents
 * and children own each other, so a finished tree has to be given to FacetReleaseNode.
 */
#include "facet/processor.h"

#include <iostream>
#include <locale>

#include "chars.h"
#include "facet/evaluator.h"

namespace facet {

using detail::IsAlpha;
using detail::IsSpace;

namespace {

// A final '\n' adds no empty last line, while empty lines inside are kept: "a\n\nb\n" gives "a",
// "", "b". Empty text gives no lines, which FacetLoadFile relies on to detect missing data.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

// The field list of a header: the text between the first '(' that is followed by at least one
// character other than ')' and the next ')'.
bool FindFieldList(const std::string& rest, std::string& list) {
    for (std::size_t open = rest.find('('); open != std::string::npos; open = rest.find('(', open + 1)) {
        const std::size_t close = rest.find(')', open + 1);
        if (close == std::string::npos) {
            return false;
        }
        if (close > open + 1) {
            list = rest.substr(open + 1, close - open - 1);
            return true;
        }
    }
    return false;
}

// Splits at commas together with the whitespace around them; empty pieces are dropped.
std::vector<std::string> SplitFields(const std::string& list) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        std::size_t end = comma == std::string::npos ? list.size() : comma;
        std::size_t begin = start;
        if (comma != std::string::npos) {
            // Only the commas get their whitespace removed. The start of the first piece and the
            // end of the last stay as written: " a , b " gives " a" and "b ".
            while (end > begin && IsSpace(static_cast<unsigned char>(list[end - 1]))) {
                --end;
            }
        }
        std::string piece = list.substr(begin, end - begin);
        if (!piece.empty()) {
            pieces.push_back(std::move(piece));
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
        while (start < list.size() && IsSpace(static_cast<unsigned char>(list[start]))) {
            ++start;
        }
    }
    return pieces;
}

// Guards calls to FacetChildren, which throws for the two leaf kinds.
bool IsBlockWithChildren(const NodeHandle& node) {
    return !std::holds_alternative<TextBlock>(node->block) &&
        !std::holds_alternative<ExpressionBlock>(node->block);
}

NodeHandle NewNode(Block block, NodeHandle parent) {
    return std::make_shared<Node>(Node{std::move(block), std::move(parent)});
}

// The list sits behind a shared pointer, so a copy of the handle, such as the one FacetChildren
// returns, still changes the list in the tree.
ChildList NewList() { return std::make_shared<std::vector<NodeHandle>>(); }

// One counter serves nested and consecutive loops alike, so two nested loops of 10 passes spend 10
// + 100 = 110. With a limit of 3 the third pass still runs and the fourth throws.
void SpendLoopPass(Processor& processor) {
    if (++processor.loopPasses > processor.limits.loopPasses) {
        throw RuntimeError("Template too costly: its loops run more passes than one generation may make");
    }
}

void CheckOutputSize(Processor& processor) {
    const auto size = processor.output.tellp();
    // tellp() gives -1 on a failed stream. Without the sign test the cast would turn that into a
    // huge number and report a size error. The check comes after the write, so the stream can pass
    // the limit by one piece before this throws.
    if (size > 0 && static_cast<std::uint64_t>(size) > processor.limits.outputBytes) {
        throw RuntimeError("Template too costly: its output is larger than one generation may write");
    }
}

// Single-pass parser for one source string. current_ is the block that receives new nodes; opening
// a block moves it down, and closing one moves it back to the parent. The source itself grows
// during the pass, because included text is inserted behind its directive and then scanned like
// the rest.
class Builder {
public:
    Builder(Processor& processor, std::string source)
        : processor_(processor), source_(std::move(source)) {
        root_ = NewNode(RootBlock{NewList()}, nullptr);
        current_ = root_;
    }

    NodeHandle Build() {
        pos_ = 0;
        textStart_ = 0;
        while (pos_ < source_.size()) {
            // An include counts as being read only until the scan reaches its end; after that it
            // no longer adds to the nesting depth.
            while (!includeEnds_.empty() && pos_ >= includeEnds_.back()) {
                includeEnds_.pop_back();
            }
            const char ch = source_[pos_];
            // Decides the form of the block just opened. If only whitespace follows up to the
            // '\n', the block runs to its @end. With anything else on the line it is a one-line
            // block, and the next '\n' seen here closes it.
            if (watching_) {
                if (IsSpace(static_cast<unsigned char>(ch)) && !inlineBlock_) {
                    if (ch == '\n') {
                        watching_ = false;
                    }
                } else {
                    inlineBlock_ = true;
                    if (ch == '\n') {
                        // A one-line block ends with its line, the '\n' included; that '\n'
                        // also begins the next text.
                        AppendText(pos_ + 1);
                        current_ = current_->parent;
                        // The shared '\n' puts a text node behind the closed block. In "@if(x)
                        // a\nb" the if holds " a\n" and the next text is "\nb". The doubled line
                        // end disappears in FacetTidy, which drops blank lines.
                        textStart_ = pos_;
                        watching_ = false;
                    }
                }
            }
            if (ch != '@') {
                ++pos_;
                continue;
            }
            Directive();
        }
        AppendText(source_.size());
        // A one-line block needs its '\n' too: source ending in "@if(x) a" is still open here.
        // Bodies from FacetLoadFile end each line with '\n', the last one included.
        if (current_ != root_) {
            throw SyntaxError("Unterminated block");
        }
        return root_;
    }

    // Valid even when Build() threw, since the constructor makes the root. FacetProcess uses it to
    // release a half-built tree.
    const NodeHandle& Root() const { return root_; }

private:
    void Append(const NodeHandle& node) { FacetChildren(current_)->push_back(node); }

    // Adds a node even for empty text. FindTargetIf counts on this: exactly one text node precedes
    // each directive in the list.
    void AppendText(std::size_t end) {
        Append(NewNode(TextBlock{source_.substr(textStart_, end - textStart_)}, current_));
    }

    // Counts the node itself and its ancestors: the root has depth 1, a block directly below it 2.
    static std::size_t Depth(NodeHandle node) {
        std::size_t depth = 0;
        for (; node; node = node->parent) {
            ++depth;
        }
        return depth;
    }

    // Expects the block to be in the tree already. The depth limit also bounds the recursion of
    // FacetRender, FacetReleaseNode and FacetDumpNode, which descend one call per level.
    void Open(const NodeHandle& block) {
        if (Depth(block) > kMaxBlockDepth) {
            throw SyntaxError("Blocks nested too deeply");
        }
        current_ = block;
        watching_ = true;
        inlineBlock_ = false;
    }

    // The group from `at` to the ')' that balances the '(' counted so far.
    std::size_t GroupEnd(std::size_t at) const {
        long depth = 0;
        for (std::size_t i = at; i < source_.size(); ++i) {
            if (source_[i] == '(') {
                ++depth;
            } else if (source_[i] == ')') {
                --depth;
            }
            // Tested after every character, so the '(' must stand directly at `at`. For "(a(b))"
            // the depth runs 1, 2, 1, 0 and the result is the offset behind the last ')'.
            if (depth == 0) {
                return i + 1;
            }
        }
        throw SyntaxError("Unterminated parenthesis");
    }

    // The text handed to the parser includes both outer parentheses. groupEnd tells the caller
    // where scanning resumes.
    ast::NodePtr ParseGroup(std::size_t wordEnd, std::size_t& groupEnd) {
        groupEnd = GroupEnd(wordEnd);
        return FacetParseText(source_.substr(wordEnd, groupEnd - wordEnd));
    }

    // Finds the if that an @else or @elseif belongs to. In the multi-line form the if or elseif is
    // still open and is current_ itself. In the one-line form the '\n' has already closed it, so
    // it is looked up among the children of current_.
    NodeHandle FindTargetIf() {
        NodeHandle candidate;
        if (std::holds_alternative<IfBlock>(current_->block) ||
            std::holds_alternative<ElseIfBlock>(current_->block)) {
            candidate = current_;
        } else {
            const ChildList children = FacetChildren(current_);
            // Bounds-tested: fewer than two entries raise std::out_of_range.
            candidate = children->at(children->size() - 2);
            const bool ifLike = std::holds_alternative<IfBlock>(candidate->block) ||
                std::holds_alternative<ElseIfBlock>(candidate->block);
            // inlineBlock_ keeps its value after a one-line block closes. An if that was written
            // over several lines and closed by @end cannot be continued by a later @else.
            if (!inlineBlock_ || !ifLike) {
                throw SyntaxError("Else without if");
            }
        }
        if (auto* elseIf = std::get_if<ElseIfBlock>(&candidate->block)) {
            // Elseif arms all hang on the first if of the chain, never on each other.
            return elseIf->owner;
        }
        return candidate;
    }

    void Directive() {
        // Must come before the word is handled: the text in front of an @end or @else still
        // belongs to the block that is about to close.
        AppendText(pos_);
        if (pos_ + 1 < source_.size() && source_[pos_ + 1] == '{') {
            Substitution();
            return;
        }
        std::size_t wordEnd = pos_ + 1;
        while (wordEnd < source_.size() &&
            (IsAlpha(static_cast<unsigned char>(source_[wordEnd])) || source_[wordEnd] == '_')) {
            ++wordEnd;
        }
        const std::string word = source_.substr(pos_ + 1, wordEnd - pos_ - 1);
        std::size_t next = wordEnd;
        if (word == "if" || word == "for") {
            const ast::NodePtr expr = ParseGroup(wordEnd, next);
            NodeHandle block = word == "if"
                ? NewNode(IfBlock{expr, NewList(), nullptr, {}}, current_)
                : NewNode(ForBlock{expr, NewList()}, current_);
            Append(block);
            Open(block);
        } else if (word == "else") {
            const NodeHandle target = FindTargetIf();
            // The arm gets the parent of the if, not the if itself, as its parent. One @end
            // therefore closes the whole chain and returns to the level where the if stands.
            NodeHandle block = NewNode(ElseBlock{NewList()}, target->parent);
            std::get<IfBlock>(target->block).elseBlock = block;
            // The arm is stored twice: in the if, where rendering finds it, and in the parent's
            // list, where FindTargetIf, FacetReleaseNode and FacetDumpNode meet it.
            FacetChildren(target->parent)->push_back(block);
            Open(block);
        } else if (word == "elseif") {
            const NodeHandle target = FindTargetIf();
            const ast::NodePtr expr = ParseGroup(wordEnd, next);
            NodeHandle block = NewNode(ElseIfBlock{expr, NewList(), target}, target->parent);
            std::get<IfBlock>(target->block).elseifs.push_back(block);
            FacetChildren(target->parent)->push_back(block);
            Open(block);
        } else if (word == "end") {
            if (current_ == root_) {
                throw SyntaxError("Unmatched end at " + source_.substr(wordEnd));
            }
            current_ = current_->parent;
            // An @end on the line of a one-line block closes that block only; the line end
            // then closes nothing more.
            watching_ = false;
        } else if (word == "include") {
            Include(wordEnd, next);
            // Include() has set the position itself, to the start of the inserted text; falling
            // through is not needed here.
            return;
        }
        // Any other word (also the empty one) vanishes together with its '@'.
        pos_ = next;
        textStart_ = next;
    }

    // Inner braces are counted, so "@{a{b}c}" passes "a{b}c" to the parser. The scan starts at
    // depth 1 because the opening '{' is already consumed.
    void Substitution() {
        int depth = 1;
        std::size_t i = pos_ + 2;
        for (; i < source_.size(); ++i) {
            if (source_[i] == '{') {
                ++depth;
            } else if (source_[i] == '}' && --depth == 0) {
                break;
            }
        }
        if (i >= source_.size()) {
            throw SyntaxError("Unterminated accolade");
        }
        const ast::NodePtr expr = FacetParseText(source_.substr(pos_ + 2, i - pos_ - 2));
        Append(NewNode(ExpressionBlock{expr}, current_));
        pos_ = i + 1;
        textStart_ = pos_;
    }

    void Include(std::size_t wordEnd, std::size_t& next) {
        if (processor_.includeLoader == nullptr) {
            throw RuntimeError("Include loader not set");
        }
        const ast::NodePtr expr = ParseGroup(wordEnd, next);
        // Evaluated while parsing, so only variables set beforehand can form the path; a loop
        // variable has no value yet. A result that is not a string makes std::get throw. An
        // include within a branch that is never rendered is loaded all the same.
        std::string path = std::get<String>(FacetEvaluate(processor_.variables, expr).variant());
        // Includes whose text ended before the insertion point are no longer being read.
        while (!includeEnds_.empty() && next > includeEnds_.back()) {
            includeEnds_.pop_back();
        }
        if (includeEnds_.size() >= kMaxIncludeDepth) {
            throw SyntaxError("Includes nested too deeply at " + path);
        }
        std::optional<std::string> text = processor_.includeLoader(path);
        if (!text) {
            throw SyntaxError("Failed to load include from" + path);
        }
        // The included text needs its own @facet header with a type; only the body behind it is
        // inserted.
        const std::string body = FacetLoadFile(*text);
        // Every insertion moves the text behind it: both the expanded size and the text moved are
        // bounded, so doubling includes or thousands of them cannot run away.
        const std::size_t limit = processor_.limits.outputBytes;
        if (source_.size() + body.size() > limit) {
            throw RuntimeError("Template too costly: includes expand it past the size one generation may write");
        }
        // Counts the tail that has to move plus the new text. With 100 characters, insertion at 40
        // and a body of 10, this adds 60 + 10 = 70. The sum runs over the whole build.
        includeWork_ += source_.size() - next + body.size();
        if (includeWork_ > 4 * static_cast<std::uint64_t>(limit)) {
            throw RuntimeError("Template too costly: includes copy more text than one generation may");
        }
        source_.insert(next, body);
        // Every include being read contains the insertion point, so each grows by the body.
        for (std::size_t& end : includeEnds_) {
            end += body.size();
        }
        // Pushed after the loop above, since this end already includes the body. With ends [50]
        // and 10 characters inserted at 30, the list becomes [60, 40].
        includeEnds_.push_back(next + body.size());
        // Scanning goes on at the first inserted character, which is how directives in the
        // included text take effect.
        pos_ = next;
        textStart_ = next;
    }

    Processor& processor_;
    std::string source_;
    NodeHandle root_;
    NodeHandle current_;
    std::size_t pos_ = 0;
    // Start of the text not yet put into a node. Each directive moves it past itself, so
    // directives never show up in the output.
    std::size_t textStart_ = 0;
    // True from the opening of a block until its first line has settled which form it has, or
    // until @end.
    bool watching_ = false;
    // Whether the block opened last has content on its opening line. It outlives that block
    // because FindTargetIf still needs it.
    bool inlineBlock_ = false;
    // Offsets in source_ where the includes being read end, innermost last.
    std::vector<std::size_t> includeEnds_;
    std::uint64_t includeWork_ = 0;
};

// Releases a tree however the scope is left.
struct TreeGuard {
    NodeHandle root;
    ~TreeGuard() {
        if (root) {
            FacetReleaseNode(root);
        }
    }
};

// A None value writes nothing. Kinds without a text form, such as arrays, throw.
void WriteValue(std::ostream& out, const Value& value) {
    switch (value.kind()) {
    case ValueKind::None: return;
    case ValueKind::Int: out << std::get<Int>(value.variant()); return;
    case ValueKind::Float: out << std::get<Float>(value.variant()); return;
    case ValueKind::String: out << std::get<String>(value.variant()); return;
    default: throw SyntaxError("Unsupported type");
    }
}

template <typename Array>
void LoopArray(Processor& processor, const std::string& name, const Array& array,
    const ChildList& children) {
    // The first dimension sets the number of passes; an array without dimensions gives none.
    const std::uint64_t n = array.dimensions.empty() ? 0 : array.dimensions.front();
    for (std::uint64_t i = 0; i < n; ++i) {
        if constexpr (std::is_same_v<Array, FloatArray>) {
            processor.variables.insert_or_assign(name, Value(Float(array.data[i])));
        } else {
            processor.variables.insert_or_assign(name, Value(Int(array.data[i])));
        }
        SpendLoopPass(processor);
        FacetRender(processor, children);
    }
}

// The header is evaluated once and its binding copied, so changes to the variables during the
// passes do not affect what is looped over. The end of a range is exclusive: 0 to 3 gives 0, 1, 2,
// and a start at or past the end gives no pass.
void RenderFor(Processor& processor, const ForBlock& block) {
    Value header = FacetEvaluate(processor.variables, block.header);
    const LoopBinding binding = std::get<LoopBinding>(header.variant());
    std::visit(
        [&](const auto& iterable) {
            using T = std::decay_t<decltype(iterable)>;
            if constexpr (std::is_same_v<T, Range>) {
                // Counted as signed numbers, so a negative bound still ends the loop.
                for (std::int64_t i = iterable.start; i < iterable.end; ++i) {
                    SpendLoopPass(processor);
                    processor.variables.insert_or_assign(
                        binding.name, Value(Int(static_cast<std::int32_t>(i))));
                    FacetRender(processor, block.children);
                }
            } else {
                LoopArray(processor, binding.name, iterable, block.children);
            }
        },
        binding.iterable);
    // After the loop the name is undefined, whatever it held before, even when there was no pass.
    processor.variables.erase(binding.name);
}

} // namespace

// The classic locale keeps '.' as the decimal point and leaves out digit grouping, whatever global
// locale the program has set.
Processor::Processor() { output.imbue(std::locale::classic()); }

// Replaces the whole table rather than merging into it. The reserved names, compared with their
// '@', are checked first, so a throw leaves the old table in place.
void FacetSetVariables(Processor& processor, const VariableTable& variables) {
    static const char* const reserved[][2] = {{"@if", "Reserved keyword if"},
        {"@else", "Reserved keyword else"}, {"@elseif", "Reserved keyword elseif"},
        {"@for", "Reserved keyword for"}, {"@end", "Reserved keyword end"},
        {"@facet", "Reserved keyword facet"}};
    for (const auto& entry : reserved) {
        if (variables.count(entry[0]) != 0) {
            throw SyntaxError(entry[1]);
        }
    }
    processor.variables = variables;
}

// Validates the header and returns the lines behind it. The type must be present and non-empty,
// but its value is not kept. Used for the main template and for each include.
std::string FacetLoadFile(const std::string& text) {
    std::vector<std::string> lines = SplitLines(text);
    if (lines.empty()) {
        throw RuntimeError("No data to process");
    }
    const std::string& header = lines.front();
    if (header.size() < 6 || header.compare(0, 6, "@facet") != 0) {
        throw SyntaxError("Invalid facet file");
    }
    bool hasType = false;
    std::string list;
    if (FindFieldList(header.substr(6), list)) {
        for (const std::string& piece : SplitFields(list)) {
            const std::size_t eq = piece.find('=');
            // A piece without a value (no '=', or nothing after it) is ignored.
            if (eq == std::string::npos) {
                continue;
            }
            const std::size_t eq2 = piece.find('=', eq + 1);
            // The value stops at a second '=': "type=a=b" has the value "a", and "type==a" an
            // empty one that does not count.
            const std::string value =
                piece.substr(eq + 1, eq2 == std::string::npos ? std::string::npos : eq2 - eq - 1);
            if (!value.empty() && piece.compare(0, eq, "type") == 0 && eq == 4) {
                hasType = true;
            }
        }
    }
    if (!hasType) {
        throw SyntaxError("Type not specified");
    }
    std::size_t first = 1;
    // One empty line directly below the header counts as a separator and is left out of the body;
    // further ones stay.
    if (lines.size() > 1 && lines[1].empty()) {
        first = 2;
    }
    std::string body;
    for (std::size_t i = first; i < lines.size(); ++i) {
        body += lines[i];
        body += '\n';
    }
    return body;
}

// If the text is rejected, the previous body stays, because the assignment happens only after
// FacetLoadFile returns.
void FacetLoad(Processor& processor, const std::string& text) { processor.body = FacetLoadFile(text); }

ChildList FacetChildren(const NodeHandle& node) {
    return std::visit(
        [](const auto& block) -> ChildList {
            using T = std::decay_t<decltype(block)>;
            if constexpr (std::is_same_v<T, TextBlock> || std::is_same_v<T, ExpressionBlock>) {
                throw SyntaxError("Unsupported node type");
            } else {
                return block.children;
            }
        },
        node->block);
}

// On success the caller owns the tree and must release it, as FacetGenerate does through
// TreeGuard. On failure the part built so far is released here before the exception goes on.
NodeHandle FacetProcess(Processor& processor, std::string source) {
    Builder builder(processor, std::move(source));
    try {
        return builder.Build();
    } catch (...) {
        FacetReleaseNode(builder.Root());
        throw;
    }
}

void FacetRender(Processor& processor, const ChildList& children) {
    if (!children) {
        return;
    }
    for (const NodeHandle& node : *children) {
        // FacetReleaseNode leaves empty handles in the lists, so entries may be null.
        if (!node) {
            continue;
        }
        if (const auto* text = std::get_if<TextBlock>(&node->block)) {
            processor.output << text->text;
            CheckOutputSize(processor);
        } else if (const auto* expr = std::get_if<ExpressionBlock>(&node->block)) {
            WriteValue(processor.output, FacetEvaluate(processor.variables, expr->expression));
            CheckOutputSize(processor);
        } else if (const auto* block = std::get_if<IfBlock>(&node->block)) {
            if (FacetHolds(FacetEvaluate(processor.variables, block->condition))) {
                FacetRender(processor, block->children);
                continue;
            }
            bool done = false;
            // Arms are tried in source order and the first that holds wins; conditions behind it
            // are not evaluated.
            for (const NodeHandle& arm : block->elseifs) {
                const auto& elseIf = std::get<ElseIfBlock>(arm->block);
                if (FacetHolds(FacetEvaluate(processor.variables, elseIf.condition))) {
                    FacetRender(processor, elseIf.children);
                    done = true;
                    break;
                }
            }
            if (!done && block->elseBlock) {
                FacetRender(processor, std::get<ElseBlock>(block->elseBlock->block).children);
            }
        } else if (const auto* loop = std::get_if<ForBlock>(&node->block)) {
            RenderFor(processor, *loop);
        }
        // Root, elseif and else entries are rendered through their if.
    }
}

// Breaks the ownership cycles from the top down. The tree cannot be rendered afterwards, since its
// lists keep their length but hold null handles.
void FacetReleaseNode(const NodeHandle& node) {
    if (!node || !IsBlockWithChildren(node)) {
        return;
    }
    const ChildList children = FacetChildren(node);
    if (auto* block = std::get_if<IfBlock>(&node->block)) {
        // An elseif owns its if through `owner`, so these links form a cycle of their own. The
        // arms are not lost: they are also in the parent's list and get released from there.
        for (NodeHandle& arm : block->elseifs) {
            arm.reset();
        }
        block->elseBlock.reset();
    }
    if (!children) {
        return;
    }
    for (NodeHandle& child : *children) {
        // Keep the child alive while its own links are broken.
        const NodeHandle hold = child;
        child.reset();
        FacetReleaseNode(hold);
    }
}

// Trims each line at both ends and drops those left empty: "  a \n\n b" becomes "a\nb\n".
// Non-empty output always ends with '\n'. Indentation in a template therefore never reaches the
// result.
std::string FacetTidy(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::size_t a = start;
        std::size_t b = end;
        while (a < b && IsSpace(static_cast<unsigned char>(text[a]))) {
            ++a;
        }
        while (b > a && IsSpace(static_cast<unsigned char>(text[b - 1]))) {
            --b;
        }
        if (b > a) {
            result.append(text, a, b - a);
            result += '\n';
        }
        start = end + 1;
    }
    return result;
}

std::string FacetGenerate(Processor& processor) {
    processor.loopPasses = 0;
    // Builds from a copy, so includes do not alter processor.body. The guard also releases the
    // tree when rendering throws.
    TreeGuard guard{FacetProcess(processor, processor.body)};
    FacetRender(processor, FacetChildren(guard.root));
    return FacetTidy(processor.output.str());
}

// Debug print to std::cout with one '>' per depth level. Else and elseif arms appear beside their
// if, not inside it, because they are reached through the parent's list.
void FacetDumpNode(const NodeHandle& node, int depth) {
    if (!node) {
        return;
    }
    const std::string marks(static_cast<std::size_t>(depth > 0 ? depth : 0), '>');
    auto children = [&](const ChildList& list) {
        if (list) {
            for (const NodeHandle& child : *list) {
                FacetDumpNode(child, depth + 1);
            }
        }
    };
    auto block = [&](const char* name, const ast::NodePtr& expr, const ChildList& list) {
        std::cout << marks << name << '\n';
        if (expr) {
            FacetDumpAst(expr, depth + 1);
        }
        children(list);
        std::cout << marks << "End" << std::endl;
    };
    std::visit(
        [&](const auto& b) {
            using T = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<T, RootBlock>) {
                // The root prints no line end of its own, so its first child continues on the same
                // line.
                std::cout << marks;
                children(b.children);
            } else if constexpr (std::is_same_v<T, TextBlock>) {
                std::cout << marks << b.text << std::endl;
            } else if constexpr (std::is_same_v<T, ExpressionBlock>) {
                std::cout << marks << "Variable" << std::endl;
                FacetDumpAst(b.expression, depth + 1);
            } else if constexpr (std::is_same_v<T, IfBlock>) {
                block("If", b.condition, b.children);
            } else if constexpr (std::is_same_v<T, ElseIfBlock>) {
                block("ElseIf", b.condition, b.children);
            } else if constexpr (std::is_same_v<T, ElseBlock>) {
                block("Else", nullptr, b.children);
            } else {
                block("For", b.header, b.children);
            }
        },
        node->block);
}

} // namespace facet
