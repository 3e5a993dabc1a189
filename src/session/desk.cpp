#include "session/desk.h"

#include "io/output.h"
#include "session/session.h"

namespace {

// After a motion of the mouse its raw input is left off and the cursor looked at this often,
// until it has been still that long: a mouse that moves all the time wakes Velmora ten times a
// second, not at each of its hundreds of reports.
constexpr uint32_t kMouseRestMs = 100;
// Where no window event comes (Wine), the looks after something that may change the
// foreground or the player's state in a moment.
constexpr uint32_t kLooksSoonMs[kLooksSoon] = {30, 150, 500};

// Whether the cursor is to be hidden over the movie and the black now: always, never, or
// until the mouse moves, and again once it has been still for the time asked.
bool CursorToBeHidden(const Session* s) {
    int32_t autohide = s->settings->cursorAutohideMs;
    if (autohide == kCursorNeverHidden) return false;
    if (autohide == kCursorAlwaysHidden || !s->desk.mouseMoved) return true;
    return Now(s) - s->desk.lastMotionMs >= uint32_t(autohide);
}

// The desktop hides and shows it once each way.
void SetCursorHidden(Session* s, bool hidden) {
    if (hidden) {
        desktop::HideCursor(s->desktop);
    } else {
        desktop::ShowCursor(s->desktop);
    }
}

// A look at the cursor: gives whether it moved since the last one.
bool CursorMoved(Session* s, uint32_t now) {
    CursorAt at;
    const CursorAt& last = s->desk.lastCursor;
    if (!desktop::PointerAt(s->desktop, &at.x, &at.y) || (at.x == last.x && at.y == last.y)) {
        return false;
    }
    s->desk.lastCursor = at;
    s->desk.mouseMoved = true;
    s->desk.lastMotionMs = now;
    return true;
}

}  // namespace

// The input shared with the player's thread, so that the cursor hides over the movie too.
void HideCursor(Session* s) {
    if (s->settings->cursorAutohideMs == kCursorNeverHidden) return;
    desktop::ShareInputWith(s->desktop);
    SetCursorHidden(s, CursorToBeHidden(s));
}

void ShowCursorAgain(Session* s) { desktop::PutInputApart(s->desktop); }

void WatchTheMouse(Session* s, bool watch) {
    if (s->desk.mouseWatched == watch || !s->events.listening) return;
    s->desk.mouseWatched = desktop::WatchMotion(s->desktop, watch) && watch;
}

void LookSoon(Session* s) {
    uint32_t now = Now(s);
    for (int i = 0; i < kLooksSoon; ++i) s->desk.looksAtMs[i] = now + kLooksSoonMs[i];
    s->desk.lookCount = kLooksSoon;
}

uint32_t LookSoonIn(Session* s) {
    uint32_t now = Now(s);
    uint32_t soonest = kNoSooner;
    int kept = 0;
    for (int i = 0; i < s->desk.lookCount; ++i) {
        int32_t left = int32_t(s->desk.looksAtMs[i] - now);
        if (left <= 0) continue;
        s->desk.looksAtMs[kept++] = s->desk.looksAtMs[i];
        if (uint32_t(left) < soonest) soonest = uint32_t(left);
    }
    s->desk.lookCount = kept;
    return soonest;
}

