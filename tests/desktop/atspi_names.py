#!/usr/bin/python3
"""Reads a program's windows as a screen reader reads them, through AT-SPI, and checks
that every control has a name, and the names, descriptions and labels expected of it.

    atspi_names.py APPLICATION EXPECTED-FILE

EXPECTED-FILE holds one line per control: window name, role, the name a screen reader
speaks, description, label (the name of what labels it, or "-"), separated by tabs. Prints the tree as read. Exits 1
when a control lacks a name or an expected control is missing or named otherwise.
"""
import sys
import time

import pyatspi

# The roles of the controls a user acts on; each of them must have a name.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_LIST,
    pyatspi.ROLE_TABLE, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TREE,
}
# A control inside another that already has the name (a combo box's own line edit).
INNER_ROLES = {pyatspi.ROLE_COMBO_BOX}


def find_application(name):
    """The application once it is on the bus with a window. The deadline is only a bound
    on a program that never shows one."""
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.1)
    return None


def labelled_by(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return relation.getTarget(0).name
    return "-"


def value_of(combo):
    """The text a combo box shows: its line edit's, or its selected item's."""
    for child in combo:
        if child is not None and child.getRole() == pyatspi.ROLE_TEXT:
            text = child.queryText()
            return text.getText(0, text.characterCount)
    return None


def heard_name(node, label):
    """The name a screen reader speaks: the object's own, or its label's where it has none
    but its value (as Qt names an editable combo box on Linux)."""
    name = node.name
    if not name.strip() or (node.getRole() == pyatspi.ROLE_COMBO_BOX
                            and name == value_of(node)):
        name = label if label != "-" else ""
    return name


def walk(node, depth, window, inside, found, unnamed, out):
    role = node.getRole()
    label = labelled_by(node)
    out.append("  " * depth + " | ".join((node.getRoleName(), node.name, node.description, label)))
    if role in CONTROL_ROLES and not inside:
        heard = heard_name(node, label)
        found.append((window, node.getRoleName(), heard, node.description, label))
        if not heard.strip():
            unnamed.append(f"{window}: a {node.getRoleName()} without a name"
                           + (f" but its value \"{node.name}\"" if node.name else ""))
    for child in node:
        if child is not None:
            walk(child, depth + 1, window, inside or role in INNER_ROLES, found, unnamed, out)


def main():
    application, expected_file = sys.argv[1], sys.argv[2]
    app = find_application(application)
    if app is None:
        print(f"FAIL: {application} never showed a window on the accessibility bus")
        return 1
    found, unnamed, out = [], [], []
    for window in app:
        walk(window, 0, window.name, False, found, unnamed, out)
    print("\n".join(out))
    failures = list(unnamed)
    with open(expected_file, encoding="utf-8") as expected:
        for row in expected:
            if not row.strip() or row.startswith("#"):
                continue
            fields = tuple(row.rstrip("\n").split("\t"))
            if fields not in found:
                failures.append("missing: " + " | ".join(fields))
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
