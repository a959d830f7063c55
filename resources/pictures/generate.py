#!/usr/bin/env python3
"""Draws every picture of the program into OUTDIR and writes the resource files that list them.

    generate.py [--rsvg PATH] [--jobs N] [--scales 1,2] [--icon-sizes N,N,...] OUTDIR

For each picture it writes OUTDIR/svg/<set>/<name>.svg and renders it with rsvg-convert to
OUTDIR/<set>/<name>.png and, at twice the size, <name>@2x.png, which Qt picks for high-density
screens (--scales 1 leaves the second out: nearly all of a rendering's time is starting
rsvg-convert). A PNG is rendered again only when its SVG changed, so a rebuild after a small edit is
quick. OUTDIR/media.qrc and OUTDIR/slate-media.qrc are rewritten on every run.

The application icon, for the desktop's icon theme, goes to OUTDIR/icons: app_icon.svg and one
app_icon-<N>.png of N by N pixels for each of the icon sizes.
"""

import argparse
import concurrent.futures
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import media  # noqa: E402
import slate  # noqa: E402

SETS = (("media", "/media", media.catalogue.pictures),
        ("slate-media", "/kezapp/media/slate", slate.catalogue.pictures))
APP_ICON = "app_icon"


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return False
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return True


def render(rsvg, svg_path, png_path, w, h):
    tmp = png_path + ".tmp"
    result = subprocess.run([rsvg, "--width", str(w), "--height", str(h), "--format", "png",
                             "--output", tmp, svg_path], capture_output=True, text=True)
    if result.returncode != 0:
        # without its SVG the next run draws this picture again instead of keeping a stale PNG
        try:
            os.remove(svg_path)
        except FileNotFoundError:
            pass
        return "%s: %s" % (svg_path, result.stderr.strip() or "rsvg-convert failed")
    os.replace(tmp, png_path)
    return None


def icon_jobs(outdir, svg, sizes):
    """Writes the icon's SVG and returns the renderings it needs."""
    icon_dir = os.path.join(outdir, "icons")
    os.makedirs(icon_dir, exist_ok=True)
    svg_path = os.path.join(icon_dir, APP_ICON + ".svg")
    changed = write_if_changed(svg_path, svg.text_of())
    jobs = []
    for size in sizes:
        png_path = os.path.join(icon_dir, "%s-%d.png" % (APP_ICON, size))
        if changed or not os.path.exists(png_path):
            jobs.append((svg_path, png_path, size, size))
    return jobs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rsvg", default="rsvg-convert")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--icon-sizes", default="",
                        type=lambda text: [int(n) for n in text.split(",") if n])
    parser.add_argument("--scales", default="1,2",
                        type=lambda text: [int(n) for n in text.split(",") if n])
    parser.add_argument("outdir")
    args = parser.parse_args()

    jobs = []
    qrcs = {}
    for folder, prefix, pictures in SETS:
        names = [name for name, _ in pictures]
        duplicates = sorted({n for n in names if names.count(n) > 1})
        if duplicates:
            sys.exit("generate.py: pictures drawn twice: " + ", ".join(duplicates))
        svg_dir = os.path.join(args.outdir, "svg", folder)
        png_dir = os.path.join(args.outdir, folder)
        os.makedirs(svg_dir, exist_ok=True)
        os.makedirs(png_dir, exist_ok=True)
        entries = []
        for name, svg in sorted(pictures, key=lambda p: p[0]):
            svg_path = os.path.join(svg_dir, name + ".svg")
            changed = write_if_changed(svg_path, svg.text_of())
            for scale in args.scales:
                suffix = "" if scale == 1 else "@%dx" % scale
                file_name = name + suffix + ".png"
                png_path = os.path.join(png_dir, file_name)
                if changed or not os.path.exists(png_path):
                    jobs.append((svg_path, png_path, svg.w * scale, svg.h * scale))
                entries.append('    <file alias="%s">%s/%s</file>' % (file_name, folder,
                                                                     file_name))
        if folder == "media":
            jobs += icon_jobs(args.outdir, dict(pictures)[APP_ICON], args.icon_sizes)
        qrcs[folder] = ('<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="%s">\n%s\n'
                        '  </qresource>\n</RCC>\n' % (prefix, "\n".join(entries)))

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(args.jobs, 1)) as pool:
        errors = [e for e in pool.map(lambda j: render(args.rsvg, *j), jobs) if e]
    if errors:
        sys.exit("generate.py: rendering failed:\n" + "\n".join(errors))
    # written last, so that a failed run leaves the build to try again
    for folder, qrc in qrcs.items():
        with open(os.path.join(args.outdir, folder + ".qrc"), "w", encoding="utf-8") as f:
            f.write(qrc)


if __name__ == "__main__":
    main()
