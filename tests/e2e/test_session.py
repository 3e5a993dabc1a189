"""Under Wine while the movie plays: the cursor hidden over the movie, --borderless, every
taskbar and the guard that shows them again after a forced end, --show-taskbar, the end of the
session, and output that arrives as it is written."""

import fcntl
import os
import signal
import subprocess
import time

import harness
from harness import (cursor_log, finish, finish_both, log_lines, movie_rect, player_log,
                     screen_faults, wait_until)


def cursor_states(log):
    return [state for state, _ in cursor_log(log)]

FULL_HD = ((1920, 1080),)
TWO = ((1280, 1024), (1920, 1080))


class OneScreen(harness.DesktopTest):
    screens = FULL_HD

    def end_while_playing(self, run):
        """Ends Velmora while the player plays on, as the session's end does (SIGINT, which
        Wine turns into Ctrl+C, reaches no 32-bit console program)."""
        code, _ = self.desktop.wintool("end-session", "VelmoraSessionWndClass")
        self.assertEqual(code, 0)
        return finish(run)

    def test_the_cursor_hides_over_the_movie(self):
        # The player logs its own thread input's cursor while it is the foreground window.
        player = self.desktop.start_player(extra=["--cursor-log"])
        run = self.desktop.start_velmora()
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 2)
            self.assertTrue(wait_until(lambda: cursor_states(player.log)[-1:] == ["hidden"], 5),
                            log_lines(player.log))
            status, out, err = self.end_while_playing(run)
            self.assertEqual((status, err), (0, ""))
            self.assertTrue(wait_until(lambda: cursor_states(player.log)[-1:] == ["shown"], 5),
                            log_lines(player.log))
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            player.wait(timeout=30)

    def test_borderless_fills_the_monitor_and_gives_the_frame_back(self):
        # Framed, the tracking limit keeps a 16:9 movie at 1065 lines on 1080; without the frame
        # it gets what the fit asks for, the whole screen, and no padding is needed. The frame
        # and the rectangle come back.
        for arguments, client in ((["--borderless"], (1920, 1080)), ([], (1920, 1065))):
            with self.subTest(arguments=arguments):
                player = self.desktop.start_player(client=(1280, 720))
                before = self.desktop.style()
                run = self.desktop.start_velmora(*arguments)
                try:
                    self.assertTrue(harness.wait_for_output(run, "done. waiting"))
                    time.sleep(0.5)
                    during = self.desktop.style()
                    self.assertEqual(player_log(player.log)[-1][1], client)
                    x, y, w, h = movie_rect(player.log)
                    self.assertEqual((x, w), (0, 1920))
                    faults = screen_faults(self.desktop.screenshot(), [(0, 0, 1920, 1080)],
                                           (x, y, w, h))
                    self.assertEqual(faults, [])
                    status, out, err = self.end_while_playing(run)
                    self.assertEqual((status, err), (0, ""))
                    after = self.desktop.style()
                finally:
                    self.desktop.wintool("close", harness.PLAYER_TITLE)
                    player.wait(timeout=30)
                if arguments:
                    self.assertEqual(during[0] & 0x00C40000, 0)  # no caption, no sizing frame
                    self.assertEqual(after, before)
                else:
                    self.assertEqual(during[0], before[0])

    def test_the_guard_gives_the_frame_back_after_a_forced_end(self):
        player = self.desktop.start_player(client=(1280, 720))
        before = self.desktop.style()
        run = self.desktop.start_velmora("--borderless", "--hide-taskbar")
        try:
            self.assertTrue(harness.wait_for_output(run, "done. waiting"))
            self.assertTrue(wait_until(lambda: not self.desktop.taskbar_visible(), 5))
            self.assertTrue(harness.wait_idle(harness.guard_pid()))
            os.kill(run.pid, signal.SIGKILL)
            run.wait(timeout=30)
            self.assertTrue(wait_until(lambda: self.desktop.style() == before, 3),
                            (self.desktop.style(), before))
            self.assertTrue(wait_until(self.desktop.taskbar_visible, 5))
            self.assertTrue(wait_until(lambda: self.desktop.velmora_processes() == 0, 3))
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            player.wait(timeout=30)

    def test_a_minimized_player_takes_the_padding_with_it(self):
        # Minimized, the player leaves the screen to the user: no black window, the taskbar
        # back; restored, the movie is black-bordered again and the taskbar hidden.
        player = self.desktop.start_player(client=(640, 480))
        run = self.desktop.start_velmora("--hide-taskbar")
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 2)
            self.assertTrue(wait_until(lambda: not self.desktop.taskbar_visible(), 5))
            time.sleep(0.5)
            padding = len(self.visible_padding())
            self.desktop.wintool("show-state", "minimize", harness.PLAYER_TITLE)
            start = time.monotonic()
            # Wine tells no other process of the minimize: the wait's light look sees it (a
            # second at most), and the black windows go at once (destroyed, never activated).
            self.assertTrue(wait_until(lambda: not self.visible_padding(), 10))
            print("padding hidden %.0f ms after the minimize" % (1000 * (time.monotonic() - start)))
            self.assertTrue(wait_until(self.desktop.taskbar_visible, 5))
            width, height, pixels = self.desktop.screenshot()
            black = sum(1 for i in range(0, len(pixels), 3 * 97) if pixels[i:i + 3] == bytes(3))
            self.assertLess(black, len(pixels) // (3 * 97) // 100)  # under 1% of the samples
            self.desktop.wintool("show-state", "restore", harness.PLAYER_TITLE)
            self.assertTrue(wait_until(lambda: len(self.visible_padding()) == padding, 10))
            self.assertTrue(wait_until(lambda: not self.desktop.taskbar_visible(), 10))
            time.sleep(0.5)
            faults = screen_faults(self.desktop.screenshot(), [(0, 0, 1920, 1080)],
                                   movie_rect(player.log))
            self.assertEqual(faults, [])
            status, out, err = self.end_while_playing(run)
            self.assertEqual((status, err), (0, ""))
            self.assertIn("done. waiting for MPlayer to finish\nMPlayer is minimized: padding hidden\n"
                          "MPlayer is back\n", out)
            self.assertNotIn("0 x 0", out)
            self.assertTrue(self.desktop.taskbar_visible())
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            player.wait(timeout=30)

    def test_a_hung_player_holds_nothing_up(self):
        # The player's thread stops answering 4 s after it showed its window, for 20 s; Ctrl+C
        # then (the session's end for a 32-bit Velmora, which SIGINT does not reach under Wine):
        # the black, the taskbar and the cursor come back and Velmora ends within 5 s, saying
        # that the frame comes back later; the guard gives it back once the player answers
        # again.
        self.desktop.wintool("show", "Shell_traywnd")
        player = self.desktop.start_player(client=(1280, 720), extra=["--hang-after", "4000", "20"])
        before = self.desktop.style()
        run = self.desktop.start_velmora("--borderless", "--hide-taskbar")
        try:
            self.assertTrue(harness.wait_for_output(run, "done. waiting"))
            self.assertTrue(wait_until(lambda: "hung" in " ".join(log_lines(player.log)), 10))
            time.sleep(0.5)
            stopped = time.monotonic()
            if harness.exe_is_64bit():
                os.kill(run.pid, signal.SIGINT)
            else:
                self.desktop.wintool("end-session", "VelmoraSessionWndClass")
            status, out, err = finish(run, timeout=30)
            print("Ctrl+C to Velmora ended with a hung player: %.0f ms"
                  % (1000 * (time.monotonic() - stopped)))
            self.assertLess(time.monotonic() - stopped, 5.0)
            self.assertEqual(status, 0)
            self.assertEqual(err, "warning: MPlayer does not answer: its caption and frame come "
                                  "back once it does\n")
            self.assertTrue(out.endswith("finished ...\n"), out)
            self.assertEqual(self.desktop.windows("PaddingWndClass"), [])
            self.assertTrue(self.desktop.taskbar_visible())
            self.assertNotEqual(self.desktop.style()[0], before[0])
            self.assertTrue(wait_until(lambda: "answering" in " ".join(log_lines(player.log)), 30))
            self.assertTrue(wait_until(lambda: self.desktop.style() == before, 10),
                            (self.desktop.style(), before))
            self.assertTrue(wait_until(lambda: self.desktop.velmora_processes() == 0, 5))
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            player.wait(timeout=60)

    def test_the_frame_comes_back_to_a_minimized_or_maximized_player(self):
        # Borderless, then minimized or maximized when Velmora ends: the caption and sizing
        # frame come back, the state stays, and a restore gives the rectangle the player had
        # before.
        for state in ("minimize", "maximize"):
            with self.subTest(state=state):
                player = self.desktop.start_player(client=(1280, 720))
                before = self.desktop.style()
                run = self.desktop.start_velmora("--borderless")
                try:
                    self.assertTrue(harness.wait_for_output(run, "done. waiting"))
                    self.desktop.wintool("show-state", state, harness.PLAYER_TITLE)
                    time.sleep(0.5)
                    status, out, err = self.end_while_playing(run)
                    self.assertEqual((status, err), (0, ""))
                    after = self.desktop.style()
                    if state == "minimize":
                        self.assertEqual(after[0], before[0] | 0x20000000)
                    else:
                        # Wine gives the frame back to the restored window, and leaves it so.
                        self.assertEqual(after[0] & ~0x01000000, before[0])
                    self.desktop.wintool("show-state", "restore", harness.PLAYER_TITLE)
                    time.sleep(0.3)
                    restored = self.desktop.style()
                    self.assertEqual(restored[:2], before[:2])
                    if state == "maximize":
                        self.assertEqual(restored, before)
                    # Minimized, the rectangle a restore gives is Wine's own: it keeps the one
                    # the window had when it was minimized, whatever SetWindowPlacement says.
                finally:
                    self.desktop.wintool("close", harness.PLAYER_TITLE)
                    player.wait(timeout=30)

    def test_a_maximized_player_is_placed_and_maximized_again(self):
        player = self.desktop.start_player(client=(640, 480))
        self.desktop.wintool("show-state", "maximize", harness.PLAYER_TITLE)
        run = self.desktop.start_velmora()
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 2)
            time.sleep(0.3)
            faults = screen_faults(self.desktop.screenshot(), [(0, 0, 1920, 1080)],
                                   movie_rect(player.log))
            self.assertEqual(faults, [])
            status, out, err = self.end_while_playing(run)
            self.assertEqual((status, err), (0, ""))
            self.assertIn("movie(size: 640 x 480, aspect: 1.33)\n", out)
            self.assertEqual(self.desktop.wintool("placement", harness.PLAYER_TITLE)[1].split()[:2],
                             ["0", "1"])
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            player.wait(timeout=30)

    def test_a_hidden_or_minimized_player_at_the_start_and_a_modal_dialog(self):
        # Hidden for good (not only while it closes), the player also takes the padding with
        # it; one minimized when Velmora starts is restored and placed; a modal dialog's
        # disabled bit does not keep the frame from coming back.
        player = self.desktop.start_player(client=(640, 480))
        self.desktop.wintool("show-state", "minimize", harness.PLAYER_TITLE)
        before = self.desktop.style()
        run = self.desktop.start_velmora("--borderless")
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 2)
            time.sleep(0.5)
            faults = screen_faults(self.desktop.screenshot(), [(0, 0, 1920, 1080)],
                                   movie_rect(player.log))
            self.assertEqual(faults, [])
            self.desktop.wintool("show-state", "hide", harness.PLAYER_TITLE)
            self.assertTrue(wait_until(lambda: not self.visible_padding(), 30))
            self.desktop.wintool("show-state", "show", harness.PLAYER_TITLE)
            self.assertTrue(wait_until(lambda: len(self.visible_padding()) >= 2, 30))
            self.desktop.wintool("enable", "0", harness.PLAYER_TITLE)
            status, out, err = self.end_while_playing(run)
            self.assertEqual((status, err), (0, ""))
            self.assertIn("movie(size: 640 x 480, aspect: 1.33)\n", out)
            self.assertIn("MPlayer is hidden: padding hidden\nMPlayer is back\n", out)
            # Framed again, and still disabled, as its dialog left it.
            self.assertEqual(self.desktop.style()[0], (before[0] & ~0x20000000) | 0x08000000)
        finally:
            self.desktop.wintool("enable", "1", harness.PLAYER_TITLE)
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            player.wait(timeout=30)

    def visible_padding(self):
        return [w for w in self.desktop.windows("PaddingWndClass") if w["visible"]]

    def test_the_end_of_the_session(self):
        # A console program with windows learns of a logoff or shutdown from WM_ENDSESSION.
        player = self.desktop.start_player()
        run = self.desktop.start_velmora("--hide-taskbar")
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 2)
            self.assertTrue(wait_until(lambda: not self.desktop.taskbar_visible(), 5))
            code, allowed = self.desktop.wintool("end-session", "VelmoraSessionWndClass")
            self.assertEqual((code, allowed.strip()), (0, "1"))
            self.assertTrue(self.desktop.taskbar_visible())
            status, out, err = finish(run)
            self.assertEqual((status, err), (0, ""))
            self.assertTrue(out.endswith("done. waiting for MPlayer to finish\nfinished ...\n"), out)
            self.assertIsNone(player.poll())  # the player plays on
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            player.wait(timeout=30)

    def test_output_arrives_as_it_is_written(self):
        # A front-end reads the wait line from a pipe while the padding is up and the player
        # plays, long before Velmora ends.
        player = self.desktop.start_player()
        run = self.desktop.start_velmora(stdout=subprocess.PIPE)
        lines = []
        try:
            while True:
                line = run.stdout.readline()
                self.assertNotEqual(line, b"", lines)
                lines.append(line)
                if line == b"done. waiting for MPlayer to finish\r\n":
                    break
            announced = [l for l in lines if l.startswith(b"\t")]
            pairs = [l for l in announced if l.startswith(b"\twindows ")]
            self.assertEqual(len(self.desktop.windows("PaddingWndClass")), len(announced) + len(pairs))
            self.assertIsNone(player.poll())
            self.assertIsNone(run.poll())
            self.assertEqual(lines[0], b"there are 1 monitors\r\n")
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            player.wait(timeout=30)
        self.assertEqual(run.stdout.read(), b"finished ...\r\n")
        run.wait(timeout=60)
        run.stdout.close()
        self.assertEqual(run.returncode, 0)

    def test_a_pipe_that_nobody_reads_holds_nothing_up(self):
        # A front-end that reads late: the pipe is full before Velmora writes its first line,
        # and nobody reads it for 30 s. The movie is padded all the same, the cursor hides over
        # it, and when the player goes the taskbar and the desktop come back at once; Velmora
        # then ends with every line once the pipe is read.
        read_end, write_end = os.pipe()
        fcntl.fcntl(write_end, fcntl.F_SETPIPE_SZ, 4096)
        os.set_blocking(write_end, False)
        filled = 0
        try:
            while True:
                filled += os.write(write_end, b"x" * 4096)
        except BlockingIOError:
            pass
        os.set_blocking(write_end, True)
        started = time.monotonic()
        player = self.desktop.start_player(extra=["--cursor-log"])
        try:
            run = self.desktop.start_velmora("--hide-taskbar", stdout=write_end)
        finally:
            os.close(write_end)
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 2)
            self.assertTrue(wait_until(lambda: not self.desktop.taskbar_visible(), 10))
            self.assertTrue(wait_until(lambda: "hidden" in cursor_states(player.log), 10),
                            log_lines(player.log))
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            player.wait(timeout=30)
        self.assertTrue(wait_until(self.desktop.taskbar_visible, 10))
        self.assertTrue(wait_until(lambda: not self.desktop.windows("PaddingWndClass"), 10))
        self.assertIsNone(run.poll())  # its lines are still to go out
        time.sleep(max(0.0, 30.0 - (time.monotonic() - started)))
        self.assertIsNone(run.poll())
        with os.fdopen(read_end, "rb") as pipe:
            data = pipe.read()
        run.wait(timeout=60)
        self.assertEqual(run.returncode, 0)
        self.assertEqual(data[:filled], b"x" * filled)
        lines = data[filled:].split(b"\r\n")
        self.assertEqual(lines[0], b"there are 1 monitors")
        self.assertEqual(lines[-3:], [b"done. waiting for MPlayer to finish", b"finished ...", b""])
        self.assertIn(b"adding black padding windows ...", lines)


