"""A desktop for the proofs that drive Windows programs under Wine as a user does: an X server
in memory (Xvfb) with a window manager (openbox), the mouse and keyboard through xdotool, and
screenshots of the whole screen."""

import os
import subprocess
import time


class Desktop:
    def __init__(self, width, height):
        self.size = (width, height)
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display)
        self.manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)

    def close(self):
        for process in (self.manager, self.xvfb):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()

    def xdotool(self, *arguments, check=True):
        result = subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True,
                                text=True, timeout=60)
        if check and result.returncode != 0:
            raise RuntimeError(f"xdotool {' '.join(arguments)}: {result.stderr.strip()}")
        return result.stdout

    def windows(self, name):
        """The visible top-level windows whose title matches the regular expression."""
        output = self.xdotool("search", "--onlyvisible", "--name", name, check=False)
        return [int(w) for w in output.split()]

    def wait_window(self, name, seconds=60, gone=False):
        """The first visible window whose title matches, once there (None after `seconds`);
        with gone=True, True once no such window is left."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = self.windows(name)
            if gone and not found:
                return True
            if found and not gone:
                return found[0]
            time.sleep(0.25)
        return False if gone else None

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen."""
        values = dict(line.split("=", 1) for line in
                      self.xdotool("getwindowgeometry", "--shell", str(window)).split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def title(self, window):
        return self.xdotool("getwindowname", str(window)).strip()

    def activate(self, window):
        self.xdotool("windowactivate", "--sync", str(window), check=False)
        self.xdotool("windowfocus", "--sync", str(window), check=False)

    def click(self, window, x, y):
        """A left click at (x, y) inside the window."""
        left, top, _, _ = self.geometry(window)
        self.xdotool("mousemove", "--sync", str(left + x), str(top + y))
        time.sleep(0.2)
        self.xdotool("click", "1")
        time.sleep(0.5)

    def key(self, *keys):
        for key in keys:
            self.xdotool("key", "--clearmodifiers", key)
            time.sleep(0.3)

    def type(self, text):
        self.xdotool("type", "--delay", "30", text)
        time.sleep(0.3)

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.display, "-window", "root", path],
                       check=True, timeout=60)
