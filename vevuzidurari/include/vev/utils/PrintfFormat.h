#pragma once

// VEV_PRINTF_FORMAT(fmt, first): marks a function whose argument number `fmt` is a printf
// format for the arguments from number `first` (0 for a va_list), so the compiler checks the
// calls. mingw-w64 formats with the GNU conventions (%zu, %lld), which its compiler calls
// gnu_printf; plain printf there would mean the Microsoft runtime's rules.
#if defined(__MINGW32__)
#define VEV_PRINTF_FORMAT(fmt, first) __attribute__((__format__(gnu_printf, fmt, first)))
#elif defined(__GNUC__)
#define VEV_PRINTF_FORMAT(fmt, first) __attribute__((__format__(printf, fmt, first)))
#else
#define VEV_PRINTF_FORMAT(fmt, first)
#endif
