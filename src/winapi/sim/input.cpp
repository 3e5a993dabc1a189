// The person at the desk: the mouse, its clicks and the keys, and what the system makes of them
// (raw input, activation on a click, the keyboard's focus, Alt+F4), the menus they pick from,
// with the answers to the calls that read them.
#include "winapi/winapi.h"

#include "winapi/sim/model.h"

namespace sim {

namespace {

// The top-level window that the foreground belongs to: ours are all top-level.
uintptr_t ForegroundWindow() {
    uintptr_t id = g_desktop.foreground;
    return id != 0 && g_desktop.windows[id - 1].exists ? id : 0;
}

void NoteInput() {
    g_desktop.lastInputMs = g_desktop.clockMs;
    if (g_desktop.rawMouseWindow == 0) return;
    const SimWindow& sink = g_desktop.windows[g_desktop.rawMouseWindow - 1];
    if (!sink.exists) return;
    winapi::Message input;
    input.hwnd = HandleOf(sink.id);
    input.message = winapi::kWmInput;
    g_desktop.queue.push_back(input);
}

// The menu closes: its command posted, the foreground given back unless another window took
// it, its owner gone.
void EndMenu(SimMenu& menu, uint32_t choice) {
    if (!menu.open) return;
    menu.open = false;
    uintptr_t front = ForegroundWindow();
    bool kept = front == menu.owner || front == 0;
    bool offered = false;
    for (const winapi::MenuItem &item : menu.items)
        offered |= item.command == choice && item.enabled;
    if (!kept || !offered) choice = 0;  // dismissed, or a grey entry, which cannot be picked
    if (kept && menu.giveBackTo != 0 && g_desktop.windows[menu.giveBackTo - 1].exists) {
        BringToTop(g_desktop.windows[menu.giveBackTo - 1]);
        SetForeground(menu.giveBackTo);
    }
    Destroy(g_desktop.windows[menu.owner - 1]);
    PostToWindow(menu.notify, menu.doneMessage, choice, 0);
}

}  // namespace

void MenusLoseForeground(uintptr_t was) {
    for (SimMenu& menu : g_desktop.menus) {
        if (menu.open && menu.owner == was) EndMenu(menu, 0);
    }
}

const SimMenu* OpenMenu() {
    for (const SimMenu& menu : g_desktop.menus) {
        if (menu.open) return &menu;
    }
    return nullptr;
}

uintptr_t WindowAt(int32_t x, int32_t y) {
    for (uintptr_t id : g_desktop.zOrder) {
        const SimWindow& w = g_desktop.windows[id - 1];
        if (!w.exists || !w.visible || w.minimized) continue;
        if (x >= w.outer.left && x < w.outer.right && y >= w.outer.top && y < w.outer.bottom)
            return id;
    }
    return 0;
}

void MoveMouse(int32_t x, int32_t y) {
    g_desktop.cursor = winapi::Point{x, y};
    NoteInput();
}

void Click(int32_t x, int32_t y) {
    g_desktop.cursor = winapi::Point{x, y};
    NoteInput();
    uintptr_t id = WindowAt(x, y);
    if (id == 0 || id == ForegroundWindow()) return;
    SimWindow& window = g_desktop.windows[id - 1];
    // A window with WS_EX_NOACTIVATE is not made the foreground window by a click.
    auto activate = [id](intptr_t answer) {
        SimWindow& w = g_desktop.windows[id - 1];
        bool noActivate = (w.exStyle & winapi::kWsExNoActivate) != 0;
        if ((answer == winapi::kMaActivate || answer == 2 /* MA_ACTIVATEANDEAT */) &&
            !noActivate && w.exists) {
            BringToTop(w);
            SetForeground(id);
        }
    };
    if (window.process != kOwnProcess) {
        activate(winapi::kMaActivate);  // its default window procedure's answer
        return;
    }
    // Ours answer when our thread takes its messages.
    g_desktop.pendingSent.push_back(SentMessage{id, winapi::kWmMouseActivate, 0,
                                                intptr_t(winapi::kWmLButtonDown) << 16,
                                                activate});
}

void TypeKey() {
    NoteInput();
    g_desktop.keysTo.push_back(ForegroundWindow());
}

void PressAltF4() {
    NoteInput();
    uintptr_t id = ForegroundWindow();
    if (id == 0) return;
    SimWindow& window = g_desktop.windows[id - 1];
    if (window.process != kOwnProcess) {
        Vanish(window);  // its default window procedure closes it
        return;
    }
    g_desktop.pendingSent.push_back(
        SentMessage{id, winapi::kWmSysCommand, winapi::kScClose, 0, nullptr});
}

void HoldHotkeyAsOther(uint32_t modifiers, uint32_t key) {
    g_desktop.hotkeys.push_back(
        SimHotkey{0, AddProcessWithThread(), 1, modifiers & ~winapi::kModNoRepeat, key});
}

void PressKeys(uint32_t modifiers, uint32_t key) {
    for (const SimHotkey& hotkey : g_desktop.hotkeys) {
        if (hotkey.modifiers != modifiers || hotkey.key != key) continue;
        NoteInput();
        // MAKELPARAM(modifiers, key), as Windows gives it.
        if (hotkey.window != 0) {
            PostToWindow(hotkey.window, winapi::kWmHotkey, uintptr_t(hotkey.id),
                         intptr_t((key << 16) | modifiers));
        }
        return;
    }
    TypeKey();
}

void BringToFrontAsOwner(uintptr_t window) {
    SimWindow& w = WindowOf(window);
    if (!w.exists) return;
    BringToTop(w);
    SetForeground(window);
}

}  // namespace sim

