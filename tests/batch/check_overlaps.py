#!/usr/bin/env python3
"""Checks alturo-batch's handling of labels that collide on random dense point files, apart from
the code that finds them: each DXF is read back with ezdxf, every label's footprint is computed
again from its texts' placement, height and font by the text model of docs/drawing-server.md
("Text metrics") and from its lines, and every pair is compared.

- "Write all": the label pairs that meet and the points that labels cover are exactly those of
  --overlap-report.
- "Turn to fit": no two written labels meet, except where the report says a label could not be
  turned; a turned label reads upright, at an angle of the list, its decimal part on its point.
- "Leave out": no two written labels meet; every point is written.

    check_overlaps.py ALTURO_BATCH WORK_DIR
"""
import csv
import math
import random
import subprocess
import sys
from pathlib import Path

import ezdxf

# Ink boxes of the characters the writer emits, in ROMANS font units (21 to the height):
# advance, left, right, bottom, top.
GLYPHS = {
    "0": (20, 3, 17, 0, 21), "2": (20, 3, 17, 0, 21), "3": (20, 3, 17, 0, 21),
    "5": (20, 3, 17, 0, 21), "7": (20, 3, 17, 0, 21), "8": (20, 3, 17, 0, 21),
    "1": (20, 6, 11, 0, 21), "4": (20, 3, 18, 0, 21), "6": (20, 4, 17, 0, 21),
    "9": (20, 3, 16, 0, 21), "-": (26, 4, 22, 9, 9),
}
UNDERLINE_V = -0.2
TURN_ANGLES = [0, 15, -15, 30, -30, 45, -45, 60, -60, 75, -75, 90, -90]
# Footprints recomputed here differ from the writer's by rounding only (degrees in the DXF,
# another value of pi): pairs closer to touching than this are taken either way.
TOLERANCE = 1e-6


def ink_box(text, iso):
    """The upright ink box (left, right, bottom, top) of a text, in heights."""
    scale = (0.75 if iso else 1.0) / 21
    pen, box, underline, run = 0.0, None, False, None
    i = 0
    while i < len(text):
        if text.startswith("%%u", i) or text.startswith("%%U", i):
            underline = not underline
            i += 3
            continue
        advance, left, right, bottom, top = GLYPHS[text[i]]
        glyph = (pen + left * scale, pen + right * scale, bottom / 21, top / 21)
        box = glyph if box is None else (min(box[0], glyph[0]), max(box[1], glyph[1]),
                                         min(box[2], glyph[2]), max(box[3], glyph[3]))
        if underline:
            run = (glyph[0] if run is None else run[0], glyph[1])
        pen += advance * scale
        i += 1
    if run is not None:
        box = (min(box[0], run[0]), max(box[1], run[1]), min(box[2], UNDERLINE_V), box[3])
    return box


def text_box(entity, iso):
    """The four corners of a TEXT's box, in drawing units."""
    dxf = entity.dxf
    left, right, bottom, top = ink_box(dxf.text, iso)
    h = dxf.height
    t = math.tan(math.radians(dxf.oblique))
    halign, valign = dxf.halign, dxf.valign
    ua = {0: 0.0, 2: right}[halign]
    va = {0: 0.0, 2: 0.5}[valign]
    at = dxf.insert if (halign, valign) == (0, 0) else dxf.align_point
    xa, ya = h * (ua + t * va), h * va
    x0, x1 = h * (left + min(t * bottom, t * top)) - xa, h * (right + max(t * bottom, t * top)) - xa
    y0, y1 = h * bottom - ya, h * top - ya
    r = math.radians(dxf.rotation)
    c, s = math.cos(r), math.sin(r)
    return [(at[0] + x * c - y * s, at[1] + x * s + y * c)
            for x, y in ((x0, y0), (x1, y0), (x1, y1), (x0, y1))]


