#!/usr/bin/env python3
"""A local Vintrella-compatible subtitle service.

Serves the XML-RPC interface on /xml-rpc, the update answer, ZIP packages built
from a library folder, cover pictures and the web panel pages, logs every request
as a JSON line, and misbehaves on request (see --help and README.md).
Standard library only.
"""

import argparse
import base64
import binascii
import functools
import hashlib
import io
import json
import os
import re
import select
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import xmlrpc.client
import zipfile
import zlib
from dataclasses import dataclass, field
from datetime import datetime, timezone
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from urllib.parse import parse_qs, urlsplit

# ---------------------------------------------------------------------------
# Movie hash
# ---------------------------------------------------------------------------

MIN_MOVIE_SIZE = 10_485_760
HASH_BLOCK = 65_536
TRAILER_MARKERS = (b"ALLCon", b"ALLCoX")
HEX_DIGITS = frozenset(b"0123456789abcdefABCDEF")


def _word_sum(block: bytes) -> int:
    if len(block) % 8:
        block += b"\0" * (8 - len(block) % 8)
    return sum(struct.unpack(f"<{len(block) // 8}Q", block))


def movie_hash(path) -> tuple[str, int] | None:
    """Return (hash text, effective size) of a movie file, or None when it has no hash.

    A file may end with a trailer: six hexadecimal characters (a zero byte ends
    them early) giving a byte count c, then "ALLCon" or "ALLCoX". The last c bytes
    are then not part of the movie: both the size term and the last block refer
    to the file as if it ended c bytes earlier.
    """
    with open(path, "rb") as f:
        size = os.fstat(f.fileno()).st_size
        if size < MIN_MOVIE_SIZE:
            return None
        effective = size
        f.seek(size - 6)
        if f.read(6) in TRAILER_MARKERS:
            f.seek(size - 12)
            digits = f.read(6).split(b"\0", 1)[0]
            if not digits or not all(b in HEX_DIGITS for b in digits):
                return None
            cut = int(digits, 16)
            if cut < size:
                effective = size - cut
        f.seek(0)
        head = f.read(HASH_BLOCK)
        start = max(0, effective - HASH_BLOCK)
        f.seek(start)
        tail = f.read(effective - start)
    value = (effective + _word_sum(head) + _word_sum(tail)) % 2**64
    return f"{value:016X}", effective


# ---------------------------------------------------------------------------
# Small helpers
# ---------------------------------------------------------------------------

def stable_id(text: str) -> str:
    """A nine-digit id derived from a text, so ids survive restarts and rescans."""
    number = int(hashlib.sha1(text.encode("utf-8")).hexdigest()[:12], 16)
    return str(100_000_000 + number % 900_000_000)


def imdb_digits(value) -> str:
    """IMDb number as written in the library or a request, without a "tt" prefix."""
    text = str(value or "").strip()
    return text[2:] if text.lower().startswith("tt") else text


def imdb_key(value) -> str:
    """Comparison key of an IMDb number: 'tt0471825', '0471825' and '471825' are equal."""
    return imdb_digits(value).lstrip("0")


def decode_text(data: bytes) -> str:
    """Text sent by clients: UTF-8, else Windows-1252 (older clients send that code page)."""
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("cp1252", errors="replace")


