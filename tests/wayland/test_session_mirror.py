#!/usr/bin/env python3
"""In a Wayland session without an X server: --start desktop shows what a
Wayland client paints on the primary output, stretched, on the second output,
and the output window is full screen there; --start area shows a part of it."""

import os
import subprocess
import tempfile

import wayland_lib as wl

# The same colour grid as the X11 mirror test: large cells, sampled at their
# centres and on both sides of each inner edge.
import test_mirror as grid  # noqa: E402  (tests/e2e is on the path through wayland_lib)


def paint_grid_on_output1(folder):
    """swaybg, a Wayland client, paints the grid as HEADLESS-1's background."""
    _, _, _, pw, ph = wl.OUTPUT1
    draw = []
    for i, (r, g, b) in enumerate(grid.COLOURS):
        col, row = i % grid.COLS, i // grid.COLS
        x0, y0 = col * pw // grid.COLS, row * ph // grid.ROWS
        x1, y1 = (col + 1) * pw // grid.COLS - 1, (row + 1) * ph // grid.ROWS - 1
        draw += ["-fill", f"rgb({r},{g},{b})", "-draw", f"rectangle {x0},{y0} {x1},{y1}"]
    path = os.path.join(folder, "grid.png")
    wl.run(["convert", "-size", f"{pw}x{ph}", "xc:black", *draw, path])
    return subprocess.Popen(["swaybg", "-o", wl.OUTPUT1[0], "-i", path, "-m", "stretch"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def expected_colour(x, y):
    _, _, _, pw, ph = wl.OUTPUT1
    _, _, _, sw, sh = wl.OUTPUT2
    col = int((x + 0.5) * pw / sw * grid.COLS / pw)
    row = int((y + 0.5) * ph / sh * grid.ROWS / ph)
    return grid.COLOURS[row * grid.COLS + col]


# Part of Desktop: the 2 x 2 cells from the second column and row, stretched.
AREA = (1920 // 4, 1080 // 3, 1920 // 2, 1080 * 2 // 3)


def expected_area_colour(x, y):
    _, _, _, sw, sh = wl.OUTPUT2
    col = 1 + int((x + 0.5) * 2 / sw)
    row = 1 + int((y + 0.5) * 2 / sh)
    return grid.COLOURS[row * grid.COLS + col]


def area_sample_points(width, height):
    """The four cells' centres and points on both sides of the inner edges."""
    def axis(size):
        return [size // 4, size // 2 - grid.EDGE_GAP, size // 2 + grid.EDGE_GAP, size * 3 // 4]
    return [(x, y) for y in axis(height) for x in axis(width)]


class SessionMirrorTest(wl.SessionTest):
    def test_desktop_mirror_of_a_wayland_client_full_screen_on_output_2(self):
        self.with_grid(lambda folder: self.check_mirror(folder, ["--start", "desktop"], expected_colour,
                                                        grid.sample_points))

    def test_part_of_desktop_shows_the_area_of_the_stream(self):
        area = ",".join(str(v) for v in AREA)
        self.with_grid(lambda folder: self.check_mirror(folder, ["--start", "area", area, "--view", "stretch"],
                                                        expected_area_colour, area_sample_points))

    def test_desktop_mirror_of_a_scaled_primary_output(self):
        """HEADLESS-1 at scale 2: the stream's device pixels are fitted into the
        monitor's logical area, so the whole grid is mirrored, not its corner."""
        wl.run(["swaymsg", "output", wl.OUTPUT1[0], "scale", "2"])
        try:
            self.with_grid(lambda folder: self.check_mirror(folder, ["--start", "desktop", "--view", "stretch"],
                                                            expected_colour, grid.sample_points))
        finally:
            wl.run(["swaymsg", "output", wl.OUTPUT1[0], "scale", "1"])

    def test_part_of_desktop_overlay_covers_the_primary_with_the_stream(self):
        """The tray's Part of Desktop brings the area overlay full screen on the
        primary output, showing the stream's picture. (The session has no
        pointer device to drag with; the drag itself is tested on X11.)"""
        def check(folder):
            config = os.path.join(folder, "config")
            os.makedirs(config)
            with self.vivivoz(config_dir=config) as app:
                app.wait_for_tray_item()
                wl.TrayHost().click("Part of Desktop")

                def overlay():
                    return [(o, n["rect"]) for o, n in wl.windows_of(app.proc.pid)
                            if o == wl.OUTPUT1[0] and n.get("fullscreen_mode") == 1]
                _, _, _, pw, ph = wl.OUTPUT1
                try:
                    full = wl.wait_until("the area overlay full screen on HEADLESS-1", overlay, 30)
                    self.assertEqual(full, [(wl.OUTPUT1[0], {"x": 0, "y": 0, "width": pw, "height": ph})])
                    # The grid as the stream shows it (below the overlay's banner).
                    centre = grid.cell_centre(2, 2, pw, ph)
                    wl.wait_until("the grid on the overlay",
                                  lambda: wl.close_to(wl.pixel(wl.grab_output(wl.OUTPUT1[0]), *centre),
                                                      grid.COLOURS[2 * grid.COLS + 2], grid.TOLERANCE), 10)
                except AssertionError as e:
                    raise AssertionError(f"{e}\n{app.log()}") from None

        self.with_grid(check)

    def test_single_application_says_why_when_the_portal_shares_no_window(self):
        """The rig's portal offers monitors only: Single Application opens no
        picker of ours and says, once, in a message box, that no single window
        can be shared."""
        with tempfile.TemporaryDirectory(prefix="vivivoz-wl-") as folder:
            with self.vivivoz(config_dir=folder) as app:
                app.wait_for_tray_item()
                wl.TrayHost().click("Single Application")
                try:
                    wl.wait_until("the reason in the log",
                                  lambda: "cannot share a single window" in app.log(), 30)
                except AssertionError as e:
                    raise AssertionError(f"{e}\n{app.log()}") from None
                # The output window and the message: no picker came up. The log
                # line comes before the compositor maps the message box.
                expected = [(wl.OUTPUT1[0], 0), (wl.OUTPUT2[0], 1)]

                def windows():
                    return sorted((o, n.get("fullscreen_mode")) for o, n in wl.windows_of(app.proc.pid))
                try:
                    wl.wait_until("the message box beside the output window", lambda: windows() == expected, 10)
                except AssertionError as e:
                    raise AssertionError(f"{e}: {windows()}") from None
                self.assertEqual(app.log().count("cannot share a single window"), 1)

    def with_grid(self, check):
        with tempfile.TemporaryDirectory(prefix="vivivoz-wl-") as folder:
            painter = paint_grid_on_output1(folder)
            try:
                _, _, _, pw, ph = wl.OUTPUT1

                def grid_shown():
                    shot = wl.grab_output(wl.OUTPUT1[0])
                    return all(wl.close_to(wl.pixel(shot, *grid.cell_centre(i % grid.COLS, i // grid.COLS, pw, ph)),
                                           c, 0) for i, c in enumerate(grid.COLOURS))
                wl.wait_until("the grid on HEADLESS-1", grid_shown, 20)
                check(folder)
            finally:
                painter.terminate()
                painter.wait(timeout=10)

    def check_mirror(self, folder, args, expected, points):
        config = os.path.join(folder, "config")
        os.makedirs(config)
        with self.vivivoz(*args, config_dir=config) as app:
            self.check_output(app, expected, points)

    def check_output(self, app, expected, points):
        """The output shows expected(x, y) at the points, full screen on HEADLESS-2."""
        name, _, _, sw, sh = wl.OUTPUT2
        last = []

        def mirrored():
            if not app.running():
                raise AssertionError(f"vivivoz ended with status {app.proc.returncode}\n{app.log()}")
            shot = wl.grab_output(name)
            last[:] = [f"at {x},{y}: want {expected(x, y)}, got {wl.pixel(shot, x, y)}"
                       for x, y in points(sw, sh)
                       if not wl.close_to(wl.pixel(shot, x, y), expected(x, y), grid.TOLERANCE)]
            return not last
        try:
            wl.wait_until("the mirrored grid on HEADLESS-2", mirrored, 60, interval=0.5)
        except AssertionError as e:
            app.stop()
            raise AssertionError(f"{e}: {len(last)} samples wrong:\n  " + "\n  ".join(last[:12])
                                 + f"\n{app.log()}") from None

        # The output window: full screen, on the second output.
        windows = wl.windows_of(app.proc.pid)
        full = [(output, node["rect"]) for output, node in windows if node.get("fullscreen_mode") == 1]
        self.assertEqual(full, [(name, {"x": 1920, "y": 0, "width": sw, "height": sh})],
                         f"windows: {[(o, n.get('name'), n.get('fullscreen_mode'), n['rect']) for o, n in windows]}")


if __name__ == "__main__":
    wl.main()
