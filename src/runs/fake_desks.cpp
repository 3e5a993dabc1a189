#include "runs/fake_desks.h"

#include <cstdio>
#include <map>

#include "desktop/backend.h"
#include "desktop/model/model_desktop.h"
#include "desktop/win32/win32_multimon.h"
#include "io/output.h"
#include "session/tray_menu.h"
#include "winapi/sim/desktop.h"

namespace {

using desktop::Box;
using desktop::WindowId;
namespace model = desktop::model;

// ---- The model: an X server with openbox, its frame 1, 1, 20, 5.

constexpr desktop::Extents kOpenboxFrame{1, 1, 20, 5};

class ModelFake : public FakeDesk {
public:
    explicit ModelFake(const model::Profile& profile) : desk_(model::OpenModel(true)) {
        model::SetFrame(desk_, kOpenboxFrame);
        model::SetProfile(desk_, profile);
    }
    ~ModelFake() override { desktop::Close(desk_); }

    // The model's world is its desk's: it stays for the reads after the run.
    desktop::Desk* Desk(FILE*) override { return desk_; }
    void EndRun() override {}
    std::string MonitorName(size_t index) const override { return NameOf(index); }

    void SetMonitors(const std::vector<Box>& monitors) override {
        model::SetMonitors(desk_, Entries(monitors));
    }
    void ChangeMonitorsAt(uint64_t atMs, const std::vector<Box>& monitors) override {
        const std::vector<MonitorEntry> entries = Entries(monitors);
        model::Schedule(desk_, model::Change{atMs,
                                             [entries](desktop::Desk* d) {
                                                 model::SetMonitors(d, entries);
                                             },
                                             0, desktop::Happened::ScreensChanged});
    }

    WindowId AddPlayer(const std::string& title, const Box& client, uint64_t closeAtMs) override {
        const WindowId w = model::AddWindow(desk_, title, "MPlayer", client, nextProcess_++);
        if (closeAtMs != 0) model::DestroyAt(desk_, w, closeAtMs);
        players_.push_back(w);
        return w;
    }
    void AddPlayerAt(uint64_t atMs, const std::string& title, const Box& client,
                     uint64_t closeAtMs) override {
        model::Schedule(desk_, model::Change{atMs,
                                             [this, title, client, closeAtMs](desktop::Desk* d) {
                                                 const WindowId w = model::AddWindow(
                                                     d, title, "MPlayer", client, nextProcess_++);
                                                 if (closeAtMs != 0) model::DestroyAt(d, w, closeAtMs);
                                                 players_.push_back(w);
                                             },
                                             0, desktop::Happened::WindowsChanged});
    }
    void ReplaceAt(WindowId player, uint64_t atMs, const Box& client, uint64_t closeAtMs) override {
        const model::ModelWindow* old = model::Find(desk_, player);
        const std::string title = old->facts.title;
        const uint32_t process = old->facts.process;
        model::DestroyKeepingProcessAt(desk_, player, atMs);
        model::Schedule(desk_, model::Change{atMs + 7,
                                             [=, this](desktop::Desk* d) {
                                                 const WindowId w = model::AddWindow(
                                                     d, title, "MPlayer", client, process);
                                                 if (closeAtMs != 0) model::DestroyAt(d, w, closeAtMs);
                                                 players_.push_back(w);
                                             },
                                             0, desktop::Happened::WindowsChanged});
    }
    void MinimizeAt(WindowId window, uint64_t atMs) override {
        model::MinimizeAt(desk_, window, atMs);
    }
    void RestoreAt(WindowId window, uint64_t atMs) override {
        model::RestoreAt(desk_, window, atMs);
    }
    void HideAt(WindowId window, uint64_t atMs) override { model::WithdrawAt(desk_, window, atMs); }
    void ShowAt(WindowId window, uint64_t atMs) override { model::RestoreAt(desk_, window, atMs); }
    void RenameAt(WindowId window, const std::string& title, uint64_t atMs) override {
        model::RenameAt(desk_, window, title, atMs);
    }
    void MaximizeNow(WindowId window) override {
        const MonitorEntry first = Monitors().front();
        model::MaximizeAs(desk_, window,
                          Box{first.x + kOpenboxFrame.left, first.y + kOpenboxFrame.top,
                              first.width - kOpenboxFrame.left - kOpenboxFrame.right,
                              first.height - kOpenboxFrame.top - kOpenboxFrame.bottom});
    }
    void MinimizeNow(WindowId window) override {
        model::Find(desk_, window)->facts.minimized = true;  // unmapped, WM_STATE Iconic
        model::Find(desk_, window)->facts.shown = false;
    }
    void MoveAt(WindowId window, const Box& client, uint64_t atMs) override {
        model::MoveAt(desk_, window, client, atMs);
    }
    WindowId AddOtherWindow(const std::string& title, const Box& client) override {
        return model::AddWindow(desk_, title, "Other", client, nextProcess_++);
    }
    void BringForwardAt(WindowId window, uint64_t atMs) override {
        model::ActivateAt(desk_, window, atMs);
    }
    WindowId AddPanel() override {
        const MonitorEntry first = Monitors().front();
        return model::AddPanel(desk_, Box{first.x, first.y + first.height - 30, first.width, 30});
    }

