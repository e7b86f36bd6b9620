#!/usr/bin/env python3
"""Prints the call circles among the program's sources: groups of files whose functions call each
other round, directly or through others, which the include check cannot see when every call goes
through one header. Each .cpp with its header is one file here. A good-enough lexical reading:
the functions each file defines (free ones, and members as Class::name), and every name followed
by "(" (or taken as &Class::name) resolved to the one file that defines it; a name several files
define is left out. A call inside a member of a class looks at that class's members first; one
through an object ("x.name(") only at the members of the classes the file names; a plain one only
at free functions its namespaces can see (not another file's anonymous namespace).

    call_circles.py [--root DIR] [--known FILE]

Without --root it reads the repository's sources (not tests/, bench/, fuzz/); with it, every .cpp
and .h under DIR. Exits 1 when there is a circle, or with --known, when a circle is not within
one of the circles listed there (one line per circle: its files, sorted, separated by blanks)."""
import argparse
import collections
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from circles import tarjan  # noqa: E402

KEYWORDS = {
    "alignas", "alignof", "asm", "auto", "case", "catch", "const_cast", "co_await", "co_return",
    "co_yield", "decltype", "delete", "do", "dynamic_cast", "else", "for", "if", "new",
    "noexcept", "operator", "reinterpret_cast", "return", "sizeof", "static_assert",
    "static_cast", "switch", "throw", "typeid", "while", "void", "int", "bool", "char", "double",
    "float", "long", "short", "unsigned", "signed", "const", "constexpr", "static", "inline",
    "virtual", "explicit", "template", "typename", "using", "Q_OBJECT", "emit", "requires",
}
QUALIFIERS = {"const", "noexcept", "override", "final", "volatile", "mutable", "&", "&&", "try"}
# After these a name and "(" is a call; after any other name it declares an object ("QFile f(").
CALL_AFTER = {"return", "else", "throw", "case", "new", "delete", "do", "emit", "Q_EMIT", "and",
              "or", "not", "co_return", "co_yield", "co_await", "goto"}


def source_files(root):
    if root is None:
        top = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True,
                             text=True, check=True).stdout.strip()
        files = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], cwd=top, capture_output=True,
                               text=True, check=True).stdout.split()
        skip = ("tests/", "bench/", "fuzz/", "build")
        return top, sorted(f for f in files if not f.startswith(skip))
    found = []
    for here, _, names in os.walk(root):
        for name in names:
            if name.endswith((".cpp", ".h")):
                found.append(os.path.relpath(os.path.join(here, name), root))
    return root, sorted(found)


