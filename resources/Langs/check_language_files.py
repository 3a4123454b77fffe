#!/usr/bin/env python3
"""Checks the interface language files English.ini, Polski.ini and Deutsch.ini.

The files are read the way Tessmark reads them: the encoding comes from a byte-order mark,
"[name]" opens a section, "key=value" lines follow, blanks around a line and around the first
"=" are ignored, lines starting with ";" are comments, section and key names compare without
regard to case, and when a section or key occurs twice the first one counts.

Each file must name every control that the five windows offer, all 28 messages "00".."27" and
the three dialog filter labels, with no empty value and nothing unknown. English.ini must repeat
the built-in English messages exactly ("|" standing for a line break).

Exit status 0 when every check passes, 1 otherwise.
"""

import codecs
import sys
from pathlib import Path

FOLDER = Path(__file__).resolve().parent
LANGUAGES = ("English", "Polski", "Deutsch")

# The controls each window offers: (window prefix, control suffixes, control names).
WINDOW_KEYS = [
    ("Panel", ("_Button", "_Button_Hint"),
     "BtnRemoveSelected btnLoadMovie btnLoadDir btnCheckAll btnRemoveDownloaded btnSetup "
     "btnPlay btnSubSend btnIMDB BtnAddComment btnReloadStyle"),
    ("Panel", ("_Label", "_Label_Hint"),
     "lRes lTime lTitle lWstawil lYear llyear llruntime llresolution llgenre llrating llvotes "
     "lluser llfilename llsize lldate lGenre lRating lVotes"),
    ("Panel", ("_CheckBox", "_CheckBox_Hint"), "cSelectAll"),
    ("Panel", ("_Menu",), "MClose N11 N21 N31 N41 N51 N61 N71 N81 N91 N101"),
    ("Panel", ("_Open_Dialog",), "OpenMovie SubtitleFileDialog"),
    ("Setup", ("_GroupBox", "_GroupBox_Hint"), "gbLogin gbSubLanguage gbLanguage"),
    ("Setup", ("_Label", "_Label_Hint"), "lLoginLogin lLoginPass lLoginInfo"),
    ("Setup", ("_CheckBox", "_CheckBox_Hint"), "cAutoStart"),
    ("Setup", ("_Button", "_Button_Hint"), "btnOK"),
    ("Notifi", ("_Button", "_Button_Hint"), "btnPlay btnShowList btnIMDb"),
    ("Notifi", ("_Label", "_Label_Hint"),
     "lTime lYear lTitle lRes lGenres lRatings labyear lltime llresolution llgenre llratings "
     "llvotes lluser lVotes lUser"),
    ("IMDB", ("_Label", "_Label_Hint"), "linsimdb LTitle lYear llTitle llYear"),
    ("IMDB", ("_Button", "_Button_Hint"), "btnOK btnCancel btnCheckIMDB btnGoImdb"),
    ("Login", ("_Label", "_Label_Hint"), "lLoginInfo lLoginLogin lLoginPass"),
    ("Login", ("_Button", "_Button_Hint"), "OKBtn CancelBtn btnUrl"),
]

OPEN_FILE_KEYS = ("Video", "all", "Subtitle")

# The program's own English messages, "\r\n" written as "|". The grave accents are its wording.
BUILT_IN_MESSAGES = [
    "Save this number IMDB for this movie?|(Unfairness means ban!)",
    "Enter correctly IMDB",
    "The problem with the connection, check later...",
    "No connection to the Internet",
    "Access to this feature requires a login and password to Vintrella",
    "Title:",
    "In line:",
    "Downloaded:",
    "Close",
    "Still working|You`ll be notified about subtitles",
    "Subtites not found. You`ll be notified when they`ll be found",
    "Vintrella: Connection error",
    "Wrong username or password",
    "Login error",
    "To upload subtitles you have to be registered on Vintrella|(after registration please "
    "enter your username and password in the program)|Do you want to register?",
    "Latest Tessmark program is downloaded. Run the installation wizard?",
    "File",
    "It is on the list already",
    "Movie matching the selected subtitles not found",
    "Subtitle Downloaded",
    "Settings",
    "Enter login and password to Vintrella",
    "Vintrella: Subtitles already exists!",
    "Vintrella: Detect Language Error!",
    "Vintrella: Error - please send on 1st CD",
    "Vintrella: Subtitles sent!",
    "Choose the language of your subtitles in the settings first.",
    "Not added: the movie list cannot keep a name with a line break in it.",
]
MESSAGE_KEYS = ["%02d" % number for number in range(len(BUILT_IN_MESSAGES))]


