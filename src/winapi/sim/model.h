// The simulated desktop's inside, shared by its files: the state behind the test API of
// desktop.h, and the model's own steps that the answers to the platform calls take.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "winapi/winapi.h"
#include "winapi/sim/desktop.h"

namespace sim {

extern Desktop g_desktop;

// What console handler threads touch is guarded by one lock: kernel events and the handlers'
// own states. Everything else belongs to the driver's thread.
extern std::mutex g_lock;
extern std::condition_variable g_changed;
extern std::atomic<bool> g_processEnded;

struct KernelObject {
    enum Kind { kEvent, kProcess, kMark } kind = kEvent;
    bool manualReset = false;
    bool set = false;
    uint32_t process = 0;
    bool closed = false;
    std::string name;  // a mark's
    // A named event is one object however often it is opened: it goes with its last handle.
    int handles = 1;
};
extern KernelObject g_currentProcess;
// Process handles belong to one desktop and go with it; events live for the process.
extern std::vector<std::unique_ptr<KernelObject>> g_processHandles;
extern std::vector<std::unique_ptr<KernelObject>> g_events;

struct HandlerThread {
    enum State { kRunning, kBlocked, kDone } state = kRunning;
    uint32_t event = 0;
    int result = 0;
    std::thread thread;
};
// A deque keeps each entry in place while more are added; the threads are joined at the latest
// when the process ends, as a std::thread must be.
struct HandlerThreads : std::deque<HandlerThread> {
    ~HandlerThreads() {
        for (HandlerThread& handler : *this) {
            if (handler.thread.joinable()) handler.thread.join();
        }
    }
};
extern HandlerThreads g_handlers;
extern thread_local HandlerThread* t_handler;

struct ScheduledEvent {
    int64_t atMs;
    uint32_t event;
    bool started;
};
extern std::vector<ScheduledEvent> g_scheduledEvents;

struct ScheduledAction {
    int64_t atMs;
    uint64_t order;
    std::function<void()> action;
};
extern std::vector<ScheduledAction> g_actions;
extern uint64_t g_actionOrder;

// Module and object handles of the simulation; windows count from 1, these from far above.
constexpr uintptr_t kUser32Module = 0x7000;
constexpr uintptr_t kOwnModule = 0x7001;
constexpr uintptr_t kApplicationIcon = 0x7100;
constexpr uintptr_t kArrowCursor = 0x7101;
constexpr uintptr_t kStockObjectBase = 0x7200;
constexpr uintptr_t kDefWindowProc = 0x7300;
constexpr uintptr_t kTargetWindowProc = 0x7301;
constexpr uintptr_t kProcBase = 0x7400; // + the slot of winapi::kUser32EntryPoints
constexpr uintptr_t kMonitorBase = 0x9000;
constexpr uint64_t kOwnCreationTime = 133000000000000000ull;

const char kSessionWindowClass[] = "VelmoraSessionWndClass";

// The call log, and the end of the process after which every call does nothing.
std::string Hex(uintptr_t value);
void Record(const std::string& call);
bool Dead();
// Records the call; false when the process has ended and the call does nothing.
bool Answering(const std::string& call);

// Ids of processes and threads, and process handles.
uint32_t NewId();
uint32_t NewThread(uint32_t process);
uint32_t NewProcess();
winapi::Handle NewProcessHandle(uint32_t process);

// The window model (windows.cpp).
void FrameForStyle(SimWindow* window);
void VirtualScreen(int64_t* left, int64_t* top, int64_t* right, int64_t* bottom);
int32_t Wrap(int64_t value);
int32_t MaxTrack(bool horizontal);
void RemoveFromZOrder(uintptr_t id);
void BringToTop(const SimWindow& window);
void Notify(uint32_t event, const SimWindow& window);
void SetVisible(SimWindow& window, bool visible);
// ShowWindow's model: visibility, minimized, maximized and restored, with their events. Gives
// whether the window was visible before.
bool ShowState(SimWindow& window, int32_t command);
winapi::Rect MaximizedRect(const SimWindow& window);
void Destroy(SimWindow& window);
// The foreground window becomes this one (0: none), with its event.
void SetForeground(uintptr_t id);
// A menu whose owner loses the foreground closes without a command (input.cpp).
void MenusLoseForeground(uintptr_t was);
// Whether the window can be made active by the system: shown, not minimized, enabled, and,
// unless the model is Wine's, without WS_EX_NOACTIVATE.
bool CanActivate(const SimWindow& window);
// The foreground window goes (hidden, minimized, destroyed): the next one in the z-order that
// can be activated takes its place, first those below it, then from the top.
void ActivateAnother(const SimWindow& leaving);
// A message to one of our windows, answered by its target or else by the default window
// procedure (which closes on WM_CLOSE and on SC_CLOSE, and activates on a click).
intptr_t AnswerMessage(SimWindow& window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void Vanish(SimWindow& window);
SimWindow* Live(winapi::Window handle, bool countOperation = true);
bool PlayerAnswer(SimWindow& window, int32_t* width, int32_t* height);
void ApplyPosition(SimWindow& window, winapi::Window insertAfter, int32_t x, int32_t y,
                   int32_t width, int32_t height, uint32_t flags);
int32_t InputCount(uint32_t input);
// Each thread's input state again from the attachments: the threads joined by them share one.
void ShareInputs();
// Whether the window's thread does not answer now; a message sent to it waits until it does.
bool Hung(const SimWindow& window);
void WaitForAnswer(const SimWindow& window);
uintptr_t NewWindow(SimWindow window);

// Console handlers and kernel objects (kernel.cpp).
bool EndsProcess(uint32_t event);
void StartHandler(uint32_t event);
void WaitForQuietHandlers(std::unique_lock<std::mutex>& lock);
bool Signalled(const KernelObject* object);

// The standard streams and the input for threads (streams.cpp).
// True while the driver's thread takes messages: input for an input state it shares is then
// delivered.
extern bool g_serving;
// Writes what the output writer holds, in order, as far as the streams take it now; gives when
// the first one held will take it (-1: nothing is held).
int64_t WriteDueOutput();
void DeliverDueInput();
// One append of text to the file of that path, opened for it alone; false when it fails.
bool AppendToFile(const std::string& path, const std::string& text);
// Moves the clock to target with the driver's thread serving its input state or not (in a wait
// for messages it does; asleep, in a wait without messages or held by a write it does not).
void AdvanceServing(int64_t target, bool serving);

// The clock (clock.cpp).
std::optional<int64_t> NextDue();
void AdvanceTo(int64_t target);

} // namespace sim
