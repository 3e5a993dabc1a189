"""The X11 version's goals, measured with a real mpv on Xvfb with openbox and tint2:
  the end   the player killed -> the panel mapped again and the last black window gone, against
            a bare Xlib waiter (tests/x11/x11_probe) that only watches DestroyNotify and maps the
            panel, which it unmapped as Velmora hides it, in a run of its own taking turns with
            Velmora's, with the player as big as Velmora fits it: both are timed by the same
            observer; and beside each of Velmora's runs the same waiter mapping an
            override-redirect window of its own, which no window manager handles;
  the start velmora started -> its last black window mapped, less the two 1000 ms pauses of the
            placement;
  the wait  velmora's CPU time (the scheduler's, /proc) while it waits for a playing movie, and
            while --watch waits for a player.
Run after a native build:
  python3 bench/x11_bench.py --build build/native [--runs 10] [--idle-seconds 60]"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "x11"))
import test_players  # noqa: E402
from test_players import Display, wait_until  # noqa: E402

MPV = ["mpv", "--no-config", "--vo=x11", "--no-audio", "--loop=inf", "--osd-level=0",
       "--no-osc", "clip.mkv"]


def read_lines(process, until, timeout=30):
    """Lines of a process's output up to one that until() takes; all of them."""
    lines = []
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        line = process.stdout.readline()
        if not line:
            break
        lines.append(line)
        if until(line):
            break
    return lines


