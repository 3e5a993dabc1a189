#include "runs/padding_windows.h"

#include "io/output.h"

namespace {

desktop::Box BoxOf(const PaddingEntry& entry) {
    return desktop::Box{entry.x, entry.y, entry.width, entry.height};
}

}  // namespace

void LayPaddingWindows(desktop::Desk* desk, const std::vector<PaddingEntry>& entries, FILE* out,
                       FILE* err) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const PaddingEntry& entry = entries[i];
        if (out != nullptr) WritePaddingLine(entry, out);
        if (!desktop::SetPaddingWindow(desk, i, BoxOf(entry))) {
            Print(err, "warning: padding window (%d, %d, %d, %d) could not be created\n", entry.x,
                  entry.y, entry.width, entry.height);
        }
    }
    desktop::TrimPadding(desk, entries.size());
}

bool MendPaddingWindows(desktop::Desk* desk, const std::vector<PaddingEntry>& entries, FILE* err) {
    bool mended = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const PaddingEntry& entry = entries[i];
        const char* what = nullptr;
        switch (desktop::MendPaddingWindow(desk, i, BoxOf(entry))) {
        case desktop::PaddingMended::Untouched: continue;
        case desktop::PaddingMended::Remade: what = "closed by another program: made again"; break;
        case desktop::PaddingMended::Shown: what = "hidden by another program: shown again"; break;
        case desktop::PaddingMended::PutBack: what = "moved by another program: put back"; break;
        }
        mended = true;
        Print(err, "warning: black window (%d, %d, %d, %d) was %s\n", entry.x, entry.y,
              entry.width, entry.height, what);
    }
    return mended;
}
