// desktop/win32: the calling thread's window messages served, as the padding windows need them.
#pragma once

// Serves the calling thread's pending messages; never waits for one.
void PumpMessages();
