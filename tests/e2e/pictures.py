"""The README's picture, made from the real exe so that it stays true: on a virtual two-monitor
desktop (white where nothing covers it), the stand-in player's movie fitted on the first monitor
with the black around it and on the second; a --blackout with the second monitor lit; and the
icon's menu of a --watch --tray resident. The three side by side in one PNG, each desktop's two
monitors apart by a grey gap."""

import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time

import harness
from harness import wait_until

HEIGHT = 300  # of each desktop in the picture


def shoot(desktop, path):
    subprocess.run(["import", "-display", desktop.display, "-window", "root", path], check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--picture", required=True)
    known = parser.parse_args()
    harness.configure(known.build)
    work = tempfile.mkdtemp(prefix="velmora-pictures-")
    movie, blackout, menu = (os.path.join(work, name) for name in ("movie.png", "blackout.png",
                                                                     "menu.png"))
    with harness.Desktop(((1280, 1024), (1920, 1080))) as desktop:
        # The movie: fitted on monitor 0, black around it and over monitor 1.
        player = desktop.start_player(client=(640, 480))
        run = desktop.start_velmora()
        desktop.wait_for_windows("PaddingWndClass", 3, run=run)
        if not harness.wait_for_output(run, "done. waiting"):
            return 1
        time.sleep(0.5)
        shoot(desktop, movie)
        desktop.wintool("close", harness.PLAYER_TITLE)
        harness.finish(run)
        player.wait(timeout=30)

        # The blackout: the cursor's monitor 1 lit, monitor 0 black.
        desktop.wintool("input", "move", "1900", "500")
        run = desktop.start_velmora("--blackout")
        desktop.wait_for_windows("PaddingWndClass", 1, run=run)
        time.sleep(0.5)
        shoot(desktop, blackout)
        os.kill(run.pid, signal.SIGINT)
        harness.finish(run)

        # The icon's menu, opened as the shell opens it (its mouse message posted).
        run = desktop.start_velmora("--watch", "--tray", "--hotkey", "ctrl+alt+b")
        if not wait_until(lambda: harness.wait_for_output(run, "waiting for MPlayer"), 30):
            return 1
        desktop.wintool("input", "move", "400", "300")
        desktop.wintool("post-all", "VelmoraSessionWndClass", "0x8001", "1", "0x205")
        if not wait_until(lambda: desktop.wintool("visible", "#32768")[1].strip() == "1", 10):
            return 1
        time.sleep(0.5)
        x, y, w, h = [win for win in desktop.windows("#32768") if win["visible"]][0]["rect"]
        shoot(desktop, menu)
        subprocess.run(["convert", menu, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", menu],
                       check=True)
        desktop.wintool("post-all", "VelmoraSessionWndClass", "0x111", "3", "0")
        harness.finish(run)

    # Each desktop as its two monitors with a grey gap between them, so that the black of one
    # is told from the other's; then the three side by side.
    for shot in (movie, blackout):
        subprocess.run(["convert", "-background", "grey60",
                        "(", shot, "-crop", "1280x1024+0+0", "+repage", "-bordercolor", "grey60",
                         "-border", "6", ")",
                        "(", shot, "-crop", "1920x1080+1280+0", "+repage", "-bordercolor",
                         "grey60", "-border", "6", ")",
                        "-gravity", "north", "+smush", "24", "-resize", "x%d" % HEIGHT, shot],
                       check=True)
    subprocess.run(["convert", "-background", "white",
                    movie, blackout,
                    "(", menu, "-gravity", "center", "-extent", "%dx%d" % (w + 24, HEIGHT), ")",
                    "-gravity", "north", "+smush", "24", known.picture], check=True)
    print("the picture: %s" % known.picture)
    return 0


if __name__ == "__main__":
    sys.exit(main())
