#!/usr/bin/env python3
"""Checks what the program installs for a Linux desktop, one kind of file per command:

    check_install.py desktop FILE
    check_install.py metainfo FILE APP_ID VERSION
    check_install.py udev RULE VENDOR:PRODUCT...
    check_install.py manpage PAGE PROGRAM VERSION
    check_install.py package DEB APP_ID

Each prints what is wrong and exits 1, or exits 0 quietly.
"""

import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

problems = []


def problem(text):
    problems.append(text)


def run(command, env=None):
    tool = command[0]
    if not os.path.isabs(tool) and shutil.which(tool) is None:
        sys.exit("%s is missing: run scripts/setup-deps" % tool)
    return subprocess.run(command, capture_output=True, text=True, env=env, timeout=30)


def silent_tool(command):
    """The tool must succeed without a word: its warnings count as faults too."""
    result = run(command)
    output = (result.stdout + result.stderr).strip()
    if result.returncode != 0 or output:
        problem("%s (exit %d):\n%s" % (" ".join(command), result.returncode, output))


def check_desktop(path):
    silent_tool(["desktop-file-validate", path])


def check_metainfo(path, app_id, version):
    result = run(["appstreamcli", "validate", "--no-net", "--strict", path])
    if result.returncode != 0:
        problem("appstreamcli validate:\n" + (result.stdout + result.stderr).strip())
    root = ET.parse(path).getroot()
    if root.findtext("id") != app_id:
        problem("the component id is %r, not %r" % (root.findtext("id"), app_id))
    if root.findtext("launchable") != app_id + ".desktop":
        problem("the launchable is %r, not the desktop entry %s.desktop" %
                (root.findtext("launchable"), app_id))
    release = root.find("releases/release")
    if release is None or release.get("version") != version:
        problem("the newest release is %s, not the program's version %s" %
                (None if release is None else release.get("version"), version))


# udev's rule syntax: which keys exist, and which of them match or assign.
UDEV_MATCH = {"ACTION", "DEVPATH", "KERNEL", "KERNELS", "SUBSYSTEM", "SUBSYSTEMS", "DRIVER",
              "DRIVERS", "ATTRS", "TAGS", "CONST", "TEST", "PROGRAM", "RESULT", "IMPORT"}
UDEV_ASSIGN = {"OWNER", "GROUP", "MODE", "RUN", "LABEL", "GOTO", "OPTIONS", "SECLABEL"}
UDEV_BOTH = {"NAME", "SYMLINK", "ATTR", "SYSCTL", "ENV", "TAG"}
UDEV_NEEDS_ATTRIBUTE = {"ATTR", "ATTRS", "SYSCTL", "ENV", "CONST", "IMPORT", "SECLABEL"}
UDEV_MAY_HAVE_ATTRIBUTE = {"TEST", "RUN"}
UDEV_TOKEN = re.compile(r'\s*([A-Z]+)(?:\{([^{}"]+)\})?\s*(==|!=|\+=|-=|:=|=)\s*"((?:[^"\\]|\\.)*)"'
                        r'\s*(,|$)')


def udev_rule_lines(path):
    """(line number, tokens) for every rule; a backslash at the end joins the next line."""
    rules, pending, start = [], "", 0
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.rstrip("\n")
            if not pending:
                start = number
                if not text.strip() or text.lstrip().startswith("#"):
                    continue
            if text.endswith("\\"):
                pending += text[:-1]
                continue
            rules.append((start, pending + text))
            pending = ""
    if pending:
        problem("%s: the last rule ends in a backslash" % path)
    return rules


