// runs: the session's share of the desktop with the person in front of it: another program
// brought to the front gets the black out of its way, a click on the black leaves the player in
// front, the black never takes the keyboard, and the cursor shows when the mouse moves and
// hides when it is still.
#pragma once

#include <cstdint>

#include "desktop/desktop.h"

struct Session;

constexpr int kLooksSoon = 3;
// A look wanted no sooner than the next one due anyway.
constexpr uint32_t kNoSooner = 0xFFFFFFFFu;

// Where the cursor was when last looked at.
struct CursorAt {
    int32_t x = 0;
    int32_t y = 0;
};

// What the session knows of the person's doings.
struct Person {
    // The foreground as last seen; another program's window in front, with the padding windows
    // just below it.
    desktop::WindowId knownForeground = 0;
    bool behind = false;
    desktop::WindowId behindOf = 0;
    bool paddingClicked = false;    // a click on the black: the player is to be in front
    bool paddingActivated = false;  // the system made a padding window the active one

    // The mouse: its motion heard while it is still; after a motion, a look at the cursor every
    // kMouseRestMs until it is still again.
    bool mouseWatched = false;
    bool mouseInput = false;  // motion was heard
    bool mouseResting = false;
    uint32_t restSinceMs = 0;
    bool mouseMoved = false;  // a motion since the start: from then on the stillness counts
    uint32_t lastMotionMs = 0;
    CursorAt lastCursor;

    // Looks soon after something that may change the foreground or the player's state in a
    // moment (a window made anywhere): where no window event says so (Wine), they see it.
    uint32_t looksAtMs[kLooksSoon] = {};
    int lookCount = 0;
};

// The session's clock in ms, the desktop's: its times are only compared and subtracted, in the
// 32 bits that its waits count in.
uint32_t Now(const Session* s);

// Whether the player's thread answers now: a hung player is neither moved nor activated
// (either would wait for it).
bool PlayerAnswers(Session* s);
// One of the session's padding windows; one of Velmora's windows that the session knows (the
// padding, the desk's hidden window); a window of the icon's menu, which takes the foreground
// while the menu is open.
bool IsPaddingWindow(const Session* s, desktop::WindowId window);
bool IsOurs(const Session* s, desktop::WindowId window);
bool IsOurMenu(const Session* s, desktop::WindowId window);

// Makes the player the foreground window when no window or one of ours has the foreground, and
// the player answers: it is never taken from another program.
void ActivatePlayer(Session* s);

// When a window that is neither the player's nor ours nor a taskbar is in front (another
// program, the shell's menu, the player's own dialog), the padding goes just below it, so that
// it shows wherever it stands; when the player is in front again (a click on the movie or on
// the black), it goes back above everything. A line each way; one change of the z-order for
// each change of the foreground.
void LookAtTheForeground(Session* s);

// The cursor over the movie and the black: the session's, hidden as the settings say (over the
// movie too); or given back to the person.
void TakeTheCursor(Session* s);
void GiveTheCursorBack(Session* s);

// The pointer's motion heard by the session (WatchMotion), on or off.
void WatchTheMouse(Session* s, bool watch);

// The mouse's motion wakes the session at its first move; then the cursor is looked at every
// kMouseRestMs, the motion no longer heard, until it is found where it was. Gives how soon it
// wants a look (kNoSooner: no sooner than the poll): the next rest's end, or the cursor's
// hiding.
uint32_t LookAtTheMouse(Session* s);

// Asks for looks soon (after a window was made somewhere); how soon the next is due
// (kNoSooner: none).
void LookSoon(Session* s);
uint32_t LookSoonIn(Session* s);
