"""The reader benchmark's yardstick: pandas.read_csv on the same point file, in its own
process, printing the same figures as alturo-bench-reader. Run it with the Debian
interpreter (/usr/bin/python3), which has python3-pandas."""
import resource
import sys
import time

import pandas

start = time.perf_counter()
cpu_start = time.process_time()
frame = pandas.read_csv(sys.argv[1], header=None,
                        names=["point", "northing", "easting", "elevation", "description"],
                        usecols=range(5), encoding="utf-8")
seconds = time.perf_counter() - start
cpu_seconds = time.process_time() - cpu_start
print(f"points {len(frame)}")
print(f"seconds {seconds:.4f}")
print(f"cpu_seconds {cpu_seconds:.4f}")
print(f"points_per_second {len(frame) / seconds:.0f}")
print(f"peak_mb {resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024:.1f}")
