#pragma once

#include <cstdarg>
#include "vev/utils/PrintfFormat.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vev {

// printf-style formatting; the result holds at most 32767 characters and ends at a formatted NUL.
std::string Sprintf(const char* format, ...) VEV_PRINTF_FORMAT(1, 2);
std::string VSprintf(const char* format, va_list args);

// The pieces between the occurrences of the delimiter, then the piece after the last one (so
// always at least one piece). An empty delimiter gives the text whole.
std::vector<std::string> SplitString(const std::string& text, const std::string& delimiter);
std::vector<std::string_view> SplitStringView(std::string_view text, std::string_view delimiter);
// Leading empty elements vanish: the separator only follows text already built.
std::string JoinStrings(const std::vector<std::string>& list, const char* separator);

bool StartsWith(const std::string& text, const char* prefix);
bool EndsWith(const std::string& text, const std::string& suffix);
bool ContainsString(const std::string& text, const std::string& part);
// Removes occurrences until none is left, also those formed by a removal. An empty part changes
// nothing.
std::string StripString(std::string text, const std::string& part);
std::string ReplaceString(std::string text, const std::string& oldPart, const std::string& newPart);
void ReplaceStringInPlace(std::string& text, const std::string& oldPart, const std::string& newPart);
bool IEquals(const std::string& a, const std::string& b);
// A copy with ASCII A-Z made small; every other byte stays.
std::string LowerCaseCopy(const std::string& text);
// Splits at separators outside double quotes, dropping empty pieces. Without keepQuotes a piece
// of two or more characters that begins and ends with a quote loses both (and is dropped when
// that leaves it empty); other quotes stay.
std::vector<std::string> SplitOutsideQuotes(const std::string& text, char separator, bool keepQuotes);

bool HasOnlyDigits(const std::string& text);
bool IsValidHex(std::string_view text);
bool IsValidHex(const std::string& text);
inline bool IsValidHex(const char* text) { return IsValidHex(std::string_view(text)); }
bool IsValidOffset(std::string_view text);
bool IsValidOffset(const std::string& text);
inline bool IsValidOffset(const char* text) { return IsValidOffset(std::string_view(text)); }
uint64_t StrToULL(const std::string& text, int base = 10);
std::string BoolToString(bool value);
std::vector<uint8_t> HexToBytes(const std::string& text);
std::string BytesToHex(const std::vector<uint8_t>& bytes);

}  // namespace Vev
