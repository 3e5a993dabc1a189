// A simulated desktop behind the platform operations, for tests. It models what Velmora relies on
// as Windows and Wine do it: windows with frames that follow their style, z-order, topmost band,
// visibility, foreground and existence; the maximum and minimum tracking sizes that clamp a
// window with a sizing frame; processes and threads, each thread with its input state and the
// cursor's display count (shared by attached threads); a player window with a configurable
// answer to being moved; the taskbars; the thread's message queue, messages sent from other
// threads and out-of-context window events; monitors with display modes; the functions that
// "USER32" offers by name; device contexts; kernel events and process handles; console handlers
// on threads of their own; a clock that Sleep and the waits advance; and failures to inject.
// Every operation done to it is recorded in `calls`.
//
// When the process ends (a close, logoff or shutdown console handler returned, or the session
// ended), every later operation does nothing, as nothing happens after a process is gone.
#pragma once

#include "winapi/winapi.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sim {

// How the player answers a request to move and resize it (in its own WM_WINDOWPOSCHANGING,
// before the default window procedure clamps the size to the tracking limits).
enum class PlayerResponse {
    TakesSize,    // takes the outer rectangle asked for
    KeepsAspect,  // moves; fits a client of its own aspect ratio into the one asked for
    Clamps,       // moves; clamps the client size to [minClient, maxClient]
    Ignores,      // neither moves nor resizes
};

struct SimWindow {
    uintptr_t id = 0;
    std::string title;  // UTF-8
    std::string className;
    winapi::Rect outer;
    // Frame widths between the outer rectangle and the client area; they follow the style when
    // a window is created and when SetWindowPos is told that the frame changed.
    int32_t frameLeft = 0;
    int32_t frameTop = 0;
    int32_t frameRight = 0;
    int32_t frameBottom = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    bool visible = false;
    bool exists = true;
    bool cloaked = false;   // on another virtual desktop: shown, but not on the screen
    uintptr_t owner = 0;    // the window that owns it (0: none)
    // Minimized: the outer rectangle is Wine's iconic one at (-32000, -32000), the client area
    // empty. Maximized: the outer rectangle covers the monitor's work area with the frame
    // outside it. `normal` is the rectangle a restore gives back (the placement's normal
    // position); a window minimized from maximized is maximized again by a restore.
    bool minimized = false;
    bool maximized = false;
    winapi::Rect normal;
    uint32_t process = 0;
    uint32_t thread = 0;
    bool isPlayer = false;
    PlayerResponse response = PlayerResponse::TakesSize;
    int32_t minClientWidth = 0;
    int32_t minClientHeight = 0;
    int32_t maxClientWidth = INT32_MAX;
    int32_t maxClientHeight = INT32_MAX;
    int32_t aspectWidth = 0;  // the player's own aspect ratio, for KeepsAspect
    int32_t aspectHeight = 0;
    // The window's own WM_GETMINMAXINFO allows any size: no tracking limits.
    bool allowsAnySize = false;
    // Its dots per inch. A window aware of each monitor's scale (per-monitor v2) takes the dpi
    // of the monitor that holds the most of it once it has moved, and, as such a program does
    // with WM_DPICHANGED, the size the system suggests: its own scaled by the new dpi over the
    // old, at the same corner, its frame scaled with it. Others keep the system's.
    uint32_t dpi = 96;
    bool perMonitorDpi = false;
    // SetWindowPos and SetWindowLongA from another process fail (it runs with higher rights).
    bool refusesChanges = false;
    // Its process ends when it goes (a player that quits with its window).
    bool processEndsWithWindow = true;
    // The window vanishes when this many operations have been done to it (-1: never) or when
    // the clock reaches vanishAtMs (-1: never).
    int32_t vanishAfterOperations = -1;
    int64_t vanishAtMs = -1;
    int32_t operations = 0;
    // Our own window's answers to its messages (a window of TargetWindowProcedure, or a
    // broadcast window); null: the default window procedure's alone.
    const winapi::MessageTarget* target = nullptr;
    winapi::MessageTarget ownTarget;  // a broadcast window's, which it keeps itself
    bool hearsBroadcasts = false;       // told of display changes and of the session's end
    bool topmost() const { return (exStyle & winapi::kWsExTopmost) != 0; }
    int32_t clientWidth() const {
        return int32_t(uint32_t(outer.right) - uint32_t(outer.left) - uint32_t(frameLeft) -
                       uint32_t(frameRight));
    }
    int32_t clientHeight() const {
        return int32_t(uint32_t(outer.bottom) - uint32_t(outer.top) - uint32_t(frameTop) -
                       uint32_t(frameBottom));
    }
};

