"""Pictures of what a window shows on the X server's screen, and a check that the player sees it:
a window that another one covers, or that is painted solid black or left one blank colour, fails
it. A picture is taken from the screen (the root window) at the window's place, so it is what a
player sees there. A picture of the window's own drawable would not do: the X server keeps no
copy of the covered parts of a window and reads them back black, so a painted window that merely
lies under another one would look unpainted. Nor would a picture that a tool puts together
window by window, as xwd does where windows have colormaps of their own (Wine gives its windows
one): it reads every window of a colormap through the lowest of them, and a window stacked over
another one of the program's comes out black, while the screen shows it painted."""

import struct
import zlib
from collections import Counter
from pathlib import Path

from Xlib import X
from Xlib import display as xdisplay


class Picture:
    """Pixels as rows of red, green, blue bytes."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixels(self):
        return zip(self.rgb[0::3], self.rgb[1::3], self.rgb[2::3])

    def save_png(self, path):
        rows = b"".join(b"\0" + self.rgb[y * 3 * self.width:(y + 1) * 3 * self.width] for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        Path(path).write_bytes(b"\x89PNG\r\n\x1a\n"
                               + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                               + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def take(window):
    """The screen's pixels where the X window stands, its own area."""
    x = xdisplay.Display()
    try:
        root = x.screen().root
        target = x.create_resource_object("window", window)
        size = target.get_geometry()
        origin = root.translate_coords(target, 0, 0)
    finally:
        x.close()
    return take_area(origin.x, origin.y, size.width, size.height)


def take_area(x_place, y_place, width, height):
    """The screen's pixels in a rectangle, as much of it as is on the screen (a true-colour one)."""
    x = xdisplay.Display()
    try:
        root = x.screen().root
        screen = root.get_geometry()
        left, top = max(x_place, 0), max(y_place, 0)
        width = min(x_place + width, screen.width) - left
        height = min(y_place + height, screen.height) - top
        image = root.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        stride = len(data) // height
        rgb = bytearray(3 * width * height)
        for y in range(height):
            row = data[y * stride:y * stride + 4 * width]
            out = memoryview(rgb)[3 * width * y:3 * width * (y + 1)]
            out[0::3], out[1::3], out[2::3] = row[2::4], row[1::4], row[0::4]
        return Picture(width, height, bytes(rgb))
    finally:
        x.close()


def fault(picture):
    """What is wrong with the picture of one of the program's windows, or None: it shows a light
    surface (the button face, or the white of a list or a text box) over a good part of it, and
    dark text or lines on it."""
    pixels = Counter(picture.pixels())
    total = picture.width * picture.height
    if not total:
        return "an empty picture"
    light = sum(count for colour, count in pixels.items() if min(colour) >= 160)
    dark = sum(count for colour, count in pixels.items() if max(colour) < 100)
    if light < 0.5 * total:
        colour, count = pixels.most_common(1)[0]
        return f"no light surface: {light} of {total} pixels light, {count} of them {colour}"
    if dark < 0.001 * total:
        return f"blank: {dark} of {total} pixels dark"
    return None


def covering(window):
    """The shown top-level windows stacked above the window's own (its frame, under a window
    manager) that overlap it on the screen. In Wine's own desktop the top-level windows are the
    desktop window's children."""
    x = xdisplay.Display()
    try:
        root = x.screen().root
        top = x.create_resource_object("window", window)
        parent = top.query_tree().parent
        while parent.id != root.id and not (parent.get_wm_name() or "").endswith("Wine desktop"):
            top, parent = parent, parent.query_tree().parent
        stack = parent.query_tree().children  # bottom to top

        def area(w):
            geometry = w.get_geometry()
            border = 2 * geometry.border_width
            return geometry.x, geometry.y, geometry.x + geometry.width + border, geometry.y + geometry.height + border
        left, top_edge, right, bottom = area(top)
        above = []
        for other in stack[[w.id for w in stack].index(top.id) + 1:]:
            if other.get_attributes().map_state != X.IsViewable:
                continue
            other_left, other_top, other_right, other_bottom = area(other)
            if other_left < right and left < other_right and other_top < bottom and top_edge < other_bottom:
                above.append(other.id)
        return above
    finally:
        x.close()


def fault_shown(window, path):
    """What is wrong with the window as the screen shows it now, or None: another window lies over
    it, or its picture fails fault(). The picture is written to path, for a person to look at."""
    picture = take(window)
    Path(path).parent.mkdir(parents=True, exist_ok=True)
    picture.save_png(path)
    above = covering(window)
    if above:
        return "covered by the windows " + ", ".join(hex(w) for w in above)
    return fault(picture)
