"""LibreCAD opening a DXF drawing, timed from outside: the time until its first complete picture
of the whole drawing, and the time a wheel step takes to show, in a window of 1366 x 768 under
Xvfb and openbox.

LibreCAD opens a far-off survey drawing on a misplaced viewport (blank), so the whole drawing
shows only after View > Zoom Auto ("za" typed into its command line); the first complete picture
is counted from the start of the program to the end of that zoom. LibreCAD tells nobody when a
picture is done: a step counts as done when the process has used no processor time for IDLE
seconds, and its time ends at the last tick it used (ticks are 10 ms).

    /usr/bin/python3 bench/librecad_times.py FILE.dxf [SCREENSHOT_FOLDER]
"""
import os
import subprocess
import sys
import tempfile
import time

IDLE = 1.5
# A step not done in this many seconds is given up (a drawing too large for it).
LIMIT = float(os.environ.get("LIBRECAD_LIMIT", "600"))
DISPLAY = ":97"


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wait_until_idle(process, since):
    """Seconds from `since` to the last moment the process worked, and its processor time."""
    pid = process.pid
    last_cpu = cpu_seconds(pid)
    last_busy = time.monotonic()
    while time.monotonic() - last_busy < IDLE:
        time.sleep(0.02)
        if process.poll() is not None:
            sys.exit("librecad ended")
        if time.monotonic() - since > LIMIT:
            process.kill()
            sys.exit(f"librecad still busy after {LIMIT} s "
                     f"({cpu_seconds(pid):.0f} s processor): given up")
        cpu = cpu_seconds(pid)
        if cpu != last_cpu:
            last_cpu = cpu
            last_busy = time.monotonic()
    return last_busy - since, last_cpu


def xdotool(*args):
    subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": DISPLAY}, check=True)


def screenshot(folder, name):
    if folder:
        subprocess.run(["import", "-display", DISPLAY, "-window", "root",
                        os.path.join(folder, name)], check=True)


def main():
    drawing = os.path.abspath(sys.argv[1])
    folder = sys.argv[2] if len(sys.argv) > 2 else None
    xvfb = subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "1366x768x24", "-noreset"])
    # Settings of its own, past the welcome of a first start; the user's are left alone.
    config = tempfile.mkdtemp(prefix="alturo-librecad-")
    os.makedirs(os.path.join(config, "LibreCAD"))
    with open(os.path.join(config, "LibreCAD", "LibreCAD.conf"), "w") as conf:
        conf.write("[Startup]\nFirstLoad=0\n")
    env = {**os.environ, "DISPLAY": DISPLAY, "XDG_CONFIG_HOME": config}
    time.sleep(1)
    wm = subprocess.Popen(["openbox"], env=env, stderr=subprocess.DEVNULL)
    time.sleep(1)
    try:
        start = time.monotonic()
        cad = subprocess.Popen(["librecad", drawing], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        opened, cpu_opened = wait_until_idle(cad, start)
        screenshot(folder, "librecad-opened.png")
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "LibreCAD"],
                                env=env, capture_output=True, text=True).stdout.split()
        if window:
            xdotool("windowactivate", "--sync", window[-1])
            xdotool("windowsize", window[-1], "100%", "100%")
            time.sleep(0.5)
            wait_until_idle(cad, time.monotonic())
        before = cpu_seconds(cad.pid)
        zoom_start = time.monotonic()
        xdotool("type", "--delay", "20", "za")
        xdotool("key", "Return")
        zoomed, cpu_zoomed = wait_until_idle(cad, zoom_start)
        screenshot(folder, "librecad-whole.png")
        xdotool("mousemove", "600", "400")
        before_wheel = cpu_seconds(cad.pid)
        wheel_start = time.monotonic()
        xdotool("click", "4")
        wheel, cpu_wheel = wait_until_idle(cad, wheel_start)
        screenshot(folder, "librecad-wheel.png")
        print(f"librecad opened (blank viewport)   {opened:7.2f} s elapsed, "
              f"{cpu_opened:6.2f} s processor")
        print(f"librecad whole drawing shown       {opened + zoomed:7.2f} s elapsed from start "
              f"(zoom auto {zoomed:.2f} s, {cpu_zoomed - before:.2f} s processor)")
        print(f"librecad one wheel step shown      {wheel:7.2f} s elapsed, "
              f"{cpu_wheel - before_wheel:6.2f} s processor")
        cad.kill()
        cad.wait()
    finally:
        wm.kill()
        xvfb.kill()


if __name__ == "__main__":
    main()
