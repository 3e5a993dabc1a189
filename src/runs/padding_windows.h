// runs: the black laid on the desktop's padding windows as a layout says, and put back where
// another program touched it; the same for a movie's session and a blackout.
#pragma once

#include <cstdio>
#include <vector>

#include "desktop/desktop.h"
#include "padding/layout.h"

// Makes the desktop's padding windows what the layout says, in its order, writing each
// entry's line first (none when out is null): the windows there are moved in place, only the
// entries beyond them get new ones, and only the windows beyond the entries go. Each that
// cannot be made is named on err.
void LayPaddingWindows(desktop::Desk* desk, const std::vector<PaddingEntry>& entries, FILE* out,
                       FILE* err);

// Puts back each padding window that another program closed, hid or moved, one warning line
// each on err; gives whether it did.
bool MendPaddingWindows(desktop::Desk* desk, const std::vector<PaddingEntry>& entries, FILE* err);
