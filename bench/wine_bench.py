"""Velmora.exe under Wine with the stand-in player, one run at a time. Prints figures; asserts
nothing.

  python3 bench/wine_bench.py --build build/windows [--runs 20] [--wait-seconds 60]
  python3 bench/wine_bench.py --build build/windows --forced-ends-only
  python3 bench/wine_bench.py --build build/windows --watch-only [--players 100]
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402


def cpu_ms(pid):
    return harness.cpu_ns(pid) / 1e6


def peak_rss_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def describe(values, unit):
    return "median %.1f %s, min %.1f, max %.1f (%d runs)" % (
        statistics.median(values), unit, min(values), max(values), len(values))


def start_to_padding(desktop, arguments):
    """From the process's creation to its last padding window shown, less the 2000 ms pauses."""
    player = desktop.start_player()
    watcher = desktop.start_tool("wait-count", "PaddingWndClass", "2", "30000")
    assert watcher.lines.readline() == "watching"
    run = desktop.start_velmora(*arguments)
    shown = float(watcher.lines.readline())
    watcher.wait()
    _, started = desktop.wintool("started", "Velmora.exe")
    return player, run, shown - float(started) - 2000.0


def end_run(desktop, run, player):
    desktop.wintool("close", harness.PLAYER_TITLE)
    harness.finish(run, timeout=120)
    player.wait(timeout=30)


def forced_ends(desktop, runs):
    """Velmora ended by force, each time the moment the taskbar is hidden: the worst time to the
    taskbar shown again, and the Velmora and guard processes left 3 s later. (Wine's taskkill
    knows no /t.)"""
    ways = {
        "SIGKILL": lambda run: os.kill(run.pid, signal.SIGKILL),
        "taskkill /f /im Velmora.exe": lambda run: desktop.wine(
            ["taskkill.exe", "/f", "/im", "Velmora.exe"], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL).wait(timeout=30),
    }
    figures = {}
    for name, end in ways.items():
        times, left, never = [], 0, 0
        for _ in range(runs):
            desktop.wintool("show", "Shell_traywnd")
            player = desktop.start_player()
            run = desktop.start_velmora("--hide-taskbar")
            harness.wait_until(lambda: not desktop.taskbar_visible(), 20, interval=0.01)
            start = time.monotonic()
            end(run)
            if harness.wait_until(desktop.taskbar_visible, 10, interval=0.01):
                times.append(1000.0 * (time.monotonic() - start))
            else:
                never += 1
            run.wait(timeout=30)
            time.sleep(3)
            left += desktop.velmora_processes()
            desktop.wintool("close", harness.PLAYER_TITLE)
            player.wait(timeout=30)
        figures["forced end, %s, %d runs" % (name, runs)] = (
            "worst %.0f ms, median %.0f ms to the taskbar shown; never shown %d; processes left %d"
            % (max(times) if times else float("nan"), statistics.median(times) if times else
               float("nan"), never, left))
    return figures


