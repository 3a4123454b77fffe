#!/usr/bin/env python3
"""Start of the real program to its first idle, with catalogues of 0, 1,000 and 10,000 movies.

Each start runs offscreen in its own XDG folders. The program stops itself when its event loop
first has nothing to do (TESSMARK_STOP_AT_IDLE); the time from the start to that stop is the
start time, and the resident memory at the stop is read from /proc before the process is killed.
Starts of the three sizes (and of each program given) take turns, so that a change of the
machine's load touches all alike; the medians are reported as ratios to the start with an empty
catalogue."""

import argparse
import datetime
import hashlib
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SIZES = (0, 1000, 10000)
STATES = (0, 1, 1, 2, 2, 2)  # new, searching, downloaded: a collection part-way through


def date_text(moment):
    """A date-time as the C locale writes it in the catalogue (the runs set LC_ALL=C.UTF-8)."""
    return f"{moment.day} {moment.strftime('%b %Y %H:%M:%S')}"


def write_catalogue(home, count):
    """movies.dat with count entries whose movie files exist (empty): a missing file changes
    the state the program shows, and a real collection's files are there."""
    movies = os.path.join(home, "movies")
    os.makedirs(movies)
    lines = ["[movies]", f"count={count - 1}", "=", ""]
    first_added = datetime.datetime(2025, 1, 6, 20, 0, 0)
    for i in range(count):
        added = first_added + datetime.timedelta(minutes=53 * i)
        path = os.path.join(movies, f"Harbour Lights {i:05d}.mkv")
        open(path, "w").close()
        digest = hashlib.md5(f"tessmark bench {i}".encode()).hexdigest()
        lines += [
            f"[movie{i}]",
            f"filename={path}",
            f"size={700_000_000 + i * 7919}",
            "sizetxt=667.60 MB",
            f"state={STATES[i % len(STATES)]}",
            f"md5={digest}",
            f"hash={digest[:16].upper()}",
            f"added={date_text(added)}",
            f"check={date_text(added + datetime.timedelta(hours=30))}",
            f"title=Harbour Lights {i}",
            f"year={1960 + i % 60}",
            "genres=Drama",
            "length=01:42:10",
            "resolution=1920x1080",
            "user=benchmark",
            f"cover=http://127.0.0.1:9/covers/{i}.jpg",
            f"subId={9_100_000 + i}",
            f"imdb={7_300_000 + i}",
            "imdbRating=6.4",
            "imdbVotes=1210",
            "=",
            "",
        ]
    data = os.path.join(home, "data", "Tessmark")
    os.makedirs(data)
    with open(os.path.join(data, "movies.dat"), "w", newline="\r\n") as file:
        file.write("\n".join(lines))


def prepare(root, count):
    home = os.path.join(root, str(count))
    write_catalogue(home, count)
    config = os.path.join(home, "config", "Tessmark")
    os.makedirs(config)
    with open(os.path.join(config, "Tessmark.conf"), "w") as file:
        file.write("[General]\nLangSubtitle=pl\nwinstart=0\n")
    environment = dict(os.environ)
    environment.update(
        QT_QPA_PLATFORM="offscreen",
        LC_ALL="C.UTF-8",
        XDG_DATA_HOME=os.path.join(home, "data"),
        XDG_CONFIG_HOME=os.path.join(home, "config"),
        XDG_CACHE_HOME=os.path.join(home, "cache"),
        XDG_RUNTIME_DIR=os.path.join(home, "runtime"),
        # Nothing listens on port 9: a search or probe fails at once instead of going out.
        TESSMARK_SERVICE_URL="127.0.0.1:9/xml-rpc",
        TESSMARK_UPDATE_HOST="127.0.0.1:9",
        TESSMARK_IMDB_HOST="127.0.0.1:9",
        TESSMARK_STOP_AT_IDLE="1",
        # Qt's own event dispatcher announces that it is about to wait only once the posted
        # events are done; glib's announces it at the start of every pass.
        QT_NO_GLIB="1",
    )
    os.makedirs(environment["XDG_RUNTIME_DIR"], mode=0o700)
    return environment


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def start_once(program, environment):
    """Seconds to the first idle and resident KiB there."""
    began = time.perf_counter()
    process = subprocess.Popen([program], env=environment, start_new_session=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status = os.waitpid(process.pid, os.WUNTRACED)
    elapsed = time.perf_counter() - began
    if not os.WIFSTOPPED(status):
        raise RuntimeError(f"{program} ended before it was idle (status {status})")
    memory = resident_kib(process.pid)
    # The web engine's helpers belong to the same session.
    os.killpg(process.pid, signal.SIGKILL)
    os.waitpid(process.pid, 0)
    process.returncode = -signal.SIGKILL
    return elapsed, memory


def report(program, times, memory):
    start = {count: statistics.median(times[count]) for count in SIZES}
    resident = {count: statistics.median(memory[count]) for count in SIZES}
    empty = start[0]
    print(f"{program}: start to idle, empty catalogue: {empty * 1000:.0f} ms, "
          f"{resident[0] / 1024:.1f} MiB resident")
    for count in SIZES[1:]:
        per_entry = (resident[count] - resident[0]) * 1024 / count
        print(f"  {count} movies: {start[count] * 1000:.0f} ms, ratio {start[count] / empty:.2f}; "
              f"{resident[count] / 1024:.1f} MiB resident, {per_entry:.0f} bytes per movie")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("programs", nargs="+", metavar="program",
                        help="tessmark executables; several (say before and after a change) take "
                             "turns in the same run")
    parser.add_argument("--repetitions", type=int, default=7)
    arguments = parser.parse_args()
    signal.alarm(60 * 30)  # a program that never stops must not hold the run forever
    runs = [(program, count) for program in arguments.programs for count in SIZES]
    times = {run: [] for run in runs}
    memory = {run: [] for run in runs}
    with tempfile.TemporaryDirectory(prefix="tessmark-start-") as root:
        environments = {count: prepare(root, count) for count in SIZES}
        for program, count in runs:  # warm the page cache and the web engine's first-run files
            start_once(program, environments[count])
        for _ in range(arguments.repetitions):
            for program, count in runs:
                elapsed, resident = start_once(program, environments[count])
                times[program, count].append(elapsed)
                memory[program, count].append(resident)
    for program in arguments.programs:
        report(program, {count: times[program, count] for count in SIZES},
               {count: memory[program, count] for count in SIZES})
    return 0


if __name__ == "__main__":
    sys.exit(main())
