#!/usr/bin/env python3
"""The program as the desktop and Debian see it: the file type, the desktop
entry and the package, each checked with the tools the desktop itself uses."""

import argparse
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

MIME_TYPE = "application/x-pokori-ledger"
COMMENT = "ポコリ帳のデータファイル"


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
    for rel in ("applications/pokori.desktop", "mime/packages/pokori.xml",
                "icons/hicolor/32x32/apps/pokori.png", "icons/hicolor/16x16/apps/pokori.png",
                "man/man1/pokori.1.gz", "doc/pokori/copyright", "doc/pokori/changelog.gz"):
        if not os.path.isfile(os.path.join(share, rel)):
            raise Failure("%s missing under %s" % (rel, root))
    with open(os.path.join(share, "applications/pokori.desktop"), encoding="utf-8") as f:
        entry = f.read().splitlines()
    if "Exec=pokori %f" not in entry or "MimeType=%s;" % MIME_TYPE not in entry:
        raise Failure("desktop entry lacks Exec=pokori %%f or the MimeType:\n%s" % "\n".join(entry))
    out = run("desktop-file-validate", os.path.join(share, "applications/pokori.desktop"))
    expect("desktop-file-validate output", out.strip(), "")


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
                                         env=env).strip(), "pokori.desktop")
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
        lint = subprocess.run(["lintian", "--fail-on", "error", "--tag-display-limit", "0", deb],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if lint.returncode != 0 or any(line.startswith("E:") for line in lint.stdout.splitlines()):
            raise Failure("lintian reports errors (%d):\n%s" % (lint.returncode, lint.stdout))
        print(lint.stdout)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("what", choices=["install", "package"])
    ap.add_argument("--build", required=True)
    args = ap.parse_args()
    for tool in ("xdg-mime", "update-mime-database", "update-desktop-database",
                 "desktop-file-validate", "gio") + (("cpack", "dpkg", "lintian")
                                                    if args.what == "package" else ()):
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