struct SimProcess {
    uint32_t id = 0;
    bool running = true;
    uint64_t creationTime = 0;  // FILETIME units
    bool openRefused = false;   // OpenProcess is refused (no rights to it)
    std::string arguments;      // for a process that StartGuardProgram made
};

struct SimThread {
    uint32_t id = 0;
    uint32_t process = 0;
    int32_t cursorLevel = 0;  // what this thread's ShowCursor calls added up to
    uint32_t input = 0;  // the input state it uses: the least id of the threads that share it
    bool inMoveSize = false;  // the user drags or sizes one of its windows
    // It answers nothing until the clock reaches this (-1: it answers): a message sent to its
    // windows waits until then, one posted is done then.
    int64_t hungUntilMs = -1;
};

struct SimMonitor {
    winapi::Rect rect;
    winapi::Rect work;
    bool primary = false;
    std::string device;
    uint32_t bitsPerPel = 32;
    uint32_t frequency = 60;
    uint32_t dpi = 96;       // its scale: 96 at 100 %, 144 at 150 %
    bool infoFails = false;  // GetMonitorInfoA fails for this monitor
    bool modeFails = false;  // EnumDisplaySettingsA fails for its device
};

struct SimDeviceContext {
    int32_t clipResult = winapi::kClipSimpleRegion;
    winapi::Rect clipBox;
    winapi::Point origin;
    bool originFails = false;
};

struct SentMessage {
    uintptr_t window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    // What the system does with the answer, for a message that input sends (the click's
    // WM_MOUSEACTIVATE, Alt+F4's WM_SYSCOMMAND).
    std::function<void(intptr_t)> then;
    // Sent by another program, not by the system: a WM_ENDSESSION so sent ends nothing.
    bool fromProgram = false;
};

struct WinEvent {
    uintptr_t hook;  // index + 1
    uint32_t event;
    uintptr_t window;
    int32_t object = winapi::kObjIdWindow;  // the window itself, or an object within it
};

// Text for a standard stream that the output writer holds until its stream takes it.
struct PendingOutput {
    FILE* stream = nullptr;
    std::string text;
    bool unicode = false;  // written by WriteUtf8
    std::string copy;      // the log file's path at the time of the write
};

// Input for a thread (a key or a click): it arrives at atMs and is delivered once its input
// state is served, by every thread that shares it: the owner unless it hangs, and Velmora's
// thread, when attached, only while it takes messages (in PeekMessageA or a wait for
// messages), not while it sleeps, waits without messages or is held by a write.
struct SimInput {
    uint32_t thread = 0;
    int64_t atMs = 0;
    int64_t deliveredMs = -1;
};

// A menu open on a thread of Velmora's own, with the hidden window that owns it.
struct SimMenu {
    uintptr_t owner = 0;
    uintptr_t notify = 0;
    uint32_t doneMessage = 0;
    uintptr_t giveBackTo = 0;
    std::vector<winapi::MenuItem> items;
    bool open = true;
};

// A hotkey as RegisterHotKey keeps it: the window it is posted to (0: none of ours, another
// program's), the thread that registered it, its id and keys (modifiers without
// kModNoRepeat).
struct SimHotkey {
    uintptr_t window = 0;
    uint32_t thread = 0;
    int32_t id = 0;
    uint32_t modifiers = 0;
    uint32_t key = 0;
};

// An icon in the notification area.
struct SimTrayIcon {
    uintptr_t window = 0;
    uint32_t callbackMessage = 0;
    std::string tip;
};

struct SimHook {
    uint32_t eventMin = 0;
    uint32_t eventMax = 0;
    winapi::WinEventCallback callback = nullptr;
    intptr_t user = 0;
    uint32_t process = 0;
    uint32_t thread = 0;
    uint32_t flags = 0;
    bool removed = false;
};