    void MoveMouseAt(uint64_t atMs) override { model::MoveMouseAt(desk_, atMs); }
    void SetPointer(int32_t x, int32_t y) override { model::SetPointer(desk_, x, y); }
    void PressHotkeyAt(uint64_t atMs) override { model::PressKeyAt(desk_, atMs); }
    void HoldHotkeyAsOther() override { model::HoldKeyAsOther(desk_); }
    void StopAt(uint64_t atMs) override { model::StopAt(desk_, atMs); }
    void GiveATray() override { model::GiveATray(desk_); }
    void PickAt(const std::string& label, uint64_t atMs) override {
        model::PickAt(desk_, label, atMs);
    }
    uint32_t ServeAsOther(WindowId player) override {
        const uint32_t other = nextProcess_++;
        model::HoldMarkAsOther(desk_, desktop::Mark{desktop::MarkKind::Served, player}, other);
        return other;
    }
    uint32_t WatchAsOther() override {
        const uint32_t other = nextProcess_++;
        model::HoldMarkAsOther(desk_, desktop::Mark{desktop::MarkKind::Resident, 0}, other);
        return other;
    }
    void EndOtherAt(uint32_t process, uint64_t atMs) override {
        model::EndOtherAt(desk_, process, atMs);
    }
    void RefuseTheTray() override {}  // none until GiveATray

