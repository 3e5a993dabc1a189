// desktop/win32: the padding windows, black around the movie: their class, creation, placing in
// place, mending, raising and destruction.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/win32/win32_messages.h"
#include "winapi/winapi.h"

constexpr const char* kPaddingWindowClass = "PaddingWndClass";

// One handle per creation attempt, in order; null where the creation was refused.
using PaddingList = std::vector<winapi::Window>;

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
winapi::Window CreatePaddingWindow(int32_t x, int32_t y, int32_t width, int32_t height,
                                     const char* title, bool overlapped, bool topmost,
                                     const winapi::MessageTarget* target = nullptr);

// A topmost popup with an empty title, appended to the list whether or not it was made.
void AddPaddingWindow(PaddingList* list, int32_t x, int32_t y, int32_t width, int32_t height,
                      const winapi::MessageTarget* target = nullptr);

// Each window to the top of the topmost band and painted, in list order; none is activated.
void RaisePaddingWindows(const PaddingList& list);

// The windows leave the topmost band and go just below front, in list order: front, a window
// of another program, shows wherever it stands. Nothing is activated or hidden.
void StepPaddingBehind(const PaddingList& list, winapi::Window front);

// Each window is told that the displays power on, then destroyed.
void DestroyPaddingWindows(const PaddingList& list);

// The index-th window covers the rectangle, topmost: the one there is moved and resized in
// place; where there is none, or it is gone, or it cannot be moved, a new one is made (the
// windows before it that were never made stay null). False when it cannot be made.
bool PlacePaddingWindow(PaddingList* list, size_t index, int32_t x, int32_t y, int32_t width,
                        int32_t height, const winapi::MessageTarget* target = nullptr);

// The windows from count on are destroyed and leave the list.
void TrimPaddingWindows(PaddingList* list, size_t count);

// Puts the index-th window back as the rectangle says when another program closed it (made
// again), hid it (shown again) or moved it (a rectangle of no area is not compared); gives
// which, Untouched for a window never made or one left as it was.
desktop::PaddingMended MendPaddingWindow(PaddingList* list, size_t index, int32_t x, int32_t y,
                                       int32_t width, int32_t height,
                                       const winapi::MessageTarget* target = nullptr);
