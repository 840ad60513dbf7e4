#!/usr/bin/env python3
"""The string tables against the game: every language in the list has a table; every table has exactly the
keys the game uses, no more and no fewer, each a text with the same "{n}" placeholders as the English one;
and no text a player reads is written into the code: every literal that reaches a text component's text
holds no letters.

The keys the game uses are those the content names (a Text's or TextMesh's "key", and the lists of keys a
component shows in turn) and those the code passes to ShowKey, Strings::Get and Strings::Format, or holds as a
component's default.

usage: string-tables.py SOURCE_DIR"""

import glob
import json
import os
import re
import sys

failures = []


def fail(message):
    failures.append(message)
    print("FAIL  " + message)


def content_keys(source):
    """Keys named by the content: "key" fields, and string lists a component takes as keys."""
    used = set()
    key_lists = {"Titles", "Bodies", "ButtonLabels"}

    def walk(value, field=None):
        if isinstance(value, dict):
            is_text = value.get("type") in ("Text", "TextMesh")
            for name, inner in value.items():
                if name == "key" and is_text and isinstance(inner, str):
                    used.add(inner)
                else:
                    walk(inner, name)
        elif isinstance(value, list):
            if field in key_lists and all(isinstance(v, str) for v in value):
                used.update(value)
            else:
                for inner in value:
                    walk(inner, field)

    for path in glob.glob(os.path.join(source, "content", "templates", "*.json")) + \
            glob.glob(os.path.join(source, "content", "scenes", "*.json")):
        with open(path, encoding="utf-8") as f:
            walk(json.load(f))
    return used


CODE_DIRS = ("game", "services", "app", "platform")
KEY_CALL = re.compile(r'(?:ShowKey|Strings::Get|Strings::Format)\(\s*(?:[^"()]*\?\s*)?"([a-zA-Z0-9_.]+)"'
                      r'(?:\s*:\s*"([a-zA-Z0-9_.]+)")?')
# A literal written straight into what a text component shows.
TEXT_LITERAL = re.compile(r'(?:->|\.)(?:text\s*=|Show\()\s*(?:std::string\()?"((?:[^"\\]|\\.)*)"')


def code_files(source):
    for folder in CODE_DIRS:
        for root, _, names in os.walk(os.path.join(source, folder)):
            for name in names:
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(root, name)


def code_keys(source):
    used = set()
    # The page's own texts, which tools/web-site.py fills into it.
    with open(os.path.join(source, "app", "web", "index.html"), encoding="utf-8") as f:
        used.update(re.findall(r'pageText\("(page\.[a-zA-Z]+)"\)', f.read()))
    for path in code_files(source):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for match in KEY_CALL.finditer(text):
            used.update(k for k in match.groups() if k)
        for match in re.finditer(r'"((?:hud|upgrade|city|mine|gift|ads|settings|consent|review|noInternet|'
                                 r'debugger)\.[a-zA-Z0-9]+)"', text):
            used.add(match.group(1))
    return used


def literals_in_code(source):
    """Literals with letters that the code writes into a text component."""
    found = []
    for path in code_files(source):
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                for match in TEXT_LITERAL.finditer(line):
                    if re.search(r"[A-Za-z]", match.group(1)):
                        found.append("%s:%d: \"%s\"" % (os.path.relpath(path, source), number, match.group(1)))
    return found


def placeholders(text):
    return sorted(set(re.findall(r"\{(\d)\}", text)))


def main():
    source = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    folder = os.path.join(source, "content", "i18n")
    with open(os.path.join(folder, "languages.json"), encoding="utf-8") as f:
        languages = [entry["code"] for entry in json.load(f)["languages"]]
    tables = {}
    for code in languages:
        path = os.path.join(folder, code + ".json")
        if not os.path.isfile(path):
            fail("%s is in languages.json but has no table (%s)" % (code, path))
            continue
        with open(path, encoding="utf-8") as f:
            tables[code] = json.load(f)
    for path in glob.glob(os.path.join(folder, "*.json")):
        name = os.path.basename(path)[:-5]
        if name != "languages" and name not in languages:
            fail("%s.json is a table of no listed language" % name)

    used = content_keys(source) | code_keys(source)
    english = tables.get("en", {})
    for key in sorted(used - set(english)):
        fail("the game uses \"%s\", which the English table lacks" % key)
    for key in sorted(set(english) - used):
        fail("the English table has \"%s\", which the game never uses" % key)
    for code, table in tables.items():
        for key in sorted(set(english) - set(table)):
            fail("%s lacks \"%s\"" % (code, key))
        for key in sorted(set(table) - set(english)):
            fail("%s has \"%s\", which English does not" % (code, key))
        for key, text in table.items():
            if not isinstance(text, str) or not text.strip():
                fail("%s: \"%s\" is not a text" % (code, key))
            elif key in english and placeholders(text) != placeholders(english[key]):
                fail("%s: \"%s\" has placeholders %s where English has %s" %
                     (code, key, placeholders(text), placeholders(english[key])))
    for literal in literals_in_code(source):
        fail("a text a player reads is written in the code, not a table: " + literal)
    print("%d languages, %d keys, %d used by the game; %d problem(s)" %
          (len(tables), len(english), len(used), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