    void At(uint64_t atMs, std::function<void()> read) override {
        model::Schedule(desk_, model::Change{atMs, [read](desktop::Desk*) { read(); }, 0,
                                             desktop::Happened::Nothing});
    }
    uint64_t Now() override { return desktop::NowMs(desk_); }
    std::vector<Box> Padding() override { return model::Padding(desk_); }
    bool PanelShown(WindowId panel) override { return model::Find(desk_, panel)->facts.shown; }
    // XFixes hides it over every window.
    bool CursorShownOver(WindowId) override { return !model::CursorHidden(desk_); }
    Box ClientOf(WindowId window) override {
        const model::ModelWindow* w = model::Find(desk_, window);
        return w != nullptr ? w->facts.client : Box{};
    }
    bool Exists(WindowId window) override { return model::Find(desk_, window) != nullptr; }
    bool Framed(WindowId window) override {
        const model::ModelWindow* w = model::Find(desk_, window);
        return w != nullptr && w->facts.frame.top > 0;
    }
    bool Maximized(WindowId window) override {
        const model::ModelWindow* w = model::Find(desk_, window);
        return w != nullptr && w->maximized;
    }
    std::vector<WindowId> Players() override { return players_; }
    // XFixes hides it over every window.
    bool CursorShownOverPadding() override { return !model::CursorHidden(desk_); }
    // As the model's log says: each mark claimed and not released since.
    size_t MarksHeld() override {
        std::map<std::string, bool> held;
        for (const std::string& line : model::Log(desk_)) {
            const std::string name = line.substr(0, line.rfind('@'));
            if (name.rfind("mark released ", 0) == 0) {
                held[name.substr(14)] = false;
            } else if (name.rfind("mark ", 0) == 0) {
                held[name.substr(5)] = true;
            }
        }
        size_t count = 0;
        for (const auto& [name, ours] : held) count += ours ? 1 : 0;
        return count;
    }
    bool TrayIconShown() override { return model::TrayShown(desk_); }
    std::string TrayTip() override {
        return model::TrayShown(desk_) ? model::TrayTip(desk_) : std::string();
    }
    std::vector<std::string> TrayMenu() override {
        std::vector<std::string> labels;
        for (const desktop::TrayItem& item : model::TrayMenu(desk_)) {
            labels.push_back(item.label + (item.enabled ? "" : " (off)"));
        }
        return labels;
    }
    int PaddingWindowsMade() override { return model::PaddingWindowsMade(desk_); }
    bool OverThePadding(WindowId window) override {
        return window != 0 && model::PaddingBehind(desk_) == window;
    }
    bool HotkeyGrabbed() override { return model::KeyGrabbed(desk_); }
    int Activations(WindowId window) override {
        int asked = 0;
        const std::string head = "activated " + std::to_string(window) + "@";
        for (const std::string& line : model::Log(desk_)) asked += line.rfind(head, 0) == 0;
        return asked;
    }
    bool Guarded() override { return model::Guarded(desk_); }
    void CheckAfterTheRun() override {
        for (const std::string& fault : model::Faults(desk_)) ADD_FAILURE() << fault;
        EXPECT_FALSE(Guarded()) << "a guard left running after the run";
    }

private:
    std::vector<MonitorEntry> Monitors() {
        MonitorSet set;
        desktop::ReadMonitors(desk_, &set, nullptr);
        return set.monitors;
    }
    // "m0", "m1": built by appending (GCC 12 warns of a false overlap in "m" + text).
    static std::string NameOf(size_t index) {
        std::string name = "m";
        name += std::to_string(index);
        return name;
    }
    static std::vector<MonitorEntry> Entries(const std::vector<Box>& monitors) {
        std::vector<MonitorEntry> entries;
        for (size_t i = 0; i < monitors.size(); ++i) {
            const Box& m = monitors[i];
            entries.push_back(MakeMonitor(NameOf(i).c_str(), m.x, m.y, m.width, m.height));
            entries.back().primary = i == 0;
        }
        return entries;
    }

    desktop::Desk* desk_;
    uint32_t nextProcess_ = 4000;
    std::vector<WindowId> players_;
};

// ---- The simulated Windows: Wine's frames (4 at the sides and the bottom, 23 on top), its
// tracking limits, its taskbar.

constexpr int32_t kWineSide = 4;
constexpr int32_t kWineTop = 23;

class WindowsFake : public FakeDesk {
public:
    WindowsFake() {
        sim::Reset();
        ResetMultiMonApiForTesting();
    }
    ~WindowsFake() override {
        if (desk_ != nullptr) desktop::Close(desk_);
    }

    // A desk for each run, as each run of the program opens one.
    desktop::Desk* Desk(FILE* err) override {
        if (desk_ == nullptr) desk_ = desktop::Open(err);
        return desk_;
    }
    void EndRun() override {
        if (desk_ != nullptr) desktop::Close(desk_);
        desk_ = nullptr;
    }
    std::string MonitorName(size_t index) const override {
        return "\\\\.\\DISPLAY" + std::to_string(index + 1);
    }

    void SetMonitors(const std::vector<Box>& monitors) override {
        sim::desktop().monitors.clear();
        for (size_t i = 0; i < monitors.size(); ++i) {
            const Box& m = monitors[i];
            sim::AddMonitor({m.x, m.y, m.x + m.width, m.y + m.height}, i == 0, MonitorName(i));
        }
    }
    void ChangeMonitorsAt(uint64_t atMs, const std::vector<Box>& monitors) override {
        sim::At(int64_t(atMs), [this, monitors] {
            SetMonitors(monitors);
            sim::BroadcastDisplayChange();
        });
    }

