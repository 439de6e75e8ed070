"""Cuts the system's glyph fonts down to the characters the program can need: Latin up to
U+017F, General Punctuation, kana, Hangul, the CJK ideographs and every character of the shipped
texts. Run by the build with the system's Python (its fontTools package cuts the TrueType font).

    subset_fonts.py HEX_IN HEX_OUT TTF_IN TTF_OUT TEXT...
"""
import sys

RANGES = [
    (0x0020, 0x017F),  # Basic Latin, Latin-1, Latin Extended-A
    (0x2000, 0x206F),  # General Punctuation
    (0x3040, 0x30FF),  # Hiragana, Katakana
    (0x1100, 0x11FF),  # Hangul Jamo
    (0x3130, 0x318F),  # Hangul Compatibility Jamo
    (0xAC00, 0xD7A3),  # Hangul Syllables
    (0x4E00, 0x9FFF),  # CJK Unified Ideographs
]


def wanted(texts):
    points = set()
    for first, last in RANGES:
        points.update(range(first, last + 1))
    for path in texts:
        with open(path, encoding="utf-8") as f:
            points.update(ord(c) for c in f.read() if ord(c) >= 0x20)
    return points


def cut_hex(source, target, points):
    with open(source, encoding="ascii") as f, open(target, "w", encoding="ascii", newline="\n") as out:
        for line in f:
            code, _, rows = line.strip().partition(":")
            if rows and int(code, 16) in points:
                out.write(code + ":" + rows + "\n")


def cut_ttf(source, target, points):
    from fontTools import subset

    options = subset.Options()
    options.recalc_timestamp = False
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = subset.load_font(source, options)
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=sorted(points))
    cutter.subset(font)
    subset.save_font(font, target, options)


def main(argv):
    if len(argv) < 5:
        sys.exit(__doc__)
    hex_in, hex_out, ttf_in, ttf_out = argv[:4]
    points = wanted(argv[4:])
    cut_hex(hex_in, hex_out, points)
    cut_ttf(ttf_in, ttf_out, points)


if __name__ == "__main__":
    main(sys.argv[1:])
