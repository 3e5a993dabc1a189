"""The demo: a virtual two-monitor desktop, the stand-in player playing on it, Velmora.exe run
with the given options, a screenshot while the padding is up, then the player closed."""

import argparse
import subprocess
import sys
import time

import harness


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--screenshot", required=True)
    known, velmora_options = parser.parse_known_args()
    build = known.build
    harness.configure(build)

    print("starting a virtual desktop of two monitors, 1280 x 1024 and 1920 x 1080 ...")
    with harness.Desktop(((1280, 1024), (1920, 1080))) as desktop:
        player = desktop.start_player(client=(640, 480))
        print("the stand-in player plays a 640 x 480 movie; running: Velmora.exe %s"
              % " ".join(velmora_options))
        run = desktop.start_velmora(*velmora_options)
        # The padding follows the placement's two pauses; a run without padding is looked at
        # when they are over.
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline and run.poll() is None:
            if desktop.windows("PaddingWndClass"):
                break
            time.sleep(0.2)
        if run.poll() is None:
            time.sleep(0.5)
            shot = subprocess.run(["import", "-display", desktop.display, "-window", "root",
                                   known.screenshot], check=False)
            saved = shot.returncode == 0
        else:
            saved = False
        desktop.wintool("close", harness.PLAYER_TITLE)
        print("closed the player; Velmora tears down (Wine takes about 2 s per window) ...")
        status, out, err = harness.finish(run, timeout=180)
        player.wait(timeout=30)
    sys.stdout.write("---- Velmora's output ----\n" + out + err + "---- exit status %d ----\n" % status)
    if saved:
        print("screenshot of the padded desktop: %s" % known.screenshot)
    return status if status >= 0 else 1


if __name__ == "__main__":
    sys.exit(main())
