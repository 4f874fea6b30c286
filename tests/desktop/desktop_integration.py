#!/usr/bin/env python3
"""The program as the desktop and Debian see it: the file type, the desktop
entry and the package, each checked with the tools the desktop itself uses."""

import argparse
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

VERSION = None
MIME_TYPE = "application/x-pokori-ledger"
COMMENT = "ポコリ帳のデータファイル"
APP_ID = "org.pokori.pokori"
DESKTOP = APP_ID + ".desktop"
METAINFO = APP_ID + ".metainfo.xml"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


class Failure(Exception):
    pass


def run(*args, env=None, check=True, cwd=None):
    p = subprocess.run(args, env=env, cwd=cwd, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True)
    if check and p.returncode != 0:
        raise Failure("%s failed (%d):\n%s" % (" ".join(args), p.returncode, p.stdout))
    return p.stdout


def expect(what, actual, expected):
    if actual != expected:
        raise Failure("%s: %r, expected %r" % (what, actual, expected))


def desktop_env(share, home):
    """An environment in which the desktop knows only the system's data and
    what was installed under share. GIO (and so xdg-mime under GNOME) reads the
    shared-mime-info database the way file managers do."""
    for d in ("config", "data"):
        os.makedirs(os.path.join(home, d), exist_ok=True)
    return {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_CONFIG_DIRS": os.path.join(home, "config"),
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_DATA_DIRS": share + ":/usr/share",
        "XDG_CURRENT_DESKTOP": "GNOME",
        "LANG": "C.UTF-8",
    }


def check_tree(root, program_dir, bin_dir, share):
    """The files a working installation has, wherever its prefix is."""
    link = os.path.join(bin_dir, "pokori")
    if not os.path.islink(link):
        raise Failure("%s is not a link to the program" % link)
    target = os.path.normpath(os.path.join(bin_dir, os.readlink(link)))
    expect("the command's target", target, os.path.join(program_dir, "pokori"))
    if not os.access(target, os.X_OK):
        raise Failure("%s is not executable" % target)
    # The help commands look beside the executable.
    for name in ("ADD.HLP", "DEL.HLP", "REED.HLP", "MORE.HLP"):
        if not os.path.isfile(os.path.join(program_dir, name)):
            raise Failure("help topic %s missing beside the program" % name)
    for rel in ("applications/" + DESKTOP, "metainfo/" + METAINFO, "mime/packages/pokori.xml",
                "icons/hicolor/scalable/apps/pokori.svg",
                "man/man1/pokori.1.gz", "doc/pokori/copyright", "doc/pokori/changelog.gz"):
        if not os.path.isfile(os.path.join(share, rel)):
            raise Failure("%s missing under %s" % (rel, root))
    check_icons(share)
    with open(os.path.join(share, "applications", DESKTOP), encoding="utf-8") as f:
        entry = f.read().splitlines()
    if "Exec=pokori %f" not in entry or "MimeType=%s;" % MIME_TYPE not in entry:
        raise Failure("desktop entry lacks Exec=pokori %%f or the MimeType:\n%s" % "\n".join(entry))
    # GNOME on X11 matches windows to the entry by WM_CLASS: the window's class
    # is the application name, pokori.
    if "StartupWMClass=pokori" not in entry:
        raise Failure("desktop entry lacks StartupWMClass=pokori:\n%s" % "\n".join(entry))
    out = run("desktop-file-validate", os.path.join(share, "applications", DESKTOP))
    expect("desktop-file-validate output", out.strip(), "")
    check_metainfo(share)
    check_copyright(os.path.join(share, "doc/pokori/copyright"))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("%s is not a PNG" % path)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def check_icons(share):
    """The icon in every size of the hicolor theme, each really of its size."""
    for size in ICON_SIZES:
        path = os.path.join(share, "icons/hicolor/%dx%d/apps/pokori.png" % (size, size))
        if not os.path.isfile(path):
            raise Failure("the %d px icon is missing: %s" % (size, path))
        expect("size of %s" % path, png_size(path), (size, size))


