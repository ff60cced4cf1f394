"""The boxes of the TEXT entities of a DXF file read with ezdxf, recomputed from the text metrics
as docs/drawing-server.md gives them ("Text metrics"), for the characters the annotation writer
emits: digits, signs, the decimal marks and spaces. A check on a drawing read back uses this to
see the boxes independently of the code that wrote it."""
import math

# ROMANS, in font units (21 to the height): advance, ink left, right, bottom, top.
GLYPHS = {
    "0": (20, 3, 17, 0, 21), "1": (20, 6, 11, 0, 21), "2": (20, 3, 17, 0, 21),
    "3": (20, 3, 17, 0, 21), "4": (20, 3, 18, 0, 21), "5": (20, 3, 17, 0, 21),
    "6": (20, 4, 17, 0, 21), "7": (20, 3, 17, 0, 21), "8": (20, 3, 17, 0, 21),
    "9": (20, 3, 16, 0, 21), "-": (26, 4, 22, 9, 9), "+": (26, 4, 22, 0, 18),
    ".": (10, 4, 6, 0, 2), ",": (10, 4, 6, -4, 2), "%": (24, 3, 21, 0, 21),
    "\u00b0": (14, 3, 11, 13, 21), " ": (16, None, None, None, None),
}
DEFAULT = (20, 3, 17, 0, 21)
UNDERLINE_V = -0.2
DESCENDER_V = -7 / 21
SPECIAL = {"d": "\u00b0", "p": "\u00b1", "c": "\u2300", "%": "%"}


def characters(text):
    """(character, underlined) pairs once the %% codes are read."""
    underline = False
    i = 0
    while i < len(text):
        if text.startswith("%%", i) and i + 2 < len(text):
            code = text[i + 2].lower()
            i += 3
            if code == "u":
                underline = not underline
            elif code in SPECIAL:
                yield SPECIAL[code], underline
            continue
        yield text[i], underline
        i += 1


def ink_box(text, iso):
    """The upright ink box (left, right, bottom, top) in heights."""
    width = 0.75 if iso else 1.0
    pen = 0.0
    boxes = []
    run = None  # [pen at start, ink left, ink right]
    lines = []

    def close():
        if run is not None:
            lines.append((run[1], run[2]) if run[1] is not None else (run[0], pen))

    for char, underline in characters(text):
        advance, left, right, bottom, top = GLYPHS.get(char, DEFAULT)
        if not underline:
            close()
            run = None
        elif run is None:
            run = [pen, None, None]
        if left is not None:
            box = (pen + left * width / 21, pen + right * width / 21, bottom / 21, top / 21)
            boxes.append(box)
            if run is not None:
                run[1] = box[0] if run[1] is None else run[1]
                run[2] = box[1]
        pen += advance * width / 21
    close()
    boxes += [(a, b, UNDERLINE_V, UNDERLINE_V) for a, b in lines if b > a]
    if not boxes:
        return 0.0, pen, 0.0, 0.0
    return (min(b[0] for b in boxes), max(b[1] for b in boxes),
            min(b[2] for b in boxes), max(b[3] for b in boxes))


def text_box(doc, e):
    """The four corners (lower left, lower right, upper right, upper left) of a TEXT entity."""
    style = doc.styles.get(e.dxf.style)
    font = style.dxf.font if style is not None else ""
    stem = font.replace("\\", "/").rsplit("/", 1)[-1]
    L, R, B, T = ink_box(e.dxf.text, stem[:3].upper() == "ISO")
    h = e.dxf.height
    halign, valign = e.dxf.halign, e.dxf.valign
    rotation = math.radians(e.dxf.rotation)
    lean = math.tan(math.radians(e.dxf.oblique))
    w = 1.0
    insert = e.dxf.insert
    align = e.dxf.align_point if e.dxf.hasattr("align_point") else insert
    point = insert if (halign == 0 and valign == 0) else align
    ua, va = 0.0, 0.0
    if halign in (1, 4):
        ua = (L + R) / 2
    elif halign == 2:
        ua = R
    if halign == 4:
        va = (B + T) / 2
    elif halign <= 2:
        va = (0.0, DESCENDER_V, 0.5, 1.0)[valign]
    if halign in (3, 5):
        point = insert
        length = math.hypot(align[0] - insert[0], align[1] - insert[1])
        if length > 0 and (R - L) * h > 0:
            rotation = math.atan2(align[1] - insert[1], align[0] - insert[0])
            factor = length / ((R - L) * h)
            if halign == 3:
                h *= factor
            else:
                w = factor
        ua, va = L, 0.0
    low = min(lean * B, lean * T)
    high = max(lean * B, lean * T)
    xa = w * ua + lean * va
    corners = []
    for x, y in ((w * L + low, B), (w * R + high, B), (w * R + high, T), (w * L + low, T)):
        dx, dy = h * (x - xa), h * (y - va)
        corners.append((point[0] + dx * math.cos(rotation) - dy * math.sin(rotation),
                        point[1] + dx * math.sin(rotation) + dy * math.cos(rotation)))
    return corners