def json_safe(value):
    """XML-RPC values as JSON values, for the request log."""
    if isinstance(value, dict):
        return {str(k): json_safe(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [json_safe(v) for v in value]
    if isinstance(value, xmlrpc.client.Binary):
        return base64.b64encode(value.data).decode("ascii")
    if isinstance(value, (bytes, bytearray)):
        return decode_text(bytes(value))
    if isinstance(value, (str, int, float, bool)) or value is None:
        return value
    return str(value)


def write_json_atomically(path: Path, value) -> None:
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_text(json.dumps(value, indent=2, ensure_ascii=False), encoding="utf-8")
    os.replace(tmp, path)


def read_json(path: Path, default):
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except FileNotFoundError:
        return default
    except (OSError, ValueError) as error:
        print(f"warning: cannot read {path}: {error}", file=sys.stderr)
        return default


# A solid #1559A4 cover picture, 120 x 176, baseline JPEG.
DEFAULT_COVER = base64.b64decode(
    "/9j/4AAQSkZJRgABAgAAAQABAAD//gAQTGF2YzU5LjM3LjEwMAD/2wBDAAg+Pkk+SVVVVVVVVWRd"
    "ZGhoaGRkZGRoaGhwcHCDg4NwcHBoaHBwfHyDg4+Tj4eHg4eTk5ubm7q6srLZ2eD/////xABMAAEB"
    "AAAAAAAAAAAAAAAAAAAABgEBAQAAAAAAAAAAAAAAAAAAAAYQAQAAAAAAAAAAAAAAAAAAAAARAQAA"
    "AAAAAAAAAAAAAAAAAAD/wAARCACwAHgDASIAAhEAAxEA/9oADAMBAAIRAxEAPwCMAWKXAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAf/2Q=="
)

# ---------------------------------------------------------------------------
# Language detection
# ---------------------------------------------------------------------------

# Frequent short words of each language. The text's language is the one with
# the most word hits; a tie goes to the earlier language, no hit at all to eng.
COMMON_WORDS = {
    "eng": "the and you that what is are this have not with your was it",
    "pol": "nie się jest że to co jak mnie tak ale już jestem mi czy",
    "ger": "und ich nicht das ist die der du sie ein mit wir was auch",
    "fre": "je vous pas le les est et une que nous tu ne pour mais",
    "spa": "que el no es los por usted está qué sí pero para una muy",
    "ita": "che non il sono di è per una ma questo ti lo gli sei",
    "dut": "het een niet ik je dat wat van en zijn maar ook hij wij",
}
_WORD_SETS = {lang: frozenset(words.split()) for lang, words in COMMON_WORDS.items()}


def detect_language(text: str) -> str:
    words = re.findall(r"\w+", text.lower())
    scores = {lang: sum(w in vocab for w in words) for lang, vocab in _WORD_SETS.items()}
    best = max(scores, key=lambda lang: scores[lang])  # max keeps the first of equals
    return best if scores[best] > 0 else "eng"


# ---------------------------------------------------------------------------
# Library
# ---------------------------------------------------------------------------

MOVIE_META_FILES = {"movie.json", "details.json"}
SUBTITLE_INFO_FILE = "info.json"
DEFAULT_UPLOADER = "tessmark"


@dataclass
class Subtitle:
    id: str
    lang: str
    relpath: str                           # inside the library, for ids and messages
    files: list[tuple[str, Path]]          # (name inside the package, file)
    uploader: str
    comment: str = ""

    @property
    def file_name(self) -> str:
        """The name shown as SubFileName: the first file that looks like a subtitle."""
        for name, _ in self.files:
            if Path(name).suffix.lower() in (".srt", ".sub", ".txt", ".ssa", ".smi", ".ass"):
                return Path(name).name
        return Path(self.files[0][0]).name if self.files else ""


@dataclass
class Movie:
    folder: Path
    parts: list[tuple[str, int]]           # (movie hash, effective size) of each file
    details: dict
    subtitles: list[Subtitle] = field(default_factory=list)

    @property
    def imdb(self) -> str:
        return imdb_digits(self.details.get("imdb"))

    @property
    def title(self) -> str:
        return str(self.details.get("title") or "")

    @property
    def year(self) -> str:
        return str(self.details.get("year") or "")


# A file time read less than this long after the time itself may still change without
# moving: file times advance in clock ticks. Such a stamp is not trusted yet.
SETTLING_NS = 1_000_000_000
# A lookup that finds nothing looks at every movie again, at most this often.
SWEEP_SECONDS = 1.0


def stamp_of(paths) -> tuple:
    """(modification time, size) of each path; None for a path that is not there."""
    stamps = []
    for path in paths:
        try:
            stat = os.stat(path)
        except OSError:
            stamps.append(None)
            continue
        stamps.append((stat.st_mtime_ns, stat.st_size))
    return tuple(stamps)


def settled(stamps: tuple) -> bool:
    now = time.time_ns()
    return all(stamp is None or now - stamp[0] >= SETTLING_NS for stamp in stamps)


@dataclass
class _Reading:
    """A movie as read, with every path it was read from and their stamps."""
    movie: Movie
    paths: list[Path]
    stamps: tuple
    settled: bool

    def still_current(self) -> bool:
        return self.settled and stamp_of(self.paths) == self.stamps


@dataclass
class _Index:
    by_part: dict[tuple[str, int], list[Movie]] = field(default_factory=dict)
    by_hash: dict[str, list[Movie]] = field(default_factory=dict)
    by_imdb: dict[str, list[Movie]] = field(default_factory=dict)
    by_subtitle: dict[str, tuple[Movie, Subtitle]] = field(default_factory=dict)

    def add(self, movie: Movie) -> None:
        for part in dict.fromkeys(movie.parts):
            self.by_part.setdefault(part, []).append(movie)
        for movie_hash_text in dict.fromkeys(h for h, _ in movie.parts):
            self.by_hash.setdefault(movie_hash_text, []).append(movie)
        if imdb_key(movie.imdb):
            self.by_imdb.setdefault(imdb_key(movie.imdb), []).append(movie)
        for sub in movie.subtitles:
            self.by_subtitle.setdefault(sub.id, (movie, sub))


def stored_part_name(number: int, uploaded_name: str) -> str:
    """The file name the service gives part `number` of an upload: cd1.srt, cd2.srt, ...

    Only a plain extension of the uploaded name is kept: the parts of a two-part movie
    often carry the same name, and a name from a client never becomes a path here."""
    suffix = Path(uploaded_name).suffix
    return f"cd{number}{suffix if re.fullmatch(r'[.][A-Za-z0-9]{1,5}', suffix) else '.srt'}"


class Library:
    """The service's data: a folder a person can fill by hand (layout in README.md).

    The movies are read once and indexed by hash, IMDb number and subtitle id, so
    that a search over thousands of movies costs a few stats per request. Every
    path a movie was read from is stamped; changes show at the next request:
    the movie list is read again when movies/ changes, a movie that was found
    again when one of its paths changed, a movie that changed moments ago at
    every request until it settles, and a lookup that finds nothing looks at
    every movie (at most once a second). Movie hashes are cached by file size
    and modification time.
    """

    def __init__(self, root: Path):
        self.root = root
        (root / "movies").mkdir(parents=True, exist_ok=True)
        self._hash_cache: dict[str, tuple[tuple[int, int], tuple[str, int] | None]] = {}
        self._write_lock = threading.Lock()
        self._read_lock = threading.RLock()
        self._names: list[str] = []
        self._listing: tuple | None = None
        self._readings: dict[str, _Reading] = {}
        # Movies to read at the next look: new folders, and those read moments after a change.
        self._due: set[str] = set()
        self._index: _Index | None = None
        self._last_sweep = 0.0

    # -- reading ------------------------------------------------------------

    def movies(self) -> list[Movie]:
        with self._read_lock:
            self._refresh(sweep=True)
            return [self._readings[name].movie for name in self._names]

    def _refresh(self, sweep: bool) -> None:
        """Brings the index up to the folder: the movie list, the movies due, every movie
        when sweep."""
        movies_folder = self.root / "movies"
        self._refresh_names(movies_folder)
        if sweep:
            self._last_sweep = time.monotonic()
        for name in self._names if sweep else sorted(self._due):
            reading = self._readings.get(name)
            if reading is None or not reading.still_current():
                reading = self._readings[name] = self._read_movie(movies_folder / name)
                self._index = None
            if reading.settled:
                self._due.discard(name)
            else:
                self._due.add(name)
        if self._index is None:
            self._index = _Index()
            for name in self._names:
                self._index.add(self._readings[name].movie)

    def _refresh_names(self, movies_folder: Path) -> None:
        listing = stamp_of([movies_folder])
        if listing == self._listing and settled(listing):
            return
        self._listing = listing
        names = sorted(entry.name for entry in os.scandir(movies_folder)
                       if entry.is_dir() and not entry.name.startswith("."))
        if names != self._names:
            self._names = names
            self._readings = {name: self._readings[name] for name in names if name in self._readings}
            self._due = (self._due & set(names)) | (set(names) - set(self._readings))
            self._index = None

    def _find(self, pick):
        """pick(index) for the current library: a list, empty when nothing was found."""
        with self._read_lock:
            self._refresh(sweep=False)
            found = pick(self._index)
            names = {movie.folder.name for movie in self._movies_in(found)}
            if found and all(self._readings[name].still_current() for name in names):
                return found
            if found or time.monotonic() - self._last_sweep >= SWEEP_SECONDS:
                self._refresh(sweep=True)
            return pick(self._index)

    @staticmethod
    def _movies_in(found) -> list[Movie]:
        return [item[0] if isinstance(item, tuple) else item for item in found]

    def _read_movie(self, folder: Path) -> _Reading:
        paths = [folder, folder / "movie.json", folder / "details.json"]
        movie = Movie(folder, self._parts(folder, paths), read_json(folder / "details.json", {}))
        movie.subtitles = self._subtitles(movie, paths)
        stamps = stamp_of(paths)
        return _Reading(movie, paths, stamps, settled(stamps))

    def _parts(self, folder: Path, paths: list[Path]) -> list[tuple[str, int]]:
        parts = []
        given = read_json(folder / "movie.json", [])
        for entry in given if isinstance(given, list) else [given]:
            try:
                parts.append((str(entry["hash"]).upper(), int(entry["size"])))
            except (KeyError, TypeError, ValueError):
                print(f"warning: {folder / 'movie.json'}: each part needs a hash and a size", file=sys.stderr)
        for path in sorted(folder.iterdir()):
            if path.is_file() and path.name not in MOVIE_META_FILES and not path.name.startswith("."):
                paths.append(path)
                identity = self._cached_hash(path)
                if identity:
                    parts.append(identity)
        return parts

    def _cached_hash(self, path: Path) -> tuple[str, int] | None:
        stat = path.stat()
        stamp = (stat.st_size, stat.st_mtime_ns)
        cached = self._hash_cache.get(str(path))
        if cached and cached[0] == stamp:
            return cached[1]
        identity = movie_hash(path) if stat.st_size >= MIN_MOVIE_SIZE else None
        self._hash_cache[str(path)] = (stamp, identity)
        return identity

    def _subtitles(self, movie: Movie, paths: list[Path]) -> list[Subtitle]:
        subtitles = []
        base = movie.folder / "subtitles"
        paths.append(base)
        if not base.is_dir():
            return subtitles
        default_uploader = str(movie.details.get("uploader") or DEFAULT_UPLOADER)
        for lang_dir in sorted(p for p in base.iterdir() if p.is_dir() and not p.name.startswith(".")):
            paths.append(lang_dir)
            for entry in sorted(p for p in lang_dir.iterdir() if not p.name.startswith(".")):
                relpath = entry.relative_to(self.root).as_posix()
                uploader, comment = default_uploader, ""
                if entry.is_dir():
                    paths.append(entry / SUBTITLE_INFO_FILE)
                    info = read_json(entry / SUBTITLE_INFO_FILE, {})
                    uploader = str(info.get("uploader") or uploader)
                    comment = str(info.get("comment") or "")
                    inside = sorted(entry.rglob("*"))
                    paths.extend([entry] + [p for p in inside if p.is_dir()])
                    files = [(p.relative_to(entry).as_posix(), p) for p in inside
                             if p.is_file() and p.name != SUBTITLE_INFO_FILE and not p.name.startswith(".")]
                else:
                    files = [(entry.name, entry)]
                subtitles.append(Subtitle(stable_id(relpath), lang_dir.name.lower(), relpath,
                                          files, uploader, comment))
        return subtitles

    def movies_with_part(self, movie_hash_text: str, size: int) -> list[Movie]:
        return self._find(lambda index: index.by_part.get((movie_hash_text.upper(), size), []))

    def movie_by_hash(self, movie_hash_text: str, size: int | None = None) -> Movie | None:
        wanted = movie_hash_text.upper()
        if size is None:
            found = self._find(lambda index: index.by_hash.get(wanted, []))
        else:
            found = self.movies_with_part(wanted, size)
        return found[0] if found else None

    def movie_by_imdb(self, imdb) -> Movie | None:
        key = imdb_key(imdb)
        if not key:
            return None
        matches = self._find(lambda index: index.by_imdb.get(key, []))
        titled = [m for m in matches if m.title]
        return (titled or matches or [None])[0]

    def subtitle_by_id(self, subtitle_id: str) -> tuple[Movie, Subtitle] | None:
        found = self._find(lambda index: [index.by_subtitle[subtitle_id]]
                           if subtitle_id in index.by_subtitle else [])
        return found[0] if found else None

    def subtitle_by_hash(self, md5_text: str) -> tuple[Movie, Subtitle] | None:
        wanted = md5_text.lower()
        for movie in self.movies():
            for sub in movie.subtitles:
                for _, path in sub.files:
                    if hashlib.md5(path.read_bytes()).hexdigest() == wanted:
                        return movie, sub
        return None

    def accounts(self) -> dict:
        accounts = read_json(self.root / "accounts.json", {})
        return {str(k): str(v) for k, v in accounts.items()} if isinstance(accounts, dict) else {}

    def votes(self) -> dict[str, list[int]]:
        votes = read_json(self.root / "votes.json", {})
        return votes if isinstance(votes, dict) else {}

    def rating(self, subtitle_id: str) -> str:
        scores = self.votes().get(subtitle_id) or []
        return f"{sum(scores) / len(scores):.1f}" if scores else "0.0"

    # -- writing ------------------------------------------------------------

    def add_vote(self, subtitle_id: str, score: int) -> None:
        with self._write_lock:
            votes = self.votes()
            votes.setdefault(subtitle_id, []).append(score)
            write_json_atomically(self.root / "votes.json", votes)

    def store_upload(self, parts: list[dict], lang: str, imdb: str, uploader: str, comment: str) -> str:
        """Store an uploaded subtitle (one file per movie part); returns its IDSubtitle.

        It goes beside the movie of the first part when the library knows it,
        else into a new movie folder identified by the uploaded hashes.
        """
        with self._write_lock:
            first = parts[0]
            movie = self.movie_by_hash(first["moviehash"], first["moviebytesize"])
            if movie is None:
                folder = self.root / "movies" / f"upload-{first['moviehash'].upper()}-{first['moviebytesize']}"
                folder.mkdir(parents=True, exist_ok=True)
                write_json_atomically(folder / "movie.json",
                                      [{"hash": p["moviehash"].upper(), "size": p["moviebytesize"]} for p in parts])
                if imdb and not (folder / "details.json").exists():
                    write_json_atomically(folder / "details.json", {"imdb": imdb})
            else:
                folder = movie.folder
            target = folder / "subtitles" / lang / f"upload-{first['subhash'].lower()[:12]}"
            subtitle_id = stable_id(target.relative_to(self.root).as_posix())
            if target.exists():
                return subtitle_id
            # Written aside and moved in whole, so a search never sees half an upload.
            staging = Path(tempfile.mkdtemp(prefix=".upload-", dir=folder))
            for number, part in enumerate(parts, 1):
                (staging / stored_part_name(number, part["subfilename"])).write_bytes(part["content"])
            write_json_atomically(staging / SUBTITLE_INFO_FILE, {
                "uploader": uploader, "comment": comment,
                "names": [p["subfilename"] for p in parts],
                "movies": [p.get("moviefilename", "") for p in parts]})
            target.parent.mkdir(parents=True, exist_ok=True)
            os.replace(staging, target)
            return subtitle_id


# ---------------------------------------------------------------------------
# XML-RPC answers
# ---------------------------------------------------------------------------

class Title(str):
    """A movie title. Titles go out with double quotes as &#34; references, which
    clients of this service are known to turn back into quotes."""


class _AnswerMarshaller(xmlrpc.client.Marshaller):
    dispatch = dict(xmlrpc.client.Marshaller.dispatch)

    def dump_title(self, value, write):
        write("<value><string>")
        write(xmlrpc.client.escape(value).replace('"', "&#34;"))
        write("</string></value>\n")

    dispatch[Title] = dump_title


def rpc_answer(value: dict) -> bytes:
    params = _AnswerMarshaller("utf-8", allow_none=False).dumps((value,))
    return ("<?xml version='1.0'?>\n<methodResponse>\n" + params + "</methodResponse>\n").encode("utf-8")


def rpc_fault(code: int, message: str) -> bytes:
    return xmlrpc.client.dumps(xmlrpc.client.Fault(code, message), methodresponse=True).encode("utf-8")


class BadParams(Exception):
    """A request whose parameters are missing or of the wrong kind."""


OK = "200 OK"
UNAUTHORIZED = "401 Unauthorized"
INVALID_FORMAT = "402 Subtitles has invalid format"
NOT_FOUND = "404 Subtitle not found"
INVALID_PARAMS = "408 Invalid parameters"
HASH_MISMATCH = "410 Subtitle hash does not match its content"
NO_MOVIE = "411 Movie unknown, IMDb number missing"


def _param(params, index, kind):
    if index >= len(params) or not isinstance(params[index], kind):
        raise BadParams(f"parameter {index + 1} is missing or of the wrong type")
    return params[index]


def _member(struct_value, name) -> str:
    """A struct member as text; numbers are accepted for the numeric members."""
    value = struct_value.get(name) if isinstance(struct_value, dict) else None
    if isinstance(value, int):
        value = str(value)
    if not isinstance(value, str):
        raise BadParams(f"member {name} missing")
    return value


def _unpack_content(text: str) -> bytes:
    """Subtitle text as clients send it: zlib-compressed, then base64 (line breaks allowed)."""
    return zlib.decompress(base64.b64decode(text))


class VintrellaService:
    """The nine XML-RPC methods. Answers always begin with "status" and end with
    "data", and the members that clients read are plain members of the answer."""

    def __init__(self, library: Library):
        self.library = library
        self._sessions: dict[str, str] = {}     # token -> user name ("" when anonymous)
        self._lock = threading.Lock()

    def call(self, method: str, params: tuple, address: str) -> bytes:
        handler = getattr(self, f"rpc_{method}", None)
        if handler is None:
            return rpc_fault(-32601, f"unknown method: {method}")
        started = time.monotonic()
        try:
            answer = handler(params, address)
        except BadParams as error:
            answer = {"status": INVALID_PARAMS, "message": str(error)}
        except Exception as error:              # a fault answer rather than a dropped connection
            traceback.print_exc()
            return rpc_fault(-32500, f"internal error in {method}: {error}")
        answer["seconds"] = round(time.monotonic() - started, 3)
        if "data" in answer:                    # keep data last
            answer["data"] = answer.pop("data")
        return rpc_answer(answer)

    # -- sessions -------------------------------------------------------------

    def _user(self, params) -> str | None:
        token = params[0] if params and isinstance(params[0], str) else ""
        with self._lock:
            return self._sessions.get(token)

    def rpc_LogIn(self, params, address):
        user = _param(params, 0, str)
        password = _param(params, 1, str)
        anonymous = not user and not password
        if not anonymous and (not user or self.library.accounts().get(user) != password):
            return {"status": UNAUTHORIZED, "token": ""}
        token = os.urandom(16).hex()
        with self._lock:
            self._sessions[token] = user
        return {"status": OK, "token": token}

    def rpc_LogOut(self, params, address):
        token = params[0] if params and isinstance(params[0], str) else ""
        with self._lock:
            known = self._sessions.pop(token, None) is not None
        return {"status": OK if known else UNAUTHORIZED}

    # -- lookups --------------------------------------------------------------

    def rpc_CheckMovieHash(self, params, address):
        if self._user(params) is None:
            return {"status": UNAUTHORIZED}
        data = {}
        for asked in _param(params, 1, list):
            text = str(asked)
            movie = self.library.movie_by_hash(text)
            data[text] = {
                "MovieHash": text,
                "MovieImdbID": movie.imdb if movie else "",
                "MovieName": Title(movie.title if movie else ""),
                "MovieYear": movie.year if movie else "",
            }
        return {"status": OK, "data": data}

    def rpc_GetIMDBMovieDetails(self, params, address):
        if self._user(params) is None:
            return {"status": UNAUTHORIZED}
        asked = imdb_digits(_param(params, 1, (str, int)))
        movie = self.library.movie_by_imdb(asked)
        details = movie.details if movie else {}
        data = {
            "id": asked,
            "title": Title(movie.title if movie else ""),
            "year": movie.year if movie else "",
            "rating": str(details.get("rating") or ""),
            "votes": str(details.get("votes") or ""),
            "duration": str(details.get("duration") or ""),
        }
        cover = self.cover_address(movie, address) if movie else ""
        if cover:
            data["cover"] = cover
        # Genres come last: an empty array then reads as empty to a scanner that
        # looks for the first value after the name, as nothing typed follows it.
        data["genres"] = [str(g) for g in details.get("genres") or []]
        return {"status": OK, "data": data}

    @staticmethod
    def cover_address(movie: Movie, address: str) -> str:
        cover = movie.details.get("cover")
        if cover == "":
            return ""
        if isinstance(cover, str) and re.match(r"(?i)https?://", cover):
            return cover
        return f"http://{address}/covers/{movie.imdb}.jpg" if movie.imdb else ""

    # -- search ---------------------------------------------------------------

    def rpc_SearchSubtitles(self, params, address):
        if self._user(params) is None:
            return {"status": UNAUTHORIZED}
        results, seen = [], set()
        for query in _param(params, 1, list):
            if not isinstance(query, dict):
                raise BadParams("each query must be a struct")
            langs = {s.strip().lower() for s in str(query.get("sublanguageid", "")).split(",") if s.strip()}
            any_lang = not langs or "all" in langs
            try:
                size = int(str(query.get("moviebytesize", "")).strip())
            except ValueError:
                continue
            wanted = str(query.get("moviehash", "")).upper()
            for movie in self.library.movies_with_part(wanted, size):
                for sub in movie.subtitles:
                    if (any_lang or sub.lang in langs) and sub.id not in seen:
                        seen.add(sub.id)
                        results.append(self._result(movie, sub, wanted, size, address))
        return {"status": OK, "data": results or False}

    def _result(self, movie: Movie, sub: Subtitle, found_hash: str, size: int, address: str) -> dict:
        # IDSubMovieFile comes first: clients cut the answer at each occurrence of
        # it and read the other members of the same result after the cut.
        return {
            "IDSubMovieFile": stable_id(f"{sub.relpath}|{found_hash}"),
            "MovieHash": found_hash,
            "MovieByteSize": str(size),
            "IDSubtitle": sub.id,
            "SubFileName": sub.file_name,
            "SubLanguageID": sub.lang,
            "SubFormat": Path(sub.file_name).suffix.lstrip(".").lower(),
            "IDMovieImdb": movie.imdb,
            "MovieName": Title(movie.title),
            "MovieYear": movie.year,
            "UserNickName": sub.uploader,
            "SubRating": self.library.rating(sub.id),
            "SubAuthorComment": sub.comment,
            "ZipDownloadLink": f"http://{address}/download/{sub.id}.zip",
        }

    # -- contributions ----------------------------------------------------------

    def rpc_SubtitlesVote(self, params, address):
        if self._user(params) is None:
            return {"status": UNAUTHORIZED}
        vote = _param(params, 1, dict)
        subtitle_id = _member(vote, "idsubtitle")
        try:
            score = int(_member(vote, "score"))
        except ValueError:
            score = 0
        if not 1 <= score <= 10:
            return {"status": INVALID_PARAMS}
        if self.library.subtitle_by_id(subtitle_id) is None:
            return {"status": NOT_FOUND}
        self.library.add_vote(subtitle_id, score)
        return {"status": OK, "data": {"SubRating": self.library.rating(subtitle_id),
                                       "SubSumVotes": str(len(self.library.votes()[subtitle_id])),
                                       "IDSubtitle": subtitle_id}}

    @staticmethod
    def _parts(upload: dict) -> list[dict]:
        """The cd1, cd2, ... members of an upload struct, in their order."""
        names = sorted((k for k in upload if re.fullmatch(r"cd\d+", k)), key=lambda k: int(k[2:]))
        if "cd1" not in names:
            raise BadParams("member cd1 missing")
        parts = []
        for name in names:
            part = upload[name]
            try:
                size = int(_member(part, "moviebytesize"))
            except ValueError:
                raise BadParams(f"{name}.moviebytesize is not a number") from None
            movie_hash_text = _member(part, "moviehash")
            if not re.fullmatch(r"[0-9A-Fa-f]{1,16}", movie_hash_text):
                raise BadParams(f"{name}.moviehash is not a movie hash")
            # Kept for the record only: stored files get names of the service's own.
            file_name = _member(part, "subfilename").replace("\\", "/").rsplit("/", 1)[-1]
            if file_name in ("", ".", ".."):
                raise BadParams(f"{name}.subfilename is not a file name")
            subhash = _member(part, "subhash")
            if not re.fullmatch(r"[0-9A-Fa-f]{32}", subhash):
                raise BadParams(f"{name}.subhash is not an MD5 digest")
            parts.append({"subhash": subhash, "subfilename": file_name,
                          "moviehash": movie_hash_text, "moviebytesize": size,
                          "moviefilename": str(part.get("moviefilename", "")),
                          "subcontent": part.get("subcontent")})
        return parts

    def rpc_TryUploadSubtitles(self, params, address):
        if self._user(params) is None:
            return {"status": UNAUTHORIZED}
        parts = self._parts(_param(params, 1, dict))
        existing = next(filter(None, (self.library.subtitle_by_hash(p["subhash"]) for p in parts)), None)
        movie = existing[0] if existing else self.library.movie_by_hash(parts[0]["moviehash"],
                                                                        parts[0]["moviebytesize"])
        data = False
        if movie:
            data = {"IDMovieImdb": movie.imdb, "MovieName": Title(movie.title), "MovieYear": movie.year}
            if existing:
                data["IDSubtitle"] = existing[1].id
        return {"status": OK, "alreadyindb": 1 if existing else 0, "data": data}

    def rpc_DetectLanguage(self, params, address):
        if self._user(params) is None:
            return {"status": UNAUTHORIZED}
        data = {}
        for text in _param(params, 1, list):
            try:
                content = _unpack_content(str(text))
            except (binascii.Error, zlib.error):
                continue                        # undetectable texts are left out
            data[hashlib.md5(str(text).encode("utf-8")).hexdigest()] = detect_language(decode_text(content))
        return {"status": OK, "data": data}

    def rpc_UploadSubtitles(self, params, address):
        user = self._user(params)
        if user is None:
            return {"status": UNAUTHORIZED}
        upload = _param(params, 1, dict)
        parts = self._parts(upload)
        base = upload.get("baseinfo")
        lang = _member(base, "sublanguageid").lower()
        if not re.fullmatch(r"[a-z]{3}", lang):
            return {"status": INVALID_PARAMS}
        for part in parts:
            if not isinstance(part["subcontent"], str):
                raise BadParams("subcontent missing")
            try:
                part["content"] = _unpack_content(part["subcontent"])
            except (binascii.Error, zlib.error):
                return {"status": INVALID_FORMAT}
            if hashlib.md5(part["content"]).hexdigest() != part["subhash"].lower():
                return {"status": HASH_MISMATCH}
        existing = self.library.subtitle_by_hash(parts[0]["subhash"])
        imdb = imdb_digits(base.get("idmovieimdb"))
        if existing:
            subtitle_id = existing[1].id
        elif not imdb and not self.library.movie_by_hash(parts[0]["moviehash"], parts[0]["moviebytesize"]):
            return {"status": NO_MOVIE}         # a subtitle of no known movie would never be found
        else:
            subtitle_id = self.library.store_upload(parts, lang, imdb, user or "anonymous",
                                                    str(base.get("subauthorcomment", "")))
        return {"status": OK, "data": f"http://{address}/download/{subtitle_id}.zip"}


# ---------------------------------------------------------------------------
# Packages, pages, update answer
# ---------------------------------------------------------------------------

def build_package(movie: Movie, sub: Subtitle) -> bytes:
    """The ZIP package of a subtitle: an information file first, then the subtitle
    file(s) under their names, deflated, with their modification times."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as package:
        info = (f"Movie: {movie.title} ({movie.year})\r\nIMDb: {movie.imdb}\r\n"
                f"Language: {sub.lang}\r\nUploader: {sub.uploader}\r\n")
        package.writestr(f"{sub.id}.nfo", info.encode("utf-8"))
        for name, path in sub.files:
            entry = zipfile.ZipInfo.from_file(path, arcname=name, strict_timestamps=False)
            entry.compress_type = zipfile.ZIP_DEFLATED
            package.writestr(entry, path.read_bytes())
    return buffer.getvalue()


# Hostile packages. A real package holds a few subtitle files of some hundred kilobytes.
HOSTILE_ENTRY_SIZE = 30 * 1024 * 1024  # under the 32 MiB a client may take for one file
OVERLAPPING_ENTRIES = 320              # 320 x 30 MiB = 9.4 GiB out of a package of some 40 KB
MANY_ENTRIES = 10_000
OVERSIZED_BYTES = 16 * 1024 * 1024
DOS_TIME, DOS_DATE = 0, ((2020 - 1980) << 9) | (1 << 5) | 1


def oversized_package(package: bytes) -> bytes:
    """A readable package padded to OVERSIZED_BYTES with an incompressible stored entry."""
    buffer = io.BytesIO(package)
    with zipfile.ZipFile(buffer, "a", zipfile.ZIP_STORED) as archive:
        archive.writestr("padding.bin", os.urandom(max(0, OVERSIZED_BYTES - len(package))))
    return buffer.getvalue()


@functools.cache
def overlapping_package() -> bytes:
    """A ZIP whose central directory lists OVERLAPPING_ENTRIES subtitles, each of its own name
    and each HOSTILE_ENTRY_SIZE bytes, that all point at the same deflated data."""
    content = b"\n" * HOSTILE_ENTRY_SIZE
    deflate = zlib.compressobj(9, zlib.DEFLATED, -15)
    data = deflate.compress(content) + deflate.flush()
    crc, first = zlib.crc32(content), b"Overlap-0000.srt"
    local = struct.pack("<4s5H3I2H", b"PK\x03\x04", 20, 0, 8, DOS_TIME, DOS_DATE,
                        crc, len(data), len(content), len(first), 0) + first
    directory = b"".join(
        struct.pack("<4s6H3I5H2I", b"PK\x01\x02", 20, 20, 0, 8, DOS_TIME, DOS_DATE,
                    crc, len(data), len(content), len(name), 0, 0, 0, 0, 0, 0) + name
        for name in (f"Overlap-{i:04d}.srt".encode() for i in range(OVERLAPPING_ENTRIES)))
    end = struct.pack("<4s4H2IH", b"PK\x05\x06", 0, 0, OVERLAPPING_ENTRIES, OVERLAPPING_ENTRIES,
                      len(directory), len(local) + len(data), 0)
    return local + data + directory + end


@functools.cache
def many_entries_package() -> bytes:
    """A ZIP of MANY_ENTRIES small subtitle files, each of its own name."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_STORED) as archive:
        for i in range(MANY_ENTRIES):
            archive.writestr(f"Part-{i:05d}.srt", b"1\r\n00:00:01,000 --> 00:00:02,000\r\n.\r\n")
    return buffer.getvalue()


PANEL_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{title}</title></head>
<body style="margin:0;background:#1559A4;color:#fff;font:12px sans-serif">
<p style="margin:8px">{title}</p>
<p style="margin:8px;font-size:9px">{marker}</p>
<p style="margin:8px">Served by the local Vintrella-compatible service.</p>
<p style="margin:8px"><a style="color:#fff" href="http://{address}/panel/zurare-offer.html">An offer</a>
 &middot; <a style="color:#fff" href="http://{address}/files/tessmark-extra.exe">A program</a></p>
<script>
// The page moves on by itself, to an address the filter would take from a click.
setTimeout(function () {{ location.href = "http://{address}/panel/zurare-rotate.html"; }}, 30000);
</script>
</body></html>
"""
# The pages served at /panel/ without a file of the library's; all carry the marker, unless the
# service runs with --panel-without-marker.
PANEL_PAGES = ("main.html", "popup.html", "zurare-offer.html", "zurare-rotate.html")

LOGIN_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Vintrella - log in</title></head>
<body><h1>Vintrella</h1>
<p>This is a local service. Accounts are kept in the library's accounts.json
(user name to password); ask the person who runs it for one.</p>
</body></html>
"""


def default_update_answer(address: str) -> str:
    return (f"OK\r\nads1={address}/panel/main.html\r\nads2={address}/panel/popup.html\r\n"
            f"siteurl={address}/login\r\n")


# ---------------------------------------------------------------------------
# The installer of a self-update
# ---------------------------------------------------------------------------

INSTALLER_PATH = "/update/Tessmark-installer"
# size: one byte more announced than served; digest: the MD5 of other bytes; digest-upper: the
# right MD5 in upper case; no-signature: no .sig; bad-signature: a signature with one bit flipped.
INSTALLER_FAULTS = ("size", "digest", "digest-upper", "no-signature", "bad-signature")


def installer_script(record: Path) -> bytes:
    """A shell script that writes its arguments, one a line, into the record file."""
    return f"#!/bin/sh\nprintf '%s\\n' \"$@\" > {shlex.quote(str(record))}\n".encode("utf-8")


def ed25519_signature(key: Path, data: bytes) -> bytes:
    """The raw 64-byte Ed25519 signature of data, made by the openssl command."""
    with tempfile.NamedTemporaryFile() as message:
        message.write(data)
        message.flush()
        return subprocess.run(["openssl", "pkeyutl", "-sign", "-rawin", "-inkey", str(key),
                               "-in", message.name], check=True, capture_output=True).stdout


class InstallerRelease:
    """The installer the update answer orders, its signature, and the fault to commit."""

    def __init__(self, record: Path, key: Path | None, fault: str | None):
        self.body = installer_script(record)
        self.fault = fault
        self.signature = None
        if key is not None and fault != "no-signature":
            self.signature = ed25519_signature(key, self.body)
            if fault == "bad-signature":
                self.signature = bytes([self.signature[0] ^ 1]) + self.signature[1:]

    def answer_lines(self, address: str) -> str:
        size = len(self.body) + (1 if self.fault == "size" else 0)
        digest = hashlib.md5(self.body + (b"other" if self.fault == "digest" else b"")).hexdigest()
        if self.fault == "digest-upper":
            digest = digest.upper()
        return f"version={address}{INSTALLER_PATH}\r\nversionSize={size}\r\nversionMD5={digest}\r\n"


# ---------------------------------------------------------------------------
# Misbehaviour
# ---------------------------------------------------------------------------

MALFORMED_BODY = "<html><body>Service temporarily unavailable - this is not an XML-RPC answer</body></html>\n"

# rule name -> (required fields, defaults)
RULES = {
    "delay": ({"seconds"}, {"prefix": "/"}),
    "hang": (set(), {"prefix": "/", "seconds": 300}),
    "status": ({"code"}, {"prefix": "/"}),
    "redirect": ({"hops"}, {"prefix": "/", "code": 302}),
    "short": (set(), {"prefix": "/", "bytes": None}),
    "malformed": (set(), {"prefix": "/xml-rpc", "body": MALFORMED_BODY}),
    "package": ({"mode"}, {"prefix": "/download/", "times": None}),
    "endless": (set(), {"prefix": "/", "seconds": 300}),
    "trickle": (set(), {"prefix": "/", "rate": 2}),
}
BROKEN_PACKAGE_MODES = ("random", "truncated", "html")             # not ZIP files
HOSTILE_PACKAGE_MODES = ("oversized", "overlapping", "many-entries")  # ZIP files that ask too much
PACKAGE_MODES = BROKEN_PACKAGE_MODES + HOSTILE_PACKAGE_MODES


class Misbehaviour:
    """Faults the service commits on request, each scoped by a path prefix.

    Set from the command line at start and through POST /control at run time;
    both take the same JSON object (see --help).
    """

    def __init__(self):
        self._rules: dict[str, dict] = {}
        self.update_answer: str | None = None
        self._lock = threading.Lock()

    def apply(self, changes: dict) -> None:
        if not isinstance(changes, dict):
            raise ValueError("expected a JSON object")
        unknown = set(changes) - set(RULES) - {"reset", "update"}
        if unknown:
            raise ValueError(f"unknown keys: {', '.join(sorted(unknown))}")
        rules = {} if changes.get("reset") else dict(self._rules)
        update = None if changes.get("reset") else self.update_answer
        for name, value in changes.items():
            if name == "update":
                if value is not None and not isinstance(value, str):
                    raise ValueError("update must be a text or null")
                update = value
            elif name in RULES:
                if value is None:
                    rules.pop(name, None)
                else:
                    rules[name] = self._validated(name, value)
        with self._lock:
            self._rules, self.update_answer = rules, update

    @staticmethod
    def _validated(name: str, value) -> dict:
        required, defaults = RULES[name]
        if not isinstance(value, dict):
            raise ValueError(f"{name} must be an object or null")
        extra = set(value) - required - set(defaults)
        missing = required - set(value)
        if extra or missing:
            raise ValueError(f"{name}: unknown {sorted(extra)} / missing {sorted(missing)}")
        rule = {**defaults, **value}
        if not str(rule["prefix"]).startswith("/"):
            raise ValueError(f"{name}: prefix must start with /")
        numbers = {"delay": ("seconds",), "hang": ("seconds",), "status": ("code",),
                   "redirect": ("hops", "code"), "short": ("bytes",), "package": ("times",),
                   "endless": ("seconds",), "trickle": ("rate",)}.get(name, ())
        for key in numbers:
            if rule[key] is not None and (not isinstance(rule[key], (int, float)) or rule[key] < 0):
                raise ValueError(f"{name}.{key} must be a non-negative number")
        if name == "status" and not 100 <= rule["code"] <= 599:
            raise ValueError("status.code must be an HTTP status code")
        if name == "redirect" and (rule["code"] not in (301, 302, 303, 307, 308) or rule["hops"] < 1):
            raise ValueError("redirect needs hops >= 1 and a code of 301, 302, 303, 307 or 308")
        if name == "package" and rule["mode"] not in PACKAGE_MODES:
            raise ValueError(f"package.mode must be one of {', '.join(PACKAGE_MODES)}")
        if name == "trickle" and rule["rate"] < 1:
            raise ValueError("trickle.rate must be at least 1 byte a second")
        return rule

    def rule(self, name: str, path: str) -> dict | None:
        with self._lock:
            rule = self._rules.get(name)
        return rule if rule and path.startswith(rule["prefix"]) else None

    def take(self, name: str, path: str) -> dict | None:
        """Like rule(), and counts one use of a rule limited to a number of `times`."""
        with self._lock:
            rule = self._rules.get(name)
            if not rule or not path.startswith(rule["prefix"]):
                return None
            times = rule.get("times")
            if times is not None:
                if times <= 1:
                    self._rules = {k: v for k, v in self._rules.items() if k != name}
                else:
                    self._rules = {**self._rules, name: {**rule, "times": times - 1}}
            return rule

    def state(self) -> dict:
        with self._lock:
            return {**self._rules, "update": self.update_answer}


def _value_at_prefix(text: str, convert, option: str) -> tuple:
    value, _, prefix = text.partition("@")
    try:
        return convert(value), prefix or "/"
    except ValueError:
        raise argparse.ArgumentTypeError(f"{option}: bad value {text!r}") from None


def misbehaviour_from_args(args) -> dict:
    """The command-line options as the JSON object that POST /control takes."""
    changes = {}
    if args.misbehave:
        changes.update(json.loads(args.misbehave))
    if args.delay:
        seconds, prefix = _value_at_prefix(args.delay, float, "--delay")
        changes["delay"] = {"seconds": seconds, "prefix": prefix}
    if args.hang:
        changes["hang"] = {"prefix": args.hang}
    if args.status:
        code, prefix = _value_at_prefix(args.status, int, "--status")
        changes["status"] = {"code": code, "prefix": prefix}
    if args.redirect:
        hops, prefix = _value_at_prefix(args.redirect, int, "--redirect")
        changes["redirect"] = {"hops": hops, "prefix": prefix, "code": args.redirect_code}
    if args.short:
        changes["short"] = {"prefix": args.short}
    if args.malformed:
        changes["malformed"] = {"prefix": args.malformed}
    if args.bad_package:
        changes["package"] = {"mode": args.bad_package}
    if args.endless:
        changes["endless"] = {"prefix": args.endless}
    if args.trickle:
        rate, prefix = _value_at_prefix(args.trickle, int, "--trickle")
        changes["trickle"] = {"rate": rate, "prefix": prefix}
    return changes


# ---------------------------------------------------------------------------
# Request log
# ---------------------------------------------------------------------------

class RequestLog:
    """Every request as one JSON line, written before its answer is sent."""

    def __init__(self, path: Path | None):
        self.path = path
        self._lock = threading.Lock()

    def write(self, entry: dict) -> None:
        if self.path is None:
            return
        line = json.dumps(entry, ensure_ascii=False) + "\n"
        with self._lock, open(self.path, "a", encoding="utf-8") as f:
            f.write(line)


# ---------------------------------------------------------------------------
# HTTP
# ---------------------------------------------------------------------------

@dataclass
class Answer:
    status: int = 200
    body: bytes = b""
    content_type: str = "text/plain; charset=utf-8"
    headers: list[tuple[str, str]] = field(default_factory=list)
    kind: str = "page"             # page, xml-rpc, package, redirect, hang
    effects: list[str] = field(default_factory=list)
    send_bytes: int | None = None  # a short answer stops after this many body bytes
    hang_seconds: float = 0
    endless_seconds: float | None = None  # the body, then filler without end for this long
    trickle_rate: int | None = None       # body bytes a second


class App:
    """What the request handlers share."""

    def __init__(self, library: Library, log: RequestLog, update_file: Path | None, quiet: bool,
                 installer: InstallerRelease | None = None):
        self.library = library
        self.installer = installer
        self.service = VintrellaService(library)
        self.misbehaviour = Misbehaviour()
        self.log = log
        self.update_file = update_file
        self.quiet = quiet
        self.address = ""              # host:port that links point at; set once bound
        self.panel_without_marker = False
        self.stopping = threading.Event()

    def update_answer(self) -> str:
        if self.misbehaviour.update_answer is not None:
            text = self.misbehaviour.update_answer
        elif self.update_file is not None:
            text = self.update_file.read_text(encoding="utf-8")
        elif (self.library.root / "update.txt").is_file():
            text = (self.library.root / "update.txt").read_text(encoding="utf-8")
        elif self.installer is not None:
            return default_update_answer(self.address) + self.installer.answer_lines(self.address)
        else:
            return default_update_answer(self.address)
        return text.replace("{address}", self.address)


REDIRECT_PATH = re.compile(r"^/redirect/(\d+)(/.*)$")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"      # HTTP/1.0 requests are answered and closed
    server_version = "Vintrella-local/1.0"

    @property
    def app(self) -> App:
        return self.server.app

    def do_GET(self):
        self._handle()

    def do_POST(self):
        self._handle()

    def log_message(self, format, *args):
        if not self.app.quiet:
            super().log_message(format, *args)

    # -- request ------------------------------------------------------------

    def _read_body(self) -> bytes:
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            chunks = []
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline().strip():
                        pass
                    return b"".join(chunks)
                chunks.append(self.rfile.read(size))
                self.rfile.readline()
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def _handle(self):
        body = self._read_body()
        target = urlsplit(self.path)
        if target.path == "/control":
            return self._control(body)
        hop, path = None, target.path
        match = REDIRECT_PATH.match(target.path)
        if match:
            hop, path = int(match.group(1)), match.group(2)
        query = f"?{target.query}" if target.query else ""

        entry = {
            "time": datetime.now(timezone.utc).isoformat(timespec="milliseconds"),
            "client": f"{self.client_address[0]}:{self.client_address[1]}",
            "version": self.request_version,
            "method": self.command,
            "target": self.path,
            "path": target.path,
            "headers": dict(self.headers.items()),
            "body": decode_text(body),
        }
        rpc = self._describe_rpc(body, path, entry)
        rules = self.app.misbehaviour
        hang, redirect = rules.rule("hang", path), rules.rule("redirect", path)
        if hang:
            answer = Answer(kind="hang", hang_seconds=hang["seconds"], effects=["hang"])
        elif hop is not None and hop > 0:
            answer = self._redirect(hop - 1, path + query, redirect)
        elif hop is None and redirect:
            answer = self._redirect(redirect["hops"] - 1, path + query, redirect)
        else:
            answer = self._route(path, target.query, rpc, entry)
            self._misbehave(answer, path)
        delay = rules.rule("delay", path)
        if delay:
            answer.effects.append("delay")
        entry.update(status=answer.status if answer.kind != "hang" else None, effects=answer.effects)
        self.app.log.write(entry)

        if delay:
            self.app.stopping.wait(delay["seconds"])
        if answer.kind == "hang":
            return self._hang(answer.hang_seconds)
        self._send(answer)

    def _redirect(self, remaining: int, rest: str, rule: dict | None) -> Answer:
        code = rule["code"] if rule else 302
        location = f"http://{self.app.address}/redirect/{remaining}{rest}"
        return Answer(status=code, body=b"Moved\n", headers=[("Location", location)],
                      kind="redirect", effects=["redirect"])

    # -- routes ---------------------------------------------------------------

    def _route(self, path: str, query: str, rpc: tuple, entry: dict) -> Answer:
        app = self.app
        if path == "/xml-rpc":
            if self.command != "POST":
                return Answer(status=405, body=b"XML-RPC needs POST\n", headers=[("Allow", "POST")])
            method, params = rpc
            if method is None:
                answer_body = rpc_fault(-32700, f"cannot parse the request: {entry.get('rpc_error')}")
            else:
                answer_body = app.service.call(method, params, app.address)
            return Answer(body=answer_body, content_type="text/xml; charset=utf-8", kind="xml-rpc")
        if path == "/update/urls.php":
            entry["update_version"] = parse_qs(query).get("ver", [""])[0]
            return Answer(body=app.update_answer().encode("utf-8"))
        if app.installer is not None and path == INSTALLER_PATH:
            return Answer(body=app.installer.body, content_type="application/octet-stream")
        if app.installer is not None and app.installer.signature and path == INSTALLER_PATH + ".sig":
            return Answer(body=app.installer.signature, content_type="application/octet-stream")
        match = re.fullmatch(r"/download/(\d+)\.zip", path)
        if match:
            found = app.library.subtitle_by_id(match.group(1))
            if found:
                return Answer(body=build_package(*found), content_type="application/zip", kind="package")
        match = re.fullmatch(r"/covers/(?:tt)?(\d+)\.jpg", path)
        if match:
            cover = self._cover(match.group(1))
            if cover is not None:
                return Answer(body=cover, content_type="image/jpeg")
        match = re.fullmatch(r"/panel/([\w.-]+)", path)
        if match:
            page = self._library_file("panel", match.group(1))
            if page is None and match.group(1) in PANEL_PAGES:
                page = PANEL_PAGE.format(title=f"Vintrella {match.group(1)}", address=app.address,
                                         marker="" if app.panel_without_marker else "TessmarkOK")
                page = page.encode("utf-8")
            if page is not None:
                return Answer(body=page, content_type="text/html; charset=utf-8")
        match = re.fullmatch(r"/files/([\w.-]+)", path)
        if match:
            data = self._library_file("files", match.group(1))
            if data is not None:
                return Answer(body=data, content_type="application/octet-stream")
        if path == "/login":
            return Answer(body=LOGIN_PAGE.encode("utf-8"), content_type="text/html; charset=utf-8")
        if path == "/":
            return Answer(body=b"Vintrella-compatible service: POST /xml-rpc\n")
        return Answer(status=404, body=b"Not found\n")

    def _describe_rpc(self, body: bytes, path: str, entry: dict):
        """Parse an XML-RPC request for the log (and the call); (None, None) if it is not one."""
        if path != "/xml-rpc" or self.command != "POST":
            return None, None
        try:
            params, method = xmlrpc.client.loads(decode_text(body))
        except Exception as error:          # expat and xmlrpc raise several kinds
            entry["rpc_error"] = str(error)
            return None, None
        entry["rpc_method"] = method
        entry["rpc_params"] = json_safe(params)
        return method, params

    def _cover(self, imdb: str) -> bytes | None:
        movie = self.app.library.movie_by_imdb(imdb)
        if movie is None:
            return None
        cover = movie.details.get("cover")
        if isinstance(cover, str) and cover and not re.match(r"(?i)https?://", cover):
            path = movie.folder / cover
            return path.read_bytes() if path.is_file() else None
        return DEFAULT_COVER

    def _library_file(self, folder: str, name: str) -> bytes | None:
        path = self.app.library.root / folder / name
        return path.read_bytes() if path.is_file() else None

    def _misbehave(self, answer: Answer, path: str) -> None:
        rules = self.app.misbehaviour
        status = rules.rule("status", path)
        if status:
            answer.status = status["code"]
            answer.effects.append("status")
        malformed = rules.rule("malformed", path)
        if malformed and answer.kind == "xml-rpc":
            answer.body = malformed["body"].encode("utf-8")
            answer.content_type = "text/html; charset=utf-8"
            answer.effects.append("malformed")
        package = rules.take("package", path) if answer.kind == "package" else None
        if package:
            answer.body = self._broken_package(answer.body, package["mode"])
            answer.effects.append(f"package:{package['mode']}")
        endless = rules.rule("endless", path)
        if endless:
            answer.endless_seconds = endless["seconds"]
            answer.effects.append("endless")
        trickle = rules.rule("trickle", path)
        if trickle:
            answer.trickle_rate = trickle["rate"]
            answer.effects.append("trickle")
        short = rules.rule("short", path)
        if short and answer.body:
            wanted = short["bytes"] if short["bytes"] is not None else len(answer.body) // 2
            answer.send_bytes = min(int(wanted), len(answer.body) - 1)
            answer.effects.append("short")

    @staticmethod
    def _broken_package(package: bytes, mode: str) -> bytes:
        if mode == "truncated":
            return package[: len(package) // 2]
        if mode == "html":
            return b"<html><body><h1>Download limit reached</h1></body></html>\n"
        if mode == "oversized":
            return oversized_package(package)
        if mode == "overlapping":
            return overlapping_package()
        if mode == "many-entries":
            return many_entries_package()
        noise = os.urandom(max(len(package), 512))
        return b"XX" + noise[2:]           # never the "PK" that starts a ZIP

    # -- sending ----------------------------------------------------------------

    def _send(self, answer: Answer) -> None:
        self.send_response(answer.status)
        self.send_header("Content-Type", answer.content_type)
        endless = answer.endless_seconds is not None
        if not endless:                 # an endless answer ends only when the connection does
            self.send_header("Content-Length", str(len(answer.body)))
        for name, value in answer.headers:
            self.send_header(name, value)
        if answer.send_bytes is not None or endless or self.request_version == "HTTP/1.0":
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        body = answer.body[: answer.send_bytes] if answer.send_bytes is not None else answer.body
        try:
            if answer.trickle_rate is not None:
                self._trickle(body, answer.trickle_rate)
            else:
                self.wfile.write(body)
            if endless:
                self._endless(answer.endless_seconds)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True    # the client gave up, as it should

    def _trickle(self, body: bytes, rate: int) -> None:
        """Send the body `rate` bytes a second, never quite idle, until it is all out."""
        for start in range(0, len(body), rate):
            if self.app.stopping.wait(1 if start else 0):
                return
            self.wfile.write(body[start:start + rate])
            self.wfile.flush()

    def _endless(self, seconds: float) -> None:
        """Filler after the body, as fast as the client takes it, until it closes."""
        filler = b" " * 65536
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and not self.app.stopping.is_set():
            self.wfile.write(filler)

    def _hang(self, seconds: float) -> None:
        """Send nothing until the client gives up, the time is over or the server stops."""
        self.close_connection = True
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and not self.app.stopping.is_set():
            readable, _, _ = select.select([self.connection], [], [], 0.2)
            if readable:
                try:
                    if not self.connection.recv(4096):
                        return
                except OSError:
                    return

    def _control(self, body: bytes) -> None:
        """GET shows the misbehaviour state, POST changes it; neither is logged."""
        status, payload = 200, None
        if self.command == "POST":
            try:
                self.app.misbehaviour.apply(json.loads(body.decode("utf-8") or "{}"))
            except ValueError as error:     # also JSON syntax errors
                status, payload = 400, {"error": str(error)}
        payload = payload or self.app.misbehaviour.state()
        self._send(Answer(status=status, body=(json.dumps(payload, indent=2) + "\n").encode("utf-8"),
                          content_type="application/json"))


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, app: App):
        self.app = app
        super().__init__(address, Handler)


# ---------------------------------------------------------------------------
# Command line
# ---------------------------------------------------------------------------

HELP_EPILOG = """\
library layout (--library DIR; every part is optional):
  DIR/accounts.json             {"user": "password", ...}; the empty user name with
                                the empty password (anonymous) always logs in
  DIR/update.txt                the update answer, sent as written; {address} is
                                replaced by host:port of this service
  DIR/votes.json                written by the service: {"IDSubtitle": [scores]}
  DIR/panel/NAME                pages served at /panel/NAME (main.html, popup.html and two
                                "zurare" pages are built in and carry the marker TessmarkOK)
  DIR/files/NAME                files served at /files/NAME (e.g. an installer)
  DIR/movies/M/                 one movie; M is any folder name
    movie.json                  {"hash": "16 hex digits", "size": bytes}, or a list
                                of those for a movie in several parts
    any other file >= 10 MiB    a movie file: its hash and size are computed
    details.json                {"imdb": "0471825", "title": ..., "year": ...,
                                 "rating": ..., "votes": ..., "genres": [...],
                                 "cover": ..., "uploader": ..., "duration": ...}
                                cover: absent = a built-in picture, a file name in
                                M/, an http(s) address given as is, or "" for none
    subtitles/LANG/FILE         one subtitle (LANG: three-letter code, e.g. eng)
    subtitles/LANG/FOLDER/      one subtitle made of all files in FOLDER (e.g. two
                                parts); FOLDER/info.json {"uploader", "comment"}
  Uploaded subtitles are stored as subtitles/LANG/upload-<md5>/ beside the movie,
  or in a new folder movies/upload-<HASH>-<SIZE>/ for a movie not in the library;
  the service names the files of an upload cd1.EXT, cd2.EXT.

misbehaviour (also at run time: POST /control with a JSON object; GET /control
shows the state). The object's keys, each an object or null (= off):
  {"delay":     {"seconds": 2, "prefix": "/"},
   "hang":      {"prefix": "/", "seconds": 300},
   "status":    {"code": 500, "prefix": "/"},
   "redirect":  {"hops": 3, "code": 302, "prefix": "/"},
   "short":     {"bytes": null, "prefix": "/"},      (null bytes = half the body)
   "malformed": {"prefix": "/xml-rpc", "body": "..."},
   "package":   {"mode": "random|truncated|html|oversized|overlapping|many-entries",
                 "prefix": "/download/", "times": null},   (times: the next N packages only)
   "endless":   {"prefix": "/", "seconds": 300},     (the answer, then filler without end)
   "trickle":   {"rate": 2, "prefix": "/"},          (the answer at RATE bytes a second)
   "update":    "OK\\r\\nads1=...",                   (null = the normal answer)
   "reset":     true}                                 (everything off first)
  Keys left out keep their state. A prefix matches the start of the request path.
  Redirects go through /redirect/K/<path>; K = 0 serves <path>.
"""


def parse_args(argv=None):
    parser = argparse.ArgumentParser(
        description="Local Vintrella-compatible subtitle service: XML-RPC on /xml-rpc, "
                    "/update/urls.php, /download/ID.zip, /covers/IMDB.jpg, /panel/NAME, "
                    "/login, /files/NAME, and /control for misbehaviour.",
        epilog=HELP_EPILOG, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=0,
                        help="port to listen on; 0 (the default) picks a free one. The first "
                             "line on stdout is 'listening on http://HOST:PORT'")
    parser.add_argument("--bind", default="127.0.0.1", help="address to bind (default 127.0.0.1)")
    parser.add_argument("--public-address", metavar="HOST:PORT",
                        help="host:port written into links and the update answer "
                             "(default: the bound address and port)")
    parser.add_argument("--library", type=Path, metavar="DIR",
                        help="library folder (created if missing); default: an empty "
                             "temporary folder removed at exit")
    parser.add_argument("--log", type=Path, metavar="FILE",
                        help="append every request to FILE as a JSON line")
    parser.add_argument("--update-answer", type=Path, metavar="FILE",
                        help="send FILE as the update answer (overrides DIR/update.txt)")
    parser.add_argument("--quiet", action="store_true", help="no access lines on stderr")
    parser.add_argument("--panel-without-marker", action="store_true",
                        help="serve the built-in panel pages without the marker TessmarkOK")
    group = parser.add_argument_group(
        "self-update (the update answer orders the installer at " + INSTALLER_PATH + ")")
    group.add_argument("--installer-record", type=Path, metavar="FILE",
                       help="serve an installer, a shell script that writes its arguments "
                            "into FILE, one a line, and order it in the update answer")
    group.add_argument("--release-key", type=Path, metavar="PEM",
                       help="sign the installer with this Ed25519 private key "
                            "(served at " + INSTALLER_PATH + ".sig)")
    group.add_argument("--installer-fault", choices=INSTALLER_FAULTS,
                       help="announce a wrong size, a wrong or upper-case digest, or serve no "
                            "or a wrong signature")
    group = parser.add_argument_group("misbehaviour (PREFIX limits it to paths that start with it)")
    group.add_argument("--delay", metavar="SECONDS[@PREFIX]", help="delay every answer")
    group.add_argument("--hang", nargs="?", const="/", metavar="PREFIX",
                       help="read requests, then send nothing")
    group.add_argument("--status", metavar="CODE[@PREFIX]", help="answer with this HTTP status, normal body")
    group.add_argument("--redirect", metavar="HOPS[@PREFIX]", help="redirect HOPS times before answering")
    group.add_argument("--redirect-code", type=int, default=302, help="status of redirects (default 302)")
    group.add_argument("--short", nargs="?", const="/", metavar="PREFIX",
                       help="announce the full length, send half the body, close")
    group.add_argument("--malformed", nargs="?", const="/xml-rpc", metavar="PREFIX",
                       help="answer XML-RPC calls with text that is not XML")
    group.add_argument("--bad-package", choices=PACKAGE_MODES,
                       help="packages that are not ZIP files, or hostile ones")
    group.add_argument("--endless", nargs="?", const="/", metavar="PREFIX",
                       help="send the answer, then filler without end, no Content-Length")
    group.add_argument("--trickle", metavar="RATE[@PREFIX]", help="send answers at RATE bytes a second")
    group.add_argument("--misbehave", metavar="JSON", help="the JSON object that POST /control takes")
    return parser.parse_args(argv)


def main(argv=None) -> int:
    args = parse_args(argv)
    if args.update_answer is not None and not args.update_answer.is_file():
        print(f"error: no such file: {args.update_answer}", file=sys.stderr)
        return 2
    installer = None
    if args.installer_record is not None:
        try:
            installer = InstallerRelease(args.installer_record, args.release_key,
                                         args.installer_fault)
        except (OSError, subprocess.CalledProcessError) as error:
            print(f"error: cannot sign the installer: {error}", file=sys.stderr)
            return 2
    temporary = None
    if args.library is None:
        temporary = Path(tempfile.mkdtemp(prefix="vintrella-library-"))
    library = Library(args.library or temporary)
    app = App(library, RequestLog(args.log), args.update_answer, args.quiet, installer)
    app.panel_without_marker = args.panel_without_marker
    try:
        app.misbehaviour.apply(misbehaviour_from_args(args))
    except (ValueError, argparse.ArgumentTypeError) as error:
        print(f"error: {error}", file=sys.stderr)
        return 2

    server = Server((args.bind, args.port), app)
    host, port = server.server_address[:2]
    app.address = args.public_address or f"{host}:{port}"

    def stop(*_):
        app.stopping.set()
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    print(f"listening on http://{host}:{port}", flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        app.stopping.set()
    finally:
        server.server_close()
        if temporary:
            shutil.rmtree(temporary, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
