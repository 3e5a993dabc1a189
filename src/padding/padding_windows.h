// padding: the black windows around the movie. Here, their class, creation, raising and
// destruction.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "io/messages.h"
#include "padding/layout.h"
#include "platform/platform.h"

constexpr const char* kPaddingWindowClass = "PaddingWndClass";

// One handle per creation attempt, in order; null where the creation was refused.
using PaddingList = std::vector<platform::Window>;

// Registers "PaddingWndClass" (black background; its windows answer through a MessageTarget,
// see CreatePaddingWindow); never unregistered.
bool Register_WndClass();

// What a black window answers for itself: a click never activates it (the player keeps the
// keyboard), and no request closes it (what closes the movie is closing the player). True when
// it answered *result; the rest is the default window procedure's.
bool AnswerPaddingMessage(uint32_t message, uintptr_t wParam, intptr_t* result);

// A hidden window of the padding class, a tool window that never activates (no Alt+Tab entry,
// no taskbar button), then shown without activation and painted; null when refused. Its
// messages go to target, which must outlive it and should answer through AnswerPaddingMessage;
// null: AnswerPaddingMessage alone.
platform::Window CreatePaddingWindow(int32_t x, int32_t y, int32_t width, int32_t height,
                                     const char* title, bool overlapped, bool topmost,
                                     const platform::MessageTarget* target = nullptr);

// A topmost popup with an empty title, appended to the list whether or not it was made.
void AddPaddingWindow(PaddingList* list, int32_t x, int32_t y, int32_t width, int32_t height,
                      const platform::MessageTarget* target = nullptr);

// Each window to the top of the topmost band and painted, in list order; none is activated.
void RaisePaddingWindows(const PaddingList& list);

// The windows leave the topmost band and go just below front, in list order: front, a window
// of another program, shows wherever it stands. Nothing is activated or hidden.
void StepPaddingBehind(const PaddingList& list, platform::Window front);

// Each window is told that the displays power on, then destroyed.
void DestroyPaddingWindows(const PaddingList& list);

// Makes the padding windows what the layout says, writing each entry's line first (none when
// out is null). The windows that exist are moved and resized in place, in order; only the
// entries beyond them get new windows, and only the windows beyond the entries are destroyed:
// the screen never shows what lies beneath while the layout changes. Each window that cannot be
// made is named on err.
void ApplyPaddingLayout(const std::vector<PaddingEntry>& entries, PaddingList* list, FILE* out,
                        FILE* err, const platform::MessageTarget* target = nullptr);

// Puts back each window that is gone, hidden or not where its entry says (entries of no area
// are not compared), and writes one warning line for each to err; gives whether it did.
bool RepairPaddingWindows(const std::vector<PaddingEntry>& entries, PaddingList* list, FILE* err,
                          const platform::MessageTarget* target = nullptr);