// Velmora's own process and thread.
constexpr uint32_t kOwnProcess = 100;
constexpr uint32_t kOwnThread = 101;

// Wine's tracking limits: the virtual screen plus 4 + 2 frames of 4 each way, at least 116 x 27.
constexpr int32_t kMaxTrackPadding = 12;
constexpr int32_t kMinTrackWidth = 116;
constexpr int32_t kMinTrackHeight = 27;

struct Desktop {
    std::vector<SimWindow> windows;  // windows[id - 1]; destroyed ones stay, exists = false
    std::vector<uintptr_t> zOrder;   // top first; topmost windows above all others
    uintptr_t foreground = 0;
    uintptr_t consoleWindow = 0;
    std::string consoleTitle;  // what the console shows as its title
    uint32_t shellThread = 0;  // the taskbars' thread, made with the first taskbar
    std::map<uint32_t, SimProcess> processes;
    std::map<uint32_t, SimThread> threads;
    // AttachThreadInput's pairs (attaching, attached to) until detached: every thread joined by
    // them, also through others, shares one input state, as Windows keeps them (Wine instead
    // moves a thread that attaches again to the new input state alone).
    std::vector<std::pair<uint32_t, uint32_t>> attachments;
    uint32_t nextId = 200;  // process and thread ids
    std::vector<winapi::Message> queue;     // posted to the driver's thread
    std::vector<SentMessage> pendingSent;     // sent from other threads, served by PeekMessageA
    std::vector<SentMessage> sent;            // every message sent to a window, in order
    std::vector<winapi::Message> dispatched;
    std::vector<SimHook> hooks;          // handle = index + 1
    std::vector<WinEvent> pendingEvents;  // for the driver's out-of-context hooks
    bool winEventsDelivered = true;       // false: hooks are accepted but no event ever comes
    // As Wine 8 does: of the window events, out-of-context hooks hear only EVENT_OBJECT_CREATE;
    // a window with WS_EX_NOACTIVATE is activated like any other when the foreground window is
    // hidden or destroyed (Windows passes over it), and a minimized window stays active.
    bool wineEvents = false;
    bool wineActivation = false;
    bool winEventHookRefused = false;     // SetWinEventHook fails
    bool attachRefused = false;           // AttachThreadInput fails
    bool sessionWindowRefused = false;
    bool eventCreationRefused = false;     // CreateEventA fails
    bool consoleHandlerRefused = false;    // SetConsoleCtrlHandler fails
    bool guardStartRefused = false;         // StartGuardProgram fails
    winapi::GuardParent guardParent = winapi::GuardParent::Shell;
    bool guardSignalsReady = true;  // a guard sets its named event once it watches,
    int64_t guardReadyAfterMs = 0;  // this long after its start
    bool guardEndsAtOnce = false;   // a guard ends 1 ms after its start (an old one, say)
    std::function<void()> onGuardStart;  // what happens the moment a guard's process exists
    std::map<std::string, winapi::Handle> namedEvents;
    // Marks by name (ClaimName) and the process that holds each; one of another process that
    // has ended is gone with it.
    std::map<std::string, uint32_t> namedMarks;

    std::vector<SimMonitor> monitors;
    std::optional<int32_t> reportedMonitorCount;  // SM_CMONITORS; none: the number of monitors
    bool workAreaFails = false;
    std::vector<SimDeviceContext> deviceContexts;  // handle = index + 1

    bool user32Loaded = true;
    std::set<std::string> user32Functions;  // names GetProcAddress finds in "USER32"
    int32_t moduleLookups = 0;              // GetModuleHandleA("USER32") calls
    int32_t functionLookups = 0;            // GetProcAddress calls
    bool enumerationFails = false;          // EnumDisplayMonitors gives 0 however it went
    bool noDpiForWindow = false;            // a system without GetDpiForWindow

    bool registrationRefused = false;
    int32_t refuseCreation = 0;  // the k-th CreateWindowExA (from 1) fails; 0: none
    int32_t creations = 0;
    std::vector<winapi::WindowClass> registered;
    std::vector<std::string> registeredNames;  // class names, kept as text

