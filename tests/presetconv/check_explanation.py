"""Checks what `presetconv explain` told of some presets in its three forms, made by one run
each over the same presets and products: the JSON document (--json) against its schema, every
fate and origin in it against the others and against the text form's lines, and each picture
(--svg) against the document: well-formed, one box per module and modifier of each side, one
line per source module's fate, per link before and after, and per cut link.

    check_explanation.py SCHEMA DOCUMENT TEXT

Exit status 0 when everything holds; 1 with every problem found, one per line."""
import json
import re
import sys
import xml.etree.ElementTree as ElementTree

import jsonschema

SVG = "{http://www.w3.org/2000/svg}"
# The widest a phone shows a picture at its own size.
NARROWEST = 390

HEADER = re.compile(r"^(?P<file>.*): (?P<from>0x[0-9A-F]{2}(?: \(\.vx[a-d]\))?) to "
                    r"(?P<to>0x[0-9A-F]{2}(?: \(\.vx[a-d]\))?)$")
MODULE_REMOVED = re.compile(r"^source module (\d+) \(.*\) removed$")
MODULE_MERGED = re.compile(r"^source module (\d+) \(.*\) merged into module (\d+)$")
MODULE_INSERTED = re.compile(r"^module (\d+) \(.*\) inserted, parameters \(.*\)$")
MODULE_SPLIT = re.compile(r"^module (\d+) \(.*\) split from source module (\d+), parameters")
SHIFT = re.compile(r"^source (module|modifier)s? (\d+)(?:-(\d+))? now (\d+)(?:-(\d+))?$")
MODIFIER_REMOVED = re.compile(r"^source modifier (\d+) \(kind \d+\) removed: (.*)$")
MODIFIER_ADDED = re.compile(r"^modifier (\d+) \(kind \d+\) added, ")
LINK = re.compile(r"^modifier (\d+)(?: \(source \d+\))?: link (\d+) "
                  r"(?:re-pointed (\S+) -> (\S+)|cut \(was (\S+)\))$")


def text_blocks(text):
    """The text form's conversions in order: (file, lines below the header)."""
    blocks = []
    for line in text.splitlines():
        header = HEADER.match(line)
        if header and not line.startswith(" "):
            blocks.append((header.group("file"), []))
        elif blocks:
            blocks[-1][1].append(line.strip())
    return blocks


def told(lines):
    """What the text form says happened, as sets of tuples."""
    said = {key: set() for key in ("removed", "merged", "inserted", "split", "module moved",
                                   "modifier removed", "modifier added", "modifier moved",
                                   "re-pointed", "cut")}
    for line in lines:
        if match := MODULE_REMOVED.match(line):
            said["removed"].add(int(match.group(1)))
        elif match := MODULE_MERGED.match(line):
            said["merged"].add((int(match.group(1)), int(match.group(2))))
        elif match := MODULE_INSERTED.match(line):
            said["inserted"].add(int(match.group(1)))
        elif match := MODULE_SPLIT.match(line):
            said["split"].add((int(match.group(1)), int(match.group(2))))
        elif match := SHIFT.match(line):
            first, last = int(match.group(2)), int(match.group(3) or match.group(2))
            to = int(match.group(4))
            for offset in range(last - first + 1):
                said[match.group(1) + " moved"].add((first + offset, to + offset))
        elif match := MODIFIER_REMOVED.match(line):
            said["modifier removed"].add((int(match.group(1)), match.group(2)))
        elif match := MODIFIER_ADDED.match(line):
            said["modifier added"].add(int(match.group(1)))
        elif match := LINK.match(line):
            where = (int(match.group(1)), int(match.group(2)))
            if match.group(5) is not None:
                said["cut"].add(where + (match.group(5),))
            else:
                said["re-pointed"].add(where + (match.group(3), match.group(4)))
    return said


def target(module, param):
    return "unassigned" if module is None else f"{module}:{param}"


