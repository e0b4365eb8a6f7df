#!/usr/bin/env python3
"""Lists every text the code looks up in the string catalogue that has no English entry.

The cockpit shows a text through L / Lf (C++), ApplicationPorte::lf (the door's wrapper) and
OutilsCartes.texte / textef or menus.texte (QML); the French text is the key. A key with no
English entry shows in French to an English user, so each one found is printed with its file
and line, and the exit status is 1. A format looked up through Lf / lf / textef whose English
takes other arguments than the French (%@, %d, %lld…, by position) is reported the same way: it
would fill in the wrong values.

Only keys written in the code are checked: a key held in a variable or a table is built at run
time. With --dynamiques the script also lists those calls, for checking them by hand.

Usage: textes-sans-anglais.py [--dynamiques] [ROOT]   (ROOT defaults to the repository)
"""

import glob
import json
import os
import re
import sys

CPP_SUFFIXES = (".cpp", ".h")
QML_SUFFIXES = (".qml", ".js")

# Calls whose first argument is a catalogue key.
CPP_FREE_CALLS = {"L", "Lf"}
CPP_MEMBER_CALLS = {"lf"}
QML_CALLS = {("OutilsCartes", "texte"), ("OutilsCartes", "textef"), ("menus", "texte")}

# Calls that only wrap a literal into a string: their argument is the literal.
STRING_WRAPPERS = {
    "QStringLiteral", "QLatin1String", "QLatin1StringView", "QStringView", "QString",
    "fromUtf8", "fromLatin1", "u8", "QByteArrayLiteral",
}

# Words before "L(" that still make it a call, not a declaration such as "QString L(".
CALL_KEYWORDS = {"return", "co_return", "co_yield", "co_await", "else", "case", "throw", "do"}


class Token:
    __slots__ = ("kind", "text", "line", "value")

    def __init__(self, kind, text, line, value=None):
        self.kind = kind  # "id", "str", "num", "punct"
        self.text = text
        self.line = line
        self.value = value  # decoded text of a string literal

    def __repr__(self):
        return f"{self.kind}:{self.text!r}@{self.line}"


SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'",
                  "a": "\a", "b": "\b", "f": "\f", "v": "\v", "?": "?", "/": "/"}


def decode_escapes(body, narrow):
    """Decodes a literal's escapes: C++ literals give UTF-8 bytes (joined before decoding, as a
    character may be split over adjacent literals), JavaScript ones (narrow None) give text. In a
    narrow C++ literal, \\x and octal escapes are bytes; elsewhere they are code points."""
    out = bytearray()
    text = []

    def put_char(c):
        if narrow is not None:
            out.extend(c.encode("utf-8", "surrogatepass"))
        else:
            text.append(c)

    def put_unit(n):
        if narrow and n < 256:
            out.append(n)
        else:
            put_char(chr(n))

    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\" or i + 1 >= len(body):
            put_char(c)
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            m = re.match(r"[0-9A-Fa-f]+", body[i + 2:])
            put_unit(int(m.group(0), 16) if m else 0)
            i += 2 + (len(m.group(0)) if m else 0)
        elif e in "uU":
            size = 4 if e == "u" else 8
            m = re.match(r"\{([0-9A-Fa-f]+)\}|[0-9A-Fa-f]{%d}" % size, body[i + 2:])
            if m:
                put_char(chr(int(m.group(1) or m.group(0), 16)))
                i += 2 + len(m.group(0))
            else:
                put_char(e)
                i += 2
        elif e in "01234567" and (narrow is not None):
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            put_unit(int(m.group(0), 8))
            i += 1 + len(m.group(0))
        elif e == "\n":
            i += 2  # a line continuation
        else:
            put_char(SIMPLE_ESCAPES.get(e, e))
            i += 2
    if narrow is not None:
        return bytes(out)
    return "".join(text)


def skip_to_line_end(src, i):
    j = src.find("\n", i)
    return len(src) if j < 0 else j


def skip_blank(src, i, line, blanks):
    """Steps over the blank or comment at `i`: (next index, line), or None when there is none."""
    if src[i] == "\n":
        return i + 1, line + 1
    if src[i] in blanks:
        return i + 1, line
    if src.startswith("//", i):
        return skip_to_line_end(src, i), line
    if src.startswith("/*", i):
        j = src.find("*/", i + 2)
        j = len(src) if j < 0 else j + 2
        return j, line + src.count("\n", i, j)
    return None


