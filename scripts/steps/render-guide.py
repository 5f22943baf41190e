#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Renders a user guide from Markdown into one HTML file that stands alone.

render-guide.py CMARK_GFM GUIDE.md LANGUAGE TITLE OUT.html

The packages carry the guide in both languages beside the program (docs/
using.md and docs/zh_CN/using.md), as using.html and using.zh_CN.html. cmark-gfm
renders the Markdown with its tables; the pictures the guide shows are put
inside the file, links to the other language's guide point at its HTML
beside it, and links to the documents that do not go with the program
become plain text. The same Markdown gives the same bytes.
"""

import base64
import html
import os
import re
import subprocess
import sys

# The guides as they lie in the source, and as they lie beside the program.
GUIDES = {"docs/using.md": "using.html", "docs/zh_CN/using.md": "using.zh_CN.html"}

STYLE = """body { font-family: sans-serif; max-width: 52em; margin: 2em auto; padding: 0 1em; line-height: 1.5; }
table { border-collapse: collapse; }
th, td { border: 1px solid #999; padding: 0.2em 0.5em; text-align: left; }
img { max-width: 100%; }
code, pre { font-family: monospace; }"""


def fail(message):
    print(f"render-guide: {message}", file=sys.stderr)
    sys.exit(1)


def main(arguments):
    if len(arguments) != 5:
        fail("usage: render-guide.py CMARK_GFM GUIDE.md LANGUAGE TITLE OUT.html")
    cmark, guide, language, title, out = arguments
    guide = os.path.realpath(guide)
    here = os.path.dirname(guide)
    # The project's folder, two up from docs/zh_CN or one up from docs.
    top = os.path.dirname(here) if os.path.basename(here) == "docs" else os.path.dirname(os.path.dirname(here))
    rendered = subprocess.run([cmark, "--extension", "table", "--to", "html", guide], check=True,
                              capture_output=True, text=True).stdout

    def target(link):
        return os.path.relpath(os.path.normpath(os.path.join(here, link)), top)

    def data_uri(source):
        path = os.path.join(here, html.unescape(source))
        if "://" in source or not source.endswith(".png") or not os.path.isfile(path):
            fail(f"{guide} shows a picture that is not a PNG beside it: {source}")
        with open(path, "rb") as handle:
            return "data:image/png;base64," + base64.b64encode(handle.read()).decode("ascii")

    def picture(match):
        return f'src="{data_uri(match.group(1))}"'

    def link(match):
        href, text = match.group(1), match.group(2)
        if "://" in href or href.startswith("#") or href.startswith("mailto:"):
            return match.group(0)
        path, _, anchor = html.unescape(href).partition("#")
        other = GUIDES.get(target(path))
        if other is not None:
            return f'<a href="{other}{"#" + anchor if anchor else ""}">{text}</a>'
        if path.endswith(".png"):
            # A picture linked to: the picture itself, inside.
            return f'<a href="{data_uri(path)}">{text}</a>'
        return text

    body = re.sub(r'src="([^"]+)"', picture, rendered)
    body = re.sub(r'<a href="([^"]+)">(.*?)</a>', link, body, flags=re.S)
    with open(out, "w", encoding="utf-8", newline="\n") as handle:
        handle.write(f'<!DOCTYPE html>\n<html lang="{language}">\n<head>\n<meta charset="utf-8">\n'
                     f'<title>{html.escape(title)}</title>\n<style>\n{STYLE}\n</style>\n</head>\n<body>\n'
                     f'{body}</body>\n</html>\n')


if __name__ == "__main__":
    main(sys.argv[1:])
