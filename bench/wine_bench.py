"""Velmora.exe under Wine with the stand-in player, one run at a time. Prints figures; asserts
nothing.

  python3 bench/wine_bench.py --build build/windows [--runs 20] [--wait-seconds 60]
  python3 bench/wine_bench.py --build build/windows --forced-ends-only
  python3 bench/wine_bench.py --build build/windows --watch-only [--players 100]
  python3 bench/wine_bench.py --build build/windows --desk-only [--runs 20] [--wait-seconds 60]
  python3 bench/wine_bench.py --build build/windows --black-only [--runs 20] [--wait-seconds 60]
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
    # The floor beside them: one process posts a hide and, the moment the taskbar is seen
    # hidden, a show, as the guard does when Velmora dies right after its hide.
    floors = []
    for _ in range(runs):
        _, text = desktop.wintool("hide-show", "Shell_TrayWnd", "1500")
        hidden, shown = (float(value) for value in text.split())
        floors.append(hidden + shown)
    figures["the floor: a hide posted, a show posted once it is seen hidden, %d runs" % runs] = (
        "worst %.0f ms, median %.0f ms from the hide to the taskbar shown"
        % (max(floors), statistics.median(floors)))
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


def tool_ms(text):
    """The time a window tool printed (its last line), on Wine's QueryPerformanceCounter."""
    return float(text.split()[-1])


