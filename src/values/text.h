// values: text rules shared by the command line, the monitor list file and the window manager's
// names.
#pragma once

#include <cstdint>
#include <string_view>

// White space is exactly tab, LF, vertical tab, form feed, CR and space; no byte from 0x80 up is.
inline bool IsWhiteSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads optional white space, one optional sign and the decimal digits that follow, moving *at
// past them. Gives false when there is no digit. The value wraps modulo 2^32.
inline bool ReadDecimal(const char** at, int32_t* value) {
    const char* p = *at;
    while (IsWhiteSpace(static_cast<unsigned char>(*p))) ++p;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    // Unsigned arithmetic wraps without undefined behaviour.
    uint32_t magnitude = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') {
        magnitude = magnitude * 10u + uint32_t(*p - '0');
        ++p;
    }
    if (p == digits) return false;
    *value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    *at = p;
    return true;
}

// Equal when only the case of ASCII letters differs, whatever the locale: class names and
// titles compare so in the window manager.
inline bool SameAsciiText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}
