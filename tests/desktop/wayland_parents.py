#!/usr/bin/python3
"""Reads what a program asked of a Wayland compositor (its WAYLAND_DEBUG=client output) and
checks that each box was a child of the window it belongs to (xdg_toplevel.set_parent) and
that every window carries the program's app ID.

    wayland_parents.py PROTOCOL-LOG APP-ID EXPECTED-FILE

EXPECTED-FILE holds one line per box: its title and the title of the window every box of
that title must be a child of, separated by a tab. Prints what each window was. Exits 1 when a box came without
its parent, or a window without the app ID.
"""
import re
import sys

REQUEST = re.compile(r'-> (xdg_toplevel@\d+)\.(set_title|set_parent|set_app_id|destroy)\((.*)\)')


def windows(log):
    """Each top-level window the program made: its title, its parent's title and its app ID,
    in the order they came. A number of a destroyed window is used again for a new one."""
    made, current = [], {}
    for line in log:
        match = REQUEST.search(line)
        if not match:
            continue
        toplevel, request, argument = match.groups()
        if request == "destroy":
            current.pop(toplevel, None)
            continue
        window = current.setdefault(toplevel, {"title": None, "parent": None, "app_id": None})
        if window not in made:
            made.append(window)
        if request == "set_title":
            window["title"] = argument.strip('"')
        elif request == "set_app_id":
            window["app_id"] = argument.strip('"')
        elif argument.startswith("xdg_toplevel@") and argument in current:
            window["parent"] = current[argument]["title"]
    return made


def main():
    log_file, app_id, expected_file = sys.argv[1:4]
    with open(log_file, encoding="utf-8", errors="replace") as log:
        made = windows(log)
    failures = []
    for window in made:
        print(f'{window["title"]}: parent {window["parent"]}, app ID {window["app_id"]}')
        if window["app_id"] != app_id:
            failures.append(f'{window["title"]} has the app ID {window["app_id"]}, not {app_id}')
    with open(expected_file, encoding="utf-8") as expected:
        for row in expected:
            if not row.strip() or row.startswith("#"):
                continue
            title, parent = row.rstrip("\n").split("\t")
            titled = [w for w in made if w["title"] == title]
            if not titled:
                failures.append(f"no window {title}")
            for window in titled:
                if window["parent"] != parent:
                    failures.append(f'{title} is a child of {window["parent"]}, not {parent}')
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
