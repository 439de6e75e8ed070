#pragma once

// Formats that the cartridge's data supplies (number formats of the messages, the meters' read-out
// texts) are handed to printf only when they ask for exactly what the caller passes. A damaged or
// foreign format could otherwise read arguments that were never given.

// Whether `format` holds exactly one conversion per letter of `kinds`, in order, and nothing else
// that formats ("%%" is text). 'd' stands for an int (d i u x X o c), 'f' for a double (f e E g G),
// 's' for a string.
// Flags are allowed, and a width and precision of at most `max_digits` digits together.
bool Format_Takes(const char* format, const char* kinds, int max_digits);
