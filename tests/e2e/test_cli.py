"""Velmora.exe under Wine without a display: the usage text, every error line of the command line
and of the monitor list file, and monitor reports from lists."""

import os
import shutil
import subprocess
import tempfile
import unittest

import harness


def run(*arguments, cwd=None):
    """Runs the exe; gives (status as a signed byte, raw stdout, raw stderr)."""
    result = subprocess.run([harness.ARGS.wine_run, "--prefix", harness.ARGS.prefix,
                             harness.ARGS.exe] + list(arguments),
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=120, cwd=cwd)
    status = result.returncode
    return (status - 256 if status > 127 else status), result.stdout, result.stderr


def text(data):
    return harness.decode_output(data)


def tearDownModule():
    # wine-run's server would linger for half a minute; no Wine process outlives the suite.
    left = harness.stop_wineserver()
    if left:
        raise AssertionError("Wine processes were left and had to be killed: "
                             + harness.describe_processes(left))


class CommandLine(unittest.TestCase):
    def test_help_prints_the_usage_text_byte_for_byte(self):
        # The usage text as it always was, then the lines on the later options.
        status, out, err = run("--help")
        expected = b""
        for name in ("usage.txt", "usage-more.txt"):
            with open(os.path.join(harness.ARGS.data, name), "rb") as usage:
                expected += usage.read().replace(b"\n", b"\r\n")
        self.assertEqual(out, expected)
        self.assertEqual(err, b"")
        self.assertEqual(status, 0)

    def test_option_errors(self):
        cases = [
            (["--Help"], "error: argument --Help: unknown argument\n"),
            (["--help=1"], "error: argument --help=1: unknown argument\n"),
            (["--hide-taskbar", "--run-on"], "error: argument --run-on needs value\n"),
            (["--keep-running"], "error: argument --keep-running needs value\n"),
            (["--align", "middle", "--help"], "error: bad align: middle\n"),
            (["--align", "%s%s%n"], "error: bad align: %s%s%n\n"),
            (["--cursor-autohide", "0"], "error: bad value for --cursor-autohide: 0 (milliseconds "
                                         "from 1 to 60000, always or no)\n"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                status, out, err = run(*arguments)
                self.assertEqual(text(err), message)
                self.assertTrue(err.endswith(b"\r\n"))
                self.assertEqual(out, b"")
                self.assertEqual(status, -1)

    def test_title_may_be_help(self):
        # "--help" as a value is a title; with no display there is no such window.
        status, out, err = run("--monitor-list", os.path.join(harness.ARGS.data, "two-monitors.txt"),
                               "--mplayer-wnd-name", "--help")
        self.assertNotIn(b"use: Velmora", out)
        self.assertEqual(text(err), "error: MPlayer is not running\n")
        self.assertEqual(status, -1)


    def test_version(self):
        status, out, err = run("--version", "--bogus")
        self.assertEqual(text(out), "Velmora %s\n" % harness.ARGS.version)
        self.assertEqual((status, err), (0, b""))


class Autostart(unittest.TestCase):
    VALUE = ["HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "/v", "Velmora"]

    def reg(self, *arguments):
        return subprocess.run([harness.ARGS.wine_run, "--prefix", harness.ARGS.prefix, "reg"]
                              + list(arguments), stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120)

    def recorded_words(self):
        result = subprocess.run([harness.ARGS.wine_run, "--prefix", harness.ARGS.prefix,
                                 harness.ARGS.wintool, "run-value", "Velmora"],
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=60)
        return result.returncode, result.stdout.decode("utf-8").replace("\r\n", "\n").splitlines()

    def test_on_print_and_off(self):
        # Words with spaces, quotes, backslashes before a quote and at the end, and a letter
        # beyond ANSI: the system's own split of the recorded value gives each back the same.
        words = ["--watch", "--player-title-match", 'say "hi" \\" - mpv', "--log",
                 "C:\\users\\Public\\velmora log.txt", "--player-title-match", "C:\\my logs\\",
                 "--player-title-match", "\u00c9t\u00e9 *"]
        try:
            status, out, err = run("--autostart", "on", *words)
            self.assertEqual((status, err), (0, b""))
            self.assertTrue(text(out).startswith("Velmora starts at logon: \""), out)
            code, recorded = self.recorded_words()
            self.assertEqual(code, 0)
            self.assertTrue(recorded[0].lower().endswith("velmora.exe"), recorded)
            self.assertEqual(recorded[1:], words)
            query = self.reg("query", *self.VALUE)
            self.assertEqual(query.returncode, 0)
            self.assertIn(b"REG_SZ", query.stdout)
            status, shown, err = run("--autostart")
            self.assertEqual((status, err), (0, b""))
            self.assertEqual(shown, out)
            status, out, err = run("--autostart", "off")
            self.assertEqual((status, text(out), err), (0, "Velmora no longer starts at logon\n", b""))
            self.assertNotEqual(self.reg("query", *self.VALUE).returncode, 0)
            status, out, err = run("--autostart")
            self.assertEqual(text(out), "Velmora does not start at logon\n")
        finally:
            self.reg("delete", *self.VALUE, "/f")


class Package(unittest.TestCase):
    def test_version_resource(self):
        result = subprocess.run([harness.ARGS.wine_run, "--prefix", harness.ARGS.prefix,
                                 harness.ARGS.wintool, "version", harness.ARGS.exe],
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=60)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(text(result.stdout), "Velmora\n" + harness.ARGS.version + "\n")

    def test_manifest(self):
        with open(harness.ARGS.exe, "rb") as exe:
            data = exe.read()
        start = data.index(b"<assembly")
        manifest = data[start:data.index(b"</assembly>", start)].decode()
        self.assertIn("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                      "PerMonitorV2, PerMonitor</dpiAwareness>", manifest)
        self.assertIn("true/pm</dpiAware>", manifest)
        self.assertIn('level="asInvoker"', manifest)
        for os_id in ["35138b9a-5d96-4fbd-8e2d-a2440225f93a", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",
                      "1f676c76-80e1-4239-95bb-83d0f6d0da78", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"]:
            self.assertIn(os_id, manifest)


class MonitorLists(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="lists-", dir=os.path.dirname(harness.ARGS.prefix))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def write(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as handle:
            handle.write(data)
        return path

    def test_reports_and_the_missing_player(self):
        two = os.path.join(harness.ARGS.data, "two-monitors.txt")
        status, out, err = run("--monitor-list", two, "--run-on", "1")
        self.assertEqual(text(out),
                         "there are 2 monitors in '%s'\n"
                         "virtual-screen(size: 2560 x 1024, position: (0, 0))\n"
                         "monitor(id: 0, name: 'ViewSonic VP930', size: 1280 x 1024, position: (0, 0), colors: 32 bit, refresh: 60 Hz)\n"
                         "monitor(id: 1, name: 'BenQ FP93G X', size: 1280 x 1024, position: (1280, 0), colors: 32 bit, refresh: 60 Hz)\n"
                         % two)
        self.assertEqual(text(err), "error: MPlayer is not running\n")
        self.assertEqual(status, -1)

    def test_negative_positions_comments_and_crlf(self):
        path = os.path.join(harness.ARGS.data, "negative.txt")
        status, out, err = run("--monitor-list", path, "--run-on", "all")
        self.assertEqual(text(out),
                         "there are 3 monitors in '%s'\n"
                         "virtual-screen(size: 3200 x 2160, position: (-1280, -1080))\n"
                         "monitor(id: 0, name: 'Main', size: 1920 x 1080, position: (0, 0), colors: 32 bit, refresh: 60 Hz)\n"
                         "monitor(id: 1, name: 'Left side', size: 1280 x 1024, position: (-1280, 56), colors: 32 bit, refresh: 60 Hz)\n"
                         "monitor(id: 2, name: 'Top', size: 1920 x 1080, position: (0, -1080), colors: 32 bit, refresh: 60 Hz)\n"
                         % path)
        self.assertEqual(status, -1)
        # The same list with LF line ends reports the same.
        with open(path, "rb") as handle:
            lf = self.write("negative-lf.txt", handle.read().replace(b"\r\n", b"\n"))
        _, out_lf, _ = run("--monitor-list", lf, "--run-on", "all")
        self.assertEqual(text(out_lf).replace(lf, path), text(out))

    def test_invalid_monitor_to_run_on(self):
        two = os.path.join(harness.ARGS.data, "two-monitors.txt")
        for run_on in ["2", "-1", "1001"]:
            with self.subTest(run_on=run_on):
                status, out, err = run("--monitor-list", two, "--run-on", run_on)
                self.assertEqual(text(err), "error: specified invalid monitor to run on: %s\n" % run_on)
                self.assertEqual(out, b"")
                self.assertEqual(status, -1)

    def test_file_errors(self):
        cases = [
            ("no-separator.txt", b"# header\n\nName only\n", "error: error reading '%s' (error on line 3)\n"),
            ("bad-number.txt", b"a;0;0;1280;1024\r\nb;1280 ;0;1280;1024\r\n", "error: error reading '%s' (error on line 2)\n"),
            ("empty.txt", b"# nothing here\n\n", "error: file '%s' contains no monitors\n"),
            ("after-eof.txt", b"\x1amain;0;0;10;10\n", "error: file '%s' contains no monitors\n"),
        ]
        for name, data, message in cases:
            with self.subTest(name=name):
                path = self.write(name, data)
                status, out, err = run("--monitor-list", path)
                self.assertEqual(text(err), message % path)
                self.assertEqual(out, b"")
                self.assertEqual(status, -1)
        missing = os.path.join(self.folder, "missing '%s'.txt")
        status, out, err = run("--monitor-list", missing)
        self.assertEqual(text(err), "error: failed to open '%s'\n" % missing)
        self.assertEqual(status, -1)

    def test_a_failed_read(self):
        # Linux refuses to read address 0 of a process's memory: the file opens, its first
        # read fails, and that is reported before the list is found empty.
        path = "Z:\\proc\\self\\mem"
        status, out, err = run("--monitor-list", path)
        self.assertEqual(text(err), "error: error reading '%s'\n" % path)
        self.assertEqual(out, b"")
        self.assertEqual(status, -1)


if __name__ == "__main__":
    harness.main()
