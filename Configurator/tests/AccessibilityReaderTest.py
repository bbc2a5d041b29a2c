#!/usr/bin/python3
"""The screen reader's waits keep their bound however long a window takes to read: a program's
tree stands in whose every read takes a while on the reader's clock, as on a busy machine."""
import os
import sys
import unittest

sys.dont_write_bytecode = True  # the source tree stays as it is
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import AccessibilityReader as reader  # noqa: E402


class Clock:
    def __init__(self):
        self.now = 0.0

    def monotonic(self):
        return self.now

    def sleep(self, seconds):
        self.now += seconds


class State:
    def contains(self, _state):
        return True


class Node:
    """An object of the tree; each read of its state costs `cost` seconds."""

    def __init__(self, clock, name, children=(), cost=0.01):
        self.clock, self.name, self.children, self.cost = clock, name, list(children), cost

    def getState(self):
        self.clock.now += self.cost
        return State()

    def __iter__(self):
        return iter(self.children)


class WaitTest(unittest.TestCase):
    def setUp(self):
        self.clock = Clock()
        self.saved = reader.time.monotonic, reader.time.sleep
        reader.time.monotonic, reader.time.sleep = self.clock.monotonic, self.clock.sleep
        # One window of 2,000 labels: a whole read takes 20 s on this clock.
        labels = [Node(self.clock, f"label {n}") for n in range(2000)]
        self.app = [Node(self.clock, "window", labels)]

    def tearDown(self):
        reader.time.monotonic, reader.time.sleep = self.saved

    def test_waits_end_within_their_bound_between_reads(self):
        cases = [
            ("a text that never shows", lambda: reader.wait(self.app, "missing", 1), "did not show within 1 s"),
            ("a text that never goes", lambda: reader.wait_gone(self.app, "label 1999", 1), "still showed after 1 s"),
        ]
        for what, step, message in cases:
            with self.subTest(what):
                start = self.clock.now
                with self.assertRaises(reader.StepFailed) as failed:
                    step()
                self.assertIn(message, str(failed.exception))
                self.assertLess(self.clock.now - start, 1.1, "the wait read on past its bound")

    def test_a_text_that_shows_or_goes_ends_the_wait(self):
        reader.wait(self.app, "label 3", 1)
        # Telling that a text is gone takes a whole read: of a window read within the bound.
        small = [Node(self.clock, "window", [Node(self.clock, f"label {n}") for n in range(20)])]
        reader.wait_gone(small, "no such label", 1)


if __name__ == "__main__":
    unittest.main()
