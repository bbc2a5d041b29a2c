#!/usr/bin/python3
"""Reads and works a running program's windows through the accessibility bus, as a screen
reader would.

Arguments: --timeout SECONDS (for each wait), --find SECONDS (for the program to show on the
bus), the program's application name, then steps that run in order:
  wait TEXT    until a showing object of the program is named TEXT (a label's text, a
               button's caption, a window's title)
  texts        prints each showing object that has a name or a value, one per line:
               window title, role, name, value (tab-separated; line ends in a name as \\n)
  type TEXT    puts TEXT into the program's showing password field, else its first showing
               text field that takes input; within a window, into that window's first one;
               it has worked when the field holds TEXT
  within TITLE the steps after it look only into the window titled TITLE ("" for all)
  press NAME   presses the showing button (push, radio or check button) NAME once it can be
               pressed
  enabled NAME until the showing button NAME can be pressed
  disabled NAME  that no showing button NAME can be pressed now
  choose NAME  chooses the menu item NAME
  gone TEXT    until no showing object of the program is named TEXT
  keys TITLE KEYS  presses KEYS (xdotool's names: ctrl+q) in the program's window TITLE, once
               that window has the keyboard
  pick BOX ROW opens the showing popup menu (combo box) named BOX and clicks its row ROW,
               with the pointer of the X server (xdotool), as a person does; it has worked
               when the list has closed
  click NAME   clicks the showing control NAME with the pointer; a row of an open list is
               clicked once the pointer over it has made it the list's current row
The exit code is 0 when every step worked, else 1 with the reason on standard error.
"""
import argparse
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib


class StepFailed(Exception):
    pass


# The window title the steps look into; None for every window.
scope = None


def application(name, deadline):
    desktop = pyatspi.Registry.getDesktop(0)
    while True:
        try:
            apps = list(desktop)
        except Exception:  # the registry did not answer in time
            apps = []
        # The newest first: a program of that name that ended a moment ago may still be listed.
        for app in reversed(apps):
            try:
                if app is None or app.name != name:
                    continue
                # Every read asks the program: the texts change while we look.
                app.set_cache_mask(Atspi.Cache.NONE)
                app.get_child_count()
            except Exception:  # an application that ended while we looked
                continue
            return app
        if time.monotonic() > deadline:
            raise StepFailed(f"no application named {name!r} on the accessibility bus")
        time.sleep(0.2)


def showing(app, deadline=None, failure=None):
    """(window title, object) for each showing object of the program, windows first. With a
    deadline, the read stops with `failure` once the deadline has passed: a program with many
    objects on a busy machine takes longer to read whole than a wait may last."""
    for window in app:
        if window is None or not window.getState().contains(pyatspi.STATE_SHOWING):
            continue
        if scope is not None and window.name != scope:
            continue
        pending = [window]
        while pending:
            if deadline is not None and time.monotonic() > deadline:
                raise StepFailed(failure)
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
    failure = f"{text!r} did not show within {timeout:g} s"
    while not any(obj.name == text for _, obj in showing(app, deadline, failure)):
        if time.monotonic() > deadline:
            raise StepFailed(failure)
        time.sleep(0.2)


def wait_gone(app, text, timeout):
    deadline = time.monotonic() + timeout
    failure = f"{text!r} still showed after {timeout:g} s"
    while any(obj.name == text for _, obj in showing(app, deadline, failure)):
        if time.monotonic() > deadline:
            raise StepFailed(failure)
        time.sleep(0.2)


def has(obj, state):
    try:
        return obj.getState().contains(state)
    except Exception:  # gone while we looked
        return False


def until(condition, deadline, failure):
    while not condition():
        if time.monotonic() > deadline:
            raise StepFailed(failure)
        time.sleep(0.1)


def xdotool(*arguments):
    subprocess.run(["xdotool", *map(str, arguments)], check=True)


def settled(obj, deadline, what):
    """The object's place on the screen once two reads a moment apart agree."""
    seen = []

    def still():
        box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        seen.append((box.x, box.y, box.width, box.height))
        return len(seen) > 1 and seen[-1] == seen[-2] and box.width > 0 and box.height > 0

    until(still, deadline, f"{what} did not keep its place on the screen")
    return seen[-1]


