/* Looks at and pokes the Wine desktop for the end-to-end tests.
 *
 *   wintool list [CLASS]            top-level windows: handle, class, visible, topmost, x y w h, title
 *   wintool close TITLE             posts WM_CLOSE to the window with that title
 *   wintool show CLASS | hide CLASS shows or hides the first window of a class
 *   wintool hide-handle HANDLE      hides the window with that handle (as "list" prints it)
 *   wintool move-handle HANDLE X Y W H  moves and resizes it, without activating it
 *   wintool visible CLASS           prints 1 or 0, or "none"
 *   wintool watch TITLE CLASS MS    waits for the window TITLE to go, then for a window of CLASS to
 *                                   be visible; prints the milliseconds between the two
 *   wintool wait-title TITLE MS     waits until a window with that title exists
 *   wintool version FILE            prints the ProductName and FileVersion of an exe
 *   wintool monitors                one line per monitor as the system reports it:
 *                                   device, primary, x y width height, bits, Hz
 *   wintool wait-count CLASS N MS   waits until N visible windows of CLASS exist; prints the
 *                                   system time in milliseconds at that moment
 *   wintool started NAME            prints the system time in milliseconds at which the
 *                                   process of that exe name was created
 *   wintool style TITLE             prints the window's style and extended style in hex, and its
 *                                   outer rectangle x y w h
 *   wintool show-state minimize|maximize|restore|hide|show TITLE
 *                                   ShowWindow on the window with that title, as a user does;
 *                                   prints the time just before
 *   wintool broadcast NAME          posts the registered message NAME to every top-level window
 *   wintool enable 0|1 TITLE        disables the window (as its modal dialog does) or enables it
 *   wintool placement TITLE         prints iconic zoomed, the window rectangle (l t r b), the
 *                                   client size, and the placement's showCmd and normal rectangle
 *   wintool make-windows CLASS N VISIBLE MS
 *                                   makes N popup windows of that class, the first VISIBLE of
 *                                   them shown, prints "ready" and serves them for MS ms
 *   wintool visible-all CLASS       prints 1 or 0 for each window of the class, topmost first
 *   wintool end-session CLASS       tells the first window of the class that the session ends
 *                                   (WM_QUERYENDSESSION, then WM_ENDSESSION)
 *   wintool display-change          tells every top-level window that the displays changed
 *   wintool count NAME              prints how many processes of that exe name run
 *   wintool parent NAME             prints the exe name of the parent of each process of that name
 *   wintool wait-visible CLASS MS   prints "watching", then, once the first window of the
 *                                   class is visible, the time in ms (QueryPerformanceCounter,
 *                                   Wine's monotonic clock)
 *   wintool settle CLASS QUIET MS   prints "watching"; once the rectangles of the visible
 *                                   windows of the class have changed and then stayed the same
 *                                   for QUIET ms, prints the time of their last change
 *   wintool post CLASS MSG W L       posts the message to the first window of the class
 *   wintool post-all CLASS MSG W L   posts it to every top-level window of the class
 *   wintool hidden-then-shown CLASS EXE MS
 *                                   watches the process of that exe name and the first window of
 *                                   the class: prints the time the window is seen hidden, then,
 *                                   on one line, the time the process ended and the time the
 *                                   window is seen shown again
 *   wintool hide-show CLASS SHOWN_MS
 *                                   the floor of a taskbar's return: shows the first window of
 *                                   the class, waits SHOWN_MS, posts a hide, and the moment it is
 *                                   seen hidden posts a show; prints the ms from the hide posted
 *                                   to it seen hidden, and from the show posted to it seen shown
 *   wintool hold-hotkey MODS VK MS  holds a hotkey (RegisterHotKey for the thread) for MS ms:
 *                                   prints "held" or "refused ERROR", then "pressed TIME" for
 *                                   each press
 *   wintool run-value NAME          splits the current user's logon start of that name as
 *                                   CommandLineToArgvW does: one word a line, in UTF-8
 *   wintool input move X Y | click X Y | key VK | keys VK... | alt-f4
 *                                   what a hand does, through the system's input queue
 *                                   (SendInput): the mouse to a point, a left click there, a
 *                                   key pressed and let go, Alt+F4; prints the time just before
 *   wintool wiggle MS PERIOD        moves the mouse a pixel to and fro every PERIOD ms for MS ms
 *   wintool front X Y W H MS        another program: a red window at that rectangle, brought to
 *                                   the front; prints "ready" and the time just before it was
 *                                   shown, and serves it for MS ms
 *   wintool foreground              prints the class of the foreground window, or "none"
 *   wintool until-off CLASS MS      prints "watching", then the time at which no visible window
 *                                   of the class lies on the screens (hidden, gone or moved off)
 *   wintool until-count CLASS N MS  prints "watching", then the time at which exactly N windows
 *                                   of the class are visible
 *   wintool until-order CLASS TITLE below|above MS
 *                                   prints "watching", then the time at which every visible
 *                                   window of the class is below the window TITLE in the z-order
 *                                   and not topmost, or above it and topmost
 *   wintool gone-to-end TITLE NAME MS
 *                                   prints "watching"; once the window TITLE has gone and then
 *                                   no process of that exe name runs, the milliseconds between
 *
 * Times are milliseconds of QueryPerformanceCounter, the clock every tool here shares.
 */
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* g_class = NULL;

