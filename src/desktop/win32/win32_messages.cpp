#include "desktop/win32/win32_messages.h"

#include "winapi/winapi.h"

void PumpMessages() {
    winapi::Message message;
    while (winapi::PeekMessageA(&message, nullptr, 0, 0, winapi::kPmRemove)) {
        winapi::TranslateMessage(&message);
        winapi::DispatchMessageA(&message);
    }
}