    WindowId AddPlayer(const std::string& title, const Box& client, uint64_t closeAtMs) override {
        const uintptr_t id = sim::AddPlayer(title, client.x - kWineSide, client.y - kWineTop,
                                            client.width, client.height);
        sim::WindowOf(id).vanishAtMs = closeAtMs != 0 ? int64_t(closeAtMs) : -1;
        players_.push_back(id);
        return id;
    }
    void AddPlayerAt(uint64_t atMs, const std::string& title, const Box& client,
                     uint64_t closeAtMs) override {
        sim::At(int64_t(atMs), [this, title, client, closeAtMs] {
            AddPlayer(title, client, closeAtMs);
        });
    }
    void ReplaceAt(WindowId player, uint64_t atMs, const Box& client, uint64_t closeAtMs) override {
        sim::SimWindow& old = sim::WindowOf(uintptr_t(player));
        old.vanishAtMs = int64_t(atMs);
        old.processEndsWithWindow = false;
        const std::string title = old.title;
        const uint32_t thread = old.thread;
        sim::At(int64_t(atMs + 7), [=, this] {
            const uintptr_t next = sim::AddPlayer(title, client.x - kWineSide,
                                                  client.y - kWineTop, client.width,
                                                  client.height, kWineSide, kWineTop, thread);
            sim::WindowOf(next).vanishAtMs = closeAtMs != 0 ? int64_t(closeAtMs) : -1;
            players_.push_back(next);
        });
    }
    void MinimizeAt(WindowId window, uint64_t atMs) override {
        sim::At(int64_t(atMs), [window] { sim::ShowWindowAsUser(window, winapi::kSwMinimize); });
    }
    void RestoreAt(WindowId window, uint64_t atMs) override {
        sim::At(int64_t(atMs), [window] { sim::ShowWindowAsUser(window, winapi::kSwRestore); });
    }
    void HideAt(WindowId window, uint64_t atMs) override {
        sim::At(int64_t(atMs), [window] { sim::ShowWindowAsUser(window, winapi::kSwHide); });
    }
    void ShowAt(WindowId window, uint64_t atMs) override {
        sim::At(int64_t(atMs), [window] { sim::ShowWindowAsUser(window, winapi::kSwShow); });
    }
    void RenameAt(WindowId window, const std::string& title, uint64_t atMs) override {
        sim::At(int64_t(atMs), [window, title] { sim::SetTitleAsOwner(window, title); });
    }
    void MaximizeNow(WindowId window) override {
        sim::ShowWindowAsUser(window, winapi::kSwShowMaximized);
    }
    void MinimizeNow(WindowId window) override {
        sim::ShowWindowAsUser(window, winapi::kSwMinimize);
    }
    void MoveAt(WindowId window, const Box& client, uint64_t atMs) override {
        sim::At(int64_t(atMs), [window, client] {
            const sim::SimWindow& w = sim::WindowOf(window);
            sim::MoveWindowAsUser(window, client.x - w.frameLeft, client.y - w.frameTop,
                                  client.width + w.frameLeft + w.frameRight,
                                  client.height + w.frameTop + w.frameBottom);
        });
    }
    WindowId AddOtherWindow(const std::string& title, const Box& client) override {
        return sim::AddPlayer(title, client.x - kWineSide, client.y - kWineTop, client.width,
                              client.height);
    }
    void BringForwardAt(WindowId window, uint64_t atMs) override {
        sim::At(int64_t(atMs), [window] { sim::BringToFrontAsOwner(window); });
    }
    WindowId AddPanel() override { return sim::AddTaskbar(true); }

    void MoveMouseAt(uint64_t atMs) override {
        sim::At(int64_t(atMs), [] {
            const winapi::Point at = sim::desktop().cursor;
            sim::MoveMouse(at.x + 1, at.y);
        });
    }
    void SetPointer(int32_t x, int32_t y) override { sim::desktop().cursor = winapi::Point{x, y}; }
    void PressHotkeyAt(uint64_t atMs) override {
        sim::At(int64_t(atMs), [] {
            sim::PressKeys(TestHotkey().modifiers, TestHotkey().key);
        });
    }
    void HoldHotkeyAsOther() override {
        sim::HoldHotkeyAsOther(TestHotkey().modifiers, TestHotkey().key);
    }
    void StopAt(uint64_t atMs) override {
        sim::ScheduleConsoleEvent(int64_t(atMs), winapi::kCtrlCEvent);
    }
    void GiveATray() override {}  // the shell takes icons
    void PickAt(const std::string& label, uint64_t atMs) override {
        const uint32_t command = CommandOf(label);
        sim::At(int64_t(atMs), [command] { sim::ClickTrayIcon(command, 0); });
    }
    uint32_t ServeAsOther(WindowId player) override {
        uint32_t other = 0;
        sim::AddProcessWithThread(&other);
        char name[64];
        std::snprintf(name, sizeof name, "Local\\VelmoraServes-%llx",
                      static_cast<unsigned long long>(player));
        sim::desktop().namedMarks[name] = other;
        return other;
    }
    uint32_t WatchAsOther() override {
        uint32_t other = 0;
        sim::AddProcessWithThread(&other);
        sim::desktop().namedMarks["Local\\VelmoraWatches"] = other;
        return other;
    }
    void EndOtherAt(uint32_t process, uint64_t atMs) override {
        sim::At(int64_t(atMs), [process] { sim::desktop().processes[process].running = false; });
    }
    void RefuseTheTray() override { sim::desktop().trayRefused = true; }