def documented(explanation, problems):
    """What the document says happened, as the text form's sets; and its own consistency."""
    before = explanation["modules"]["before"]
    after = explanation["modules"]["after"]
    said = {key: set() for key in ("removed", "merged", "inserted", "split", "module moved",
                                   "modifier removed", "modifier added", "modifier moved",
                                   "re-pointed", "cut")}
    # Every module after comes from exactly the source modules whose fates lead to it.
    for k, module in enumerate(after):
        leading = {a for a, source in enumerate(before) if k in source["fate"]["to"]}
        if leading != set(module["origin"]["from"]):
            problems.append(f"module {k} after comes from {module['origin']['from']}, "
                            f"but the fates of {sorted(leading)} lead to it")
    stays = {}
    for k, module in enumerate(after):
        origin = module["origin"]
        if origin["kind"] == "inserted":
            said["inserted"].add(k)
        elif origin["kind"] == "split":
            said["split"].add((k, origin["from"][0]))
        else:
            stays[origin["from"][0]] = k
        if origin["kind"] == "kept" and origin["from"] != [k]:
            problems.append(f"module {k} after is kept from {origin['from']}")
    for a, module in enumerate(before):
        fate = module["fate"]
        if fate["kind"] == "removed":
            said["removed"].add(a)
        elif fate["kind"] == "merged":
            said["merged"].add((a, fate["to"][0]))
        staying = fate["kind"] in ("kept", "moved") or (fate["kind"] == "split" and a in stays)
        if staying and stays.get(a) != fate["to"][0]:
            problems.append(f"source module {a} is {fate['kind']} to {fate['to']}, "
                            f"but module {stays.get(a)} after is it")
        if fate["kind"] in ("kept", "moved") and (fate["kind"] == "kept") != (stays.get(a) == a):
            problems.append(f"source module {a} is {fate['kind']}, at {stays.get(a)} after")
        if fate["kind"] in ("removed", "merged") and a in stays:
            problems.append(f"source module {a} is {fate['kind']}, at {stays.get(a)} after")
    said["module moved"] = {(a, k) for a, k in stays.items() if a != k}
    for j, modifier in enumerate(explanation["modifiers"]["before"]):
        fate = modifier["fate"]
        if fate["kind"] == "removed":
            said["modifier removed"].add((j, fate["why"]))
        elif fate["kind"] == "moved":
            said["modifier moved"].add((j, fate["to"][0]))
    for k, modifier in enumerate(explanation["modifiers"]["after"]):
        if modifier["origin"]["kind"] == "added":
            said["modifier added"].add(k)
        for change in modifier["link_changes"]:
            link = modifier["links"][change["index"]]
            was = change["was"]
            if change["change"] == "re-pointed":
                said["re-pointed"].add((k, change["index"], target(was["module"], was["param"]),
                                        target(link["module"], link["param"])))
            elif change["change"] == "cut":
                said["cut"].add((k, change["index"], target(was["module"], was["param"])))
                if not change["why"] or link["assigned"]:
                    problems.append(f"modifier {k} link {change['index']} is cut without why, "
                                    "or still assigned")
    return said


def classes(element):
    return (element.get("class") or "").split()


def group(root, name):
    found = [g for g in root.iter(SVG + "g") if classes(g) == name.split()]
    return found[0] if len(found) == 1 else None


def check_boxes(root, name, kinds, dashed_kinds, problems):
    boxes = group(root, name)
    if boxes is None:
        problems.append(f"no one group {name}")
        return
    children = list(boxes)
    if [classes(box)[1:] for box in children] != [[kind] for kind in kinds]:
        problems.append(f"{name}: boxes {[classes(box) for box in children]}, not {kinds}")
        return
    for index, box in enumerate(children):
        title = box.find(SVG + "title")
        rect = box.find(SVG + "rect")
        if box.get("tabindex") != "0" or title is None or not (title.text or "").strip():
            problems.append(f"{name} {index}: no title or not focusable")
        if rect is None or (rect.get("stroke-dasharray") is not None) != (kinds[index] in
                                                                         dashed_kinds):
            problems.append(f"{name} {index}: dashed or not, against its {kinds[index]}")


