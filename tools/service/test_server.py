#!/usr/bin/env python3
"""Self-test of the local service: starts server.py on a free port with a library
made here and talks to it over HTTP the way the Tessmark client does."""

import base64
import hashlib
import http.client
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import xmlrpc.client
import zipfile
import zlib
from contextlib import contextmanager
from io import BytesIO
from pathlib import Path
from unittest import mock

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.dont_write_bytecode = True     # keep the source tree clean
import server  # noqa: E402

MIN_SIZE = 10_485_760
KEEPER_HASH, KEEPER_SIZE = "5C3A91E07B2F4D68", 702_545_920
KEEPER_ENG = b"1\r\n00:00:01,000 --> 00:00:03,000\r\nTrim the wick & keep <the> tide out.\r\n"
KEEPER_POL = "1\r\n00:00:01,000 --> 00:00:03,000\r\nZapal lampę, Wren. Jeszcze nie późno.\r\n".encode()
ZERO_SUB = b"1\r\n00:00:01,000 --> 00:00:02,000\r\nNothing at all.\r\n"
RESULT_MEMBERS = ("ZipDownloadLink", "IDMovieImdb", "IDSubtitle<", "MovieYear", "UserNickName")


def scan(answer: str, name: str, depth: int = 1) -> str:
    """The client's reading of an answer: the first typed value `depth` <value>
    tags after the first occurrence of `name`, within 9000 characters."""
    start = answer.find(name)
    if start < 0:
        return ""
    w = answer[start:start + 9000]
    for _ in range(depth):
        w = w[w.find("<value>") + 6:]
    w = w[w.find("<") + 2:]
    w = w[w.find(">") + 1:]
    end = w.find("<")
    return w[:end] if end >= 0 else ""


def walk_results(answer: str) -> list[dict]:
    """The client's walk through search results: cut at each IDSubMovieFile."""
    results = []
    while "IDSubMovieFile" in answer:
        answer = answer[answer.index("IDSubMovieFile") + 5:]
        results.append({name.rstrip("<"): scan(answer, name) for name in RESULT_MEMBERS})
    return results


def pack(content: bytes) -> str:
    """Subtitle content as the client sends it: zlib level 9, MIME base64 with CR LF."""
    return base64.encodebytes(zlib.compress(content, 9)).decode().replace("\n", "\r\n").rstrip()


def make_sparse(path: Path, size: int, head: bytes = b"", tail: bytes = b"") -> None:
    with open(path, "wb") as f:
        f.truncate(size)
        f.write(head)
        f.seek(size - len(tail))
        f.write(tail)


def naive_hash(path: Path, effective: int) -> str:
    data = path.read_bytes()
    words = data[:65536] + data[effective - 65536:effective]
    return f"{(effective + sum(struct.unpack('<16384Q', words))) % 2**64:016X}"


class MovieHashTests(unittest.TestCase):
    def setUp(self):
        self.dir = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.dir)

    def test_zero_files_at_the_size_limit(self):
        for size, expected in ((MIN_SIZE, ("0000000000A00000", MIN_SIZE)), (MIN_SIZE - 1, None)):
            with self.subTest(size=size):
                make_sparse(self.dir / "zero", size)
                self.assertEqual(server.movie_hash(self.dir / "zero"), expected)

    def test_trailers(self):
        size = MIN_SIZE + 70_000
        head, body = os.urandom(65536), os.urandom(69_988)
        cases = [  # trailer, bytes cut off (None: no hash)
            (b"000400ALLCon", 1024), (b"000400ALLCoX", 1024), (b"0004\0\0ALLCon", 4),
            (b"000000ALLCon", 0), (b"000400allcon", 0), (b"zzzzzzALLCon", None), (b"\0\0\0\0\0\0ALLCon", None),
        ]
        for trailer, cut in cases:
            with self.subTest(trailer=trailer):
                movie = self.dir / "movie"
                make_sparse(movie, size, head, body + trailer)
                result = server.movie_hash(movie)
                if cut is None:
                    self.assertIsNone(result)
                else:
                    self.assertEqual(result, (naive_hash(movie, size - cut), size - cut))

    def test_trailer_hash_equals_the_file_without_the_cut_bytes(self):
        movie, cut_copy = self.dir / "movie", self.dir / "cut"
        make_sparse(movie, MIN_SIZE + 5000, os.urandom(65536), os.urandom(4000) + b"000400ALLCon")
        shutil.copyfile(movie, cut_copy)
        os.truncate(cut_copy, MIN_SIZE + 5000 - 1024)
        self.assertEqual(server.movie_hash(movie), server.movie_hash(cut_copy))


class ServiceTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = Path(tempfile.mkdtemp())
        lib = cls.dir / "library"
        keeper = lib / "movies" / "keeper"
        (keeper / "subtitles" / "eng").mkdir(parents=True)
        (keeper / "subtitles" / "pol").mkdir()
        (keeper / "movie.json").write_text(json.dumps({"hash": KEEPER_HASH, "size": KEEPER_SIZE}))
        (keeper / "details.json").write_text(json.dumps({
            "imdb": "0471825", "title": 'The "Lantern Keeper"', "year": 2027, "rating": "7.4",
            "votes": "1234", "genres": ["Drama", "Mystery"], "uploader": "wren"}))
        (keeper / "subtitles" / "eng" / "The.Lantern.Keeper.srt").write_bytes(KEEPER_ENG)
        (keeper / "subtitles" / "pol" / "The.Lantern.Keeper.PL.srt").write_bytes(KEEPER_POL)
        zero = lib / "movies" / "zero"
        (zero / "subtitles" / "eng").mkdir(parents=True)
        make_sparse(zero / "zero.avi", MIN_SIZE)
        (zero / "details.json").write_text(json.dumps({"imdb": "tt0000042", "title": "Zero", "year": "2001"}))
        (zero / "subtitles" / "eng" / "Zero.srt").write_bytes(ZERO_SUB)
        (lib / "accounts.json").write_text(json.dumps({"alice": "secret"}))

        cls.log = cls.dir / "requests.jsonl"
        cls.proc = subprocess.Popen(
            [sys.executable, str(HERE / "server.py"), "--port", "0", "--library", str(lib),
             "--log", str(cls.log), "--quiet"], stdout=subprocess.PIPE, text=True)
        line = cls.proc.stdout.readline()
        if not line.startswith("listening on http://127.0.0.1:"):
            cls.tearDownClass()
            raise RuntimeError(f"server did not start: {line!r}")
        cls.port = int(line.rsplit(":", 1)[1])
        cls.rpc = xmlrpc.client.ServerProxy(f"http://127.0.0.1:{cls.port}/xml-rpc")

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        cls.proc.wait(10)
        cls.proc.stdout.close()
        shutil.rmtree(cls.dir)

    # -- helpers ---------------------------------------------------------------

    def request(self, method, path, body=None, timeout=10):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            conn.request(method, path, body)
            answer = conn.getresponse()
            return answer.status, answer.getheader("Location"), answer.read()
        finally:
            conn.close()

    def call(self, method, *params) -> str:
        """Raw answer text of an XML-RPC call, as the client scans it."""
        status, _, body = self.request("POST", "/xml-rpc", xmlrpc.client.dumps(params, method).encode())
        self.assertEqual(status, 200)
        return body.decode("utf-8")

    def token(self, user="", password=""):
        return self.rpc.LogIn(user, password, "en", "Tessmark v1.3")["token"]

    def search(self, token, movie_hash, size, lang="all") -> str:
        return self.call("SearchSubtitles", token,
                         [{"sublanguageid": lang, "moviehash": movie_hash, "moviebytesize": str(size)}])

    def log_entries(self):
        return [json.loads(line) for line in self.log.read_text(encoding="utf-8").splitlines()]

    @contextmanager
    def misbehaving(self, **rules):
        status, _, body = self.request("POST", "/control", json.dumps(rules))
        self.assertEqual(status, 200, body)
        try:
            yield
        finally:
            self.request("POST", "/control", json.dumps({"reset": True}))

    # -- XML-RPC -----------------------------------------------------------------

    def test_login(self):
        cases = [("", "", "200 OK", True), ("alice", "secret", "200 OK", True),
                 ("alice", "wrong", "401 Unauthorized", False), ("bob", "", "401 Unauthorized", False)]
        for user, password, status, has_token in cases:
            with self.subTest(user=user, password=password):
                answer = self.call("LogIn", user, password, "en", "Tessmark v1.3")
                self.assertEqual(scan(answer, "status"), status)
                self.assertEqual(bool(scan(answer, "token")), has_token)

    def test_calls_need_an_issued_token(self):
        token = self.token()
        self.assertEqual(scan(self.call("LogOut", token), "status"), "200 OK")
        for answer in (self.search(token, KEEPER_HASH, KEEPER_SIZE), self.call("CheckMovieHash", "nope", [])):
            self.assertEqual(scan(answer, "status"), "401 Unauthorized")
            self.assertNotIn("IDSubMovieFile", answer)

    def test_search_results_read_the_way_the_client_walks_them(self):
        token = self.token()
        everything = walk_results(self.search(token, KEEPER_HASH, KEEPER_SIZE))
        ids = [r["IDSubtitle"] for r in everything]
        self.assertEqual(len(set(ids)), 2)
        for result in everything:
            self.assertEqual((result["IDMovieImdb"], result["MovieYear"], result["UserNickName"]),
                             ("0471825", "2027", "wren"))
            self.assertEqual(result["ZipDownloadLink"], f"http://127.0.0.1:{self.port}/download/{result['IDSubtitle']}.zip")
        cases = [  # hash, size, language, expected IDSubtitles
            (KEEPER_HASH, KEEPER_SIZE, "pol", ids[1:]), (KEEPER_HASH, KEEPER_SIZE, "eng,pol", ids),
            (KEEPER_HASH.lower(), KEEPER_SIZE, "eng", ids[:1]), (KEEPER_HASH, KEEPER_SIZE + 1, "all", []),
            (KEEPER_HASH, KEEPER_SIZE, "ger", []), ("0000000000A00000", MIN_SIZE, "eng", None),
        ]
        for movie_hash, size, lang, expected in cases:
            with self.subTest(movie_hash=movie_hash, size=size, lang=lang):
                answer = self.search(token, movie_hash, size, lang)
                results = walk_results(answer)
                if expected is None:            # the zero movie, found by its computed hash
                    self.assertEqual([(r["IDMovieImdb"], r["UserNickName"]) for r in results], [("0000042", "tessmark")])
                else:
                    self.assertEqual([r["IDSubtitle"] for r in results], expected)
                if not results:
                    self.assertGreater(len(answer), 100)   # "no result", not a short answer

    def test_movie_lookups_read_by_the_client(self):
        token = self.token()
        self.assertEqual(scan(self.call("CheckMovieHash", token, ["0000000000A00000"]), "MovieImdbID"), "0000042")
        self.assertEqual(scan(self.call("CheckMovieHash", token, ["FFFFFFFFFFFFFFFF", KEEPER_HASH]), "MovieImdbID"), "")

        details = self.call("GetIMDBMovieDetails", token, "0471825")
        read = {name: scan(details, f">{name}<") for name in ("title", "year", "rating", "votes", "cover")}
        self.assertEqual(read, {"title": "The &#34;Lantern Keeper&#34;", "year": "2027", "rating": "7.4", "votes": "1234",
                                "cover": f"http://127.0.0.1:{self.port}/covers/0471825.jpg"})
        self.assertEqual(scan(details, ">genres<", 2), "Drama")
        status, _, cover = self.request("GET", "/covers/0471825.jpg")
        self.assertEqual((status, cover[:2], cover[-2:]), (200, b"\xff\xd8", b"\xff\xd9"))

        no_genres = self.call("GetIMDBMovieDetails", token, "42")
        # The client trims the genre it reads; an empty array must not reach a later value.
        self.assertEqual((scan(no_genres, ">title<"), scan(no_genres, ">genres<", 2).strip()), ("Zero", ""))
        unknown = self.call("GetIMDBMovieDetails", token, "7654321")
        self.assertEqual([scan(unknown, f">{n}<") for n in ("title", "year", "rating", "votes")], [""] * 4)
        self.assertEqual(scan(unknown, ">genres<", 2).strip(), "")
        self.assertNotIn(">cover<", unknown)

    def test_package_holds_the_subtitle_among_other_entries(self):
        link = walk_results(self.search(self.token(), KEEPER_HASH, KEEPER_SIZE, "eng"))[0]["ZipDownloadLink"]
        status, _, data = self.request("GET", link.split(str(self.port), 1)[1])
        self.assertEqual(status, 200)
        with zipfile.ZipFile(BytesIO(data)) as package:
            names = package.namelist()
            self.assertEqual(package.read("The.Lantern.Keeper.srt"), KEEPER_ENG)
            self.assertEqual(package.getinfo("The.Lantern.Keeper.srt").compress_type, zipfile.ZIP_DEFLATED)
        self.assertFalse(names[0].endswith(".srt"), names)   # the subtitle is not simply the first entry

    def test_vote(self):
        token = self.token("alice", "secret")
        sub_id = walk_results(self.search(token, "0000000000A00000", MIN_SIZE))[0]["IDSubtitle"]
        for idsubtitle, score, status in ((sub_id, "7", "200 OK"), (sub_id, "11", "408 Invalid parameters"),
                                          (sub_id, "x", "408 Invalid parameters"), ("", "5", "404 Subtitle not found")):
            with self.subTest(idsubtitle=idsubtitle, score=score):
                answer = self.call("SubtitlesVote", token, {"idsubtitle": idsubtitle, "score": score})
                self.assertEqual(scan(answer, "status"), status)
        self.assertIn("<string>7.0</string>", self.search(token, "0000000000A00000", MIN_SIZE))

    def test_upload_round_trip(self):
        token = self.token("alice", "secret")
        existing = {"subhash": hashlib.md5(KEEPER_ENG).hexdigest().upper(), "subfilename": "The.Lantern.Keeper.srt",
                    "moviehash": KEEPER_HASH, "moviebytesize": str(KEEPER_SIZE), "moviefilename": "keeper.avi"}
        answer = self.call("TryUploadSubtitles", token, {"cd1": existing})
        self.assertEqual((scan(answer, "alreadyindb"), scan(answer, "IDMovieImdb")), ("1", "0471825"))

        cd1 = "1\r\n00:00:01,000 --> 00:00:02,000\r\nNie wiem, co to jest. Tak, już idę.\r\n".encode("utf-8")
        cd2 = b"1\r\n00:00:01,000 --> 00:00:02,000\r\nKoniec.\r\n"
        new_hash, cd2_hash = "00000000DEADBEEF", "00000000FEEDF00D"
        # The parts of a movie kept in folders CD1 and CD2 carry the same names.
        part1 = {"subhash": hashlib.md5(cd1).hexdigest().upper(), "subfilename": "Film.srt",
                 "moviehash": new_hash, "moviebytesize": "734003200", "moviefilename": "Film.avi"}
        part2 = {"subhash": hashlib.md5(cd2).hexdigest().upper(), "subfilename": "Film.srt",
                 "moviehash": cd2_hash, "moviebytesize": "700000000", "moviefilename": "Film.avi"}
        answer = self.call("TryUploadSubtitles", token, {"cd1": part1})
        self.assertEqual((scan(answer, "alreadyindb"), scan(answer, "IDMovieImdb")), ("0", ""))
        for text, lang in ((cd1, "pol"), (KEEPER_ENG, "eng"), ("Ich weiß nicht, was das ist.".encode(), "ger")):
            with self.subTest(lang=lang):
                self.assertEqual(scan(self.call("DetectLanguage", token, [pack(text)]), "data", 2), lang)

        baseinfo = {"idmovieimdb": "1234567", "sublanguageid": "pol", "subauthorcomment": ".:: Uploading by Tessmark ::."}
        refused = [(token, {**part1, "subcontent": "not base64 zlib"}, "402 Subtitles has invalid format"),
                   (token, {**part1, "subcontent": pack(cd2)}, "410 Subtitle hash does not match its content"),
                   (token, {**part1, "subhash": "../../x", "subcontent": pack(cd1)}, "408 Invalid parameters"),
                   ("f00d" * 8, {**part1, "subcontent": pack(cd1)}, "401 Unauthorized"),
                   (token, {**part1, "subcontent": pack(cd1)}, "411 Movie unknown, IMDb number missing")]
        for session, bad, status in refused:
            with self.subTest(status=status):
                info = {**baseinfo, "idmovieimdb": ""} if status.startswith("411") else baseinfo
                answer = self.call("UploadSubtitles", session, {"cd1": bad, "baseinfo": info})
                self.assertEqual(scan(answer, "status"), status)
        for method, params in (("TryUploadSubtitles", {"cd1": part1}), ("DetectLanguage", [pack(cd1)])):
            with self.subTest(method=method):
                self.assertEqual(scan(self.call(method, "f00d" * 8, params), "status"), "401 Unauthorized")
        answer = self.call("UploadSubtitles", token, {"cd1": {**part1, "subcontent": pack(cd1)},
                                                      "cd2": {**part2, "subcontent": pack(cd2)}, "baseinfo": baseinfo})
        self.assertEqual(scan(answer, "status"), "200 OK")

        found = walk_results(self.search(self.token(), new_hash, 734003200, "pol"))
        self.assertEqual([(r["UserNickName"], r["IDMovieImdb"]) for r in found], [("alice", "1234567")])
        _, _, data = self.request("GET", f"/download/{found[0]['IDSubtitle']}.zip")
        with zipfile.ZipFile(BytesIO(data)) as package:
            subtitles = sorted(name for name in package.namelist() if name.endswith(".srt"))
            self.assertEqual(subtitles, ["cd1.srt", "cd2.srt"])
            self.assertEqual((package.read("cd1.srt"), package.read("cd2.srt")), (cd1, cd2))
        answer = self.call("TryUploadSubtitles", token, {"cd1": part1})
        self.assertEqual((scan(answer, "alreadyindb"), scan(answer, "IDMovieImdb")), ("1", "1234567"))
        # A movie the service learnt from the upload is named for a new subtitle of it.
        other = {**part1, "subhash": hashlib.md5(b"other").hexdigest()}
        answer = self.call("TryUploadSubtitles", token, {"cd1": other})
        self.assertEqual((scan(answer, "alreadyindb"), scan(answer, "IDMovieImdb")), ("0", "1234567"))

    def test_an_uploaded_name_never_becomes_a_path(self):
        token = self.token("alice", "secret")
        content = b"1\r\n00:00:01,000 --> 00:00:02,000\r\nDalej.\r\n"
        baseinfo = {"idmovieimdb": "7000001", "sublanguageid": "pol", "subauthorcomment": ""}
        for number, name in enumerate(("../../../escape.srt", "..\\..\\escape.srt", "x.s/rt"), 1):
            with self.subTest(name=name):
                data = content + bytes([number])
                part = {"subhash": hashlib.md5(data).hexdigest(), "subfilename": name,
                        "moviehash": f"{number:016X}", "moviebytesize": "734003200", "moviefilename": "m.avi",
                        "subcontent": pack(data)}
                answer = self.call("UploadSubtitles", token, {"cd1": part, "baseinfo": baseinfo})
                self.assertEqual(scan(answer, "status"), "200 OK")
                stored = list((self.dir / "library" / "movies" / f"upload-{number:016X}-734003200").rglob("cd1.srt"))
                self.assertEqual([p.read_bytes() for p in stored], [data])
        self.assertEqual(list(self.dir.rglob("escape*")), [])

    def test_a_movie_added_after_the_start_is_found(self):
        token = self.token()
        movie_hash, size = "7E1C0A93B5D24F86", 812_347_392
        self.assertEqual(walk_results(self.search(token, movie_hash, size)), [])
        folder = self.dir / "library" / "movies" / "added-later"
        (folder / "subtitles" / "eng").mkdir(parents=True)
        (folder / "subtitles" / "eng" / "Later.srt").write_bytes(ZERO_SUB)
        (folder / "details.json").write_text(json.dumps({"imdb": "5550917", "title": "Later"}))
        (folder / "movie.json").write_text(json.dumps({"hash": movie_hash, "size": size}))
        found = walk_results(self.search(token, movie_hash, size))
        self.assertEqual([r["IDMovieImdb"] for r in found], ["5550917"])
        self.assertEqual(scan(self.call("CheckMovieHash", token, [movie_hash]), "MovieImdbID"), "5550917")

    def test_unknown_method_is_a_fault(self):
        with self.assertRaises(xmlrpc.client.Fault):
            self.rpc.NoSuchMethod("x")

    # -- other endpoints -----------------------------------------------------------

    def test_update_answer_and_pages(self):
        status, _, body = self.request("GET", "/update/urls.php?ver=v1.3")
        lines = body.decode().split("\r\n")
        self.assertEqual((status, lines[0]), (200, "OK"))
        self.assertIn(f"ads1=127.0.0.1:{self.port}/panel/main.html", lines)
        for page in ("/panel/main.html?ver=v1.3", "/panel/popup.html"):
            status, _, body = self.request("GET", page)
            self.assertEqual(status, 200)
            self.assertIn(b"TessmarkOK", body)
        # The main page exercises the whole navigation filter: a clicked advert, a program and a
        # move of its own to an advert address.
        _, _, body = self.request("GET", "/panel/main.html")
        address = f"http://127.0.0.1:{self.port}"
        for link in (f'href="{address}/panel/zurare-offer.html"',
                     f'href="{address}/files/tessmark-extra.exe"',
                     f'location.href = "{address}/panel/zurare-rotate.html"'):
            self.assertIn(link.encode(), body)
        for page in ("/panel/zurare-offer.html", "/panel/zurare-rotate.html"):
            self.assertIn(b"TessmarkOK", self.request("GET", page)[2])

    def test_log_records_method_params_and_http_version(self):
        body = ('<?xml version="1.0"?><methodCall><methodName>LogIn</methodName><params>'
                '<param><value><string>Ren\xe9</string></value></param><param><value><string>pw</string></value></param>'
                '<param><value><string>en</string></value></param><param><value><string>log test</string></value></param>'
                '</params></methodCall>').encode("cp1252")
        head = f"POST /xml-rpc HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\nContent-Length: {len(body)}\r\n\r\n"
        with socket.create_connection(("127.0.0.1", self.port), timeout=10) as sock:
            sock.sendall(head.encode() + body)
            answer = b""
            while chunk := sock.recv(65536):    # an HTTP/1.0 answer ends when the server closes
                answer += chunk
        self.assertIn(b"401 Unauthorized", answer)
        entry = [e for e in self.log_entries() if e.get("rpc_params", [None] * 4)[3:] == ["log test"]][-1]
        self.assertEqual((entry["version"], entry["method"], entry["path"], entry["rpc_method"]),
                         ("HTTP/1.0", "POST", "/xml-rpc", "LogIn"))
        self.assertEqual(entry["rpc_params"], ["René", "pw", "en", "log test"])
        self.assertIn("<methodName>LogIn</methodName>", entry["body"])
        self.assertEqual(entry["headers"]["Content-Type"], "text/xml")

    # -- misbehaviour -----------------------------------------------------------------

    def test_forced_status_keeps_the_normal_body(self):
        for code, path, marker in ((500, "/update/urls.php", b"OK\r\n"), (404, "/panel/main.html", b"TessmarkOK")):
            with self.subTest(code=code), self.misbehaving(status={"code": code, "prefix": path}):
                status, _, body = self.request("GET", path)
                self.assertEqual(status, code)
                self.assertIn(marker, body)
        with self.misbehaving(status={"code": 401, "prefix": "/xml-rpc"}):
            status, _, body = self.request("POST", "/xml-rpc", xmlrpc.client.dumps(("", "", "en", "x"), "LogIn").encode())
            self.assertEqual(status, 401)
            self.assertTrue(scan(body.decode(), "token"))

    def test_redirect_chain(self):
        with self.misbehaving(redirect={"hops": 3, "prefix": "/update/"}):
            path, hops = "/update/urls.php?ver=v1.3", 0
            while True:
                status, location, body = self.request("GET", path)
                if status != 302:
                    break
                hops += 1
                path = location.split(str(self.port), 1)[1]
        self.assertEqual((hops, status, body[:2]), (3, 200, b"OK"))

    def test_hang_sends_nothing(self):
        with self.misbehaving(hang={"prefix": "/panel/"}), \
                socket.create_connection(("127.0.0.1", self.port), timeout=0.5) as sock:
            sock.sendall(b"GET /panel/main.html HTTP/1.0\r\n\r\n")
            with self.assertRaises(socket.timeout):
                sock.recv(1)

    def test_delay_keeps_the_answer(self):
        with self.misbehaving(delay={"seconds": 0.2, "prefix": "/panel/"}):
            self.assertEqual(self.request("GET", "/panel/main.html")[0], 200)
        self.assertIn("delay", self.log_entries()[-1]["effects"])

    def test_short_and_malformed_answers(self):
        with self.misbehaving(short={"prefix": "/update/"}), self.assertRaises(http.client.IncompleteRead):
            self.request("GET", "/update/urls.php")
        with self.misbehaving(malformed={}):
            answer = self.call("LogIn", "", "", "en", "x")
            self.assertNotIn("token", answer)
            self.assertRaises(Exception, xmlrpc.client.loads, answer)

    def test_packages_that_are_not_zip_files(self):
        path = f"/download/{walk_results(self.search(self.token(), KEEPER_HASH, KEEPER_SIZE))[0]['IDSubtitle']}.zip"
        for mode in server.BROKEN_PACKAGE_MODES:
            with self.subTest(mode=mode), self.misbehaving(package={"mode": mode}):
                status, _, data = self.request("GET", path)
                self.assertEqual(status, 200)
                self.assertRaises(zipfile.BadZipFile, zipfile.ZipFile, BytesIO(data))

    def test_hostile_packages(self):
        path = f"/download/{walk_results(self.search(self.token(), KEEPER_HASH, KEEPER_SIZE))[0]['IDSubtitle']}.zip"
        subtitle_cap = 32 * 1024 * 1024
        for mode in server.HOSTILE_PACKAGE_MODES:
            with self.subTest(mode=mode), self.misbehaving(package={"mode": mode}):
                status, _, data = self.request("GET", path, timeout=30)
                self.assertEqual(status, 200)
                with zipfile.ZipFile(BytesIO(data)) as package:
                    entries = package.infolist()
                if mode == "oversized":
                    self.assertGreaterEqual(len(data), server.OVERSIZED_BYTES)
                    self.assertIn("The.Lantern.Keeper.srt", [e.filename for e in entries])
                elif mode == "overlapping":
                    self.assertLess(len(data), 64 * 1024)
                    self.assertEqual({e.header_offset for e in entries}, {0})
                    self.assertLess(max(e.file_size for e in entries), subtitle_cap)
                    self.assertGreater(sum(e.file_size for e in entries), 9 * 1024 ** 3)
                else:
                    self.assertEqual(len({e.filename for e in entries}), server.MANY_ENTRIES)
                if mode != "oversized":          # every entry a subtitle of its own name
                    self.assertEqual(len({e.filename for e in entries if e.filename.endswith(".srt")}),
                                     len(entries))

    def test_a_package_rule_can_hit_only_the_next_packages(self):
        path = f"/download/{walk_results(self.search(self.token(), KEEPER_HASH, KEEPER_SIZE))[0]['IDSubtitle']}.zip"
        with self.misbehaving(package={"mode": "html", "times": 2}):
            bodies = [self.request("GET", path)[2] for _ in range(3)]
            self.assertIsNone(json.loads(self.request("GET", "/control")[2]).get("package"))
        self.assertEqual([body.startswith(b"PK") for body in bodies], [False, False, True])

    def test_endless_answers_never_end(self):
        requests = [("POST", "/xml-rpc", xmlrpc.client.dumps(("", "", "en", "x"), "LogIn").encode(), b"<?xml"),
                    ("GET", "/update/urls.php", None, b"OK\r\n")]
        for method, path, body, start in requests:
            with self.subTest(path=path), self.misbehaving(endless={"prefix": path}):
                conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
                try:
                    conn.request(method, path, body)
                    answer = conn.getresponse()
                    self.assertIsNone(answer.getheader("Content-Length"))
                    received = answer.read(4 * 1024 * 1024)
                finally:
                    conn.close()
                self.assertTrue(received.startswith(start))
                self.assertEqual(len(received), 4 * 1024 * 1024)

    def test_trickle_sends_a_few_bytes_at_a_time(self):
        with self.misbehaving(trickle={"rate": 3, "prefix": "/update/"}), \
                socket.create_connection(("127.0.0.1", self.port), timeout=10) as sock:
            sock.sendall(b"GET /update/urls.php HTTP/1.0\r\n\r\n")
            received = b""
            while b"\r\n\r\n" not in received:
                received += sock.recv(1)
            head = received.decode()
            self.assertIn(f"Content-Length: {len(server.default_update_answer(f'127.0.0.1:{self.port}'))}", head)
            first = sock.recv(65536)
        self.assertEqual(first, b"OK\r")     # the first three bytes; the rest comes a second later

    def test_a_redirected_post_is_served_when_posted_again(self):
        call = xmlrpc.client.dumps(("", "", "en", "x"), "LogIn").encode()
        for code in (301, 302, 303, 307):
            with self.subTest(code=code), self.misbehaving(redirect={"hops": 1, "code": code, "prefix": "/xml-rpc"}):
                status, location, _ = self.request("POST", "/xml-rpc", call)
                self.assertEqual((status, location), (code, f"http://127.0.0.1:{self.port}/redirect/0/xml-rpc"))
                status, _, body = self.request("POST", "/redirect/0/xml-rpc", call)
                self.assertEqual(status, 200)
                self.assertTrue(scan(body.decode(), "token"))
                # A client that turns the post into a GET gets nowhere.
                self.assertEqual(self.request("GET", "/redirect/0/xml-rpc")[0], 405)

    def test_control_rejects_what_it_does_not_know(self):
        for body in ('{"explode": {}}', '{"status": {"code": 999}}', '{"package": {"mode": "gzip"}}',
                     '{"trickle": {"rate": 0}}', '{"package": {"mode": "html", "times": -1}}', "not json"):
            with self.subTest(body=body):
                self.assertEqual(self.request("POST", "/control", body)[0], 400)

    def test_command_line_options_map_to_control_rules(self):
        cases = [
            (["--delay", "2"], {"delay": {"seconds": 2.0, "prefix": "/"}}),
            (["--status", "500@/xml-rpc"], {"status": {"code": 500, "prefix": "/xml-rpc"}}),
            (["--redirect", "6@/update/", "--redirect-code", "307"],
             {"redirect": {"hops": 6, "prefix": "/update/", "code": 307}}),
            (["--hang", "--bad-package", "truncated"], {"hang": {"prefix": "/"}, "package": {"mode": "truncated"}}),
            (["--endless", "--trickle", "2@/xml-rpc", "--bad-package", "overlapping"],
             {"endless": {"prefix": "/"}, "trickle": {"rate": 2, "prefix": "/xml-rpc"},
              "package": {"mode": "overlapping"}}),
        ]
        for argv, expected in cases:
            with self.subTest(argv=argv):
                self.assertEqual(server.misbehaviour_from_args(server.parse_args(argv)), expected)


