// What the two Win32 files share: UTF-8 and UTF-16 both ways, and kernel handles both ways.
#pragma once

#include <windows.h>

#include <string>

#include "winapi/winapi.h"

namespace winapi {

inline std::wstring Widen(const std::string& text) {
    if (text.empty()) return std::wstring();
    int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

inline std::string Narrow(const wchar_t* text, size_t length) {
    if (length == 0) return std::string();
    int size = ::WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
    std::string narrow(size_t(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, int(length), narrow.data(), size, nullptr, nullptr);
    return narrow;
}

inline HANDLE ToHANDLE(Handle handle) { return reinterpret_cast<HANDLE>(handle); }
inline Handle FromHANDLE(HANDLE handle) { return reinterpret_cast<Handle>(handle); }

}  // namespace winapi
