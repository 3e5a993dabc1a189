#include "runs/person.h"

#include "io/output.h"
#include "runs/session.h"

namespace {

// After a motion of the mouse its motion is no longer heard and the cursor looked at this often,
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
    if (autohide == kCursorAlwaysHidden || !s->person.mouseMoved) return true;
    return Now(s) - s->person.lastMotionMs >= uint32_t(autohide);
}

// A look at the cursor: gives whether it moved since the last one.
bool CursorMoved(Session* s, uint32_t now) {
    CursorAt at;
    const CursorAt& last = s->person.lastCursor;
    if (!desktop::PointerAt(s->desktop, &at.x, &at.y) || (at.x == last.x && at.y == last.y)) {
        return false;
    }
    s->person.lastCursor = at;
    s->person.mouseMoved = true;
    s->person.lastMotionMs = now;
    return true;
}

}  // namespace

void TakeTheCursor(Session* s) {
    if (s->settings->cursorAutohideMs == kCursorNeverHidden) return;
    desktop::SetCursor(s->desktop,
                       CursorToBeHidden(s) ? desktop::Cursor::Hidden : desktop::Cursor::Shown);
}

void GiveTheCursorBack(Session* s) { desktop::SetCursor(s->desktop, desktop::Cursor::GivenBack); }

void WatchTheMouse(Session* s, bool watch) {
    if (s->person.mouseWatched == watch) return;
    s->person.mouseWatched = desktop::WatchMotion(s->desktop, watch) && watch;
}

void LookSoon(Session* s) {
    uint32_t now = Now(s);
    for (int i = 0; i < kLooksSoon; ++i) s->person.looksAtMs[i] = now + kLooksSoonMs[i];
    s->person.lookCount = kLooksSoon;
}

uint32_t LookSoonIn(Session* s) {
    uint32_t now = Now(s);
    uint32_t soonest = kNoSooner;
    int kept = 0;
    for (int i = 0; i < s->person.lookCount; ++i) {
        int32_t left = int32_t(s->person.looksAtMs[i] - now);
        if (left <= 0) continue;
        s->person.looksAtMs[kept++] = s->person.looksAtMs[i];
        if (uint32_t(left) < soonest) soonest = uint32_t(left);
    }
    s->person.lookCount = kept;
    return soonest;
}

uint32_t LookAtTheMouse(Session* s) {
    Person& p = s->person;
    uint32_t now = Now(s);
    if (p.mouseInput) {
        // A click may bring another window to the front a moment later.
        p.mouseInput = false;
        LookSoon(s);
        CursorMoved(s, now);
        WatchTheMouse(s, false);
        p.mouseResting = true;
        p.restSinceMs = now;
    } else if (p.mouseResting && now - p.restSinceMs >= kMouseRestMs) {
        if (CursorMoved(s, now)) {
            p.restSinceMs = now;
        } else {
            p.mouseResting = false;
        }
    }
    // The motion shows the cursor; where the player's changes are not told for sure, a click
    // may also bring another window forward that no event tells of (Wine). Where every change
    // is told, and the cursor does not follow the mouse, the motion is heard for nothing.
    const bool wanted =
        s->settings->cursorAutohideMs > 0 || !desktop::Can(s->desktop).playerChangesSure;
    if (!p.mouseResting) WatchTheMouse(s, wanted);
    uint32_t soon = p.mouseResting ? kMouseRestMs - (now - p.restSinceMs) : kNoSooner;
    int32_t autohide = s->settings->cursorAutohideMs;
    if (autohide > 0 && p.mouseMoved && !desktop::CursorHidden(s->desktop) &&
        s->player.away == PlayerAway::No) {
        uint32_t still = now - p.lastMotionMs;
        uint32_t hideIn = still >= uint32_t(autohide) ? 0 : uint32_t(autohide) - still;
        if (hideIn < soon) soon = hideIn;
    }
    return soon;
}

bool IsPaddingWindow(const Session* s, desktop::WindowId window) {
    return desktop::OwnWindow(s->desktop, window) == desktop::Own::Padding;
}

bool IsOurs(const Session* s, desktop::WindowId window) {
    const desktop::Own own = desktop::OwnWindow(s->desktop, window);
    return own == desktop::Own::Padding || own == desktop::Own::Hidden;
}

bool IsOurMenu(const Session* s, desktop::WindowId window) {
    return desktop::OwnWindow(s->desktop, window) == desktop::Own::Menu;
}

uint32_t Now(const Session* s) { return uint32_t(desktop::NowMs(s->desktop)); }

bool PlayerAnswers(Session* s) { return desktop::Answers(s->desktop, s->player.window); }

// With the input shared, activating the player waits for its thread: only when it is not the
// foreground window already, and only while its thread answers.
void ActivatePlayer(Session* s) {
    const desktop::WindowId front = desktop::ActiveWindow(s->desktop);
    if (front == s->player.window || (front != 0 && !IsOurs(s, front))) return;
    if (PlayerAnswers(s)) desktop::Activate(s->desktop, s->player.window);
}

void LookAtTheForeground(Session* s) {
    Person& p = s->person;
    bool clicked = p.paddingClicked || p.paddingActivated;
    p.paddingClicked = p.paddingActivated = false;
    desktop::WindowId front = desktop::ActiveWindow(s->desktop);
    if (front == p.knownForeground && !clicked) return;
    p.knownForeground = front;
    // Between two windows; or a taskbar, which goes its own way (hidden again, or left); or
    // the menu of Velmora's icon, which gives the foreground back when it closes.
    if (front == 0 || desktop::IsPanel(s->desktop, front) || IsOurMenu(s, front)) return;
    if (clicked || IsOurs(s, front)) {
        // A click on the black, or a padding window that the system made active: the player
        // is to be in front.
        if (front != s->player.window) {
            // Not to a player that hid itself (it may be closing), nor to one that hangs.
            if (!desktop::Visible(s->desktop, s->player.window) || !PlayerAnswers(s)) return;
            desktop::Activate(s->desktop, s->player.window);
            front = desktop::ActiveWindow(s->desktop);
            p.knownForeground = front;
        }
        if (front == 0 || IsOurs(s, front)) front = s->player.window;
    }
    if (front == s->player.window) {
        if (!p.behind) return;
        p.behind = false;
        p.behindOf = 0;
        desktop::RaisePadding(s->desktop);
        PutText(s->out, "MPlayer is in front again\n");
        return;
    }
    if (!p.behind) PutText(s->out, "another program is in front: black windows behind it\n");
    p.behind = true;
    p.behindOf = front;
    desktop::StepPaddingBehind(s->desktop, front);
}
