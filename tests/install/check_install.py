#!/usr/bin/env python3
"""Checks what cmake --install and the Debian package put in place, as the desktop and Debian's
own tools see it.

  check_install.py installed BUILD_DIR   cmake --install into a temporary root; the desktop
                                         entry, AppStream metadata, icons, manual pages and the
                                         shell completion there
  check_install.py package BUILD_DIR     cpack -G DEB; the package unpacked with dpkg-deb -x,
                                         its tessmark-cli run from there, its dependencies,
                                         lintian

Exit status 0 when all holds, 1 otherwise, 77 (skipped) when a checking tool is missing.
"""

import gzip
import os
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

APP_ID = "org.tessmark.Tessmark"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
LANGUAGES = "Deutsch English Polski"
SKIPPED = 77


class Failure(Exception):
    pass


def need(*tools):
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print(f"skipped: {' '.join(missing)} not installed")
        sys.exit(SKIPPED)


def run(command, **options):
    done = subprocess.run(command, capture_output=True, text=True, **options)
    if done.returncode != 0:
        raise Failure(f"{' '.join(map(str, command))} exited with {done.returncode}:\n"
                      f"{done.stdout}{done.stderr}")
    return done.stdout


def png_size(path):
    header = path.read_bytes()[:24]
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{path} is no PNG")
    return struct.unpack(">II", header[16:24])


def completions(tessmark_cli, completion, words):
    """What the installed completion offers for the last of words."""
    script = (f'source "{completion}"; COMP_WORDS=("{tessmark_cli}" {" ".join(words)}); '
              f'COMP_CWORD={len(words)}; _tessmark_cli; echo "${{COMPREPLY[*]}}"')
    return run(["bash", "-c", script]).split()


def check_installed(build, work):
    need("desktop-file-validate", "appstreamcli", "man")
    root = work / "root"
    run(["cmake", "--install", build, "--prefix", root])
    share = root / "share"
    run(["desktop-file-validate", share / "applications" / f"{APP_ID}.desktop"])
    run(["appstreamcli", "validate", "--no-net", share / "metainfo" / f"{APP_ID}.metainfo.xml"])

    hicolor = share / "icons" / "hicolor"
    if not (hicolor / "scalable" / "apps" / f"{APP_ID}.svg").is_file():
        raise Failure("no scalable icon")
    for size in ICON_SIZES:
        icon = hicolor / f"{size}x{size}" / "apps" / f"{APP_ID}.png"
        if png_size(icon) != (size, size):
            raise Failure(f"{icon} is {png_size(icon)}, not {size}x{size}")

    for page in ("tessmark", "tessmark-cli"):
        manual = share / "man" / "man1" / f"{page}.1.gz"
        text = gzip.decompress(manual.read_bytes()).decode()
        if not text.startswith(".TH"):
            raise Failure(f"{manual} is no manual page")
        rendered = subprocess.run(["man", "--warnings", "-l", "-Tutf8", manual],
                                  capture_output=True, text=True,
                                  env={**os.environ, "MANWIDTH": "80"})
        if rendered.returncode != 0 or rendered.stderr:
            raise Failure(f"{manual}: {rendered.stderr}")

    tessmark_cli = root / "bin" / "tessmark-cli"
    completion = share / "bash-completion" / "completions" / "tessmark-cli"
    for words, expected in ((["s"], ["search"]), (["add", "--l"], ["--lang"]),
                            (["search", "--lang", "d"], ["da", "de"]),
                            (["list", "--"], ["--json"]), (["watch", "r"], ["remove"])):
        offered = completions(tessmark_cli, completion, words)
        if offered != expected:
            raise Failure(f"completing {words} offers {offered}, not {expected}")


def isolated_environment(work):
    """A home of its own, so that no setting or catalogue of the person running the tests is
    read."""
    environment = dict(os.environ, LC_ALL="C.UTF-8")
    for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"):
        folder = work / name.lower()
        folder.mkdir(mode=0o700)
        environment[name] = str(folder)
    return environment


def check_package(build, work):
    need("cpack", "dpkg-deb", "lintian")
    run(["cpack", "-G", "DEB", "--config", build / "CPackConfig.cmake", "-B", work / "out"])
    packages = list((work / "out").glob("tessmark_*.deb"))
    if len(packages) != 1:
        raise Failure(f"cpack made {packages}")
    package = packages[0]

    depends = run(["dpkg-deb", "--field", package, "Depends"])
    for library in ("libmediainfo0v5", "libqt6widgets6", "libcurl4", "libzip4"):
        if library not in depends:
            raise Failure(f"Depends lacks {library}: {depends}")

    root = work / "root"
    run(["dpkg-deb", "-x", package, root])
    version = run([root / "usr" / "bin" / "tessmark-cli", "--version"],
                  env=isolated_environment(work))
    expected = f"({root / 'usr' / 'share' / 'tessmark' / 'Langs'}): {LANGUAGES}\n"
    if not version.startswith("Tessmark v") or not version.endswith(expected):
        raise Failure(f"tessmark-cli --version from the package says:\n{version}")

    report = subprocess.run(["lintian", "--tag-display-limit", "0", package],
                            capture_output=True, text=True)
    errors = [line for line in report.stdout.splitlines() if line.startswith("E:")]
    if errors or report.returncode not in (0, 1) or (report.returncode == 1 and not report.stdout):
        raise Failure("lintian:\n" + report.stdout + report.stderr)
    print(report.stdout, end="")


def main(what, build):
    checks = {"installed": check_installed, "package": check_package}
    with tempfile.TemporaryDirectory(prefix="tessmark-install-") as work:
        try:
            checks[what](Path(build).resolve(), Path(work))
        except Failure as failure:
            print(failure)
            return 1
    print(f"{what}: all checks hold")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