def parse_udev_rule(path, number, text):
    tokens, at = [], 0
    while at < len(text):
        m = UDEV_TOKEN.match(text, at)
        if not m:
            problem("%s:%d: cannot read the rule from column %d: %s" %
                    (path, number, at + 1, text[at:].strip()))
            return None
        key, attribute, operator, value, comma = m.groups()
        where = "%s:%d: %s" % (path, number, key)
        if key not in UDEV_MATCH | UDEV_ASSIGN | UDEV_BOTH:
            problem("%s is not a udev key" % where)
        elif attribute is None and key in UDEV_NEEDS_ATTRIBUTE:
            problem("%s needs an attribute in braces" % where)
        elif attribute is not None and key not in UDEV_NEEDS_ATTRIBUTE | UDEV_MAY_HAVE_ATTRIBUTE:
            problem("%s takes no attribute in braces" % where)
        elif operator in ("==", "!=") and key in UDEV_ASSIGN:
            problem("%s assigns; it cannot match with %s" % (where, operator))
        elif operator not in ("==", "!=") and key in UDEV_MATCH:
            problem("%s matches; it cannot assign with %s" % (where, operator))
        tokens.append((key, attribute, operator, value))
        at = m.end()
        if comma == "" and at < len(text):
            problem("%s:%d: a comma is missing before column %d" % (path, number, at + 1))
            return None
    return tokens


def check_udev(path, pairs):
    verify = shutil.which("udevadm")
    if verify and run([verify, "verify", "--help"]).returncode == 0:
        silent_tool([verify, "verify", path])
    matched = []
    for number, text in udev_rule_lines(path):
        tokens = parse_udev_rule(path, number, text)
        if tokens is None:
            continue
        found = {(k, a): (o, v) for k, a, o, v in tokens}
        pair = "%s:%s" % (found.get(("ATTRS", "idVendor"), ("", "?"))[1],
                          found.get(("ATTRS", "idProduct"), ("", "?"))[1])
        if not re.fullmatch(r"[0-9a-f]{4}:[0-9a-f]{4}", pair):
            problem("%s:%d: the USB identifiers %s are not four lower-case hex digits each, as "
                    "sysfs shows them" % (path, number, pair))
        for key, wanted in ((("SUBSYSTEM", None), ("==", "tty")),
                            (("TAG", None), ("+=", "uaccess")),
                            (("ENV", "ID_MM_DEVICE_IGNORE"), ("=", "1"))):
            if found.get(key) != wanted:
                problem("%s:%d: %s%s should be %s\"%s\"" %
                        (path, number, key[0], "{%s}" % key[1] if key[1] else "", *wanted))
        matched.append(pair)
    if sorted(matched) != sorted(pairs):
        problem("%s matches %s, not the scan's adapters %s" %
                (path, ", ".join(matched) or "nothing", ", ".join(pairs)))


OPTION = re.compile(r"(?<![\w-])(--[a-z][a-z0-9-]*|-[a-z])(?![\w-])")


def page_section(page_text, name):
    m = re.search(r"^\.SH %s\n(.*?)(?=^\.SH |\Z)" % re.escape(name), page_text, re.S | re.M)
    return m.group(1) if m else ""


def check_manpage(page, program, version):
    result = run(["groff", "-ww", "-man", "-z", page])
    if result.returncode != 0 or result.stderr.strip():
        problem("groff warns about %s:\n%s" % (page, result.stderr.strip()))
    with open(page, encoding="utf-8") as f:
        text = f.read()
    title = re.search(r'^\.TH .*"VellControl ([^"]+)"', text, re.M)
    if not title or title.group(1) != version:
        problem("%s: the title line does not name version %s" % (page, version))

    # The information options must work where no window system can be reached.
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["QT_QPA_PLATFORM"] = "xcb"
    name = os.path.basename(program)
    answers = {}
    for option in ("--help", "--version"):
        result = run([program, option], env)
        if result.returncode != 0 or not result.stdout:
            problem("%s %s failed without a display (exit %d): %s" %
                    (name, option, result.returncode, result.stderr.strip()))
        answers[option] = result.stdout
    if answers["--version"].strip() != "%s %s" % (name, version):
        problem("%s --version says %r, not %r" % (name, answers["--version"].strip(),
                                                  "%s %s" % (name, version)))

    # Each command --help lists is described in the page: its words in COMMANDS.
    commands = re.search(r"^Commands:\n(.*?)\n\n", answers["--help"], re.S | re.M)
    page_commands = page_section(text, "COMMANDS")
    for line in commands.group(1).splitlines() if commands else []:
        phrase = re.match(r"  ([a-z]+(?: [a-z]+)?)", line)
        if phrase and not all(re.search(r"\b%s\b" % word, page_commands)
                              for word in phrase.group(1).split()):
            problem("%s: the command %r of %s --help is not in COMMANDS" %
                    (page, phrase.group(1), name))

    in_help = set(OPTION.findall(answers["--help"]))
    in_page = set(OPTION.findall(page_section(text, "OPTIONS").replace("\\-", "-")))
    if in_help != in_page:
        problem("%s: options differ from %s --help: only in --help %s, only in the page %s" %
                (page, name, sorted(in_help - in_page), sorted(in_page - in_help)))