class Bench:
    def __init__(self, args):
        self.args = args
        self.velmora = os.path.join(args.build, "velmora")
        self.probe = os.path.join(args.build, "x11_probe")

    def display(self):
        return Display(self.args.work, (1280, 1024), [(0, 0, 1280, 1024)], True)

    def start_player(self, display, options=()):
        player = display.start(MPV[:-1] + list(options) + MPV[-1:], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        assert wait_until(lambda: display.window_id("clip.mkv - mpv") is not None
                          and display.mapped(display.window_id("clip.mkv - mpv")), 20)
        time.sleep(0.5)
        return player

    def observer(self, display, *windows):
        observer = display.start([self.probe, "observe"] + list(windows), stdout=subprocess.PIPE,
                                 text=True)
        assert observer.stdout.readline() == "ready\n"
        return observer

    def one_end(self):
        display = self.display()
        try:
            panel = int(display.window_id("tint2"), 16)
            player = self.start_player(display)
            window = display.window_id("clip.mkv - mpv")
            observer = self.observer(display, hex(panel))
            run = display.start([self.velmora, "--player-title-match", "* - mpv",
                                 "--hide-taskbar"], stdout=subprocess.PIPE, text=True)
            read_lines(run, lambda line: line.startswith("done. waiting"))
            waiter = display.start([self.probe, "waiter", window], stdout=subprocess.PIPE,
                                   text=True)
            assert waiter.stdout.readline() == "ready\n"
            time.sleep(0.5)
            killed = time.monotonic() * 1000.0
            player.kill()
            waited = float(waiter.stdout.readline().split()[0])
            run.wait(timeout=10)
            time.sleep(0.3)
            observer.kill()
            events = [line.split() for line in observer.stdout.read().splitlines()]
            padding = {e[2] for e in events if e[1] == "create" and e[3] == "1"}
            gone = [float(e[0]) for e in events if e[1] == "destroy" and e[2] in padding]
            mapped = [float(e[0]) for e in events
                      if e[1] == "map" and int(e[2], 16) == panel and float(e[0]) > killed]
            done = max(gone + mapped)
            return done - killed, waited - killed, len(mapped) == 1
        finally:
            display.close()

    def one_bare_end(self):
        """The bare waiter alone with the panel: the kill -> the panel's MapNotify. The player is
        as big as Velmora makes it (the monitor's width): a bigger window takes the server and
        the window manager longer to tear down."""
        display = self.display()
        try:
            panel = int(display.window_id("tint2"), 16)
            player = self.start_player(display, ["--geometry=1280x720+0+152"])
            window = display.window_id("clip.mkv - mpv")
            observer = self.observer(display, hex(panel))
            waiter = display.start([self.probe, "waiter", window, hex(panel)],
                                   stdout=subprocess.PIPE, text=True)
            assert waiter.stdout.readline() == "ready\n"
            time.sleep(0.5)
            killed = time.monotonic() * 1000.0
            player.kill()
            waiter.stdout.readline()
            time.sleep(0.3)
            observer.kill()
            events = [line.split() for line in observer.stdout.read().splitlines()]
            mapped = [float(e[0]) for e in events
                      if e[1] == "map" and int(e[2], 16) == panel and float(e[0]) > killed]
            return mapped[0] - killed
        finally:
            display.close()

    def one_start(self):
        display = self.display()
        try:
            self.start_player(display)
            observer = self.observer(display)
            started = time.monotonic() * 1000.0
            run = display.start([self.velmora, "--player-title-match", "* - mpv",
                                 "--hide-taskbar"], stdout=subprocess.PIPE, text=True)
            read_lines(run, lambda line: line.startswith("done. waiting"))
            time.sleep(0.3)
            run.terminate()
            run.wait(timeout=10)
            observer.kill()
            events = [line.split() for line in observer.stdout.read().splitlines()]
            shown = [float(e[0]) for e in events if e[1] == "map" and e[3] == "1"]
            return max(shown) - started - 2000.0
        finally:
            display.close()

    def idle(self, seconds, resident=False):
        """CPU a minute while the movie plays; with resident, of --watch while no player is
        there."""
        display = self.display()
        try:
            if not resident:
                self.start_player(display)
            words = ["--watch"] if resident else []
            run = display.start([self.velmora] + words + ["--player-title-match", "* - mpv",
                                 "--hide-taskbar"], stdout=subprocess.PIPE, text=True)
            ready = "waiting for MPlayer" if resident else "done. waiting"
            read_lines(run, lambda line: line.startswith(ready))
            time.sleep(2)  # the cursor hidden, everything settled

            def cpu_ms():
                # The scheduler's own count, in nanoseconds: /proc's ticks are 10 ms.
                with open("/proc/%d/schedstat" % run.pid) as stat:
                    return int(stat.read().split()[0]) / 1e6
            before = cpu_ms()
            time.sleep(seconds)
            used = cpu_ms() - before
            run.terminate()
            run.wait(timeout=10)
            return used * 60.0 / seconds
        finally:
            display.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/native")
    parser.add_argument("--work", default="/tmp/velmora-x11-bench")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--idle-seconds", type=int, default=60)
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    os.makedirs(args.work, exist_ok=True)
    os.chdir(args.work)
    if not os.path.exists("clip.mkv"):
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc=size=640x360:rate=25", "-t", "600", "-pix_fmt", "yuv420p",
                        "clip.mkv"], check=True)
    test_players.ARGS = args
    bench = Bench(args)

    ends, panels = [], []
    for _ in range(args.runs):
        ends.append(bench.one_end())
        panels.append(bench.one_bare_end())
    ours = [e[0] for e in ends]
    bare = [e[1] for e in ends]
    ratios = [e[0] / e[1] for e in ends if e[1] > 0]
    print("the end, %d runs each: velmora %.1f ms median (%.1f-%.1f); the bare waiter that maps "
          "the panel, in the runs between, %.1f ms median (%.1f-%.1f); ratio of the medians %.2f, "
          "run by run %.2f median (worst %.2f); the panel mapped again in %d of %d"
          % (len(ends), statistics.median(ours), min(ours), max(ours),
             statistics.median(panels), min(panels), max(panels),
             statistics.median(ours) / statistics.median(panels),
             statistics.median([o / p for o, p in zip(ours, panels)]),
             max(o / p for o, p in zip(ours, panels)), sum(1 for e in ends if e[2]), len(ends)))
    print("  beside velmora, the waiter that maps an override-redirect window: %.1f ms median "
          "(%.1f-%.1f), ratio %.2f median (worst %.2f)"
          % (statistics.median(bare), min(bare), max(bare), statistics.median(ratios),
             max(ratios)))
    starts = [bench.one_start() for _ in range(args.runs)]
    print("the start, %d runs: the last black window %.1f ms median (%.1f-%.1f) after the start, "
          "less the 2000 ms of pauses" % (len(starts), statistics.median(starts), min(starts),
                                          max(starts)))
    print("the wait: %.2f ms of CPU a minute (over %d s)"
          % (bench.idle(args.idle_seconds), args.idle_seconds))
    print("the resident waiting for a player: %.2f ms of CPU a minute (over %d s)"
          % (bench.idle(args.idle_seconds, resident=True), args.idle_seconds))


if __name__ == "__main__":
    main()
