"""velmora on X11 against Debian's own players (mpv, mplayer, ffplay) on a clip that ffmpeg
makes: each found, fitted, black everywhere else on the screens (a white root shows what is not
covered), the panel hidden and back, the frame off and back, and the player's end, its kill or a
signal ending velmora with everything as it was. With openbox and tint2 and without a window
manager; one monitor and two (xrandr --setmonitor on one wide screen)."""

import argparse
import os
import signal
import socket
import subprocess
import sys
import time
import unittest

ARGS = None
CLIP_SIZE = (640, 360)


def wait_until(predicate, timeout, step=0.05):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(step)
    return predicate()


def fitted(monitor):
    """The clip's 16:9 fitted into the monitor, centred: where the movie must be."""
    x, y, w, h = monitor
    if h * CLIP_SIZE[0] <= w * CLIP_SIZE[1]:
        fw, fh = h * CLIP_SIZE[0] // CLIP_SIZE[1], h
    else:
        fw, fh = w, w * CLIP_SIZE[1] // CLIP_SIZE[0]
    return (x + (w - fw) // 2, y + (h - fh) // 2, fw, fh)


def start_server(command, env):
    """An X server that picks a free display itself: the process and its ":N"."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen(command + ["-displayfd", str(write_end)], pass_fds=(write_end,),
                               env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    return process, ":" + number.decode().strip()


class Display:
    """An Xvfb screen with a white root, split into monitors, with or without openbox and
    tint2."""

    def __init__(self, work, size, monitors, manager, nested=False):
        """nested: the desktop is an Xephyr in the Xvfb that draws its cursor into its
        picture, so that a screenshot of the Xvfb shows whether the cursor is shown."""
        self.work = work
        self.processes = []
        self.host_env = None
        self.server, display = start_server(
            ["Xvfb", "-screen", "0", "%dx%dx24" % size, "-nolisten", "tcp", "-noreset"],
            os.environ)
        self.env = dict(os.environ, DISPLAY=display)
        self.env.pop("WINDOWID", None)
        if nested:
            self.host_env = self.env
            nested_server, display = start_server(
                ["Xephyr", "-screen", "%dx%d" % size, "-nolisten", "tcp", "-noreset",
                 "-sw-cursor"], self.host_env)
            self.processes.append(nested_server)
            self.env = dict(self.env, DISPLAY=display)
        self.command(["xsetroot", "-solid", "white"])
        for index, (x, y, w, h) in enumerate(monitors):
            # The first takes the screen's output, so that the whole screen is no monitor.
            self.command(["xrandr", "--setmonitor", "m%d" % index,
                          "%d/%dx%d/%d+%d+%d" % (w, w // 4, h, h // 4, x, y),
                          "screen" if index == 0 else "none"])
        if manager:
            quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
            self.start(["openbox", "--sm-disable"], **quiet)
            assert wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.command(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), 10), "openbox did not start"
            self.start(["tint2"], **quiet)
            assert wait_until(lambda: self.window_id("tint2") is not None, 10), "no tint2"

    def command(self, words):
        return subprocess.run(words, env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=30).stdout

    def start(self, words, env=None, **kwargs):
        process = subprocess.Popen(words, env=dict(self.env, **(env or {})),
                                   stdin=subprocess.DEVNULL, start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.kill()
            process.wait()
        self.server.kill()
        self.server.wait()

    def window_id(self, name):
        """The id of the top-level client window of that title, or None."""
        for line in self.command(["xwininfo", "-root", "-tree"]).splitlines():
            words = line.split()
            if len(words) > 1 and words[0].startswith("0x") and ('"%s"' % name) in line:
                return words[0]
        return None

    def mapped(self, window):
        return "IsViewable" in self.command(["xwininfo", "-id", window])

    def property(self, window, name):
        done = subprocess.run(["xprop", "-id", window, name], env=self.env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=30)
        return (done.stdout + done.stderr).strip()

    def screenshot(self, host=False):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                              env=self.host_env if host else self.env,
                              capture_output=True, timeout=30).stdout
        fields, position = [], 0
        while len(fields) < 4:
            while data[position:position + 1].isspace():
                position += 1
            start = position
            while not data[position:position + 1].isspace():
                position += 1
            fields.append(data[start:position])
        width, height = int(fields[1]), int(fields[2])
        assert fields[0] == b"P6" and fields[3] == b"255", fields
        return width, height, data[position + 1:]


def screen_faults(shot, monitors, movie, kept=(), picture=True):
    """Rows of the monitors where something is neither black nor the movie, and (with picture)
    whether the movie's rectangle shows one; each row is checked in full."""
    width, _, pixels = shot
    faults = []
    mx, my, mw, mh = movie
    for index, (x, y, w, h) in enumerate(monitors):
        if index in kept:
            continue
        for row in range(y, y + h):
            start = (row * width + x) * 3
            line = pixels[start:start + w * 3]
            if my <= row < my + mh and mx < x + w and x < mx + mw:
                left = max(mx, x) - x
                right = min(mx + mw, x + w) - x
                parts = [line[:left * 3], line[right * 3:]]
            else:
                parts = [line]
            if any(part and max(part) > 24 for part in parts):
                faults.append((row, "monitor %d" % index))
    middle = (my + mh // 2) * width * 3
    shown = pixels[middle + mx * 3:middle + (mx + mw) * 3]
    if picture and (not shown or max(shown) <= 24):
        faults.append(("movie", "no picture"))
    return faults


class PlayerCase(unittest.TestCase):
    size = (1280, 1024)
    monitors = [(0, 0, 1280, 1024)]
    manager = False

    def setUp(self):
        self.display = Display(ARGS.work, self.size, self.monitors, self.manager)
        self.addCleanup(self.display.close)

    def start_player(self, words, title, env=None):
        player = self.display.start(words, env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        seen = []

        # Shown, and the same window for half a second: a player may make its window again as
        # its first frames come, more slowly on a busy machine.
        def settled():
            window = self.display.window_id(title)
            if window is None or not self.display.mapped(window):
                return False
            seen.append((time.monotonic(), window))
            first = [t for t, w in seen if w == window][0]
            return time.monotonic() - first >= 0.5
        self.assertTrue(wait_until(settled, 20), "%s showed no window" % words[0])
        return player

    def start_velmora(self, *arguments):
        out = open(os.path.join(ARGS.work, "velmora.out"), "w+")
        err = open(os.path.join(ARGS.work, "velmora.err"), "w+")
        run = self.display.start([ARGS.velmora] + list(arguments), stdout=out, stderr=err)
        run.out_file, run.err_file = out, err
        self.addCleanup(out.close)
        self.addCleanup(err.close)
        return run

    def output(self, run):
        run.out_file.flush()
        with open(run.out_file.name) as handle:
            return handle.read()

    def finish(self, run, timeout=20):
        run.wait(timeout=timeout)
        with open(run.err_file.name) as err:
            return run.returncode, self.output(run), err.read()

    def check_screen(self, movie, kept=(), picture=True):
        """The screen's faults, none wanted; a screenshot that has some is kept in the work
        folder under the test's name. movie: the rectangle that is not to be black."""
        shot = self.display.screenshot()
        faults = screen_faults(shot, self.monitors, movie, kept, picture)
        if faults:
            width, height, pixels = shot
            with open(os.path.join(ARGS.work, self.id().split(".")[-1] + ".ppm"), "wb") as f:
                f.write(b"P6\n%d %d\n255\n" % (width, height) + pixels)
        self.assertEqual(faults[:20], [])
        return shot

    def until_waiting(self, run):
        self.assertTrue(wait_until(lambda: "done. waiting for MPlayer to finish\n"
                                   in self.output(run), 20), self.output(run))
        time.sleep(0.3)  # the padding drawn

    def check_the_resident_takes_an_mpv_as_it_is_renamed(self):
        """The resident looks for players every 5 s; a window renamed to a player's title is
        told at once, also the player's own once its movie has ended (its title stopped
        matching)."""
        ipc = os.path.join(ARGS.work, "mpv.socket")
        run = self.start_velmora("--watch", "--player-title-match", "* - mpv")
        self.assertTrue(wait_until(lambda: "waiting for MPlayer ...\n" in self.output(run), 10))
        mpv = self.start_player(["mpv", "--no-config", "--vo=x11", "--no-audio", "--loop=inf",
                                 "--osd-level=0", "--no-osc", "--title=waiting",
                                 "--input-ipc-server=" + ipc, ARGS.clip], "waiting")
        self.assertNotIn("movie(size", self.output(run))
        with socket.socket(socket.AF_UNIX) as control:
            control.connect(ipc)
            for number, title in ((1, "one - mpv"), (2, "two - mpv")):
                control.sendall(b'{"command": ["set_property", "title", "%s"]}\n'
                                % title.encode())
                renamed = time.monotonic()
                self.assertTrue(wait_until(lambda: self.output(run).count(
                    "player: '%s'\n" % title) == 1, 10), self.output(run))
                self.assertLess(time.monotonic() - renamed, 2.5)
                self.assertTrue(wait_until(lambda: self.output(run).count(
                    "done. waiting for MPlayer to finish\n") == number, 20), self.output(run))
                # Its movie ends: the title matches no more for two seconds.
                control.sendall(b'{"command": ["set_property", "title", "mpv"]}\n')
                self.assertTrue(wait_until(lambda: self.output(run).count(
                    "waiting for MPlayer ...\n") == number + 1, 10), self.output(run))
        run.send_signal(signal.SIGINT)
        status, out, err = self.finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out.count("finished ...\n"), 2)
        self.assertIsNone(mpv.poll())

class WithoutAWindowManager(PlayerCase):

    def test_mpv_found_by_a_pattern_is_fitted_and_its_end_puts_everything_back(self):
        mpv = self.start_player(["mpv", "--no-config", "--vo=x11", "--no-audio", "--loop=inf",
                                 "--osd-level=0", "--no-osc", ARGS.clip], "clip.mkv - mpv")
        run = self.start_velmora("--player-title-match", "* - MPV")
        self.until_waiting(run)
        movie = fitted(self.monitors[0])
        self.check_screen(movie)
        mpv.send_signal(signal.SIGTERM)
        status, out, err = self.finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertIn("player: 'clip.mkv - mpv'\n", out)
        self.assertIn("MPlayer has a new position (0, 152, 1280, 720)\n", out)
        self.assertTrue(out.endswith("finished ...\n"))
        # The padding gone: the root's white is back.
        width, _, pixels = self.display.screenshot()
        self.assertEqual(pixels[:3], b"\xff\xff\xff")

    def test_an_mpv_that_names_itself_otherwise_has_ended_its_movie(self):
        # Found by a pattern, a player whose title has not matched for two seconds is done with
        # its movie (as a player that stays open after its film): velmora ends as at its close,
        # everything back, and the player plays on.
        ipc = os.path.join(ARGS.work, "mpv.socket")
        mpv = self.start_player(["mpv", "--no-config", "--vo=x11", "--no-audio", "--loop=inf",
                                 "--osd-level=0", "--no-osc", "--input-ipc-server=" + ipc,
                                 ARGS.clip], "clip.mkv - mpv")
        run = self.start_velmora("--player-title-match", "* - mpv")
        self.until_waiting(run)
        with socket.socket(socket.AF_UNIX) as control:
            control.connect(ipc)
            control.sendall(b'{"command": ["set_property", "title", "mpv"]}\n')
            renamed = time.monotonic()
            status, out, err = self.finish(run)
        ended = time.monotonic() - renamed
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.endswith("done. waiting for MPlayer to finish\nfinished ...\n"), out)
        self.assertGreater(ended, 1.5)
        self.assertLess(ended, 5)
        self.assertIsNone(mpv.poll())
        self.assertEqual(self.display.screenshot()[2][:3], b"\xff\xff\xff")

    def test_the_resident_takes_an_mpv_as_it_is_renamed(self):
        self.check_the_resident_takes_an_mpv_as_it_is_renamed()

    def test_a_signal_ends_velmora_and_the_player_plays_on(self):
        mplayer = self.start_player(["mplayer", "-vo", "x11", "-zoom", "-nosound",
                                     "-really-quiet", ARGS.clip], "MPlayer")
        run = self.start_velmora("--max-width", "960")
        self.until_waiting(run)
        movie = (0, 242, 960, 540)  # a box of 960 at the monitor's left, the movie centred in it
        self.check_screen(movie)
        run.send_signal(signal.SIGINT)
        status, out, err = self.finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.endswith("finished ...\n"))
        self.assertIsNone(mplayer.poll())
        self.assertEqual(self.display.screenshot()[2][:3], b"\xff\xff\xff")


