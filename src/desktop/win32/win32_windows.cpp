// The Windows backend's windows: every visible top-level window with its facts, a window's
// state, the player's measure and moves, the foreground, which of Velmora's a window is, the
// monitors and the pointer.
#include <string>
#include <vector>

#include "desktop/win32/win32_desk.h"
#include "desktop/win32/win32_monitors.h"
#include "placement/fitting.h"
#include "values/geometry.h"

namespace desktop {

PlayerMeasure MeasurePlayer(winapi::Window player) {
    winapi::Rect outer;
    winapi::Rect client;
    winapi::GetWindowRect(player, &outer);
    winapi::GetClientRect(player, &client);
    return MakePlayerMeasure(outer.left, outer.top, outer.right, outer.bottom,
                             Sub32(client.right, client.left), Sub32(client.bottom, client.top));
}

bool WindowAnswers(winapi::Window window) {
    constexpr uint32_t kAnswerTimeoutMs = 200;
    return winapi::SendMessageTimeoutA(window, winapi::kWmNull, 0, 0,
                                       winapi::kSmtoAbortIfHung, kAnswerTimeoutMs, nullptr);
}

namespace win32 {

namespace {

// The window's facts as the Windows run reads them: the frame measured as the placement
// measures it (the side border also at the bottom, the rest on top), so that the client and its
// frame give back the window's rectangle exactly. False when it has gone.
bool FactsOf(winapi::Window window, WindowFacts* facts) {
    winapi::Rect outer;
    if (!winapi::GetWindowRect(window, &outer)) return false;
    winapi::Rect client;
    if (!winapi::GetClientRect(window, &client)) client = winapi::Rect{};
    PlayerMeasure m = MakePlayerMeasure(outer.left, outer.top, outer.right, outer.bottom,
                                        Sub32(client.right, client.left),
                                        Sub32(client.bottom, client.top));
    facts->id = IdOf(window);
    facts->title = winapi::GetWindowTextUtf8(window);
    facts->className = winapi::GetClassNameUtf8(window);
    facts->process = 0;
    winapi::GetWindowThreadProcessId(window, &facts->process);
    facts->minimized = winapi::IsIconic(window);
    facts->dock = IsTaskbarClass(facts->className);
    facts->frame.left = m.frame.sideBorder;
    facts->frame.top = m.frame.topFrame;
    facts->frame.right = Sub32(Sub32(m.outerWidth, m.clientWidth), m.frame.sideBorder);
    facts->frame.bottom = Sub32(Sub32(m.outerHeight, m.clientHeight), m.frame.topFrame);
    facts->client = Box{Add32(outer.left, facts->frame.left), Add32(outer.top, facts->frame.top),
                        m.clientWidth, m.clientHeight};
    return true;
}

}  // namespace

std::vector<WindowFacts> ClientWindowsOn(Desk*) {
    std::vector<WindowFacts> windows;
    for (winapi::Window window : winapi::EnumWindows()) {
        if (!winapi::IsWindowVisible(window)) continue;
        // Cloaked (on another virtual desktop, say): there, but not on the screen.
        bool shown = !winapi::IsWindowCloaked(window);
        WindowFacts facts;
        if (!FactsOf(window, &facts)) continue;  // gone meanwhile
        facts.shown = shown;
        windows.push_back(facts);
    }
    return windows;
}

bool FactsOn(Desk*, WindowId window, WindowFacts* facts) {
    const winapi::Window w = WindowOf(window);
    if (!FactsOf(w, facts)) return false;
    facts->shown = winapi::IsWindowVisible(w) && !winapi::IsWindowCloaked(w);
    return true;
}

std::string TitleOn(Desk*, WindowId window) { return winapi::GetWindowTextUtf8(WindowOf(window)); }

bool ExistsOn(Desk*, WindowId window) { return winapi::IsWindow(WindowOf(window)); }
bool MinimizedOn(Desk*, WindowId window) { return winapi::IsIconic(WindowOf(window)); }
// WS_VISIBLE, which a minimized window keeps.
bool VisibleOn(Desk*, WindowId window) { return winapi::IsWindowVisible(WindowOf(window)); }
bool MaximizedOn(Desk*, WindowId window) { return winapi::IsZoomed(WindowOf(window)); }

// At once; a restore from minimized may give back the maximized window, to be restored again.
// One taken from maximized is maximized again should the logon session end.
void RestoreOn(Desk* d, WindowId window) {
    if (winapi::IsZoomed(WindowOf(window))) W(d)->unmaximized = WindowOf(window);
    winapi::ShowWindow(WindowOf(window), winapi::kSwRestore);
}

void MaximizeOn(Desk* d, WindowId window) {
    W(d)->unmaximized = nullptr;
    winapi::ShowWindow(WindowOf(window), winapi::kSwShowMaximized);
}

bool AnswersOn(Desk*, WindowId window) { return WindowAnswers(WindowOf(window)); }

// Its thread is in the move or size loop.
bool BeingMovedOn(Desk* d, WindowId window) {
    const Win32Desk* w = W(d);
    const uint32_t thread = WindowOf(window) == w->player
                                ? w->playerThread
                                : winapi::GetWindowThreadProcessId(WindowOf(window), nullptr);
    uint32_t flags = 0;
    return winapi::GetGuiThreadFlags(thread, &flags) && (flags & winapi::kGuiInMoveSize) != 0;
}

WindowId ActiveWindowOn(Desk*) { return IdOf(winapi::GetForegroundWindow()); }

void ActivateOn(Desk*, WindowId window) { winapi::SetForegroundWindow(WindowOf(window)); }

bool IsPanelOn(Desk*, WindowId window) { return IsTaskbar(WindowOf(window)); }

// The menu of the icon runs on a thread of its own, with a hidden window that takes the
// foreground while it is open.
Own OwnWindowOn(Desk* d, WindowId window) {
    const Win32Desk* w = W(d);
    const winapi::Window handle = WindowOf(window);
    if (IsPadding(w, handle)) return Own::Padding;
    if (w->hidden != nullptr && handle == w->hidden) return Own::Hidden;
    uint32_t process = 0;
    if (winapi::GetWindowThreadProcessId(handle, &process) != 0 &&
        process == winapi::GetCurrentProcessId()) {
        return Own::Menu;
    }
    return Own::NotOurs;
}

PlayerMeasure MeasureWindowOn(Desk*, WindowId window) { return MeasurePlayer(WindowOf(window)); }

// Activated and brought to the top when toFront.
bool MoveWindowOn(Desk*, WindowId window, const OuterRect& r, bool toFront) {
    return winapi::SetWindowPos(WindowOf(window), nullptr, r.left, r.top, r.width, r.height,
                                toFront ? 0 : winapi::kSwpNoActivate | winapi::kSwpNoZOrder);
}

uint32_t DotsPerInchOn(Desk*, WindowId window) {
    return winapi::GetDpiForWindow(WindowOf(window));
}

bool ReadMonitorsOn(Desk*, MonitorSet* set, FILE* err) {
    if (err != nullptr) return ReadSystemMonitors(set, err);
    MonitorSet system = BuildSystemMonitorSet();
    if (system.monitors.empty()) return false;
    *set = system;
    return true;
}

bool PointerAtOn(Desk*, int32_t* x, int32_t* y) {
    winapi::Point at;
    if (!winapi::GetCursorPos(&at)) return false;
    *x = at.x;
    *y = at.y;
    return true;
}

}  // namespace win32
}  // namespace desktop
