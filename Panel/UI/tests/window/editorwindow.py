"""What the editor's window test drivers share: the framework's window test (its probe runner, waits
and screen), the probe's report lines, and the pointer's clicks and drags on controls the probe reports.
"""
import glob
import importlib.machinery
import importlib.util
import os
import re
import shutil
import subprocess
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..", "..")
WINDOW_TEST = os.path.join(ROOT, "NBFramework", "ControlBase", "tests", "window", "run-window-test")
CLOSE_WINDOW = os.path.join(ROOT, "tools", "close-window")


def load_window_test():
    loader = importlib.machinery.SourceFileLoader("window_test", WINDOW_TEST)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("window_test", loader))
    loader.exec_module(module)
    return module


wt = load_window_test()


class Reports:
    """The probe's report lines; a line already read while waiting for another is still found."""

    def __init__(self, probe):
        self.probe = probe
        self.mark = 0

    def wait(self, pattern):
        """The first line from the mark that matches; the mark moves past it."""
        for i in range(self.mark, len(self.probe.seen)):
            match = re.fullmatch(pattern, self.probe.seen[i])
            if match:
                self.mark = i + 1
                return match
        match = self.probe.expect(pattern)
        self.mark = len(self.probe.seen)
        return match

    def rect(self, name):
        return tuple(int(v) for v in self.wait(r"rect %s (-?\d+) (-?\d+) (\d+) (\d+)" % name).groups())

    def number(self, pattern):
        return int(self.wait(pattern).group(1))


def crop(screen, rect):
    """The screen's pixels inside rect, as raw RGB bytes."""
    x, y, w, h = rect
    shot = subprocess.run(["xwd", "-root", "-silent"], check=True, capture_output=True, timeout=wt.WAIT_S).stdout
    subprocess.run(["convert", "xwd:-", screen.path], input=shot, check=True, timeout=wt.WAIT_S)
    return subprocess.run(["convert", screen.path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "rgb:-"],
                          check=True, capture_output=True, timeout=wt.WAIT_S).stdout


def wait_pixels(screen, rect, other, same, what):
    """Waits until rect shows the same pixels as other (or, with same False, different ones)."""
    deadline = time.monotonic() + wt.WAIT_S
    while (crop(screen, rect) == crop(screen, other)) != same:
        if time.monotonic() > deadline:
            raise wt.Failure("%s: the pixels of %s and %s (see %s)" % (what, rect, other, screen.path))
        time.sleep(0.05)


def share(screen, rect, colour, tolerance=24):
    """The part (0 to 1) of rect's pixels within tolerance of the colour in each channel."""
    data = crop(screen, rect)
    count = len(data) // 3
    near = sum(1 for i in range(0, count * 3, 3)
               if all(abs(data[i + k] - colour[k]) <= tolerance for k in range(3)))
    return near / count if count else 0.0


def wait_share(screen, rect, colour, low, high, what):
    """Waits until the part of rect drawn in the colour lies between low and high."""
    deadline = time.monotonic() + wt.WAIT_S
    while True:
        seen = share(screen, rect, colour)
        if low <= seen <= high:
            return seen
        if time.monotonic() > deadline:
            raise wt.Failure("%s: %.2f of %s is %s, expected %.2f to %.2f (see %s)"
                             % (what, seen, rect, colour, low, high, screen.path))
        time.sleep(0.05)


def click(rect):
    """A click 10 px in from the control's left edge, half way down (a control at the page's right
    edge may reach past the window's)."""
    x, y = rect[0] + 10, rect[1] + rect[3] // 2
    wt.run("xdotool", "mousemove", str(x), str(y), "click", "1")


def drag(rect, start):
    """Drags the knob from its centre 35 px up (from a low value) or down (from a high one)."""
    x, y = wt.centre(rect)
    step = -5 if start < 50 else 5
    wt.run("xdotool", "mousemove", str(x), str(y))
    wt.run("xdotool", "mousedown", "1")
    for i in range(1, 8):
        wt.run("xdotool", "mousemove", str(x), str(y + step * i))
    wt.run("xdotool", "mouseup", "1")


def drag_to(reports, row, target, started=r"dragging 1"):
    """Drags a browser row onto the target control as a person does: pressed 40 px in from the row's
    left edge, moved a few pixels until the probe reports the drag started (started), then onto the
    target's centre in steps, and released there."""
    x, y = row[0] + 40, row[1] + row[3] // 2
    to_x, to_y = wt.centre(target)
    wt.run("xdotool", "mousemove", str(x), str(y))
    wt.run("xdotool", "mousedown", "1")
    for i in range(1, 9):
        wt.run("xdotool", "mousemove", str(x + i), str(y - i))
    reports.mark = 0
    reports.wait(started)
    for i in range(1, 13):
        wt.run("xdotool", "mousemove", str(x + (to_x - x) * i // 12), str(y + (to_y - y) * i // 12))
    wt.run("xdotool", "mouseup", "1")


def drop_stale_drives(prefix):
    """A probe that ended without its clean-up (a failed or stopped run) leaves its drive letters
    mapped, which would leave the next run short of letters, and its drive folders, which a probe of
    the same process id would take over with their files: both go. Each window test has a prefix of
    its own, so every drive of the probes in it is stale here."""
    devices = os.path.join(prefix, "dosdevices")
    for name in os.listdir(devices) if os.path.isdir(devices) else []:
        path = os.path.join(devices, name)
        if os.path.islink(path) and "kestro-drive-" in os.readlink(path):
            shutil.rmtree(os.path.realpath(path), ignore_errors=True)
            os.remove(path)
    for temp in glob.glob(os.path.join(prefix, "drive_c", "users", "*", "Temp")):
        for folder in glob.glob(os.path.join(temp, "kestro-drive-*")):
            shutil.rmtree(folder, ignore_errors=True)