    std::vector<std::string> commandLine;  // the Unicode command line's arguments, in UTF-8
    std::string utf8Written;               // what WriteUtf8 wrote, all streams together
    // A stream blocked until a time (a console held by a text selection, a pipe that its
    // reader leaves full): a write to it is done only then, and the thread that writes waits so
    // long; with the output writer running, its thread waits, and later text waits behind.
    std::map<FILE*, int64_t> outputBlockedUntil;
    bool outputWriterRefused = false;  // StartOutputWriter fails
    bool outputWriterRunning = false;
    std::deque<PendingOutput> pendingOutput;
    std::vector<SimInput> inputs;  // in the order sent
    // The person at the desk: where the cursor is, when the last input came, the window that
    // takes raw mouse input (0: none), and for each key typed the window that had the focus.
    winapi::Point cursor;
    int64_t lastInputMs = 0;
    uintptr_t rawMouseWindow = 0;
    std::vector<uintptr_t> keysTo;
    std::vector<SimHotkey> hotkeys;  // registered now, in order
    // The notification area: its icons; whether the shell takes none (it is not running); the
    // command that the user picks from the next menu shown (0: none) and how long after it
    // opens (-1: never); each menu shown, and the menus (PopupMenu: index + 1).
    std::vector<SimTrayIcon> trayIcons;
    bool trayRefused = false;
    uint32_t menuChoice = 0;
    int64_t menuPickAfterMs = 0;
    std::vector<std::vector<winapi::MenuItem>> menusShown;
    std::deque<SimMenu> menus;
    // The console was made for Velmora alone (started from the Run key or by a double-click);
    // whether Velmora left it.
    bool consoleOwnOnly = false;
    bool consoleLeft = false;
    // The log file that gets a copy of every text (CopyOutputTo, by its path on the tests'
    // host), whether appends to it fail (its disk is full), and since when the last one did.
    std::string outputCopy;
    FILE* copyWarnings = nullptr;
    bool copyFails = false;
    bool copyFailing = false;
    int64_t copyFailedAtMs = 0;
    // The current user's Run key, by value name (names as Windows compares them: without
    // regard to ASCII case), and this program's path.
    std::map<std::string, std::string> runValues;
    bool registryFails = false;  // every access to the key fails (no rights, a broken hive)
    std::string exePath = "C:\\Program Files\\Velmora\\Velmora.exe";
    std::string currentFolder = "C:\\Users\\me";  // where a relative path starts

    int64_t clockMs = 0;
    winapi::ConsoleHandler consoleHandler = nullptr;

    std::vector<std::string> registeredMessages;  // RegisterWindowMessageA's, id 0xC000 + index

    std::vector<std::string> calls;
};

Desktop& desktop();

// A fresh desktop: no windows, no monitors, all seven multi-monitor functions offered, only
// Velmora's own process and thread.
void Reset();

// True once Velmora's process has ended.
bool ProcessEnded();

// One monitor per call, in enumeration order; the work area is the rectangle less 40 pixels at
// the bottom.
void AddMonitor(winapi::Rect rect, bool primary, const std::string& device,
                uint32_t bitsPerPel = 32, uint32_t frequency = 60);

// A process with one thread; gives the thread's id.
uint32_t AddProcessWithThread(uint32_t* process = nullptr);

// A top-level overlapped window in a process of its own, with a client area of the given size
// whose outer rectangle starts at (left, top); frame as Wine draws it: 4 at the sides and
// bottom, 23 at the top (other widths model other systems' frames).
// With a thread: a window of that thread's, as a player makes a new window for the next file.
uintptr_t AddPlayer(const std::string& title, int32_t left, int32_t top, int32_t clientWidth,
                    int32_t clientHeight, int32_t frameSide = 4, int32_t frameTop = 23,
                    uint32_t thread = 0);
// A window of any class, owned by the given thread (0: a process of its own).
uintptr_t AddWindow(const std::string& className, const std::string& title,
                    winapi::Rect outer, uint32_t style, bool visible, uint32_t thread = 0);
// The main taskbar and the secondary ones, all of the shell's one process.
uintptr_t AddTaskbar(bool visible);
uintptr_t AddSecondaryTaskbar(bool visible);
uintptr_t AddConsoleWindow(const std::string& title);
winapi::DeviceContext AddDeviceContext(const SimDeviceContext& dc);

