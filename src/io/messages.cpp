/*
 * Takes messages off the queue until none is left, translating each before its dispatch.
 */
#include "io/messages.h"

#include "platform/platform.h"

void PumpMessages() {
    platform::Message message;
    while (platform::PeekMessageA(&message, nullptr, 0, 0, platform::kPmRemove)) {
        platform::TranslateMessage(&message);
        platform::DispatchMessageA(&message);
    }
}