namespace winapi {

bool GetCursorPos(Point* point) {
    if (!sim::Answering("GetCursorPos()")) return false;
    *point = sim::g_desktop.cursor;
    return true;
}

PopupMenu OpenMenu(Window notify, uint32_t doneMessage, const std::vector<MenuItem>& items,
                   Window giveBackTo) {
    if (!sim::Answering("OpenMenu(" + sim::Hex(sim::IdOf(giveBackTo)) + ")")) return nullptr;
    if (sim::Live(notify, false) == nullptr) return nullptr;
    sim::Desktop& d = sim::g_desktop;
    d.menusShown.push_back(items);
    sim::SimMenu menu;
    // Its thread's own hidden window, which takes the foreground.
    menu.owner = sim::AddWindow("VelmoraMenuWndClass", "", Rect{}, kWsPopup, false,
                                sim::NewThread(sim::kOwnProcess));
    menu.notify = sim::IdOf(notify);
    menu.doneMessage = doneMessage;
    menu.giveBackTo = sim::IdOf(giveBackTo);
    menu.items = items;
    d.menus.push_back(menu);
    size_t index = d.menus.size() - 1;
    sim::BringToTop(sim::WindowOf(menu.owner));
    sim::SetForeground(menu.owner);
    uint32_t choice = d.menuChoice;
    d.menuChoice = 0;
    if (d.menuPickAfterMs >= 0) {
        sim::At(d.clockMs + d.menuPickAfterMs,
                [index, choice] { sim::EndMenu(sim::g_desktop.menus[index], choice); });
    }
    return reinterpret_cast<PopupMenu>(index + 1);
}

void CloseMenu(PopupMenu menu) {
    if (!sim::Answering("CloseMenu") || menu == nullptr) return;
    sim::EndMenu(sim::g_desktop.menus.at(reinterpret_cast<uintptr_t>(menu) - 1), 0);
}

// As Windows and Wine do: refused for keys that any window or thread holds already (also with
// another kModNoRepeat). (A second registration of the same window and id keeps the first on
// Windows and replaces it under Wine: Velmora never makes one, and the model keeps both.)
bool RegisterHotKey(Window window, int32_t id, uint32_t modifiers, uint32_t key) {
    if (!sim::Answering("RegisterHotKey(" + sim::Hex(sim::IdOf(window)) + ", " +
                        std::to_string(id) + ", " + sim::Hex(modifiers) + ", " + sim::Hex(key) +
                        ")")) {
        return false;
    }
    sim::SimWindow* owner = sim::Live(window, false);
    if (owner == nullptr || owner->process != sim::kOwnProcess) return false;
    modifiers &= ~kModNoRepeat;
    auto& hotkeys = sim::g_desktop.hotkeys;
    for (const sim::SimHotkey& held : hotkeys) {
        if (held.modifiers == modifiers && held.key == key) return false;
    }
    hotkeys.push_back(sim::SimHotkey{owner->id, owner->thread, id, modifiers, key});
    return true;
}

bool UnregisterHotKey(Window window, int32_t id) {
    if (!sim::Answering("UnregisterHotKey(" + sim::Hex(sim::IdOf(window)) + ", " +
                        std::to_string(id) + ")")) {
        return false;
    }
    auto& hotkeys = sim::g_desktop.hotkeys;
    for (auto it = hotkeys.begin(); it != hotkeys.end(); ++it) {
        if (it->window == sim::IdOf(window) && it->id == id) {
            hotkeys.erase(it);
            return true;
        }
    }
    return false;
}

bool WatchMouse(Window window, bool watch) {
    if (!sim::Answering(std::string("WatchMouse(") + (watch ? "on" : "off") + ")")) return false;
    if (!watch) {
        sim::g_desktop.rawMouseWindow = 0;
        return true;
    }
    sim::SimWindow* sink = sim::Live(window, false);
    if (sink == nullptr || sink->process != sim::kOwnProcess) return false;
    sim::g_desktop.rawMouseWindow = sink->id;
    return true;
}

}  // namespace winapi