static BOOL CALLBACK ListWindow(HWND window, LPARAM unused) {
    char className[256], title[256];
    RECT rect;
    (void)unused;
    GetClassNameA(window, className, sizeof className);
    if (g_class != NULL && strcmp(className, g_class) != 0) return TRUE;
    GetWindowTextA(window, title, sizeof title);
    GetWindowRect(window, &rect);
    LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    printf("%p\t%s\t%d\t%d\t%ld %ld %ld %ld\t%s\n", (void*)window, className,
           IsWindowVisible(window) ? 1 : 0, (exStyle & WS_EX_TOPMOST) ? 1 : 0, rect.left, rect.top,
           rect.right - rect.left, rect.bottom - rect.top, title);
    return TRUE;
}

static int g_count = 0;

static BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM unused) {
    MONITORINFOEXA info;
    DEVMODEA mode;
    (void)dc, (void)rect, (void)unused;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, (LPMONITORINFO)&info)) return FALSE;
    memset(&mode, 0, sizeof mode);
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsA(info.szDevice, ENUM_CURRENT_SETTINGS, &mode)) return TRUE;
    printf("%s\t%d\t%ld %ld %ld %ld\t%lu\t%lu\n", info.szDevice, (info.dwFlags & MONITORINFOF_PRIMARY) ? 1 : 0,
           info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right - info.rcMonitor.left,
           info.rcMonitor.bottom - info.rcMonitor.top, mode.dmBitsPerPel, mode.dmDisplayFrequency);
    return TRUE;
}

static BOOL CALLBACK CountVisible(HWND window, LPARAM onScreensOnly) {
    char className[256];
    GetClassNameA(window, className, sizeof className);
    if (strcmp(className, g_class) != 0 || !IsWindowVisible(window)) return TRUE;
    if (onScreensOnly) {
        RECT rect, screens, both;
        GetWindowRect(window, &rect);
        screens.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        screens.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        screens.right = screens.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        screens.bottom = screens.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
        if (!IntersectRect(&both, &rect, &screens)) return TRUE;
    }
    ++g_count;
    return TRUE;
}

static double FileTimeMs(FILETIME time) {
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return (double)(value.QuadPart % 10000000000000ull) / 10000.0;
}

static double NowMs(void) {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * (double)counter.QuadPart / (double)frequency.QuadPart;
}

// Titles are taken from the Unicode command line, so that any script can be looked for.
static HWND FindByTitle(int index, const char* title) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    HWND window = wide != NULL && index < count ? FindWindowW(NULL, wide[index]) : FindWindowA(NULL, title);
    if (wide != NULL) LocalFree(wide);
    return window;
}