def check_picture(path, explanation, problems):
    try:
        root = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError) as error:
        problems.append(f"{path}: {error}")
        return
    if root.tag != SVG + "svg" or [child.tag for child in root][:2] != [SVG + "title",
                                                                        SVG + "desc"]:
        problems.append(f"{path}: not an svg with a title and a description first")
    if int(root.get("width", NARROWEST + 1)) > NARROWEST:
        problems.append(f"{path}: {root.get('width')} pixels wide")
    modules = explanation["modules"]
    modifiers = explanation["modifiers"]
    check_boxes(root, "modules before", [m["fate"]["kind"] for m in modules["before"]],
                {"removed"}, problems)
    check_boxes(root, "modules after", [m["origin"]["kind"] for m in modules["after"]],
                {"inserted"}, problems)
    check_boxes(root, "modifiers before", [m["fate"]["kind"] for m in modifiers["before"]],
                {"removed"}, problems)
    check_boxes(root, "modifiers after", [m["origin"]["kind"] for m in modifiers["after"]],
                {"added"}, problems)
    lines = {}
    for name in ("fates", "links before", "links after", "cuts"):
        found = group(root, name)
        lines[name] = None if found is None else list(found.iter(SVG + "path"))
    fates = [m["fate"]["kind"] for m in modules["before"]]
    if lines["fates"] is None or [classes(p) for p in lines["fates"]] != [[f] for f in fates]:
        problems.append(f"{path}: the fates' lines are not one per source module")
    for side in ("before", "after"):
        count = len(modules[side])
        links = sum(1 for modifier in modifiers[side] for link in modifier["links"]
                    if link["assigned"] and link["module"] < count)
        if lines["links " + side] is None or len(lines["links " + side]) != links:
            problems.append(f"{path}: not one line per link {side} ({links})")
    cut = sum(1 for modifier in modifiers["after"] for change in modifier["link_changes"]
              if change["change"] == "cut")
    if lines["cuts"] is None or len(lines["cuts"]) != cut:
        problems.append(f"{path}: not one mark per cut link ({cut})")


def main():
    schema_path, document_path, text_path = sys.argv[1:4]
    with open(schema_path, encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    with open(document_path, encoding="utf-8") as document_file:
        document = json.load(document_file)
    with open(text_path, encoding="utf-8") as text_file:
        blocks = text_blocks(text_file.read())
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    problems = [f"/{'/'.join(str(part) for part in error.path)}: {error.message}"
                for error in validator_class(schema).iter_errors(document)]
    if problems:
        print("\n".join(problems[:20]))
        return 1
    entries = [entry for entry in document if "to" in entry]
    if len(entries) != len(blocks):
        print(f"{len(entries)} conversions in the document, {len(blocks)} in the text")
        return 1
    explained = 0
    for entry, (file, lines) in zip(entries, blocks):
        name = f"{entry['file']} to {entry['to']['hex']}"
        if file != entry["file"]:
            problems.append(f"{name}: the text tells {file} there")
            continue
        if entry["explanation"] is None:
            refused = any(line.startswith("does not convert: ") for line in lines)
            if refused != (entry["refused_by"] is not None):
                problems.append(f"{name}: refused, or failed, against the text")
            continue
        explained += 1
        said = told(lines)
        shown = documented(entry["explanation"], problems)
        for key in said:
            if said[key] != shown[key]:
                problems.append(f"{name}: {key}: the text tells {sorted(said[key])}, "
                                f"the document {sorted(shown[key])}")
        if entry["picture"] is not None:
            check_picture(entry["picture"], entry["explanation"], problems)
    if explained == 0:
        problems.append("no conversion explained")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
