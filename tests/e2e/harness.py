"""End-to-end harness: virtual X displays, a Wine prefix, the stand-in player and Velmora.exe.

Every process it starts is stopped again, also when a test fails. No window manager runs on the
displays: one would move and clamp windows as Windows never does.

No Wine process, server or service started here holds a test's own output: each gets standard
input from /dev/null and standard output and error of its own (files of the work folder, or
/dev/null). Otherwise a Wine server that outlives a test keeps ctest waiting for the test's end.
"""

import argparse
import glob
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
PLAYER_TITLE = "MPlayer - The Movie Player"
ROOT_COLOUR = (255, 255, 255)  # the servers' own white root (-wr): not black, not the player's
PLAYER_COLOUR = (0, 255, 0)

ARGS = None


def parse_arguments():
    """Reads the paths that ctest passes; the rest goes to unittest."""
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--player")
    parser.add_argument("--wintool", required=True)
    parser.add_argument("--work")
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--data")
    parser.add_argument("--version")
    ARGS, rest = parser.parse_known_args()
    return [sys.argv[0]] + rest


def main():
    argv = parse_arguments()
    unittest.main(argv=argv, verbosity=2)


def configure(build):
    """Fills ARGS from a Windows build tree, for scripts that ctest does not start."""
    global ARGS
    source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ARGS = argparse.Namespace(
        exe=os.path.join(build, "Velmora.exe"),
        player=os.path.join(build, "tests", "standin_player.exe"),
        wintool=os.path.join(build, "tests", "wintool.exe"),
        work=os.path.join(build, "scratch"),
        wine_run=os.path.join(source, "scripts", "wine-run"),
        prefix=os.path.join(build, "wineprefix"))


class DesktopTest(unittest.TestCase):
    """Tests that share one virtual desktop of the given screens."""

    screens = ((1280, 1024),)

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop(cls.screens).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.__exit__(None, None, None)


def ensure_prefix():
    """Makes the shared prefix if needed, and leaves no wineserver running for it."""
    subprocess.run([ARGS.wine_run, "--prefix", ARGS.prefix, "cmd.exe", "/c", "exit", "0"],
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=False, timeout=300)
    stop_wineserver()
    left = prefix_processes()
    if left:
        raise RuntimeError("Wine processes of %s still run before the desktop starts: %s"
                           % (ARGS.prefix, describe_processes(left)))


def wine_environment(display=None):
    env = dict(os.environ)
    env["WINEPREFIX"] = ARGS.prefix
    env["WINEDEBUG"] = "-all"
    # UTF-8 arguments reach the programs as the Unicode they stand for.
    env["LANG"] = "C.UTF-8"
    env.pop("LC_ALL", None)
    env.pop("WAYLAND_DISPLAY", None)
    if display is None:
        env.pop("DISPLAY", None)
    else:
        env["DISPLAY"] = display
    return env


def prefix_processes():
    """The live processes of our prefix (its server, services and programs) as {pid: command}.
    Other Wine prefixes on the machine are none of our business; zombies have no command."""
    found = {}
    wanted = ("WINEPREFIX=" + ARGS.prefix).encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as environ:
                if wanted not in environ.read().split(b"\0"):
                    continue
            with open("/proc/%s/cmdline" % entry, "rb") as cmdline:
                command = cmdline.read().replace(b"\0", b" ").strip()
        except OSError:
            continue
        if command:
            found[int(entry)] = command.decode("latin-1")
    return found


def exe_is_64bit(path=None):
    """Whether the exe (Velmora's by default) is a 64-bit one, by its PE header: SIGINT reaches
    no 32-bit console program under Wine."""
    with open(path or ARGS.exe, "rb") as exe:
        header = exe.read(4096)
    pe = struct.unpack_from("<I", header, 0x3C)[0]
    return struct.unpack_from("<H", header, pe + 4)[0] == 0x8664


