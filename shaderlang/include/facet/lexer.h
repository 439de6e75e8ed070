#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "facet/errors.h"

namespace facet {

enum class TokenType : std::int32_t {
    IDENTIFIER = 0,
    INTEGER = 1,
    FLOAT = 2,
    LPAREN = 3,
    RPAREN = 4,
    LBRACKET = 5,
    RBRACKET = 6,
    COMMA = 7,
    OR = 8,
    AND = 9,
    EQUAL = 10,
    ASSIGN = 11,
    NOT = 12,
    PLUS = 13,
    MINUS = 14,
    MULTIPLY = 15,
    DIVIDE = 16,
    IN = 17,
    STRING = 18,
    IF = 19,
    THEN = 20,
    ELSE = 21,
    ELSEIF = 22,
    RANGE = 23,
    TRUE = 24,
    FALSE = 25,
    END_OF_INPUT = 26,
};

struct Token {
    TokenType type;
    std::string text;
};

// One lexer per expression text; FacetLex consumes it.
struct Lexer {
    explicit Lexer(std::string text) : source(std::move(text)) {}

    std::string source;
    std::size_t position = 0;
};

// Scans the rest of the lexer's source. The result always ends with one END_OF_INPUT token.
// Throws SyntaxError "Unexpected character X" for a byte no rule accepts.
std::vector<Token> FacetLex(Lexer& lexer);

// Name of a token type, for diagnostics and tests.
const char* FacetTokenName(TokenType type);

} // namespace facet