def click(obj, deadline):
    x, y, width, height = settled(obj, deadline, repr(obj.name))
    xdotool("mousemove", "--sync", x + width // 2, y + height // 2, "click", "1")


def click_row(row, others, deadline):
    """Clicks a row of an open list as a person does: the pointer goes over the row until the
    program has seen it there (the row becomes the list's current one, which it is only once
    the list's window is on the screen and takes the pointer), then clicks."""
    if has(row, pyatspi.STATE_SELECTED):
        # A row current already shows nothing of the pointer: another row is made current first.
        other = next((item for item in others if item is not row and has(item, pyatspi.STATE_SHOWING)), None)
        if other is not None:
            hover(other, lambda: not has(row, pyatspi.STATE_SELECTED), deadline, repr(other.name))
    hover(row, lambda: has(row, pyatspi.STATE_SELECTED), deadline, repr(row.name))
    xdotool("click", "1")


def hover(obj, seen, deadline, what):
    """Moves the pointer over the object until the program has seen it there. The pointer
    moves between two points of the object, so that each try is a motion the program hears of
    (one made before the list's window was on the screen went to the window below)."""
    x, y, width, height = settled(obj, deadline, what)
    # A quarter into the row: far from where the list's box was clicked, which a press and
    # release that close together would count as the opening click's own.
    points = [(x + width // 4, y + height // 2), (x + width // 4 + 2, y + height // 2)]
    tries = 0
    while True:
        xdotool("mousemove", "--sync", *points[tries % 2])
        tries += 1
        moved = time.monotonic() + 1
        while time.monotonic() < moved:
            if seen():
                return
            time.sleep(0.1)
        if time.monotonic() > deadline:
            raise StepFailed(f"the program did not see the pointer over {what}")


def pick(app, box_name, row, timeout):
    deadline = time.monotonic() + timeout
    box = find(app, "combo box", box_name)
    items = [item for child in box for item in child if item is not None]
    rows = [item for item in items if item.name == row]
    if not rows:
        raise StepFailed(f"popup menu {box_name!r} has no row {row!r}")
    # A list that is open already (a scan opens it on its networks) is picked from as it is.
    if not has(box, pyatspi.STATE_EXPANDED):
        click(box, deadline)
    until(lambda: has(box, pyatspi.STATE_EXPANDED) and has(rows[0], pyatspi.STATE_SHOWING), deadline,
          f"the rows of {box_name!r} did not show within {timeout:g} s")
    click_row(rows[0], items, deadline)
    until(lambda: not has(box, pyatspi.STATE_EXPANDED), deadline,
          f"the list {box_name!r} did not close after the click on {row!r}")


def click_control(app, name, timeout):
    deadline = time.monotonic() + timeout
    obj = find(app, "push button", name, "list item", "menu item", "radio button", "check box")
    if obj.getRoleName() != "list item":
        click(obj, deadline)
        return
    parent = obj.parent
    click_row(obj, [item for item in parent if item is not None] if parent is not None else [], deadline)


def press_keys(app, title, keys, timeout):
    """Gives the window the keyboard as a click on it would, until the program counts it its
    active window, then presses the keys there."""
    deadline = time.monotonic() + timeout

    def window():
        return next((w for w in app if w is not None and w.name == title and has(w, pyatspi.STATE_SHOWING)), None)

    def active():
        shown = window()
        if shown is not None and has(shown, pyatspi.STATE_ACTIVE):
            return True
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                               capture_output=True, text=True)
        for ident in found.stdout.split():
            subprocess.run(["xdotool", "windowfocus", ident], capture_output=True)
        return False

    until(active, deadline, f"the window {title!r} did not take the keyboard within {timeout:g} s")
    xdotool("key", "--clearmodifiers", keys)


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


def type_text(app, text, timeout):
    deadline = time.monotonic() + timeout
    fields = [obj for _, obj in showing(app)
              if obj.getRoleName() in ("password text", "text") and obj.getState().contains(pyatspi.STATE_ENABLED)
              and obj.getState().contains(pyatspi.STATE_EDITABLE)]
    if scope is None:
        fields.sort(key=lambda obj: obj.getRoleName() != "password text")
    if not fields:
        raise StepFailed("no showing text field that takes input")
    try:
        fields[0].queryEditableText().setTextContents(text)
    except GLib.GError as error:
        if not no_reply(error):
            raise
    # A masked field tells its length, not its text.
    until(lambda: fields[0].queryText().characterCount == len(text), deadline,
          f"the text field does not hold the {len(text)} characters typed")


def press(app, name, timeout):
    deadline = time.monotonic() + timeout
    roles = ("push button", "radio button", "check box")
    found = []

    def usable():
        found[:] = [obj for _, obj in showing(app)
                    if obj.getRoleName() in roles and obj.name == name and has(obj, pyatspi.STATE_ENABLED)]
        return bool(found)

    until(usable, deadline, f"button {name!r} could not be pressed within {timeout:g} s")
    act(found[0])


def no_reply(error):
    """Whether a call failed only because the program, busy, did not answer in time: the request
    has reached it, and it acts on it."""
    return "Did not receive a reply" in str(error)


def act(obj):
    action = obj.queryAction()
    if action.nActions == 0:
        raise StepFailed(f"{obj.name!r} has no action")
    try:
        if not action.doAction(0):
            raise StepFailed(f"{obj.name!r} did not take its action")
    except GLib.GError as error:
        if not no_reply(error):
            raise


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
    parser.add_argument("--find", type=float, default=60)
    parser.add_argument("application")
    parser.add_argument("steps", nargs="*")
    args = parser.parse_args()
    # A busy program answers late: a call waits as long as a step may.
    Atspi.set_timeout(int(args.timeout * 1000), int(args.find * 1000))
    try:
        app = application(args.application, time.monotonic() + args.find)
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
            elif step == "keys":
                if not steps:
                    raise StepFailed("step 'keys' needs the keys")
                press_keys(app, argument, steps.pop(0), args.timeout)
            elif step == "enabled":
                wait_enabled(app, argument, args.timeout)
            elif step == "disabled":
                check_disabled(app, argument)
            elif step == "type":
                type_text(app, argument, args.timeout)
            elif step == "click":
                # A click of the mouse, as a person makes it (press takes the control's
                # accessible action instead).
                click_control(app, argument, args.timeout)
            elif step == "press":
                press(app, argument, args.timeout)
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
