#!/usr/bin/python3
"""Reads and works a running program's windows through the accessibility bus, as a screen
reader would.

Arguments: --timeout SECONDS (for each wait), the program's application name, then steps
that run in order:
  wait TEXT    until a showing object of the program is named TEXT (a label's text, a
               button's caption, a window's title)
  texts        prints each showing object that has a name or a value, one per line:
               window title, role, name, value (tab-separated; line ends in a name as \\n)
  type TEXT    puts TEXT into the program's showing password field, else its first showing
               text field that takes input; within a window, into that window's first one
  within TITLE the steps after it look only into the window titled TITLE ("" for all)
  press NAME   presses the showing button (push, radio or check button) NAME
  enabled NAME until the showing button NAME can be pressed
  disabled NAME  that no showing button NAME can be pressed now
  choose NAME  chooses the menu item NAME
  gone TEXT    until no showing object of the program is named TEXT
  pick BOX ROW opens the showing popup menu (combo box) named BOX and clicks its row ROW,
               with the pointer of the X server (xdotool), as a person does
The exit code is 0 when every step worked, else 1 with the reason on standard error.
"""
import argparse
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi


class StepFailed(Exception):
    pass


# The window title the steps look into; None for every window.
scope = None


def application(name, deadline):
    desktop = pyatspi.Registry.getDesktop(0)
    while True:
        for app in desktop:
            if app is not None and app.name == name:
                # Every read asks the program: the texts change while we look.
                app.set_cache_mask(Atspi.Cache.NONE)
                return app
        if time.monotonic() > deadline:
            raise StepFailed(f"no application named {name!r} on the accessibility bus")
        time.sleep(0.2)


def showing(app):
    """(window title, object) for each showing object of the program, windows first."""
    for window in app:
        if window is None or not window.getState().contains(pyatspi.STATE_SHOWING):
            continue
        if scope is not None and window.name != scope:
            continue
        pending = [window]
        while pending:
            obj = pending.pop(0)
            try:
                if not obj.getState().contains(pyatspi.STATE_SHOWING):
                    continue
                yield window.name, obj
                pending.extend(child for child in obj if child is not None)
            except Exception:  # gone while we looked
                continue


def value(obj):
    try:
        number = obj.queryValue().currentValue
    except NotImplementedError:
        return ""
    return f"{number:g}"


def find(app, role, name, *more_roles):
    roles = (role,) + more_roles
    for _, obj in showing(app):
        if obj.getRoleName() in roles and (name is None or obj.name == name):
            return obj
    raise StepFailed(f"no showing {role} {name or ''}".rstrip())


def wait(app, text, timeout):
    deadline = time.monotonic() + timeout
    while not any(obj.name == text for _, obj in showing(app)):
        if time.monotonic() > deadline:
            raise StepFailed(f"{text!r} did not show within {timeout:g} s")
        time.sleep(0.2)


def wait_gone(app, text, timeout):
    deadline = time.monotonic() + timeout
    while any(obj.name == text for _, obj in showing(app)):
        if time.monotonic() > deadline:
            raise StepFailed(f"{text!r} still showed after {timeout:g} s")
        time.sleep(0.2)


def click(obj):
    box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1"],
                   check=True)


def pick(app, box_name, row, timeout):
    box = find(app, "combo box", box_name)
    rows = [item for child in box for item in child if item is not None and item.name == row]
    if not rows:
        raise StepFailed(f"popup menu {box_name!r} has no row {row!r}")
    # A list that is open already (a scan opens it on its networks) is picked from as it is.
    if not box.getState().contains(pyatspi.STATE_EXPANDED):
        click(box)
    deadline = time.monotonic() + timeout
    while not rows[0].getState().contains(pyatspi.STATE_SHOWING):
        if time.monotonic() > deadline:
            raise StepFailed(f"the rows of {box_name!r} did not show within {timeout:g} s")
        time.sleep(0.1)
    click(rows[0])


def wait_enabled(app, name, timeout):
    deadline = time.monotonic() + timeout
    while True:
        try:
            if find(app, "push button", name).getState().contains(pyatspi.STATE_ENABLED):
                return
        except StepFailed:
            pass
        if time.monotonic() > deadline:
            raise StepFailed(f"button {name!r} was not enabled within {timeout:g} s")
        time.sleep(0.2)


def check_disabled(app, name):
    for _, obj in showing(app):
        if obj.getRoleName() == "push button" and obj.name == name and obj.getState().contains(pyatspi.STATE_ENABLED):
            raise StepFailed(f"button {name!r} can be pressed")


def texts(app):
    for title, obj in showing(app):
        number = value(obj)
        if obj.name or number:
            fields = [title, obj.getRoleName(), obj.name, number]
            print("\t".join(field.replace("\n", "\\n") for field in fields), flush=True)


def type_text(app, text):
    fields = [obj for _, obj in showing(app)
              if obj.getRoleName() in ("password text", "text") and obj.getState().contains(pyatspi.STATE_ENABLED)
              and obj.getState().contains(pyatspi.STATE_EDITABLE)]
    if scope is None:
        fields.sort(key=lambda obj: obj.getRoleName() != "password text")
    if not fields:
        raise StepFailed("no showing text field that takes input")
    fields[0].queryEditableText().setTextContents(text)


def act(obj):
    action = obj.queryAction()
    if action.nActions == 0 or not action.doAction(0):
        raise StepFailed(f"{obj.name!r} did not take its action")


def choose(app, name):
    pending = list(app)
    while pending:
        obj = pending.pop(0)
        if obj is None:
            continue
        if obj.getRoleName() == "menu item" and obj.name == name:
            act(obj)
            return
        pending.extend(obj)
    raise StepFailed(f"no menu item {name!r}")


def main():
    global scope
    parser = argparse.ArgumentParser()
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("application")
    parser.add_argument("steps", nargs="*")
    args = parser.parse_args()
    try:
        app = application(args.application, time.monotonic() + args.timeout)
        steps = list(args.steps)
        while steps:
            step = steps.pop(0)
            if step == "texts":
                texts(app)
                continue
            if not steps:
                raise StepFailed(f"step {step!r} needs an argument")
            argument = steps.pop(0)
            if step == "within":
                scope = argument or None
            elif step == "wait":
                wait(app, argument, args.timeout)
            elif step == "gone":
                wait_gone(app, argument, args.timeout)
            elif step == "pick":
                if not steps:
                    raise StepFailed("step 'pick' needs a row")
                pick(app, argument, steps.pop(0), args.timeout)
            elif step == "enabled":
                wait_enabled(app, argument, args.timeout)
            elif step == "disabled":
                check_disabled(app, argument)
            elif step == "type":
                type_text(app, argument)
            elif step == "click":
                # A click of the mouse, as a person makes it (press takes the control's
                # accessible action instead).
                click(find(app, "push button", argument, "list item", "menu item", "radio button", "check box"))
            elif step == "press":
                act(find(app, "push button", argument, "radio button", "check box"))
            elif step == "choose":
                choose(app, argument)
            else:
                raise StepFailed(f"unknown step {step!r}")
    except StepFailed as failure:
        print(f"AccessibilityReader: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
