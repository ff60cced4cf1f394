#!/usr/bin/python3
"""The proof of the window under Wine: alturo.exe, the Windows build of the application, is used
as a surveyor uses it (keyboard and mouse through xdotool, on a screen of 1366 x 768 with a window
manager) and writes through the real COM backend into alturo-comserver.exe, registered as
"AutoCad.Application" in a fresh Wine prefix. What arrives there is checked call by call against
the member table and the Linux trace of the same settings, and drawing by drawing against
alturo-batch -o; a second start must remember the options, and Stop must end a long run."""

import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop  # noqa: E402
from wine_proof import Proof  # noqa: E402

import ezdxf  # noqa: E402

# The options set through the window, and the same for alturo-batch.
BATCH_OPTIONS = ["--style", "1", "--text-layer", "multiple", "--decimals", "2"]
STOP_POINTS = 4000


class WindowProof(Proof):
    def __init__(self, args):
        super().__init__(args)
        self.desktop = Desktop(1366, 768)
        self.env["DISPLAY"] = self.desktop.display
        self.shots = args.screenshots
        if self.shots:
            os.makedirs(self.shots, exist_ok=True)

    def cleanup(self):
        # Wine first, while its display is still there.
        super().cleanup()
        self.desktop.close()

    # --- the prefix ------------------------------------------------------------------------

    def boot(self):
        self.boot_prefix()
        self.server = self.path("alturo-comserver.exe")
        self.app = self.path("alturo.exe")
        shutil.copy(self.args.server_exe, self.server)
        shutil.copy(self.args.app_exe, self.app)
        self.config = self.path("server.cfg")
        self.fixture = self.path(os.path.basename(self.args.fixture))
        shutil.copy(self.args.fixture, self.fixture)

    def screenshot(self, name):
        if self.shots:
            self.desktop.screenshot(os.path.join(self.shots, name))

    # --- the window, as a user works it --------------------------------------------------

    def start(self):
        """Starts alturo.exe and waits for its main window; None when it does not show."""
        self.end_earlier_start()
        self.process = subprocess.Popen(["wine", self.app], env=self.env, cwd=self.work,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = self.desktop.wait_window("^Alturo", 120)
        if window:
            time.sleep(2)  # the first paint
            self.desktop.activate(window)
        return window

    def end_earlier_start(self):
        """A scenario that failed half-way leaves its window open: it must not be taken for the
        next one's."""
        process = getattr(self, "process", None)
        if process and process.poll() is None:
            process.kill()
            process.wait()
            self.desktop.wait_window("^Alturo", 30, gone=True)

    def focus(self, window):
        """Gives the window the keyboard, as a click into it does: the open dialog may leave
        the focus elsewhere when it closes."""
        self.desktop.activate(window)
        self.desktop.click(window, *OPTION_CONTROLS["empty band area"])

    def open_file(self, window, path):
        """File > Open..., the path typed into the open dialog; True once the caption shows it
        as Windows writes it."""
        self.desktop.activate(window)
        self.desktop.key("alt+f")
        self.desktop.key("Return")
        dialog = self.desktop.wait_window("^Open csv text file", 60)
        if not dialog:
            return False
        time.sleep(1)
        self.desktop.type(self.windows(path))
        self.desktop.key("Return")
        loaded = self.desktop.wait_window("^Alturo - ", 60)
        return loaded is not None and self.desktop.title(loaded) == "Alturo - " + self.windows(path)

    def choose(self, window, control, prefix):
        """Opens a drop-down list of the Options page with its arrow and picks the item that
        begins with `prefix`, as typing into the open list does."""
        x, y = OPTION_CONTROLS[control]
        self.desktop.click(window, x, y)
        self.desktop.type(prefix)
        self.desktop.key("Return")

    def set_options(self, window):
        self.choose(window, "style", "P")
        self.choose(window, "text layer", "M")
        self.choose(window, "decimals", "2")
        # The bands were made when the file was read, with the decimals then set: Apply makes
        # them again with two, as alturo-batch makes them.
        self.desktop.click(window, *OPTION_CONTROLS["apply"])

    def fire(self, window):
        """F5 and Yes in the confirmation box; False when the box does not come."""
        self.focus(window)
        self.desktop.key("F5")
        box = self.desktop.wait_window("^Alturo$", 30)
        if not box:
            return False
        self.screenshot("confirm.png")
        self.desktop.key("y")
        return True

    def close(self, window):
        self.focus(window)
        self.desktop.key("alt+F4")
        try:
            return self.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return None

    def wait_calls(self, log, expected, seconds):
        """Waits until `expected` calls have arrived, or until none arrived for 10 s."""
        deadline, last, last_change = time.monotonic() + seconds, -1, time.monotonic()
        while time.monotonic() < deadline:
            count = len(self.calls(log))
            if count >= expected:
                return count
            if count != last:
                last, last_change = count, time.monotonic()
            elif time.monotonic() - last_change > 10:
                return count
            time.sleep(0.5)
        return len(self.calls(log))

    # --- the scenarios -------------------------------------------------------------------

    def write_through_window(self, name, scenario, set_options):
        """One start: open the fixture, maybe set the options, F5, Yes, close; then the checks
        of what arrived against the Linux trace and drawing of the same settings."""
        log, dxf = self.configure_server(scenario, timeout=600)
        native_dxf, trace = self.native(BATCH_OPTIONS, scenario + "-native")
        expected = len(self.trace_calls(trace))
        window = self.start()
        if not self.check(f"{name}: the window shows", window is not None):
            return
        self.screenshot(f"{scenario}-start.png")
        if not self.check(f"{name}: File > Open... loads the point file",
                          self.open_file(window, self.fixture)):
            self.screenshot(f"{scenario}-open-failed.png")
            return
        if set_options:
            self.set_options(window)
        self.screenshot(f"{scenario}-options.png")
        if not self.check(f"{name}: F5 asks for confirmation", self.fire(window)):
            return
        self.wait_calls(log, expected, 300)
        time.sleep(1)
        self.screenshot(f"{scenario}-done.png")
        code = self.close(window)
        self.check(f"{name}: the window closes and the program ends", code == 0, f"exit {code}")
        self.check_server_ended(name, log)
        calls = self.calls(log)
        self.check_member_table(name, calls)
        self.check_same_calls(name, calls, trace, skip_visible=False)
        self.check_same_drawing(name, dxf, native_dxf)

    def stop_long_run(self):
        name = f"Stop during a run of {STOP_POINTS} points"
        points = self.path("long-run.csv")
        with open(points, "w", encoding="ascii") as out:
            for i in range(STOP_POINTS):
                out.write(f"{1000 + (i % 80) * 5:.3f},{5000 + (i // 80) * 5:.3f},"
                          f"{10 + (i % 97) * 0.137:.3f},P{i}\n")
        log, dxf = self.configure_server("stop", timeout=600)
        window = self.start()
        if not self.check(f"{name}: the window shows", window is not None):
            return
        if not self.check(f"{name}: the point file loads", self.open_file(window, points)):
            return
        self.fire(window)
        started = self.wait_for_texts(log, 100, 120)
        self.desktop.key("Escape")
        time.sleep(5)
        stopped_at = self.texts(log)
        time.sleep(5)
        self.screenshot("stop-stopped.png")
        after = self.texts(log)
        self.check(f"{name}: the run started and stopped well before its end",
                   started and stopped_at == after and after < STOP_POINTS,
                   f"{stopped_at} texts at Stop, {after} five seconds later, "
                   f"{2 * STOP_POINTS} in a whole run")
        code = self.close(window)
        self.check(f"{name}: the window still answers and closes", code == 0, f"exit {code}")
        self.check_server_ended(name, log)
        if os.path.exists(dxf):
            texts = sum(1 for e in ezdxf.readfile(dxf).modelspace() if e.dxftype() == "TEXT")
            self.check(f"{name}: the saved drawing holds the texts written before Stop",
                       texts == after, f"{texts} texts in the drawing, {after} calls")

    def texts(self, log):
        return sum(1 for c in self.calls(log) if c[1] == "AddText")

    def wait_for_texts(self, log, count, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.texts(log) >= count:
                return True
            time.sleep(0.2)
        return False

    def remembered(self):
        result = self.wine("reg", "query", "HKCU\\Software\\Alturo\\Alturo", "/s")
        self.check("the options are kept in the user's registry",
                   result.returncode == 0 and "REG_" in result.stdout,
                   result.stdout[-500:] + result.stderr[-500:])

    def self_contained(self):
        """alturo.exe must run on a plain Windows with nothing beside it: every DLL it imports
        is one of Windows' own (no Qt, no C++ or thread runtime of the compiler)."""
        result = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", self.args.app_exe],
                                capture_output=True, text=True, timeout=120)
        imported = [line.split(":", 1)[1].strip().lower() for line in result.stdout.splitlines()
                    if line.strip().startswith("DLL Name:")]
        foreign = [name for name in imported
                   if name not in WINDOWS_DLLS and not name.startswith("api-ms-win-")]
        self.check("alturo.exe imports only Windows' own DLLs", imported and not foreign,
                   f"foreign: {foreign}; all: {imported}")

    def run(self):
        self.self_contained()
        self.boot()
        self.register()
        self.write_through_window("first start, options set in the window", "window",
                                  set_options=True)
        self.remembered()
        self.write_through_window("second start, the options remembered", "second",
                                  set_options=False)
        self.stop_long_run()
        print(f"{self.passed} passed, {self.failed} failed")
        return 0 if self.failed == 0 else 1


# DLLs that every Windows 10 and 11 has.
WINDOWS_DLLS = {
    "advapi32.dll", "authz.dll", "comctl32.dll", "comdlg32.dll", "d2d1.dll", "d3d11.dll",
    "d3d9.dll", "dwmapi.dll", "dwrite.dll", "dxgi.dll", "gdi32.dll", "imm32.dll",
    "kernel32.dll", "msvcrt.dll", "netapi32.dll", "ole32.dll", "oleaut32.dll", "opengl32.dll",
    "shcore.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "userenv.dll", "uxtheme.dll",
    "version.dll", "winmm.dll", "winspool.drv", "ws2_32.dll", "wtsapi32.dll",
}


# The arrows of the drop-down lists on the Options page, its Apply button and a spot where a
# click does nothing, inside the main window's client area at 96 dpi on a 1366 x 768 screen.
OPTION_CONTROLS = {
    "style": (224, 85),
    "text layer": (243, 172),
    "decimals": (784, 172),
    "apply": (497, 651),
    "empty band area": (416, 494),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--app-exe", required=True)
    parser.add_argument("--server-exe", required=True)
    parser.add_argument("--native-batch", required=True)
    parser.add_argument("--fixture", required=True)
    parser.add_argument("--screenshots", help="folder for screenshots of each step")
    return WindowProof(parser.parse_args()).run()


if __name__ == "__main__":
    sys.exit(main())
