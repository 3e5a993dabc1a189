"""Padding under Wine: while Velmora.exe waits, PaddingWndClass windows cover every part of the
screens outside the movie, visible and topmost, and the screenshot is black there."""

import time

import harness
from harness import finish, movie_rect, screen_faults

ONE = ((1280, 1024),)
TWO = ((1280, 1024), (1920, 1080))
TWO_RECTS = [(0, 0, 1280, 1024), (1280, 0, 1920, 1080)]


def expected_windows(lines):
    """How many windows the padding report announces: a pair for each two-window line."""
    count = 0
    for line in lines:
        if line.startswith("\t"):
            count += 2 if line in ("\twindows above / below", "\twindows at left / at right") else 1
    return count


class PaddingCase(harness.DesktopTest):
    screens = ONE

    def check_report(self, count, screen):
        """Velmora's monitor report against what the system tells another program."""
        run = self.desktop.start_velmora("--mplayer-wnd-name", "Nobody")
        status, out, err = finish(run)
        expected = ["there are %d monitors" % count,
                    "virtual-screen(size: %d x %d, position: (%d, %d))" % screen]
        _, listing = self.desktop.wintool("monitors")
        for index, line in enumerate(listing.splitlines()):
            device, _, rect, bits, hz = line.split("\t")
            x, y, w, h = (int(v) for v in rect.split())
            expected.append("monitor(id: %d, name: '%s', size: %d x %d, position: (%d, %d), "
                            "colors: %s bit, refresh: %s Hz)" % (index, device, w, h, x, y, bits, hz))
        self.assertEqual(out.splitlines(), expected)
        self.assertEqual((status, err), (-1, "error: MPlayer is not running\n"))
        return expected[2:]

    def run_padded(self, arguments, monitors, client=(640, 480), kept=(), windows=None,
                   meddle=None, repair=""):
        """Runs Velmora with the player, checks the padding while it waits, then ends the run.
        meddle(padding) may disturb the padding before the screenshot; it gives the faults that
        the screenshot must then show, and a test of whether the disturbance still stands.
        Velmora mends it at its next look, which a slow machine may bring before the screenshot:
        then it is disturbed and shot again. repair is the warning each mend may write."""
        player = self.desktop.start_player(client=client)
        run = self.desktop.start_velmora(*arguments)
        expected_faults = []
        try:
            self.desktop.wait_for_windows("PaddingWndClass", windows or 1)
            time.sleep(0.5)  # let the last window settle before counting and looking
            padding = self.desktop.windows("PaddingWndClass")
            for _ in range(3):
                if meddle is not None:
                    expected_faults, stands = meddle(padding)
                    time.sleep(0.5)
                shot = self.desktop.screenshot()
                if meddle is None or stands():
                    break
            movie = movie_rect(player.log)
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            status, out, err = finish(run)
            player.wait(timeout=30)
        self.assertEqual((status, err.replace(repair, "")), (0, ""))
        lines = out.splitlines()
        start = lines.index("adding black padding windows ...")
        end = lines.index("done. waiting for MPlayer to finish")
        self.assertEqual(len(padding), expected_windows(lines[start + 1:end]))
        for window in padding:
            self.assertTrue(window["visible"], window)
            self.assertTrue(window["topmost"], window)
            self.assertEqual(window["title"], "")
        self.assertEqual(screen_faults(shot, monitors, movie, kept), expected_faults)
        self.assertEqual(self.desktop.windows("PaddingWndClass"), [])
        return lines, padding


class OneMonitor(PaddingCase):
    screens = ONE

    def test_report_is_what_wine_reports(self):
        monitors = self.check_report(1, (1280, 1024, 0, 0))
        self.assertIn("name: '\\\\.\\DISPLAY1', size: 1280 x 1024, position: (0, 0)", monitors[0])

    def test_above_and_below(self):
        lines, padding = self.run_padded([], [(0, 0, 1280, 1024)], windows=2)
        self.assertEqual(sorted(w["rect"] for w in padding), [(0, 0, 1280, 32), (0, 992, 1280, 32)])

    def test_the_screenshot_sees_an_uncovered_strip(self):
        # With one padding window hidden, its rows show the white root: the check must say so.
        def hide_the_top_window(padding):
            top = min(padding, key=lambda w: w["rect"][1])
            self.assertEqual(top["rect"], (0, 0, 1280, 32))
            self.assertEqual(self.desktop.wintool("hide-handle", top["handle"])[0], 0)

            def still_hidden():
                now = [w for w in self.desktop.windows("PaddingWndClass")
                       if w["handle"] == top["handle"]]
                return now != [] and not now[0]["visible"]
            return [(row, "monitor 0") for row in range(6)], still_hidden

        self.run_padded([], [(0, 0, 1280, 1024)], windows=2, meddle=hide_the_top_window,
                        repair="warning: black window (0, 0, 1280, 32) was hidden by another "
                               "program: shown again\n")

    def test_sides_and_maxima(self):
        self.run_padded(["--max-height", "700", "--align", "left"], [(0, 0, 1280, 1024)],
                        client=(1280, 720), windows=3)


class TwoMonitors(PaddingCase):
    screens = TWO

    def test_report_is_what_wine_reports(self):
        # Xephyr with these two screens gives Wine DISPLAY1 at (0, 0) and DISPLAY2 right of it.
        monitors = self.check_report(2, (3200, 1080, 0, 0))
        self.assertIn("name: '\\\\.\\DISPLAY1', size: 1280 x 1024, position: (0, 0)", monitors[0])
        self.assertIn("name: '\\\\.\\DISPLAY2', size: 1920 x 1080, position: (1280, 0)", monitors[1])

    def test_run_on_first(self):
        lines, padding = self.run_padded([], TWO_RECTS, windows=3)
        self.assertIn((1280, 0, 1920, 1080), [w["rect"] for w in padding])

    def test_run_on_second(self):
        lines, padding = self.run_padded(["--run-on", "1"], TWO_RECTS, client=(1280, 720), windows=3)
        self.assertIn("\twindow on \\\\.\\DISPLAY1", lines)

    def test_run_on_all(self):
        lines, padding = self.run_padded(["--run-on", "all", "--keep-running", "0"], TWO_RECTS,
                                         client=(1280, 720), windows=2)
        self.assertFalse(any(line.startswith("\twindow on") for line in lines))

    def test_keep_running(self):
        lines, padding = self.run_padded(["--run-on", "1", "--keep-running", "0"], TWO_RECTS,
                                         kept=(0,), windows=2)
        self.assertFalse(any(w["rect"] == (0, 0, 1280, 1024) for w in padding))


if __name__ == "__main__":
    harness.main()
