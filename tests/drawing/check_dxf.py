#!/usr/bin/env python3
"""Reads a DXF file with ezdxf, audits it and prints what it holds as JSON, one item a line:
the audit, the header variables that matter, the layers, the text styles, then every entity of
model space in file order. Texts are shown as a user typed them (escapes decoded).

With --view first, it prints instead one line about what a CAD program opens on: the audit, the
header's extents, limits, current layer and style and point display, the active viewport, and
the extents recomputed from every entity (the texts' boxes from the documented text metrics)."""
import json
import math
import sys

from text_boxes import text_box

import ezdxf
from ezdxf.lldxf.encoding import decode_dxf_unicode
from ezdxf.tools.text import caret_decode


def text(value):
    decoded = decode_dxf_unicode(caret_decode(value))
    # Characters beyond the basic plane arrive as escaped UTF-16 surrogate pairs.
    return decoded.encode("utf-16", "surrogatepass").decode("utf-16")


def number(value):
    return round(value, 6) + 0.0


def point(vec):
    return [number(c) for c in vec]


def entity(e):
    common = {"type": e.dxftype(), "layer": text(e.dxf.layer), "color": e.dxf.color}
    if e.dxftype() == "TEXT":
        halign, valign = e.dxf.halign, e.dxf.valign
        common.update({
            "text": text(e.dxf.text),
            "style": text(e.dxf.style),
            "height": number(e.dxf.height),
            "rotation": number(e.dxf.rotation),
            "oblique": number(e.dxf.oblique),
            "halign": halign,
            "valign": valign,
            "insert": point(e.dxf.insert),
            "align": point(e.dxf.align_point) if e.dxf.hasattr("align_point") else None,
        })
    elif e.dxftype() == "POINT":
        common["location"] = point(e.dxf.location)
    elif e.dxftype() == "LINE":
        common["start"] = point(e.dxf.start)
        common["end"] = point(e.dxf.end)
    return common


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    print(json.dumps({"audit_errors": [str(error.message) for error in auditor.errors]},
                     ensure_ascii=False))
    header = {name: doc.header.get(name) for name in ("$ACADVER", "$INSUNITS", "$MEASUREMENT")}
    print(json.dumps({"header": header}, ensure_ascii=False))
    # ezdxf adds "Defpoints" to every drawing it loads; it is not ours.
    layers = [text(layer.dxf.name) for layer in doc.layers if layer.dxf.name != "Defpoints"]
    print(json.dumps({"layers": layers}, ensure_ascii=False))
    styles = [{"name": text(s.dxf.name), "font": text(s.dxf.font), "height": number(s.dxf.height)}
              for s in doc.styles]
    print(json.dumps({"styles": styles}, ensure_ascii=False))
    for e in doc.modelspace():
        print(json.dumps(entity(e), ensure_ascii=False))


def view(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    xs, ys = [], []
    for e in doc.modelspace():
        if e.dxftype() == "TEXT":
            corners = text_box(doc, e)
        elif e.dxftype() == "POINT":
            corners = [e.dxf.location]
        else:
            corners = [e.dxf.start, e.dxf.end]
        xs += [c[0] for c in corners]
        ys += [c[1] for c in corners]
    vport = doc.viewports.get("*Active")[0]
    header = doc.header
    print(json.dumps({
        "audit_errors": [str(error.message) for error in auditor.errors],
        "extmin": list(header["$EXTMIN"]), "extmax": list(header["$EXTMAX"]),
        "limmin": list(header["$LIMMIN"]), "limmax": list(header["$LIMMAX"]),
        "clayer": header["$CLAYER"], "textstyle": header["$TEXTSTYLE"],
        "pdmode": header["$PDMODE"], "pdsize": header["$PDSIZE"],
        "view_center": list(vport.dxf.center), "view_height": vport.dxf.height,
        "view_ratio": vport.dxf.aspect_ratio,
        "boxes": [min(xs), min(ys), max(xs), max(ys)] if xs else None,
        "all_finite": all(math.isfinite(v) for v in xs + ys),
    }, ensure_ascii=False))


if __name__ == "__main__":
    if sys.argv[1] == "--view":
        view(sys.argv[2])
    else:
        main(sys.argv[1])
