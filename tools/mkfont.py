#!/usr/bin/env python3
"""Build src/platform/font_data.{h,cpp}: the 256 code page 437 glyphs in 8x14 and 8x8.

The glyphs come from the Debian console fonts (package console-setup-linux),
which are indexed by their own order; each CP437 code is turned into its
Unicode character and looked up in the font's Unicode table.

    tools/mkfont.py [--fontdir DIR] [--out DIR]

Only the Python standard library is used; the generated files are committed
so that building never needs the font package.
"""

import argparse
import gzip
import os
import struct
import sys

PSF1_MAGIC = b"\x36\x04"
PSF2_MAGIC = b"\x72\xb5\x4a\x86"

# Codes 0-31 and 127 are control characters to the 'cp437' codec; on the
# screen they are the usual graphic characters.
LOW_GRAPHICS = [
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]
HOUSE = 0x2302

# Stand-ins when a font lacks a character (tried in order).
FALLBACKS = {
    0x00A0: [0x0020],
    0x25BA: [0x25B6, 0x25B8],
    0x25C4: [0x25C0, 0x25C2],
}

# Characters the Uni2 fonts do not carry at all, drawn here (rows top down).
HAND = {
    0x20A7: {14: [0x00, 0xF8, 0xCC, 0xCC, 0xF8, 0xC4, 0xCC, 0xDE, 0xCC, 0xCC, 0xC6, 0x00, 0x00, 0x00],
             8: [0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7]},
    0x221E: {14: [0x00, 0x00, 0x00, 0x00, 0x00, 0x7E, 0xDB, 0xDB, 0xDB, 0x7E, 0x00, 0x00, 0x00, 0x00],
             8: [0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00]},
    0x2229: {14: [0x00, 0x00, 0x00, 0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00],
             8: [0x00, 0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00]},
    0x2261: {14: [0x00, 0x00, 0x00, 0xFE, 0x00, 0x00, 0xFE, 0x00, 0x00, 0xFE, 0x00, 0x00, 0x00, 0x00],
             8: [0x00, 0xFC, 0x00, 0xFC, 0x00, 0xFC, 0x00, 0x00]},
    0x207F: {14: [0x00, 0xD8, 0x6C, 0x6C, 0x6C, 0x6C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00],
             8: [0x78, 0x6C, 0x6C, 0x6C, 0x00, 0x00, 0x00, 0x00]},
}
# The 8-row Uni2 font draws most of its Greek letters wrongly (its alpha is a
# sharp s, its pi a triple bar ...); these replace them.
REDRAWN8 = {
    0x03B1: [0x00, 0x00, 0x76, 0xDC, 0xC8, 0xDC, 0x76, 0x00],  # alpha
    0x0393: [0x00, 0xFC, 0xCC, 0xC0, 0xC0, 0xC0, 0xC0, 0x00],  # Gamma
    0x03C0: [0x00, 0xFE, 0x6C, 0x6C, 0x6C, 0x6C, 0x6C, 0x00],  # pi
    0x03A3: [0xFC, 0xCC, 0x60, 0x30, 0x60, 0xCC, 0xFC, 0x00],  # Sigma
    0x03C3: [0x00, 0x00, 0x7E, 0xD8, 0xD8, 0xD8, 0x70, 0x00],  # sigma
    0x03C4: [0x00, 0x76, 0xDC, 0x18, 0x18, 0x18, 0x18, 0x00],  # tau
    0x03A6: [0xFC, 0x30, 0x78, 0xCC, 0xCC, 0x78, 0x30, 0xFC],  # Phi
    0x0398: [0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0x6C, 0x38, 0x00],  # Theta
    0x03A9: [0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x6C, 0xEE, 0x00],  # Omega
    0x03B4: [0x1C, 0x30, 0x18, 0x7C, 0xCC, 0xCC, 0x78, 0x00],  # delta
    0x03C6: [0x06, 0x0C, 0x7E, 0xDB, 0xDB, 0x7E, 0x60, 0xC0],  # phi
    0x03B5: [0x38, 0x60, 0xC0, 0xF8, 0xC0, 0x60, 0x38, 0x00],  # epsilon
}

# The reversed not sign is the not sign mirrored.
MIRRORED = {0x2310: 0x00AC}


def mirror(glyph):
    return bytes(int(f"{b:08b}"[::-1], 2) for b in glyph)


def cp437_unicode():
    table = []
    for code in range(256):
        if code < 32:
            table.append(LOW_GRAPHICS[code])
        elif code == 127:
            table.append(HOUSE)
        else:
            table.append(ord(bytes([code]).decode("cp437")))
    return table


