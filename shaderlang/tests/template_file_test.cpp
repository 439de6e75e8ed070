/*
 * Checks how a template text is parted into a header line and a body, and how a variable table is
 * put on a Processor. Most tests walk a table of inputs and name the failing one in the message.
 * Inputs that must fail to load go through LoadError, which turns the exception into text, so one
 * comparison covers both its type and its message. The Processor tests also check what a failed
 * call leaves behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "facet/processor.h"

namespace facet {
namespace {

// The prefix tells the two exception types apart. A text that loads gives "no error", which
// matches no expected message, so it fails its row instead of passing unnoticed.
std::string LoadError(const std::string& text) {
    try {
        FacetLoadFile(text);
    } catch (const SyntaxError& e) {
        return std::string("S:") + e.what();
    } catch (const RuntimeError& e) {
        return std::string("R:") + e.what();
    }
    return "no error";
}

// The body starts after the header line and gets a newline at its end even where the input has
// none: "x" comes out as "x\n".
TEST(TemplateFile, Bodies) {
    const std::pair<const char*, const char*> cases[] = {
        {"@facet(type='a')", ""},
        {"@facet(type='a')\n", ""},
        {"@facet(type='a')\n\nx\n\ny", "x\n\ny\n"},            // blank second line dropped, third kept
        {"@facet(type='a')\r\n\r\nx\r\n", "\r\nx\r\n"},        // a line holding '\r' is not empty
        {"@facet(name='a', type='b')\nx", "x\n"},
        {"@facet(type='a',version='1' , author='me')\nx", "x\n"},
        {"@facetatic(type='a')\nx", "x\n"},
        {"@facet () (type=')\nx", "x\n"},                       // first non-empty group wins
        {"@facet(type='a', debug)\nx", "x\n"},                 // a piece without value is ignored
        {"@facet(type='a', type=)\nx", "x\n"},
    };
    for (const auto& [text, body] : cases) {
        EXPECT_EQ(FacetLoadFile(text), body) << text;
    }
}

// The rows follow the stages of a load: empty text is a runtime error, a first line that does not
// start with "@facet" is an invalid file, and a header without a usable type comes last. A type on
// the second line does not count.
TEST(TemplateFile, HeaderErrors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "R:No data to process"},
        {"\n", "S:Invalid facet file"},
        {"\nx", "S:Invalid facet file"},
        {"@face", "S:Invalid facet file"},
        {" @facet(type='a')", "S:Invalid facet file"},
        {"@facet", "S:Type not specified"},
        {"@facet()", "S:Type not specified"},
        {"@facet(type = 'b')", "S:Type not specified"},
        {"@facet( type='b')", "S:Type not specified"},
        {"@facet(Type='b')", "S:Type not specified"},
        {"@facet(type=)", "S:Type not specified"},
        {"@facet(name='x')\n@facet(type='a')", "S:Type not specified"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(LoadError(text), message) << text;
    }
}

TEST(TemplateFile, LoadKeepsTheOldBodyOnFailure) {
    Processor p;
    FacetLoad(p, "@facet(type='a')\nfirst");
    // The same Processor takes both loads, so this one must throw before it touches the stored
    // body.
    EXPECT_THROW(FacetLoad(p, "no header"), SyntaxError);
    EXPECT_EQ(p.body, "first\n");
}

TEST(TemplateFile, ReservedVariableNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"@if", "Reserved keyword if"}, {"@else", "Reserved keyword else"},
        {"@elseif", "Reserved keyword elseif"}, {"@for", "Reserved keyword for"},
        {"@end", "Reserved keyword end"}, {"@facet", "Reserved keyword facet"},
    };
    for (const auto& [key, message] : cases) {
        Processor p;
        p.variables["kept"] = Value(Int(1));
        // An ordinary name sits beside the reserved one, so the call must refuse the whole table
        // and not just skip the bad key.
        VariableTable table{{"x", Value(Int(1))}, {key, Value(Int(1))}};
        try {
            FacetSetVariables(p, table);
            ADD_FAILURE() << key;
        } catch (const SyntaxError& e) {
            EXPECT_STREQ(e.what(), message);
        }
        EXPECT_EQ(p.variables.count("kept"), 1u) << "processor changed for " << key;
    }
    // Several reserved keys: the first of the fixed order is named.
    Processor p;
    try {
        // "@facet" is listed first and also sorts first, yet "for" is named, so the answer cannot
        // come from the table's own order.
        FacetSetVariables(p, VariableTable{{"@facet", Value()}, {"@for", Value()}});
        ADD_FAILURE();
    } catch (const SyntaxError& e) {
        EXPECT_STREQ(e.what(), "Reserved keyword for");
    }
    // Without '@' the words are ordinary names, and the table replaces the old one whole.
    p.variables["old"] = Value(Int(1));
    FacetSetVariables(p, VariableTable{{"if", Value(Int(1))}, {"end", Value(Int(2))}});
    // Two entries, not three: "old" is gone.
    EXPECT_EQ(p.variables.size(), 2u);
}

} // namespace
} // namespace facet