def check_metainfo(share):
    """What software centres read: valid to the letter, under the desktop entry's id,
    with the version being installed."""
    path = os.path.join(share, "metainfo", METAINFO)
    # --no-net: the machines that build and test have no network, so the
    # screenshots' addresses are checked for their form only.
    out = run("appstreamcli", "validate", "--pedantic", "--no-net", "--no-color", path, check=False)
    if "Validation was successful." not in out or any(
            line[:2] in ("E:", "W:", "I:", "P:") for line in out.splitlines()):
        raise Failure("appstreamcli validate --pedantic:\n%s" % out)
    import xml.etree.ElementTree as ET
    root = ET.parse(path).getroot()
    expect("metainfo id", root.findtext("id"), APP_ID)
    expect("metainfo launchable", root.findtext("launchable"), DESKTOP)
    expect("metainfo licence", root.findtext("project_license"), "GPL-3.0-or-later")
    expect("metainfo provides", sorted((e.tag, e.text) for e in root.find("provides")),
           [("binary", "pokori"), ("mediatype", MIME_TYPE)])
    releases = [r.get("version") for r in root.find("releases")]
    expect("metainfo release", releases[:1], [VERSION])
    langs = {e.get("{http://www.w3.org/XML/1998/namespace}lang") for e in root.findall("summary")}
    expect("summary languages", langs, {None, "ja"})