def labels_of(path):
    """Each point's label as written: texts, then the point, then its lines."""
    doc = ezdxf.readfile(path)
    iso = {s.dxf.name.upper(): s.dxf.font.upper().startswith("ISO") for s in doc.styles}
    labels, texts = [], []
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "TEXT":
            texts.append(e)
        elif kind == "POINT":
            point = (e.dxf.location[0], e.dxf.location[1])
            shapes = [text_box(t, iso[t.dxf.style.upper()]) for t in texts]
            labels.append({"point": point, "texts": texts, "shapes": shapes})
            texts = []
        elif kind == "LINE":
            labels[-1]["shapes"].append([tuple(e.dxf.start)[:2], tuple(e.dxf.end)[:2]])
    assert not texts, "texts after the last point"
    return labels


def separation(a, b):
    """How far apart two convex shapes (lists of corners) lie along the axis that parts them
    most: above 0 they are apart, below 0 they overlap."""
    axes = [(1.0, 0.0), (0.0, 1.0)]
    for shape in (a, b):
        edges = [(shape[(i + 1) % len(shape)], shape[i]) for i in range(len(shape))]
        for (x1, y1), (x0, y0) in edges[:1] if len(shape) == 2 else edges:
            dx, dy = x1 - x0, y1 - y0
            length = math.hypot(dx, dy)
            if length > 0:
                axes.append((-dy / length, dx / length))
                if len(shape) == 2:
                    axes.append((dx / length, dy / length))
    best = -math.inf
    for ax, ay in axes:
        pa = [x * ax + y * ay for x, y in a]
        pb = [x * ax + y * ay for x, y in b]
        best = max(best, min(pa) - max(pb), min(pb) - max(pa))
    return best


def meet(a_shapes, b_shapes):
    """+1 the footprints meet, -1 they lie apart, 0 too close to tell."""
    closest = min(separation(a, b) for a in a_shapes for b in b_shapes)
    return 1 if closest < -TOLERANCE else (-1 if closest > TOLERANCE else 0)


def bounds(shapes, point):
    xs = [x for shape in shapes for x, _ in shape] + [point[0]]
    ys = [y for shape in shapes for _, y in shape] + [point[1]]
    return min(xs), min(ys), max(xs), max(ys)


def candidate_pairs(labels):
    """Pairs (i, j), i > j, whose bounds overlap (with the tolerance)."""
    boxes = [bounds(label["shapes"], label["point"]) for label in labels]
    order = sorted(range(len(labels)), key=lambda i: boxes[i][0])
    for k, i in enumerate(order):
        for j in order[k + 1:]:
            if boxes[j][0] > boxes[i][2] + TOLERANCE:
                break
            if boxes[j][1] <= boxes[i][3] + TOLERANCE and boxes[i][1] <= boxes[j][3] + TOLERANCE:
                yield max(i, j), min(i, j)


def collisions(labels):
    """Label pairs that meet and (label, point) pairs where a label covers another point, each
    split into sure and too close to tell."""
    pairs, covered = ({}, {})
    for i, j in candidate_pairs(labels):
        if labels[i]["texts"] and labels[j]["texts"]:
            pairs[(i, j)] = meet(labels[i]["shapes"], labels[j]["shapes"])
        for a, b in ((i, j), (j, i)):
            if labels[a]["texts"]:
                covered[(a, b)] = meet(labels[a]["shapes"], [[labels[b]["point"]]])
    return pairs, covered


def write_points(path, rng, count, size):
    with open(path, "w") as out:
        for n in range(count):
            north = 1000 + rng.uniform(0, size)
            east = 500 + rng.uniform(0, size)
            out.write(f"P{n + 1},{north:.3f},{east:.3f},{rng.uniform(-25, 140):.3f},x\n")


def run(batch, points, out, mode, settings):
    dxf, report = out / f"{mode}.dxf", out / f"{mode}.csv"
    subprocess.run([batch, str(points), "--layout", "pnezd", "--quiet", "--overlaps", mode,
                    "-o", str(dxf), "--overlap-report", str(report)] + settings, check=True)
    with open(report, newline="") as f:
        rows = list(csv.DictReader(f))
    return labels_of(dxf), rows


