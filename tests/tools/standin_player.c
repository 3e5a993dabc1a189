/* A stand-in for the movie player: one top-level overlapped window with a given title and client
 * size, painted one solid colour. It can keep its aspect ratio when resized, closes on WM_CLOSE
 * or after a timeout, and logs its rectangles.
 *
 *   standin_player [--title T] [--client WxH] [--pos X,Y] [--color RRGGBB] [--keep-aspect]
 *                  [--timeout SECONDS] [--log FILE] [--cursor-log] [--key-log]
 *                  [--hang-after MS SECONDS] [--retitle-after MS TITLE]
 *                  [--new-window-after MS WxH]
 *
 * --cursor-log logs each change of the cursor that its thread sees ("cursor shown" / "cursor
 * hidden", with the time) while it is the foreground window; --key-log each key it gets;
 * --hang-after stops its thread answering MS ms after it showed its window, for SECONDS
 * (logged "hung" and "answering"); --retitle-after gives its window another title MS ms after
 * it showed it, as a player that goes back to its own name after its film; --new-window-after
 * destroys its window MS ms after it showed it and makes a new one of WxH at once (logged
 * "new-window"), as mplayer does for each file.
 */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Runs one window on one thread, which is why plain globals can carry the options from main to
   PlayerProc. main reads the arguments, creates the window, sets a timer for each timed option and
   then pumps messages; PlayerProc does the timed actions as the timers fire. Destroying the window
   normally ends the loop through WM_QUIT. When the window is being replaced, WM_DESTROY posts a
   thread message instead, and the loop in main makes the next window. */
static COLORREF g_color = RGB(0, 255, 0);
static int g_keepAspect = 0;
static double g_aspect = 4.0 / 3.0;
static FILE* g_log = NULL;
/* What the frame adds to the client size, in pixels; used to convert between client and outer
   sizes. */
static int g_frameWidth = 0, g_frameHeight = 0;
static int g_nextWidth = 0, g_nextHeight = 0;
/* g_cursorState is -1 until the first look at the cursor, which differs from both 0 and 1, so the
   first state seen is logged as well. */
static int g_cursorLog = 0, g_cursorState = -1, g_keyLog = 0;

enum { kTimeout = 1, kNextFile = 2, kCursor = 3, kHang = 4, kRetitle = 5, kNewWindow = 6 };
/* The thread's message that makes the next window, once the old one is gone. */
enum { kMakeNewWindow = WM_APP + 1 };
/* g_replacing is set just before the old window is destroyed and cleared in WM_DESTROY; it tells a
   replacement from the end of the program. */
static int g_replacing = 0, g_newWidth = 0, g_newHeight = 0;
static int g_hangSeconds = 0;
static const wchar_t* g_nextTitle = NULL;

/* Milliseconds from the performance counter: 25,000,000 ticks at 10,000,000 a second give 2500.
   The starting point is arbitrary, so only differences between times mean something. */
static double NowMs(void) {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * (double)counter.QuadPart / (double)frequency.QuadPart;
}

/* The outer rectangle is in screen coordinates, left, top, right and bottom; the client part is a
   width and a height. Flushing each line lets another process read the log while the window is
   still open. */
static void LogRects(HWND window, const char* what) {
    RECT outer, client;
    if (g_log == NULL) return;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    fprintf(g_log, "%s outer %ld %ld %ld %ld client %ld %ld\n", what, outer.left, outer.top,
            outer.right, outer.bottom, client.right - client.left, client.bottom - client.top);
    fflush(g_log);
}

