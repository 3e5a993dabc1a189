"""Faults under Wine: the player going at awkward moments, and the taskbar going away."""

import os
import signal
import time

import harness
from harness import finish, wait_until


class Faults(harness.DesktopTest):

    def assert_clean_end(self, run, player):
        status, out, err = finish(run)
        player.wait(timeout=30)
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.endswith("done. waiting for MPlayer to finish\nfinished ...\n"), out)
        self.assertEqual(self.desktop.windows("PaddingWndClass"), [])
        self.assertEqual([w for w in self.desktop.windows() if w["title"] == harness.PLAYER_TITLE], [])
        return out

    def test_player_closed_during_the_placement(self):
        player = self.desktop.start_player()
        run = self.desktop.start_velmora("--hide-taskbar")
        time.sleep(0.3)  # in the first pause
        self.desktop.wintool("close", harness.PLAYER_TITLE)
        out = self.assert_clean_end(run, player)
        lines = out.splitlines()
        self.assertEqual(len([l for l in lines if l.startswith("MPlayer has a new position")]), 3)
        self.assertEqual(self.desktop.wintool("visible", "Shell_traywnd")[1].strip(), "1")

    def test_player_closed_as_the_padding_appears(self):
        player = self.desktop.start_player()
        run = self.desktop.start_velmora()
        self.desktop.wait_for_windows("PaddingWndClass", 1)
        self.desktop.wintool("close", harness.PLAYER_TITLE)
        self.assert_clean_end(run, player)

    def test_taskbar_gone_while_waiting(self):
        # Wine's taskbar belongs to its explorer process; ending that takes the window away
        # under Velmora, which goes on hiding and at the end showing a window that is gone.
        player = self.desktop.start_player()
        run = self.desktop.start_velmora("--hide-taskbar")
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 2)
            explorers = harness.explorer_pids()
            self.assertNotEqual(explorers, [])
            for pid in explorers:
                os.kill(pid, signal.SIGKILL)
            time.sleep(1)
            # Gone, and not started again: no new Wine process has come up since (a zombie's
            # command line is empty, so it is not listed).
            self.assertEqual(harness.explorer_pids(), [])
            self.assertIsNone(run.poll())
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
        self.assert_clean_end(run, player)

    def test_a_restarted_shell_has_its_taskbar_hidden_too(self):
        # The shell ends and a new taskbar comes, which says so ("TaskbarCreated"): Velmora
        # hides it at once, and shows it at the end.
        player = self.desktop.start_player()
        run = self.desktop.start_velmora("--hide-taskbar")
        shell = None
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 2)
            self.assertTrue(wait_until(lambda: not self.desktop.taskbar_visible(), 5))
            for pid in harness.explorer_pids():
                os.kill(pid, signal.SIGKILL)
            self.assertTrue(wait_until(lambda: self.desktop.wintool("visible", "Shell_TrayWnd")[1].strip() == "none", 5))
            shell = self.desktop.start_tool("make-windows", "Shell_TrayWnd", "1", "1", "60000")
            self.assertEqual(shell.lines.readline(), "ready")
            start = time.monotonic()
            self.desktop.wintool("broadcast", "TaskbarCreated")
            self.assertTrue(wait_until(lambda: not self.desktop.taskbar_visible(), 8))
            print("the new taskbar hidden %.0f ms after its broadcast"
                  % (1000 * (time.monotonic() - start)))
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            self.assert_clean_end(run, player)
            self.assertTrue(self.desktop.taskbar_visible())
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            if shell is not None:
                shell.kill()
                shell.wait()


if __name__ == "__main__":
    harness.main()
