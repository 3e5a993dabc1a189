// The session's looks, one per concern, made by the passes of its wait (session.cpp), and the
// one place that says when the next pass comes.
#include <string>

#include "io/output.h"
#include "runs/padding_windows.h"
#include "runs/session.h"

namespace {

// Where the desktop tells nothing of what the wait needs (no watch could be made), the old poll.
constexpr uint32_t kPollIntervalMs = 100;
// Where nothing asks for one sooner, a full look once an hour all the same: the times are
// compared in 32 bits.
constexpr uint32_t kLongestLookMs = 3600000;
// How long a player's window must stay hidden (not minimized) to count as hidden.
constexpr uint32_t kHiddenSettleMs = 3000;
// Where the player's changes are not told for sure (Wine), a light look at its state and at the
// foreground this often (about 0.1 ms of CPU each there), and while it is away at its return.
constexpr uint32_t kLightLookMs = 1000;
constexpr uint32_t kAwayLookMs = 250;

// How often the full passes come by themselves.
uint32_t PollInterval(const Session* s) {
    const int32_t every = desktop::Can(s->desktop).looksEveryMs;
    // --follow where the player's moves are not told (none came for Velmora's own moves) polls.
    if (s->settings->follow && !s->told.locationSeen) return kPollIntervalMs;
    uint32_t poll = every < 0 ? kNoSooner : uint32_t(every);
    // Away, where nothing told of it (Wine), only a look sees the player come back.
    if (s->player.away != PlayerAway::No && !s->told.playerHeard) Sooner(&poll, kAwayLookMs);
    return poll;
}

}  // namespace

void Sooner(uint32_t* soon, uint32_t ms) {
    if (ms < *soon) *soon = ms;
}

uint32_t NextPassIn(Session* s, bool full, const NextLooks& looks) {
    const uint32_t now = Now(s);
    if (full) {
        uint32_t next = PollInterval(s);
        Sooner(&next, looks.full);
        Sooner(&next, kLongestLookMs);
        s->told.nextFullLookMs = now + next;
    } else if (looks.full != kNoSooner &&
               int32_t(now + looks.full - s->told.nextFullLookMs) < 0) {
        s->told.nextFullLookMs = now + looks.full;
    }
    uint32_t light = looks.light;
    Sooner(&light, LookSoonIn(s));
    if (!s->told.playerHeard && s->player.away == PlayerAway::No) Sooner(&light, kLightLookMs);
    const int32_t untilFull = int32_t(s->told.nextFullLookMs - now);
    uint32_t next = untilFull > 0 ? uint32_t(untilFull) : 0;
    Sooner(&next, light);
    return next;
}

uint32_t LookAtTheTitle(Session* s) {
    const PlayerQuery* query = s->settings->query;
    if (query == nullptr || !query->byPattern()) return kNoSooner;
    const bool matches =
        MatchesAPattern(*query, desktop::Title(s->desktop, s->player.window));
    const int32_t due = TitleGoneIn(&s->player.title, matches, Now(s));
    if (due == 0) s->player.movieEnded = true;
    return due > 0 ? uint32_t(due) : kNoSooner;
}

