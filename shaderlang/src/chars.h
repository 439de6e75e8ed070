#pragma once

// Byte classes of the language, fixed to ASCII so that no locale changes them.
namespace facet::detail {

inline bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool IsAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsNameChar(unsigned char c) { return IsAlpha(c) || IsDigit(c) || c == '_'; }

} // namespace facet::detail