RAW_LITERAL = re.compile(r'(u8|u|U|L)?R"([^()\\ ]{0,16})\(')
QUOTED_LITERAL = re.compile(r'(u8|u|U|L)?(["\'])')
LITERAL_SUFFIX = re.compile(r"_[A-Za-z0-9_]*")
CPP_IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
CPP_NUMBER = re.compile(r"[0-9][0-9A-Za-z_.']*")
CPP_OPERATORS = ("::", "->", "&&", "||", "==", "!=", "<=", ">=", "<<", ">>", "++", "--")
JS_IDENT = re.compile(r"[A-Za-z_$][A-Za-z0-9_$]*")
JS_NUMBER = re.compile(r"[0-9][0-9A-Za-z_.]*")
JS_OPERATORS = ("===", "!==", "&&", "||", "==", "!=", "<=", ">=", "=>", "++", "--", "?.", "??")


def take_word(tokens, src, i, line, ident, number, operators):
    """Reads the identifier, number or punctuation at `i` into `tokens`; returns the next index."""
    for kind, pattern in (("id", ident), ("num", number)):
        m = pattern.match(src, i)
        if m:
            tokens.append(Token(kind, m.group(0), line))
            return m.end()
    text = next((o for o in operators if src.startswith(o, i)), src[i])
    tokens.append(Token("punct", text, line))
    return i + len(text)


def tokenize_cpp(src):
    tokens = []
    i, line, n = 0, 1, len(src)
    while i < n:
        c = src[i]
        stepped = skip_blank(src, i, line, " \t\r\f\v\\")
        if stepped:
            i, line = stepped
        elif c == "#" and (not tokens or tokens[-1].line < line) and src[i:i + 8] == "#include":
            i = skip_to_line_end(src, i)
        else:
            m = RAW_LITERAL.match(src, i)
            if m:
                prefix = m.group(1) or ""
                end = ")" + m.group(2) + '"'
                start = m.end()
                j = src.find(end, start)
                j = n if j < 0 else j
                tokens.append(Token("str", src[i:j + len(end)], line, src[start:j].encode("utf-8")))
                line += src.count("\n", i, j)
                i = j + len(end)
                i = eat_suffix(src, i)
                continue
            m = QUOTED_LITERAL.match(src, i)
            if m and (m.group(1) is None or not (i > 0 and (src[i - 1].isalnum() or src[i - 1] == "_"))):
                prefix, quote = m.group(1) or "", m.group(2)
                j = m.end()
                while j < n and src[j] != quote and src[j] != "\n":
                    j += 2 if src[j] == "\\" else 1
                body = src[m.end():j]
                j = min(j + 1, n)
                if quote == '"':
                    narrow = prefix in ("", "u8")
                    tokens.append(Token("str", src[i:j], line, decode_escapes(body, narrow)))
                else:
                    tokens.append(Token("num", src[i:j], line))
                i = eat_suffix(src, j)
                continue
            i = take_word(tokens, src, i, line, CPP_IDENT, CPP_NUMBER, CPP_OPERATORS)
    return tokens


def eat_suffix(src, i):
    """Skips a user-defined literal suffix such as _s or _L1."""
    m = LITERAL_SUFFIX.match(src, i)
    return m.end() if m else i


REGEX_PRECEDERS = set("(,=:[!&|?{};+-*%<>~^") | {"return", "typeof", "case", "&&", "||", "==", "!="}


def tokenize_js(src):
    tokens = []
    i, line, n = 0, 1, len(src)
    while i < n:
        c = src[i]
        stepped = skip_blank(src, i, line, " \t\r\f\v")
        if stepped:
            i, line = stepped
        elif c in "\"'`":
            j = i + 1
            while j < n and src[j] != c and (c == "`" or src[j] != "\n"):
                j += 2 if src[j] == "\\" else 1
            body = src[i + 1:j]
            kind = "str" if c != "`" or "${" not in body else "punct"
            tokens.append(Token(kind, src[i:j + 1], line, decode_escapes(body, None)))
            line += src.count("\n", i, j)
            i = j + 1
        elif c == "/" and (not tokens or tokens[-1].text in REGEX_PRECEDERS):
            j, in_class = i + 1, False
            while j < n and src[j] != "\n" and (in_class or src[j] != "/"):
                if src[j] == "\\":
                    j += 1
                elif src[j] == "[":
                    in_class = True
                elif src[j] == "]":
                    in_class = False
                j += 1
            tokens.append(Token("num", src[i:j + 1], line))
            i = j + 1
        else:
            i = take_word(tokens, src, i, line, JS_IDENT, JS_NUMBER, JS_OPERATORS)
    return tokens


