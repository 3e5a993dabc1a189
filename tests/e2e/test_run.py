"""Whole runs under Wine: the wait with the taskbar hidden, the end when the player goes, and an
interruption from outside."""

import os
import signal
import time

import harness
from harness import finish


class WholeRun(harness.DesktopTest):
    screens = ((1280, 1024), (1920, 1080))

    def taskbar_visible(self):
        return self.desktop.wintool("visible", "Shell_traywnd")[1].strip()

    def test_hidden_taskbar_comes_back_when_the_player_goes(self):
        self.desktop.wintool("show", "Shell_traywnd")
        player = self.desktop.start_player(client=(1280, 720))
        run = self.desktop.start_velmora("--hide-taskbar", "--run-on", "1", "--align", "left")
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 3)
            time.sleep(0.3)
            self.assertEqual(self.taskbar_visible(), "0")
            # The shell shows it again. Wine tells no other process of it: hidden again at the
            # next safety poll, within 5 s.
            self.desktop.wintool("show", "Shell_traywnd")
            shown = time.monotonic()
            while self.taskbar_visible() == "1" and time.monotonic() - shown < 10:
                time.sleep(0.05)
            self.assertEqual(self.taskbar_visible(), "0")
            self.assertLess(time.monotonic() - shown, 6.0)
            watch = self.desktop.start_tool("watch", harness.PLAYER_TITLE, "Shell_traywnd", "20000")
            self.assertEqual(watch.lines.readline(), "watching")
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
        delay = float(watch.lines.readline())
        watch.wait(timeout=30)
        print("taskbar back %.1f ms after the player's window went" % delay)
        status, out, err = finish(run)
        player.wait(timeout=30)
        # From the player's window going to the taskbar being back.
        self.assertLessEqual(delay, 500.0)
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.endswith("done. waiting for MPlayer to finish\nfinished ...\n"), out)
        self.assertEqual(self.taskbar_visible(), "1")
        self.assertEqual(self.desktop.windows("PaddingWndClass"), [])

    def test_without_hide_taskbar_it_is_left_alone(self):
        self.desktop.wintool("hide", "Shell_traywnd")
        player = self.desktop.start_player()
        run = self.desktop.start_velmora()
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 3)
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
        status, out, err = finish(run)
        player.wait(timeout=30)
        self.assertEqual(status, 0)
        self.assertEqual(self.taskbar_visible(), "0")  # never shown by us
        self.desktop.wintool("show", "Shell_traywnd")

    def test_an_interruption_restores_and_ends_cleanly(self):
        # Wine turns SIGINT to a console program into CTRL_C_EVENT for its handlers.
        self.desktop.wintool("show", "Shell_traywnd")
        player = self.desktop.start_player()
        run = self.desktop.start_velmora("--hide-taskbar")
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 3)
            time.sleep(0.5)
            self.assertEqual(self.taskbar_visible(), "0")
            os.kill(run.pid, signal.SIGINT)
            status, out, err = finish(run)
            self.assertEqual((status, err), (0, ""))
            self.assertTrue(out.endswith("finished ...\n"), out)
            self.assertEqual(self.taskbar_visible(), "1")
            self.assertEqual(self.desktop.windows("PaddingWndClass"), [])
            self.assertIsNone(player.poll())  # the player plays on
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            player.wait(timeout=30)


if __name__ == "__main__":
    harness.main()
