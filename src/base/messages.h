// The calling thread's window messages.
#pragma once

// Serves the calling thread's pending messages; never waits for one.
void PumpMessages();