def read_psf(path):
    """Returns (height, glyphs, {codepoint: glyph index})."""
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    if data[:2] == PSF1_MAGIC:
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        size = height
        start = 4
        glyphs = [data[start + i * size:start + (i + 1) * size] for i in range(count)]
        umap = {}
        if mode & 6:  # has a Unicode table of 16-bit entries
            pos = start + count * size
            index = 0
            in_seq = False
            while index < count and pos + 2 <= len(data):
                (v,) = struct.unpack_from("<H", data, pos)
                pos += 2
                if v == 0xFFFF:
                    index += 1
                    in_seq = False
                elif v == 0xFFFE:
                    in_seq = True  # combining sequences are of no use here
                elif not in_seq:
                    umap.setdefault(v, index)
        return height, glyphs, umap
    if data[:4] == PSF2_MAGIC:
        (_, _, hdr, flags, count, size, height, width) = struct.unpack_from("<8I", data, 0)
        if width != 8:
            raise SystemExit(f"{path}: glyphs are {width} pixels wide, need 8")
        glyphs = [data[hdr + i * size:hdr + (i + 1) * size] for i in range(count)]
        umap = {}
        if flags & 1:
            pos = hdr + count * size
            index = 0
            seq = b""
            while index < count and pos < len(data):
                b = data[pos]
                pos += 1
                if b == 0xFF:
                    for ch in seq.split(b"\xfe")[0].decode("utf-8"):
                        umap.setdefault(ord(ch), index)
                    seq = b""
                    index += 1
                else:
                    seq += bytes([b])
        return height, glyphs, umap
    raise SystemExit(f"{path}: not a PSF font")


def cp437_glyphs(path):
    height, glyphs, umap = read_psf(path)
    if not umap:
        raise SystemExit(f"{path}: font has no Unicode table")
    out = []
    missing = []
    for code, cp in enumerate(cp437_unicode()):
        idx = umap.get(cp)
        for alt in FALLBACKS.get(cp, []):
            if idx is None:
                idx = umap.get(alt)
        if height == 8 and cp in REDRAWN8:
            out.append(bytes(REDRAWN8[cp]))
        elif idx is not None:
            out.append(glyphs[idx][:height])
        elif cp in MIRRORED and MIRRORED[cp] in umap:
            out.append(mirror(glyphs[umap[MIRRORED[cp]]][:height]))
        elif cp in HAND:
            out.append(bytes(HAND[cp][height]))
        else:
            missing.append(f"{code} (U+{cp:04X})")
            out.append(bytes(height))
    if missing:
        print(f"{path}: no glyph for " + ", ".join(missing), file=sys.stderr)
    return height, out


def c_array(name, height, glyphs):
    lines = [f"const uint8_t {name}[256][{height}] = {{"]
    for code, g in enumerate(glyphs):
        rows = ", ".join(f"0x{b:02X}" for b in g)
        lines.append(f"    {{{rows}}},  // {code}")
    lines.append("};")
    return "\n".join(lines)


HEADER = """\
// Code page 437 cell fonts, 8 pixels wide; bit 7 of a row is the leftmost pixel.
// Generated by tools/mkfont.py from the Debian console fonts; do not edit.
#pragma once

#include <cstdint>

namespace trov::font {

extern const uint8_t kGlyphs8x14[256][14];
extern const uint8_t kGlyphs8x8[256][8];
// The Unicode character each code page 437 code shows.
extern const uint16_t kCp437Unicode[256];

}  // namespace trov::font
"""


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--fontdir", default="/usr/share/consolefonts")
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--out", default=os.path.join(here, "..", "src", "platform"))
    args = ap.parse_args()

    h14, g14 = cp437_glyphs(os.path.join(args.fontdir, "Uni2-VGA14.psf.gz"))
    h8, g8 = cp437_glyphs(os.path.join(args.fontdir, "Uni2-VGA8.psf.gz"))
    if h14 != 14 or h8 != 8:
        raise SystemExit(f"unexpected glyph heights {h14} and {h8}")

    uni = cp437_unicode()
    uni_rows = []
    for i in range(0, 256, 8):
        uni_rows.append("    " + ", ".join(f"0x{u:04X}" for u in uni[i:i + 8]) + ",")
    body = "\n".join([
        "// Generated by tools/mkfont.py from Uni2-VGA14 and Uni2-VGA8 (console-setup-linux); do not edit.",
        '#include "platform/font_data.h"',
        "",
        "namespace trov::font {",
        "",
        c_array("kGlyphs8x14", 14, g14),
        "",
        c_array("kGlyphs8x8", 8, g8),
        "",
        "const uint16_t kCp437Unicode[256] = {",
        *uni_rows,
        "};",
        "",
        "}  // namespace trov::font",
        "",
    ])
    with open(os.path.join(args.out, "font_data.h"), "w") as f:
        f.write(HEADER)
    with open(os.path.join(args.out, "font_data.cpp"), "w") as f:
        f.write(body)


if __name__ == "__main__":
    main()
