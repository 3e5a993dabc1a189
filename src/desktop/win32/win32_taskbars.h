// The Windows desktop's panels, its taskbars: the main one and one per other display
// ("Shell_SecondaryTrayWnd", on Windows 10 and 11), hidden while the movie plays and shown again
// afterwards.
#pragma once

#include <string>
#include <vector>

#include "winapi/winapi.h"

// The main taskbar's class, as the window manager is asked for it (class names do not depend
// on case).
constexpr const char* kMainTaskbarClass = "Shell_traywnd";
constexpr const char* kSecondaryTaskbarClass = "Shell_SecondaryTrayWnd";

// The secondary taskbars that Velmora hid, to be shown again exactly.
struct HiddenTaskbars {
    std::vector<winapi::Window> secondaries;
};

// A run's taskbars: the main one as last looked up (a shell that restarts has a new one),
// whether Velmora hides them now (under its guard), and the secondary ones it hid.
struct TaskbarsChanged {
    winapi::Window main = nullptr;
    bool hidden = false;
    HiddenTaskbars list;
};

// Whether the window is a taskbar, the main one or a secondary one, now; whether a class name
// is a taskbar's.
bool IsTaskbar(winapi::Window window);
bool IsTaskbarClass(const std::string& className);

// The secondary taskbars that exist now, topmost first.
std::vector<winapi::Window> SecondaryTaskbars();

// Of the secondary taskbars found, the visible ones that Velmora has not hidden yet: a display
// switched on, or the first look.
std::vector<winapi::Window> NewVisibleSecondaries(const HiddenTaskbars& hidden,
                                                    const std::vector<winapi::Window>& found);

// The shell's windows are shown and hidden with posted requests: a shell that hangs, or that
// Wine serves slowly without a window manager, never holds Velmora up.

// Hides the main taskbar and every visible secondary one found, again on every call (the shell
// may show them by itself); adds each secondary that was visible to hidden.
void HideTaskbars(winapi::Window main, const std::vector<winapi::Window>& found,
                  HiddenTaskbars* hidden);

// Shows the main taskbar, and again exactly the secondary ones that were hidden and still
// exist; one that was hidden before Velmora, or that went away, is left alone.
void ShowTaskbarsAgain(winapi::Window main, const HiddenTaskbars& hidden);

// --show-taskbar: the main taskbar and every secondary one; returns once they show, or after
// kShownWaitMs. Gives how many there are.
int ShowEveryTaskbar();

// Waits until each of the taskbars (those that still are taskbars) is visible, at most
// milliseconds. A program that ends right after showing them waits so: the requests are
// posted, and Wine drops what a process that has ended posted.
void WaitUntilShown(const std::vector<winapi::Window>& taskbars, uint32_t milliseconds);
constexpr uint32_t kShownWaitMs = 5000;