def watching(desktop, players, wait_seconds):
    """--watch: each player's window shown to its run's first line, the CPU of watching with no
    player, and the peak resident set after the first player and after the last."""
    run = desktop.start_velmora("--watch", "--player-title-match", "* - mpv")

    def output():
        with open(run.out_file.name, "rb") as out:
            return harness.decode_output(out.read())

    assert harness.wait_until(lambda: "waiting for MPlayer" in output(), 30)
    time.sleep(2)
    before = cpu_ms(run.pid)
    time.sleep(wait_seconds)
    idle = (cpu_ms(run.pid) - before) * 60.0 / wait_seconds
    found, peaks = [], []
    for number in range(players):
        title = "film%d.mkv - mpv" % number
        player = desktop.start_player(title=title)
        desktop.wait_for_windows("PaddingWndClass", 1)
        # The player's own clock: just before it shows its window, and Velmora's first move.
        lines = harness.log_lines(player.log)
        showing = [float(l.split()[1]) for l in lines if l.startswith("showing ")][0]
        moved = [float(l.split()[1]) for l in lines if l.startswith("moved-at ")][0]
        found.append(moved - showing)
        desktop.wintool("close", title)
        player.wait(timeout=30)
        assert harness.wait_until(
            lambda: output().endswith("finished ...\nwaiting for MPlayer ...\n"), 30)
        if number in (0, players - 1):
            peaks.append(peak_rss_kb(run.pid))
    os.kill(run.pid, signal.SIGINT)
    harness.finish(run, timeout=60)
    return {
        "--watch: a player's window shown to Velmora's first move of it": describe(found, "ms"),
        "--watch: CPU of Velmora's process watching with no player":
            "%.1f ms per minute (%.0f s measured)" % (idle, wait_seconds),
        "--watch: peak resident set after the first player and after player %d" % players:
            "%.1f MiB, %.1f MiB" % (peaks[0] / 1024.0, peaks[-1] / 1024.0),
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--wait-seconds", type=float, default=60)
    parser.add_argument("--forced-ends-only", action="store_true",
                        help="only the forced ends, 10 runs each")
    parser.add_argument("--watch-only", action="store_true", help="only --watch's figures")
    parser.add_argument("--players", type=int, default=100, help="players served by --watch-only")
    options = parser.parse_args()
    harness.configure(os.path.abspath(options.build))

    figures = {}
    with harness.Desktop() as desktop:
        desktop.wintool("show", "Shell_traywnd")
        if options.watch_only:
            for name, value in watching(desktop, options.players, options.wait_seconds).items():
                print("%s: %s" % (name, value))
            return
        if options.forced_ends_only:
            for name, value in forced_ends(desktop, 10).items():
                print("%s: %s" % (name, value))
            return

        # Start to padding with and without the taskbar hidden; the player's window gone to the
        # taskbar shown again; the resident sets of Velmora and of its guard.
        plain, hiding, back, peaks, guards = [], [], [], [], []
        for index in range(options.runs):
            player, run, elapsed = start_to_padding(desktop, [])
            plain.append(elapsed)
            end_run(desktop, run, player)

            player, run, elapsed = start_to_padding(desktop, ["--hide-taskbar"])
            hiding.append(elapsed)
            harness.wait_until(lambda: not desktop.taskbar_visible(), 10)
            time.sleep(0.3)
            peaks.append(peak_rss_kb(run.pid))
            guard = harness.guard_pid()
            if guard is not None:
                guards.append(peak_rss_kb(guard))
            watch = desktop.start_tool("watch", harness.PLAYER_TITLE, "Shell_traywnd", "20000")
            assert watch.lines.readline() == "watching"
            desktop.wintool("close", harness.PLAYER_TITLE)
            back.append(float(watch.lines.readline()))
            watch.wait()
            harness.finish(run, timeout=120)
            player.wait(timeout=30)
        figures["start to the last padding window shown, less the 2000 ms of pauses"] = describe(plain, "ms")
        figures["the same with --hide-taskbar (the guard starts)"] = describe(hiding, "ms")
        figures["the player's window gone to the taskbar shown again"] = describe(back, "ms")
        figures["peak resident set of the Wine process running Velmora.exe"] = describe(
            [p / 1024.0 for p in peaks], "MiB")
        if guards:
            figures["peak resident set of the guard's Wine process"] = describe(
                [g / 1024.0 for g in guards], "MiB")

        # Velmora killed while the taskbar is hidden: to the taskbar shown again by the guard.
        forced = []
        for _ in range(max(5, options.runs // 4)):
            player = desktop.start_player()
            run = desktop.start_velmora("--hide-taskbar")
            desktop.wait_for_windows("PaddingWndClass", 2)
            harness.wait_until(lambda: not desktop.taskbar_visible(), 10)
            harness.wait_until(lambda: harness.guard_pid() is not None, 5)
            harness.wait_idle(harness.guard_pid())
            watch = desktop.start_tool("wait-visible", "Shell_traywnd", "10000")
            assert watch.lines.readline() == "watching"
            _, now = desktop.wintool("now")
            offset = float(now) - time.monotonic() * 1000.0  # Wine's clock less Python's
            killed = time.monotonic() * 1000.0 + offset
            os.kill(run.pid, signal.SIGKILL)
            forced.append(float(watch.lines.readline()) - killed)
            watch.wait()
            run.wait(timeout=30)
            desktop.wintool("close", harness.PLAYER_TITLE)
            player.wait(timeout=30)
        figures["Velmora killed to the taskbar shown again by the guard"] = describe(forced, "ms")

        # CPU while waiting: one long run with the taskbar hidden, one without.
        for arguments in (["--hide-taskbar"], []):
            player = desktop.start_player()
            run = desktop.start_velmora(*arguments)
            desktop.wait_for_windows("PaddingWndClass", 2)
            time.sleep(1)
            before = cpu_ms(run.pid)
            time.sleep(options.wait_seconds)
            used = cpu_ms(run.pid) - before
            figures["CPU of Velmora's process while waiting (%s)" % (" ".join(arguments) or "no options")] = (
                "%.1f ms per minute (%.0f s measured)" % (used * 60.0 / options.wait_seconds,
                                                          options.wait_seconds))
            end_run(desktop, run, player)

        # --follow: from the player taking the size of its next file to the padding matching it.
        follow, same = [], 0
        runs = max(5, options.runs // 4)
        for _ in range(runs):
            player = desktop.start_player(extra=["--next-file", "5000", "1280x720"])
            run = desktop.start_velmora("--follow")
            before = desktop.wait_for_windows("PaddingWndClass", 2)
            settle = desktop.start_tool("settle", "PaddingWndClass", "400", "15000")
            assert settle.lines.readline() == "watching"
            settled = float(settle.lines.readline(timeout=20))
            changed = [float(line.split()[1]) for line in harness.log_lines(player.log)
                       if line.startswith("next-file ")][0]
            follow.append(settled - changed)
            after = desktop.windows("PaddingWndClass")
            same += sorted(w["handle"] for w in after) == sorted(w["handle"] for w in before)
            end_run(desktop, run, player)
        figures["--follow: the player's new size to the padding matching it"] = describe(follow, "ms")
        figures["--follow: runs whose padding kept the same windows"] = "%d of %d" % (same, runs)
        figures.update(forced_ends(desktop, 10))

    for name, value in figures.items():
        print("%s: %s" % (name, value))


if __name__ == "__main__":
    main()
