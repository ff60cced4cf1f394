#!/usr/bin/env python3
"""Reads a DXF file with ezdxf, audits it and prints what it holds as JSON, one item a line:
the audit, the header variables that matter, the layers, the text styles, then every entity of
model space in file order. Texts are shown as a user typed them (escapes decoded)."""
import json
import sys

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


if __name__ == "__main__":
    main(sys.argv[1])
