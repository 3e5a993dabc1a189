// winapi: the Win32 API that Velmora's Windows code uses (windows, messages, hooks, monitors,
// processes, the console, the registry, the notification area), as one seam.
//
// Two implementations exist and the build picks one by file: winapi.cpp and its neighbours
// forward every call to the real Windows API; the files of sim/ answer from a simulated Windows
// (sim/desktop.h) for the unit tests. Nothing outside this folder includes <windows.h>: the types below are our
// own, and records that cross into the system keep the system's layout where it matters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace winapi {

// Opaque handles; null means none.
struct OpaqueWindow;
struct OpaqueMonitor;
struct OpaqueDeviceContext;
struct OpaqueModule;
struct OpaqueObject;
struct OpaqueProc;
struct OpaqueHandle;
struct OpaqueHook;
struct OpaquePopupMenu;
using Window = OpaqueWindow*;
using Monitor = OpaqueMonitor*;
using DeviceContext = OpaqueDeviceContext*;
using Module = OpaqueModule*;
using Object = OpaqueObject*;  // icon, cursor or brush
using Proc = OpaqueProc*;      // a function found by name, or a window procedure
using Handle = OpaqueHandle*;  // a kernel object that can be waited on: an event, a process
using Hook = OpaqueHook*;      // a window-event hook
using PopupMenu = OpaquePopupMenu*;  // a menu open on a thread of its own

// Left, top, right, bottom; right and bottom exclusive.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

// MONITORINFO is the first 40 bytes of this record, MONITORINFOEXA all 72.
struct MonitorInfo {
    uint32_t cbSize = 0;
    Rect rcMonitor;
    Rect rcWork;
    uint32_t dwFlags = 0;
    char szDevice[32] = {};
};
static_assert(sizeof(MonitorInfo) == 72, "MonitorInfo must keep the layout of MONITORINFOEXA");

constexpr uint32_t kMonitorInfoSize = 40;
constexpr uint32_t kMonitorInfoExSize = 72;
constexpr uint32_t kMonitorInfoPrimary = 1;

// The part of DEVMODEA that Velmora reads; the Win32 side sets dmSize on the real record.
struct DisplayMode {
    uint32_t dmBitsPerPel = 0;
    uint32_t dmDisplayFrequency = 0;
};

// What WINDOWPLACEMENT says of a window, with the normal (restored) rectangle in screen
// coordinates: the Win32 side converts from and to the workspace coordinates of the record.
struct WindowPlacement {
    uint32_t showCommand = 0;  // kSwShowNormal, kSwShowMinimized or kSwShowMaximized
    Rect normal;
};

struct Message {
    Window hwnd = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    uint32_t time = 0;
    Point pt;
};

// Field for field WNDCLASSEXA, so that its size is the system record's size: 80 bytes in a
// 64-bit program, 48 in a 32-bit one.
struct WindowClass {
    uint32_t cbSize = 0;
    uint32_t style = 0;
    Proc lpfnWndProc = nullptr;
    int32_t cbClsExtra = 0;
    int32_t cbWndExtra = 0;
    Module hInstance = nullptr;
    Object hIcon = nullptr;
    Object hCursor = nullptr;
    Object hbrBackground = nullptr;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
    Object hIconSm = nullptr;
};

