/*
 * Turns expression text into tokens and compares them, printed as one line of names and quoted
 * texts, with the expected line. Lex also checks that the lexer has used up the whole input, and
 * the error cases check that the message names the byte that stopped it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facet/lexer.h"

namespace facet {
namespace {

using T = TokenType;

std::vector<Token> Lex(const std::string& text) {
    Lexer lexer(text);
    auto tokens = FacetLex(lexer);
    EXPECT_EQ(lexer.position, text.size());
    return tokens;
}

std::string Describe(const std::vector<Token>& tokens) {
    std::string out;
    for (const auto& t : tokens) {
        out += FacetTokenName(t.type);
        // A token without text shows its name alone, so the empty literal "" prints as STRING with
        // no quotes after it.
        if (!t.text.empty()) {
            out += "'" + t.text + "'";
        }
        out += ' ';
    }
    return out;
}

struct LexCase {
    const char* text;
    const char* tokens; // names and texts of the tokens, END_OF_INPUT included
};

TEST(Lexer, TokenLists) {
    // Some splits are easy to break. A keyword can match the front of a longer word, so index
    // becomes IN and dex, while include_file stays one identifier. A number stops before a double
    // dot, which keeps 1.5..3 a range, and there is no exponent form, so 1e5 is 1 followed by e5.
    // An unclosed string yields no token and no error. There is no not-equal operator: a != b
    // gives NOT and ASSIGN.
    const LexCase cases[] = {
        {"", "END_OF_INPUT "},
        {" \t\r\n\v\f;; ;", "END_OF_INPUT "},
        {"elseif", "ELSEIF'elseif' END_OF_INPUT "},
        {"else if", "ELSE'else' IF'if' END_OF_INPUT "},
        {"index", "IN'in' IDENTIFIER'dex' END_OF_INPUT "},
        {"iffy elsewhere falsetto", "IF'if' IDENTIFIER'fy' ELSE'else' IDENTIFIER'where' FALSE'false' IDENTIFIER'tto' END_OF_INPUT "},
        {"include_file", "IDENTIFIER'include_file' END_OF_INPUT "},
        {"x in", "IDENTIFIER'x' IN'in' END_OF_INPUT "},
        {"True then true", "IDENTIFIER'True' THEN'then' TRUE'true' END_OF_INPUT "},
        {"_a1 b_2", "IDENTIFIER'_a1' IDENTIFIER'b_2' END_OF_INPUT "},
        {"i in 0..o_inputs", "IDENTIFIER'i' IN'in' INTEGER'0' RANGE'..' IDENTIFIER'o_inputs' END_OF_INPUT "},
        {"10..20", "INTEGER'10' RANGE'..' INTEGER'20' END_OF_INPUT "},
        {"1.5..3", "FLOAT'1.5' RANGE'..' INTEGER'3' END_OF_INPUT "},
        {"1.", "FLOAT'1.' END_OF_INPUT "},
        {"007 3.25", "INTEGER'007' FLOAT'3.25' END_OF_INPUT "},
        {"1e5", "INTEGER'1' IDENTIFIER'e5' END_OF_INPUT "},
        {"-1", "MINUS'-' INTEGER'1' END_OF_INPUT "},
        {"\"\"", "STRING END_OF_INPUT "},
        {"\"a;\nb\"", "STRING'a;\nb' END_OF_INPUT "},
        {"\"open", "END_OF_INPUT "},
        {"a != b", "IDENTIFIER'a' NOT'!' ASSIGN'=' IDENTIFIER'b' END_OF_INPUT "},
        {"a==b=c", "IDENTIFIER'a' EQUAL'==' IDENTIFIER'b' ASSIGN'=' IDENTIFIER'c' END_OF_INPUT "},
        {"(a||b)&&[c],+-*/", "LPAREN'(' IDENTIFIER'a' OR'||' IDENTIFIER'b' RPAREN')' AND'&&' LBRACKET'[' IDENTIFIER'c' RBRACKET']' COMMA',' PLUS'+' MINUS'-' MULTIPLY'*' DIVIDE'/' END_OF_INPUT "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(Lex(c.text)), c.tokens) << "text: " << c.text;
    }
}

TEST(Lexer, LineBreaksInsideAnExpressionAreWhitespace) {
    EXPECT_EQ(Describe(Lex("f(a,\r\n  b)")), Describe(Lex("f(a, b)")));
}

TEST(Lexer, BadCharactersNameTheByte) {
    // A lone & or | is refused because only the doubled forms are operators. For a two-byte UTF-8
    // letter the message holds just its first byte.
    const std::pair<const char*, std::string> cases[] = {
        {"a & b", "Unexpected character &"},
        {"a | b", "Unexpected character |"},
        {"a &", "Unexpected character &"},
        {"x.y", "Unexpected character ."},
        {"1.5.2", "Unexpected character ."},
        {"'a'", "Unexpected character '"},
        {"a < b", "Unexpected character <"},
        {"{", "Unexpected character {"},
        {"@", "Unexpected character @"},
        {"a % 2", "Unexpected character %"},
        {"\xC3\xA9", "Unexpected character \xC3"},
    };
    for (const auto& [text, message] : cases) {
        Lexer lexer(text);
        try {
            FacetLex(lexer);
            ADD_FAILURE() << "no error for " << text;
        } catch (const SyntaxError& e) {
            EXPECT_EQ(std::string(e.what()), message) << text;
        }
    }
}

} // namespace
} // namespace facet
