"""Cuts Unifont's OpenType font down to what the launcher merges into its default font: Latin up
to U+017F, the two gender signs and every character of the LANGUAGE_* rows of the port texts (the
language prompt and the language names). Run by the build with the system's Python and fontTools.

    launcher_font.py OTF_IN OTF_OUT PORT_CSV
"""
import csv
import logging
import sys

from fontTools import subset


def wanted(table):
    points = set(range(0x0020, 0x0180)) | {0x2640, 0x2642}
    with open(table, encoding="utf-8", newline="") as f:
        for row in csv.reader(f):
            if row and row[0].startswith("LANGUAGE_"):
                points.update(ord(c) for cell in row[1:] for c in cell if ord(c) >= 0x20)
    return points


def main(argv):
    source, target, table = argv[1:4]
    logging.disable(logging.WARNING)  # the font's old dates are reported, harmlessly
    unicodes = ",".join("U+%04X" % p for p in sorted(wanted(table)))
    subset.main([source, "--output-file=" + target, "--unicodes=" + unicodes, "--layout-features=*",
                 "--notdef-outline", "--name-IDs=*", "--no-prune-unicode-ranges"])


if __name__ == "__main__":
    main(sys.argv)
