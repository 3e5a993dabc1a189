#include "runs/padding_windows.h"

#include <gtest/gtest.h>

#include "desktop/win32/win32_desktop.h"
#include "winapi/sim/desktop.h"
#include "test_util.h"

namespace {

// The layout laid on the Windows desktop's padding windows, on the simulated Windows.
class PaddingWindowsOnTheDeskTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        ASSERT_TRUE(Register_WndClass());
        desk = desktop::Open(nullptr);
    }
    void TearDown() override { desktop::Close(desk); }
    uintptr_t Cover(size_t index) { return sim::IdOf(desktop::PaddingWindowsOf(desk)[index]); }

    desktop::Desk* desk = nullptr;
};

TEST_F(PaddingWindowsOnTheDeskTest, APaddingWindowAnotherProgramTouchedIsPutBack) {
    // Hidden, moved or destroyed by another program: shown, moved back or made again, one
    // warning line each; the untouched ones, and an entry without area, are left alone.
    std::vector<PaddingEntry> entries(4);
    for (int i = 0; i < 4; ++i) {
        entries[size_t(i)].x = 100 * i;
        entries[size_t(i)].width = 100;
        entries[size_t(i)].height = i == 3 ? 0 : 50;
    }
    Capture out, err;
    LayPaddingWindows(desk, entries, out.file(), err.file());
    uintptr_t hidden = Cover(0), moved = Cover(1), closed = Cover(2);
    sim::ShowWindowAsShell(hidden, false);
    sim::MoveWindowAsUser(moved, 5, 5, 100, 50);
    sim::DestroyWindowAsOwner(closed);
    sim::desktop().calls.clear();
    EXPECT_TRUE(MendPaddingWindows(desk, entries, err.file()));
    EXPECT_EQ(err.Text(),
              "warning: black window (0, 0, 100, 50) was hidden by another program: shown again\n"
              "warning: black window (100, 0, 100, 50) was moved by another program: put back\n"
              "warning: black window (200, 0, 100, 50) was closed by another program: made again\n");
    EXPECT_TRUE(sim::WindowOf(hidden).visible);
    EXPECT_EQ(sim::WindowOf(moved).outer.left, 100);
    EXPECT_NE(Cover(2), closed);
    EXPECT_TRUE(sim::WindowOf(Cover(2)).visible);
    EXPECT_EQ(desktop::OwnWindow(desk, desktop::IdOf(desktop::PaddingWindowsOf(desk)[2])),
              desktop::Own::Padding);
    EXPECT_NE(desktop::OwnWindow(desk, closed), desktop::Own::Padding);
    EXPECT_EQ(sim::CountCalls("SetForegroundWindow"), 0);
    EXPECT_FALSE(MendPaddingWindows(desk, entries, err.file()));  // all in place now
}

TEST_F(PaddingWindowsOnTheDeskTest, ALayoutMovesThePaddingWindowsInPlace) {
    const PaddingList& list = desktop::PaddingWindowsOf(desk);
    Capture out, err;
    auto entry = [](const char* line, int32_t x, int32_t width) {
        PaddingEntry e;
        e.line = line;
        e.x = x;
        e.width = width;
        e.height = 10;
        return e;
    };
    // The first layout makes its windows as the padding always did.
    LayPaddingWindows(desk, {entry("\tone\n", 0, 10), entry(nullptr, 10, 10)}, out.file(), err.file());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(sim::CountCalls("CreateWindowExA"), 2);
    uintptr_t first = Cover(0), second = Cover(1);
    // As many again: moved and resized, none made or destroyed.
    LayPaddingWindows(desk, {entry("\tone\n", 5, 20), entry("\ttwo\n", 30, 40)}, out.file(), err.file());
    EXPECT_EQ(sim::CountCalls("CreateWindowExA"), 2);
    EXPECT_EQ(sim::CountCalls("DestroyWindow"), 0);
    EXPECT_EQ(sim::WindowOf(first).outer.left, 5);
    EXPECT_EQ(sim::WindowOf(second).outer.right, 70);
    EXPECT_TRUE(sim::WindowOf(second).topmost());
    // More: one made; fewer: the last destroyed, the first kept.
    LayPaddingWindows(desk, {entry("\ta\n", 0, 1), entry(nullptr, 1, 1), entry(nullptr, 2, 1)},
              out.file(), err.file());
    EXPECT_EQ(sim::CountCalls("CreateWindowExA"), 3);
    LayPaddingWindows(desk, {entry("\tb\n", 0, 1)}, out.file(), err.file());
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(Cover(0), first);
    EXPECT_EQ(sim::WindowsOfClass("PaddingWndClass").size(), 1u);
    EXPECT_EQ(sim::CountCalls("SendMessageA("), 2);  // the monitor-power message before each
    EXPECT_EQ(out.Text(), "\tone\n\tone\n\ttwo\n\ta\n\tb\n");
    EXPECT_EQ(err.Text(), "");
    // A window closed meanwhile is made again in its place; a refused one is named.
    sim::DestroyWindowAsOwner(first);
    sim::desktop().refuseCreation = sim::desktop().creations + 2;
    LayPaddingWindows(desk, {entry("\tc\n", 0, 1), entry(nullptr, 7, 8)}, out.file(), err.file());
    EXPECT_NE(list[0], nullptr);
    EXPECT_NE(Cover(0), first);
    EXPECT_EQ(list[1], nullptr);
    EXPECT_EQ(err.Text(), "warning: padding window (7, 0, 8, 10) could not be created\n");
    // The desk's close takes the rest along.
    desktop::Close(desk);
    desk = nullptr;
    EXPECT_TRUE(sim::WindowsOfClass("PaddingWndClass").empty());
}

}  // namespace
