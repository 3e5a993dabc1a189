"""Under Wine, the person in front of the screens: clicks on the black and the keys after them,
Alt+F4, the cursor when the mouse moves and when it is still, another program brought to the
front over the black, and how soon a minimize, a restore and the player's end are seen.

The input goes through Wine's input queue (SendInput from the window tool), as a hand's would."""

import os
import time

import harness
from harness import cursor_log, finish, key_log, movie_rect, screen_faults, wait_until

ONE = ((1280, 1024),)
TWO = ((1280, 1024), (1920, 1080))
RED = bytes((255, 0, 0))


def ms(text):
    """The time a tool printed: its last line."""
    return float(text.split()[-1])


class OneScreen(harness.DesktopTest):
    screens = ONE

    def play(self, *arguments, extra=()):
        player = self.desktop.start_player(extra=["--key-log", "--cursor-log"] + list(extra))
        run = self.desktop.start_velmora(*arguments)
        self.desktop.wait_for_windows("PaddingWndClass", 2, run=run)
        self.assertTrue(harness.wait_for_output(run, "done. waiting"))
        return player, run

    def close(self, player):
        self.desktop.wintool("close", harness.PLAYER_TITLE)
        player.wait(timeout=30)

    def test_clicks_on_the_black_leave_the_keys_to_the_player(self):
        # Ten clicks at points of the black above and below the movie, each followed by a key:
        # every key reaches the player, which stays the foreground window.
        player, run = self.play()
        try:
            for k in range(10):
                self.desktop.wintool("input", "click", str(100 + 100 * k), "10" if k % 2 else "1010")
                self.desktop.wintool("input", "key", str(0x41 + k))
            self.assertTrue(wait_until(lambda: len(key_log(player.log)) >= 10, 5),
                            key_log(player.log))
            print("keys that reached the player after a click on the black: %d of 10"
                  % len(key_log(player.log)))
            self.assertEqual(key_log(player.log), list(range(0x41, 0x4B)))
            self.assertEqual(self.desktop.wintool("foreground")[1].strip(), "StandInPlayer")
        finally:
            self.close(player)
        status, out, err = finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.endswith("done. waiting for MPlayer to finish\nfinished ...\n"), out)

    def test_alt_f4_after_a_click_on_the_black_closes_the_player_not_the_black(self):
        # The click leaves the player in front: Alt+F4 goes to the player, the only way to end
        # the movie, and no black window goes before the player's window; until then every
        # pixel around the movie stays black.
        player, run = self.play()
        try:
            self.desktop.wintool("input", "click", "640", "1010")
            time.sleep(0.3)
            faults = screen_faults(self.desktop.screenshot(), [(0, 0, 1280, 1024)],
                                   movie_rect(player.log))
            self.assertEqual(faults, [])
            self.desktop.wintool("input", "alt-f4")
            self.assertTrue(wait_until(lambda: 115 in key_log(player.log), 5), key_log(player.log))

            def player_there():
                return any(w["title"] == harness.PLAYER_TITLE for w in self.desktop.windows())

            while True:
                black = len(self.desktop.windows("PaddingWndClass"))
                if not player_there():
                    break
                self.assertEqual(black, 2)
                time.sleep(0.1)
            player.wait(timeout=30)
        finally:
            if player.poll() is None:
                self.close(player)
        status, out, err = finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.endswith("done. waiting for MPlayer to finish\nfinished ...\n"), out)

    def test_the_cursor_shows_when_the_mouse_moves_and_hides_when_it_is_still(self):
        # The stand-in logs what GetCursorInfo gives its thread. With 500 ms asked: hidden at
        # the start, shown at a motion, hidden again 500 ms after the last one; "always" never
        # shows it.
        for value in ("500", "always"):
            with self.subTest(value=value):
                player, run = self.play("--cursor-autohide", value)
                try:
                    self.assertTrue(wait_until(lambda: [s for s, _ in cursor_log(player.log)][-1:]
                                               == ["hidden"], 5), cursor_log(player.log))
                    seen = len(cursor_log(player.log))
                    moves = []
                    for k in range(3):
                        moves.append(ms(self.desktop.wintool("input", "move", str(600 + 10 * k),
                                                             "500")[1]))
                        time.sleep(0.05)
                    time.sleep(1.5)
                    changes = cursor_log(player.log)[seen:]
                    if value == "always":
                        self.assertEqual(changes, [])
                        continue
                    self.assertGreaterEqual(len(changes), 2, changes)
                    (shown, shown_at), (hidden, hidden_at) = changes[0], changes[-1]
                    self.assertEqual((shown, hidden), ("shown", "hidden"))
                    print("--cursor-autohide 500: shown %.0f ms after the first motion, hidden "
                          "%.0f ms after the last one" % (shown_at - moves[0], hidden_at - moves[-1]))
                    self.assertLess(shown_at - moves[0], 300)
                    self.assertGreater(hidden_at - moves[-1], 450)
                    self.assertLess(hidden_at - moves[-1], 900)
                finally:
                    self.close(player)
                status, out, err = finish(run)
                self.assertEqual((status, err), (0, ""))

    def test_a_minimize_and_a_restore_are_seen_at_once(self):
        # Wine tells other processes of neither: a light look every second sees the minimize,
        # one every 250 ms while the player is away its return. The black goes at once (never
        # activated, and destroyed rather than hidden: Wine hides a window that covers a screen
        # only after 2 s), and comes back with the taskbar hidden again.
        self.desktop.wintool("show", "Shell_traywnd")
        player, run = self.play("--hide-taskbar")
        try:
            self.assertTrue(wait_until(lambda: not self.desktop.taskbar_visible(), 5))
            time.sleep(0.5)
            for state, count, taskbar in (("minimize", "0", "1"), ("restore", "2", "0")):
                black = self.desktop.start_tool("until-count", "PaddingWndClass", count, "10000")
                bar = self.desktop.start_tool("until-count", "Shell_TrayWnd", taskbar, "10000")
                self.assertEqual(black.lines.readline(), "watching")
                self.assertEqual(bar.lines.readline(), "watching")
                at = ms(self.desktop.wintool("show-state", state, harness.PLAYER_TITLE)[1])
                done = max(float(black.lines.readline(timeout=15)), float(bar.lines.readline(timeout=15)))
                print("%s to the screens done: %.0f ms" % (state, done - at))
                self.assertLess(done - at, 2000)
                black.wait(timeout=10)
                bar.wait(timeout=10)
        finally:
            self.close(player)
        status, out, err = finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertIn("MPlayer is minimized: padding hidden\nMPlayer is back\n", out)
        self.assertTrue(self.desktop.taskbar_visible())

    def test_the_players_end_puts_everything_back_at_once(self):
        # No black window was ever active: Wine destroys them without waiting for a window
        # manager, and Velmora ends as soon as the player's window has gone.
        player, run = self.play("--hide-taskbar")
        try:
            ended = self.desktop.start_tool("gone-to-end", harness.PLAYER_TITLE, "Velmora.exe", "20000")
            self.assertEqual(ended.lines.readline(), "watching")
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            delay = float(ended.lines.readline(timeout=20))
            print("the player's window gone to Velmora ended: %.0f ms" % delay)
            self.assertLess(delay, 1500)
        finally:
            player.wait(timeout=30)
        status, out, err = finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(self.desktop.taskbar_visible())
        self.assertEqual(self.desktop.windows("PaddingWndClass"), [])


