#!/usr/bin/python3
"""Reads the record list of a running Kumipo through AT-SPI, as a screen
reader does: presses 一覧表示 in the main window, then prints the list's
table (column headers, then one line per record).

Run it under scripts/atspi_check.sh, which starts the program with the
accessibility bus on.
"""
import sys
import time

import pyatspi


def find(root, pred, depth=0):
    if root is None or depth > 40:
        return None
    try:
        if pred(root):
            return root
        for i in range(root.childCount):
            hit = find(root.getChildAtIndex(i), pred, depth + 1)
            if hit is not None:
                return hit
    except Exception:
        return None
    return None


def kumipo_app(timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name in ("Kumipo", "クミポ"):
                return app
        time.sleep(0.5)
    return None


def wait_for(root, pred, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        hit = find(root, pred)
        if hit is not None:
            return hit
        time.sleep(0.5)
    return None


def main():
    app = kumipo_app(30)
    if app is None:
        print("atspi: Kumipo is not on the accessibility bus", file=sys.stderr)
        return 1
    button = wait_for(app, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "一覧表示", 20)
    if button is None:
        print("atspi: no 一覧表示 button", file=sys.stderr)
        return 1
    action = button.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            action.doAction(i)
            break
    else:
        action.doAction(0)

    table = wait_for(app, lambda a: a.getRole() == pyatspi.ROLE_TABLE, 20)
    if table is None:
        print("atspi: no table on the bus", file=sys.stderr)
        return 1
    t = table.queryTable()
    print(f"table {table.name!r}: {t.nRows} rows x {t.nColumns} columns")
    headers = []
    for c in range(t.nColumns):
        h = t.getColumnHeader(c)
        headers.append(h.name if h is not None else "")
    print("headers: " + " | ".join(headers))
    for r in range(t.nRows):
        cells = []
        for c in range(t.nColumns):
            cell = t.getAccessibleAt(r, c)
            cells.append((cell.name if cell is not None else "<none>").replace("\n", "⏎"))
        print(f"row {r + 1}: " + " | ".join(cells))
    return 0 if t.nRows > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