def check_package(deb, app_id):
    listing = run(["dpkg-deb", "--contents", deb])
    if listing.returncode != 0:
        problem("dpkg-deb cannot read %s: %s" % (deb, listing.stderr.strip()))
        return
    files = {}
    for line in listing.stdout.splitlines():
        fields = line.split(None, 5)
        path = fields[5].split(" -> ")[0]
        if not path.endswith("/"):
            files[path.lstrip(".")] = fields[0]
    icon_sizes = (16, 22, 24, 32, 48, 64, 128, 256, 512)
    expected = {"/usr/bin/" + p for p in ("vellcontrol", "vellcam-cli", "vellcam-sim")}
    expected |= {"/usr/share/man/man1/%s.1.gz" % p
                 for p in ("vellcontrol", "vellcam-cli", "vellcam-sim")}
    expected |= {"/usr/share/applications/%s.desktop" % app_id,
                 "/usr/share/metainfo/%s.metainfo.xml" % app_id,
                 "/usr/share/icons/hicolor/scalable/apps/%s.svg" % app_id,
                 "/usr/lib/udev/rules.d/70-vellcontrol.rules"}
    expected |= {"/usr/share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, app_id)
                 for s in icon_sizes}
    for path in sorted(expected - files.keys()):
        problem("%s lacks %s" % (deb, path))
    for path in sorted(files.keys() - expected):
        problem("%s holds %s, which is not one of the installed files" % (deb, path))
    for path, mode in files.items():
        wanted = "-rwxr-xr-x" if path.startswith("/usr/bin/") else "-rw-r--r--"
        if mode != wanted:
            problem("%s: %s has mode %s, not %s" % (deb, path, mode, wanted))

    control = run(["dpkg-deb", "--field", deb, "Package", "Depends"]).stdout
    fields = dict(line.split(": ", 1) for line in control.splitlines() if ": " in line)
    if fields.get("Package") != "vellcontrol":
        problem("%s: the package is called %r" % (deb, fields.get("Package")))
    depends = fields.get("Depends", "")
    for library in ("libqt5widgets5", "libqt5serialport5", "libqt5network5", "libudev1",
                    "libc6"):
        if not re.search(r"(^|, )%s( |,|$)" % re.escape(library), depends):
            problem("%s: Depends lacks %s: %r" % (deb, library, depends))
    scripts = run(["dpkg-deb", "--info", deb]).stdout
    for script in ("postinst", "postrm"):
        if not re.search(r"^\s+\d+ bytes,\s+\d+ lines\s+\*\s+%s\s" % script, scripts, re.M):
            problem("%s: the maintainer script %s is missing or not executable" % (deb, script))


def main():
    commands = {"desktop": (check_desktop, 1), "metainfo": (check_metainfo, 3),
                "udev": (check_udev, None), "manpage": (check_manpage, 3),
                "package": (check_package, 2)}
    if len(sys.argv) < 3 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    check, count = commands[sys.argv[1]]
    arguments = sys.argv[2:]
    if count is not None and len(arguments) != count:
        sys.exit(__doc__)
    if check is check_udev:
        check(arguments[0], arguments[1:])
    else:
        check(*arguments)
    if problems:
        print("\n".join(problems))
        sys.exit(1)


if __name__ == "__main__":
    main()
