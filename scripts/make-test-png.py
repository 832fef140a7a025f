#!/usr/bin/python3
"""Regenerates demo/assets/test.png, the demonstration's picture: 200 x 150 pixels, 8-bit RGB.

A landscape of flat shapes that stays recognisable when stretched to 256 x 256: a sky that
darkens upwards, a yellow sun, a red house with a brown roof and a blue door, green ground
and a white frame. The end-to-end test samples the middle of the flat shapes, so keep
SAMPLES in tests/demo/ in step with the colours here. Only the standard library is used.
"""

import pathlib
import struct
import zlib

WIDTH, HEIGHT = 200, 150
OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "demo" / "assets" / "test.png"

FRAME = (255, 255, 255)
SUN = (255, 210, 0)
WALL = (200, 30, 30)
ROOF = (110, 60, 20)
DOOR = (20, 40, 200)
GROUND = (30, 150, 40)


def sky(y):
    t = y / HEIGHT
    return (int(40 + 120 * t), int(90 + 120 * t), 255)


def colour(x, y):
    if x < 4 or y < 4 or x >= WIDTH - 4 or y >= HEIGHT - 4:
        return FRAME
    if (x - 155) ** 2 + (y - 35) ** 2 <= 20 ** 2:
        return SUN
    if 85 <= x < 115 and 90 <= y < 120:
        return DOOR
    if 40 <= x < 140 and 70 <= y < 120:
        return WALL
    # The roof: a triangle from (30, 70) and (150, 70) up to (90, 30).
    if 30 <= y < 70 and abs(x - 90) <= (y - 30) * 60 / 40:
        return ROOF
    if y >= 120:
        return GROUND
    return sky(y)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def main():
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)
        for x in range(WIDTH):
            rows.extend(colour(x, y))
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
           chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    OUTPUT.write_bytes(png)


if __name__ == "__main__":
    main()