    void At(uint64_t atMs, std::function<void()> read) override {
        sim::At(int64_t(atMs), std::move(read));
    }
    uint64_t Now() override { return uint64_t(sim::desktop().clockMs); }
    std::vector<Box> Padding() override {
        std::vector<Box> boxes;
        for (const sim::SimWindow* w : sim::WindowsOfClass("PaddingWndClass")) {
            const winapi::Rect& r = w->outer;
            if (!w->visible || r.right < -10000 || r.right <= r.left || r.bottom <= r.top) {
                continue;
            }
            boxes.push_back(Box{r.left, r.top, r.right - r.left, r.bottom - r.top});
        }
        return boxes;
    }
    bool PanelShown(WindowId panel) override { return sim::WindowOf(panel).visible; }
    bool CursorShownOver(WindowId window) override { return sim::CursorShownOver(window); }
    Box ClientOf(WindowId window) override {
        const sim::SimWindow& w = sim::WindowOf(window);
        if (!w.exists) return Box{};
        return Box{w.outer.left + w.frameLeft, w.outer.top + w.frameTop, w.clientWidth(),
                   w.clientHeight()};
    }
    bool Exists(WindowId window) override { return sim::WindowOf(window).exists; }
    bool Framed(WindowId window) override {
        return (sim::WindowOf(window).style & winapi::kWsCaption) != 0;
    }
    bool Maximized(WindowId window) override { return sim::WindowOf(window).maximized; }
    std::vector<WindowId> Players() override { return players_; }
    bool CursorShownOverPadding() override {
        for (const sim::SimWindow* w : sim::WindowsOfClass("PaddingWndClass")) {
            if (!sim::CursorShownOver(w->id)) return false;
        }
        return true;
    }
    size_t MarksHeld() override {
        size_t count = 0;
        for (const auto& [name, holder] : sim::desktop().namedMarks) {
            count += holder == sim::kOwnProcess ? 1 : 0;
        }
        return count;
    }
    bool TrayIconShown() override { return !sim::desktop().trayIcons.empty(); }
    std::string TrayTip() override {
        const auto& icons = sim::desktop().trayIcons;
        return icons.empty() ? std::string() : icons.front().tip;
    }
    std::vector<std::string> TrayMenu() override {
        std::vector<std::string> labels;
        if (sim::desktop().menusShown.empty()) return labels;
        for (const winapi::MenuItem& item : sim::desktop().menusShown.back()) {
            labels.push_back(item.text + (item.enabled ? "" : " (off)"));
        }
        return labels;
    }
    int PaddingWindowsMade() override {
        return sim::CountCalls("CreateWindowExA(0x8000088, PaddingWndClass");
    }
    bool HotkeyGrabbed() override {
        for (const sim::SimHotkey& hotkey : sim::desktop().hotkeys) {
            if (hotkey.window != 0) return true;
        }
        return false;
    }
    int Activations(WindowId window) override {
        char call[64];
        std::snprintf(call, sizeof call, "SetForegroundWindow(0x%llx)",
                      static_cast<unsigned long long>(window));
        return sim::CountCalls(call);
    }
    bool OverThePadding(WindowId window) override {
        const int32_t at = sim::ZIndex(window);
        if (at < 0) return false;
        for (const sim::SimWindow* w : sim::WindowsOfClass("PaddingWndClass")) {
            if (w->visible && sim::ZIndex(w->id) < at) return false;
        }
        return true;
    }
    bool Guarded() override {
        for (const auto& [id, process] : sim::desktop().processes) {
            if (process.running && !process.arguments.empty()) return true;
        }
        return false;
    }
    void CheckAfterTheRun() override {
        sim::JoinConsoleEvents();
        EXPECT_FALSE(Guarded()) << "a guard left running after the run";
        EndRun();
        EXPECT_EQ(sim::ThreadOf(sim::kOwnThread).cursorLevel, 0) << "the cursor left hidden";
    }

private:
    static uint32_t CommandOf(const std::string& label) {
        for (TrayState state : {TrayState::Waiting, TrayState::Blackout, TrayState::Movie}) {
            for (bool aside : {false, true}) {
                for (const TrayEntry& entry : ResidentMenu(state, false, aside, true)) {
                    if (label == entry.label) return entry.command;
                }
            }
        }
        return 0;
    }

