#!/usr/bin/env python3
"""Draws filedisk.gif, the animation the backup window plays while it copies: a sheet of paper
flies from a folder onto a floppy disk. Standard library only; run it from this folder."""

import struct

WIDTH, HEIGHT = 289, 49
FRAMES = 16
DELAY_CS = 7  # hundredths of a second per frame

# Index 0 is transparent so that the window's own background shows through.
PALETTE = [
    (255, 255, 255),  # 0 transparent
    (0, 0, 0),        # 1 outline
    (242, 201, 76),   # 2 folder
    (184, 134, 11),   # 3 folder shade
    (47, 79, 143),    # 4 disk
    (192, 192, 192),  # 5 shutter
    (255, 255, 255),  # 6 paper, label
    (128, 128, 128),  # 7 grey
    (60, 110, 200),   # 8 text lines
    (20, 40, 90),     # 9 disk shade
    (200, 200, 200),  # 10 trail
]
while len(PALETTE) < 16:
    PALETTE.append((0, 0, 0))


class Canvas:
    def __init__(self):
        self.pixels = bytearray(WIDTH * HEIGHT)

    def fill(self, x, y, w, h, colour):
        for row in range(max(0, y), min(HEIGHT, y + h)):
            for col in range(max(0, x), min(WIDTH, x + w)):
                self.pixels[row * WIDTH + col] = colour

    def frame(self, x, y, w, h, colour):
        self.fill(x, y, w, 1, colour)
        self.fill(x, y + h - 1, w, 1, colour)
        self.fill(x, y, 1, h, colour)
        self.fill(x + w - 1, y, 1, h, colour)


def folder(c, x, y):
    c.fill(x, y, 18, 6, 3)
    c.frame(x, y, 18, 6, 1)
    c.fill(x, y + 5, 44, 30, 2)
    c.fill(x, y + 5, 44, 4, 3)
    c.frame(x, y + 5, 44, 30, 1)


def disk(c, x, y):
    c.fill(x, y, 36, 36, 4)
    c.frame(x, y, 36, 36, 9)
    c.fill(x + 9, y, 16, 12, 5)
    c.frame(x + 9, y, 16, 12, 7)
    c.fill(x + 19, y + 2, 3, 8, 9)
    c.fill(x + 5, y + 18, 26, 16, 6)
    for line in range(3):
        c.fill(x + 8, y + 21 + line * 4, 20, 1, 8)


def paper(c, x, y):
    c.fill(x, y, 14, 18, 6)
    c.frame(x, y, 14, 18, 7)
    for line in range(4):
        c.fill(x + 3, y + 4 + line * 3, 8, 1, 8)


def path(t):
    start, end = 40, 236
    x = start + (end - start) * t
    y = 22 - 44 * t * (1 - t)
    return int(round(x)), int(round(y))


def draw(index):
    c = Canvas()
    folder(c, 10, 8)
    disk(c, 243, 7)
    t = index / (FRAMES - 1)
    for step in range(1, 12):
        trail = t * step / 12
        tx, ty = path(trail)
        c.fill(tx + 6, ty + 8, 2, 2, 10)
    px, py = path(t)
    paper(c, px, py)
    return c.pixels


def lzw(pixels, min_code_size):
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bit_buffer = 0
    bit_count = 0

    def emit(code, width):
        nonlocal bit_buffer, bit_count
        bit_buffer |= code << bit_count
        bit_count += width
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    def reset():
        return {bytes([i]): i for i in range(clear)}, end + 1, min_code_size + 1

    table, next_code, width = reset()
    emit(clear, width)
    current = b""
    for value in pixels:
        candidate = current + bytes([value])
        if candidate in table:
            current = candidate
            continue
        emit(table[current], width)
        if next_code < 4095:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear, width)
            table, next_code, width = reset()
        current = bytes([value])
    if current:
        emit(table[current], width)
    emit(end, width)
    if bit_count:
        out.append(bit_buffer & 0xFF)
    return bytes(out)


def sub_blocks(data):
    blocks = bytearray()
    for start in range(0, len(data), 255):
        chunk = data[start:start + 255]
        blocks.append(len(chunk))
        blocks += chunk
    blocks.append(0)
    return bytes(blocks)


def main():
    gif = bytearray(b"GIF89a")
    # Global colour table of 16 entries.
    gif += struct.pack("<HHBBB", WIDTH, HEIGHT, 0xF3, 0, 0)
    for r, g, b in PALETTE:
        gif += bytes([r, g, b])
    # Loop for ever.
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for index in range(FRAMES):
        # Restore to background after each frame, index 0 transparent.
        gif += b"\x21\xF9\x04" + struct.pack("<BHB", 0x09, DELAY_CS, 0) + b"\x00"
        gif += b"\x2C" + struct.pack("<HHHHB", 0, 0, WIDTH, HEIGHT, 0)
        gif += bytes([4]) + sub_blocks(lzw(draw(index), 4))
    gif += b"\x3B"
    with open("filedisk.gif", "wb") as target:
        target.write(gif)


if __name__ == "__main__":
    main()
