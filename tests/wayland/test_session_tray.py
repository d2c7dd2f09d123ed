#!/usr/bin/env python3
"""The tray icon in a Wayland session (StatusNotifierItem): the tray host's
Activate shows the output window full screen on the second output, and a menu
entry clicked by its label opens its window."""

import wayland_lib as wl


class SessionTrayTest(wl.SessionTest):
    def test_activate_and_a_menu_entry(self):
        name, _, _, sw, sh = wl.OUTPUT2
        with self.vivivoz() as app:
            app.wait_for_tray_item()
            host = wl.TrayHost()
            host.activate()

            def output_full_screen():
                return [(o, n["rect"]) for o, n in wl.windows_of(app.proc.pid) if n.get("fullscreen_mode") == 1]
            try:
                full = wl.wait_until("a full-screen window after Activate", output_full_screen, 30)
            except AssertionError as e:
                raise AssertionError(f"{e}\n{app.log()}") from None
            self.assertEqual(full, [(name, {"x": 1920, "y": 0, "width": sw, "height": sh})])

            host.click("Monitor Details")

            def details_shown():
                return any(n.get("name") == "Vivivoz - Monitor Details" for _, n in wl.windows_of(app.proc.pid))
            try:
                wl.wait_until("the Monitor Details window", details_shown, 30)
            except AssertionError as e:
                names = [n.get("name") for _, n in wl.windows_of(app.proc.pid)]
                raise AssertionError(f"{e}; windows: {names}\n{app.log()}") from None


if __name__ == "__main__":
    wl.main()
