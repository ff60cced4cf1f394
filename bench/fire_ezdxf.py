#!/usr/bin/python3
"""The yardstick of the fire benchmark: builds with ezdxf the drawing that alturo-fire-bench
writes through the built-in drawing server (same points, same settings, same entities) and saves
it. Prints "key value" lines: points, entities, seconds, cpu_seconds,
peak_mb, dxf_mb.

Settings: scale 1000, heights 1.8 and 1.2, ROMANS, rotation 45, oblique 0, two decimals, drawn
minus line, comma stroke, multiple layers, automatic bands of 5 m: every point gets both texts,
a band colour and layer, its point, a comma stroke and a minus line.
"""
import math
import os
import resource
import sys
import time

import ezdxf

PI = 3.14159265358979
PALETTE = [0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
           0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
           0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0x1FFFFFFF, 0x20000000]
ACI = {0x000080: 26, 0x0000FF: 1, 0x008000: 96, 0x008080: 56, 0x00FF00: 3, 0x00FFFF: 2,
       0x800000: 186, 0x800080: 216, 0x808000: 136, 0x808080: 8, 0xC0C0C0: 9, 0xFF0000: 5,
       0xFF00FF: 6, 0xFFFF00: 4, 0xFFFFFF: 7}


def point(i):
    """The benchmark's points: a 400-wide grid, every elevation negative with a decimal part."""
    return (1000 + (i // 400) * 4.0, 500 + (i % 400) * 4.0,
            -((i % 50) + (1 + i % 97) / 100.0))


def next_azimuth(azimuth, angle):
    t = azimuth + angle
    if t < 180:
        return t + 180
    return t - 180 if t <= 540 else t - 540


def polar(n, e, distance, azimuth):
    a = azimuth * (PI / 180)
    return n + distance * math.cos(a), e + distance * math.sin(a)


def bands(lowest, highest, interval, decimals):
    unit = 1 / 10 ** decimals
    start = math.floor(lowest / interval) * interval
    if lowest - math.trunc(lowest) < 0:
        start -= interval
    end = math.ceil(highest / interval) * interval
    if highest - math.trunc(highest) > 0:
        end += interval
    count = min(int((end - start) / interval), 50)
    result = []
    for k in range(count):
        a, b = start + k * interval, start + (k + 1) * interval
        lo = a + unit if a < 0 else a
        hi = b - unit if b > 0 else b
        entry = k if k < 7 else (k + 2 if k < 20 else None)
        colour = PALETTE[entry] if entry is not None else 0
        result.append((lo, hi, ACI.get(colour, 7),
                       "Elevation %.*f to %.*f m." % (decimals, lo, decimals, hi)))
    return result


def build(count, path):
    scale, rotation, decimals = 1.0, 45.0, 2
    backward = next_azimuth(270, 180 - rotation)
    forward = next_azimuth(90, 180 - rotation)
    points = [point(i) for i in range(count)]
    elevations = [p[2] for p in points]
    band_list = bands(min(elevations), max(elevations), 5.0, decimals)

    doc = ezdxf.new("R2000")
    doc.header["$INSUNITS"] = 6
    doc.styles.new("ROMANS", dxfattribs={"font": "ROMANS.SHX", "height": 0})
    for band in band_list:
        if band[3] not in doc.layers:
            doc.layers.new(band[3])
    doc.layers.new("Points")
    msp = doc.modelspace()
    for n, e, z in points:
        text = "%.*f" % (decimals, abs(z))
        whole, decimal = text.split(".")
        value = float(text) * (-1 if z < 0 else (1 if z > 0 else 0))
        band = next((b for b in band_list if b[0] <= value <= b[1]), None)
        attribs = {"style": "ROMANS", "rotation": rotation, "oblique": 0}
        if band:
            attribs.update(layer=band[3], color=band[2])
        qn, qe = polar(n, e, 0.35 * scale, backward)
        t1 = msp.add_text(whole, height=1.8, dxfattribs=attribs)
        t1.dxf.halign = 2
        t1.dxf.insert = (qe, qn, 0)
        t1.dxf.align_point = (qe, qn, 0)
        t2 = msp.add_text(decimal, height=1.2, dxfattribs=attribs)
        t2.dxf.halign, t2.dxf.valign = 0, 2
        t2.dxf.insert = (e, n, z)
        t2.dxf.align_point = (e, n, z)
        msp.add_point((e, n, z), dxfattribs={"layer": "Points"})
        line_attribs = {"layer": band[3], "color": band[2]} if band else {}
        p1 = polar(n, e, 0.5 * scale, 208.0725 - rotation)
        p2 = polar(p1[0], p1[1], 0.2 * scale, 180 - rotation)
        c = polar(p2[0], p2[1], 0.5 * scale, backward)
        d = polar(p2[0], p2[1], 0.5 * scale, forward)
        msp.add_line((e, n, 0), (p1[1], p1[0], 0), dxfattribs=line_attribs)
        msp.add_line((c[1], c[0], 0), (d[1], d[0], 0), dxfattribs=line_attribs)
    doc.saveas(path)
    return len(msp)


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
    path = sys.argv[2] if len(sys.argv) > 2 else "fire-ezdxf.dxf"
    started, cpu_started = time.perf_counter(), time.process_time()
    entities = build(count, path)
    seconds, cpu = time.perf_counter() - started, time.process_time() - cpu_started
    peak_mb = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
    print(f"points {count}\nentities {entities}\nseconds {seconds:.3f}\ncpu_seconds {cpu:.3f}\n"
          f"peak_mb {peak_mb:.1f}\ndxf_mb {os.path.getsize(path) / 1e6:.1f}")


if __name__ == "__main__":
    main()
