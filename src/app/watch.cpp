#include "app/watch.h"

#include <string>
#include <vector>

#include "app/blackout.h"
#include "app/play.h"
#include "deskrun/resident.h"
#include "desktop/win32_desktop.h"
#include "desktop/win32_taskbars.h"
#include "io/output.h"
#include "lookup/lookup.h"
#include "platform/platform.h"
#include "session/desk.h"
#include "session/hotkey.h"
#include "session/session.h"
#include "session/tray_menu.h"

namespace {

// Where window events come, a new player is found at once; where none come to other
// processes, a look this often finds it. Each look costs a wake and a walk over the top-level
// windows.
constexpr uint32_t kWatchLookMs = 1000;

struct Watcher {
    desktop::Desk* desk = nullptr;
    FILE* out = nullptr;
    FILE* err = nullptr;
    bool tray = false;
    desktop::TrayTarget trayTarget;  // the icon's menu asks and tells here
    bool consoleLeft = false;
    uint64_t iconSinceMs = 0;           // the first try
    bool paused = false;
    bool serving = false;  // a movie's run goes on: its tip stays until it ends
    const PlayContext* play = nullptr;
    bool blackoutOn = false;
    bool lightWanted = false;  // the menu lit the screens: the blackout ends
    // The hotkey: the watch's while no movie's run or blackout has it.
    bool hotkeyRegistered = false;
    RunOptions* movieOptions = nullptr;  // what the movies' runs and the blackouts are given
    bool blackoutWanted = false;  // the hotkey or the menu asked for the black, no movie playing
    ResidentPlayers* players = nullptr;  // a blackout looks for the next player with them too
    std::string* title = nullptr;
    desktop::WindowId found = 0;  // the player that ended a blackout
    std::string tip;
    bool lookNow = false;  // a top-level window came: a look for a player
};

void SetTip(Watcher* w, const std::string& tip) {
    w->tip = tip;
    if (w->tray) desktop::SetTrayTip(w->desk, tip);
}

// Only once the icon is up does Velmora leave a console made for it alone: else nobody could
// see or end it.
void LeaveConsoleOnceIconShown(Watcher* w) {
    if (w->consoleLeft || !desktop::TrayIconShown(w->desk)) return;
    // Started from the Run key or by a double-click, its console would stay open all day: the
    // icon and the log stand in for it.
    platform::LeaveOwnConsole();
    w->consoleLeft = true;
}

// At logon the notification area often refuses icons for a while: tried again at each look
// for a minute (the desktop adds it whenever the shell says "TaskbarCreated").
constexpr uint32_t kIconRetryMs = 60000;
void RetryIcon(Watcher* w) {
    if (!w->tray) return;
    if (!desktop::TrayIconShown(w->desk) &&
        desktop::NowMs(w->desk) - w->iconSinceMs < kIconRetryMs) {
        desktop::ShowTrayIcon(w->desk, w->tip);
    }
    LeaveConsoleOnceIconShown(w);
}

// What the hotkey does to the run that has it: a press on its window.
void PressHotkeyOf(const Session* session) {
    if (session != nullptr && session->events.listening) {
        platform::PostMessageA(desktop::ListenerWindow(session->desktop), platform::kWmHotkey,
                               uintptr_t(desktop::kHotkeyId), 0);
    }
}

void DoCommand(Watcher* w, uint32_t command) {
    switch (command) {
    case kBlackOutCommand:
        if (w->serving || w->blackoutOn) return;
        w->blackoutWanted = true;
        w->lookNow = true;
        return;
    case kLightCommand:
        // The pick woke the blackout's wait, which asks BlackoutEnds.
        w->blackoutWanted = false;
        if (w->blackoutOn) w->lightWanted = true;
        return;
    case kAsideCommand:
        if (w->play->session != nullptr && !w->play->session->black.aside)
            PressHotkeyOf(w->play->session);
        return;
    case kBlackAgainCommand:
        if (w->play->session != nullptr && w->play->session->black.aside)
            PressHotkeyOf(w->play->session);
        return;
    case kPauseCommand:
        if (w->paused) return;
        w->paused = true;
        PutText(w->out, "paused: no new player until Resume\n");
        break;
    case kResumeCommand:
        if (!w->paused) return;
        w->paused = false;
        PutText(w->out, "resumed\n");
        break;
    case kExitCommand:
        // As Ctrl+C: a movie being served is put back first.
        desktop::RequestStop(w->desk);
        return;
    default: return;
    }
    if (!w->serving) SetTip(w, WaitingTip(w->paused));
}

// Where the keys go once the menu has closed: to the window that had them; where the click on
// the icon gave them to the shell, during a movie to what its run knows to be in front.
desktop::WindowId GiveBackTo(const Watcher* w) {
    const desktop::WindowId front = desktop::ActiveWindow(w->desk);
    bool ours = front != 0 && desktop::IsOfThisProcess(w->desk, front);
    const Session* session = w->play->session;
    if (session != nullptr && (front == 0 || ours || desktop::IsPanel(w->desk, front))) {
        return session->desk.behind ? session->desk.behindOf : session->player.window;
    }
    return ours ? 0 : front;
}

// The icon's menu: what can be done now, as it opens.
void OnMenuOpening(intptr_t user) {
    const Watcher* w = reinterpret_cast<const Watcher*>(user);
    const Session* movie = w->play->session;
    const TrayState state = movie != nullptr ? TrayState::Movie
                            : w->blackoutOn  ? TrayState::Blackout
                                             : TrayState::Waiting;
    std::vector<desktop::TrayItem> items;
    for (const TrayEntry& entry :
         ResidentMenu(state, w->paused, movie != nullptr && movie->black.aside, !w->serving)) {
        items.push_back({entry.command, entry.label, entry.enabled});
    }
    desktop::SetTrayMenu(w->desk, items);
}

desktop::WindowId GiveBackOf(intptr_t user) {
    return GiveBackTo(reinterpret_cast<const Watcher*>(user));
}

void OnPicked(uint32_t command, intptr_t user) {
    DoCommand(reinterpret_cast<Watcher*>(user), command);
}

// The hotkey goes to the window of whichever run is on; only one window can hold it.
void HoldHotkey(Watcher* w, bool hold) {
    const Hotkey& hotkey = w->movieOptions->hotkey;
    if (hotkey.key == 0 || w->hotkeyRegistered == hold) return;
    if (!hold) {
        desktop::ReleaseKey(w->desk);
        w->hotkeyRegistered = false;
        return;
    }
    w->hotkeyRegistered = desktop::GrabKey(w->desk, hotkey.modifiers, hotkey.key);
    // Another program holds the keys (from the start, or it took them while a run had them):
    // said once, and the watch, its movies and blackouts go on without them.
    if (!w->hotkeyRegistered) {
        WarnHotkeyHeld(w->err, hotkey);
        w->movieOptions->hotkey = Hotkey{};
    }
}

// What ends a blackout besides its own ends: the menu's Light, or a player that comes unless
// paused (the movie's run lays its own black).
bool BlackoutEnds(desktop::Happened what, intptr_t user) {
    Watcher* w = reinterpret_cast<Watcher*>(user);
    if (w->lightWanted) return true;
    if (what == desktop::Happened::ScreensChanged) w->players->screensChanged = true;
    if (w->paused) return false;
    w->found = LookForPlayer(w->desk, w->players, w->title);
    return w->found != 0;
}

// The blackout that the hotkey or the menu asked for, until the hotkey again, the menu, the
// end of the watch, or a player; gives that player.
desktop::WindowId BlackOut(Watcher* w) {
    w->blackoutWanted = w->lightWanted = false;
    w->found = 0;
    HoldHotkey(w, false);
    SetTip(w, "the other screens are black");
    // The blackout watches for new windows itself, and looks for a player at each.
    desktop::WatchNewWindows(w->desk, false);
    w->blackoutOn = true;
    const BlackoutWatch watch{&BlackoutEnds, int32_t(kWatchLookMs), reinterpret_cast<intptr_t>(w)};
    Blackout(*w->movieOptions, w->desk, &watch, w->out, w->err);
    w->blackoutOn = false;
    desktop::WatchNewWindows(w->desk, true);
    HoldHotkey(w, true);
    SetTip(w, WaitingTip(w->paused));
    return w->found;
}

// Waits for a player window; 0 once the watch is to end.
desktop::WindowId WaitForNextPlayer(Watcher* w, std::string* title) {
    // Windows made, shown and renamed anywhere (mpv names its window after each file), only
    // while waiting: the movie's own wait has no use for them. A window that came is a look for
    // a player now.
    desktop::WatchNewWindows(w->desk, true);
    desktop::WindowId player = 0;
    w->lookNow = true;
    uint64_t lookedAt = desktop::NowMs(w->desk);
    while (!desktop::StopCaught(w->desk)) {
        RetryIcon(w);
        const uint64_t now = desktop::NowMs(w->desk);
        // A look when a window came, and every second; the other wakes need none.
        bool due = w->lookNow || w->players->screensChanged || now - lookedAt >= kWatchLookMs;
        if (due) {
            w->lookNow = false;
            lookedAt = now;
        }
        if (due && !w->paused) {
            player = LookForPlayer(w->desk, w->players, title);
            if (player != 0) break;
        }
        if (w->blackoutWanted) {
            player = BlackOut(w);
            if (player != 0) break;
            lookedAt = desktop::NowMs(w->desk);
            continue;
        }
        const uint64_t since = desktop::NowMs(w->desk) - lookedAt;
        const int32_t left = since < kWatchLookMs ? int32_t(kWatchLookMs - since) : 0;
        switch (desktop::Wait(w->desk, 0, left)) {
        case desktop::Happened::WindowsChanged: w->lookNow = true; break;
        // No movie plays and no blackout is on (those have the hotkey then): the black comes.
        case desktop::Happened::Hotkey: DoCommand(w, kBlackOutCommand); break;
        case desktop::Happened::ScreensChanged: w->players->screensChanged = true; break;
        default: break;
        }
    }
    desktop::WatchNewWindows(w->desk, false);
    return player;
}

int WatchClaimed(const RunOptions& options, int argc, FILE* out, FILE* err,
                 desktop::Desk* desk) {
    // The log before anything else: a file that cannot be written is said at once.
    bool logged = options.logPath != nullptr;
    if (logged) {
        std::string path = WordAsTyped(options.logPath, options.logPathIndex,
                                       platform::CommandLineArgumentsUtf8(), argc);
        if (!platform::CanAppendTo(path)) {
            platform::WriteUtf8(err,
                                "error: the log file cannot be opened for writing: " + path + "\n");
            return -1;
        }
        platform::CopyOutputTo(path, err);
    }
    ResidentPlayers players;
    players.query = QueryOf(options, argc);
    players.query.minimizedToo = false;  // one the user minimized is taken once restored
    Watcher watcher;
    watcher.desk = desk;
    watcher.out = out;
    watcher.err = err;
    watcher.tray = options.tray;
    watcher.tip = "waiting for MPlayer";
    // One wait for Ctrl+C and the console's close over all the movies: one asked for while a
    // movie is placed ends that movie's run, then the watch. Its hidden window comes first.
    const bool caught = desktop::CatchStops(desk);
    if (options.tray) {
        watcher.iconSinceMs = desktop::NowMs(desk);
        watcher.trayTarget = desktop::TrayTarget{&OnMenuOpening, &GiveBackOf, &OnPicked,
                                                 reinterpret_cast<intptr_t>(&watcher)};
        desktop::HearTrayOn(desk, &watcher.trayTarget);
        desktop::ShowTrayIcon(desk, watcher.tip);
        LeaveConsoleOnceIconShown(&watcher);
        if (!desktop::TrayIconShown(desk)) {
            PutText(err, "warning: the notification area did not take Velmora's icon: it is "
                         "tried again for a minute, and when the shell starts again\n");
        }
    }
    if (!caught) {
        PutText(err, "warning: Velmora cannot watch for Ctrl+C while it waits for MPlayer\n");
    }
    PlayContext play;
    play.desk = desk;
    watcher.play = &play;
    RunOptions movieOptions = options;
    watcher.movieOptions = &movieOptions;
    watcher.players = &players;
    watcher.title = &play.title;
    HoldHotkey(&watcher, true);
    for (;;) {
        PutText(out, "waiting for MPlayer ...\n");
        SetTip(&watcher, WaitingTip(watcher.paused));
        const desktop::WindowId player = WaitForNextPlayer(&watcher, &play.title);
        if (player == 0) break;  // ended
        SetTip(&watcher, PlayingTip(options.runOn));
        watcher.serving = true;
        play.player = player;
        HoldHotkey(&watcher, false);
        int status = Play(movieOptions, argc, out, err, &play);
        HoldHotkey(&watcher, true);
        watcher.serving = false;
        PassOver(desk, &players, player, RunEnd{status, play.playerHung, play.movieEnded});
        play.playerHung = play.movieEnded = false;
        if (desktop::StopCaught(desk) || play.logonEnded) break;
    }
    HoldHotkey(&watcher, false);
    if (options.tray) desktop::RemoveTrayIcon(desk);
    desktop::LetStopsGo(desk);
    if (logged) {
        platform::FlushOutput(platform::kInfinite);
        platform::CopyOutputTo(std::string(), nullptr);
    }
    return 0;
}

}  // namespace

int Watch(const RunOptions& options, int argc, FILE* out, FILE* err, desktop::Desk* desk) {
    // One resident at a time: two would serve each player twice.
    if (uint32_t holder = desktop::ClaimMark(desk, desktop::ResidentMarkName())) {
        Print(err, "error: another Velmora already watches for players (process %u)\n", holder);
        return -1;
    }
    int status = WatchClaimed(options, argc, out, err, desk);
    desktop::ReleaseMark(desk, desktop::ResidentMarkName());
    return status;
}
