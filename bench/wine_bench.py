"""Velmora.exe under Wine with the stand-in player, one run at a time. Prints figures; asserts
nothing.

  python3 bench/wine_bench.py --build build/windows [--runs 5] [--wait-seconds 30]
"""

import argparse
import glob
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402


def cpu_ms(pid):
    """CPU time of all threads of a Linux process, from the scheduler's nanosecond counters."""
    total = 0
    for path in glob.glob("/proc/%d/task/*/schedstat" % pid):
        try:
            with open(path) as stat:
                total += int(stat.read().split()[0])
        except OSError:
            pass
    return total / 1e6


def main_thread_cpu_ms(pid):
    with open("/proc/%d/schedstat" % pid) as stat:
        return int(stat.read().split()[0]) / 1e6


def peak_rss_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--wait-seconds", type=float, default=30)
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    harness.configure(build)

    to_padding, taskbar_back, peaks = [], [], []
    with harness.Desktop() as desktop:
        desktop.wintool("show", "Shell_traywnd")
        for _ in range(options.runs):
            player = desktop.start_player()
            watcher = desktop.start_tool("wait-count", "PaddingWndClass", "2", "30000")
            assert watcher.lines.readline() == "watching"
            run = desktop.start_velmora("--hide-taskbar")
            shown = float(watcher.lines.readline())
            watcher.wait()
            _, started = desktop.wintool("started", "Velmora.exe")
            to_padding.append(shown - float(started) - 2000.0)
            time.sleep(0.5)
            watch = desktop.start_tool("watch", harness.PLAYER_TITLE, "Shell_traywnd", "20000")
            assert watch.lines.readline() == "watching"
            peaks.append(peak_rss_kb(run.pid))
            desktop.wintool("close", harness.PLAYER_TITLE)
            taskbar_back.append(float(watch.lines.readline()))
            watch.wait()
            harness.finish(run, timeout=120)
            player.wait(timeout=30)

        # CPU while waiting, one long run with the taskbar hidden on every poll, one without.
        waiting = []
        for arguments in (["--hide-taskbar"], []):
            player = desktop.start_player()
            run = desktop.start_velmora(*arguments)
            desktop.wait_for_windows("PaddingWndClass", 2)
            time.sleep(1)
            all_before, main_before = cpu_ms(run.pid), main_thread_cpu_ms(run.pid)
            time.sleep(options.wait_seconds)
            all_after, main_after = cpu_ms(run.pid), main_thread_cpu_ms(run.pid)
            waiting.append((" ".join(arguments) or "no options", main_after - main_before,
                            all_after - all_before))
            desktop.wintool("close", harness.PLAYER_TITLE)
            harness.finish(run, timeout=120)
            player.wait(timeout=30)

    def describe(values, unit):
        return "median %.1f %s, min %.1f, max %.1f (%d runs)" % (
            statistics.median(values), unit, min(values), max(values), len(values))

    print("start to last padding window shown, less the 2000 ms of pauses: "
          + describe(to_padding, "ms"))
    print("player's window gone to taskbar shown again (--hide-taskbar): "
          + describe(taskbar_back, "ms"))
    for label, main_thread, all_threads in waiting:
        print("CPU during %.0f s of waiting (%s): %.1f ms in Velmora's thread, %.1f ms in all "
              "threads of its Wine process" % (options.wait_seconds, label, main_thread, all_threads))
    print("peak resident set of the Wine process running Velmora.exe: "
          + describe([p / 1024.0 for p in peaks], "MiB"))


if __name__ == "__main__":
    main()