class LibraryIndexTests(unittest.TestCase):
    """The library is read once and indexed; each kind of change shows at the next lookup.
    File times are set by hand: an hour ago is settled, and what the index trusts."""

    HOUR_AGO = time.time_ns() - 3_600_000_000_000

    def setUp(self):
        self.dir = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.dir)
        self.library = server.Library(self.dir)
        self.sweeps = mock.patch.object(server, "SWEEP_SECONDS", 0.0)
        self.sweeps.start()
        self.addCleanup(self.sweeps.stop)

    def write(self, relative: str, text: str) -> Path:
        path = self.dir / "movies" / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
        return path

    def settle(self, shift_ns: int = 0) -> None:
        """Every path of the library an hour old (shifted): trusted stamps."""
        for path in [self.dir / "movies", *(self.dir / "movies").rglob("*")]:
            os.utime(path, ns=(self.HOUR_AGO + shift_ns, self.HOUR_AGO + shift_ns))

    def add_movie(self, name: str, movie_hash: str, imdb: str) -> None:
        self.write(f"{name}/movie.json", json.dumps({"hash": movie_hash, "size": 1000}))
        self.write(f"{name}/details.json", json.dumps({"imdb": imdb, "title": name}))
        self.write(f"{name}/subtitles/eng/{name}.srt", "1")

    def subtitle_names(self, movie_hash: str) -> list[str]:
        return [sub.relpath.rsplit("/", 1)[1] for movie in self.library.movies_with_part(movie_hash, 1000)
                for sub in movie.subtitles]

    def test_each_change_shows_at_the_next_lookup(self):
        self.add_movie("harbour", "00000000000A1B2C", "4410001")
        self.settle()
        self.assertEqual(self.subtitle_names("00000000000A1B2C"), ["harbour.srt"])

        def new_folder():
            self.add_movie("quarry", "00000000000D3E4F", "4410002")
            self.settle(1_000_000)

        def subtitle_in_a_known_language():
            self.write("harbour/subtitles/eng/harbour-2.srt", "2")
            self.settle(2_000_000)

        def details_rewritten_in_place():
            # The folder's time stays: only the file's own stamp changes.
            self.write("harbour/details.json", json.dumps({"imdb": "4410099", "title": "harbour"}))
            self.settle(3_000_000)

        def nothing():
            pass

        def folder_removed():
            shutil.rmtree(self.dir / "movies" / "quarry")
            self.settle(4_000_000)

        cases = [  # change, lookup, expected
            (new_folder, lambda: self.library.movie_by_hash("00000000000d3e4f").folder.name, "quarry"),
            (subtitle_in_a_known_language, lambda: self.subtitle_names("00000000000A1B2C"),
             ["harbour-2.srt", "harbour.srt"]),
            (details_rewritten_in_place, lambda: self.library.movie_by_imdb("tt4410099").folder.name, "harbour"),
            (nothing, lambda: self.library.movie_by_imdb("4410001"), None),
            (folder_removed, lambda: self.library.movie_by_hash("00000000000D3E4F"), None),
        ]
        for change, lookup, expected in cases:
            with self.subTest(change=change.__name__):
                change()
                self.assertEqual(lookup(), expected)

    def test_a_change_within_the_same_clock_tick_is_not_missed(self):
        # A stamp read moments after its time is not trusted: a second write in the same tick
        # leaves the time as it was.
        now = time.time_ns()
        path = self.write("tide/movie.json", json.dumps({"hash": "0000000000F0F0F0", "size": 1000}))
        self.write("tide/details.json", json.dumps({"imdb": "4410003"}))
        os.utime(path, ns=(now, now))
        self.assertIsNotNone(self.library.movie_by_hash("0000000000F0F0F0"))
        path.write_text(json.dumps({"hash": "0000000000E1E1E1", "size": 1000}))
        os.utime(path, ns=(now, now))
        self.assertIsNotNone(self.library.movie_by_hash("0000000000E1E1E1"))
        self.assertIsNone(self.library.movie_by_hash("0000000000F0F0F0"))

    def test_lookups_of_a_settled_library_read_nothing_again(self):
        for i in range(20):
            self.add_movie(f"m{i:02d}", f"{i + 1:016X}", f"44200{i:02d}")
        self.settle()
        self.library.movies()
        with mock.patch.object(server, "read_json", side_effect=AssertionError("read again")):
            for i in range(20):
                self.assertEqual(self.library.movie_by_hash(f"{i + 1:016X}").folder.name, f"m{i:02d}")
            self.assertIsNone(self.library.movie_by_hash("00000000FFFFFFFF"))


