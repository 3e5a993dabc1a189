#include "desktop/win32/win32_guard_order.h"

#include <cstdint>
#include <limits>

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

std::string GuardReadyEventName(uint32_t process, uint32_t guard) {
    return "Local\\VelmoraGuard-" + std::to_string(process) + "-" + std::to_string(guard);
}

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
        const desktop::SavedFrame& f = order.frame;
        field(':', std::to_string(f.window));
        field(',', std::to_string(f.style));
        field(',', std::to_string(f.exStyle));
        for (int32_t value : {f.outer.x, f.outer.y, f.outer.width, f.outer.height}) {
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
        desktop::SavedFrame& f = parsed.frame;
        f.window = value;
        if (!Expect(&p, ',') || !ReadUnsigned(&p, UINT32_MAX, &value)) return false;
        f.style = uint32_t(value);
        if (!Expect(&p, ',') || !ReadUnsigned(&p, UINT32_MAX, &value)) return false;
        f.exStyle = uint32_t(value);
        for (int32_t* field : {&f.outer.x, &f.outer.y, &f.outer.width, &f.outer.height}) {
            if (!Expect(&p, ',') || !ReadSigned32(&p, field)) return false;
        }
    }
    if (*p != '\0') return false;
    *order = parsed;
    return true;
}