OPEN = {"(": ")", "[": "]", "{": "}"}


CLOSE = (")", "]", "}")


def top_level(tokens, start=0):
    """Yields (index, token) of each punctuation outside brackets from `start` on, an unmatched
    closing bracket included."""
    depth = 0
    for k in range(start, len(tokens)):
        t = tokens[k]
        if t.kind != "punct":
            continue
        if t.text in OPEN:
            depth += 1
        elif t.text in CLOSE and depth > 0:
            depth -= 1
        elif depth == 0:
            yield k, t


def first_argument(tokens, start):
    """The tokens of the first argument of the call whose "(" is at `start`."""
    for k, t in top_level(tokens, start + 1):
        if t.text in CLOSE or t.text == ",":
            return tokens[start + 1:k]
    return tokens[start + 1:]


def split_top(tokens, separator):
    return next((k for k, t in top_level(tokens) if t.text == separator), -1)


def ternary_branches(tokens):
    q = split_top(tokens, "?")
    if q < 0:
        return None
    # The ":" that closes this "?": skip the ones of nested conditionals.
    nested = 0
    for k, t in top_level(tokens, q + 1):
        if t.text == "?":
            nested += 1
        elif t.text == ":":
            if nested == 0:
                return tokens[q + 1:k], tokens[k + 1:]
            nested -= 1
    return None


def unwrap(tokens):
    """Removes enclosing parentheses and string wrappers such as QStringLiteral(...)."""
    while True:
        if len(tokens) >= 2 and tokens[0].text == "(" and tokens[-1].text == ")" \
                and split_top(tokens[1:-1], ")") < 0 and first_argument(tokens, 0) == tokens[1:-1]:
            tokens = tokens[1:-1]
            continue
        # QString::fromUtf8( ... ), QStringLiteral( ... )
        k = 0
        while k + 1 < len(tokens) and tokens[k].kind == "id" and tokens[k + 1].text == "::":
            k += 2
        if k < len(tokens) - 2 and tokens[k].kind == "id" and tokens[k].text in STRING_WRAPPERS \
                and tokens[k + 1].text == "(" and tokens[-1].text == ")" \
                and first_argument(tokens, k + 1) == tokens[k + 2:-1]:
            tokens = tokens[k + 2:-1]
            continue
        return tokens


def keys_of(tokens):
    """The keys an argument can take, or None when one of them is built at run time."""
    tokens = unwrap(tokens)
    branches = ternary_branches(tokens)
    if branches is not None:
        a, b = keys_of(branches[0]), keys_of(branches[1])
        if a is None or b is None:
            return None
        return a + b
    if tokens and all(t.kind == "str" for t in tokens):
        # Adjacent literals are one string, as the compiler joins them.
        values = [t.value for t in tokens]
        if all(isinstance(v, bytes) for v in values):
            return [(tokens[0].line, b"".join(values).decode("utf-8", "replace"))]
        return [(tokens[0].line, "".join(v if isinstance(v, str) else v.decode("utf-8", "replace")
                                         for v in values))]
    return None


def calls_cpp(tokens):
    for k, t in enumerate(tokens):
        if t.kind != "id" or k + 1 >= len(tokens) or tokens[k + 1].text != "(":
            continue
        before = tokens[k - 1] if k > 0 else None
        if t.text in CPP_FREE_CALLS:
            if before is not None and before.text in (".", "->"):
                continue
            if before is not None and before.text == "::" and k >= 2 and tokens[k - 2].kind == "id":
                continue
            if before is not None and before.kind == "id" and before.text not in CALL_KEYWORDS:
                continue  # a declaration: "QString L(const QString &cle)"
            yield t, k + 1
        elif t.text in CPP_MEMBER_CALLS and before is not None and before.text in (".", "->"):
            yield t, k + 1