def check_copyright(path):
    """Machine-readable, naming the licence the project is under."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if not text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"):
        raise Failure("copyright is not in the machine-readable format:\n%s" % text)
    if "License: GPL-3+" not in text or "/usr/share/common-licenses/GPL-3" not in text:
        raise Failure("copyright does not name GPL-3+:\n%s" % text)
    if "example.org" in text or "@" not in text:
        raise Failure("copyright lacks the project's address:\n%s" % text)


def check_desktop(share, work):
    """The file type and its default application, as the desktop resolves them."""
    run("update-mime-database", os.path.join(share, "mime"))
    run("update-desktop-database", os.path.join(share, "applications"))
    env = desktop_env(share, os.path.join(work, "home"))
    ledger = os.path.join(work, "お小遣い 2004.m&m")
    with open(ledger, "wb") as f:
        f.write(b"0\r\n")
    # Files copied from Windows often carry their names in capitals.
    upper = os.path.join(work, "LEDGER.M&M")
    with open(upper, "wb") as f:
        f.write(b"0\r\n")
    other = os.path.join(work, "notes.txt")
    with open(other, "wb") as f:
        f.write(b"0\r\n")
    expect("xdg-mime query filetype of a .m&m file",
           run("xdg-mime", "query", "filetype", ledger, env=env).strip(), MIME_TYPE)
    expect("xdg-mime query filetype of a .m&m file with capitals",
           run("xdg-mime", "query", "filetype", upper, env=env).strip(), MIME_TYPE)
    if run("xdg-mime", "query", "filetype", other, env=env).strip() == MIME_TYPE:
        raise Failure("a .txt file is taken for a ledger")
    expect("xdg-mime query default", run("xdg-mime", "query", "default", MIME_TYPE,
                                         env=env).strip(), DESKTOP)
    # What file managers show for the type: its comment and its icon, from
    # the database update-mime-database built.
    with open(os.path.join(share, "mime", MIME_TYPE + ".xml"), encoding="utf-8") as f:
        compiled = f.read()
    if "<comment>%s</comment>" % COMMENT not in compiled:
        raise Failure("the file type's comment is not %s:\n%s" % (COMMENT, compiled))
    with open(os.path.join(share, "mime", "icons"), encoding="utf-8") as f:
        expect("the file type's icon", f.read().splitlines(), [MIME_TYPE + ":pokori"])


def test_install(args):
    with tempfile.TemporaryDirectory() as work:
        prefix = os.path.join(work, "prefix")
        run("cmake", "--install", args.build, "--prefix", prefix)
        share = os.path.join(prefix, "share")
        check_tree(prefix, os.path.join(prefix, "lib/pokori"), os.path.join(prefix, "bin"), share)
        check_desktop(share, work)


def check_hardening(program, build):
    """The program is built with Debian's hardening flags: every source of it
    compiled with the stack protector and _FORTIFY_SOURCE, and linked with
    -z relro -z now. (lintian cannot tell the fortified build from the binary
    alone when no call has a size the compiler sees; see the package's
    lintian overrides.)"""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    sources = [c for c in commands if "/src/" in c["file"] and "_autogen" not in c["file"]]
    if not sources:
        raise Failure("no sources of the program in compile_commands.json")
    for c in sources:
        words = c.get("command", " ".join(c.get("arguments", []))).split()
        for flag in ("-fstack-protector-strong", "-D_FORTIFY_SOURCE=2"):
            if flag not in words:
                raise Failure("%s is compiled without %s:\n%s" % (c["file"], flag, " ".join(words)))
    dynamic = run("readelf", "-dW", program)
    if not re.search(r"\(FLAGS\).*\bBIND_NOW\b", dynamic) and \
            not re.search(r"\(FLAGS_1\).*\bNOW\b", dynamic):
        raise Failure("%s is not linked with -z now:\n%s" % (program, dynamic))
    if "GNU_RELRO" not in run("readelf", "-lW", program):
        raise Failure("%s is not linked with -z relro" % program)
    if "__stack_chk_fail" not in run("readelf", "--dyn-syms", "-W", program):
        raise Failure("%s has no stack protector" % program)


def test_package(args):
    with tempfile.TemporaryDirectory() as work:
        run("cpack", "-G", "DEB", "--config", os.path.join(args.build, "CPackConfig.cmake"),
            "-B", work)
        debs = [f for f in os.listdir(work) if f.endswith(".deb")]
        expect("packages built", len(debs), 1)
        deb = os.path.join(work, debs[0])
        expect("package name", run("dpkg-deb", "-f", deb, "Package").strip(), "pokori")
        depends = run("dpkg-deb", "-f", deb, "Depends")
        # dpkg-shlibdeps found the Qt libraries the program links.
        for lib in ("libqt6core6", "libqt6gui6", "libqt6widgets6", "libc6"):
            if lib not in depends:
                raise Failure("Depends lacks %s: %s" % (lib, depends))
        expect("package recommends", run("dpkg-deb", "-f", deb, "Recommends").strip(),
               "qt6-wayland")
        maintainer = run("dpkg-deb", "-f", deb, "Maintainer").strip()
        if "example.org" in maintainer:
            raise Failure("the Maintainer is still the placeholder: %s" % maintainer)
        if run("dpkg-deb", "-f", deb, "Homepage").strip():
            raise Failure("the package names a Homepage, and the project has none")
        root = os.path.join(work, "root")
        run("dpkg", "-x", deb, root)
        usr = os.path.join(root, "usr")
        check_tree(root, os.path.join(usr, "lib/pokori"), os.path.join(usr, "bin"),
                   os.path.join(usr, "share"))
        with gzip.open(os.path.join(usr, "share/doc/pokori/changelog.gz"), "rt") as f:
            first = f.readline()
        version = run("dpkg-deb", "-f", deb, "Version").strip()
        expect("changelog version", first.split()[1], "(%s)" % version)
        check_desktop(os.path.join(usr, "share"), work)
        check_hardening(os.path.join(usr, "lib/pokori/pokori"), args.build)
        # Informational tags too: lintian reports a program built without
        # Debian's hardening flags (hardening-no-bindnow,
        # hardening-no-fortify-functions, ...) only as such.
        lint = subprocess.run(["lintian", "--fail-on", "error", "--display-info",
                               "--tag-display-limit", "0", deb],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        lines = lint.stdout.splitlines()
        if lint.returncode != 0 or any(line[:2] in ("E:", "W:") for line in lines):
            raise Failure("lintian reports errors or warnings (%d):\n%s" % (lint.returncode, lint.stdout))
        hardening = [line for line in lines if re.match(r"[A-Z]: pokori: hardening-", line)]
        if hardening:
            raise Failure("the program lacks Debian's hardening flags:\n%s" % "\n".join(hardening))
        print(lint.stdout)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("what", choices=["install", "package"])
    ap.add_argument("--build", required=True)
    ap.add_argument("--version", required=True)
    args = ap.parse_args()
    global VERSION
    VERSION = args.version
    package_tools = ("cpack", "dpkg", "lintian", "readelf") if args.what == "package" else ()
    for tool in ("xdg-mime", "update-mime-database", "update-desktop-database",
                 "desktop-file-validate", "gio", "appstreamcli") + package_tools:
        if shutil.which(tool) is None:
            print("missing tool: %s (scripts/install-deps installs it)" % tool)
            return 1
    try:
        (test_install if args.what == "install" else test_package)(args)
    except Failure as e:
        print("FAIL: %s" % e)
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
