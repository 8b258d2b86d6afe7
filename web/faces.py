#!/usr/bin/python3
"""The page's two faces, made from the window's own: each reduced to the characters a page
can show in it and served as WOFF2, a fifth of the TrueType files' bytes.

    faces.py OUTDIR COPYRIGHT FONTDIR

The faces' terms let a modified version be passed on only under names free of their maker's
trademark, so each subset is renamed, in its file and in its name table, and the terms go
beside them with a note of what was changed.
"""
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

# What a page's text can hold: Windows-1252's characters (Latin-1, the typographic quotes,
# dashes, bullet, ellipsis, the euro) and the replacement character. Every text the page draws
# (captions, notice, buttons, help, transport, messages) is within it; a character outside it
# would fall back to the next face in the page's font list, not go missing.
CHARACTERS = [
    *range(0x20, 0x7F), *range(0xA0, 0x100), 0x152, 0x153, 0x160, 0x161, 0x178, 0x17D, 0x17E, 0x192, 0x2C6, 0x2DC,
    0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039,
    0x203A, 0x20AC, 0x2122, 0xFFFD,
]

# Each face: the window's file, the page's file and the names the subset goes by (family,
# style, PostScript name).
FACES = [
    ("LiberationSansNarrow-Regular.ttf", "OrvaneSansNarrow-Regular.woff2", "Orvane Sans Narrow", "Regular",
     "OrvaneSansNarrow-Regular"),
    ("LiberationSans-Bold.ttf", "OrvaneSans-Bold.woff2", "Orvane Sans", "Bold", "OrvaneSans-Bold"),
]

CHANGED = ("A subset of the face its copyright names, reduced to the characters of Windows-1252 and renamed, "
           "as its terms ask of a modified version, for orvane's web page.")

NOTICE = """The web page's two faces, OrvaneSansNarrow-Regular.woff2 and OrvaneSans-Bold.woff2,
are modified versions of two fonts of Debian's fonts-liberation package: its sans serif
narrow regular face and its sans serif bold face, {version}. Each was reduced to the
characters of Windows-1252 and the replacement character, renamed in its file names and its
name table, as the terms below require of a modified version, and stored as WOFF2; so
changed on 4 January 2027. The glyphs, metrics, hinting and layout tables of those characters are the fonts' own. Their
source is the unmodified fonts, in that package, and web/faces.py in orvane's sources, which
makes these from them.

These faces are not the original fonts and are not endorsed by their makers.

The fonts' copyright and terms, as the package gives them:

"""


def renamed(font, family, style, postscript):
    full = family if style == "Regular" else f"{family} {style}"
    names = {1: family, 2: style, 3: f"{postscript}; subset", 4: full, 6: postscript, 10: CHANGED}
    table = font["name"]
    # Only the naming this face keeps: its own names given anew, the typographic family names
    # (which would still carry the old ones) dropped.
    table.names = [record for record in table.names if record.nameID not in (16, 17, 18, 21, 22)]
    for name_id, text in names.items():
        table.removeNames(nameID=name_id)
        table.setName(text, name_id, 3, 1, 0x409)
        table.setName(text, name_id, 1, 0, 0)


def main(out, copyright_file, font_dir):
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    options = subset.Options()
    options.layout_features = ["*"]
    # The old kerning table too, which a browser may still read beside the OpenType one.
    options.legacy_kern = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.flavor = "woff2"
    options.drop_tables += ["FFTM"]
    versions = []
    for source, target, family, style, postscript in FACES:
        # The face's own date kept, not the build's, so that each build makes the same bytes.
        font = TTFont(Path(font_dir) / source, recalcTimestamp=False)
        # The notice names the version the fonts themselves give ("Version 1.07.4").
        version = font["name"].getDebugName(5).lower()
        if version not in versions:
            versions.append(version)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=CHARACTERS)
        subsetter.subset(font)
        renamed(font, family, style, postscript)
        font.flavor = "woff2"
        font.save(out / target, reorderTables=False)
    (out / "faces-copyright.txt").write_text(NOTICE.format(version=" and ".join(versions)) + Path(copyright_file).read_text(encoding="utf-8"),
                                             encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: faces.py OUTDIR COPYRIGHT FONTDIR")
    main(*sys.argv[1:])