winapi::Window HandleOf(uintptr_t id);
uintptr_t IdOf(winapi::Window window);
SimWindow& WindowOf(uintptr_t id);
SimThread& ThreadOf(uint32_t id);

// The windows of a class that still exist, in creation order.
std::vector<const SimWindow*> WindowsOfClass(const std::string& className);
// Position of a window in the z-order (0 = top), or -1 when it does not exist.
int32_t ZIndex(uintptr_t id);
// How many recorded calls begin with this text.
int32_t CountCalls(const std::string& prefix);
// Whether the cursor shows over the window: the display count of the input state of the thread
// that owns it is not negative.
bool CursorShownOver(uintptr_t window);

// Does this when the clock reaches atMs, in the order given for the same moment: tests act as
// the shell, the player or the user here.
void At(int64_t atMs, std::function<void()> action);
// What another program does to a window: the same model as the platform's own calls, without
// recording them.
void MoveWindowAsUser(uintptr_t window, int32_t x, int32_t y, int32_t width, int32_t height);
// A program in the background shows (without taking the foreground) or hides a window.
void ShowWindowAsShell(uintptr_t window, bool show);
// ShowWindow as the window's own program or the user does it: minimize, maximize, restore,
// hide and show; restored or shown so, the window comes to the front.
void ShowWindowAsUser(uintptr_t window, int32_t command);
void DestroyWindowAsOwner(uintptr_t window);
// A new title, as a player that opens the next file sets it.
void SetTitleAsOwner(uintptr_t window, const std::string& title);
// An event of an object within the window (a list item, a menu, a caret: OBJID_CLIENT is -4),
// as a program that shows and hides such things gives many.
void NotifyObjectEvent(uintptr_t window, uint32_t event, int32_t object);
// The system tells every top-level window: the displays changed (after the test changed
// `monitors`), or the logon session ends.
void BroadcastDisplayChange();
// What the shell broadcasts when it starts: the registered message of that name.
void BroadcastRegisteredMessage(const std::string& name);
// The id RegisterWindowMessageA gives the name (registering it); names do not depend on case.
uint32_t RegisteredMessage(const std::string& name);
void EndLogonSession();
// The user clicks the notification icon with the right button and, that long after the menu
// came (-1: never), picks this command from it (0: none, as Escape). The menu closes without a
// command once another window takes the foreground (a click elsewhere).
void ClickTrayIcon(uint32_t choice, int64_t pickAfterMs = 0);
// The menu open now (null: none).
const SimMenu* OpenMenu();
// Another program posts a message to the window, or sends it (served by the window's thread at
// its next look at its messages).
void PostToWindow(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void SendFromOther(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Input for the thread at atMs, as the user types or clicks in its window.
void SendInput(uint32_t thread, int64_t atMs);
// What the person does, now (call them from At): the mouse moved to a point (raw input to the
// window that takes it), a left click at a point (WM_MOUSEACTIVATE to an inactive window, which
// is activated unless it answers that it is not or has WS_EX_NOACTIVATE), a key (it goes to
// the foreground window: keysTo), Alt+F4 (SC_CLOSE, then WM_CLOSE, to the foreground window).
void MoveMouse(int32_t x, int32_t y);
void Click(int32_t x, int32_t y);
void TypeKey();
void PressAltF4();
// Another program holds a hotkey (modifiers as RegisterHotKey takes them).
void HoldHotkeyAsOther(uint32_t modifiers, uint32_t key);
// The person presses keys: a hotkey that is registered posts WM_HOTKEY to its window (whoever
// is in front); other keys go to the foreground window, as TypeKey.
void PressKeys(uint32_t modifiers, uint32_t key);
// Another program brings its window to the front, as SetForegroundWindow does.
void BringToFrontAsOwner(uintptr_t window);
// The top visible window at a point, 0 for none.
uintptr_t WindowAt(int32_t x, int32_t y);

// Calls the installed console handler as the system would, on a thread of its own, when the
// clock reaches atMs. After a close, logoff or shutdown handler returns, the process ends.
void ScheduleConsoleEvent(int64_t atMs, uint32_t event);
// Waits for console handler threads started so far; gives how many handlers returned true.
int32_t JoinConsoleEvents();
// How many console handlers started so far have returned.
int32_t ConsoleHandlersReturned();

}  // namespace sim