def guard_pid():
    """The pid of Velmora's guard on our prefix, or None."""
    for pid, command in prefix_processes().items():
        if "--taskbar-guard" in command:
            return pid
    return None


def cpu_ns(pid):
    """CPU time of all threads of a Linux process, from the scheduler's counters."""
    total = 0
    for path in glob.glob("/proc/%d/task/*/schedstat" % pid):
        try:
            with open(path) as stat:
                total += int(stat.read().split()[0])
        except OSError:
            pass
    return total


def wait_idle(pid, quiet=0.3, timeout=20):
    """Waits until a process has used no CPU for quiet seconds: a Wine program has started up
    and now waits for something. Gives whether it did."""
    deadline = time.monotonic() + timeout
    last = cpu_ns(pid)
    while time.monotonic() < deadline:
        time.sleep(quiet)
        now = cpu_ns(pid)
        if now == last:
            return True
        last = now
    return False


def describe_processes(processes):
    return ", ".join("%d (%s)" % (pid, command) for pid, command in sorted(processes.items()))


def explorer_pids():
    """Wine's explorer (the desktop and taskbar) of our prefix."""
    return [pid for pid, command in prefix_processes().items() if "explorer.exe" in command]


def quiet(command, env, timeout=60):
    """Runs a Wine server command with no output of ours."""
    try:
        subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False, timeout=timeout)
    except subprocess.TimeoutExpired:
        pass


def stop_wineserver(env=None):
    """Ends every process of the prefix and its server, and waits until they are gone. What is
    still there after that is killed, and named in the error."""
    env = env or wine_environment()
    quiet([WINESERVER, "-k"], env)
    quiet([WINESERVER, "-w"], env, timeout=30)
    deadline = time.monotonic() + 10
    while prefix_processes() and time.monotonic() < deadline:
        time.sleep(0.1)
    left = prefix_processes()
    for pid in left:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    return left


def start_x_server(command, env=None):
    """Starts an X server that picks a free display itself; gives (process, ":N")."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen(command + ["-displayfd", str(write_end), "-nolisten", "tcp"],
                               pass_fds=(write_end,), env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 20
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        process.kill()
        raise RuntimeError("X server did not start: %s" % command[0])
    return process, ":" + number.decode().strip()


def wait_until(condition, timeout=10, interval=0.05):
    """Polls condition until it holds or the time is up; gives its last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(interval)


def decode_output(data):
    """Console output of a Windows program redirected to a file ends its lines with CR LF."""
    return data.decode("latin-1").replace("\r\n", "\n")