static LRESULT CALLBACK PlayerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        /* BeginPaint also marks the window as painted; without it WM_PAINT would keep coming. */
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        HBRUSH brush = CreateSolidBrush(g_color);
        GetClientRect(window, &client);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        /* Claims the background is erased, since WM_PAINT fills the whole client area anyway; this
           avoids a flash between the two. */
        return 1;
    case WM_WINDOWPOSCHANGING: {
        WINDOWPOS* pos = (WINDOWPOS*)lParam;
        /* With SWP_NOSIZE the size in pos is ignored, so there is nothing to correct. */
        if (g_keepAspect && !(pos->flags & SWP_NOSIZE)) {
            /* Keep the movie's ratio: the client height follows the width. */
            int clientWidth = pos->cx - g_frameWidth;
            /* Adding 0.5 rounds to the nearest pixel: at 4:3 a client width of 641 gives 480.75,
               so 481. The frame is taken off before and added after, because the ratio is the
               movie's and not the window's. */
            int clientHeight = (int)(clientWidth / g_aspect + 0.5);
            pos->cy = clientHeight + g_frameHeight;
        }
        break;
    }
    case WM_WINDOWPOSCHANGED:
        LogRects(window, "moved");
        if (g_log != NULL) fprintf(g_log, "moved-at %.3f\n", NowMs()), fflush(g_log);
        /* The whole client area is painted again after each move or resize. The break then lets
           DefWindowProcW do its own part, which sends WM_SIZE and WM_MOVE. */
        InvalidateRect(window, NULL, FALSE);
        break;
    case WM_TIMER:
        /* wParam is the timer's id. Windows timers repeat, so the actions meant to happen once
           kill theirs first. */
        if (wParam == kNextFile) {
            RECT outer;
            KillTimer(window, kNextFile);
            GetWindowRect(window, &outer);
            if (g_log != NULL) fprintf(g_log, "next-file %.3f\n", NowMs()), fflush(g_log);
            /* The new ratio must be in place before SetWindowPos, which sends WM_WINDOWPOSCHANGING
               before it returns; with --keep-aspect the old ratio would otherwise set the height. */
            g_aspect = (double)g_nextWidth / g_nextHeight;
            SetWindowPos(window, NULL, 0, 0, g_nextWidth + g_frameWidth, g_nextHeight + g_frameHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else if (wParam == kNewWindow) {
            /* Set first, because DestroyWindow sends WM_DESTROY before it returns. The timer needs
               no KillTimer, as it goes with its window. */
            g_replacing = 1;
            DestroyWindow(window);
        } else if (wParam == kRetitle) {
            KillTimer(window, kRetitle);
            SetWindowTextW(window, g_nextTitle);
        } else if (wParam == kHang) {
            KillTimer(window, kHang);
            if (g_log != NULL) fprintf(g_log, "hung %.3f\n", NowMs()), fflush(g_log);
            /* Sleeping inside the window procedure keeps the thread from fetching messages, so the
               window really stops answering. The line before is flushed first, so "hung" can be
               read during the sleep. */
            Sleep((DWORD)g_hangSeconds * 1000u);
            if (g_log != NULL) fprintf(g_log, "answering %.3f\n", NowMs()), fflush(g_log);
        } else if (wParam == kCursor) {
            CURSORINFO info;
            /* GetCursorInfo fails unless cbSize is filled in. */
            info.cbSize = sizeof info;
            /* While another window is in front the state is left alone, so a change made meanwhile
               is logged once this window is in front again. */
            if (GetCursorInfo(&info) && GetForegroundWindow() == window) {
                int shown = (info.flags & CURSOR_SHOWING) != 0;
                if (shown != g_cursorState && g_log != NULL) {
                    fprintf(g_log, "cursor %s %.3f\n", shown ? "shown" : "hidden", NowMs());
                    fflush(g_log);
                }
                g_cursorState = shown;
            }
        } else {
            /* What remains is kTimeout: the window closes and, through WM_DESTROY, the program
               ends. */
            DestroyWindow(window);
        }
        return 0;
    case WM_KEYDOWN:
    /* Keys pressed with Alt arrive as WM_SYSKEYDOWN. They are logged and still passed on, so that
       Alt+F4 keeps working. */
    case WM_SYSKEYDOWN:
        if (g_keyLog && g_log != NULL) fprintf(g_log, "key %u\n", (unsigned)wParam), fflush(g_log);
        break;
    case WM_DESTROY:
        /* The window still exists during WM_DESTROY, so its last rectangles can be read here. */
        LogRects(window, "closing");
        if (g_replacing) {
            g_replacing = 0;
            /* Posted rather than done here, so that the old window is destroyed completely before
               the new one is made. */
            PostThreadMessageW(GetCurrentThreadId(), kMakeNewWindow, 0, 0);
        } else {
            PostQuitMessage(0);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int main(int argc, char** argv) {
    const wchar_t* title = L"MPlayer - The Movie Player";
    int clientWidth = 640, clientHeight = 480, x = 100, y = 100, timeout = 120, nextAfter = 0;
    int hangAfter = 0, retitleAfter = 0, newWindowAfter = 0;
    int wideCount = 0;
    /* argv holds the arguments in the ANSI code page, which can lose characters of a title. Titles
       are therefore taken from the wide list, and only when both lists have the same length, so
       that an index means the same word in both. */
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
    for (int i = 1; i < argc; ++i) {
        /* An option at the very end gets an empty value: --timeout then reads as 0, which sets no
           timer. */
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (strcmp(argv[i], "--title") == 0) {
            if (wide != NULL && wideCount == argc) title = wide[i + 1];
            ++i;
        } else if (strcmp(argv[i], "--client") == 0) {
            /* A value that does not parse leaves the default size, 640 by 480, as it was. */
            sscanf(value, "%dx%d", &clientWidth, &clientHeight), ++i;
        } else if (strcmp(argv[i], "--pos") == 0) {
            sscanf(value, "%d,%d", &x, &y), ++i;
        } else if (strcmp(argv[i], "--color") == 0) {
            unsigned long rgb = strtoul(value, NULL, 16);
            g_color = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF), ++i;
        } else if (strcmp(argv[i], "--keep-aspect") == 0) {
            g_keepAspect = 1;
        } else if (strcmp(argv[i], "--timeout") == 0) {
            timeout = atoi(value), ++i;
        } else if (strcmp(argv[i], "--log") == 0) {
            g_log = fopen(value, "w"), ++i;
        } else if (strcmp(argv[i], "--next-file") == 0 && i + 2 < argc) {
            nextAfter = atoi(value);
            sscanf(argv[i + 2], "%dx%d", &g_nextWidth, &g_nextHeight);
            i += 2;
        } else if (strcmp(argv[i], "--cursor-log") == 0) {
            g_cursorLog = 1;
        } else if (strcmp(argv[i], "--key-log") == 0) {
            g_keyLog = 1;
        } else if (strcmp(argv[i], "--retitle-after") == 0 && i + 2 < argc) {
            retitleAfter = atoi(value);
            if (wide != NULL && wideCount == argc) g_nextTitle = wide[i + 2];
            i += 2;
        } else if (strcmp(argv[i], "--new-window-after") == 0 && i + 2 < argc) {
            newWindowAfter = atoi(value);
            sscanf(argv[i + 2], "%dx%d", &g_newWidth, &g_newHeight);
            i += 2;
        } else if (strcmp(argv[i], "--hang-after") == 0 && i + 2 < argc) {
            hangAfter = atoi(value);
            g_hangSeconds = atoi(argv[i + 2]);
            i += 2;
        } else {
            fprintf(stderr, "standin_player: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    /* Worked out after the loop, so that --client counts wherever it stands among the arguments. */
    g_aspect = (double)clientWidth / clientHeight;

    WNDCLASSEXW windowClass = {0};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = PlayerProc;
    windowClass.hInstance = GetModuleHandleW(NULL);
    windowClass.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    windowClass.lpszClassName = L"StandInPlayer";
    if (!RegisterClassExW(&windowClass)) return 1;

    RECT outer = {0, 0, clientWidth, clientHeight};
    /* Grows the rectangle outward from a client area at 0,0, so left and top can become negative;
       hence sizes are taken as differences. The frame sizes are set before the window is created,
       ready for its first size messages. */
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    g_frameWidth = (outer.right - outer.left) - clientWidth;
    g_frameHeight = (outer.bottom - outer.top) - clientHeight;
    HWND window = CreateWindowExW(0, L"StandInPlayer", title, WS_OVERLAPPEDWINDOW, x, y,
                                  outer.right - outer.left, outer.bottom - outer.top, NULL, NULL,
                                  windowClass.hInstance, NULL);
    if (window == NULL) return 1;
    if (g_log != NULL) fprintf(g_log, "showing %.3f\n", NowMs()), fflush(g_log);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    LogRects(window, "shown");
    if (timeout > 0) SetTimer(window, kTimeout, (UINT)timeout * 1000u, NULL);
    if (nextAfter > 0) SetTimer(window, kNextFile, (UINT)nextAfter, NULL);
    /* The cursor is looked at every 10 ms, so a shorter change can be missed. */
    if (g_cursorLog) SetTimer(window, kCursor, 10, NULL);
    if (hangAfter > 0) SetTimer(window, kHang, (UINT)hangAfter, NULL);
    if (retitleAfter > 0 && g_nextTitle != NULL) SetTimer(window, kRetitle, (UINT)retitleAfter, NULL);
    if (newWindowAfter > 0) SetTimer(window, kNewWindow, (UINT)newWindowAfter, NULL);
    /* Tells whoever started the program that the window is shown and the timers are set. The flush
       matters when stdout is a pipe, where the line would otherwise wait in the buffer. */
    printf("ready\n");
    fflush(stdout);

    MSG message;
    /* GetMessageW gives 0 for WM_QUIT and -1 on an error; both end the loop. */
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        /* A thread message belongs to no window, so DispatchMessageW would not bring it to
           PlayerProc; it has to be picked out here. */
        if (message.hwnd == NULL && message.message == kMakeNewWindow) {
            RECT next = {0, 0, g_newWidth, g_newHeight};
            AdjustWindowRect(&next, WS_OVERLAPPEDWINDOW, FALSE);
            g_aspect = (double)g_newWidth / g_newHeight;
            /* The new window opens at the starting position x, y, not where the old one last
               stood. */
            window = CreateWindowExW(0, L"StandInPlayer", title, WS_OVERLAPPEDWINDOW, x, y,
                                     next.right - next.left, next.bottom - next.top, NULL, NULL,
                                     windowClass.hInstance, NULL);
            if (window == NULL) break;
            ShowWindow(window, SW_SHOW);
            UpdateWindow(window);
            if (g_log != NULL) fprintf(g_log, "new-window %.3f\n", NowMs()), fflush(g_log);
            LogRects(window, "shown");
            /* The old timers went with the old window. The timeout starts again at its full
               length, and as kNewWindow is not set again, the window is replaced only once. */
            if (timeout > 0) SetTimer(window, kTimeout, (UINT)timeout * 1000u, NULL);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (g_log != NULL) fclose(g_log);
    return 0;
}
