"""The placement under Wine: Velmora.exe measures and moves the stand-in player in three passes;
its six lines follow the fitting rules for what the player really measured."""


import harness
from harness import finish, placement_lines, player_log

MONITOR = (0, 0, 1280, 1024)


def measures_from_log(log):
    """The player before pass 1, after pass 1 and at the end, from its own log."""
    entries = player_log(log)
    first = entries[1]  # the creation's move, then "shown"
    after = entries[2:]
    second = after[0] if after else first
    return first, second, entries[-1]


class Placement(harness.DesktopTest):

    def place(self, client, arguments, area=MONITOR, box=None, align=0, keep_aspect=False):
        player = self.desktop.start_player(client=client, keep_aspect=keep_aspect)
        run = self.desktop.start_velmora(*arguments)
        self.desktop.wait_for_windows("PaddingWndClass", 1, timeout=30, run=run)
        self.desktop.wintool("close", harness.PLAYER_TITLE)
        status, out, err = finish(run)
        player.wait(timeout=30)
        self.assertEqual(err, "")
        self.assertEqual(status, 0)
        lines = out.splitlines()
        placement = lines[3:9]
        expected = placement_lines(measures_from_log(player.log), area, box or area[2:], align)
        self.assertEqual(placement, expected)
        return lines, player_log(player.log)

    def test_alignments_and_maxima(self):
        cases = [
            ((640, 480), [], None, 0),
            ((1280, 720), ["--align", "top"], None, -1),
            ((1280, 720), ["--align", "BOTTOM"], None, 1),
            ((640, 480), ["--max-width", "800", "--align", "right"], (800, 1024), 1),
            ((720, 576), ["--max-height", "600", "--align", "left"], (1280, 600), -1),
        ]
        for client, arguments, box, align in cases:
            with self.subTest(client=client, arguments=arguments):
                lines, log = self.place(client, arguments, box=box, align=align)
                self.assertEqual(lines[3], "movie(size: %d x %d, aspect: %.2f)"
                                 % (client[0], client[1], client[0] / client[1]))

    def test_pass_one_example(self):
        lines, log = self.place((640, 480), [])
        self.assertEqual(lines[4], "MPlayer has a new position (-4, 9, 1288, 987)")
        # Wine's frame is the one the fitting assumed: the player took the size asked for.
        self.assertEqual(log[-1], ((-4, 9, 1284, 996), (1280, 960)))

    def test_a_player_that_keeps_its_aspect(self):
        self.place((640, 480), ["--max-width", "1000"], box=(1000, 1024), keep_aspect=True)

    def test_no_player(self):
        run = self.desktop.start_velmora("--mplayer-wnd-name", "Nobody")
        status, out, err = finish(run)
        self.assertEqual(status, -1)
        self.assertEqual(err, "error: MPlayer is not running\n")
        self.assertEqual(out.splitlines()[0], "there are 1 monitors")
        self.assertEqual(len(out.splitlines()), 3)


if __name__ == "__main__":
    harness.main()
