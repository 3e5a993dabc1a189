"""Faults under Wine: the player going at awkward moments, and the taskbar going away."""

import os
import signal
import time

import harness
from harness import finish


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


if __name__ == "__main__":
    harness.main()
