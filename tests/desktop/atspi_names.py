#!/usr/bin/python3
"""Reads a program's windows as a screen reader reads them, through AT-SPI, opens its other
windows as a user of a screen reader would (pressing buttons and menu items, typing into
boxes, all through AT-SPI), and checks that every control of every window on screen has a
name, and the names, descriptions and labels expected of it.

    atspi_names.py APPLICATION EXPECTED-FILE PROGRAM-LOG PROGRAM [ARGUMENT...]

Starts PROGRAM itself, its output going to PROGRAM-LOG, so that every wait ends as soon as
the program does: a program that ended before it showed what was awaited is a failure
at once. The program is ended when the reading is done.

EXPECTED-FILE holds one line per control or text: window name, role, the name a screen
reader speaks, description, label (the name of what labels it, or "-"), separated by tabs;
"*" stands for any text. Lines that start with "!" are steps, taken in their order once
every control above them has been found:

    !press   WINDOW  ROLE  NAME      does the first action of the control (press, click)
    !type    WINDOW  NAME  TEXT      puts TEXT into the named box
    !text    WINDOW  NAME  FRAGMENT  waits until the named control's text holds FRAGMENT
    !table   WINDOW  NAME  HEADERS   the named table's column headers, "|" between them
    !value   WINDOW  NAME  RANGE     waits until the named bar reads "VALUE of MIN to MAX"
    !gone    WINDOW                  waits until no window of that name is on screen
    !once    WINDOW  ROLE  NAME      the window reads a control of that role and name once

Prints each window's tree as read. Exits 1 when a control lacks a name, or an expected
control or text does not come.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# The roles of the controls a user acts on or reads; each of them must have a name.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_LIST,
    pyatspi.ROLE_TABLE, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TREE, pyatspi.ROLE_PROGRESS_BAR,
    pyatspi.ROLE_SCROLL_BAR,
}
# A control inside another that already has the name (a combo box's own line edit and
# list, a scrolled box's scroll bars, a table's cells).
INNER_ROLES = {pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_TABLE,
               pyatspi.ROLE_LIST, pyatspi.ROLE_TREE}

# Only a bound on a program that hangs without showing what is asked for: every wait ends
# as soon as the awaited window, control or text is there, or the program has ended.
SAFETY_NET_SECONDS = 60


class Program:
    """The program read, started here so that its end is known the moment it comes."""

    def __init__(self, argv, log_file):
        with open(log_file, "ab") as log:
            self.process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=log,
                                            stderr=log)

    def ended(self):
        return self.process.poll() is not None

    def how_it_ended(self):
        status = self.process.returncode
        return f"killed by signal {-status}" if status < 0 else f"exit status {status}"

    def stop(self):
        if not self.ended():
            self.process.terminate()
            try:
                self.process.wait(SAFETY_NET_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def find_application(name, program):
    deadline = time.monotonic() + SAFETY_NET_SECONDS
    while time.monotonic() < deadline and not program.ended():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.1)
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def windows_on_screen(app):
    return [window for window in app if window is not None and showing(window)]


def labelled_by(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return relation.getTarget(0).name
    return "-"


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, text.characterCount)


def named_by_value(combo):
    """Whether a combo box's own name is only its value, as Qt names it on Linux: the text
    of its line edit, or, without one, whatever it shows."""
    for child in combo:
        if child is not None and child.getRole() == pyatspi.ROLE_TEXT:
            return combo.name == text_of(child)
    return True


def value_of_range(node):
    """The value of a bar or slider and its range, as a screen reader says it."""
    try:
        value = node.queryValue()
    except NotImplementedError:
        return ()
    return (f"{value.currentValue:g} of {value.minimumValue:g} to {value.maximumValue:g}",)


def heard_name(node, label):
    """The name a screen reader speaks: the object's own, or its label's where it has none
    but its value (as Qt names a combo box on Linux)."""
    name = node.name
    if not name.strip() or (node.getRole() == pyatspi.ROLE_COMBO_BOX
                            and named_by_value(node)):
        name = label if label != "-" else ""
    return name


class Reading:
    """One read of the windows on screen: every control with what a screen reader says of
    it, and the controls without a name."""

    def __init__(self, app):
        self.found, self.unnamed, self.lines, self.nodes = [], [], [], []
        for window in windows_on_screen(app):
            self.walk(window, 0, window.name, False)

    def walk(self, node, depth, window, inside):
        if not showing(node):
            return
        role = node.getRole()
        label = labelled_by(node)
        self.lines.append("  " * depth + " | ".join(
            (node.getRoleName(), node.name, node.description, label) + value_of_range(node)))
        heard = heard_name(node, label)
        self.nodes.append((window, node.getRoleName(), heard, node))
        if not inside:
            self.found.append((window, node.getRoleName(), heard, node.description, label))
        if role in CONTROL_ROLES and not inside and not heard.strip():
            self.unnamed.append(f"{window}: a {node.getRoleName()} without a name"
                                + (f" but its value \"{node.name}\"" if node.name else ""))
        for child in node:
            if child is not None:
                self.walk(child, depth + 1, window, inside or role in INNER_ROLES)

    def has(self, row):
        """Whether a control reads as `row`; "*" stands for any text (a figure of the
        machine's)."""
        return any(all(want in ("*", got) for want, got in zip(row, control))
                   for control in self.found if len(control) == len(row))

    def control(self, window, name, role=None):
        """The control a user finds by `name`: its own, or its label's without the colon
        (a combo box's name is its value once it has one)."""
        for (in_window, role_name, heard, node) in self.nodes:
            if in_window == window and role in (None, role_name) and name in (
                    heard, labelled_by(node).rstrip(":")):
                return node
        return None


def column_headers(table):
    try:
        cells = table.queryTable()
    except NotImplementedError:
        return None
    headers = []
    for column in range(cells.nColumns):
        header = cells.getColumnHeader(column)
        headers.append(header.name if header is not None else cells.getColumnDescription(column))
    return "|".join(headers)


def control_text(node):
    return text_of(node) if node is not None else None


def editable_of(node):
    """The editable text of a box, or of a combo box's own line edit."""
    for candidate in [node] + [child for child in node if child is not None]:
        try:
            return candidate.queryEditableText()
        except NotImplementedError:
            continue
    return None


class Run:
    def __init__(self, app, program):
        self.app = app
        self.program = program
        self.failures = []
        self.printed = set()
        # The reading that found the controls expected since the last step, which the next
        # step looks in first: nothing has been done to the windows since it was read.
        self.since_last_step = None

    def until(self, what, describe, read=None, first=None):
        """Reads the windows until `what(reading)` holds; a failure, with the tree, when the
        program ends or the safety net runs out first. `read` reads less than the whole
        tree of every window, which takes a while where a window holds many controls;
        `first`, a reading already made, is tried before the windows are read again."""
        if first is not None:
            try:
                if what(first):
                    return first
            except GLib.GError:
                pass
        read = read or (lambda: Reading(self.app))
        deadline = time.monotonic() + SAFETY_NET_SECONDS
        while True:
            # Whether the program still ran before this reading: a program that ends after
            # it is read again, so that what it showed last is not missed.
            ended = self.program.ended()
            try:
                reading = read()
                outcome = what(reading)
            except GLib.GError:
                # A window went while it was read (a box answered, or the program ended):
                # read again.
                reading, outcome = None, False
                if time.monotonic() <= deadline and not ended:
                    continue
            if outcome or ended or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        if not outcome:
            if isinstance(reading, Reading):
                self.show(reading)
            failure = (describe(reading) if reading is not None
                       else "the windows could not be read")
            if ended:
                failure += f" (the program ended first, {self.program.how_it_ended()})"
            self.failures.append(failure)
        return reading if outcome else None

    def show(self, reading):
        tree = "\n".join(reading.lines)
        if tree not in self.printed:
            self.printed.add(tree)
            print(tree)

    def expect(self, rows):
        if not rows:
            return
        reading = self.until(
            lambda r: all(r.has(row) for row in rows),
            lambda r: "missing: " + "; ".join(" | ".join(row) for row in rows if not r.has(row)))
        if reading is not None:
            self.show(reading)
            self.failures.extend(u for u in reading.unnamed if u not in self.failures)
            self.since_last_step = reading

    def step(self, fields):
        kind, window = fields[0], fields[1]
        recent, self.since_last_step = self.since_last_step, None
        if kind == "!gone":
            self.until(lambda windows: all(w.name != window for w in windows),
                       lambda _: f"the window {window} stayed on screen",
                       read=lambda: windows_on_screen(self.app))
            return
        if kind == "!press":
            role, name = fields[2], fields[3]
            reading = self.until(lambda r: r.control(window, name, role) is not None,
                                 lambda r: f"no {role} {name} in {window} to press", first=recent)
            if reading is not None:
                reading.control(window, name, role).queryAction().doAction(0)
            return
        if kind == "!once":
            role, name = fields[2], fields[3]
            self.until(lambda r: r.found.count((window, role, name, "", "-")) == 1,
                       lambda r: f"{window}: the {role} {name} is not read once")
            return
        name, argument = fields[2], fields[3]
        if kind == "!type":
            reading = self.until(lambda r: r.control(window, name) is not None,
                                 lambda r: f"no box {name} in {window} to type into",
                                 first=recent)
            editable = editable_of(reading.control(window, name)) if reading else None
            if editable is not None:
                editable.setTextContents(argument)
            elif reading is not None:
                self.failures.append(f"{window}: {name} takes no typing")
        elif kind == "!text":
            self.until(lambda r: argument in (control_text(r.control(window, name)) or ""),
                       lambda r: f"{window}: {name} never read \"{argument}\"", first=recent)
        elif kind == "!table":
            self.until(lambda r: r.control(window, name) is not None
                       and column_headers(r.control(window, name)) == argument,
                       lambda r: f"{window}: the table {name} has not the columns {argument}",
                       first=recent)
        elif kind == "!value":
            self.until(lambda r: r.control(window, name) is not None
                       and value_of_range(r.control(window, name)) == (argument,),
                       lambda r: f"{window}: {name} never read {argument}", first=recent)
        else:
            self.failures.append("an unknown step " + kind)


def main():
    application, expected_file, program_log = sys.argv[1:4]
    program = Program(sys.argv[4:], program_log)
    try:
        return read_program(application, expected_file, program)
    finally:
        program.stop()


def read_program(application, expected_file, program):
    app = find_application(application, program)
    if app is None:
        print(f"FAIL: {application} never showed a window on the accessibility bus"
              + (f" (it ended, {program.how_it_ended()})" if program.ended() else ""))
        return 1
    run = Run(app, program)
    rows = []
    with open(expected_file, encoding="utf-8") as expected:
        for line in expected:
            if not line.strip() or line.startswith("#"):
                continue
            fields = tuple(line.rstrip("\n").split("\t"))
            if fields[0].startswith("!"):
                run.expect(rows)
                rows = []
                run.step(fields)
            else:
                rows.append(fields)
    run.expect(rows)
    for failure in run.failures:
        print("FAIL: " + failure)
    return 1 if run.failures else 0


if __name__ == "__main__":
    sys.exit(main())