def desk(desktop, runs, wait_seconds):
    """Living with the person in front of the screens, side by side in one run: the minimize
    and the restore, another program to the front and the player back in front, the cursor at a
    motion and after the stillness, the player's end, keys after clicks on the black, and the
    CPU while the mouse is still and while it moves all the time."""
    figures = {}
    some = max(5, runs // 2)

    def play(*arguments):
        player = desktop.start_player(timeout=3600, extra=["--key-log", "--cursor-log"])
        run = desktop.start_velmora(*arguments)
        desktop.wait_for_windows("PaddingWndClass", 2, run=run)
        assert harness.wait_for_output(run, "done. waiting")
        return player, run

    def until(*arguments):
        tool = desktop.start_tool(*arguments)
        assert tool.lines.readline() == "watching"
        return tool

    # Minimize and restore, with the taskbar hidden.
    times = {"minimize": [], "restore": []}
    player, run = play("--hide-taskbar")
    harness.wait_until(lambda: not desktop.taskbar_visible(), 10)
    for _ in range(some):
        for state, count, bar in (("minimize", "0", "1"), ("restore", "2", "0")):
            time.sleep(1.5)
            black = until("until-count", "PaddingWndClass", count, "20000")
            shown = until("until-count", "Shell_TrayWnd", bar, "20000")
            at = tool_ms(desktop.wintool("show-state", state, harness.PLAYER_TITLE)[1])
            done = max(float(black.lines.readline(timeout=25)), float(shown.lines.readline(timeout=25)))
            times[state].append(done - at)
            black.wait(timeout=10)
            shown.wait(timeout=10)
    end_run(desktop, run, player)
    figures["minimize to every black window gone and the taskbar shown"] = describe(times["minimize"], "ms")
    figures["restore to the black back and the taskbar hidden"] = describe(times["restore"], "ms")

    # Another program to the front, and a click on the movie.
    behind, over = [], []
    player, run = play()
    x, y, w, h = harness.movie_rect(player.log)
    for _ in range(some):
        below = until("until-order", "PaddingWndClass", "front", "below", "20000")
        front = desktop.start_tool("front", "300", "700", "400", "300", "60000")
        assert front.lines.readline() == "ready"
        behind.append(float(below.lines.readline(timeout=25)) - float(front.lines.readline()))
        above = until("until-order", "PaddingWndClass", "front", "above", "20000")
        clicked = tool_ms(desktop.wintool("input", "click", str(x + w // 2), str(y + h // 3))[1])
        over.append(float(above.lines.readline(timeout=25)) - clicked)
        front.kill()
        front.wait()
        below.wait(timeout=10)
        above.wait(timeout=10)
        time.sleep(0.5)
    figures["another program to the front to the black below it"] = describe(behind, "ms")
    figures["a click on the movie to the black over everything again"] = describe(over, "ms")

    # Ten clicks on the black, each followed by a key.
    for k in range(10):
        desktop.wintool("input", "click", str(100 + 100 * k), "10" if k % 2 else "1010")
        desktop.wintool("input", "key", str(0x41 + k))
    time.sleep(1)
    keys = harness.key_log(player.log)
    figures["keys that reached the player after a click on the black"] = "%d of 10" % len(
        [k for k in keys if 0x41 <= k < 0x4B])

    # The cursor: shown at a motion, hidden again after the default second of stillness.
    shown, late = [], []
    for k in range(some):
        time.sleep(1.5)
        seen = len(harness.cursor_log(player.log))
        moved = tool_ms(desktop.wintool("input", "move", str(400 + 20 * (k % 10)), "500")[1])
        time.sleep(1.6)
        changes = harness.cursor_log(player.log)[seen:]
        if [state for state, _ in changes] == ["shown", "hidden"]:
            shown.append(changes[0][1] - moved)
            late.append(changes[1][1] - moved - 1000.0)
    figures["a motion to the cursor shown"] = describe(shown, "ms") if shown else "never"
    figures["the second of stillness over to the cursor hidden"] = describe(late, "ms") if late else "never"

    # CPU with the mouse still, then moving all the time (a report every 8 ms).
    time.sleep(2)
    before = cpu_ms(run.pid)
    time.sleep(wait_seconds)
    still = (cpu_ms(run.pid) - before) * 60.0 / wait_seconds
    wiggle = desktop.start_tool("wiggle", str(int(wait_seconds * 1000)), "8")
    time.sleep(1)
    before = cpu_ms(run.pid)
    started = time.monotonic()
    wiggle.wait(timeout=wait_seconds + 60)
    moving = (cpu_ms(run.pid) - before) / (1000.0 * (time.monotonic() - started)) * 100.0
    figures["CPU of Velmora's process with the mouse still"] = "%.1f ms per minute (%.0f s)" % (
        still, wait_seconds)
    figures["CPU of Velmora's process with the mouse moving all the time"] = (
        "%.2f%% of one core (%.0f s, a report every 8 ms)" % (moving, wait_seconds))
    end_run(desktop, run, player)

    # The player's end to Velmora ended with everything back.
    ends = []
    for _ in range(runs):
        player, run = play("--hide-taskbar")
        harness.wait_until(lambda: not desktop.taskbar_visible(), 10)
        ended = until("gone-to-end", harness.PLAYER_TITLE, "Velmora.exe", "20000")
        desktop.wintool("close", harness.PLAYER_TITLE)
        ends.append(float(ended.lines.readline(timeout=25)))
        harness.finish(run, timeout=60)
        player.wait(timeout=30)
    figures["the player's window gone to Velmora ended, everything back"] = describe(ends, "ms")
    return figures


def black_on_demand(runs, wait_seconds):
    """--blackout and --hotkey on two monitors: the start to the black up, the hotkey to a
    blackout's end, to the black aside during a movie (its windows hidden, the taskbar shown)
    and back, and the CPU of a blackout without and with --hide-taskbar."""
    keys = ("0x11", "0x12", "0x42")  # Ctrl+Alt+B, through SendInput
    figures = {}
    with harness.Desktop(((1280, 1024), (1920, 1080))) as desktop:
        def tool(*arguments):
            process = desktop.start_tool(*arguments)
            assert process.lines.readline() == "watching"
            return process

        def press():
            return float(desktop.wintool("input", "keys", *keys)[1])

        starts, ends = [], []
        for _ in range(runs):
            watcher = tool("wait-count", "PaddingWndClass", "1", "30000")
            run = desktop.start_velmora("--blackout", "--run-on", "1", "--hotkey", "ctrl+alt+b")
            shown = float(watcher.lines.readline(timeout=30))
            watcher.wait()
            _, started = desktop.wintool("started", "Velmora.exe")
            starts.append(shown - float(started))
            gone = tool("until-count", "PaddingWndClass", "0", "20000")
            pressed = press()
            ends.append(float(gone.lines.readline(timeout=20)) - pressed)
            harness.finish(run, timeout=30)
        figures["--blackout started to the black up"] = describe(starts, "ms")
        figures["the hotkey to a blackout's black gone"] = describe(ends, "ms")

        player = desktop.start_player()
        run = desktop.start_velmora("--hide-taskbar", "--hotkey", "ctrl+alt+b")
        desktop.wait_for_windows("PaddingWndClass", 3, run=run)
        harness.wait_for_output(run, "done. waiting")
        asides, shown, backs = [], [], []
        for _ in range(runs):
            # Apart by more than Wine's 2 s over a hide of a window that covers a monitor, and
            # over a hide of its taskbar.
            time.sleep(2.5)
            gone = tool("until-count", "PaddingWndClass", "0", "20000")
            taskbar = tool("wait-visible", "Shell_TrayWnd", "20000")
            pressed = press()
            asides.append(float(gone.lines.readline(timeout=20)) - pressed)
            shown.append(float(taskbar.lines.readline(timeout=20)) - pressed)
            time.sleep(2.5)
            back = tool("until-count", "PaddingWndClass", "3", "20000")
            pressed = press()
            backs.append(float(back.lines.readline(timeout=20)) - pressed)
        desktop.wintool("close", harness.PLAYER_TITLE)
        harness.finish(run, timeout=60)
        player.wait(timeout=30)
        figures["the hotkey to the black aside: its windows hidden"] = describe(asides, "ms")
        figures["the hotkey to the black aside: the taskbar shown"] = describe(shown, "ms")
        figures["the hotkey to the black back"] = describe(backs, "ms")

        for extra in ([], ["--hide-taskbar"]):
            run = desktop.start_velmora("--blackout", "--run-on", "1", *extra)
            harness.wait_for_output(run, "blacked out: ")
            time.sleep(3)
            before = cpu_ms(run.pid)
            time.sleep(wait_seconds)
            used = (cpu_ms(run.pid) - before) * 60.0 / wait_seconds
            os.kill(run.pid, signal.SIGINT)
            harness.finish(run, timeout=30)
            figures["CPU during a blackout%s" % (" " + extra[0] if extra else "")] = (
                "%.1f ms per minute" % used)
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--wait-seconds", type=float, default=60)
    parser.add_argument("--forced-ends-only", action="store_true",
                        help="only the forced ends, 10 runs each")
    parser.add_argument("--watch-only", action="store_true", help="only --watch's figures")
    parser.add_argument("--desk-only", action="store_true",
                        help="only the figures of living with the person at the screens")
    parser.add_argument("--players", type=int, default=100, help="players served by --watch-only")
    parser.add_argument("--black-only", action="store_true",
                        help="only the figures of --blackout and --hotkey (two monitors)")
    options = parser.parse_args()
    harness.configure(os.path.abspath(options.build))
    if options.black_only:
        for name, value in black_on_demand(options.runs, options.wait_seconds).items():
            print("%s: %s" % (name, value))
        return

    figures = {}
    with harness.Desktop() as desktop:
        desktop.wintool("show", "Shell_traywnd")
        if options.watch_only:
            for name, value in watching(desktop, options.players, options.wait_seconds).items():
                print("%s: %s" % (name, value))
            return
        if options.desk_only:
            for name, value in desk(desktop, options.runs, options.wait_seconds).items():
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
