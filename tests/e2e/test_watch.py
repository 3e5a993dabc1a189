"""--watch under Wine: players that come one after another are each padded and released, with
the taskbar back between them; Ctrl+C then ends Velmora with status 0 and nothing left hidden."""

import os
import signal
import subprocess
import time

import harness
from harness import finish, movie_rect, screen_faults, wait_until

MONITOR = (0, 0, 1280, 1024)


class Watch(harness.DesktopTest):

    def output(self, run):
        with open(run.out_file.name, "rb") as out:
            return harness.decode_output(out.read())

    def test_three_players_in_turn_then_ctrl_c(self):
        self.desktop.wintool("show", "Shell_traywnd")
        run = self.desktop.start_velmora("--watch", "--hide-taskbar",
                                         "--player-title-match", "* - mpv")
        try:
            self.assertTrue(wait_until(lambda: "waiting for MPlayer" in self.output(run), 30))
            for number in range(1, 4):
                title = "movie%d.mkv - mpv" % number
                runs_before = self.output(run).count("there are 1 monitors")
                player = self.desktop.start_player(title=title, client=(640, 360 + 40 * number))
                try:
                    self.assertTrue(wait_until(
                        lambda: self.output(run).count("there are 1 monitors") > runs_before, 10))
                    self.desktop.wait_for_windows("PaddingWndClass", 1, run=run)
                    # On the player's own clock: just before its ShowWindow, and the first move.
                    lines = harness.log_lines(player.log)
                    showing = [float(l.split()[1]) for l in lines if l.startswith("showing ")]
                    moved = [float(l.split()[1]) for l in lines if l.startswith("moved-at ")]
                    print("player %d moved %.1f ms after it showed its window"
                          % (number, moved[0] - showing[0]))
                    self.assertTrue(harness.wait_for_output(run, "player: '%s'" % title))
                    self.assertTrue(wait_until(lambda: not self.desktop.taskbar_visible(), 10))
                    time.sleep(0.5)
                    faults = screen_faults(self.desktop.screenshot(), [MONITOR],
                                           movie_rect(player.log))
                    self.assertEqual(faults, [])
                finally:
                    self.desktop.wintool("close", title)
                    player.wait(timeout=30)
                # Released: the taskbar back, no black window, Velmora waiting for the next.
                self.assertTrue(wait_until(self.desktop.taskbar_visible, 10))
                self.assertTrue(wait_until(lambda: not self.desktop.windows("PaddingWndClass"), 10))
                self.assertTrue(wait_until(
                    lambda: self.output(run).endswith("finished ...\nwaiting for MPlayer ...\n"),
                    10))
                self.assertIsNone(run.poll())
            # Wine turns SIGINT to a console program into CTRL_C_EVENT for its handlers.
            os.kill(run.pid, signal.SIGINT)
            status, out, err = finish(run)
        finally:
            if run.poll() is None:
                run.kill()
        # A status of -9 was seen once in CI and never here: what it said then tells more.
        self.assertEqual((status, err), (0, ""), out)
        self.assertEqual(out.count("finished ...\n"), 3)
        self.assertEqual(out.count("waiting for MPlayer ...\n"), 4)
        self.assertTrue(self.desktop.taskbar_visible())
        self.assertTrue(wait_until(lambda: self.desktop.velmora_processes() == 0, 5))

    def test_the_log_can_be_renamed_and_deleted_while_it_runs(self):
        # Each line opens the log for itself, shared: Windows' own rename and delete work while
        # the resident runs, and the next line makes the file again.
        log = os.path.join(self.desktop.work, "resident.log")
        windows_log = "Z:" + log.replace("/", "\\")

        def logged(text):
            if not os.path.exists(log):
                return False
            with open(log) as handle:
                return text in handle.read()

        run = self.desktop.start_velmora("--watch", "--log", windows_log)
        try:
            self.assertTrue(wait_until(lambda: logged("waiting for MPlayer"), 30))
            for command in (["ren", windows_log, "resident.log.1"], ["del", windows_log]):
                done = self.desktop.wine(["cmd.exe", "/c"] + command, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
                self.assertEqual(done.wait(timeout=60), 0, command)
                self.assertFalse(os.path.exists(log), command)
                player = self.desktop.start_player()
                try:
                    self.desktop.wait_for_windows("PaddingWndClass", 1, run=run)
                finally:
                    self.desktop.wintool("close", harness.PLAYER_TITLE)
                    player.wait(timeout=30)
                self.assertTrue(wait_until(lambda: logged("finished ..."), 20), command)
            with open(log + ".1") as renamed:
                self.assertIn("waiting for MPlayer", renamed.read())
            os.kill(run.pid, signal.SIGINT)
            status, out, err = finish(run)
            self.assertEqual((status, err), (0, ""))
        finally:
            if run.poll() is None:
                run.kill()

    def test_the_tray_icon_and_its_commands(self):
        # The icon is taken (no warning), and the menu's commands work when they come as the
        # icon window's messages: Pause, Resume, then Exit ends Velmora with status 0. The shell
        # saying "TaskbarCreated" has the icon added again.
        run = self.desktop.start_velmora("--watch", "--tray", "--player-title-match", "* - mpv")
        try:
            self.assertTrue(wait_until(lambda: "waiting for MPlayer" in self.output(run), 30))
            for command, line in ((1, "paused: no new player until Resume\n"), (2, "resumed\n")):
                code, _ = self.desktop.wintool("post", "VelmoraSessionWndClass", "0x111",
                                               str(command), "0")
                self.assertEqual(code, 0)
                self.assertTrue(wait_until(lambda: self.output(run).endswith(line), 10),
                                self.output(run))
            self.desktop.wintool("broadcast", "TaskbarCreated")
            time.sleep(0.5)
            self.assertIsNone(run.poll())
            self.desktop.wintool("post", "VelmoraSessionWndClass", "0x111", "3", "0")
            status, out, err = finish(run)
        finally:
            if run.poll() is None:
                run.kill()
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out, "waiting for MPlayer ...\npaused: no new player until Resume\n"
                              "resumed\n")

    def test_the_tray_menu_holds_nothing_up_and_gives_the_keys_back(self):
        # The icon's menu (its mouse message posted as the shell posts it) opens over the movie:
        # its window has the keys and the black stays in front; Pause picked with the mouse
        # gives the keys back to the player. Open again, the player's end is seen while it is
        # open, and Exit, asked for meanwhile, ends Velmora with the menu.
        run = self.desktop.start_velmora("--watch", "--tray")
        player = None
        try:
            self.assertTrue(wait_until(lambda: "waiting for MPlayer" in self.output(run), 30))
            player = self.desktop.start_player()
            self.assertTrue(harness.wait_for_output(run, "done. waiting"))
            self.assertTrue(wait_until(
                lambda: self.desktop.wintool("foreground")[1].strip() == "StandInPlayer", 10))

            def open_menu():
                code, _ = self.desktop.wintool("post-all", "VelmoraSessionWndClass", "0x8001",
                                               "1", "0x205")
                self.assertEqual(code, 0)
                self.assertTrue(wait_until(lambda: self.desktop.wintool(
                    "visible", "#32768")[1].strip() == "1", 10), self.output(run))
                return [w for w in self.desktop.windows("#32768") if w["visible"]][0]

            menu = open_menu()
            self.assertEqual(self.desktop.wintool("foreground")[1].strip(), "VelmoraMenuWndClass")
            time.sleep(0.5)
            self.assertNotIn("another program is in front", self.output(run))
            code, _ = self.desktop.wintool("until-order", "PaddingWndClass", harness.PLAYER_TITLE,
                                           "above", "1000")
            self.assertEqual(code, 0)
            x, y, w, h = menu["rect"]
            self.desktop.wintool("input", "click", str(x + w // 2), str(y + 10))
            self.assertTrue(wait_until(
                lambda: self.output(run).endswith("paused: no new player until Resume\n"), 10),
                self.output(run))
            self.assertTrue(wait_until(
                lambda: self.desktop.wintool("foreground")[1].strip() == "StandInPlayer", 10))
            self.assertNotEqual(self.desktop.wintool("visible", "#32768")[1].strip(), "1")

            open_menu()
            self.desktop.wintool("close", harness.PLAYER_TITLE)
            player.wait(timeout=30)
            player = None
            self.assertTrue(wait_until(lambda: "finished ..." in self.output(run), 5),
                            self.output(run))
            self.assertEqual(self.desktop.wintool("visible", "#32768")[1].strip(), "1")
            self.desktop.wintool("post-all", "VelmoraSessionWndClass", "0x111", "3", "0")
            status, out, err = finish(run)
            self.assertEqual((status, err), (0, ""))
            self.assertEqual(self.desktop.windows("VelmoraMenuWndClass"), [])
            self.assertNotEqual(self.desktop.wintool("visible", "#32768")[1].strip(), "1")
        finally:
            if player is not None:
                self.desktop.wintool("close", harness.PLAYER_TITLE)
                player.wait(timeout=30)
            if run.poll() is None:
                run.kill()


class TwoScreens(harness.DesktopTest):
    screens = ((1280, 1024), (1920, 1080))

    def test_a_player_the_resident_serves_is_not_served_twice(self):
        # A resident on monitor 0 serves the player; a run of the user's own for monitor 1 is
        # refused, naming the resident, and the movie stays in sight; a second resident is
        # refused too.
        resident = self.desktop.start_velmora("--watch", "--run-on", "0")
        player = None
        try:
            self.assertTrue(wait_until(
                lambda: "waiting for MPlayer" in harness.written(resident.out_file), 30))
            player = self.desktop.start_player()
            self.assertTrue(harness.wait_for_output(resident, "done. waiting"))
            second = self.desktop.start_velmora("--run-on", "1")
            status, out, err = finish(second)
            self.assertEqual(status, -1)
            self.assertRegex(err, r"^error: MPlayer is served by another Velmora \(process \d+\)\n$")
            again = self.desktop.start_velmora("--watch")
            status, out, err = finish(again)
            self.assertEqual((status, out), (-1, ""))
            self.assertRegex(err, r"^error: another Velmora already watches for players "
                                  r"\(process \d+\)\n$")
            time.sleep(0.5)
            faults = screen_faults(self.desktop.screenshot(), [(0, 0, 1280, 1024)],
                                   movie_rect(player.log))
            self.assertEqual(faults, [])
        finally:
            if player is not None:
                self.desktop.wintool("close", harness.PLAYER_TITLE)
                player.wait(timeout=30)
            os.kill(resident.pid, signal.SIGINT)
            finish(resident)


if __name__ == "__main__":
    harness.main()