class LineFile:
    """The output file of a running tool, read line by line as the tool writes it."""

    def __init__(self, path):
        self.path = path
        self.offset = 0

    def readline(self, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            with open(self.path, "rb") as handle:
                handle.seek(self.offset)
                data = handle.read()
            end = data.find(b"\n")
            if end >= 0:
                self.offset += end + 1
                return decode_output(data[:end + 1]).rstrip("\n")
            if time.monotonic() > deadline:
                raise AssertionError("no line from %s within %.0f s" % (self.path, timeout))
            time.sleep(0.005)


class Desktop:
    """A virtual desktop of one monitor (Xvfb) or two (Xephyr with Xinerama on an Xvfb host),
    with a wineserver of its own."""

    def __init__(self, screens=((1280, 1024),)):
        self.screens = screens
        self.x_servers = []
        self.processes = []
        self.env = None
        self.outputs = 0
        os.makedirs(ARGS.work, exist_ok=True)
        self.work = tempfile.mkdtemp(prefix="desktop-", dir=ARGS.work)

    def __enter__(self):
        ensure_prefix()
        try:
            self.start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def start(self):
        # -wr: a white root, so that a screenshot tells what no window covers from black padding.
        if len(self.screens) == 1:
            width, height = self.screens[0]
            server, self.display = start_x_server(
                ["Xvfb", "-wr", "-screen", "0", "%dx%dx24" % (width, height)])
            self.x_servers.append(server)
        else:
            total_width = sum(w for w, _ in self.screens) + 100
            total_height = max(h for _, h in self.screens) + 100
            host, host_display = start_x_server(
                ["Xvfb", "-screen", "0", "%dx%dx24" % (total_width, total_height)])
            self.x_servers.append(host)
            command = ["Xephyr", "-wr", "+xinerama", "-extension", "RANDR"]
            for width, height in self.screens:
                command += ["-screen", "%dx%d" % (width, height)]
            env = dict(os.environ, DISPLAY=host_display)
            nested, self.display = start_x_server(command, env=env)
            self.x_servers.append(nested)
        self.check_root_colour()
        self.env = wine_environment(self.display)
        quiet([WINESERVER, "-p"], self.env)
        # Wine's services start with the first process and keep its output: /dev/null.
        self.wine(["cmd.exe", "/c", "exit", "0"], stdout=subprocess.DEVNULL,
                  stderr=subprocess.DEVNULL).wait(timeout=60)
        self.wintool("show", "Shell_traywnd")  # Wine's taskbar starts hidden

    def check_root_colour(self):
        """Every pixel of a desktop without windows must be the root's colour, or the screenshot
        checks could not see an uncovered pixel."""
        width, height, pixels = self.screenshot()
        if pixels != bytes(ROOT_COLOUR) * (width * height):
            others = sorted({pixels[i:i + 3] for i in range(0, len(pixels), 3)} - {bytes(ROOT_COLOUR)})
            raise RuntimeError("the empty desktop %s is not %s all over: also %s"
                               % (self.display, ROOT_COLOUR, [tuple(c) for c in others[:5]]))

    def __exit__(self, *exc):
        # The server goes first: it ends every Wine process of the prefix, and no Wine process
        # is started afterwards that could bring a server back.
        left = stop_wineserver(self.env) if self.env is not None else {}
        for process in self.processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        for server in reversed(self.x_servers):
            if server.poll() is None:
                server.terminate()
                try:
                    server.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    server.kill()
                    server.wait()
        if left:
            raise AssertionError("Wine processes were left and had to be killed: "
                                 + describe_processes(left))
        return False

    def output_file(self, name):
        self.outputs += 1
        return os.path.join(self.work, "%s-%d.out" % (name, self.outputs))

    def wine(self, arguments, stdout=None, stderr=None, name="wine"):
        """Starts a Wine program with output of its own: files of the work folder by default."""
        opened = []
        if stdout is None:
            stdout = open(self.output_file(name), "wb")
            opened.append(stdout)
        if stderr is None:
            stderr = open(self.output_file(name + "-err"), "wb")
            opened.append(stderr)
        process = subprocess.Popen([WINE] + arguments, env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=stdout, stderr=stderr)
        for handle in opened:
            handle.close()  # the program has its own copy
        self.processes.append(process)
        return process

    def wintool(self, *arguments, timeout=60):
        # Now and then Wine ends a program before its first line, with status 1 and nothing
        # written (seen three times, a query of the tool's and a unit test's exe, never in a
        # line of their own code): such a run is said, with what Wine wrote, and made once more.
        # Every command of the tool that fails on its own says nothing and fails the same again.
        for attempt in (1, 2):
            path = self.output_file("wintool")
            errors = self.output_file("wintool-err")
            with open(path, "wb") as out, open(errors, "wb") as err:
                process = self.wine([ARGS.wintool] + list(arguments), stdout=out, stderr=err)
                process.wait(timeout=timeout)
            with open(path, "rb") as out:
                text = decode_output(out.read())
            if text != "" or process.returncode == 0:
                break
            with open(errors, "rb") as err:
                said = decode_output(err.read()).strip()
            sys.stderr.write("wintool %s ended with status %d and wrote nothing%s%s\n"
                             % (" ".join(arguments), process.returncode,
                                (": " + said) if said else "",
                                "; once more" if attempt == 1 else ""))
        return process.returncode, text

    def start_tool(self, *arguments):
        """A window tool that goes on running; its lines come from .lines.readline()."""
        path = self.output_file("tool")
        with open(path, "wb") as out:
            process = self.wine([ARGS.wintool] + list(arguments), stdout=out,
                                stderr=subprocess.DEVNULL)
        process.lines = LineFile(path)
        return process

    def start_player(self, client=(640, 480), pos=(100, 100), keep_aspect=False, timeout=120,
                     title=PLAYER_TITLE, extra=()):
        log = self.output_file("player-log")
        arguments = [ARGS.player, "--title", title, "--client", "%dx%d" % client,
                     "--pos", "%d,%d" % pos, "--timeout", str(timeout), "--log", log,
                     "--color", "%02x%02x%02x" % PLAYER_COLOUR] + list(extra)
        if keep_aspect:
            arguments.append("--keep-aspect")
        path = self.output_file("player")
        with open(path, "wb") as out:
            player = self.wine(arguments, stdout=out, name="player")
        player.log = log
        # "ready" comes once its window is shown and painted: a window that merely exists may
        # still be hidden, and a hidden window is no player. Wine has been seen to take over 20 s
        # to start a process now and then (the player had not begun its log): a minute.
        try:
            line = LineFile(path).readline(timeout=60)
        except AssertionError:
            line = None
        if line != "ready":
            started = os.path.exists(log)
            raise RuntimeError("the stand-in player did not show its window (%s)"
                               % ("it had begun its log" if started else "it had not even begun"
                                  " its log"))
        return player

    def start_velmora(self, *arguments, stdout=None):
        """Velmora.exe with its output in files of the work folder, or its standard output to
        what is given (subprocess.PIPE, to read it as it comes)."""
        out = open(self.output_file("velmora"), "wb+") if stdout is None else stdout
        err = open(self.output_file("velmora-err"), "wb+")
        process = self.wine([ARGS.exe] + list(arguments), stdout=out, stderr=err)
        process.out_file, process.err_file = (out if stdout is None else None), err
        return process

    def velmora_processes(self):
        """How many Velmora.exe and VelmoraGuard.exe processes run on this desktop."""
        return sum(int(self.wintool("count", name)[1].strip() or "0")
                   for name in ("Velmora.exe", "VelmoraGuard.exe"))

    def taskbar_visible(self):
        return self.wintool("visible", "Shell_traywnd")[1].strip() == "1"

    def style(self, title=PLAYER_TITLE):
        """The window's style, extended style and outer rectangle (x, y, w, h)."""
        code, text = self.wintool("style", title)
        if code != 0:
            return None
        words = text.split()
        return int(words[0], 16), int(words[1], 16), tuple(int(v) for v in words[2:6])

    def windows(self, class_name=None):
        """Top-level windows as dicts: class, visible, topmost, rect (x, y, w, h), title."""
        _, text = self.wintool("list", *([class_name] if class_name else []))
        result = []
        for line in text.splitlines():
            handle, cls, visible, topmost, rect, title = line.split("\t")
            result.append(dict(handle=handle, cls=cls, visible=visible == "1",
                               topmost=topmost == "1", rect=tuple(int(v) for v in rect.split()),
                               title=title))
        return result

    def wait_for_windows(self, class_name, count, timeout=30, run=None):
        """The visible windows of the class once there are count of them; a failure says what
        the Velmora run given has written so far."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = [w for w in self.windows(class_name) if w["visible"]]
            if len(found) >= count:
                return found
            time.sleep(0.2)
        said = ""
        if run is not None:
            said = "; Velmora (%s) wrote:\n%s" % (
                "running" if run.poll() is None else "ended with %d" % run.returncode,
                "".join(written(handle) for handle in (run.out_file, run.err_file)))
        raise AssertionError("expected %d visible %s windows%s" % (count, class_name, said))

    def screenshot(self):
        """The root window as (width, height, bytes of RGB)."""
        data = subprocess.run(["import", "-display", self.display, "-window", "root", "-depth", "8",
                               "ppm:-"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, check=True, timeout=60).stdout
        return parse_ppm(data)


def threads_of(pid):
    """What each thread of a process is doing, for a report on a hang."""
    lines = []
    for task in sorted(glob.glob("/proc/%d/task/*" % pid)):
        try:
            with open(task + "/comm") as comm, open(task + "/wchan") as wchan:
                lines.append("%s %s waits in %s" % (task, comm.read().strip(), wchan.read().strip()))
        except OSError:
            continue
    return "\n".join(lines)


def wait_for_output(process, text, timeout=30):
    """Whether the output file of a start_velmora process came to hold text in time."""
    def holds():
        with open(process.out_file.name, "rb") as f:
            return text.encode() in f.read()
    return wait_until(holds, timeout)


def written(handle):
    """What a run wrote so far to one of its output files."""
    if handle is None:
        return ""
    handle.flush()
    handle.seek(0)
    return decode_output(handle.read())


def finish(process, timeout=120):
    """Waits for a Velmora run; gives (status, stdout, stderr) with status as a signed byte. A
    run that does not end in time is reported with what its threads do, and killed, so that
    its windows do not stay for the next case."""
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        report = threads_of(process.pid)
        process.kill()
        process.wait()
        raise AssertionError("%s did not end within %d s; its threads:\n%s"
                             % (" ".join(process.args), timeout, report))
    outputs = []
    process.raw_out = b""
    for handle in (process.out_file, process.err_file):
        if handle is None:
            outputs.append("")
            continue
        handle.seek(0)
        data = handle.read()
        if handle is process.out_file:
            process.raw_out = data
        outputs.append(decode_output(data))
        handle.close()
    status = process.returncode
    return (status - 256 if status > 127 else status), outputs[0], outputs[1]


def finish_both(run, player, timeout=120):
    """Waits for a Velmora run and then for the player it watched (closed by then)."""
    result = finish(run, timeout)
    player.wait(timeout=30)
    return result


def parse_ppm(data):
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        start = position
        while not data[position:position + 1].isspace():
            position += 1
        fields.append(data[start:position])
    position += 1
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[position:position + 3 * width * height]


def float32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def truncate(value):
    if value != value or value in (float("inf"), float("-inf")):
        return 0
    return int(value)


def half(value):
    return int(value / 2)  # toward zero


def placement_lines(measures, area, box, align):
    """The six placement lines for three measurements ((outer left, top, right, bottom),
    (client width, height)) of the player, by the fitting rules."""

    def frame(m):
        (left, top, right, bottom), (cw, ch) = m
        side = half((right - left) - cw)
        return side, (bottom - top) - side - ch

    def ratio(cw, ch):
        return "%.2f" % (cw / ch) if ch else ("inf" if cw else "nan")

    ax, ay, aw, ah = area
    bw, bh = box
    m1, m2, m3 = measures
    (cw, ch) = m1[1]
    if cw > 0 and ch > 0:
        # The exact ratio of the two integers; quotients truncate toward zero.
        def quotient(a, b):
            q = abs(a) // b
            return q if a >= 0 else -q
        if bh * cw <= bw * ch:
            fit_w, fit_h = quotient(bh * cw, ch), bh
        else:
            fit_w, fit_h = bw, quotient(bw * ch, cw)
    else:
        aspect = float32(cw / ch) if ch else (float("inf") if cw else float("nan"))
        product = bh * aspect
        if product <= bw:
            fit_w, fit_h = truncate(product), bh
        else:
            fit_w, fit_h = bw, truncate(bw / aspect)
    x = {-1: ax, 0: ax + half(bw - fit_w), 1: ax + bw - fit_w}[align]
    y = {-1: ay, 0: ay + half(bh - fit_h), 1: ay + bh - fit_h}[align]
    side, top = frame(m1)
    lines = ["movie(size: %d x %d, aspect: %s)" % (cw, ch, ratio(cw, ch)),
             "MPlayer has a new position (%d, %d, %d, %d)" % (x - side, y - top, fit_w + 2 * side,
                                                             side + top + fit_h)]
    (left, top2, right, bottom), (cw2, ch2) = m2
    side2, topframe2 = frame(m2)
    x2 = {-1: ax, 0: ax + half(bw - cw2), 1: ax + bw - cw2}[align]
    y2 = ay + half(bh - ch2)
    lines += ["resized-movie(size: %d x %d, aspect: %s)" % (cw2, ch2, ratio(cw2, ch2)),
              "MPlayer has a new position (%d, %d, %d, %d)" % (x2 - side2, y2 - topframe2,
                                                              right - left, bottom - top2)]
    (left, top3, right, bottom), (cw3, ch3) = m3
    lines += ["resized-movie(size: %d x %d, aspect: %s)" % (cw3, ch3, ratio(cw3, ch3)),
              "MPlayer has a new position (%d, %d, %d, %d)" % (left, top3, right - left,
                                                              bottom - top3)]
    return lines


def log_lines(path):
    with open(path, encoding="utf-8", errors="replace") as log:
        return log.read().splitlines()


def cursor_log(path):
    """What the stand-in player's thread saw of the cursor: [("shown" or "hidden", ms)], where
    the time is Wine's QueryPerformanceCounter clock."""
    states = []
    for line in log_lines(path):
        words = line.split()
        if len(words) == 3 and words[0] == "cursor":
            states.append((words[1], float(words[2])))
    return states


def key_log(path):
    """The keys the stand-in player got, in order."""
    return [int(line.split()[1]) for line in log_lines(path) if line.startswith("key ")]


def player_log(path):
    """The stand-in player's logged rectangles: [((l, t, r, b), (cw, ch))], oldest first."""
    entries = []
    with open(path) as log:
        for line in log:
            words = line.split()
            if len(words) == 9 and words[1] == "outer":
                outer = tuple(int(v) for v in words[2:6])
                client = (int(words[7]), int(words[8]))
                entries.append((outer, client))
    return entries


def movie_rect(log, entry=-1):
    """The player's client area on the screen at an entry of its log (the last by default):
    (x, y, w, h)."""
    (left, top, right, bottom), (cw, ch) = player_log(log)[entry]
    side = half((right - left) - cw)
    return (left + side, bottom - side - ch, cw, ch)


def screen_faults(shot, monitors, movie, kept=()):
    """Rows of the screenshot that break the rule: inside every monitor not kept, black outside
    the movie and the player's colour inside it. Gives a list of (y, what) for the first faults."""
    width, height, pixels = shot
    black, green = bytes(3), bytes(PLAYER_COLOUR)
    mx, my, mw, mh = movie
    faults = []
    for index, (x, y, w, h) in enumerate(monitors):
        if index in kept:
            continue
        for row in range(max(0, y), min(height, y + h)):
            base = 3 * row * width

            def segment(x0, x1):
                x0, x1 = max(x0, x, 0), min(x1, x + w, width)
                return pixels[base + 3 * x0:base + 3 * x1], max(0, x1 - x0)

            if my <= row < my + mh:
                parts = [(segment(x, mx), black), (segment(mx, mx + mw), green),
                         (segment(mx + mw, x + w), black)]
            else:
                parts = [(segment(x, x + w), black)]
            for (data, count), colour in parts:
                if data != colour * count:
                    faults.append((row, "monitor %d" % index))
                    break
            if len(faults) > 5:
                return faults
    return faults