def calls_qml(tokens):
    for k, t in enumerate(tokens):
        if k < 2 or t.kind != "id" or k + 1 >= len(tokens) or tokens[k + 1].text != "(":
            continue
        if tokens[k - 1].text == "." and (tokens[k - 2].text, t.text) in QML_CALLS:
            yield t, k + 1


# A printf-style directive as Lf reads it: optional position, flags, width, precision, length.
DIRECTIVE = re.compile(r"%%|%(?:(\d+)\$)?[-+ 0#']*\d*(?:\.\d*)?(?:hh|h|ll|l|q|L|z|j|t)?([diuoxXfFeEgGcs@])")
FORMAT_CALLS = {"Lf", "lf", "textef"}


def directives(text):
    """The arguments a format takes: (position, kind) pairs, kinds folded so %d and %lld match."""
    folded, following = set(), 1
    for m in DIRECTIVE.finditer(text):
        if m.group(0) == "%%":
            continue
        position = int(m.group(1)) if m.group(1) else following
        following += 0 if m.group(1) else 1
        kind = m.group(2)
        kind = "d" if kind in "diuoxXc" else "f" if kind in "fFeEgG" else "@"
        folded.add((position, kind))
    return folded


def english_entries(root):
    """Each key's English text as the application reads it: the shell's catalogue first, then the
    subsystems' by file name; the first catalogue holding a key (in any language) wins it."""
    files = [os.path.join(root, "src", "app", "shell", "ressources", "Localizable.xcstrings")]
    subsystems = glob.glob(os.path.join(root, "src", "app", "*", "i18n", "*.xcstrings"))
    files += sorted(subsystems, key=os.path.basename)
    known = {}
    for path in files:
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            strings = json.load(f).get("strings", {})
        for key, entry in strings.items():
            values = {language: l.get("stringUnit", {}).get("value")
                      for language, l in entry.get("localizations", {}).items()}
            values = {language: v for language, v in values.items() if isinstance(v, str)}
            if values and key not in known:
                known[key] = values.get("en")
    return {key: value for key, value in known.items() if value is not None}


def source_files(root):
    for folder in ("src",):
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith(CPP_SUFFIXES + QML_SUFFIXES):
                    yield os.path.join(directory, name)


def lookups(root):
    """Yields (file, line, key or None, call name) for each catalogue lookup of the sources."""
    for path in sorted(source_files(root)):
        with open(path, encoding="utf-8", errors="replace") as f:
            src = f.read()
        if path.endswith(CPP_SUFFIXES):
            tokens, calls = tokenize_cpp(src), calls_cpp
        else:
            tokens, calls = tokenize_js(src), calls_qml
        rel = os.path.relpath(path, root)
        for name, paren in calls(tokens):
            argument = first_argument(tokens, paren)
            keys = keys_of(argument)
            if keys is None:
                yield rel, name.line, None, " ".join(t.text for t in argument)
            else:
                for line, key in keys:
                    yield rel, line, key, name.text


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    dynamic = "--dynamiques" in argv
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    known = english_entries(root)
    missing, mismatched, runtime, seen = [], [], [], 0
    for path, line, key, name in lookups(root):
        if key is None:
            runtime.append((path, line, name))
            continue
        seen += 1
        if key not in known:
            missing.append((path, line, key))
        elif name in FORMAT_CALLS and directives(key) != directives(known[key]):
            mismatched.append((path, line, key))
    for path, line, key in missing:
        print(f"{path}:{line}: no English entry for {json.dumps(key, ensure_ascii=False)}")
    for path, line, key in mismatched:
        print(f"{path}:{line}: the English of {json.dumps(key, ensure_ascii=False)} does not take the same "
              f"arguments: {json.dumps(known[key], ensure_ascii=False)}")
    if dynamic:
        for path, line, expression in runtime:
            print(f"{path}:{line}: key built at run time: {expression}")
    print(f"{seen} written keys looked up, {len(missing)} without English, "
          f"{len(mismatched)} whose English takes other arguments; "
          f"{len(runtime)} lookups of keys built at run time", file=sys.stderr)
    return 1 if missing or mismatched else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