uint32_t FollowTheMouse(Session* s) {
    uint32_t now = Now(s);
    if (s->desk.mouseInput) {
        // A click may bring another window to the front a moment later.
        s->desk.mouseInput = false;
        LookSoon(s);
        CursorMoved(s, now);
        WatchTheMouse(s, false);
        s->desk.mouseResting = true;
        s->desk.restSinceMs = now;
    } else if (s->desk.mouseResting && now - s->desk.restSinceMs >= kMouseRestMs) {
        if (CursorMoved(s, now)) {
            s->desk.restSinceMs = now;
        } else {
            s->desk.mouseResting = false;
        }
    }
    // The motion shows the cursor; on Windows a click may also bring another window forward
    // that no event tells of (Wine). Where every change is told, and the cursor does not
    // follow the mouse, the motion is heard for nothing.
    const bool wanted =
        s->settings->cursorAutohideMs > 0 || !desktop::PlayerEventsSure(s->desktop);
    if (!s->desk.mouseResting) WatchTheMouse(s, wanted);
    uint32_t soon =
        s->desk.mouseResting ? kMouseRestMs - (now - s->desk.restSinceMs) : kNoSooner;
    int32_t autohide = s->settings->cursorAutohideMs;
    if (autohide > 0 && s->desk.mouseMoved && !desktop::CursorHidden(s->desktop) &&
        s->player.away == PlayerAway::No) {
        uint32_t still = now - s->desk.lastMotionMs;
        uint32_t hideIn = still >= uint32_t(autohide) ? 0 : uint32_t(autohide) - still;
        if (hideIn < soon) soon = hideIn;
    }
    return soon;
}

bool IsBlackWindow(const Session* s, desktop::WindowId window) {
    return window != 0 && desktop::IsCover(s->desktop, window);
}

void OnCoversTold(bool activated, intptr_t user) {
    Session* s = reinterpret_cast<Session*>(user);
    if (activated) {
        // Wine passes the activation on to a window that asked never to have it when the
        // player is minimized or hidden: a sign that something changed.
        s->desk.paddingActivated = true;
    } else {
        s->desk.paddingClicked = true;
    }
    desktop::Wake(s->desktop);
}

bool IsOurMenu(const Session* s, desktop::WindowId window) {
    return window != 0 && !IsOurs(s, window) && desktop::IsOfThisProcess(s->desktop, window);
}

uint32_t Now(const Session* s) { return uint32_t(desktop::NowMs(s->desktop)); }

bool PlayerAnswers(Session* s) { return desktop::Answers(s->desktop, s->player.window); }

bool IsOurs(const Session* s, desktop::WindowId window) {
    return window != 0 &&
           (desktop::IsListener(s->desktop, window) || IsBlackWindow(s, window));
}

// With the input shared, activating the player waits for its thread: only when it is not the
// foreground window already, and only while its thread answers.
void ActivatePlayer(Session* s) {
    const desktop::WindowId front = desktop::ActiveWindow(s->desktop);
    if (front == s->player.window || (front != 0 && !IsOurs(s, front))) return;
    if (PlayerAnswers(s)) desktop::Activate(s->desktop, s->player.window);
}

void FollowForeground(Session* s) {
    bool clicked = s->desk.paddingClicked || s->desk.paddingActivated;
    s->desk.paddingClicked = s->desk.paddingActivated = false;
    desktop::WindowId front = desktop::ActiveWindow(s->desktop);
    if (front == s->desk.knownForeground && !clicked) return;
    s->desk.knownForeground = front;
    // Between two windows; or a taskbar, which goes its own way (hidden again, or left); or
    // the menu of Velmora's icon, which gives the foreground back when it closes.
    if (front == 0 || desktop::IsPanel(s->desktop, front) || IsOurMenu(s, front)) return;
    if (clicked || IsOurs(s, front)) {
        // A click on the black, or a black window that the system made active: the player is
        // to be in front.
        if (front != s->player.window) {
            // Not to a player that hid itself (it may be closing), nor to one that hangs.
            if (!desktop::Visible(s->desktop, s->player.window) || !PlayerAnswers(s)) return;
            desktop::Activate(s->desktop, s->player.window);
            front = desktop::ActiveWindow(s->desktop);
            s->desk.knownForeground = front;
        }
        if (front == 0 || IsOurs(s, front)) front = s->player.window;
    }
    if (front == s->player.window) {
        if (!s->desk.behind) return;
        s->desk.behind = false;
        s->desk.behindOf = 0;
        desktop::RaiseCovers(s->desktop);
        PutText(s->out, "MPlayer is in front again\n");
        return;
    }
    if (!s->desk.behind) PutText(s->out, "another program is in front: black windows behind it\n");
    s->desk.behind = true;
    s->desk.behindOf = front;
    desktop::StepCoversBehind(s->desktop, front);
}