class PanelWithoutMarkerTest(unittest.TestCase):
    """--panel-without-marker: the same panel pages, links and all, only without the marker."""

    def test_every_built_in_panel_page_lacks_only_the_marker(self):
        proc = subprocess.Popen([sys.executable, str(HERE / "server.py"), "--port", "0", "--quiet",
                                 "--panel-without-marker"], stdout=subprocess.PIPE, text=True)
        try:
            line = proc.stdout.readline()
            self.assertTrue(line.startswith("listening on http://127.0.0.1:"), line)
            port = int(line.rsplit(":", 1)[1])
            for page in server.PANEL_PAGES:
                with self.subTest(page=page):
                    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
                    conn.request("GET", f"/panel/{page}?ver=v1.3")
                    answer = conn.getresponse()
                    body = answer.read().decode("utf-8")
                    conn.close()
                    self.assertEqual(answer.status, 200)
                    self.assertNotIn("tessmarkok", body.lower())
                    # What the filter is tried with stays on the page.
                    self.assertIn(f"http://127.0.0.1:{port}/files/tessmark-extra.exe", body)
                    self.assertIn(f"http://127.0.0.1:{port}/panel/zurare-rotate.html", body)
        finally:
            proc.terminate()
            proc.wait(10)
            proc.stdout.close()


