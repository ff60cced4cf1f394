#!/usr/bin/python3
"""The cost of writing through COM under Wine, the window against alturo-batch.exe: both write
the same point file with the same options into the recording test server, registered as
"AutoCad.Application"; the server's log is watched as it grows, and the time from the first
call to the last, divided by the points, is the time per point (the window's progress and
message handling included). Prints calls per point and milliseconds per point for each.

  bench/wine-com-cost.py --app-exe alturo.exe --batch-exe alturo-batch.exe \\
      --server-exe alturo-comserver.exe --native-batch build/src/batch/alturo-batch [--points N]

scripts/wine-window-test builds the three Windows programs (in build-wine-window/)."""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "wine"))
from window_proof import BATCH_OPTIONS, WindowProof  # noqa: E402


class CallWatch:
    """Counts the calls in a growing server log, with the time each count was first seen."""

    def __init__(self, log):
        self.log, self.offset, self.count = log, 0, 0
        self.first = self.last = None

    def poll(self):
        try:
            with open(self.log, "rb") as f:
                f.seek(self.offset)
                data = f.read()
        except FileNotFoundError:
            return self.count
        complete = data.rfind(b"\n") + 1
        self.offset += complete
        added = sum(1 for line in data[:complete].split(b"\n") if line.startswith(b"call\t"))
        if added:
            now = time.monotonic()
            self.first = self.first or now
            self.last = now
            self.count += added
        return self.count

    def until(self, expected, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and self.poll() < expected:
            time.sleep(0.005)
        return self.count


class Cost(WindowProof):
    def figures(self, name, watch, points):
        seconds = (watch.last - watch.first) if watch.first else float("nan")
        print(f"{name}: {watch.count} calls, {watch.count / points:.2f} calls per point, "
              f"{1000 * seconds / points:.3f} ms per point ({seconds:.2f} s for {points} points)")
        return seconds

    def measure(self, points):
        self.boot()
        self.register()
        self.fixture = self.path("cost.csv")
        with open(self.fixture, "w", encoding="ascii") as out:
            for i in range(points):
                out.write(f"{1000 + (i % 40) * 5:.3f},{5000 + (i // 40) * 5:.3f},"
                          f"{10 + (i % 97) * 0.137:.3f},P{i}\n")
        _, trace = self.native(BATCH_OPTIONS, "cost-native")
        expected = len(self.trace_calls(trace))

        log, _ = self.configure_server("cost-batch", timeout=900)
        watch = CallWatch(log)
        batch = subprocess.Popen(["wine", self.args.batch_exe, "--quiet", *BATCH_OPTIONS,
                                  self.windows(self.fixture)], env=self.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        watch.until(expected, 900)
        batch.wait(timeout=120)
        self.wait_for(log, "exit", 60)
        batch_seconds = self.figures("alturo-batch.exe", watch, points)

        log, _ = self.configure_server("cost-window", timeout=900)
        window = self.start()
        if window is None or not self.open_file(window, self.fixture):
            print("the window did not load the point file")
            return 1
        self.set_options(window)
        watch = CallWatch(log)
        if not self.fire(window):
            print("no confirmation box")
            return 1
        watch.until(expected, 900)
        self.close(window)
        window_seconds = self.figures("alturo.exe (the window)", watch, points)
        print(f"the window takes {100 * (window_seconds / batch_seconds - 1):+.1f} % "
              f"of alturo-batch.exe's time per point")
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--app-exe", required=True)
    parser.add_argument("--batch-exe", required=True)
    parser.add_argument("--server-exe", required=True)
    parser.add_argument("--native-batch", required=True)
    parser.add_argument("--points", type=int, default=1000)
    args = parser.parse_args()
    args.fixture, args.screenshots = os.devnull, None
    return Cost(args).measure(args.points)


if __name__ == "__main__":
    sys.exit(main())