static int g_visibleCount = 0;
static char g_rects[8192];
static size_t g_rectsLength = 0;

static BOOL CALLBACK CollectRect(HWND window, LPARAM unused) {
    char className[256];
    RECT rect;
    (void)unused;
    GetClassNameA(window, className, sizeof className);
    if (strcmp(className, g_class) != 0 || !IsWindowVisible(window) || !GetWindowRect(window, &rect)) return TRUE;
    if (g_rectsLength + 64 < sizeof g_rects) {
        g_rectsLength += (size_t)sprintf(g_rects + g_rectsLength, "%p %ld %ld %ld %ld;", (void*)window,
                                         rect.left, rect.top, rect.right, rect.bottom);
    }
    return TRUE;
}

static void Rects(const char* className, char* into, size_t size) {
    g_class = className;
    g_rectsLength = 0;
    g_rects[0] = 0;
    EnumWindows(CollectRect, 0);
    snprintf(into, size, "%s", g_rects);
}

static BOOL CALLBACK PrintVisibility(HWND window, LPARAM unused) {
    char className[256];
    (void)unused;
    GetClassNameA(window, className, sizeof className);
    if (strcmp(className, g_class) == 0) printf("%s%d", g_visibleCount++ ? " " : "", IsWindowVisible(window) ? 1 : 0);
    return TRUE;
}

static void SendMouse(int x, int y, DWORD buttons) {
    INPUT input[3];
    int count = 1;
    memset(input, 0, sizeof input);
    input[0].type = INPUT_MOUSE;
    /* Absolute coordinates over the virtual screen run from 0 to 65535. */
    input[0].mi.dx = (LONG)(((LONGLONG)(x - GetSystemMetrics(SM_XVIRTUALSCREEN)) * 65535) /
                            (GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1));
    input[0].mi.dy = (LONG)(((LONGLONG)(y - GetSystemMetrics(SM_YVIRTUALSCREEN)) * 65535) /
                            (GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1));
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    if (buttons) {
        input[1].type = INPUT_MOUSE;
        input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        input[2].type = INPUT_MOUSE;
        input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        count = 3;
    }
    SendInput((UINT)count, input, sizeof(INPUT));
}

static void SendKeys(const WORD* keys, int count) {
    INPUT input[8];
    memset(input, 0, sizeof input);
    for (int i = 0; i < count; ++i) {  /* down in order, then up in reverse */
        input[i].type = input[2 * count - 1 - i].type = INPUT_KEYBOARD;
        input[i].ki.wVk = input[2 * count - 1 - i].ki.wVk = keys[i];
        input[2 * count - 1 - i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    SendInput((UINT)(2 * count), input, sizeof(INPUT));
}

/* Prints "watching", then waits until exactly (or at least) count windows of the class are
 * visible; false when the time ran out. */
static int WaitForCount(const char* className, int count, int exactly, double limit) {
    g_class = className;
    printf("watching\n");
    fflush(stdout);
    for (;;) {
        g_count = 0;
        EnumWindows(CountVisible, 0);
        if (exactly ? g_count == count : g_count >= count) return 1;
        if (NowMs() > limit) return 0;
        Sleep(1);
    }
}

/* Prints "watching", then waits until the window has gone; 0, or 3 when the time ran out. */
static int WatchUntilGone(HWND window, double limit) {
    printf("watching\n");
    fflush(stdout);
    while (IsWindow(window)) {
        if (NowMs() > limit) return 3;
        Sleep(1);
    }
    return 0;
}

static int CountProcesses(const char* name) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry;
    int count = 0;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (_stricmp(entry.szExeFile, name) == 0) ++count;
    }
    CloseHandle(snapshot);
    return count;
}

