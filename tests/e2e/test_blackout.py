"""Under Wine, the black on demand: --blackout on two monitors (the lit one all root colour, the
other all black), its end by Ctrl+C and by the hotkey, and the hotkey during a movie, pressed
through Wine's input queue (SendInput from the window tool) as a hand would."""

import os
import signal
import time

import harness
from harness import finish, movie_rect, screen_faults, wait_until

TWO = ((1280, 1024), (1920, 1080))
MONITORS = [(0, 0, 1280, 1024), (1280, 0, 1920, 1080)]
BLACK = bytes(3)
ROOT = bytes(harness.ROOT_COLOUR)
# Ctrl+Alt+B, as SendInput presses it.
KEYS = ("0x11", "0x12", "0x42")


def colours(shot, rect, step=16):
    """The colours found in a grid of points of the rectangle."""
    width, height, pixels = shot
    x0, y0, w, h = rect
    return {pixels[3 * (y * width + x):3 * (y * width + x) + 3]
            for y in range(y0, min(height, y0 + h), step) for x in range(x0, min(width, x0 + w), step)}


class TwoScreens(harness.DesktopTest):
    screens = TWO

    def blackout(self, *arguments):
        watcher = self.desktop.start_tool("wait-count", "PaddingWndClass", "1", "30000")
        self.assertEqual(watcher.lines.readline(), "watching")
        run = self.desktop.start_velmora("--blackout", *arguments)
        try:
            shown = float(watcher.lines.readline(timeout=30))
        except AssertionError:
            # What the run said tells why no black came.
            running = run.poll() is None
            if running:
                os.kill(run.pid, signal.SIGINT)
            status, out, err = finish(run)
            raise AssertionError("no black window within 30 s (the run %s, status %d): %r %r"
                                 % ("was still running" if running else "had ended", status,
                                    out, err))
        watcher.wait()
        _, started = self.desktop.wintool("started", "Velmora.exe")
        print("--blackout started to the black up: %.0f ms" % (shown - float(started)))
        self.assertTrue(harness.wait_for_output(run, "blacked out: "))
        return run

    def test_a_blackout_lights_the_cursors_monitor_and_blacks_out_the_other(self):
        # The cursor on the second monitor: it stays lit, the first goes black; the taskbar is
        # hidden; Ctrl+C puts everything back and leaves no process.
        self.desktop.wintool("input", "move", "1900", "500")
        run = self.blackout("--hide-taskbar")
        try:
            self.assertTrue(wait_until(lambda: not self.desktop.taskbar_visible(), 10))
            time.sleep(0.5)
            shot = self.desktop.screenshot()
            self.assertEqual(colours(shot, MONITORS[0]), {BLACK})
            self.assertEqual(colours(shot, MONITORS[1]), {ROOT})
            # Wine turns SIGINT to a console program into CTRL_C_EVENT for its handlers.
            os.kill(run.pid, signal.SIGINT)
            status, out, err = finish(run)
        finally:
            if run.poll() is None:
                run.kill()
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.endswith("blacked out: monitor 0; lit: monitor 1\n"
                                     "the screens are lit again\n"), out)
        self.assertTrue(out.startswith("there are 2 monitors\n"))
        self.assertTrue(self.desktop.taskbar_visible())
        self.assertEqual(self.desktop.windows("PaddingWndClass"), [])
        self.assertTrue(wait_until(lambda: self.desktop.velmora_processes() == 0, 5))

    def test_the_hotkey_ends_a_blackout(self):
        run = self.blackout("--run-on", "1", "--hotkey", "ctrl+alt+b")
        try:
            gone = self.desktop.start_tool("until-count", "PaddingWndClass", "0", "20000")
            self.assertEqual(gone.lines.readline(), "watching")
            pressed = float(self.desktop.wintool("input", "keys", *KEYS)[1])
            print("the hotkey to the blackout's black gone: %.0f ms"
                  % (float(gone.lines.readline(timeout=20)) - pressed))
            status, out, err = finish(run, timeout=30)
        finally:
            if run.poll() is None:
                run.kill()
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.endswith("the screens are lit again\n"))
        self.assertTrue(wait_until(lambda: self.desktop.velmora_processes() == 0, 5))

    def test_a_hotkey_that_another_program_holds_is_said_and_the_run_goes_on(self):
        holder = self.desktop.start_tool("hold-hotkey", "3", "0x42", "20000")
        self.assertEqual(holder.lines.readline(), "held")
        run = self.blackout("--run-on", "1", "--hotkey", "ctrl+alt+b")
        try:
            self.desktop.wintool("input", "keys", *KEYS)
            self.assertTrue(holder.lines.readline(timeout=10).startswith("pressed"))
            self.assertIsNone(run.poll())
            os.kill(run.pid, signal.SIGINT)
            status, out, err = finish(run)
        finally:
            if run.poll() is None:
                run.kill()
            holder.kill()
            holder.wait()
        self.assertEqual(status, 0)
        self.assertEqual(err, "warning: the hotkey Ctrl+Alt+B is held by another program: "
                              "Velmora goes on without it\n")

    def test_the_hotkey_puts_the_black_aside_during_a_movie_and_brings_it_back(self):
        player = self.desktop.start_player()
        run = self.desktop.start_velmora("--hide-taskbar", "--hotkey", "ctrl+alt+b")
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 3, run=run)
            self.assertTrue(harness.wait_for_output(run, "done. waiting"))
            self.assertTrue(wait_until(lambda: not self.desktop.taskbar_visible(), 10))
            # Wine's explorer takes 2 s over a hide of its taskbar, and a show waits behind it.
            time.sleep(2.5)
            for number in range(3):
                gone = self.desktop.start_tool("until-count", "PaddingWndClass", "0", "20000")
                self.assertEqual(gone.lines.readline(), "watching")
                shown = self.desktop.start_tool("wait-visible", "Shell_TrayWnd", "20000")
                self.assertEqual(shown.lines.readline(), "watching")
                pressed = float(self.desktop.wintool("input", "keys", *KEYS)[1])
                print("the hotkey to the black aside (%d): %.0f ms, the taskbar shown %.0f ms"
                      % (number + 1, float(gone.lines.readline(timeout=20)) - pressed,
                         float(shown.lines.readline(timeout=20)) - pressed))
                # Wine's destroy of the black that covered the second monitor can hold
                # Velmora's thread for 2 s: a press meanwhile waits.
                time.sleep(2.3)
                self.assertEqual(colours(self.desktop.screenshot(), MONITORS[1]), {ROOT})
                back = self.desktop.start_tool("until-count", "PaddingWndClass", "3", "20000")
                self.assertEqual(back.lines.readline(), "watching")
                pressed = float(self.desktop.wintool("input", "keys", *KEYS)[1])
                print("the hotkey to the black back (%d): %.0f ms"
                      % (number + 1, float(back.lines.readline(timeout=20)) - pressed))
                self.assertTrue(wait_until(lambda: not self.desktop.taskbar_visible(), 10))
                time.sleep(2.5)
            time.sleep(0.5)
            self.assertEqual(screen_faults(self.desktop.screenshot(), MONITORS,
                                           movie_rect(player.log)), [])
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            player.wait(timeout=30)
        status, out, err = finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out.count("black windows put aside by the hotkey\n"), 3)
        self.assertEqual(out.count("black windows back\n"), 3)
        self.assertTrue(self.desktop.taskbar_visible())


if __name__ == "__main__":
    harness.main()
