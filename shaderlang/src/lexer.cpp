/*
 * Turns expression text into tokens in one pass from left to right. FacetLex looks at the byte at
 * the lexer's position, tries spaces, keywords, names, numbers and operators in that order, and
 * moves the position past what it took, while StartsWith and NameEnd only look ahead. The order
 * matters because keywords begin like names. The position lives in the Lexer, so it stands on the
 * offending byte after an error, and a second call on a finished lexer yields just END_OF_INPUT.
 */
#include "facet/lexer.h"

#include <string_view>

#include "chars.h"

namespace facet {

using detail::IsAlpha;
using detail::IsDigit;
using detail::IsNameChar;
using detail::IsSpace;

namespace {

// `at` must not exceed the text's size, or the unsigned subtraction wraps round; at the very end
// only an empty prefix matches.
bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.size() - at >= prefix.size() && text.compare(at, prefix.size(), prefix) == 0;
}

std::size_t NameEnd(std::string_view text, std::size_t at) {
    while (at < text.size() && IsNameChar(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    return at;
}

} // namespace

std::vector<Token> FacetLex(Lexer& lexer) {
    const std::string_view src = lexer.source;
    std::vector<Token> tokens;
    tokens.reserve(src.size() / 2 + 1);
    std::size_t& pos = lexer.position;
    bool inString = false;
    std::size_t stringStart = 0;

    auto emit = [&](TokenType type, std::size_t length) {
        tokens.push_back(Token{type, std::string(src.substr(pos, length))});
        pos += length;
    };

    while (pos < src.size()) {
        const unsigned char c = static_cast<unsigned char>(src[pos]);
        if (inString) {
            // There are no escapes: the next quote ends the string, whose text is stored without
            // its quotes. Two quotes in a row give an empty STRING.
            if (c == '"') {
                tokens.push_back(
                    Token{TokenType::STRING, std::string(src.substr(stringStart, pos - stringStart))});
                inString = false;
            }
            ++pos;
            continue;
        }
        if (IsSpace(c)) {
            ++pos;
            continue;
        }
        // Keywords are matched as plain prefixes, so "index" is IN followed by "dex"; only names
        // beginning with "include" stay whole.
        const bool keywordStart = c == 'i' || c == 'e' || c == 't' || c == 'f';
        if (keywordStart &&
            (StartsWith(src, pos, "in") || StartsWith(src, pos, "if") || StartsWith(src, pos, "else") ||
                StartsWith(src, pos, "then") || StartsWith(src, pos, "true") ||
                StartsWith(src, pos, "false"))) {
            // Longer words are tested before their own prefixes: "else" first would split "elseif"
            // into ELSE and IF, and "in" first would split "include" into IN and "clude".
            if (StartsWith(src, pos, "elseif")) {
                emit(TokenType::ELSEIF, 6);
            } else if (StartsWith(src, pos, "else")) {
                emit(TokenType::ELSE, 4);
            } else if (StartsWith(src, pos, "include")) {
                emit(TokenType::IDENTIFIER, NameEnd(src, pos) - pos);
            } else if (StartsWith(src, pos, "in")) {
                emit(TokenType::IN, 2);
            } else if (StartsWith(src, pos, "if")) {
                emit(TokenType::IF, 2);
            } else if (StartsWith(src, pos, "then")) {
                emit(TokenType::THEN, 4);
            } else if (StartsWith(src, pos, "true")) {
                emit(TokenType::TRUE, 4);
            } else {
                emit(TokenType::FALSE, 5);
            }
            continue;
        }
        // Keywords count only where a name starts, so "min" stays one IDENTIFIER though it
        // contains "in".
        if (IsAlpha(c) || c == '_') {
            emit(TokenType::IDENTIFIER, NameEnd(src, pos) - pos);
            continue;
        }
        if (IsDigit(c)) {
            std::size_t end = pos;
            while (end < src.size() && IsDigit(static_cast<unsigned char>(src[end]))) {
                ++end;
            }
            // Settled before a dot is read as a decimal point: "0..4" gives INTEGER, RANGE,
            // INTEGER, whereas the loop below would take "0." as a FLOAT and leave ".4" to fail.
            if (StartsWith(src, end, "..")) {
                emit(TokenType::INTEGER, end - pos);
                continue;
            }
            bool dot = false;
            while (end < src.size()) {
                const unsigned char d = static_cast<unsigned char>(src[end]);
                if (IsDigit(d)) {
                    ++end;
                } else if (d == '.' && !dot) {
                    // Only one dot belongs to a number: "1.2..3" gives FLOAT 1.2, RANGE and
                    // INTEGER 3, and "1." is a FLOAT.
                    dot = true;
                    ++end;
                } else {
                    break;
                }
            }
            emit(dot ? TokenType::FLOAT : TokenType::INTEGER, end - pos);
            continue;
        }
        const bool hasNext = pos + 1 < src.size();
        const char next = hasNext ? src[pos + 1] : '\0';
        // `continue` goes on to the next token; `break` leaves only the switch and reaches the
        // throw below, as for a single '&', '|' or '.'.
        switch (c) {
        case '(': emit(TokenType::LPAREN, 1); continue;
        case ')': emit(TokenType::RPAREN, 1); continue;
        case '[': emit(TokenType::LBRACKET, 1); continue;
        case ']': emit(TokenType::RBRACKET, 1); continue;
        case ',': emit(TokenType::COMMA, 1); continue;
        case '+': emit(TokenType::PLUS, 1); continue;
        case '-': emit(TokenType::MINUS, 1); continue;
        case '*': emit(TokenType::MULTIPLY, 1); continue;
        case '/': emit(TokenType::DIVIDE, 1); continue;
        case '!': emit(TokenType::NOT, 1); continue;
        case '=':
            if (hasNext && next == '=') {
                emit(TokenType::EQUAL, 2);
            } else {
                emit(TokenType::ASSIGN, 1);
            }
            continue;
        case '&':
            if (hasNext && next == '&') {
                emit(TokenType::AND, 2);
                continue;
            }
            break;
        case '|':
            if (hasNext && next == '|') {
                emit(TokenType::OR, 2);
                continue;
            }
            break;
        case '.':
            if (hasNext && next == '.') {
                emit(TokenType::RANGE, 2);
                continue;
            }
            break;
        case '"':
            inString = true;
            ++pos;
            stringStart = pos;
            continue;
        // Skipped like a space, so it leaves no token between what stands on either side.
        case ';':
            ++pos;
            continue;
        default:
            break;
        }
        throw SyntaxError(std::string("Unexpected character ") + static_cast<char>(c));
    }
    // A string still open at the end is dropped.
    tokens.push_back(Token{TokenType::END_OF_INPUT, std::string()});
    return tokens;
}

// The names follow the numbering of TokenType, so a new type needs its name at the same position;
// a value outside the list gives "?".
const char* FacetTokenName(TokenType type) {
    static const char* const names[] = {"IDENTIFIER", "INTEGER", "FLOAT", "LPAREN", "RPAREN",
        "LBRACKET", "RBRACKET", "COMMA", "OR", "AND", "EQUAL", "ASSIGN", "NOT", "PLUS", "MINUS",
        "MULTIPLY", "DIVIDE", "IN", "STRING", "IF", "THEN", "ELSE", "ELSEIF", "RANGE", "TRUE",
        "FALSE", "END_OF_INPUT"};
    const auto i = static_cast<std::size_t>(type);
    return i < std::size(names) ? names[i] : "?";
}

} // namespace facet