// Values of the system's constants that Velmora passes.
constexpr int32_t kSwHide = 0;
constexpr int32_t kSwShowNormal = 1;
constexpr int32_t kSwShowMinimized = 2;
constexpr int32_t kSwShowMaximized = 3;
constexpr int32_t kSwShow = 5;
constexpr int32_t kSwMinimize = 6;
constexpr int32_t kSwShowMinNoActive = 7;
constexpr int32_t kSwShowNa = 8;
constexpr int32_t kSwRestore = 9;
constexpr uint32_t kSwpNoSize = 0x0001;
constexpr uint32_t kSwpNoMove = 0x0002;
constexpr uint32_t kSwpNoActivate = 0x0010;
constexpr uint32_t kWmActivate = 0x0006;
constexpr uint32_t kWaInactive = 0;  // WM_ACTIVATE's low word when the window is deactivated
constexpr uint32_t kWmMouseActivate = 0x0021;
constexpr intptr_t kMaActivate = 1;
constexpr intptr_t kMaNoActivate = 3;
constexpr intptr_t kMaNoActivateAndEat = 4;
constexpr uint32_t kWmInput = 0x00FF;
constexpr uint32_t kWmLButtonDown = 0x0201;
constexpr uint32_t kWmKeyDown = 0x0100;
constexpr uint32_t kWmSysKeyDown = 0x0104;
constexpr uintptr_t kScClose = 0xF060;
constexpr uint32_t kWmNull = 0x0000;
constexpr uint32_t kWmClose = 0x0010;
constexpr uint32_t kSmtoAbortIfHung = 0x0002;
constexpr uint32_t kWmSysCommand = 0x0112;
constexpr uintptr_t kScMonitorPower = 0xF170;
constexpr uint32_t kPmRemove = 1;
constexpr uint32_t kCsVRedraw = 0x0001;
constexpr uint32_t kCsHRedraw = 0x0002;
constexpr uint32_t kWsExTopmost = 0x00000008;
constexpr uint32_t kWsExToolWindow = 0x00000080;
constexpr uint32_t kWsExNoActivate = 0x08000000;
constexpr uint32_t kWsOverlappedWindow = 0x00CF0000;
constexpr uint32_t kWsPopup = 0x80000000;
constexpr uintptr_t kIdiApplication = 32512;
constexpr uintptr_t kIdcArrow = 32512;
constexpr int32_t kBlackBrush = 4;
constexpr uint32_t kEnumCurrentSettings = 0xFFFFFFFF;
constexpr uint32_t kSpiGetWorkArea = 48;
constexpr int32_t kSmCxScreen = 0;
constexpr int32_t kSmCyScreen = 1;
constexpr int32_t kSmXVirtualScreen = 76;
constexpr int32_t kSmYVirtualScreen = 77;
constexpr int32_t kSmCxVirtualScreen = 78;
constexpr int32_t kSmCyVirtualScreen = 79;
constexpr int32_t kSmCMonitors = 80;
constexpr int32_t kSmSameDisplayFormat = 81;
constexpr int32_t kClipError = 0;
constexpr int32_t kClipNullRegion = 1;
constexpr int32_t kClipSimpleRegion = 2;
constexpr int32_t kClipComplexRegion = 3;
constexpr uint32_t kSwpNoZOrder = 0x0004;
constexpr uint32_t kSwpFrameChanged = 0x0020;
constexpr int32_t kGwlStyle = -16;
constexpr int32_t kGwlExStyle = -20;
constexpr uint32_t kWsCaption = 0x00C00000;  // WS_BORDER | WS_DLGFRAME
constexpr uint32_t kWsBorder = 0x00800000;
constexpr uint32_t kWsDlgFrame = 0x00400000;
constexpr uint32_t kWsThickFrame = 0x00040000;
constexpr uint32_t kWsChild = 0x40000000;
constexpr uint32_t kWsMinimize = 0x20000000;
constexpr uint32_t kWsVisible = 0x10000000;
constexpr uint32_t kWsDisabled = 0x08000000;
constexpr uint32_t kWsMaximize = 0x01000000;
constexpr uint32_t kWsExDlgModalFrame = 0x00000001;
constexpr uint32_t kWsExWindowEdge = 0x00000100;
constexpr uint32_t kWsExClientEdge = 0x00000200;
constexpr uint32_t kWsExStaticEdge = 0x00020000;
constexpr int32_t kSmCxMaxTrack = 59;
constexpr int32_t kSmCyMaxTrack = 60;
constexpr int32_t kSmCxMinTrack = 34;
constexpr int32_t kSmCyMinTrack = 35;
constexpr uint32_t kWmQueryEndSession = 0x0011;
constexpr uint32_t kWmEndSession = 0x0016;
constexpr uint32_t kWmDisplayChange = 0x007E;
constexpr uint32_t kWmContextMenu = 0x007B;
constexpr uint32_t kWmCommand = 0x0111;
constexpr uint32_t kWmLButtonUp = 0x0202;
constexpr uint32_t kWmRButtonUp = 0x0205;
constexpr uint32_t kWmApp = 0x8000;
constexpr uint32_t kWaitObject0 = 0;
constexpr uint32_t kWaitTimeout = 0x102;
constexpr uint32_t kWaitFailed = 0xFFFFFFFF;
constexpr uint32_t kInfinite = 0xFFFFFFFF;
constexpr uint32_t kQsAllInput = 0x04FF;
constexpr uint32_t kSynchronize = 0x00100000;
constexpr uint32_t kProcessQueryLimitedInformation = 0x1000;
constexpr uint32_t kEventObjectCreate = 0x8000;
constexpr uint32_t kEventObjectDestroy = 0x8001;
constexpr uint32_t kEventObjectShow = 0x8002;
constexpr uint32_t kEventObjectHide = 0x8003;
constexpr uint32_t kEventSystemForeground = 0x0003;
constexpr uint32_t kEventSystemMinimizeStart = 0x0016;
constexpr uint32_t kEventSystemMinimizeEnd = 0x0017;
constexpr uint32_t kEventObjectLocationChange = 0x800B;
constexpr uint32_t kEventObjectNameChange = 0x800C;
constexpr int32_t kObjIdWindow = 0;
constexpr int32_t kChildIdSelf = 0;
constexpr uint32_t kWinEventOutOfContext = 0x0000;
constexpr uint32_t kWinEventSkipOwnProcess = 0x0002;
constexpr uint32_t kGuiInMoveSize = 0x00000002;
constexpr uint32_t kCtrlCEvent = 0;
constexpr uint32_t kCtrlBreakEvent = 1;
constexpr uint32_t kCtrlCloseEvent = 2;
constexpr uint32_t kCtrlLogoffEvent = 5;
constexpr uint32_t kCtrlShutdownEvent = 6;