class TwoScreens(harness.DesktopTest):
    screens = TWO

    def secondaries(self):
        return self.desktop.wintool("visible-all", "Shell_SecondaryTrayWnd")[1].split()

    def test_every_secondary_taskbar_and_only_those_it_hid(self):
        # Two secondary taskbars shown and one hidden before Velmora: the two hidden while it
        # waits and shown again after, the third left alone.
        maker = self.desktop.start_tool("make-windows", "Shell_SecondaryTrayWnd", "3", "2", "120000")
        self.assertEqual(maker.lines.readline(), "ready")
        self.assertEqual(sorted(self.secondaries()), ["0", "1", "1"])
        self.desktop.wintool("show", "Shell_traywnd")
        player = self.desktop.start_player()
        run = self.desktop.start_velmora("--hide-taskbar")
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 2)
            self.assertTrue(wait_until(lambda: self.secondaries() == ["0", "0", "0"], 5),
                            self.secondaries())
            self.assertFalse(self.desktop.taskbar_visible())
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
        status, out, err = finish_both(run, player)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(sorted(self.secondaries()), ["0", "1", "1"])
        self.assertTrue(self.desktop.taskbar_visible())
        maker.kill()
        maker.wait()

    def test_a_killed_velmora_leaves_no_taskbar_hidden(self):
        self.desktop.wintool("show", "Shell_traywnd")
        player = self.desktop.start_player()
        run = self.desktop.start_velmora("--hide-taskbar")
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 2)
            self.assertTrue(wait_until(lambda: not self.desktop.taskbar_visible(), 5))
            self.assertEqual(self.desktop.velmora_processes(), 2)  # Velmora and its guard
            # Killed while it waits, as a user would, not while its guard is still starting up
            # (on a busy machine a Wine process may take a second or two for that), nor while
            # Wine's explorer still works on the hide (about 2 s without a window manager: the
            # show would wait behind it).
            self.assertTrue(harness.wait_idle(harness.guard_pid()))
            time.sleep(2.5)
            watch = self.desktop.start_tool("wait-visible", "Shell_traywnd", "10000")
            self.assertEqual(watch.lines.readline(), "watching")
            # The watcher's clock is Wine's QueryPerformanceCounter: the monotonic clock.
            _, now = self.desktop.wintool("now")
            offset = float(now) - time.monotonic() * 1000.0
            killed = time.monotonic() * 1000.0 + offset
            os.kill(run.pid, signal.SIGKILL)
            shown = float(watch.lines.readline(timeout=10))
            print("taskbar shown %.1f ms after Velmora was killed" % (shown - killed))
            self.assertLess(shown - killed, 1000.0)
            run.wait(timeout=30)
            self.assertTrue(wait_until(lambda: self.desktop.velmora_processes() == 0, 2))
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            player.wait(timeout=30)

    def test_the_guard_outlives_taskkill(self):
        # The guard has an image name of its own and the shell for a parent: ending every
        # Velmora.exe, with or without its tree, leaves it to show the taskbar.
        # (Wine's taskkill knows no /t: the tree's end is not tried here.)
        for command in (["/f", "/im", "Velmora.exe"],):
            with self.subTest(command=command):
                self.desktop.wintool("show", "Shell_traywnd")
                player = self.desktop.start_player()
                run = self.desktop.start_velmora("--hide-taskbar")
                try:
                    self.desktop.wait_for_windows("PaddingWndClass", 2)
                    self.assertTrue(wait_until(lambda: not self.desktop.taskbar_visible(), 5))
                    self.assertEqual(self.desktop.wintool("count", "VelmoraGuard.exe")[1].strip(), "1")
                    start = time.monotonic()
                    killer = self.desktop.wine(["taskkill.exe"] + command,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    killer.wait(timeout=30)
                    self.assertTrue(wait_until(self.desktop.taskbar_visible, 5))
                    print("%s: taskbar shown %.0f ms after taskkill began"
                          % (" ".join(command), 1000 * (time.monotonic() - start)))
                    run.wait(timeout=30)
                    self.assertTrue(wait_until(lambda: self.desktop.velmora_processes() == 0, 3))
                finally:
                    self.desktop.wintool("close", harness.PLAYER_TITLE)
                    player.wait(timeout=30)

    def test_after_a_normal_end_the_guard_goes_too(self):
        player = self.desktop.start_player()
        run = self.desktop.start_velmora("--hide-taskbar")
        try:
            self.desktop.wait_for_windows("PaddingWndClass", 2)
            self.assertTrue(wait_until(lambda: self.desktop.velmora_processes() == 2, 5))
        finally:
            self.desktop.wintool("close", harness.PLAYER_TITLE)
        status, out, err = finish_both(run, player)
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(wait_until(lambda: self.desktop.velmora_processes() == 0, 1))

    def test_show_taskbar(self):
        maker = self.desktop.start_tool("make-windows", "Shell_SecondaryTrayWnd", "2", "0", "60000")
        self.assertEqual(maker.lines.readline(), "ready")
        self.desktop.wintool("hide", "Shell_traywnd")
        run = self.desktop.start_velmora("--show-taskbar")
        status, out, err = finish(run)
        self.assertEqual((status, out, err), (0, "", ""))
        self.assertTrue(self.desktop.taskbar_visible())
        self.assertEqual(self.secondaries(), ["1", "1"])
        maker.kill()
        maker.wait()


if __name__ == "__main__":
    harness.main()
