// padding: the black windows around the movie. Here, their class, creation, raising and
// destruction.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/messages.h"
#include "padding/layout.h"
#include "platform/platform.h"

constexpr const char* kPaddingWindowClass = "PaddingWndClass";

// One handle per creation attempt, in order; null where the creation was refused.
using PaddingList = std::vector<platform::Window>;

// Registers "PaddingWndClass" (black background, default window procedure); never unregistered.
bool Register_WndClass();

// A hidden window of the padding class, then shown and painted; null when refused.
platform::Window CreatePaddingWindow(int32_t x, int32_t y, int32_t width, int32_t height,
                                     const char* title, bool overlapped, bool topmost);

// A topmost popup with an empty title, appended to the list whether or not it was made.
void AddPaddingWindow(PaddingList* list, int32_t x, int32_t y, int32_t width, int32_t height);

// Each window to the top of the topmost band, painted and made foreground, in list order.
void RaisePaddingWindows(const PaddingList& list);

// Hides each window, or shows it again without activating it.
void ShowPaddingWindows(const PaddingList& list, bool show);

// Each window is told that the displays power on, then destroyed.
void DestroyPaddingWindows(const PaddingList& list);

// Makes the padding windows what the layout says, writing each entry's line first. The windows
// that exist are moved and resized in place, in order; only the entries beyond them get new
// windows, and only the windows beyond the entries are destroyed: the screen never shows what
// lies beneath while the layout changes. Each window that cannot be made is named on err.
void ApplyPaddingLayout(const std::vector<PaddingEntry>& entries, PaddingList* list, FILE* out,
                        FILE* err);
