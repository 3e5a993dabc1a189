// app: --blackout, the black without a player: the target monitor and the kept ones stay lit,
// every other screen goes black until the run is ended.
#pragma once

#include <cstdio>

#include "app/options.h"
#include "deskrun/blackout_run.h"
#include "desktop/desktop.h"

// The report, the line that says which monitors are black, then the black until Ctrl+C, the
// console's close, the end of the logon session, the hotkey, or what watch says (a blackout
// that --watch lays; null: none); everything put back. The exit status: 0, or -1 after the one
// error line.
int Blackout(const RunOptions& options, desktop::Desk* desk, const BlackoutWatch* watch,
             FILE* out, FILE* err);