    desktop::Desk* desk_ = nullptr;
    std::vector<WindowId> players_;
};

}  // namespace

std::unique_ptr<FakeDesk> MakeFakeDesk(Fake fake) {
    switch (fake) {
    case Fake::Model: return std::make_unique<ModelFake>(model::Profile{});
    case Fake::ModelUntold: return std::make_unique<ModelFake>(model::Profile{false, false});
    case Fake::Windows: break;
    }
    return std::make_unique<WindowsFake>();
}

const Hotkey& TestHotkey() {
    static const Hotkey hotkey{desktop::kKeyControl | desktop::kKeyAlt, 'B', "Ctrl+Alt+B"};
    return hotkey;
}

void PrintTo(Fake fake, std::ostream* os) {
    *os << (fake == Fake::Model         ? "the model"
            : fake == Fake::ModelUntold ? "the model telling nothing of the player"
                                        : "the Windows backend");
}

std::string NameOf(const ::testing::TestParamInfo<Fake>& info) {
    return info.param == Fake::Model         ? "OnTheModel"
           : info.param == Fake::ModelUntold ? "OnTheModelTellingNothing"
                                             : "OnWindows";
}

bool Overlap(const desktop::Box& a, const desktop::Box& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

void RunsTest::SetUp() { Again(); }

void RunsTest::Again() {
    if (fake_ != nullptr) fake_->CheckAfterTheRun();
    fake_ = MakeFakeDesk(GetParam());
    fake_->SetMonitors({kFirst, kSecond});
}

void RunsTest::TearDown() {
    fake_->CheckAfterTheRun();
    fake_.reset();
}

MovieSettings RunsTest::Movie() const {
    MovieSettings movie;
    movie.query = PlayerQuery("MPlayer");
    return movie;
}

BlackoutSettings RunsTest::Blackout() const { return BlackoutSettings{}; }

ResidentSettings RunsTest::Resident() const {
    ResidentSettings resident;
    resident.movie = Movie();
    resident.blackout = Blackout();
    resident.noTrayError = "error: no notification area\n";
    return resident;
}

namespace {

// A run as the fronts make it: the Windows front's lines through its writer thread, every line
// out before the run's end; the desk closed after it where the fake lets it.
template <typename Run>
RunOutput Running(FakeDesk* fake, Run run) {
    Capture out, err;
    io::StartOutputWriter();
    RunOutput output;
    output.status = run(fake->Desk(err.file()), out.file(), err.file());
    io::FlushOutput(io::kNoLimit);
    fake->EndRun();
    output.out = out.Text();
    output.err = err.Text();
    return output;
}

}  // namespace

RunOutput RunsTest::RunMovie(const MovieSettings& settings, MovieRun* movie) {
    return Running(fake_.get(), [&](desktop::Desk* desk, FILE* out, FILE* err) {
        return ::RunMovie(desk, settings, movie, out, err);
    });
}

RunOutput RunsTest::RunBlackout(const BlackoutSettings& settings) {
    return Running(fake_.get(), [&](desktop::Desk* desk, FILE* out, FILE* err) {
        return ::RunBlackout(desk, settings, nullptr, out, err);
    });
}

RunOutput RunsTest::RunResident(const ResidentSettings& settings) {
    return Running(fake_.get(), [&](desktop::Desk* desk, FILE* out, FILE* err) {
        if (!ClaimResident(desk, err)) return -1;
        const int status = ::RunResident(desk, settings, out, err);
        ReleaseResident(desk);
        return status;
    });
}