class TwoScreens(harness.DesktopTest):
    screens = TWO

    def test_another_program_shows_over_the_black_and_goes_behind_it_again(self):
        # A program's window pops up on the blacked-out second monitor: it shows over the
        # black, which steps just below it; a click on the movie brings the player in front
        # and the black back over everything.
        player = self.desktop.start_player()
        run = self.desktop.start_velmora()
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 3, run=run)
            self.assertTrue(harness.wait_for_output(run, "done. waiting"))
            behind = self.desktop.start_tool("until-order", "PaddingWndClass", "front", "below", "20000")
            front = self.desktop.start_tool("front", "1500", "100", "400", "300", "60000")
            self.assertEqual(front.lines.readline(), "ready")
            shown = float(front.lines.readline())
            self.assertEqual(behind.lines.readline(), "watching")
            print("another program to the front to the black behind it: %.0f ms"
                  % (float(behind.lines.readline(timeout=20)) - shown))
            time.sleep(0.3)
            width, height, pixels = self.desktop.screenshot()
            inside = [pixels[3 * (y * width + x):3 * (y * width + x) + 3]
                      for y in range(110, 390, 20) for x in range(1510, 1890, 20)]
            self.assertEqual(set(inside), {RED})
            over = self.desktop.start_tool("until-order", "PaddingWndClass", "front", "above", "20000")
            self.assertEqual(over.lines.readline(), "watching")
            x, y, w, h = movie_rect(player.log)
            clicked = ms(self.desktop.wintool("input", "click", str(x + w // 2), str(y + h // 2))[1])
            print("a click on the movie to the black over everything: %.0f ms"
                  % (float(over.lines.readline(timeout=20)) - clicked))
            time.sleep(0.3)
            faults = screen_faults(self.desktop.screenshot(), [(0, 0, 1280, 1024), (1280, 0, 1920, 1080)],
                                   movie_rect(player.log))
            self.assertEqual(faults, [])
            front.kill()
            front.wait()
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            player.wait(timeout=30)
        status, out, err = finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertIn("done. waiting for MPlayer to finish\n"
                      "another program is in front: black windows behind it\n"
                      "MPlayer is in front again\n", out)


if __name__ == "__main__":
    harness.main()
