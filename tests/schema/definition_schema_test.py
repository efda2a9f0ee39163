"""The definition schema against real definitions and against the mistakes the linter
rejects: every extension's definition must validate, every structural mistake must not.

Run by CTest with Debian's python3-jsonschema: definition_schema_test.py SOURCE_DIR
"""
import glob
import json
import os
import sys
import unittest

import jsonschema

SOURCE = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
SCHEMA_PATH = os.path.join(SOURCE, "framework", "definition", "definition.schema.json")


def strip_comments(text):
    """The definition's text without its // and /* */ comments, as the reader takes them."""
    out, i, in_string = [], 0, False
    while i < len(text):
        c = text[i]
        if in_string:
            out.append(c)
            if c == "\\":
                out.append(text[i + 1 : i + 2])
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = len(text) if end < 0 else end
            continue
        elif text.startswith("/*", i):
            end = text.find("*/", i + 1)
            out.append("\n" * text.count("\n", i, end))
            i = end + 2
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


def load(path):
    with open(path, encoding="utf-8-sig") as f:
        return json.loads(strip_comments(f.read()))


SCHEMA = load(SCHEMA_PATH)
VALIDATOR = jsonschema.Draft7Validator(SCHEMA)


def base():
    return {
        "Identifier": "TEST",
        "UK English": {
            "About": {"Name": "Test"},
            "ActionMenu": [[0, "Act"], "---", ["Sub", [0, "Again", True]]],
            "Actions": [{"Title": "Act %0", "Parameters": [["Text", "What"]]}],
            "Conditions": [{"Title": "Cond", "Triggered": True}],
            "Expressions": [{"Title": "Exp$(", "Returns": "Text", "Parameters": [["integer", "n"]]}],
            "Properties": [
                {"Type": "Edit spin", "Title": "Speed", "DefaultState": 5, "Minimum": 0, "Maximum": 10},
                {"Type": "combo box", "Title": "Mode", "Items": ["A", "B"], "DefaultState": "A"},
                {"Type": "Checkbox", "Title": "On", "DefaultState": False},
                {"Type": "Image List", "Title": "Images"},
            ],
        },
    }


def block(definition):
    return definition["UK English"]


# One structural mistake each: (what, change to the base definition).
MISTAKES = [
    ("unknown parameter type", lambda d: block(d)["Actions"][0].update(Parameters=[["Textt", "What"]])),
    ("unknown expression parameter type",
     lambda d: block(d)["Expressions"][0].update(Parameters=[["Time", "t"]])),
    ("unknown return type", lambda d: block(d)["Expressions"][0].update(Returns="Strin")),
    ("unknown property type", lambda d: block(d)["Properties"][0].update(Type="Edit spinn")),
    ("reserved property type", lambda d: block(d)["Properties"][0].update(Type="!List button")),
    ("misspelt entry key", lambda d: block(d)["Conditions"][0].update(Tilte="Cond")),
    ("misspelt block key", lambda d: block(d).update(Actoins=[])),
    ("misspelt property key", lambda d: block(d)["Properties"][0].update(Minimun=0)),
    ("misspelt top-level key", lambda d: d.update(Identifer="TEST")),
    ("missing identifier", lambda d: d.pop("Identifier")),
    ("missing Returns", lambda d: block(d)["Expressions"][0].pop("Returns")),
    ("missing Title", lambda d: block(d)["Actions"][0].pop("Title")),
    ("missing About", lambda d: block(d).pop("About")),
    ("missing property Type", lambda d: block(d)["Properties"][0].pop("Type")),
    ("five-character identifier", lambda d: d.update(Identifier="TESTX")),
    ("Triggered not a boolean", lambda d: block(d)["Conditions"][0].update(Triggered=1)),
    ("integer default given as text", lambda d: block(d)["Properties"][0].update(DefaultState="5")),
    ("integer default past 32 bits", lambda d: block(d)["Properties"][0].update(DefaultState=3000000000)),
    ("missing integer default", lambda d: block(d)["Properties"][0].pop("DefaultState")),
    ("checkbox default not a boolean", lambda d: block(d)["Properties"][2].update(DefaultState=1)),
    ("combo box without Items", lambda d: block(d)["Properties"][1].pop("Items")),
    ("image list with a default", lambda d: block(d)["Properties"][3].update(DefaultState=0)),
    ("seventeen parameters", lambda d: block(d)["Actions"][0].update(Parameters=[["Text", "p"]] * 17)),
    ("menu item ID not an integer", lambda d: block(d).update(ActionMenu=[["0", "Act"]])),
    ("an entry that is not an object", lambda d: block(d)["Conditions"].append("Cond")),
    ("a property that is a text", lambda d: block(d)["Properties"].append("Speed")),
]


# Each usable property type with the keys it reads and a default it takes.
EVERY_PROPERTY_TYPE = load(os.path.join(SOURCE, "tests", "fixtures", "lint", "every_property_type.json"))


def guide_blocks():
    """The author's guide's fenced JSON blocks: (line, form, text), outside its comments."""
    blocks, fence, in_comment = [], None, False
    with open(os.path.join(SOURCE, "docs", "authors-guide.md"), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            stripped = line.strip()
            if fence is not None:
                if stripped == "```":
                    blocks.append(fence)
                    fence = None
                else:
                    fence[2].append(line)
            elif in_comment:
                in_comment = "-->" not in stripped
            elif stripped.startswith("<!--") and "-->" not in stripped:
                in_comment = True
            elif stripped.startswith("```json"):
                words = stripped[3:].split()
                fence = (number, words[1] if len(words) > 1 else "", [])
    return [(number, form, "".join(lines)) for number, form, lines in blocks]


class DefinitionSchema(unittest.TestCase):
    def test_the_schema_is_a_draft7_schema(self):
        jsonschema.Draft7Validator.check_schema(SCHEMA)

    def test_every_extensions_definition_validates(self):
        paths = sorted(glob.glob(os.path.join(SOURCE, "extensions", "*", "*.json")))
        self.assertTrue(paths, "no definitions found")
        for path in paths:
            with self.subTest(path=os.path.relpath(path, SOURCE)):
                errors = [e.message for e in VALIDATOR.iter_errors(load(path))]
                self.assertEqual(errors, [])

    def test_the_base_of_the_mistakes_and_every_property_type_validate(self):
        for definition in (base(), EVERY_PROPERTY_TYPE):
            self.assertEqual([e.message for e in VALIDATOR.iter_errors(definition)], [])

    def test_the_guides_definitions_validate_and_its_mistakes_do_not(self):
        blocks = guide_blocks()
        self.assertTrue(blocks, "no JSON blocks in the guide")
        for number, form, text in blocks:
            with self.subTest(line=number, form=form):
                value = json.loads(strip_comments(text))
                if form == "properties":
                    value = dict(base(), **{"UK English": {"About": {"Name": "Docs"}, **value}})
                if form in ("definition", "properties"):
                    self.assertEqual([e.message for e in VALIDATOR.iter_errors(value)], [])
                elif form == "file":  # the guide's examples of mistakes
                    self.assertFalse(VALIDATOR.is_valid(value))

    def test_each_structural_mistake_is_rejected(self):
        for what, change in MISTAKES:
            with self.subTest(mistake=what):
                definition = base()
                change(definition)
                self.assertFalse(VALIDATOR.is_valid(definition))


if __name__ == "__main__":
    unittest.main(verbosity=2)