class WithOpenbox(PlayerCase):
    manager = True

    def test_mplayer_by_its_title_with_the_panel_hidden_and_back_after_its_kill(self):
        panel = self.display.window_id("tint2")
        state = self.display.property(panel, "_NET_WM_STATE")
        self.assertIn("_NET_WM_STATE_ABOVE", state)
        place = self.display.command(["xwininfo", "-id", panel]).split("Absolute")[1:3]
        mplayer = self.start_player(["mplayer", "-vo", "x11", "-zoom", "-nosound",
                                     "-really-quiet", ARGS.clip], "MPlayer")
        run = self.start_velmora("--hide-taskbar")
        self.until_waiting(run)
        self.assertTrue(wait_until(lambda: not self.display.mapped(panel), 5))
        movie = fitted(self.monitors[0])
        self.check_screen(movie)
        mplayer.kill()
        status, out, err = self.finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.endswith("finished ...\n"))
        self.assertTrue(wait_until(lambda: self.display.mapped(panel), 5))
        self.assertEqual(self.display.property(panel, "_NET_WM_STATE"), state)
        self.assertEqual(self.display.command(["xwininfo", "-id", panel]).split("Absolute")[1:3],
                         place)


    def test_mplayer_that_makes_a_new_window_for_the_next_loop_is_followed(self):
        # mplayer destroys its window at the end of each file and each loop and makes another.
        mplayer = self.start_player(["mplayer", "-vo", "x11", "-zoom", "-nosound",
                                     "-really-quiet", "-loop", "2", ARGS.short_clip], "MPlayer")
        run = self.start_velmora("--follow")
        self.until_waiting(run)
        self.assertTrue(wait_until(lambda: "MPlayer made a new window: placed again\n"
                                   in self.output(run), 15), self.output(run))
        self.assertTrue(wait_until(lambda: self.output(run).count(
            "adding black padding windows ...\n") == 2, 5))
        time.sleep(0.3)
        self.check_screen(fitted(self.monitors[0]))
        mplayer.wait(timeout=20)
        status, out, err = self.finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.endswith("finished ...\n"))


    def test_a_maximized_mpv_is_fitted_by_its_movie_and_maximized_again(self):
        # openbox holds a maximized window where it is, and mpv letterboxes the clip in it.
        mpv = self.start_player(["mpv", "--no-config", "--vo=x11", "--no-audio", "--loop=inf",
                                 "--osd-level=0", "--no-osc", "--window-maximized=yes",
                                 ARGS.clip], "clip.mkv - mpv")
        window = self.display.window_id("clip.mkv - mpv")
        maximized = "_NET_WM_STATE_MAXIMIZED_VERT, _NET_WM_STATE_MAXIMIZED_HORZ"
        self.assertIn(maximized, self.display.property(window, "_NET_WM_STATE"))
        self.fitted_restored_then_maximized_again(window, maximized)
        mpv.kill()

    def fitted_restored_then_maximized_again(self, window, state, other=None):
        """A run on the maximized window: restored and fitted, then, after Ctrl+C, maximized
        again with state (and not other)."""
        run = self.start_velmora("--player-title-match", "* - mpv")
        self.until_waiting(run)
        self.assertIn("movie(size: %d x %d, aspect: 1.78)\n" % CLIP_SIZE, self.output(run))
        self.assertNotIn("MAXIMIZED", self.display.property(window, "_NET_WM_STATE"))
        self.check_screen(fitted(self.monitors[0]))
        run.send_signal(signal.SIGINT)
        status, out, err = self.finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(wait_until(
            lambda: state in self.display.property(window, "_NET_WM_STATE"), 5))
        if other is not None:
            self.assertNotIn(other, self.display.property(window, "_NET_WM_STATE"))

    def test_an_mpv_maximized_one_way_is_fitted_and_maximized_that_way_again(self):
        # openbox holds the side maximized at the work area's length; put back that way alone.
        for way, state, other in (("vert", "_NET_WM_STATE_MAXIMIZED_VERT", "HORZ"),
                                  ("horz", "_NET_WM_STATE_MAXIMIZED_HORZ", "VERT")):
            with self.subTest(way=way):
                mpv = self.start_player(["mpv", "--no-config", "--vo=x11", "--no-audio",
                                         "--loop=inf", "--osd-level=0", "--no-osc", ARGS.clip],
                                        "clip.mkv - mpv")
                window = self.display.window_id("clip.mkv - mpv")
                self.display.command([ARGS.probe, "maximize", window, way])
                self.assertTrue(wait_until(
                    lambda: state in self.display.property(window, "_NET_WM_STATE"), 5))
                self.fitted_restored_then_maximized_again(window, state, other)
                mpv.kill()
                mpv.wait()

    def test_a_minimized_mpv_gives_the_screens_back_until_it_is_restored(self):
        # A minimize is an unmap with WM_STATE Iconic: no end. The black and the hidden panel go,
        # and come back with the player.
        panel = self.display.window_id("tint2")
        mpv = self.start_player(["mpv", "--no-config", "--vo=x11", "--no-audio", "--loop=inf",
                                 "--osd-level=0", "--no-osc", ARGS.clip], "clip.mkv - mpv")
        window = self.display.window_id("clip.mkv - mpv")
        run = self.start_velmora("--player-title-match", "* - mpv", "--hide-taskbar")
        self.until_waiting(run)
        self.assertTrue(wait_until(lambda: not self.display.mapped(panel), 5))
        self.display.command([ARGS.probe, "iconify", window])
        self.assertTrue(wait_until(lambda: "MPlayer is minimized: padding hidden\n"
                                   in self.output(run), 5), self.output(run))
        self.assertTrue(wait_until(lambda: self.display.mapped(panel), 5))
        self.assertTrue(wait_until(lambda: self.display.screenshot()[2][:3] == b"\xff\xff\xff",
                                   5))
        self.assertIsNone(run.poll())
        self.display.command([ARGS.probe, "activate", window])
        self.assertTrue(wait_until(lambda: "MPlayer is back\n" in self.output(run), 5))
        self.assertTrue(wait_until(lambda: not self.display.mapped(panel), 5))
        time.sleep(0.3)  # the padding drawn
        self.check_screen(fitted(self.monitors[0]))
        mpv.kill()
        status, out, err = self.finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.endswith("finished ...\n"))
        self.assertTrue(wait_until(lambda: self.display.mapped(panel), 5))

    def test_an_mpv_minimized_before_the_start_is_restored_and_fitted(self):
        mpv = self.start_player(["mpv", "--no-config", "--vo=x11", "--no-audio", "--loop=inf",
                                 "--osd-level=0", "--no-osc", ARGS.clip], "clip.mkv - mpv")
        window = self.display.window_id("clip.mkv - mpv")
        self.display.command([ARGS.probe, "iconify", window])
        self.assertTrue(wait_until(lambda: not self.display.mapped(window), 5))
        run = self.start_velmora("--player-title-match", "* - mpv")
        self.until_waiting(run)
        self.assertTrue(self.display.mapped(window))
        self.assertNotIn("minimized", self.output(run))
        self.check_screen(fitted(self.monitors[0]))
        mpv.kill()
        status, out, err = self.finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.endswith("finished ...\n"))

    def test_show_taskbar_maps_a_panel_that_nobody_put_back(self):
        panel = self.display.window_id("tint2")
        self.start_player(["mpv", "--no-config", "--vo=x11", "--no-audio", "--loop=inf",
                           "--osd-level=0", "--no-osc", ARGS.clip], "clip.mkv - mpv")
        run = self.start_velmora("--player-title-match", "* - mpv", "--hide-taskbar")
        self.until_waiting(run)
        self.assertTrue(wait_until(lambda: not self.display.mapped(panel), 5))
        # Velmora and its guard killed together: nobody maps the panel again.
        os.killpg(run.pid, signal.SIGKILL)
        run.wait()
        time.sleep(0.5)
        self.assertFalse(self.display.mapped(panel))
        shown = subprocess.run([ARGS.velmora, "--show-taskbar"], env=self.display.env,
                               capture_output=True, text=True, timeout=10)
        self.assertEqual((shown.returncode, shown.stdout, shown.stderr), (0, "", ""))
        self.assertTrue(wait_until(lambda: self.display.mapped(panel), 5))

    def test_the_resident_serves_players_in_turn_and_alone(self):
        run = self.start_velmora("--watch", "--player-title-match", "* - mpv", "--hide-taskbar")
        self.assertTrue(wait_until(lambda: "waiting for MPlayer ...\n" in self.output(run), 10))
        # A second resident is refused.
        second = self.display.start([ARGS.velmora, "--watch"], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE, text=True)
        self.assertEqual(second.wait(timeout=10), 255)
        self.assertEqual(second.stderr.read(), "error: another Velmora already watches for "
                                               "players (process %d)\n" % run.pid)
        panel = self.display.window_id("tint2")
        for number in (1, 2):
            mpv = self.start_player(["mpv", "--no-config", "--vo=x11", "--no-audio",
                                     "--loop=inf", "--osd-level=0", "--no-osc", ARGS.clip],
                                    "clip.mkv - mpv")
            self.assertTrue(wait_until(lambda: self.output(run).count(
                "done. waiting for MPlayer to finish\n") == number, 20), self.output(run))
            time.sleep(0.3)
            self.check_screen(fitted(self.monitors[0]))
            self.assertFalse(self.display.mapped(panel))
            if number == 1:
                # A run of its own for the served player: one error line.
                single = self.display.start([ARGS.velmora, "--player-title-match", "* - mpv"],
                                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                            text=True)
                self.assertEqual(single.wait(timeout=10), 255)
                self.assertEqual(single.stderr.read(), "error: MPlayer is served by another "
                                                       "Velmora (process %d)\n" % run.pid)
            mpv.terminate()
            mpv.wait(timeout=10)
            self.assertTrue(wait_until(lambda: self.output(run).endswith(
                "finished ...\nwaiting for MPlayer ...\n"), 10), self.output(run))
            self.assertTrue(wait_until(lambda: self.display.mapped(panel), 5))
        run.send_signal(signal.SIGINT)
        status, out, err = self.finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out.count("finished ...\n"), 2)

    def test_the_resident_takes_an_mpv_as_it_is_renamed(self):
        self.check_the_resident_takes_an_mpv_as_it_is_renamed()

    def test_the_residents_log_can_be_renamed_while_it_runs(self):
        log = os.path.join(ARGS.work, "resident.log")
        for name in (log, log + ".1"):
            if os.path.exists(name):
                os.unlink(name)
        run = self.start_velmora("--watch", "--log", "resident.log")
        self.assertTrue(wait_until(lambda: os.path.exists(log) and
                                   "waiting for MPlayer ...\n" in open(log).read(), 10))
        os.rename(log, log + ".1")  # rotated: the next line makes the file again
        mplayer = self.start_player(["mplayer", "-vo", "x11", "-zoom", "-nosound",
                                     "-really-quiet", ARGS.clip], "MPlayer")
        self.assertTrue(wait_until(lambda: os.path.exists(log) and "done. waiting for MPlayer "
                                   "to finish\n" in open(log).read(), 20), self.output(run))
        mplayer.terminate()
        mplayer.wait(timeout=10)
        self.assertTrue(wait_until(lambda: open(log).read().endswith(
            "finished ...\nwaiting for MPlayer ...\n"), 10))
        run.send_signal(signal.SIGINT)
        status, out, err = self.finish(run)
        self.assertEqual((status, err), (0, ""))
        with open(log + ".1") as first, open(log) as second:
            self.assertEqual(first.read() + second.read(), out)

    def test_the_tray_menu_drives_the_resident(self):
        run = self.start_velmora("--watch", "--tray", "--player-title-match", "* - mpv")
        self.assertTrue(wait_until(lambda: self.geometry('("velmora" "Velmora")') is not None,
                                   10), self.output(run))

        def pick(row, text):
            # A click on the icon opens the menu; a click on the row picks it.
            x, y, w, h = self.geometry('("velmora" "Velmora")')
            self.display.command([ARGS.probe, "click", str(x + w // 2), str(y + h // 2)])
            self.assertTrue(wait_until(lambda: self.geometry('"VelmoraMenu"') is not None, 5))
            mx, my, mw, mh = self.geometry('"VelmoraMenu"')
            self.display.command([ARGS.probe, "click", str(mx + 40), str(my + 1 + row * 20 + 10)])
            self.assertTrue(wait_until(lambda: text in self.output(run), 10), self.output(run))
            self.assertTrue(wait_until(lambda: self.geometry('"VelmoraMenu"') is None, 5))

        pick(2, "blacked out: none; lit: monitor 0\n")
        pick(2, "the screens are lit again\n")
        pick(0, "paused: no new player until Resume\n")
        mpv = self.start_player(["mpv", "--no-config", "--vo=x11", "--no-audio", "--loop=inf",
                                 "--osd-level=0", "--no-osc", ARGS.clip], "clip.mkv - mpv")
        time.sleep(1.5)
        self.assertNotIn("movie(size", self.output(run))  # paused: not served
        pick(1, "done. waiting for MPlayer to finish\n")
        # The black covers the panel and its icon while the movie plays (the hotkey is the way
        # then); the movie's end gives them back.
        mpv.terminate()
        mpv.wait(timeout=10)
        self.assertTrue(wait_until(lambda: self.output(run).endswith(
            "finished ...\nwaiting for MPlayer ...\n"), 10), self.output(run))
        pick(3, "finished ...\nwaiting for MPlayer ...\n")
        status, out, err = self.finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertIn("resumed\n", out)
        self.assertIsNone(self.geometry('("velmora" "Velmora")'))

    def geometry(self, marker):
        """The absolute rectangle of the first window whose line in the tree holds marker."""
        for line in self.display.command(["xwininfo", "-root", "-tree"]).splitlines():
            if marker in line:
                size, absolute = line.split()[-2:]
                w, h = (int(v) for v in size.split("+")[0].split("x"))
                x, y = (int(v) for v in absolute.lstrip("+").split("+"))
                return x, y, w, h
        return None

    def test_a_killed_velmora_leaves_the_panel_and_the_frame_to_its_guard(self):
        panel = self.display.window_id("tint2")
        state = self.display.property(panel, "_NET_WM_STATE")
        self.start_player(["mpv", "--no-config", "--vo=x11", "--no-audio", "--loop=inf",
                           "--osd-level=0", "--no-osc", ARGS.clip], "clip.mkv - mpv")
        run = self.start_velmora("--player-title-match", "* - mpv", "--hide-taskbar",
                                 "--borderless")
        self.until_waiting(run)
        window = self.display.window_id("clip.mkv - mpv")  # the one served
        self.assertTrue(wait_until(lambda: not self.display.mapped(panel), 5))
        self.assertTrue(wait_until(lambda: "= 0, 0, 0, 0" in self.display.property(
            window, "_NET_FRAME_EXTENTS"), 5), self.display.property(window, "_NET_FRAME_EXTENTS"))
        run.kill()
        run.wait()
        # The server takes the padding and the cursor's hiding with the connection; the guard
        # maps the panel with its state and gives the frame back.
        self.assertTrue(wait_until(lambda: self.display.mapped(panel), 5))
        self.assertEqual(self.display.property(panel, "_NET_WM_STATE"), state)
        self.assertTrue(wait_until(lambda: "= 1, 1, 20, 5" in self.display.property(
            window, "_NET_FRAME_EXTENTS"), 5))
        self.assertIn("not found", self.display.property(window, "_MOTIF_WM_HINTS"))
        self.assertTrue(wait_until(lambda: "velmora" not in self.display.command(
            ["ps", "-eo", "comm"]).split(), 5))
        self.assertEqual(self.display.screenshot()[2][:3], b"\xff\xff\xff")


    def test_a_program_brought_forward_shows_over_the_black(self):
        self.start_player(["mpv", "--no-config", "--vo=x11", "--no-audio", "--loop=inf",
                           "--osd-level=0", "--no-osc", ARGS.clip], "clip.mkv - mpv")
        player = self.display.window_id("clip.mkv - mpv")
        run = self.start_velmora("--player-title-match", "* - mpv")
        self.until_waiting(run)
        movie = fitted(self.monitors[0])
        self.check_screen(movie)
        # A note in the black band above the movie takes the focus as it comes.
        self.display.start(["xmessage", "-geometry", "300x60+40+20", "-bg", "white",
                            "a note over the black"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        self.assertTrue(wait_until(lambda: "another program is in front: black windows behind "
                                   "it\n" in self.output(run), 10), self.output(run))
        time.sleep(0.3)
        width, _, pixels = self.display.screenshot()
        row = (50 * width) * 3
        self.assertGreater(max(pixels[row + 60 * 3:row + 300 * 3]), 200)  # the note, white
        # The movie brought forward: the black over everything again.
        self.display.command([ARGS.probe, "activate", player])
        self.assertTrue(wait_until(lambda: "MPlayer is in front again\n" in self.output(run),
                                   10), self.output(run))
        time.sleep(0.3)
        self.check_screen(movie)
        run.send_signal(signal.SIGINT)
        self.assertEqual(self.finish(run)[:1], (0,))


class TheCursor(PlayerCase):
    """The cursor as the person sees it: Xephyr draws the nested desktop's cursor into its
    picture, which the screenshot of the Xvfb around it shows."""

    def setUp(self):
        self.display = Display(ARGS.work, self.size, self.monitors, False, nested=True)
        self.addCleanup(self.display.close)

    def cursor_shown(self):
        # The pointer rests at (100, 100), in the black above the movie: its arrow's white
        # outline, or nothing.
        width, _, pixels = self.display.screenshot(host=True)
        return any(max(pixels[(row * width + 95) * 3:(row * width + 130) * 3]) > 200
                   for row in range(95, 135))

    def test_hidden_while_the_mouse_is_still_shown_when_it_moves_and_at_the_end(self):
        self.display.command(["xsetroot", "-cursor_name", "left_ptr"])
        self.start_player(["mpv", "--no-config", "--vo=x11", "--no-audio", "--loop=inf",
                           "--osd-level=0", "--no-osc", ARGS.clip], "clip.mkv - mpv")
        self.display.command([ARGS.probe, "move", "100", "100"])
        run = self.start_velmora("--player-title-match", "* - mpv")
        self.until_waiting(run)
        self.assertTrue(wait_until(lambda: not self.cursor_shown(), 5))
        self.display.command([ARGS.probe, "move", "101", "101"])
        self.assertTrue(wait_until(self.cursor_shown, 5))
        # Still for the second that --cursor-autohide gives by default: hidden again.
        self.assertTrue(wait_until(lambda: not self.cursor_shown(), 5))
        run.send_signal(signal.SIGINT)
        self.assertEqual(self.finish(run)[0], 0)
        self.assertTrue(wait_until(self.cursor_shown, 5))


class TwoMonitorsWithOpenbox(PlayerCase):
    size = (3200, 1080)
    monitors = [(0, 0, 1280, 1024), (1280, 0, 1920, 1080)]
    manager = True

    def test_ffplay_borderless_on_the_second_monitor_the_first_black(self):
        # SDL refuses a screen split by xrandr unless it leaves XRandR aside.
        ffplay = self.start_player(["ffplay", "-an", "-loglevel", "quiet", "-loop", "0",
                                    ARGS.clip], "clip.mkv", env={"SDL_VIDEO_X11_XRANDR": "0"})
        window = self.display.window_id("clip.mkv")
        hints = self.display.property(window, "_MOTIF_WM_HINTS")
        run = self.start_velmora("--mplayer-wnd-name", "clip.mkv", "--run-on", "1",
                                 "--borderless")
        self.until_waiting(run)
        self.assertIn("_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0",
                      self.display.property(window, "_NET_FRAME_EXTENTS"))
        movie = fitted(self.monitors[1])
        self.check_screen(movie)
        run.send_signal(signal.SIGTERM)
        status, out, err = self.finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertIn("monitor(id: 1, name: 'm1', size: 1920 x 1080, position: (1280, 0)", out)
        self.assertIsNone(ffplay.poll())
        self.assertEqual(self.display.property(window, "_MOTIF_WM_HINTS"), hints)
        self.assertTrue(wait_until(lambda: "= 1, 1, 20, 5" in self.display.property(
            window, "_NET_FRAME_EXTENTS"), 5))

    def test_a_blackout_lights_the_pointers_monitor_until_its_hotkey(self):
        # Another program's hotkey first: one warning, and the run goes on without it.
        holder = self.display.start([ARGS.probe, "hold", "b"], stdout=subprocess.PIPE,
                                    text=True)
        self.assertEqual(holder.stdout.readline(), "ready\n")
        run = self.start_velmora("--blackout", "--hotkey", "ctrl+alt+b", "--hide-taskbar")
        self.assertTrue(wait_until(lambda: "blacked out:" in self.output(run), 10))
        run.send_signal(signal.SIGINT)
        status, out, err = self.finish(run)
        self.assertEqual((status, err), (0, "warning: the hotkey Ctrl+Alt+B is held by another "
                                            "program: Velmora goes on without it\n"))
        holder.kill()
        holder.wait()
        # The pointer starts at the screen's centre (1600, 540): on monitor 1, which stays lit.
        panel = self.display.window_id("tint2")
        run = self.start_velmora("--blackout", "--hotkey", "ctrl+alt+b", "--hide-taskbar")
        self.assertTrue(wait_until(lambda: "blacked out: monitor 0; lit: monitor 1\n"
                                   in self.output(run), 10), self.output(run))
        self.assertTrue(wait_until(lambda: not self.display.mapped(panel), 5))
        time.sleep(0.3)
        width, _, pixels = self.check_screen(movie=(1280, 0, 1920, 1080), picture=False)
        middle = (540 * width + 2240) * 3
        self.assertEqual(pixels[middle:middle + 3], b"\xff\xff\xff")  # lit: the root
        self.display.command([ARGS.probe, "press", "b"])
        status, out, err = self.finish(run)
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.endswith("the screens are lit again\n"))
        self.assertTrue(wait_until(lambda: self.display.mapped(panel), 5))
        self.assertEqual(self.display.screenshot()[2][:3], b"\xff\xff\xff")

    def test_a_monitor_that_goes_gives_the_movie_to_monitor_zero(self):
        self.start_player(["mpv", "--no-config", "--vo=x11", "--no-audio", "--loop=inf",
                           "--osd-level=0", "--no-osc", ARGS.clip], "clip.mkv - mpv")
        run = self.start_velmora("--player-title-match", "* - mpv", "--run-on", "1")
        self.until_waiting(run)
        self.check_screen(fitted(self.monitors[1]))
        self.display.command(["xrandr", "--delmonitor", "m1"])
        self.assertTrue(wait_until(lambda: self.output(run).count(
            "adding black padding windows ...\n") == 2, 10), self.output(run))
        self.assertIn("monitor 1 is gone: running on monitor 0\n", self.output(run))
        time.sleep(0.3)
        self.monitors = self.monitors[:1]
        self.check_screen(fitted(self.monitors[0]))
        run.send_signal(signal.SIGINT)
        self.assertEqual(self.finish(run)[0], 0)

    def test_a_kept_monitor_stays_lit(self):
        self.start_player(["mpv", "--no-config", "--vo=x11", "--no-audio", "--loop=inf",
                           "--osd-level=0", "--no-osc", ARGS.clip], "clip.mkv - mpv")
        run = self.start_velmora("--player-title-match", "*mpv", "--keep-running", "1")
        self.until_waiting(run)
        movie = fitted(self.monitors[0])
        shot = self.check_screen(movie, kept=(1,))
        width, _, pixels = shot
        middle = (540 * width + 2240) * 3
        self.assertEqual(pixels[middle:middle + 3], b"\xff\xff\xff")  # the root, uncovered
        run.send_signal(signal.SIGINT)
        self.assertEqual(self.finish(run)[0], 0)


class CommandLine(unittest.TestCase):
    """What velmora says before any desktop, and where X11 cannot do what was asked."""

    def run_velmora(self, *arguments, env=None):
        done = subprocess.run([ARGS.velmora] + list(arguments), capture_output=True,
                              env=env if env is not None else os.environ, timeout=30)
        return done.returncode, done.stdout, done.stderr.decode()

    def test_help_and_version(self):
        data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
        expected = b""
        for name in ("usage.txt", "usage-more.txt"):
            with open(os.path.join(data, name), "rb") as usage:
                expected += usage.read()  # a terminal's line ends: as they are
        self.assertEqual(self.run_velmora("--help"), (0, expected, ""))
        status, out, err = self.run_velmora("--version")
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.startswith(b"Velmora "), out)

    def test_no_desktop_and_what_x11_has_not(self):
        bare = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.assertEqual(self.run_velmora(env=bare),
                         (255, b"", "error: no X11 display: DISPLAY is not set\n"))
        self.assertEqual(self.run_velmora(env=dict(bare, WAYLAND_DISPLAY="wayland-0")),
                         (255, b"", "error: this is a Wayland session without X11 (DISPLAY is "
                                    "not set): Velmora needs an X11 desktop\n"))
        self.assertEqual(self.run_velmora(env=dict(bare, DISPLAY=":999")),
                         (255, b"", "error: cannot open the X11 display ':999'\n"))
        self.assertEqual(self.run_velmora("--taskbar-guard", "1:2:3", env=bare),
                         (255, b"", "error: --taskbar-guard is for Windows: on X11 velmora starts "
                                    "its guard itself\n"))
        display = Display(ARGS.work, (800, 600), [(0, 0, 800, 600)], False)
        try:
            self.assertEqual(self.run_velmora("--watch", "--tray", env=display.env),
                             (255, b"", "error: --tray needs a notification area (an XEmbed "
                                        "system tray), and this desktop has none\n"))
            self.assertEqual(self.run_velmora("--mplayer-wnd-name", "nobody", env=display.env)[2],
                             "error: MPlayer is not running\n")
        finally:
            display.close()


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--velmora", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--probe", required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.probe = os.path.abspath(ARGS.probe)
    ARGS.velmora = os.path.abspath(ARGS.velmora)
    os.makedirs(ARGS.work, exist_ok=True)
    ARGS.clip = os.path.join(ARGS.work, "clip.mkv")
    if not os.path.exists(ARGS.clip):
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc=size=%dx%d:rate=25" % CLIP_SIZE, "-t", "60", "-pix_fmt",
                        "yuv420p", ARGS.clip + ".tmp.mkv"], check=True)
        os.rename(ARGS.clip + ".tmp.mkv", ARGS.clip)
    ARGS.short_clip = os.path.join(ARGS.work, "short.mkv")
    if not os.path.exists(ARGS.short_clip):
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc=size=%dx%d:rate=25" % CLIP_SIZE, "-t", "5", "-pix_fmt",
                        "yuv420p", ARGS.short_clip + ".tmp.mkv"], check=True)
        os.rename(ARGS.short_clip + ".tmp.mkv", ARGS.short_clip)
    os.chdir(ARGS.work)  # the players are given the clip's name alone: their titles hold it
    ARGS.clip, ARGS.short_clip = "clip.mkv", "short.mkv"
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