// HWND_TOP is the null window; HWND_TOPMOST is the value -1, HWND_NOTOPMOST -2.
inline Window TopmostInsertAfter() { return reinterpret_cast<Window>(static_cast<intptr_t>(-1)); }
inline Window NotTopmostInsertAfter() {
    return reinterpret_cast<Window>(static_cast<intptr_t>(-2));
}

// A window's own answer to its messages, with the user value it was given: true when it
// answered (*result), false to leave the message to the default window procedure.
using MessageHandler = bool (*)(uint32_t message, uintptr_t wParam, intptr_t lParam,
                                intptr_t* result, intptr_t user);
struct MessageTarget {
    MessageHandler handler = nullptr;
    intptr_t user = 0;
};

// Windows.
Window FindWindowA(const char* className, const char* title);
// The next top-level window after `after` (null: the first) in the z-order that has the class
// and title; null for either matches any.
Window FindWindowExA(Window parent, Window after, const char* className, const char* title);
bool IsWindowVisible(Window window);
int32_t GetWindowLongA(Window window, int32_t index);
// The previous value; 0 also when the call failed.
int32_t SetWindowLongA(Window window, int32_t index, int32_t value);
// The id of the thread that made the window, 0 when there is no such window; *process gets
// its process's id.
uint32_t GetWindowThreadProcessId(Window window, uint32_t* process);
// Every top-level window, topmost first, the hidden ones included.
std::vector<Window> EnumWindows();
// Title and class name in UTF-8, read as Unicode; empty for a window that is gone.
std::string GetWindowTextUtf8(Window window);
std::string GetClassNameUtf8(Window window);
Window GetConsoleWindow();
// The title of this process's console (what cmd or a terminal shows), in UTF-8; empty when it
// has none.
std::string GetConsoleTitleUtf8();
// The window at the root of the window's chain of owners (GA_ROOTOWNER): a terminal's own
// window for the pseudo window of its console; the window itself when none owns it.
Window GetRootOwner(Window window);
// Whether the window is cloaked (DWMWA_CLOAKED: on another virtual desktop, say): shown by its
// style, but not on the screen. False where the system cannot tell.
bool IsWindowCloaked(Window window);
// The window's dots per inch (GetDpiForWindow): a player aware of each monitor's scale has its
// monitor's; others have the system's. 0 where the system cannot tell (before Windows 10 1607).
uint32_t GetDpiForWindow(Window window);
bool GetWindowRect(Window window, Rect* rect);
bool GetClientRect(Window window, Rect* rect);
bool SetWindowPos(Window window, Window insertAfter, int32_t x, int32_t y, int32_t width,
                  int32_t height, uint32_t flags);
