// An interruption from outside: Ctrl+C, closing the console, logoff, shutdown. It arrives on a
// thread of the system's, while the windows belong to the driver's thread; so the handler only
// asks the wait to end and lets the driver put the desktop back. For a close, logoff or
// shutdown the system ends the process as soon as the handler returns, so the handler returns
// only when the driver is done, or after four seconds, within the five that the system allows;
// for Ctrl+C and Ctrl+Break at once.
#pragma once

#include "winapi/winapi.h"

// Installs the handler for a wait; false when the handler or its events could not be set up.
// Waits nest (--watch's holds the movies' own): an inner one neither forgets a stop asked for
// nor lets a waiting handler return; the outermost does both.
bool BeginInterruptibleWait();
// The desktop is back: a handler that waits may return, and the handler goes.
void EndInterruptibleWait();

// How long an end gives the lines said so far to go out before it ends the wait: a close of
// the console ends the process once the handler returns (the system allows a close handler
// 5 s, of which the handler gives the run 4).
constexpr uint32_t kOutputBeforeEndMs = 3000;

bool StopRequested();
// Waits up to milliseconds for a stop, a message or input (sleeps them out when the wait cannot
// be made), then serves the thread's messages: a look now and then that stays interruptible.
void PauseForStopOrMessages(uint32_t milliseconds);

// Asks the open wait to end, as Ctrl+C does (the tray's Exit).
void RequestStop();
// Set when a stop is asked for, for waits; null when it could not be made.
winapi::Handle StopEvent();
