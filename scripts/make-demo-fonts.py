#!/usr/bin/python3
"""Regenerates the demonstration's fonts in demo/assets/.

Each font is a freely licensed font from a Debian package, renamed to a family the
demonstration asks for, with the style "Regular". The licences of the originals allow
redistributing renamed copies (the OFL even requires a new name for a modified font);
each copy gets its licence beside it.

Needs Debian's python3-fonttools and the font packages named below (apt-get install ...).
The generated files are committed, so this runs only when someone regenerates them.
"""

import pathlib
import subprocess
import sys

from fontTools.ttLib import TTFont

ASSETS = pathlib.Path(__file__).resolve().parent.parent / "demo" / "assets"

# family, file stem, Debian package, source font file
FONTS = [
    ("Accidental Presidency", "AccidentalPresidency", "fonts-bebas-neue",
     "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf"),
    ("Larson", "Larson", "fonts-oldstandard",
     "/usr/share/fonts/truetype/fonts-oldstandard/OldStandard-Regular.ttf"),
    ("Acquaintance", "Acquaintance", "fonts-comic-neue",
     "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf"),
    ("JFJungleRock", "JFJungleRock", "fonts-lobster",
     "/usr/share/fonts/opentype/lobster/lobster.otf"),
    ("Lantern", "Lantern", "fonts-go",
     "/usr/share/fonts/fonts-go/Go-Mono.ttf"),
]

STYLE = "Regular"

# Names that carry the original's identity (family, style, unique id, full name, PostScript
# name, trademark, typographic and WWS names, variations prefix) are replaced or dropped;
# copyright, version, vendor, designer, URLs and licence stay as they are.
REPLACED_NAME_IDS = {1, 2, 3, 4, 6, 7, 10, 16, 17, 18, 21, 22, 25}


def package_version(package):
    result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                            capture_output=True, text=True, check=True)
    return result.stdout


def rename(source, family, note):
    # Keeping the original's timestamps makes the output the same on every run.
    font = TTFont(source, recalcTimestamp=False)
    postscript = family.replace(" ", "") + "-" + STYLE
    name = font["name"]
    name.names = [record for record in name.names if record.nameID not in REPLACED_NAME_IDS]
    version = font["head"].fontRevision
    new_names = {
        1: family,
        2: STYLE,
        3: f"{version:.3f};{postscript}",
        4: f"{family} {STYLE}",
        6: postscript,
        10: note,
    }
    for name_id, text in new_names.items():
        name.setName(text, name_id, 3, 1, 0x409)
        name.setName(text, name_id, 1, 0, 0)
    font["OS/2"].fsSelection = (font["OS/2"].fsSelection & ~0b1100001) | 0b1000000
    font["head"].macStyle = 0
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [postscript]
        top = cff.topDictIndex[0]
        top.FullName = f"{family} {STYLE}"
        top.FamilyName = family
        top.Weight = STYLE
    return font


def licence_text(family, file_name, package, source):
    copyright_file = pathlib.Path("/usr/share/doc") / package / "copyright"
    header = (
        f"{file_name} (family \"{family}\", style \"{STYLE}\") is a renamed copy of\n"
        f"{pathlib.Path(source).name} from the Debian package {package} "
        f"{package_version(package)}.\n"
        "Only its names were changed (family, style, full and PostScript names, unique id,\n"
        "description, the regular-style flags; the trademark notice of the original name\n"
        "was dropped). The glyphs, metrics and copyright notices are those of the original,\n"
        "under the licence below, quoted from the package's copyright file.\n\n"
    )
    return header + copyright_file.read_text(encoding="utf-8")


def main():
    missing = [package for _, _, package, source in FONTS if not pathlib.Path(source).exists()]
    if missing:
        sys.exit("missing fonts; install them with: apt-get install " + " ".join(missing))
    ASSETS.mkdir(parents=True, exist_ok=True)
    for family, stem, package, source in FONTS:
        extension = pathlib.Path(source).suffix
        file_name = stem + extension
        note = (f"Renamed copy of {pathlib.Path(source).name} from the Debian package "
                f"{package}, made for the Korvel demonstration.")
        rename(source, family, note).save(ASSETS / file_name)
        licence = licence_text(family, file_name, package, source)
        (ASSETS / f"{stem}-LICENSE.txt").write_text(licence, encoding="utf-8")
        print(f"{file_name}: {family} {STYLE} from {package}")


if __name__ == "__main__":
    main()
