#include "app/guard.h"

#include <limits>

#include "app/taskbars.h"

namespace {

// The decimal digits of one field, up to the next separator; false for none, for anything
// else, and for a value beyond max.
bool ReadUnsigned(const char** at, uint64_t max, uint64_t* value) {
    const char* p = *at;
    uint64_t result = 0;
    if (*p < '0' || *p > '9') return false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        uint64_t digit = uint64_t(*p - '0');
        if (result > (max - digit) / 10) return false;
        result = result * 10 + digit;
    }
    *value = result;
    *at = p;
    return true;
}

bool ReadSigned32(const char** at, int32_t* value) {
    bool negative = **at == '-';
    if (negative) ++*at;
    uint64_t magnitude = 0;
    if (!ReadUnsigned(at, negative ? 2147483648ull : 2147483647ull, &magnitude)) return false;
    *value = negative ? int32_t(-int64_t(magnitude)) : int32_t(magnitude);
    return true;
}

bool Expect(const char** at, char separator) {
    if (**at != separator) return false;
    ++*at;
    return true;
}

}  // namespace

std::string FormatGuardOrder(const GuardOrder& order) {
    std::string text;
    auto field = [&text](char separator, const std::string& value) {
        if (separator != '\0') text += separator;
        text += value;
    };
    field('\0', std::to_string(order.process));
    field(':', std::to_string(order.processCreated));
    text += ':';
    for (size_t i = 0; i < order.taskbars.size(); ++i) {
        field(i > 0 ? ',' : '\0', std::to_string(order.taskbars[i]));
    }
    if (order.restoresPlayer) {
        field(':', std::to_string(order.player));
        field(',', std::to_string(order.playerStyle));
        field(',', std::to_string(order.playerExStyle));
        for (int32_t value : {order.x, order.y, order.width, order.height}) {
            field(',', std::to_string(value));
        }
    }
    return text;
}

bool ParseGuardOrder(const char* text, GuardOrder* order) {
    GuardOrder parsed;
    const char* p = text;
    uint64_t value = 0;
    const uint64_t kHandleMax = std::numeric_limits<uintptr_t>::max();
    if (!ReadUnsigned(&p, UINT32_MAX, &value) || value == 0) return false;
    parsed.process = uint32_t(value);
    if (!Expect(&p, ':') || !ReadUnsigned(&p, UINT64_MAX, &parsed.processCreated)) return false;
    if (!Expect(&p, ':')) return false;
    while (*p != '\0' && *p != ':') {
        if (!parsed.taskbars.empty() && !Expect(&p, ',')) return false;
        if (!ReadUnsigned(&p, kHandleMax, &value) || value == 0) return false;
        parsed.taskbars.push_back(uintptr_t(value));
    }
    if (*p == ':') {
        ++p;
        parsed.restoresPlayer = true;
        if (!ReadUnsigned(&p, kHandleMax, &value) || value == 0) return false;
        parsed.player = uintptr_t(value);
        if (!Expect(&p, ',') || !ReadUnsigned(&p, UINT32_MAX, &value)) return false;
        parsed.playerStyle = uint32_t(value);
        if (!Expect(&p, ',') || !ReadUnsigned(&p, UINT32_MAX, &value)) return false;
        parsed.playerExStyle = uint32_t(value);
        for (int32_t* field : {&parsed.x, &parsed.y, &parsed.width, &parsed.height}) {
            if (!Expect(&p, ',') || !ReadSigned32(&p, field)) return false;
        }
    }
    if (*p != '\0') return false;
    *order = parsed;
    return true;
}

uint32_t BorderlessStyle(uint32_t style) {
    return style & ~(platform::kWsCaption | platform::kWsThickFrame);
}

uint32_t BorderlessExStyle(uint32_t exStyle) {
    return exStyle & ~(platform::kWsExDlgModalFrame | platform::kWsExWindowEdge |
                       platform::kWsExClientEdge | platform::kWsExStaticEdge);
}

int RunGuard(const GuardOrder& order) {
    platform::Handle velmora = platform::OpenProcess(
        platform::kSynchronize | platform::kProcessQueryLimitedInformation, order.process);
    uint64_t created = 0;
    // A process that cannot be opened, or another one under a reused id: Velmora has ended.
    if (velmora != nullptr && platform::GetProcessCreationTime(velmora, &created) &&
        created == order.processCreated) {
        platform::WaitForSingleObject(velmora, platform::kInfinite);
    }
    if (velmora != nullptr) platform::CloseHandle(velmora);

    // Velmora ended without ending us first: it did not put the desktop back.
    for (uintptr_t handle : order.taskbars) {
        platform::Window taskbar = reinterpret_cast<platform::Window>(handle);
        if (IsTaskbar(taskbar)) platform::ShowWindow(taskbar, platform::kSwShow);
    }
    if (order.restoresPlayer) {
        platform::Window player = reinterpret_cast<platform::Window>(order.player);
        uint32_t style = uint32_t(platform::GetWindowLongA(player, platform::kGwlStyle));
        if (platform::IsWindow(player) && style == BorderlessStyle(order.playerStyle)) {
            platform::SetWindowLongA(player, platform::kGwlStyle, int32_t(order.playerStyle));
            platform::SetWindowLongA(player, platform::kGwlExStyle, int32_t(order.playerExStyle));
            platform::SetWindowPos(player, nullptr, order.x, order.y, order.width, order.height,
                                   platform::kSwpFrameChanged | platform::kSwpNoZOrder |
                                       platform::kSwpNoActivate);
        }
    }
    return 0;
}