uint32_t LookAtThePlayer(Session* s) {
    const desktop::WindowId player = s->player.window;
    PlayerAway now = desktop::Minimized(s->desktop, player)  ? PlayerAway::Minimized
                     : !desktop::Visible(s->desktop, player) ? PlayerAway::Hidden
                                                              : PlayerAway::No;
    if (now != PlayerAway::Hidden) s->player.hiddenSeen = false;
    if (now == s->player.away || !desktop::Exists(s->desktop, player)) return kNoSooner;
    if (now == PlayerAway::Hidden && s->player.away == PlayerAway::No) {
        // A window that is being destroyed is hidden first, under Wine for up to 2 s: hidden
        // counts once it has stayed so, and a player that closes says nothing of it.
        uint32_t at = Now(s);
        if (!s->player.hiddenSeen) {
            s->player.hiddenSeen = true;
            s->player.hiddenSinceMs = at;
        }
        if (at - s->player.hiddenSinceMs < kHiddenSettleMs)
            return kHiddenSettleMs - (at - s->player.hiddenSinceMs);
    }
    if (now == PlayerAway::No && !PlayerAnswers(s)) return kNoSooner;  // back once it answers
    PlayerAway was = s->player.away;
    s->player.away = now;
    if (now == PlayerAway::No) {
        // The cursor hides again after the panels, in the wait's next pass.
        PutText(s->out, "MPlayer is back\n");
        if (s->padding.aside) {
            // The black stays aside until the hotkey brings it back.
        } else if (s->settings->follow) {
            s->follow.placementsInARow = 0;
            PlaceAgain(s);
        } else {
            LayPaddingWindows(s->desktop, s->padding.layout, nullptr, s->err);
        }
        ActivatePlayer(s);  // the input is apart while it was away
        s->person.knownForeground = 0;  // looked at again: another program may be in front
        return kNoSooner;  // the panels are hidden again by the wait's next pass
    }
    PutText(s->out, now == PlayerAway::Minimized ? "MPlayer is minimized: padding hidden\n"
                                                 : "MPlayer is hidden: padding hidden\n");
    if (was != PlayerAway::No) return kNoSooner;
    // Destroyed, not hidden: a window that covers a whole screen is hidden by Wine only after
    // 2 s (it waits for a window manager), destroyed at once. They are made again on return.
    desktop::TrimPadding(s->desktop, 0);
    s->person.behind = false;
    s->person.behindOf = 0;
    s->person.paddingClicked = s->person.paddingActivated = false;
    if (s->settings->hideTaskbar && desktop::PanelsHidden(s->desktop)) {
        desktop::ShowPanels(s->desktop, false);
    }
    GiveTheCursorBack(s);
    return kNoSooner;
}

// Presses since the last look that cancel out change nothing.
void LookAtTheHotkey(Session* s) {
    int presses = s->hotkey.presses;
    s->hotkey.presses = 0;
    if (presses % 2 == 0) return;
    s->padding.aside = !s->padding.aside;
    if (s->padding.aside) {
        // The guard keeps its order: the same panels are hidden again on the way back, with
        // no new guard to wait for.
        PutText(s->out, "black windows put aside by the hotkey\n");
        if (s->settings->hideTaskbar && desktop::PanelsHidden(s->desktop)) {
            desktop::ShowPanels(s->desktop, true);
        }
        GiveTheCursorBack(s);
        // Last: under Wine the destroy of a padding window that covers a whole monitor can
        // hold the thread for 2 s.
        desktop::TrimPadding(s->desktop, 0);
        s->person.behind = false;
        s->person.behindOf = 0;
        return;
    }
    PutText(s->out, "black windows back\n");
    if (s->player.away != PlayerAway::No) return;  // laid when the player is back
    if (s->settings->follow) {
        s->follow.placementsInARow = 0;
        PlaceAgain(s);
    } else {
        LayPaddingWindows(s->desktop, s->padding.layout, nullptr, s->err);
    }
    s->person.knownForeground = 0;  // looked at again: another program may be in front
}

uint32_t FollowThePlayer(Session* s) {
    if (!PlayerAnswers(s)) return kNoSooner;  // looked at again by the next pass
    if (TakeInScreenChanges(s)) {
        s->follow.placementsInARow = 0;
        PlaceAgain(s);
    }
    PlayerMeasure now = desktop::MeasureWindow(s->desktop, s->player.window);
    const bool dragged = desktop::BeingMoved(s->desktop, s->player.window);
    switch (DecideFollow(&s->follow, now, Now(s), dragged)) {
    case FollowAction::None: break;
    case FollowAction::Wait: return kFollowSettleMs;
    case FollowAction::Place:
        // A client of another size is the player's own change (a new file): its new shape.
        if (now.clientWidth != s->follow.known.clientWidth ||
            now.clientHeight != s->follow.known.clientHeight) {
            s->player.movie = FittedSize{now.clientWidth, now.clientHeight};
        }
        PlaceAgain(s);
        break;
    case FollowAction::LayOnly:
        PrintMeasure(now, s->out);
        LayPadding(s, now, false);
        FollowDone(&s->follow, now, Now(s));
        break;
    }
    return kNoSooner;
}