// Waits until the window's thread has done it (a sent message): a hung thread makes it wait.
bool ShowWindow(Window window, int32_t command);
// Posts it to the window's thread and returns at once: true when it was posted.
bool ShowWindowAsync(Window window, int32_t command);
bool UpdateWindow(Window window);
bool IsWindow(Window window);
// Minimized, and maximized.
bool IsIconic(Window window);
bool IsZoomed(Window window);
bool GetWindowPlacement(Window window, WindowPlacement* placement);
bool SetWindowPlacement(Window window, const WindowPlacement& placement);
bool SetForegroundWindow(Window window);
Window GetForegroundWindow();
bool DestroyWindow(Window window);
intptr_t SendMessageA(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Into the window's thread's queue, without waiting; false when the window is gone.
bool PostMessageA(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// False when the window's thread did not answer within the time, or is hung (kSmtoAbortIfHung).
bool SendMessageTimeoutA(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                         uint32_t flags, uint32_t milliseconds, uintptr_t* result);
Window CreateWindowExA(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                       int32_t x, int32_t y, int32_t width, int32_t height, Window parent,
                       Object menu, Module instance, void* param);

// Window classes.
uint16_t RegisterClassExA(const WindowClass* windowClass);
Proc DefaultWindowProcedure();  // DefWindowProcA, as a value for lpfnWndProc
// A window procedure that hands each message first to the MessageTarget given as the window's
// creation parameter (CreateWindowExA's param), which must outlive the window; what it does not
// answer, and every message of a window made without one, goes to DefWindowProcA.
Proc TargetWindowProcedure();
Object LoadIconA(Module module, uintptr_t resource);
Object LoadCursorA(Module module, uintptr_t resource);
Object GetStockObject(int32_t object);

// The calling thread's messages.
bool PeekMessageA(Message* message, Window window, uint32_t first, uint32_t last, uint32_t remove);
bool TranslateMessage(const Message* message);
intptr_t DispatchMessageA(const Message* message);

// Cursor: the new display count of the calling thread's input state.
int32_t ShowCursor(bool show);
// Where the cursor is, in screen coordinates; false when it cannot be read.
bool GetCursorPos(Point* point);
// Raw input from every mouse to the window (WM_INPUT, kWmInput, also while another program is
// in front), or none any more (watch false); false when the system refuses. One window of the
// process at a time.
bool WatchMouse(Window window, bool watch);
// A global hotkey: while registered, a press of the keys anywhere posts the window
// WM_HOTKEY (kWmHotkey, wParam: the id) instead of typing them; false when another window or
// program holds the same keys. A destroyed window's hotkeys go with it.
constexpr uint32_t kModAlt = 0x0001;
constexpr uint32_t kModControl = 0x0002;
constexpr uint32_t kModShift = 0x0004;
constexpr uint32_t kModWin = 0x0008;
constexpr uint32_t kModNoRepeat = 0x4000;  // a key held down is one press
constexpr uint32_t kWmHotkey = 0x0312;
bool RegisterHotKey(Window window, int32_t id, uint32_t modifiers, uint32_t key);
bool UnregisterHotKey(Window window, int32_t id);
// Shares (attach) or stops sharing the input state of two threads: focus, keyboard state and
// the cursor's display count.
bool AttachThreadInput(uint32_t from, uint32_t to, bool attach);
uint32_t GetCurrentThreadId();
uint32_t GetCurrentProcessId();
// GUITHREADINFO's flags for the thread; false when it cannot be read.
bool GetGuiThreadFlags(uint32_t thread, uint32_t* flags);

// Modules and functions found by name.
Module GetModuleHandleA(const char* name);
Proc GetProcAddress(Module module, const char* name);

// The user32 entry points that the multi-monitor layer looks up by name, in the order of its
// lookup (the first missing name ends it).
enum User32Slot : int {
    kSlotGetSystemMetrics,
    kSlotMonitorFromWindow,
    kSlotMonitorFromRect,
    kSlotMonitorFromPoint,
    kSlotEnumDisplayMonitors,
    kSlotGetMonitorInfoA,
    kSlotEnumDisplayDevicesA,
    kUser32SlotCount,
};
inline constexpr const char* kUser32EntryPoints[kUser32SlotCount] = {
    "GetSystemMetrics",    "MonitorFromWindow", "MonitorFromRect",     "MonitorFromPoint",
    "EnumDisplayMonitors", "GetMonitorInfoA",   "EnumDisplayDevicesA",
};

// Calls through functions found by name. The callback gets the user value it was given.
using MonitorEnumCallback = bool (*)(Monitor monitor, DeviceContext dc, Rect* rect,
                                     intptr_t user);
int32_t CallGetSystemMetrics(Proc function, int32_t index);
bool CallGetMonitorInfoA(Proc function, Monitor monitor, MonitorInfo* info);
int32_t CallEnumDisplayMonitors(Proc function, DeviceContext dc, const Rect* clip,
                                MonitorEnumCallback callback, intptr_t user);

// Display and system settings.
int32_t GetSystemMetrics(int32_t index);
bool EnumDisplaySettingsA(const char* device, uint32_t mode, DisplayMode* displayMode);
bool SystemParametersInfoA(uint32_t action, uint32_t param, void* value, uint32_t winIni);

// Device contexts and rectangles.
int32_t GetClipBox(DeviceContext dc, Rect* rect);
bool GetDCOrgEx(DeviceContext dc, Point* origin);
bool OffsetRect(Rect* rect, int32_t dx, int32_t dy);
bool IntersectRect(Rect* destination, const Rect* first, const Rect* second);
char* lstrcpyA(char* destination, const char* source);

// Time, kernel objects and the console. Events may be used from any thread.
void Sleep(uint32_t milliseconds);
// Milliseconds since some moment; wraps after 49 days.
uint32_t GetTickCount();
Handle CreateEventA(bool manualReset, bool initialState);
bool SetEvent(Handle event);
bool ResetEvent(Handle event);
bool CloseHandle(Handle handle);
// kWaitObject0 when the object was signalled, kWaitTimeout when the time ran out first.
uint32_t WaitForSingleObject(Handle handle, uint32_t milliseconds);
// kWaitObject0 + i for the first signalled handle, kWaitObject0 + count when a message of the
// wake mask is in the queue, seen before or not (MWMO_INPUTAVAILABLE; window events and sent
// messages included), kWaitTimeout, kWaitFailed.
uint32_t MsgWaitForMultipleObjects(uint32_t count, const Handle* handles, uint32_t milliseconds,
                                   uint32_t wakeMask);
// The handler runs on a thread of its own; true means the event was handled.
using ConsoleHandler = bool (*)(uint32_t event);
bool SetConsoleCtrlHandler(ConsoleHandler handler, bool add);

// Processes.
Handle OpenProcess(uint32_t access, uint32_t process);
// The process's creation time in 100 ns units (FILETIME); false when it cannot be read.
bool GetProcessCreationTime(Handle process, uint64_t* time);
Handle GetCurrentProcess();
// The id of the process behind the handle; 0 when it cannot be told.
uint32_t ProcessIdOf(Handle process);
// Starts the process's end and returns; it has ended when its handle is signalled.
bool TerminateProcess(Handle process, uint32_t exitCode);
// How the guard's process was placed in the process tree.
enum class GuardParent {
    Shell,    // a child of the shell: ending Velmora's process tree leaves it running
    NoShell,  // no shell runs: a child of Velmora
    Refused,  // the system refused another parent: a child of Velmora
};
// Starts the guard with the arguments (UTF-8, already quoted as one command line): the
// program kGuardProgram beside this one, or, when it is not there, this same program; as a
// process of its own (no console, no window, no handle of ours inherited), with the shell as
// its parent where the system allows. Null on failure; *parent says where it went.
Handle StartGuardProgram(const std::string& arguments, GuardParent* parent);
constexpr const char* kGuardProgram = "VelmoraGuard.exe";

// An event that another process opens by name: made unset with manual reset (or opened when it
// exists), such that a process of any rights may set it (a guard started under the shell's
// token, for an elevated Velmora); null on failure. SetNamedEvent sets the event of that name that another process
// made; false when there is none.
Handle CreateNamedEvent(const std::string& name);
bool SetNamedEvent(const std::string& name);
// A mark by name that this process holds while the handle is open; it goes with the process,
// also after a forced end, and holds the process's id. Null when another process holds it
// already (*holder: its id, 0 when it cannot be read) or when it cannot be made (*holder 0).
Handle ClaimName(const std::string& name, uint32_t* holder);
// The id of the process that holds the mark of that name; 0 when none does.
uint32_t NameHolder(const std::string& name);
// The program's arguments after its name, from the system's Unicode command line, in UTF-8;
// empty when it cannot be read.
std::vector<std::string> CommandLineArgumentsUtf8();
// Text in the ANSI code page (what the program's own argv holds), in UTF-8.
std::string AnsiToUtf8(const char* text);

// The logon start of the current user: values of the key
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run (kRunKeyPath), and nothing else of the
// registry. Text in UTF-8, stored as Unicode strings.
constexpr const char* kRunKeyPath = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
enum class RegistryResult { Ok, Missing, Failed };
RegistryResult ReadRunValue(const std::string& name, std::string* value);
bool WriteRunValue(const std::string& name, const std::string& value);
RegistryResult DeleteRunValue(const std::string& name);
// The full path of this program's exe, in UTF-8; empty when it cannot be told.
std::string OwnExePath();
// A path (UTF-8) made absolute from the current folder, as the system does; the path itself
// when it cannot be.
std::string AbsolutePath(const std::string& path);

// Window events from other processes (out of context): the callback runs on the hooking
// thread while it takes messages, and gets the user value it was given.
using WinEventCallback = void (*)(Hook hook, uint32_t event, Window window, int32_t object,
                                  int32_t child, intptr_t user);
Hook SetWinEventHook(uint32_t eventMin, uint32_t eventMax, WinEventCallback callback,
                     intptr_t user, uint32_t process, uint32_t thread, uint32_t flags);
bool UnhookWinEvent(Hook hook);

// A hidden top-level window of our own that receives what is broadcast to all of them (the
// end of the logon session, a change of the displays). The handler sees every message first,
// with the user value it was given; for those it does not take (false), the default window
// procedure answers.
Window CreateBroadcastWindow(MessageHandler handler, intptr_t user);

// The notification area: one icon of this program's for the window, whose mouse messages come
// to it as callbackMessage (lParam: the mouse message), with a tip (UTF-8; up to 127
// characters are shown). False when the shell does not take it (none runs, or it restarts).
bool AddTrayIcon(Window window, uint32_t callbackMessage, const std::string& tip);
bool SetTrayTip(Window window, const std::string& tip);
bool RemoveTrayIcon(Window window);
// A menu at the cursor, on a thread of its own: a menu runs a loop of its own until it closes,
// and nothing of the caller's waits for it. That thread's hidden window takes the foreground
// while it is open, as a menu needs. When it closes, notify is posted doneMessage with the
// command of the entry chosen in wParam (0: none), and, unless another window took the
// foreground meanwhile (a click elsewhere), the foreground goes to giveBackTo (null: left).
// Null when no menu could be opened.
struct MenuItem {
    uint32_t command = 0;
    std::string text;  // UTF-8
    bool enabled = true;
};
PopupMenu OpenMenu(Window notify, uint32_t doneMessage, const std::vector<MenuItem>& items,
                   Window giveBackTo);
// Closes the menu if it is still open (waiting up to a second for its thread) and frees it.
void CloseMenu(PopupMenu menu);
// Leaves the console when it was made for this program alone (started from the Run key or by
// a double-click), so that no console window stays open; gives whether it did. Standard output
// then goes nowhere.
bool LeaveOwnConsole();
// The message id the system gives a name, the same for every program (0 on failure); the
// shell broadcasts "TaskbarCreated" so when it starts.
uint32_t RegisterWindowMessageA(const char* name);

}  // namespace winapi
