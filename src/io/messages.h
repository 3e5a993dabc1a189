// io: what the run says and hears, on top of the platform. Here, the calling thread's window
// messages.
#pragma once

// Serves the calling thread's pending messages; never waits for one.
void PumpMessages();
