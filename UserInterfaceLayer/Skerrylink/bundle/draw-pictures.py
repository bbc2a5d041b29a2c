#!/usr/bin/env python3
"""Draws the main window's pictures into bundle/Resources: the reachability light (Green.gif,
Yellow.gif, Red.gif, 16 x 16) and the five logo frames (skl_dock_icon_frame1..5.png, 48 x 48): an
antenna on a skerry sending one to four waves. Standard library only, so the pictures can be drawn
again on any machine: python3 draw-pictures.py [folder]."""
import math
import os
import struct
import sys
import zlib

SAMPLES = 4  # sub-samples per pixel and axis

# The window's background, behind the light's partly covered edge pixels (a GIF has no partial alpha).
WINDOW = (0xEF, 0xEF, 0xEF)


def mix(a, b, t):
    t = min(1.0, max(0.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def render(width, height, layers):
    """Each layer is (inside(x, y) -> bool, colour(x, y) -> (r, g, b, a)); painted in order.
    Answers rows of premultiplied (r, g, b, a) floats, 0-1."""
    rows = []
    step = 1.0 / SAMPLES
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x, y = px + (sx + 0.5) * step, py + (sy + 0.5) * step
                    r = g = b = a = 0.0
                    for inside, colour in layers:
                        if not inside(x, y):
                            continue
                        cr, cg, cb, ca = colour(x, y)
                        r, g, b = cr / 255 * ca + r * (1 - ca), cg / 255 * ca + g * (1 - ca), cb / 255 * ca + b * (1 - ca)
                        a = ca + a * (1 - ca)
                    acc = [acc[0] + r, acc[1] + g, acc[2] + b, acc[3] + a]
            n = SAMPLES * SAMPLES
            row.append(tuple(v / n for v in acc))
        rows.append(row)
    return rows


def circle(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def rounded_rect(left, top, right, bottom, radius):
    def inside(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return False
        dx = max(left + radius - x, 0, x - (right - radius))
        dy = max(top + radius - y, 0, y - (bottom - radius))
        return dx * dx + dy * dy <= radius * radius

    return inside


def segment(x1, y1, x2, y2, width):
    def inside(x, y):
        vx, vy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * vx + (y - y1) * vy) / (vx * vx + vy * vy)))
        return (x - x1 - t * vx) ** 2 + (y - y1 - t * vy) ** 2 <= (width / 2) ** 2

    return inside


def arcs(cx, cy, radius, width, half_angle):
    """The two arcs of a wave, left and right of the centre, each half_angle degrees up and down."""
    limit = math.sin(math.radians(half_angle))

    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        return abs(d - radius) <= width / 2 and d > 0 and abs(y - cy) / d <= limit

    return inside


def both(a, b):
    return lambda x, y: a(x, y) and b(x, y)


def solid(rgb, alpha=1.0):
    return lambda x, y: (*rgb, alpha)


def light(base):
    """A round lamp: dark rim, body lit from the upper left, a soft gloss."""
    lit = mix(base, (255, 255, 255), 0.55)
    rim = mix(base, (0, 0, 0), 0.45)

    def body(x, y):
        t = math.hypot(x - 6.2, y - 5.6) / 8.5
        return (*mix(lit, mix(base, rim, 0.35), t), 1.0)

    return [
        (circle(8, 8, 7.3), solid(rim)),
        (circle(8, 8, 6.2), body),
        (ellipse(6.6, 5.4, 2.6, 1.7), solid((255, 255, 255), 0.55)),
    ]


def logo(frame):
    """Frame 1..5 of the logo: the antenna sends min(frame, 4) waves; frame 5 lights its beacon."""
    top, bottom = (0x2F, 0x86, 0xC8), (0x10, 0x3B, 0x6B)
    mast_top = (24.0, 15.0)
    tile = rounded_rect(2, 2, 46, 46, 9)
    layers = [
        (tile, lambda x, y: (*mix(top, bottom, (y - 2) / 44), 1.0)),
        # The sea around the skerry.
        (both(tile, lambda x, y: y > 38 + 1.1 * math.sin(x / 2.6)), solid((0x6F, 0xC1, 0xEA), 0.75)),
        (both(tile, ellipse(24, 42, 12.5, 6.5)),
         lambda x, y: (*mix((0x6A, 0x74, 0x7E), (0x34, 0x3C, 0x45), (y - 35.5) / 6), 1.0)),
        # The mast and its legs.
        (segment(24, 16, 24, 37, 2.4), solid((255, 255, 255))),
        (segment(24, 23, 19.5, 37.5, 1.8), solid((255, 255, 255))),
        (segment(24, 23, 28.5, 37.5, 1.8), solid((255, 255, 255))),
        (segment(21.3, 32, 26.7, 32, 1.4), solid((255, 255, 255))),
    ]
    for n, radius in enumerate((6.0, 10.0, 14.0, 18.0)[: min(frame, 4)]):
        layers.append((arcs(*mast_top, radius, 2.2, 40), solid((255, 255, 255), 0.95 - 0.15 * n)))
    if frame == 5:
        layers.append((circle(*mast_top, 4.6), solid((0xFF, 0xD2, 0x7A), 0.45)))
    layers.append((circle(*mast_top, 2.7), solid((0xFF, 0xB0, 0x3B) if frame < 5 else (0xFF, 0xE0, 0x8A))))
    return layers


def write_png(path, rows):
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for r, g, b, a in row:
            un = (lambda v: round(min(1.0, v / a) * 255)) if a > 0 else (lambda v: 0)
            raw += bytes((un(r), un(g), un(b), round(a * 255)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"IEND", b""))


def write_gif(path, rows):
    """Index 0 is transparent; pixels less than half covered become it, the others are laid on the
    window's colour. Each pixel is its own LZW code, with a clear code before the table would need
    wider codes: plain for every reader."""
    def opaque(pixel):
        r, g, b, a = pixel
        return tuple(round(c * 255 + w * (1 - a)) for c, w in zip((r, g, b), WINDOW))

    pixels = [[opaque(p) if p[3] >= 0.5 else None for p in row] for row in rows]
    shift = 0
    while True:
        palette = sorted({tuple(c >> shift << shift for c in p) for row in pixels for p in row if p})
        if len(palette) <= 255:
            break
        shift += 1
    index = {colour: n + 1 for n, colour in enumerate(palette)}
    indices = [index[tuple(c >> shift << shift for c in p)] if p else 0 for row in pixels for p in row]
    colours = [(0, 0, 0)] + palette + [(0, 0, 0)] * (255 - len(palette))

    min_size = 8
    clear, end = 1 << min_size, (1 << min_size) + 1
    bits, nbits, out = 0, 0, bytearray()

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += min_size + 1
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    for n, value in enumerate(indices):
        if n % 250 == 0:
            emit(clear)
        emit(value)
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray()
    for start in range(0, len(out), 255):
        piece = out[start:start + 255]
        blocks += bytes((len(piece),)) + piece
    width, height = len(rows[0]), len(rows)
    with open(path, "wb") as f:
        f.write(b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0))
        f.write(b"".join(bytes(c) for c in colours))
        f.write(b"\x21\xf9\x04\x01\x00\x00\x00\x00")  # transparency: index 0
        f.write(b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0))
        f.write(bytes((min_size,)) + bytes(blocks) + b"\x00\x3b")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "Resources")
    for name, base in (("Green", (0x2E, 0xB8, 0x4B)), ("Yellow", (0xF2, 0xC0, 0x1E)), ("Red", (0xD9, 0x32, 0x2E))):
        write_gif(os.path.join(folder, name + ".gif"), render(16, 16, light(base)))
    for frame in range(1, 6):
        write_png(os.path.join(folder, "skl_dock_icon_frame%d.png" % frame), render(48, 48, logo(frame)))


if __name__ == "__main__":
    main()
