#!/usr/bin/python3
"""Measures how long a running program's GUI thread keeps a screen reader waiting.

Every 10 ms it asks the program's root accessible object for its child count on the
accessibility bus, uncached, as a screen reader asks; the program's GUI thread answers it. A
round trip that takes long means the program's event loop did not run meanwhile.

Arguments: --period MS (10), --wait SECONDS for the program to show (60), --until FILE (stop
once FILE exists, else when the program leaves the bus), the application name.
Prints one line: rounds, the longest round trip, the p99 and the median, in ms, and when
(seconds after the first answer) the longest one began.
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
    period = args.period / 1000
    trips = []
    worst_at = 0.0
    start = time.monotonic()
    next_round = start
    while not (args.until and os.path.exists(args.until)):
        sent = time.monotonic()
        try:
            app.get_child_count()
        except Exception:  # the program left the bus
            break
        took = time.monotonic() - sent
        if not trips or took > max(trips):
            worst_at = sent - start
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
    return 0


if __name__ == "__main__":
    sys.exit(main())
