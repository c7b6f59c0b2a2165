#!/usr/bin/env python3
"""Checks the include lines of src/ against the layers of docs/ARCHITECTURE.md.

  engine (src/engine/) < framework (src/framework/) < game subsystems < app (src/app/)

A file may include only its own layer and the layers below. On top of that:
- only src/engine/sdl/ includes SDL;
- a library includes another library's headers only when it declares it (directly or through
  the libraries it declares) in the DEPS of its sumfire_add_library;
- no two libraries include each other, directly or around a circle.

Prints one line per fault and exits 1 when there is any. Usage: check_layers.py [repo root]
"""

import os
import re
import sys
from collections import defaultdict

LAYERS = {"engine": 0, "framework": 1, "subsystem": 2, "app": 3}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
ADD_LIBRARY = re.compile(r"sumfire_add_library\(\s*(\w+)([^)]*)\)", re.S)


def layer_of(rel):
    top = rel.split("/")[1] if rel.count("/") >= 1 else ""
    if top == "engine":
        return "engine"
    if top == "framework":
        return "framework"
    if top == "app":
        return "app"
    return "subsystem"


def read_libraries(src):
    """Folder (relative to the repo) -> (library, declared deps)."""
    libraries = {}
    for folder, _, files in os.walk(src):
        if "CMakeLists.txt" not in files:
            continue
        with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        match = ADD_LIBRARY.search(text)
        if not match:
            continue
        words = match.group(2).split()
        deps = words[words.index("DEPS") + 1:] if "DEPS" in words else []
        libraries[os.path.relpath(folder, os.path.dirname(src))] = (
            match.group(1), [d for d in deps if d.startswith("sumfire_")])
    return libraries


def owner(rel, libraries):
    folder = os.path.dirname(rel)
    while folder and folder != ".":
        if folder in libraries:
            return libraries[folder][0]
        folder = os.path.dirname(folder)
    return None


def cycles(graph):
    """Strongly connected components with more than one library (Tarjan)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                out.append(sorted(component))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    src = os.path.join(root, "src")
    libraries = read_libraries(src)
    declared = {name: set(deps) for name, deps in libraries.values()}

    def reachable(name):
        seen, todo = set(), [name]
        while todo:
            for dep in declared.get(todo.pop(), ()):
                if dep not in seen:
                    seen.add(dep)
                    todo.append(dep)
        return seen

    closure = {name: reachable(name) for name in declared}
    faults = []
    uses = defaultdict(set)
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".hpp", ".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            mine = owner(rel, libraries)
            for bracket, target in INCLUDE.findall(text):
                if target.startswith("SDL") and not rel.startswith("src/engine/sdl/"):
                    faults.append(f"{rel}: includes {target}; only src/engine/sdl/ includes SDL")
                    continue
                if bracket != '"':
                    continue
                candidates = [os.path.join("src", target),
                              os.path.relpath(os.path.join(folder, target), root)]
                found = next((c for c in candidates if os.path.isfile(os.path.join(root, c))),
                             None)
                if found is None:
                    continue
                found = os.path.normpath(found)
                if LAYERS[layer_of(found)] > LAYERS[layer_of(rel)]:
                    faults.append(f"{rel}: includes {target} of the {layer_of(found)} layer "
                                  f"from the {layer_of(rel)} layer")
                theirs = owner(found, libraries)
                if mine is None or theirs is None or theirs == mine:
                    continue
                uses[mine].add(theirs)
                if theirs not in closure.get(mine, ()):
                    faults.append(f"{rel}: includes {target} of {theirs}, which {mine} does not "
                                  f"declare in its DEPS")
    folder_of = {name: folder for folder, (name, _) in libraries.items()}
    for name, deps in sorted(declared.items()):
        for dep in sorted(deps):
            if dep in folder_of and (LAYERS[layer_of(folder_of[dep] + "/")] >
                                     LAYERS[layer_of(folder_of[name] + "/")]):
                faults.append(f"{name} declares {dep} of the {layer_of(folder_of[dep] + '/')} "
                              f"layer in its DEPS")
    for component in cycles(uses):
        faults.append("libraries include each other: " + " <-> ".join(component))
    for component in cycles(declared):
        faults.append("libraries depend on each other in their DEPS: " + " <-> ".join(component))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layer fault(s); see the layer table in docs/ARCHITECTURE.md")
        return 1
    print(f"layers: {len(libraries)} libraries, no upward or circular include")
    return 0


if __name__ == "__main__":
    sys.exit(main())
