"""The X11 demo: velmora with a real mpv on a virtual desktop of two monitors (1280 x 1024 and
1920 x 1080) with openbox and tint2; the screenshot is taken while the black is up, the strip
below the smaller monitor, which no monitor shows, in grey."""

import argparse
import os
import signal
import subprocess
import sys
import time

import test_players
from test_players import Display, wait_until


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--velmora", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--screenshot", required=True)
    args, velmora_arguments = parser.parse_known_args()
    os.makedirs(args.work, exist_ok=True)
    clip = os.path.join(args.work, "movie.mkv")
    if not os.path.exists(clip):
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc=size=640x360:rate=25", "-t", "60", "-pix_fmt", "yuv420p",
                        clip + ".tmp.mkv"], check=True)
        os.rename(clip + ".tmp.mkv", clip)
    os.chdir(args.work)
    display = Display(args.work, (3200, 1080), [(0, 0, 1280, 1024), (1280, 0, 1920, 1080)], True)
    try:
        display.start(["mpv", "--no-config", "--vo=x11", "--no-audio", "--loop=inf",
                       "--osd-level=0", "--no-osc", "movie.mkv"],
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_until(lambda: display.window_id("movie.mkv - mpv") is not None, 20):
            sys.exit("mpv showed no window")
        time.sleep(0.5)
        words = velmora_arguments or ["--hide-taskbar"]
        run = display.start([os.path.abspath(args.velmora), "--player-title-match", "* - mpv"]
                            + words, stdout=subprocess.PIPE, text=True)
        lines = []
        for line in run.stdout:
            sys.stdout.write(line)
            lines.append(line)
            if line == "done. waiting for MPlayer to finish\n":
                break
        time.sleep(0.5)
        width, height, pixels = display.screenshot()
        # What lies outside both monitors is no screen at all: grey, as no monitor shows it.
        pixels = bytearray(pixels)
        for row in range(1024, height):
            pixels[row * width * 3:(row * width + 1280) * 3] = b"\x80" * (1280 * 3)
        ppm = os.path.join(args.work, "demo.ppm")
        with open(ppm, "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (width, height) + pixels)
        subprocess.run(["convert", ppm, args.screenshot], check=True)
        run.send_signal(signal.SIGINT)
        sys.stdout.write(run.stdout.read())
        status = run.wait(timeout=20)
        print("velmora ended with status %d; screenshot in %s" % (status, args.screenshot))
        sys.exit(status)
    finally:
        display.close()


if __name__ == "__main__":
    test_players.ARGS = None
    main()
