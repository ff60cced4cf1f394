#!/usr/bin/python3
"""The proof under Wine: alturo-batch.exe writes through the real COM backend into
alturo-comserver.exe, an out-of-process server registered as "AutoCad.Application" in a fresh
Wine prefix, and what arrives there is checked call by call against the CAD program's member
table, and drawing by drawing against what alturo-batch -o writes on this platform."""

import argparse
import atexit
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import ezdxf

CLSID = "{6F1A2E3C-7B8D-4C55-9A31-5E2B8D4C7A10}"
PROG_ID = "AutoCad.Application"

# The member table: (object, member, DISPATCH flags) -> the argument types that may arrive, as
# the server logs them (a by-reference VARIANT shows what it holds, an array its bounds).
POINT = "VT_BYREF|VT_VARIANT>VT_ARRAY|VT_R8[0..2]"
GET, METHOD, PUT = 3, 1, 4
MEMBER_TABLE = {
    ("Application", "visible", PUT): [["VT_BOOL"]],
    ("Application", "ActiveDocument", GET): [[]],
    ("Document", "ModelSpace", GET): [[]],
    ("Document", "TextStyles", GET): [[]],
    ("TextStyles", "Add", GET): [["VT_BSTR"]],
    ("TextStyle", "FontFile", PUT): [["VT_BSTR"]],
    ("TextStyle", "Height", PUT): [["VT_I1"]],
    ("Document", "Layers", GET): [[]],
    ("Layers", "Add", GET): [["VT_BSTR"]],
    ("Layers", "Add", METHOD): [["VT_BSTR"]],
    ("ModelSpace", "AddText", GET): [["VT_BYREF|VT_BSTR", POINT, "VT_R8"],
                                     ["VT_BSTR", POINT, "VT_R8"]],
    ("Text", "HorizontalAlignment", PUT): [["VT_I1"]],
    ("Text", "VerticalAlignment", PUT): [["VT_I1"]],
    ("Text", "StyleName", PUT): [["VT_BSTR"]],
    ("Text", "Rotation", PUT): [["VT_R8"]],
    ("Text", "ObliqueAngle", PUT): [["VT_R8"]],
    ("Text", "TextAlignmentPoint", PUT): [[POINT]],
    ("Text", "InsertionPoint", PUT): [[POINT]],
    ("Text", "Color", PUT): [["VT_I4"], ["VT_BYREF|VT_VARIANT>VT_I4"]],
    ("Text", "Layer", PUT): [["VT_BSTR"], ["VT_BYREF|VT_VARIANT>VT_BSTR"]],
    ("Text", "Layer", GET): [[]],
    ("Text", "Color", GET): [[]],
    ("Text", "Update", METHOD): [[]],
    ("ModelSpace", "AddPoint", GET): [[POINT]],
    ("Point", "Layer", PUT): [["VT_BSTR"]],
    ("ModelSpace", "AddLine", GET): [[POINT, POINT]],
    ("Line", "Layer", PUT): [["VT_BYREF|VT_VARIANT>VT_BSTR"]],
    ("Line", "Color", PUT): [["VT_BYREF|VT_VARIANT>VT_I4"]],
}
TRACE_KINDS = {"get": GET, "method": METHOD, "put": PUT}