def without_comments_and_literals(text):
    """The text with comments, string and character literals and preprocessor lines blanked out
    (line breaks kept)."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    i += 1
                i += 1
            continue
        if c == "/" and text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 40])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + raw.group(1) + '"', i + raw.end())
            end = n if end < 0 else end + len(raw.group(1)) + 2
            out.append(' "" ' + "\n" * text.count("\n", i, end))
            i = end
            continue
        if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(' "" ')
            i = j + 1
            continue
        if not c.isspace():
            line_start = False
        elif c == "\n":
            line_start = True
        out.append(c)
        i += 1
    return "".join(out)


TOKEN = re.compile(r"[A-Za-z_]\w*|\d[\w.']*|::|->|&&|\"\"|\S")


def tokens(text):
    return TOKEN.findall(without_comments_and_literals(text))


def is_name(token):
    return bool(re.match(r"[A-Za-z_]\w*$", token))


def matching(toks, i, open_, close):
    """The index of the token closing the one opened at i."""
    depth = 0
    for j in range(i, len(toks)):
        if toks[j] == open_:
            depth += 1
        elif toks[j] == close:
            depth -= 1
            if depth == 0:
                return j
    return len(toks) - 1


def top_level(statement, token):
    """Whether token stands in the statement outside any parentheses."""
    depth = 0
    for t in statement:
        if t == "(":
            depth += 1
        elif t == ")":
            depth -= 1
        elif t == token and depth == 0:
            return True
    return False


def signature(statement):
    """The qualified name of the function a statement before "{" defines, or None."""
    # The part before a constructor's initializer list: the first top-level ":" after a ")".
    depth, seen_close, end = 0, False, len(statement)
    for k, t in enumerate(statement):
        if t == "(":
            depth += 1
        elif t == ")":
            depth -= 1
            seen_close = depth == 0
        elif t == ":" and depth == 0 and seen_close:
            end = k
            break
    head = statement[:end]
    if not head or head[-1] == "=" or top_level(head, "="):
        return None
    # Back over the qualifiers to the ")" closing the parameters.
    k = len(head) - 1
    while k >= 0:
        t = head[k]
        if t in QUALIFIERS:
            k -= 1
        elif t == ")":
            depth, j = 0, k
            while j >= 0:
                depth += head[j] == ")"
                depth -= head[j] == "("
                if depth == 0:
                    break
                j -= 1
            if j > 0 and head[j - 1] == "noexcept":
                k = j - 2
                continue
            if j < 1 or not is_name(head[j - 1]) or head[j - 1] in KEYWORDS:
                return None
            name = [head[j - 1]]
            m = j - 2
            if m >= 0 and head[m] == "~":
                return None  # a destructor: nobody calls it by name
            while m >= 1 and head[m] == "::" and is_name(head[m - 1]):
                name.insert(0, head[m - 1])
                m -= 2
            return name
        else:
            # A trailing return type ("-> T") or a lambda: not a definition.
            return None
    return None


# A function defined: its class (None for a free one), its name, the path of namespaces it is
# defined in, and whether it is its file's own (anonymous namespace or static).
Definition = collections.namedtuple("Definition", "owner name space local")
# A name called or taken: the class of the member it is used in, the namespaces there, the
# qualifier written before it ("A::name"), and whether it is called through an object.
Use = collections.namedtuple("Use", "klass space qualifier name member")


class Reader:
    """Reads one file: the functions it defines and the uses of names it makes."""

    def __init__(self, toks):
        self.toks = toks
        self.definitions = []  # Definition
        self.uses = []  # Use
        self.definition_at = set()  # token indexes of the names being defined
        # Names declared here as objects, variables or parameters ("auto add = [", "QFileInfo
        # info =", "const Draw& draw)"): a call of one is no call of a function elsewhere.
        self.variables = {
            toks[k] for k in range(1, len(toks) - 1)
            if is_name(toks[k]) and toks[k + 1] in ("=", "{", ",", ")") and
            (is_name(toks[k - 1]) and toks[k - 1] not in CALL_AFTER or toks[k - 1] in ("&", "*"))
        }
        self.names = set(toks)
        self.namespaces = {toks[k + 1] for k in range(len(toks) - 1)
                           if toks[k] == "namespace" and is_name(toks[k + 1])}
        # "using namespace a::b;": b's functions are seen without their qualifier.
        self.usings = {toks[k - 1] for k in range(3, len(toks))
                       if toks[k] == ";" and toks[k - 2] in ("namespace", "::") and
                       "using" in toks[max(0, k - 8):k]}

    def read(self):
        self.scope(0, len(self.toks), None, (), False)

    def scope(self, i, end, klass, space, hidden):
        """Reads a namespace or class body, from i to end (exclusive): `space` is the path of
        named namespaces it stands in, `hidden` whether it is inside an anonymous one."""
        statement, start = [], i
        while i < end:
            t = self.toks[i]
            if t == ";":
                self.initializer(statement, start, klass, space)
                statement, start = [], i + 1
                i += 1
            elif t == "{":
                close = matching(self.toks, i, "{", "}")
                kind = self.classify(statement)
                if kind[0] == "init-brace":
                    statement.extend(self.toks[i:close + 1])
                    i = close + 1
                    continue
                if kind[0] == "namespace":
                    inner = space + (kind[1],) if kind[1] else space
                    self.scope(i + 1, close, klass, inner, hidden or kind[1] is None)
                elif kind[0] == "class":
                    self.scope(i + 1, close, kind[1], space, hidden)
                elif kind[0] == "function":
                    name = kind[1]
                    owner = name[-2] if len(name) > 1 else klass
                    # A free function of an anonymous namespace, or static, is its file's own.
                    local = owner is None and (hidden or "static" in statement)
                    self.definitions.append(Definition(owner, name[-1], space, local))
                    self.definition_at.add(start + self.name_index(statement, name[-1]))
                    self.collect(start, close + 1, owner, space)
                else:
                    self.collect(start, close + 1, klass, space)
                statement, start = [], close + 1
                # A class or enum body is followed by ";" (or declarators): that "statement" is
                # read on its own.
                i = close + 1
            elif t in ("public", "private", "protected", "signals", "slots") and (
                    i + 1 < end and self.toks[i + 1] == ":"):
                i += 2
                statement, start = [], i
            else:
                statement.append(t)
                i += 1
        self.initializer(statement, start, klass, space)

    @staticmethod
    def name_index(statement, name):
        # The defined name stands just before the parameters' "(".
        for k in range(len(statement) - 1):
            if statement[k] == name and statement[k + 1] == "(":
                return k
        return -1

    def classify(self, statement):
        s = statement
        while s and s[0] == "template":
            # Drop "template <...>".
            if len(s) > 1 and s[1] == "<":
                depth, k = 0, 1
                while k < len(s):
                    depth += s[k] == "<"
                    depth -= s[k] == ">"
                    if depth == 0:
                        break
                    k += 1
                s = s[k + 1:]
            else:
                s = s[1:]
        if not s or s[0] == "extern":
            return ("namespace", "")  # a block without a name of its own: extern "C"
        if s[0] == "namespace" or s[:2] == ["inline", "namespace"]:
            # None: an anonymous namespace.
            return ("namespace", s[-1] if is_name(s[-1]) and s[-1] != "namespace" else None)
        if "enum" in s:
            return ("other",)
        if s[0] in ("class", "struct", "union") and "(" not in s:
            cut = s.index(":") if ":" in s else len(s)
            names = [t for t in s[1:cut] if is_name(t) and t != "final"]
            return ("class", names[-1] if names else None)
        name = signature(s)
        if name:
            return ("function", name)
        # A brace of a constructor's initializer list: ") : m_x{" or ", m_y{".
        if self.in_initializer_list(s):
            return ("init-brace",)
        return ("other",)

    @staticmethod
    def in_initializer_list(s):
        depth, seen_close = 0, False
        for k, t in enumerate(s):
            if t == "(":
                depth += 1
            elif t == ")":
                depth -= 1
                seen_close = depth == 0
            elif t == ":" and depth == 0 and seen_close:
                return bool(s) and (is_name(s[-1]) or s[-1] == ">") and signature(s[:k]) is not None
        return False

    def initializer(self, statement, start, klass, space):
        """A statement ending in ";" at namespace or class scope: a declaration (no uses) unless
        it holds an initializer or default arguments; their uses are read."""
        if "=" not in statement and "{" not in statement:
            return
        self.collect(start, start + len(statement), klass, space, declaration=True)

    def collect(self, i, end, klass, space, declaration=False):
        toks = self.toks
        for k in range(i, min(end, len(toks))):
            t = toks[k]
            if not is_name(t) or t in KEYWORDS or k in self.definition_at:
                continue
            following = toks[k + 1] if k + 1 < len(toks) else ""
            before = toks[k - 1] if k > 0 else ""
            qualifier = toks[k - 2] if before == "::" and k >= 2 and is_name(toks[k - 2]) else None
            called = following == "("
            taken = before == "::" and k >= 3 and toks[k - 3] == "&"
            if not (called or taken):
                continue
            if called and is_name(before) and before not in CALL_AFTER:
                continue  # an object declared with its constructor's arguments
            if declaration and called and not self.after_equals(i, k):
                continue
            member = before in (".", "->")
            self.uses.append(Use(klass, space, qualifier, t, member))

    def after_equals(self, i, k):
        return "=" in self.toks[i:k]


def unit(path):
    return os.path.splitext(path)[0]


def visible(definition, use, usings):
    """Whether a free function is found by an unqualified name where it is used: defined in the
    namespace of the use or one around it, or in one the file uses."""
    space = definition.space
    return use.space[:len(space)] == space or (space and space[-1] in usings)


def call_circles(root, files):
    """The circles, each a sorted list of files (a .cpp standing for itself and its header), and
    for each file the files it calls with the names it calls there."""
    readers = {}
    shown = {}
    for f in files:
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as source:
            reader = Reader(tokens(source.read()))
        reader.read()
        readers[f] = reader
        u = unit(f)
        if f.endswith(".cpp") or u not in shown:
            shown[u] = f
    free, members, owners = {}, {}, {}
    for f, reader in readers.items():
        for d in reader.definitions:
            if d.owner:
                members.setdefault((d.owner, d.name), set()).add(unit(f))
                owners.setdefault(d.name, set()).add(d.owner)
            elif not d.local:
                free.setdefault(d.name, []).append((d, unit(f)))
    # What each file (with its header) names: a member called through an object is looked for
    # only in the classes the file names, so that "list.isEmpty()" is not taken for a call of
    # some class's own isEmpty.
    named, usings = {}, {}
    for f, reader in readers.items():
        named.setdefault(unit(f), set()).update(reader.names)
        usings.setdefault(unit(f), set()).update(reader.usings)
    namespaces = set().union(*(reader.namespaces for reader in readers.values()))
    edges = {unit(f): set() for f in files}
    calls = {}
    for f, reader in readers.items():
        here = unit(f)
        mine = {d.name for d in reader.definitions}
        for use in reader.uses:
            name = use.name
            if use.qualifier:
                # A class's member, or a function of one of the program's namespaces (not
                # QString::number).
                found = members.get((use.qualifier, name)) or {
                    u for d, u in free.get(name, ())
                    if use.qualifier in namespaces and use.qualifier in d.space}
            elif use.member:
                found = set()
                for owner in owners.get(name, ()):
                    if owner in named[here]:
                        found |= members[(owner, name)]
            elif name in reader.variables:
                continue  # a variable of its own ("auto open = [...]")
            elif use.klass and (use.klass, name) in members:
                found = members[(use.klass, name)]
            elif name in mine:
                continue  # its own function
            else:
                found = {u for d, u in free.get(name, ()) if visible(d, use, usings[here])}
            if len(found) == 1:
                target = next(iter(found))
                if target != here:
                    edges[here].add(target)
                    calls.setdefault((shown[here], shown[target]), set()).add(name)
    return [sorted(shown[u] for u in group) for group in tarjan(edges)], calls


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", help="read every .cpp and .h under this folder instead")
    parser.add_argument("--known", help="the circles known and allowed, one line each")
    args = parser.parse_args()
    root, files = source_files(args.root)
    circles, calls = call_circles(root, files)
    for group in circles:
        print(f"call circle of {len(group)}: " + " ".join(group))
        # The calls that make it, so that a circle can be taken apart.
        for (caller, callee), names in sorted(calls.items()):
            if caller in group and callee in group:
                print(f"  {caller} -> {callee}: " + ", ".join(sorted(names)))
    if not circles:
        print("no call circle")
    if not args.known:
        return 1 if circles else 0
    known = []
    with open(args.known, encoding="utf-8") as listed:
        for line in listed:
            if line.strip() and not line.startswith("#"):
                known.append(set(line.split()))
    failed = False
    for group in circles:
        if not any(set(group) <= k for k in known):
            failed = True
            grown = [k for k in known if k & set(group)]
            if grown:
                print("a known circle grew: " + " ".join(sorted(set(group) - grown[0])))
            else:
                print("a new circle: " + " ".join(group))
    for k in known:
        if not any(set(group) & k for group in circles):
            print("a known circle is gone (take it off the list): " + " ".join(sorted(k)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
