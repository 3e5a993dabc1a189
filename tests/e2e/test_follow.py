"""--follow under Wine: the player's next file has another size, and the black windows follow it
in place; a display change makes Velmora read the monitors again."""

import time

import harness
from harness import finish_both, log_lines, movie_rect, screen_faults, wait_until

ONE = ((1280, 1024),)
TWO = ((1280, 1024), (1920, 1080))


def output(run):
    with open(run.out_file.name, "rb") as out:
        return harness.decode_output(out.read())


def next_file_time(log):
    for line in log_lines(log):
        if line.startswith("next-file "):
            return float(line.split()[1])
    return None


class OneScreen(harness.DesktopTest):
    screens = ONE

    def test_the_padding_follows_the_next_file(self):
        # 640 x 480 first, then, 5 s after the player's start, a 16:9 file.
        player = self.desktop.start_player(extra=["--next-file", "5000", "1280x720"])
        run = self.desktop.start_velmora("--follow")
        try:
            before = self.desktop.wait_for_windows("PaddingWndClass", 2)
            settle = self.desktop.start_tool("settle", "PaddingWndClass", "400", "15000")
            self.assertEqual(settle.lines.readline(), "watching")
            settled = float(settle.lines.readline(timeout=20))
            changed = next_file_time(player.log)
            self.assertIsNotNone(changed)
            print("padding matched the new size %.1f ms after the player took it" % (settled - changed))
            after = self.desktop.windows("PaddingWndClass")
            movie = movie_rect(player.log)
            self.assertEqual(movie[2:], (1280, 720))
            self.assertEqual(screen_faults(self.desktop.screenshot(), [(0, 0, 1280, 1024)], movie), [])
            # As many windows as before: the same ones, moved.
            self.assertEqual(sorted(w["handle"] for w in after), sorted(w["handle"] for w in before))
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
        status, out, err = finish_both(run, player)
        self.assertEqual((status, err), (0, ""))
        lines = out.splitlines()
        self.assertEqual(len([l for l in lines if l.startswith("movie(size: ")]), 2, out)
        self.assertIn("movie(size: 1280 x 720, aspect: 1.78)", lines)
        self.assertEqual(lines.count("adding black padding windows ..."), 2)

    def test_a_player_that_replaces_its_window_is_served_on(self):
        # As mplayer does for each file: 5 s after its start the stand-in destroys its window
        # and makes a new one of 1280 x 720 at once. The new window is placed, the black laid
        # around it, and the taskbar stays hidden; its close ends the run.
        player = self.desktop.start_player(extra=["--new-window-after", "5000", "1280x720"])
        run = self.desktop.start_velmora("--follow", "--hide-taskbar")
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 2, run=run)
            self.assertTrue(harness.wait_for_output(run, "done. waiting"))
            self.assertTrue(wait_until(lambda: "new-window" in "".join(log_lines(player.log)), 15))
            self.assertTrue(harness.wait_for_output(run, "MPlayer made a new window: placed again"),
                            output(run))
            self.assertTrue(wait_until(
                lambda: "adding black padding windows ...\n" in
                output(run).split("MPlayer made a new window")[-1], 10))
            time.sleep(1)
            movie = movie_rect(player.log)
            self.assertEqual(movie[2:], (1280, 720))
            self.assertEqual(screen_faults(self.desktop.screenshot(), [(0, 0, 1280, 1024)], movie), [])
            self.assertFalse(self.desktop.taskbar_visible())
            self.assertIsNone(run.poll())
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
        status, out, err = finish_both(run, player)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out.count("finished ...\n"), 1)
        self.assertTrue(self.desktop.taskbar_visible())

    def test_without_follow_nothing_follows(self):
        player = self.desktop.start_player(extra=["--next-file", "3500", "1280x720"])
        run = self.desktop.start_velmora()
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 2)
            self.assertTrue(wait_until(lambda: next_file_time(player.log) is not None, 10))
            time.sleep(1)
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
        status, out, err = finish_both(run, player)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(len([l for l in out.splitlines() if l.startswith("movie(size: ")]), 1)


class TwoScreens(harness.DesktopTest):
    screens = TWO

    def test_a_display_change_reads_the_monitors_again(self):
        player = self.desktop.start_player()
        run = self.desktop.start_velmora("--follow", "--run-on", "1")
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 3)
            time.sleep(0.5)
            self.desktop.wintool("display-change")
            time.sleep(1.5)
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
        status, out, err = finish_both(run, player)
        self.assertEqual((status, err), (0, ""))
        lines = out.splitlines()
        self.assertEqual(lines.count("there are 2 monitors"), 2, out)
        second = lines.index("there are 2 monitors", 1)
        self.assertEqual(lines[second:second + 4], lines[0:4])
        self.assertTrue(lines[second + 4].startswith("movie(size: "), out)

    def test_a_display_change_while_waiting_for_the_player(self):
        # Heard before the player comes: the screens are read again before the placement.
        run = self.desktop.start_velmora("--follow", "--run-on", "1", "--wait-for-player", "30")
        self.assertTrue(harness.wait_for_output(run, "waiting for MPlayer ..."))
        time.sleep(1)
        self.desktop.wintool("display-change")
        time.sleep(1)
        player = self.desktop.start_player()
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 3)
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
        status, out, err = finish_both(run, player)
        self.assertEqual((status, err), (0, ""))
        lines = out.splitlines()
        self.assertEqual(lines.count("there are 2 monitors"), 2, out)
        waiting = lines.index("waiting for MPlayer ...")
        self.assertEqual(lines[waiting + 1:waiting + 5], lines[0:4])
        self.assertTrue(lines[waiting + 5].startswith("movie(size: "), out)


if __name__ == "__main__":
    harness.main()