class Proof:
    def __init__(self, args):
        self.args = args
        self.passed = 0
        self.failed = 0
        self.work = tempfile.mkdtemp(prefix="alturo-wine-")
        self.env = dict(os.environ, WINEPREFIX=os.path.join(self.work, "prefix"),
                        WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                        WINEARCH="win64")
        self.env.pop("DISPLAY", None)
        atexit.register(self.cleanup)
        # A test runner that gives up on the proof ends it with SIGTERM: leave no Wine behind.
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))

    def cleanup(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)
        shutil.rmtree(self.work, ignore_errors=True)

    def check(self, name, ok, detail=""):
        if ok:
            self.passed += 1
            print(f"PASS {name}")
        else:
            self.failed += 1
            print(f"FAIL {name}: {detail}")
        sys.stdout.flush()
        return ok

    def path(self, name):
        return os.path.join(self.work, name)

    @staticmethod
    def windows(path):
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    def wine(self, *command, timeout=120):
        return subprocess.run(["wine", *command], env=self.env, capture_output=True,
                              text=True, errors="replace", timeout=timeout)

    # --- the prefix and the registration ------------------------------------------------

    def boot_prefix(self):
        # A fresh prefix, ready before anything is copied or registered into it.
        subprocess.run(["wineboot", "-i"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        subprocess.run(["wineserver", "-w"], env=self.env, check=True, timeout=300)

    def boot(self):
        self.boot_prefix()
        # The programs run from the prefix's own drive, as an installed CAD program would.
        self.server = self.path("alturo-comserver.exe")
        self.batch = self.path("alturo-batch.exe")
        shutil.copy(self.args.server_exe, self.server)
        shutil.copy(self.args.batch_exe, self.batch)
        self.config = self.path("server.cfg")
        # A point file whose name the ANSI code page may not hold, as surveyors name them.
        self.fixture = self.path("Höhen Baufeld Nord.csv")
        shutil.copy(self.args.fixture, self.fixture)

    def register(self):
        command = f'"{self.windows(self.server)}" --config "{self.windows(self.config)}"'
        entries = {
            f"HKEY_CLASSES_ROOT\\{PROG_ID}\\CLSID": CLSID,
            f"HKEY_CLASSES_ROOT\\CLSID\\{CLSID}\\LocalServer32": command,
            f"HKEY_CLASSES_ROOT\\CLSID\\{CLSID}\\ProgID": PROG_ID,
        }
        lines = ["REGEDIT4", ""]
        for key, value in entries.items():
            escaped = value.replace("\\", "\\\\").replace('"', '\\"')
            lines += [f"[{key}]", f'@="{escaped}"', ""]
        reg = self.path("server.reg")
        with open(reg, "w", encoding="ascii") as out:
            out.write("\r\n".join(lines))
        result = self.wine("reg", "import", self.windows(reg))
        if result.returncode != 0:
            raise RuntimeError("reg import failed: " + result.stderr)

    def unregister(self):
        self.wine("reg", "delete", f"HKEY_CLASSES_ROOT\\{PROG_ID}", "/f")
        self.wine("reg", "delete", f"HKEY_CLASSES_ROOT\\CLSID\\{CLSID}", "/f")

    # --- one run ---------------------------------------------------------------------------

    def configure_server(self, scenario, **options):
        log = self.path(f"{scenario}.log")
        dxf = self.path(f"{scenario}.dxf")
        lines = [f"log={self.windows(log)}", f"dxf={self.windows(dxf)}", "timeout=60"]
        lines += [f"{key.replace('_', '-')}={value}" for key, value in options.items()]
        with open(self.config, "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
        return log, dxf

    def run_batch(self, options):
        return self.wine(self.batch, "--quiet", *options, self.windows(self.fixture))

    @staticmethod
    def read_log(log):
        try:
            with open(log, encoding="utf-8", errors="replace") as f:
                return [line.rstrip("\n").split("\t") for line in f]
        except FileNotFoundError:
            return []

    def wait_for(self, log, event, seconds=60):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if any(entry[0] == event for entry in self.read_log(log)):
                return True
            time.sleep(0.1)
        return False

    def native(self, options, name):
        """The drawing and the call trace that alturo-batch -o writes on this platform."""
        dxf, trace = self.path(name + ".dxf"), self.path(name + ".trace")
        subprocess.run([self.args.native_batch, "--quiet", *options, "--trace", trace, "-o", dxf,
                        self.fixture], check=True, timeout=120)
        return dxf, trace

    # --- what is checked -------------------------------------------------------------------

    @staticmethod
    def calls(log):
        return [entry[1:] for entry in Proof.read_log(log) if entry[0] == "call"]

    @staticmethod
    def trace_calls(trace):
        """(object, member, flags) of every call in a trace of the built-in provider."""
        pattern = re.compile(r"^(\w+)#\d+ (get|method|put) (\w+)\(")
        with open(trace, encoding="utf-8") as f:
            return [(m[1], m[3], TRACE_KINDS[m[2]]) for m in map(pattern.match, f) if m]

    def check_member_table(self, name, calls):
        wrong = []
        for kind, member, flags, named, types, _values in calls:
            key = (kind, member, int(flags))
            arrived = [] if types == "-" else types.split(";")
            expected_named = "-3" if int(flags) == PUT else "-"
            if key not in MEMBER_TABLE or arrived not in MEMBER_TABLE[key] or named != expected_named:
                wrong.append(f"{kind}.{member} flags={flags} named={named} types={types}")
        self.check(f"{name}: every call is a row of the member table with its types", not wrong,
                   "; ".join(wrong[:5]))

    def check_same_calls(self, name, calls, trace, skip_visible):
        arrived = [(c[0], c[1], int(c[2])) for c in calls]
        expected = [c for c in self.trace_calls(trace) if not (skip_visible and c[1] == "visible")]
        first = next((i for i, (a, b) in enumerate(zip(arrived, expected)) if a != b), None)
        self.check(f"{name}: the calls arrive in the writer's order ({len(expected)} calls)",
                   arrived == expected,
                   f"{len(arrived)} arrived, {len(expected)} expected, first difference at "
                   f"{first}: {arrived[first] if first is not None else ''} / "
                   f"{expected[first] if first is not None else ''}")

    def check_same_drawing(self, name, com_dxf, native_dxf):
        if not self.check(f"{name}: the server saved its drawing", os.path.exists(com_dxf)):
            return
        com, native = ezdxf.readfile(com_dxf), ezdxf.readfile(native_dxf)
        self.check(f"{name}: the saved drawing passes ezdxf's audit",
                   not com.audit().has_errors)
        difference = drawing_difference(com, native)
        self.check(f"{name}: the drawing equals alturo-batch -o's, entity for entity",
                   difference is None, difference or "")

    def check_server_ended(self, name, log):
        ended = self.wait_for(log, "exit", 60)
        events = [entry[0] for entry in self.read_log(log)]
        self.check(f"{name}: the server ends once the client has released every object",
                   ended and "timeout" not in events, f"events: {events[-4:]}")

    # --- the scenarios -------------------------------------------------------------------

    def new_instance(self):
        name = "new instance, single layer"
        options = ["--text-layer", "single", "--decimals", "2"]
        log, dxf = self.configure_server("new")
        result = self.run_batch(options)
        self.check(f"{name}: alturo-batch.exe succeeds", result.returncode == 0,
                   f"exit {result.returncode}: {result.stderr.strip()}")
        self.check_server_ended(name, log)
        calls = self.calls(log)
        visible = [c for c in calls if c[1] == "visible"]
        self.check(f"{name}: \"visible\" is put to true once, first of all",
                   len(visible) == 1 and calls[0] == visible[0] and visible[0][5] == "true",
                   f"visible calls: {visible}")
        native_dxf, trace = self.native(options, "new-native")
        self.check_member_table(name, calls)
        self.check_same_calls(name, calls, trace, skip_visible=False)
        self.check_same_drawing(name, dxf, native_dxf)
        return native_dxf

    def running_instance(self):
        name = "running instance, multiple layers, preset style #1"
        options = ["--text-layer", "multiple", "--style", "1", "--decimals", "2",
                   "--points-layer", "Höhenpunkte"]
        log, dxf = self.configure_server("running")
        server = subprocess.Popen(["wine", self.server, "--config", self.windows(self.config)],
                                  env=self.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        if not self.check(f"{name}: the server runs and registers itself",
                          self.wait_for(log, "ready", 60)):
            server.kill()
            return
        result = self.run_batch(options)
        self.check(f"{name}: alturo-batch.exe succeeds", result.returncode == 0,
                   f"exit {result.returncode}: {result.stderr.strip()}")
        self.check_server_ended(name, log)
        server.wait(timeout=30)
        calls = self.calls(log)
        events = [entry[0] for entry in self.read_log(log)]
        self.check(f"{name}: the client attached to it and left \"visible\" alone",
                   "create" not in events and not any(c[1] == "visible" for c in calls)
                   and bool(calls) and calls[0][1] == "ActiveDocument",
                   f"first calls: {calls[:2]}")
        native_dxf, trace = self.native(options, "running-native")
        self.check_member_table(name, calls)
        self.check_same_calls(name, calls, trace, skip_visible=True)
        self.check_same_drawing(name, dxf, native_dxf)

    def busy_server(self, native_dxf):
        name = "busy server"
        rejects = 5
        log, dxf = self.configure_server("busy", busy=f"40:{rejects}")
        result = self.run_batch(["--text-layer", "single", "--decimals", "2"])
        self.check(f"{name}: calls turned away for a moment are retried and the run succeeds",
                   result.returncode == 0, f"exit {result.returncode}: {result.stderr.strip()}")
        self.check_server_ended(name, log)
        rejected = sum(1 for entry in self.read_log(log) if entry[0] == "rejected")
        self.check(f"{name}: the server turned {rejects} calls away", rejected == rejects,
                   f"{rejected} rejected")
        self.check_same_drawing(name, dxf, native_dxf)

    def busy_for_good(self):
        name = "server busy for good"
        log, _ = self.configure_server("busy-for-good", busy="40:1000000")
        result = self.run_batch(["--text-layer", "single", "--decimals", "2"])
        rejected = sum(1 for entry in self.read_log(log) if entry[0] == "rejected")
        self.check(f"{name}: the call is retried for a while, then fails with the system's text",
                   result.returncode != 0 and "Call was rejected by callee" in result.stderr
                   and rejected > 1,
                   f"exit {result.returncode}, {rejected} rejected: {result.stderr.strip()}")
        self.check_server_ended(name, log)

    def failing_member(self):
        # One while the style is made, before any point; one while a point is written.
        cases = [("FontFile", "The font file ROMANS.SHX cannot be found."),
                 ("Update", "The drawing is read-only.")]
        for member, description in cases:
            name = f"callee error in {member}"
            log, _ = self.configure_server("failing-" + member, fail=f"{member}:{description}")
            result = self.run_batch(["--text-layer", "single"])
            self.check(f"{name}: the callee's description reaches the user",
                       result.returncode != 0 and description in result.stderr,
                       f"exit {result.returncode}: {result.stderr.strip()}")
            self.check_server_ended(name, log)

    def unregistered(self):
        name = "unregistered identifier"
        self.unregister()
        result = self.run_batch(["--text-layer", "single"])
        self.check(f"{name}: the run fails with the invalid class string message",
                   result.returncode != 0 and "Invalid class string" in result.stderr,
                   f"exit {result.returncode}: {result.stderr.strip()}")
        self.register()

    def backend_unit_tests(self):
        """The COM backend's own tests against an object in the test's apartment."""
        result = subprocess.run(["wine", self.args.com_test], env=dict(self.env, OANOCACHE="1"),
                                capture_output=True, text=True, errors="replace", timeout=300)
        for line in result.stdout.splitlines():
            if line.startswith(("[       OK ]", "[  FAILED  ]")) and "," not in line:
                self.check(f"COM backend: {line[12:].strip()}", line.startswith("[       OK"),
                           result.stdout[-3000:])
        self.check("COM backend: the unit tests ran and passed", result.returncode == 0,
                   f"exit {result.returncode}: {result.stdout[-3000:]}{result.stderr[-1000:]}")

    def run(self):
        self.boot()
        self.backend_unit_tests()
        self.register()
        native_dxf = self.new_instance()
        self.running_instance()
        self.busy_server(native_dxf)
        self.busy_for_good()
        self.failing_member()
        self.unregistered()
        print(f"{self.passed} passed, {self.failed} failed")
        return 0 if self.failed == 0 else 1


def entity_record(entity):
    """What a DXF entity says, in a form two drawings can be compared by."""
    dxf = entity.dxf
    record = {"type": entity.dxftype(), "layer": dxf.layer, "color": dxf.get("color", 256)}
    names = {
        "TEXT": ["text", "insert", "align_point", "height", "rotation", "oblique", "style",
                 "halign", "valign"],
        "POINT": ["location"],
        "LINE": ["start", "end"],
    }.get(entity.dxftype(), [])
    for attribute in names:
        value = dxf.get(attribute)
        record[attribute] = tuple(round(v, 9) for v in value) if hasattr(value, "x") else (
            round(value, 9) if isinstance(value, float) else value)
    return record


def drawing_difference(a, b):
    """None when the two drawings hold the same layers, text styles and entities in the same
    order; else a description of the first difference."""
    for table in ("layers", "styles"):
        names_a = sorted(e.dxf.name for e in getattr(a, table))
        names_b = sorted(e.dxf.name for e in getattr(b, table))
        if names_a != names_b:
            return f"{table} differ: {names_a} / {names_b}"
    fonts_a = {e.dxf.name: e.dxf.font for e in a.styles}
    fonts_b = {e.dxf.name: e.dxf.font for e in b.styles}
    if fonts_a != fonts_b:
        return f"fonts differ: {fonts_a} / {fonts_b}"
    entities_a = [entity_record(e) for e in a.modelspace()]
    entities_b = [entity_record(e) for e in b.modelspace()]
    if len(entities_a) != len(entities_b):
        return f"{len(entities_a)} entities / {len(entities_b)}"
    for index, (x, y) in enumerate(zip(entities_a, entities_b)):
        if x != y:
            return f"entity {index}: {x} / {y}"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--batch-exe", required=True)
    parser.add_argument("--server-exe", required=True)
    parser.add_argument("--com-test", required=True)
    parser.add_argument("--native-batch", required=True)
    parser.add_argument("--fixture", required=True)
    return Proof(parser.parse_args()).run()


if __name__ == "__main__":
    sys.exit(main())
