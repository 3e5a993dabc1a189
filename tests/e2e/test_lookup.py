"""Finding the player under Wine as people start it (later than Velmora, by a pattern of its
title, in any script), and the listings: windows, and monitors as a list file that reads back
the same."""

import os
import re
import time

import harness
from harness import finish, finish_both, movie_rect, screen_faults

ONE = ((1280, 1024),)
TWO = ((1280, 1024), (1920, 1080))
AMELIE = "Am\u00e9lie (2001).mkv - mpv"
SPIRITED = "\u5343\u3068\u5343\u5c0b\u306e\u795e\u96a0\u3057.mkv - mpv"


def without_depth_and_rate(line):
    return re.sub(r", colors: -?\d+ bit, refresh: -?\d+ Hz\)$", ")", line)


class Lookup(harness.DesktopTest):
    screens = ONE

    def test_waiting_for_the_player(self):
        run = self.desktop.start_velmora("--wait-for-player", "10")
        time.sleep(2)
        self.assertIsNone(run.poll())
        player = self.desktop.start_player()
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 2)
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
        status, out, err = finish_both(run, player)
        self.assertEqual((status, err), (0, ""))
        lines = out.splitlines()
        self.assertEqual(lines[3], "waiting for MPlayer ...")
        self.assertTrue(lines[4].startswith("movie(size: 640 x 480"), out)

    def test_only_a_shown_window_is_the_player(self):
        # An empty title (an unset variable in a batch file) finds none of Wine's many untitled
        # windows; a hidden player is not taken, and once shown it is.
        player = self.desktop.start_player()
        try:
            status, out, err = finish(self.desktop.start_velmora("--mplayer-wnd-name", ""))
            self.assertEqual((status, err), (-1, "error: MPlayer is not running\n"))
            self.assertEqual(self.desktop.windows("PaddingWndClass"), [])
            self.desktop.wintool("show-state", "hide", harness.PLAYER_TITLE)
            status, out, err = finish(self.desktop.start_velmora())
            self.assertEqual((status, err), (-1, "error: MPlayer is not running\n"))
            run = self.desktop.start_velmora("--wait-for-player", "20")
            self.assertTrue(harness.wait_for_output(run, "waiting for MPlayer ..."))
            self.desktop.wintool("show-state", "show", harness.PLAYER_TITLE)
            self.desktop.wait_for_windows("PaddingWndClass", 2)
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
        status, out, err = finish_both(run, player)
        self.assertEqual((status, err), (0, ""))
        self.assertIn("waiting for MPlayer ...\nmovie(size: 640 x 480, aspect: 1.33)\n", out)

    def test_the_player_by_a_pattern_of_its_title(self):
        # Titles as mpv writes them, one in Latin script and one in Japanese; the pattern and
        # the title line are Unicode all the way, UTF-8 when redirected.
        for title, pattern in ((AMELIE, "* - MPV"), (SPIRITED, "\u5343\u3068\u5343\u5c0b*")):
            with self.subTest(title=title):
                player = self.desktop.start_player(title=title)
                run = self.desktop.start_velmora("--player-title-match", pattern)
                try:
                    self.desktop.wait_for_windows("PaddingWndClass", 2)
                    time.sleep(0.5)
                    shot = self.desktop.screenshot()
                    movie = movie_rect(player.log)
                    listing = self.desktop.start_velmora("--list-windows")
                    self.assertEqual(finish(listing)[0], 0)
                    listed = listing.raw_out.decode("utf-8")
                finally:
                    self.desktop.wintool("close", title)
                status, out, err = finish_both(run, player)
                self.assertEqual((status, err), (0, ""))
                self.assertIn(("player: '%s'\r\n" % title).encode("utf-8"), run.raw_out)
                self.assertEqual(screen_faults(shot, [(0, 0, 1280, 1024)], movie), [])
                self.assertIn("window(title: '%s', class: 'StandInPlayer', size: " % title, listed)

    def test_a_player_that_stays_open_after_its_film(self):
        # Found by a pattern, the player names its window "No file" 4 s after it showed it and
        # stays open: 2 s later Velmora ends as if it had closed, the player still there.
        player = self.desktop.start_player(title="film.mkv - mpv",
                                           extra=["--retitle-after", "4000", "No file"])
        run = self.desktop.start_velmora("--player-title-match", "* - mpv")
        try:
            status, out, err = finish(run, timeout=60)
            self.assertEqual((status, err), (0, ""))
            self.assertTrue(out.endswith("done. waiting for MPlayer to finish\nfinished ...\n"), out)
            self.assertIsNone(player.poll())
            self.assertEqual(self.desktop.windows("PaddingWndClass"), [])
        finally:
            self.desktop.wintool("close", "No file")
            player.wait(timeout=30)

    def test_list_monitors_reads_back_the_same(self):
        check_list_monitors(self, self.desktop)


class TwoScreens(harness.DesktopTest):
    screens = TWO

    def test_list_monitors_reads_back_the_same(self):
        check_list_monitors(self, self.desktop)


def check_list_monitors(test, desktop):
    listing = desktop.start_velmora("--list-monitors")
    status, listed, err = finish(listing)
    test.assertEqual((status, err), (0, ""))
    path = os.path.join(desktop.work, "listed-%d.txt" % len(desktop.screens))
    with open(path, "w") as handle:
        handle.write(listed)
    status, system, _ = finish(desktop.start_velmora("--mplayer-wnd-name", "Nobody"))
    test.assertEqual(status, -1)
    status, fromFile, _ = finish(desktop.start_velmora("--monitor-list", path, "--mplayer-wnd-name",
                                                       "Nobody"))
    test.assertEqual(status, -1)
    system, fromFile = system.splitlines(), fromFile.splitlines()
    test.assertEqual(fromFile[0], "%s in '%s'" % (system[0], path))
    test.assertEqual([without_depth_and_rate(l) for l in fromFile[1:]],
                     [without_depth_and_rate(l) for l in system[1:]])
    test.assertEqual(len(system), 2 + len(desktop.screens))


if __name__ == "__main__":
    harness.main()
