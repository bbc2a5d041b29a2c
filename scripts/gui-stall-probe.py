#!/usr/bin/python3
"""Measures how long a running program's GUI thread keeps a screen reader waiting.

Every 10 ms it asks the program's root accessible object for its child count on the
accessibility bus, uncached, as a screen reader asks; the program's GUI thread answers it. A
round trip that takes long means the program's event loop did not run meanwhile.

Arguments: --period MS (10), --wait SECONDS for the program to show (60), --until FILE (stop
once FILE exists, else when the program leaves the bus), the application name.
Prints one line: rounds, the longest round trip, the p99 and the median, in ms, and when
(seconds after the first answer) the longest one began. On a loaded machine a round trip also
holds the time the program's answering threads (its GUI thread and its D-Bus thread) were ready
to run but had no CPU, which the kernel counts per thread (/proc/PID/task/TID/schedstat); the
second line splits the longest round trip into that wait and the GUI thread's time on a CPU, and
gives the longest round trip less that wait: the program's own part.
"""
import argparse
import os
import statistics
import sys
import time

import pyatspi
from gi.repository import Atspi


def application(name, deadline):
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                app.set_cache_mask(Atspi.Cache.NONE)
                return app
        time.sleep(0.05)
    return None


def answering_threads(pid):
    """The schedstat files of the program's GUI thread and of its D-Bus thread."""
    files = [f"/proc/{pid}/task/{pid}/schedstat"]
    try:
        for tid in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{tid}/comm") as comm:
                if comm.read().strip() == "QDBusConnection":
                    files.append(f"/proc/{pid}/task/{tid}/schedstat")
    except OSError:
        pass
    return files


def cpu_times(files):
    """Per thread: nanoseconds on a CPU and nanoseconds ready but waiting for one."""
    times = []
    for name in files:
        try:
            with open(name) as stat:
                run, wait = stat.read().split()[:2]
            times.append((int(run), int(wait)))
        except (OSError, ValueError):
            times.append((0, 0))
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--period", type=float, default=10)
    parser.add_argument("--wait", type=float, default=60)
    parser.add_argument("--until")
    parser.add_argument("application")
    args = parser.parse_args()
    app = application(args.application, time.monotonic() + args.wait)
    if app is None:
        print(f"gui-stall-probe: no application named {args.application!r}", file=sys.stderr)
        return 1
    threads = answering_threads(app.get_process_id())
    period = args.period / 1000
    trips = []
    worst_at = 0.0
    worst_split = (0.0, 0.0)
    own_part = 0.0
    start = time.monotonic()
    next_round = start
    while not (args.until and os.path.exists(args.until)):
        before = cpu_times(threads)
        sent = time.monotonic()
        try:
            app.get_child_count()
        except Exception:  # the program left the bus
            break
        took = time.monotonic() - sent
        after = cpu_times(threads)
        # A thread whose file went meanwhile reads as zero: it adds nothing.
        gui_ran = max(0, after[0][0] - before[0][0]) / 1e9
        waited = sum(max(0, a[1] - b[1]) for a, b in zip(after, before)) / 1e9
        own_part = max(own_part, took - min(waited, took))
        if not trips or took > max(trips):
            worst_at = sent - start
            worst_split = (gui_ran, waited)
        trips.append(took)
        next_round += period
        time.sleep(max(0.0, next_round - time.monotonic()))
        next_round = max(next_round, time.monotonic() - period)
    if not trips:
        print("gui-stall-probe: no answer", file=sys.stderr)
        return 1
    trips.sort()
    p99 = trips[min(len(trips) - 1, int(len(trips) * 0.99))]
    print(
        f"{len(trips)} rounds, longest {max(trips) * 1000:.0f} ms (at {worst_at:.1f} s), "
        f"p99 {p99 * 1000:.1f} ms, median {statistics.median(trips) * 1000:.1f} ms"
    )
    print(
        f"  the longest: GUI thread on a CPU {worst_split[0] * 1000:.0f} ms, answering threads waiting (summed) "
        f"for a CPU {worst_split[1] * 1000:.0f} ms; longest less that wait {own_part * 1000:.0f} ms"
    )
    return 0


if __name__ == "__main__":
    sys.exit(main())
