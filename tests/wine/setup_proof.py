#!/usr/bin/python3
"""The proof of the setup program under Wine: a silent install (/S) for the current user in a
fresh prefix puts the programs, the example point files, the Start menu entry "Alturo" and the
entry of the user's Apps list in place; the installed alturo.exe shows its window; the silent
uninstall removes what was installed and leaves the user's settings and point files alone."""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop  # noqa: E402
from wine_proof import Proof  # noqa: E402

UNINSTALL_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Alturo"
SETTINGS_KEY = "HKCU\\Software\\Alturo\\Alturo"
PROGRAMS = ["alturo.exe", "alturo-batch.exe", "Uninstall.exe"]


class SetupProof(Proof):
    def __init__(self, args):
        super().__init__(args)
        self.desktop = Desktop(1366, 768)
        self.env["DISPLAY"] = self.desktop.display

    def cleanup(self):
        super().cleanup()
        self.desktop.close()

    def boot(self):
        self.boot_prefix()

    def folder(self, variable):
        """A folder of the Windows user's environment, as a path on this machine."""
        value = self.wine("cmd", "/c", f"echo %{variable}%").stdout.strip()
        return self.wine("winepath", "-u", value).stdout.strip()

    def registry(self, key):
        result = self.wine("reg", "query", key)
        return result.stdout if result.returncode == 0 else None

    def installed(self):
        """What the setup program must have put in place, by path (True where it is there)."""
        found = {os.path.join(self.install_dir, p): None for p in PROGRAMS}
        found.update({os.path.join(self.examples_dir, e): None for e in self.args.examples})
        found[self.shortcut] = None
        return {path: os.path.isfile(path) for path in found}

    def run(self):
        self.boot()
        appdata = self.folder("APPDATA")
        self.install_dir = os.path.join(self.folder("LOCALAPPDATA"), "Programs", "Alturo")
        self.examples_dir = os.path.join(appdata, "Alturo", "Examples Data")
        self.shortcut = os.path.join(appdata, "Microsoft", "Windows", "Start Menu", "Programs",
                                     "Alturo.lnk")

        # What the user had before: a point file of their own beside the examples, and settings.
        os.makedirs(self.examples_dir, exist_ok=True)
        own_file = os.path.join(self.examples_dir, "my own survey.csv")
        with open(own_file, "w", encoding="ascii") as out:
            out.write("1000.000,5000.000,12.345,MINE\n")
        self.wine("reg", "add", SETTINGS_KEY, "/v", "decimals", "/t", "REG_SZ", "/d", "2", "/f")

        result = self.wine(self.args.setup_exe, "/S", timeout=300)
        self.check("the silent install succeeds", result.returncode == 0,
                   f"exit {result.returncode}: {result.stderr[-500:]}")
        missing = [path for path, there in self.installed().items() if not there]
        self.check("the programs, the examples and the Start menu entry are installed",
                   not missing, f"missing: {missing}")
        entry = self.registry(UNINSTALL_KEY) or ""
        self.check("the uninstaller is in the user's Apps list",
                   "DisplayName" in entry and "Alturo" in entry and "Uninstall.exe" in entry,
                   entry)

        app = subprocess.Popen(["wine", os.path.join(self.install_dir, "alturo.exe")],
                               env=self.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        window = self.desktop.wait_window("^Alturo", 120)
        if self.check("the installed alturo.exe shows its window", window is not None):
            time.sleep(2)
            if self.args.screenshot:
                self.desktop.screenshot(self.args.screenshot)
            # A click in the middle of the empty point grid gives the window the keyboard.
            _, _, width, height = self.desktop.geometry(window)
            self.desktop.activate(window)
            self.desktop.click(window, width // 2, height // 2)
            self.desktop.key("alt+F4")
        try:
            app.wait(timeout=60)
        except subprocess.TimeoutExpired:
            app.kill()

        # The uninstaller copies itself away and returns at once, as it does for the user: the
        # proof waits for its work to be done.
        self.wine(os.path.join(self.install_dir, "Uninstall.exe"), "/S", timeout=120)
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline and (
                os.path.exists(self.install_dir) or self.registry(UNINSTALL_KEY) is not None):
            time.sleep(0.5)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)
        left = [path for path, there in self.installed().items() if there]
        self.check("the silent uninstall removes what was installed",
                   not left and not os.path.exists(self.install_dir), f"left: {left}")
        self.check("the uninstaller leaves the user's Apps list",
                   self.registry(UNINSTALL_KEY) is None)
        self.check("the user's own point file and settings stay",
                   os.path.isfile(own_file) and self.registry(SETTINGS_KEY) is not None)
        print(f"{self.passed} passed, {self.failed} failed")
        return 0 if self.failed == 0 else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--setup-exe", required=True)
    parser.add_argument("--examples", nargs="+", required=True,
                        help="the names of the example files the setup program installs")
    parser.add_argument("--screenshot", help="where to keep a picture of the installed window")
    return SetupProof(parser.parse_args()).run()


if __name__ == "__main__":
    sys.exit(main())