def check(batch, work, seed, count, size, settings):
    rng = random.Random(seed)
    out = work / f"seed{seed}"
    out.mkdir(parents=True, exist_ok=True)
    points = out / "points.csv"
    write_points(points, rng, count, size)
    numbers = {}
    with open(points) as f:
        for index, line in enumerate(f):
            numbers[index] = line.split(",")[0]
    problems = []

    # Write all: the report lists exactly the collisions found here.
    labels, rows = run(batch, points, out, "write", settings)
    assert len(labels) == count
    pairs, covered = collisions(labels)
    reported = {(r["Point No."], r["Other Point No."], r["Meets"]) for r in rows}
    for found, kind in ((pairs, "label"), (covered, "point")):
        for (i, j), sure in found.items():
            key = (numbers[i], numbers[j], kind)
            if sure == 1 and key not in reported:
                problems.append(f"write: {key} meet but are not reported")
            if sure == -1 and key in reported:
                problems.append(f"write: {key} reported but do not meet")
    known = {(numbers[i], numbers[j], "label") for i, j in pairs} | \
            {(numbers[a], numbers[b], "point") for a, b in covered}
    problems += [f"write: {key} reported, bounds apart" for key in reported - known]
    meeting = sum(1 for sure in pairs.values() if sure == 1)
    unsure = sum(1 for sure in list(pairs.values()) + list(covered.values()) if sure == 0)
    if not meeting:
        problems.append("write: the file is not dense enough to test anything")

    # Turn to fit: written labels meet none but those reported as not turned.
    labels, rows = run(batch, points, out, "turn", settings)
    set_rotation = float(settings[settings.index("--rotation") + 1])
    not_turned = {r["Point No."] for r in rows if r["Label"] == "not turned"}
    turned = 0
    for index, label in enumerate(labels):
        rotation = label["texts"][0].dxf.rotation
        turn = (rotation - set_rotation + 180) % 360 - 180
        if abs(turn) > 1e-6:
            turned += 1
            if not any(abs(turn - a) < 1e-6 for a in TURN_ANGLES):
                problems.append(f"turn: {numbers[index]} turned by {turn}, not in the list")
            if not -90 - 1e-6 <= (rotation + 180) % 360 - 180 <= 90 + 1e-6:
                problems.append(f"turn: {numbers[index]} reads upside down at {rotation}")
        for text in label["texts"][1:]:
            at = text.dxf.insert
            if math.dist((at[0], at[1]), label["point"]) > 1e-6:
                problems.append(f"turn: {numbers[index]}'s decimal part is off its point")
    for (i, j), sure in collisions(labels)[0].items():
        if sure == 1 and not {numbers[i], numbers[j]} & not_turned:
            problems.append(f"turn: {numbers[i]} and {numbers[j]} meet")
    if turned == 0:
        problems.append("turn: no label was turned")

    # Leave out: written labels meet none, and every point is written.
    labels, rows = run(batch, points, out, "leave-out", settings)
    assert len(labels) == count, "a point entity is missing"
    left_out = {r["Point No."] for r in rows if r["Label"] == "left out"}
    for index, label in enumerate(labels):
        if (not label["texts"]) != (numbers[index] in left_out):
            problems.append(f"leave-out: {numbers[index]}'s label and the report disagree")
    for (i, j), sure in collisions(labels)[0].items():
        if sure == 1:
            problems.append(f"leave-out: {numbers[i]} and {numbers[j]} meet")
    if not left_out:
        problems.append("leave-out: no label was left out")
    print(f"seed {seed}: {count} points; write all: {meeting} label pairs meet, {unsure} too "
          f"close to tell; turn to fit: {turned} turned, {len(not_turned)} not; leave out: "
          f"{len(left_out)} left out")
    return problems


def main(batch, work):
    work = Path(work)
    cases = [
        (1, 300, 60, ["--rotation", "45"]),
        (2, 300, 50, ["--rotation", "-30", "--decimals", "3", "--minus-style", "minus",
                      "--font", "ISOCT", "--oblique", "12"]),
        # Preset style #1: rotation 0, oblique 15, drawn minus line and comma stroke.
        (3, 250, 50, ["--rotation", "0", "--style", "1", "--decimals", "2", "--scale", "500"]),
    ]
    problems = []
    for seed, count, size, settings in cases:
        problems += [f"seed {seed}: {p}" for p in check(batch, work, seed, count, size, settings)]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