class InstallerReleaseTest(unittest.TestCase):
    """The installer of a self-update: the script, its signature and each fault."""

    @classmethod
    def setUpClass(cls):
        cls.dir = Path(tempfile.mkdtemp(prefix="installer-test-"))
        cls.key, cls.public = cls.dir / "key.pem", cls.dir / "public.pem"
        subprocess.run(["openssl", "genpkey", "-algorithm", "ED25519", "-out", str(cls.key)],
                       check=True, capture_output=True)
        subprocess.run(["openssl", "pkey", "-in", str(cls.key), "-pubout", "-out", str(cls.public)],
                       check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def verifies(self, body: bytes, signature: bytes) -> bool:
        (self.dir / "body").write_bytes(body)
        (self.dir / "sig").write_bytes(signature)
        return subprocess.run(["openssl", "pkeyutl", "-verify", "-pubin", "-inkey", str(self.public),
                               "-rawin", "-in", str(self.dir / "body"), "-sigfile",
                               str(self.dir / "sig")], capture_output=True).returncode == 0

    def test_the_script_records_its_arguments(self):
        record = self.dir / "it's recorded"
        release = server.InstallerRelease(record, self.key, None)
        (self.dir / "installer").write_bytes(release.body)
        subprocess.run(["sh", str(self.dir / "installer"), "/VERYSILENT", "/START"], check=True)
        self.assertEqual(record.read_text(), "/VERYSILENT\n/START\n")
        self.assertTrue(self.verifies(release.body, release.signature))

    def test_each_fault_spoils_one_check(self):
        good = server.InstallerRelease(self.dir / "r", self.key, None)
        digest = hashlib.md5(good.body).hexdigest()
        lines = dict(line.split("=", 1) for line in good.answer_lines("h:1").split("\r\n") if line)
        self.assertEqual(lines, {"version": "h:1" + server.INSTALLER_PATH,
                                 "versionSize": str(len(good.body)), "versionMD5": digest})
        for fault in server.INSTALLER_FAULTS:
            with self.subTest(fault=fault):
                bad = server.InstallerRelease(self.dir / "r", self.key, fault)
                text = bad.answer_lines("h:1")
                self.assertEqual(f"versionSize={len(good.body) + 1}" in text, fault == "size")
                self.assertEqual(f"versionMD5={digest}\r\n" not in text,
                                 fault in ("digest", "digest-upper"))
                signed = bad.signature is not None and self.verifies(bad.body, bad.signature)
                self.assertEqual(signed, fault not in ("no-signature", "bad-signature"))


if __name__ == "__main__":
    unittest.main()
