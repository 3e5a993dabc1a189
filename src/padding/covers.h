// padding: the black laid on the desktop's covers, as the layout says, and put back where
// another program touched it.
#pragma once

#include <cstdio>
#include <vector>

#include "desktop/desktop.h"
#include "padding/layout.h"

// Makes the desktop's covers what the layout says, in its order, writing each entry's line
// first (none when out is null): the covers there are moved in place, only the entries beyond
// them get new ones, and only the covers beyond the entries go. Each that cannot be made is
// named on err.
void LayCovers(desktop::Desk* desk, const std::vector<PaddingEntry>& entries, FILE* out,
               FILE* err);

// Puts back each cover that another program closed, hid or moved, one warning line each on
// err; gives whether it did.
bool MendCovers(desktop::Desk* desk, const std::vector<PaddingEntry>& entries, FILE* err);
