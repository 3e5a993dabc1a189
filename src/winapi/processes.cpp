// The platform operations on the real Windows API that start and name processes and read the
// command line: the guard's start, named events, the Unicode arguments.
#include "winapi/winapi.h"
#include "winapi/text.h"

#include <windows.h>
#include <sddl.h>
#include <shellapi.h>

#include <cwchar>
#include <string>
#include <vector>

namespace winapi {

namespace {

// The program's own full path, of any length.
bool OwnPath(std::wstring* path) {
    path->assign(MAX_PATH, L'\0');
    for (;;) {
        DWORD got = ::GetModuleFileNameW(nullptr, path->data(), DWORD(path->size()));
        if (got == 0) return false;
        if (got < path->size()) {
            path->resize(got);
            return true;
        }
        path->resize(path->size() * 2);  // a long path: try again with room for it
    }
}

// The shell's process, opened to be a parent; null when no shell runs.
HANDLE OpenShellProcess() {
    DWORD shell = 0;
    HWND window = ::GetShellWindow();
    if (window == nullptr || ::GetWindowThreadProcessId(window, &shell) == 0) return nullptr;
    return ::OpenProcess(PROCESS_CREATE_PROCESS, FALSE, shell);
}

// CreateProcessW with the shell as the parent; false when the system refuses it.
bool CreateWithParent(const std::wstring& path, std::wstring* commandLine, DWORD creation,
                      HANDLE parent, PROCESS_INFORMATION* process) {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<unsigned char> storage(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (size == 0 || !::InitializeProcThreadAttributeList(list, 1, 0, &size)) return false;
    bool done = false;
    if (::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PARENT_PROCESS, &parent,
                                    sizeof parent, nullptr, nullptr)) {
        STARTUPINFOEXW startup{};
        startup.StartupInfo.cb = sizeof startup;
        startup.lpAttributeList = list;
        done = ::CreateProcessW(path.c_str(), commandLine->data(), nullptr, nullptr, FALSE,
                                creation | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                &startup.StartupInfo, process) != 0;
    }
    ::DeleteProcThreadAttributeList(list);
    return done;
}

}  // namespace

Handle StartGuardProgram(const std::string& arguments, GuardParent* parent) {
    *parent = GuardParent::NoShell;
    std::wstring own;
    if (!OwnPath(&own)) return nullptr;
    // The guard's own image name: ending every Velmora.exe by name leaves it running.
    std::wstring path = own.substr(0, own.find_last_of(L"\\/") + 1) + Widen(kGuardProgram);
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) path = own;
    std::wstring commandLine = L"\"" + path + L"\" " + Widen(arguments);
    PROCESS_INFORMATION process{};
    // No console and no inherited handle: it never holds our output or our console. Out of our
    // job where the job allows it, so that ending the job's other processes leaves it running.
    DWORD flags[] = {DETACHED_PROCESS | CREATE_BREAKAWAY_FROM_JOB, DETACHED_PROCESS};
    HANDLE shell = OpenShellProcess();
    if (shell != nullptr) {
        *parent = GuardParent::Refused;
        for (DWORD creation : flags) {
            if (CreateWithParent(path, &commandLine, creation, shell, &process)) {
                *parent = GuardParent::Shell;
                break;
            }
        }
        ::CloseHandle(shell);
    }
    if (*parent != GuardParent::Shell) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        bool started = false;
        for (DWORD creation : flags) {
            started = ::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                                       creation, nullptr, nullptr, &startup, &process) != 0;
            if (started) break;
        }
        if (!started) return nullptr;
    }
    ::CloseHandle(process.hThread);
    return FromHANDLE(process.hProcess);
}

namespace {

// What a mark holds: the id of the process that made it.
uint32_t ReadHolder(HANDLE mapping) {
    void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(uint32_t));
    if (view == nullptr) return 0;
    uint32_t holder = *static_cast<volatile uint32_t*>(view);
    ::UnmapViewOfFile(view);
    return holder;
}

}  // namespace

Handle ClaimName(const std::string& name, uint32_t* holder) {
    *holder = 0;
    // A section of the paging file: it lives while a handle to it is open, in any process.
    HANDLE mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          sizeof(uint32_t), Widen(name).c_str());
    if (mapping == nullptr) return nullptr;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        *holder = ReadHolder(mapping);
        ::CloseHandle(mapping);
        return nullptr;
    }
    void* view = ::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(uint32_t));
    if (view == nullptr) {
        ::CloseHandle(mapping);
        return nullptr;
    }
    *static_cast<volatile uint32_t*>(view) = ::GetCurrentProcessId();
    ::UnmapViewOfFile(view);
    return FromHANDLE(mapping);
}

uint32_t NameHolder(const std::string& name) {
    HANDLE mapping = ::OpenFileMappingW(FILE_MAP_READ, FALSE, Widen(name).c_str());
    if (mapping == nullptr) return 0;
    uint32_t holder = ReadHolder(mapping);
    ::CloseHandle(mapping);
    return holder;
}

Handle CreateNamedEvent(const std::string& name) {
    // Every user may wait on it and set it, also from a lower integrity level than ours.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x1F0003;;;WD)S:(ML;;NW;;;LW)",
                                                               SDDL_REVISION_1, &descriptor,
                                                               nullptr)) {
        attributes.lpSecurityDescriptor = descriptor;
    }
    HANDLE event = ::CreateEventW(descriptor != nullptr ? &attributes : nullptr, TRUE, FALSE,
                                  Widen(name).c_str());
    if (descriptor != nullptr) ::LocalFree(descriptor);
    return FromHANDLE(event);
}

uint32_t ProcessIdOf(Handle process) { return ::GetProcessId(ToHANDLE(process)); }

bool SetNamedEvent(const std::string& name) {
    HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, Widen(name).c_str());
    if (event == nullptr) return false;
    bool done = ::SetEvent(event) != 0;
    ::CloseHandle(event);
    return done;
}

}  // namespace winapi

// The C runtime's split of the Unicode command line, by the same rules as the argv it gives
// main: msvcrt exports it, no header declares it.
struct CrtStartupInfo {
    int newMode;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment,
                              int expandWildcards, CrtStartupInfo* info);

namespace winapi {

std::vector<std::string> CommandLineArgumentsUtf8() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** words = nullptr;
    wchar_t** environment = nullptr;
    CrtStartupInfo info{0};
    if (__wgetmainargs(&count, &words, &environment, 0, &info) >= 0 && words != nullptr) {
        for (int i = 1; i < count; ++i) arguments.push_back(Narrow(words[i], std::wcslen(words[i])));
        return arguments;  // the runtime's own memory
    }
    words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (words == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Narrow(words[i], std::wcslen(words[i])));
    ::LocalFree(words);
    return arguments;
}

std::string AnsiToUtf8(const char* text) {
    int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 1) return std::string();
    std::wstring wide(size_t(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    return Narrow(wide.data(), size_t(length - 1));
}

}  // namespace winapi
