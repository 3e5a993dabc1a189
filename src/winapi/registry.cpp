// Win32: the current user's logon start (the Run key's values) and this program's own path.
#include "winapi/winapi.h"
#include "winapi/text.h"

#include <windows.h>

#include <cwchar>

namespace winapi {

namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

}  // namespace

RegistryResult ReadRunValue(const std::string& name, std::string* value) {
    std::wstring wideName = Widen(name);
    DWORD size = 0;
    LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, kRunKey, wideName.c_str(),
                                    RRF_RT_REG_SZ, nullptr, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) return RegistryResult::Missing;
    if (status != ERROR_SUCCESS) return RegistryResult::Failed;
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = DWORD(text.size() * sizeof(wchar_t));
    status = ::RegGetValueW(HKEY_CURRENT_USER, kRunKey, wideName.c_str(), RRF_RT_REG_SZ, nullptr,
                            text.data(), &size);
    if (status == ERROR_FILE_NOT_FOUND) return RegistryResult::Missing;
    if (status != ERROR_SUCCESS) return RegistryResult::Failed;
    *value = Narrow(text.c_str(), std::wcslen(text.c_str()));
    return RegistryResult::Ok;
}

bool WriteRunValue(const std::string& name, const std::string& value) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                          nullptr) != ERROR_SUCCESS) {
        return false;
    }
    std::wstring wide = Widen(value);
    LSTATUS status = ::RegSetValueExW(key, Widen(name).c_str(), 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(wide.c_str()),
                                      DWORD((wide.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

RegistryResult DeleteRunValue(const std::string& name) {
    HKEY key = nullptr;
    LSTATUS status = ::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key);
    if (status == ERROR_FILE_NOT_FOUND) return RegistryResult::Missing;
    if (status != ERROR_SUCCESS) return RegistryResult::Failed;
    status = ::RegDeleteValueW(key, Widen(name).c_str());
    ::RegCloseKey(key);
    if (status == ERROR_FILE_NOT_FOUND) return RegistryResult::Missing;
    return status == ERROR_SUCCESS ? RegistryResult::Ok : RegistryResult::Failed;
}

std::string OwnExePath() {
    // Long paths: the buffer grows until the name fits.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::wstring path(size, L'\0');
        DWORD length = ::GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0) return std::string();
        if (length < size) return Narrow(path.c_str(), length);
    }
    return std::string();
}

std::string AbsolutePath(const std::string& path) {
    std::wstring wide = Widen(path);
    DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    DWORD got = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (got == 0 || got >= size) return path;
    return Narrow(full.data(), got);
}

}  // namespace winapi