def expected_sections():
    """Lower-case section name -> (section name as written, {lower-case key: key as written})."""
    sections = {
        "messages": ("Messages", {key: key for key in MESSAGE_KEYS}),
        "openfile": ("OpenFile", {key.lower(): key for key in OPEN_FILE_KEYS}),
    }
    for prefix, suffixes, names in WINDOW_KEYS:
        for suffix in suffixes:
            _, section = sections.setdefault((prefix + suffix).lower(), (prefix + suffix, {}))
            for name in names.split():
                section[name.lower()] = name
    return sections


def decode(data):
    """The text of the file and whether it carries a byte-order mark."""
    for bom, encoding in ((codecs.BOM_UTF8, "utf-8"), (codecs.BOM_UTF16_LE, "utf-16-le"),
                          (codecs.BOM_UTF16_BE, "utf-16-be")):
        if data.startswith(bom):
            return data[len(bom):].decode(encoding), True
    return data.decode("cp1252", errors="replace"), False


def parse(text):
    """Sections as {lower-case name: {lower-case key: value}}, the names as written
    ({lower-case name: written name}, sections and keys alike) and the problems found."""
    sections, written, repeated = {}, {}, []
    current = None
    for number, raw in enumerate(text.split("\n"), start=1):
        line = raw.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and line.endswith("]"):
            name = line[1:-1].strip().lower()
            if name in sections:
                repeated.append("line %d: section [%s] occurs again" % (number, line[1:-1]))
            current = sections.setdefault(name, {})
            written.setdefault(name, line[1:-1].strip())
            continue
        equals = line.find("=")
        if current is None or equals < 0:
            repeated.append("line %d: not a key=value line inside a section: %r" % (number, line))
            continue
        key = line[:equals].strip().lower()
        if key in current:
            repeated.append("line %d: key %s occurs again" % (number, line[:equals].strip()))
            continue
        current[key] = line[equals + 1:].strip()
        written.setdefault(key, line[:equals].strip())
    return sections, written, repeated


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, name, problems):
        if problems:
            self.failed += 1
            print("FAIL %s" % name)
            for problem in problems:
                print("     %s" % problem)
        else:
            self.passed += 1
            print("ok   %s" % name)


def check_file(checks, language, expected):
    path = FOLDER / (language + ".ini")
    if not path.is_file():
        checks.check("%s.ini exists" % language, ["no file %s" % path])
        return
    text, has_bom = decode(path.read_bytes())
    sections, written, repeated = parse(text)
    label = path.name

    checks.check("%s: UTF-8 byte-order mark" % label,
                 [] if has_bom else ["without a byte-order mark the file is read as 8-bit text"])
    checks.check("%s: lines well formed, no repeated sections or keys" % label, repeated)

    missing = []
    for section, (section_name, keys) in expected.items():
        present = sections.get(section, {})
        for key, name in keys.items():
            if key not in present:
                missing.append("[%s] %s" % (section_name, name))
    checks.check("%s: every message, filter label and control key present" % label, missing)

    unknown = []
    for section, keys in sections.items():
        if section not in expected:
            unknown.append("section [%s] is not one the program reads" % written[section])
            continue
        for key in keys:
            if key not in expected[section][1]:
                unknown.append("[%s] %s is not a key the program reads"
                               % (written[section], written[key]))
    checks.check("%s: no unknown sections or keys" % label, unknown)

    empty = ["[%s] %s" % (written[section], written[key])
             for section, keys in sections.items() for key, value in keys.items() if not value]
    checks.check("%s: no empty values" % label, empty)

    messages = sections.get("messages", {})
    if language == "English":
        wrong = []
        for key, built_in in zip(MESSAGE_KEYS, BUILT_IN_MESSAGES):
            if key in messages and messages[key] != built_in:
                wrong.append("%s=%s\n       expected %s" % (key, messages[key], built_in))
        checks.check("%s: messages repeat the built-in English texts" % label, wrong)
    else:
        accents = ["%s=%s" % (key, value) for key, value in messages.items() if "`" in value]
        checks.check("%s: no grave accent standing in for an apostrophe" % label, accents)
        untranslated = ["%s=%s" % (key, messages[key])
                        for key, built_in in zip(MESSAGE_KEYS, BUILT_IN_MESSAGES)
                        if messages.get(key) == built_in and len(built_in) > 8]
        checks.check("%s: messages translated" % label, untranslated)


def main():
    expected = expected_sections()
    checks = Checks()
    for language in LANGUAGES:
        check_file(checks, language, expected)
    print("%d passed, %d failed" % (checks.passed, checks.failed))
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