static LRESULT CALLBACK FrontProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RECT client;
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        GetClientRect(window, &client);
        FillRect((HDC)wParam, &client, brush);
        DeleteObject(brush);
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int main(int argc, char** argv) {
    if (argc >= 3 && strcmp(argv[1], "input") == 0) {
        int click = strcmp(argv[2], "click") == 0;
        if ((strcmp(argv[2], "move") == 0 || click) && argc == 5) {
            /* A click lands exactly there; a move's absolute coordinates may round a pixel. */
            if (click) SetCursorPos(atoi(argv[3]), atoi(argv[4]));
            printf("%.3f\n", NowMs());
            fflush(stdout);
            SendMouse(atoi(argv[3]), atoi(argv[4]), click);
            return 0;
        }
        printf("%.3f\n", NowMs());
        fflush(stdout);
        if (strcmp(argv[2], "key") == 0 && argc == 4) {
            WORD key = (WORD)strtol(argv[3], NULL, 0);
            SendKeys(&key, 1);
            return 0;
        }
        if (strcmp(argv[2], "keys") == 0 && argc >= 4 && argc <= 7) {
            WORD keys[4];
            for (int i = 3; i < argc; ++i) keys[i - 3] = (WORD)strtol(argv[i], NULL, 0);
            SendKeys(keys, argc - 3);
            return 0;
        }
        if (strcmp(argv[2], "alt-f4") == 0 && argc == 3) {
            WORD keys[2] = {VK_MENU, VK_F4};
            SendKeys(keys, 2);
            return 0;
        }
        return 2;
    }
    if (argc == 4 && strcmp(argv[1], "wiggle") == 0) {
        double limit = NowMs() + atof(argv[2]);
        DWORD period = (DWORD)atoi(argv[3]);
        for (int step = 0; NowMs() < limit; ++step) {
            INPUT input;
            memset(&input, 0, sizeof input);
            input.type = INPUT_MOUSE;
            input.mi.dx = step % 2 ? -1 : 1;
            input.mi.dwFlags = MOUSEEVENTF_MOVE;
            SendInput(1, &input, sizeof input);
            Sleep(period);
        }
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "until-off") == 0) {
        double limit = NowMs() + atof(argv[3]);
        g_class = argv[2];
        printf("watching\n");
        fflush(stdout);
        for (;;) {
            g_count = 0;
            EnumWindows(CountVisible, 1);
            if (g_count == 0) break;
            if (NowMs() > limit) return 3;
            Sleep(1);
        }
        printf("%.3f\n", NowMs());
        return 0;
    }
    if (argc == 5 && strcmp(argv[1], "until-count") == 0) {
        if (!WaitForCount(argv[2], atoi(argv[3]), 1, NowMs() + atof(argv[4]))) return 3;
        printf("%.3f\n", NowMs());
        return 0;
    }
    if (argc == 6 && strcmp(argv[1], "until-order") == 0) {
        double limit = NowMs() + atof(argv[5]);
        int below = strcmp(argv[4], "below") == 0;
        printf("watching\n");
        fflush(stdout);
        for (;;) {
            HWND other = FindByTitle(3, argv[3]);
            int ordered = other != NULL, seenOther = 0, found = 0;
            /* Top to bottom: below means each one comes after the window, above before it. */
            for (HWND w = GetTopWindow(NULL); w != NULL && other != NULL; w = GetWindow(w, GW_HWNDNEXT)) {
                char name[256];
                if (w == other) seenOther = 1;
                if (!IsWindowVisible(w) || !GetClassNameA(w, name, sizeof name) ||
                    strcmp(name, argv[2]) != 0) {
                    continue;
                }
                int topmost = (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
                ++found;
                if (below ? (!seenOther || topmost) : (seenOther || !topmost)) ordered = 0;
            }
            if (ordered && found > 0) break;
            if (NowMs() > limit) return 3;
            Sleep(1);
        }
        printf("%.3f\n", NowMs());
        return 0;
    }
    if (argc == 5 && strcmp(argv[1], "gone-to-end") == 0) {
        double limit = NowMs() + atof(argv[4]);
        HWND window = FindByTitle(2, argv[2]);
        if (window == NULL) return 1;
        if (WatchUntilGone(window, limit) != 0) return 3;
        double gone = NowMs();
        while (CountProcesses(argv[3]) > 0) {
            if (NowMs() > limit) return 4;
            Sleep(1);
        }
        printf("%.1f\n", NowMs() - gone);
        return 0;
    }
    if (argc == 7 && strcmp(argv[1], "front") == 0) {
        WNDCLASSA windowClass;
        memset(&windowClass, 0, sizeof windowClass);
        windowClass.lpfnWndProc = FrontProc;
        windowClass.hInstance = GetModuleHandleA(NULL);
        windowClass.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
        windowClass.lpszClassName = "WintoolFront";
        RegisterClassA(&windowClass);
        HWND window = CreateWindowExA(0, "WintoolFront", "front", WS_POPUP | WS_BORDER, atoi(argv[2]),
                                      atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), NULL, NULL,
                                      windowClass.hInstance, NULL);
        if (window == NULL) return 1;
        double showing = NowMs();
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        SetForegroundWindow(window);
        printf("ready\n%.3f\n", showing);
        fflush(stdout);
        double limit = NowMs() + atof(argv[6]);
        MSG message;
        while (NowMs() < limit) {
            MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
            while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        }
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "foreground") == 0) {
        char name[256] = "none";
        HWND window = GetForegroundWindow();
        if (window != NULL) GetClassNameA(window, name, sizeof name);
        printf("%s\n", name);
        return 0;
    }
    if (argc >= 2 && strcmp(argv[1], "list") == 0) {
        g_class = argc >= 3 ? argv[2] : NULL;
        EnumWindows(ListWindow, 0);
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "close") == 0) {
        HWND window = FindByTitle(2, argv[2]);
        if (window == NULL) return 1;
        PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    }
    if (argc == 3 && (strcmp(argv[1], "show") == 0 || strcmp(argv[1], "hide") == 0)) {
        HWND window = FindWindowA(argv[2], NULL);
        if (window == NULL) return 1;
        ShowWindow(window, strcmp(argv[1], "show") == 0 ? SW_SHOW : SW_HIDE);
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "hide-handle") == 0) {
        HWND window = (HWND)(UINT_PTR)strtoull(argv[2], NULL, 16);
        return ShowWindow(window, SW_HIDE) || IsWindow(window) ? 0 : 1;
    }
    if (argc == 7 && strcmp(argv[1], "move-handle") == 0) {
        HWND window = (HWND)(UINT_PTR)strtoull(argv[2], NULL, 16);
        return SetWindowPos(window, NULL, atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6]),
                            SWP_NOZORDER | SWP_NOACTIVATE) ? 0 : 1;
    }
    if (argc == 3 && strcmp(argv[1], "visible") == 0) {
        HWND window = FindWindowA(argv[2], NULL);
        printf("%s\n", window == NULL ? "none" : IsWindowVisible(window) ? "1" : "0");
        return 0;
    }
    if (argc == 5 && strcmp(argv[1], "watch") == 0) {
        double limit = NowMs() + atof(argv[4]);
        HWND player = FindByTitle(2, argv[2]);
        if (player == NULL) return 1;
        if (WatchUntilGone(player, limit) != 0) return 3;
        double gone = NowMs();
        for (;;) {
            HWND window = FindWindowA(argv[3], NULL);
            if (window != NULL && IsWindowVisible(window)) break;
            if (NowMs() > limit) return 4;
            Sleep(1);
        }
        printf("%.1f\n", NowMs() - gone);
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "wait-title") == 0) {
        double limit = NowMs() + atof(argv[3]);
        while (FindByTitle(2, argv[2]) == NULL) {
            if (NowMs() > limit) return 3;
            Sleep(10);
        }
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "monitors") == 0) {
        EnumDisplayMonitors(NULL, NULL, PrintMonitor, 0);
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "started") == 0) {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32 entry;
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
            if (_stricmp(entry.szExeFile, argv[2]) != 0) continue;
            HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
            FILETIME created, exited, kernel, user;
            if (process == NULL || !GetProcessTimes(process, &created, &exited, &kernel, &user)) return 1;
            printf("%.3f\n", FileTimeMs(created));
            return 0;
        }
        return 1;
    }
    if (argc == 5 && strcmp(argv[1], "wait-count") == 0) {
        if (!WaitForCount(argv[2], atoi(argv[3]), 0, NowMs() + atof(argv[4]))) return 3;
        FILETIME now;
        GetSystemTimePreciseAsFileTime(&now);
        printf("%.3f\n", FileTimeMs(now));
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "run-value") == 0) {
        wchar_t name[256], value[8192];
        DWORD size = sizeof value;
        MultiByteToWideChar(CP_UTF8, 0, argv[2], -1, name, 256);
        if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                         name, RRF_RT_REG_SZ, NULL, value, &size) != ERROR_SUCCESS) {
            return 1;
        }
        int count = 0;
        wchar_t** words = CommandLineToArgvW(value, &count);
        if (words == NULL) return 1;
        for (int i = 0; i < count; ++i) {
            char utf8[8192];
            WideCharToMultiByte(CP_UTF8, 0, words[i], -1, utf8, sizeof utf8, NULL, NULL);
            printf("%s\n", utf8);
        }
        LocalFree(words);
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "version") == 0) {
        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeA(argv[2], &ignored);
        if (size == 0) return 1;
        void* data = malloc(size);
        if (data == NULL || !GetFileVersionInfoA(argv[2], 0, size, data)) return 1;
        const char* keys[] = {"\\StringFileInfo\\040904B0\\ProductName",
                              "\\StringFileInfo\\040904B0\\FileVersion"};
        for (int i = 0; i < 2; ++i) {
            char* value = NULL;
            UINT length = 0;
            if (!VerQueryValueA(data, keys[i], (void**)&value, &length)) return 1;
            printf("%s\n", value);
        }
        free(data);
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "show-state") == 0) {
        // What a user or the player itself does: minimize, maximize, restore, hide, show.
        static const struct {
            const char* name;
            int command;
        } kCommands[] = {{"minimize", SW_MINIMIZE}, {"maximize", SW_SHOWMAXIMIZED},
                         {"restore", SW_RESTORE},   {"hide", SW_HIDE},
                         {"show", SW_SHOW}};
        HWND window = FindByTitle(3, argv[3]);
        if (window == NULL) return 1;
        for (size_t i = 0; i < sizeof kCommands / sizeof kCommands[0]; ++i) {
            if (strcmp(argv[2], kCommands[i].name) == 0) {
                printf("%.3f\n", NowMs());
                fflush(stdout);
                ShowWindow(window, kCommands[i].command);
                return 0;
            }
        }
        return 2;
    }
    if (argc == 4 && strcmp(argv[1], "enable") == 0) {
        // As a modal dialog does to its owner: 0 disables the window, 1 enables it again.
        HWND window = FindByTitle(3, argv[3]);
        if (window == NULL) return 1;
        EnableWindow(window, atoi(argv[2]) != 0);
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "broadcast") == 0) {
        // As the shell tells every top-level window that it has started ("TaskbarCreated").
        UINT message = RegisterWindowMessageA(argv[2]);
        return message != 0 && PostMessageA(HWND_BROADCAST, message, 0, 0) ? 0 : 1;
    }
    if (argc == 3 && strcmp(argv[1], "placement") == 0) {
        // iconic zoomed, the window rectangle, the client size, the normal rectangle (workspace).
        HWND window = FindByTitle(2, argv[2]);
        WINDOWPLACEMENT placement;
        RECT rect, client;
        placement.length = sizeof placement;
        if (window == NULL || !GetWindowRect(window, &rect) || !GetClientRect(window, &client) ||
            !GetWindowPlacement(window, &placement)) {
            return 1;
        }
        printf("%d %d %ld %ld %ld %ld %ld %ld %u %ld %ld %ld %ld\n", IsIconic(window) ? 1 : 0,
               IsZoomed(window) ? 1 : 0, rect.left, rect.top, rect.right, rect.bottom,
               client.right, client.bottom, placement.showCmd, placement.rcNormalPosition.left,
               placement.rcNormalPosition.top, placement.rcNormalPosition.right,
               placement.rcNormalPosition.bottom);
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "style") == 0) {
        HWND window = FindByTitle(2, argv[2]);
        RECT rect;
        if (window == NULL || !GetWindowRect(window, &rect)) return 1;
        printf("%08lx %08lx %ld %ld %ld %ld\n", (unsigned long)GetWindowLongA(window, GWL_STYLE),
               (unsigned long)GetWindowLongA(window, GWL_EXSTYLE), rect.left, rect.top,
               rect.right - rect.left, rect.bottom - rect.top);
        return 0;
    }
    if (argc == 6 && strcmp(argv[1], "make-windows") == 0) {
        WNDCLASSEXA windowClass = {0};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(NULL);
        windowClass.lpszClassName = argv[2];
        if (!RegisterClassExA(&windowClass)) return 1;
        for (int i = 0; i < atoi(argv[3]); ++i) {
            HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, argv[2], "", WS_POPUP, 10 * i, 0, 8, 8,
                                          NULL, NULL, windowClass.hInstance, NULL);
            if (window == NULL) return 1;
            if (i < atoi(argv[4])) ShowWindow(window, SW_SHOWNOACTIVATE);
        }
        printf("ready\n");
        fflush(stdout);
        double limit = NowMs() + atof(argv[5]);
        MSG message;
        while (NowMs() < limit) {
            MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
            while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        }
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "visible-all") == 0) {
        g_class = argv[2];
        EnumWindows(PrintVisibility, 0);
        printf("\n");
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "end-session") == 0) {
        HWND window = FindWindowA(argv[2], NULL);
        if (window == NULL) return 1;
        LRESULT allowed = SendMessageA(window, WM_QUERYENDSESSION, 0, 0);
        SendMessageA(window, WM_ENDSESSION, allowed ? TRUE : FALSE, 0);
        printf("%d\n", allowed ? 1 : 0);
        return 0;
    }
    if (argc == 6 && strcmp(argv[1], "post") == 0) {
        HWND window = FindWindowA(argv[2], NULL);
        if (window == NULL) return 1;
        return PostMessageA(window, (UINT)strtoul(argv[3], NULL, 0), (WPARAM)strtoul(argv[4], NULL, 0),
                            (LPARAM)strtol(argv[5], NULL, 0)) ? 0 : 1;
    }
    if (argc == 5 && strcmp(argv[1], "hidden-then-shown") == 0) {
        double limit = NowMs() + atof(argv[4]);
        HWND window = FindWindowA(argv[2], NULL);
        HANDLE process = NULL;
        while (window != NULL && process == NULL && NowMs() < limit) {
            HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
            PROCESSENTRY32 entry;
            entry.dwSize = sizeof entry;
            for (BOOL more = Process32First(snapshot, &entry); more && process == NULL;
                 more = Process32Next(snapshot, &entry)) {
                if (_stricmp(entry.szExeFile, argv[3]) == 0) {
                    process = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID);
                }
            }
            CloseHandle(snapshot);
            if (process == NULL) Sleep(1);
        }
        if (process == NULL) return 1;
        while (IsWindowVisible(window)) {
            if (NowMs() > limit) return 3;
        }
        printf("%.1f\n", NowMs());
        fflush(stdout);
        double ended = 0;
        while (!IsWindowVisible(window)) {
            if (ended == 0 && WaitForSingleObject(process, 0) == WAIT_OBJECT_0) ended = NowMs();
            if (NowMs() > limit) return 3;
        }
        if (ended == 0 && WaitForSingleObject(process, 0) == WAIT_OBJECT_0) ended = NowMs();
        printf("%.1f %.1f\n", ended, NowMs());
        return 0;
    }
    if (argc == 5 && strcmp(argv[1], "hold-hotkey") == 0) {
        /* A thread-wide hotkey held for MS ms: "held" or "refused ERROR", then each press. */
        UINT modifiers = (UINT)strtoul(argv[2], NULL, 0), key = (UINT)strtoul(argv[3], NULL, 0);
        double limit = NowMs() + atof(argv[4]);
        if (!RegisterHotKey(NULL, 1, modifiers, key)) {
            printf("refused %lu\n", GetLastError());
            return 1;
        }
        printf("held\n");
        fflush(stdout);
        while (NowMs() < limit) {
            MSG message;
            while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
                if (message.message == WM_HOTKEY) {
                    printf("pressed %.1f\n", NowMs());
                    fflush(stdout);
                }
            }
            MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
        }
        UnregisterHotKey(NULL, 1);
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "hide-show") == 0) {
        HWND window = FindWindowA(argv[2], NULL);
        if (window == NULL) return 1;
        ShowWindowAsync(window, SW_SHOW);
        Sleep((DWORD)atoi(argv[3]));
        double hide = NowMs(), limit = hide + 10000;
        ShowWindowAsync(window, SW_HIDE);
        while (IsWindowVisible(window)) {
            if (NowMs() > limit) return 3;
        }
        double hidden = NowMs();
        ShowWindowAsync(window, SW_SHOW);
        while (!IsWindowVisible(window)) {
            if (NowMs() > limit) return 3;
        }
        printf("%.1f %.1f\n", hidden - hide, NowMs() - hidden);
        return 0;
    }
    if (argc == 6 && strcmp(argv[1], "post-all") == 0) {
        int posted = 0;
        for (HWND w = FindWindowExA(NULL, NULL, argv[2], NULL); w != NULL;
             w = FindWindowExA(NULL, w, argv[2], NULL)) {
            posted += PostMessageA(w, (UINT)strtoul(argv[3], NULL, 0), (WPARAM)strtoul(argv[4], NULL, 0),
                                   (LPARAM)strtol(argv[5], NULL, 0)) ? 1 : 0;
        }
        printf("%d\n", posted);
        return posted > 0 ? 0 : 1;
    }
    if (argc == 2 && strcmp(argv[1], "display-change") == 0) {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(HWND_BROADCAST, WM_DISPLAYCHANGE, 32,
                            MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)),
                            SMTO_ABORTIFHUNG, 2000, &result);
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "wait-visible") == 0) {
        double limit = NowMs() + atof(argv[3]);
        printf("watching\n");
        fflush(stdout);
        for (;;) {
            HWND window = FindWindowA(argv[2], NULL);
            if (window != NULL && IsWindowVisible(window)) break;
            if (NowMs() > limit) return 3;
            Sleep(1);
        }
        printf("%.3f\n", NowMs());
        return 0;
    }
    if (argc == 5 && strcmp(argv[1], "settle") == 0) {
        static char first[8192], last[8192], now[8192];
        double quiet = atof(argv[3]), limit = NowMs() + atof(argv[4]), changedAt = 0;
        Rects(argv[2], first, sizeof first);
        strcpy(last, first);
        printf("watching\n");
        fflush(stdout);
        for (;;) {
            double at = NowMs();
            Rects(argv[2], now, sizeof now);
            if (strcmp(now, last) != 0) {
                strcpy(last, now);
                changedAt = at;
            }
            if (changedAt > 0 && at - changedAt >= quiet) break;
            if (at > limit) return 3;
            Sleep(1);
        }
        printf("%.3f\n", changedAt);
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "now") == 0) {
        printf("%.3f\n", NowMs());
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "parent") == 0) {
        // The exe name of the parent of each process of that exe name, one per line.
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32 entry, other;
        entry.dwSize = other.dwSize = sizeof entry;
        for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
            if (_stricmp(entry.szExeFile, argv[2]) != 0) continue;
            const char* parent = "none";
            for (BOOL next = Process32First(snapshot, &other); next; next = Process32Next(snapshot, &other)) {
                if (other.th32ProcessID == entry.th32ParentProcessID) parent = other.szExeFile;
            }
            printf("%s\n", parent);
        }
        CloseHandle(snapshot);
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "count") == 0) {
        printf("%d\n", CountProcesses(argv[2]));
        return 0;
    }
    fprintf(stderr, "wintool: bad arguments\n");
    return 2;
}
