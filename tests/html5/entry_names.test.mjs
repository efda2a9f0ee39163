// The JavaScript's entry names are the C++ header's: the same names for the same IDs on
// the real extensions and on hand-made definitions, the same refusals with the same words,
// and the runtime file's Action, Condition and Expression hold them.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { tmpdir } from "node:os";
import { spawnSync } from "node:child_process";
import { readDefinitionJson } from "../../framework/html5/build/definition_json.mjs";
import { entryNames, nameFromTitle, EntryNameError } from "../../framework/html5/build/entry_names.mjs";
import { runtimeFileText } from "../../framework/html5/build/make_runtime_file.mjs";
import { definitionText, frameWith, hostCodes, root, entryRecordsFile, typeNamesFile } from "./support.mjs";
import { writeExtensionProject } from "../../tools/html5_types.mjs";

const build = `${root}build/linux`;

/**
 * The constants of a generated header, kind by kind, in the order written.
 * @param {string} text
 */
function headerNames(text) {
    /** @type {Record<string, [string, number][]>} */
    const kinds = {};
    for (const m of text.matchAll(/^enum class (\w+) : int32_t \{\n([\s\S]*?)^\};/gm)) {
        kinds[m[1]] = [...m[2].matchAll(/^ {4}(\w+) = (\d+),/gm)].map((c) => /** @type {[string, number]} */ ([c[1], Number(c[2])]));
    }
    return kinds;
}

const extensions = [
    ["Quillmoth", `${root}extensions/quillmoth/Quillmoth.json`, `${build}/extensions/quillmoth/generated/entries/Quillmoth.h`],
    ["Counter", `${root}extensions/counter/Counter.json`, `${build}/extensions/counter/generated/entries/Counter.h`],
    ["Stopwatch", `${root}tests/extensions/stopwatch/Stopwatch.json`, `${build}/tests/extensions/stopwatch/generated/entries/Stopwatch.h`],
    // What mfxhost new writes, as the build rendered and built it.
    ["Sample", `${build}/tests/extensions/sample/Sample.json`, `${build}/tests/extensions/sample-build/generated/entries/Sample.h`],
];

for (const [name, definition, header] of extensions) {
    test(`${name}: the JavaScript's names are its C++ header's`, { skip: existsSync(header) ? false : `no ${header} (build linux first)` }, () => {
        const names = entryNames(readDefinitionJson(readFileSync(definition)));
        const fromHeader = headerNames(readFileSync(header, "utf8"));
        assert.deepEqual(Object.keys(fromHeader), ["Action", "Condition", "Expression"]);
        assert.deepEqual(names, fromHeader);
        assert.ok(names.Action.length + names.Condition.length + names.Expression.length > 0);
    });
}

test("names from titles", () => {
    for (const [title, name] of [
        ["Write Text %0", "WriteText"],
        ["%o : Is API Supported?", "IsAPISupported"],
        ["LabelledValue$(", "LabelledValue"],
        ["Enable Paste Capture (Element ID: %0, Capture on Doc: %1)", "EnablePasteCapture"],
        ["Arm Next Click -> Write %0", "ArmNextClickWrite"],
        ["set_value to %0%1", "Set_valueTo"],
        ["Zoom x2%1y", "ZoomX2Y"],
        ["é café", "Caf"],
        ["", ""],
    ]) {
        assert.equal(nameFromTitle(title), name, title);
    }
});

// Each definition through both generators: the same names, or the same refusal.
const cmakeCases = [
    { what: "names from titles and from Name, in a definition without blanks", actions: [{ Title: "Add %0 to the value" }, { Title: "Add %0 to the value", Name: "AddAgain" }, { Title: "x%1y" }],
      conditions: [{ Title: "%o : Is API Supported?" }], expressions: [{ Title: "LabelledValue$(" }, { Title: "my_value(" }] },
    { what: "the block a built application reads", text: JSON.stringify({ Identifier: "TEST", Notes: { Actions: [{ Title: "Not This" }] },
                                                                       "UK English": { About: { Name: "Probe" }, Actions: [{ Title: "This One" }] } }) },
    { what: "two titles, one name", actions: [{ Title: "Set %0" }, { Title: "Clear" }, { Title: "Set (again)" }],
      refusal: `action 0 and action 2 both have the name Set: give one of them a "Name" of its own` },
    { what: "a Name taken by a title", expressions: [{ Title: "Value(" }, { Title: "Other(", Name: "Value" }],
      refusal: `expression 0 and expression 1 both have the name Value: give one of them a "Name" of its own` },
    { what: "a title with no name in it", conditions: [{ Title: "%o : (?)" }],
      refusal: `condition 0 ("%o : (?)") gives no name: give it a "Name"` },
    { what: "an entry without a title", actions: [{}],
      refusal: `action 0 ("") gives no name: give it a "Name"` },
    { what: "a name starting with a digit", actions: [{ Title: "3D View" }],
      refusal: `action 0: the name "3DView" from its "Title" "3D View" is not a C++ name (letters, digits and _, not starting with a digit): give it a "Name"` },
    { what: "a Name that is no name", actions: [{ Title: "Fine", Name: "not-a-name" }],
      refusal: `action 0: the name "not-a-name" from its "Name" is not a C++ name (letters, digits and _, not starting with a digit): give it a "Name"` },
];

test("the C++ header's generator and the JavaScript's agree on names and refusals", () => {
    const dir = mkdtempSync(join(tmpdir(), "entry-names-"));
    try {
        for (const c of cmakeCases) {
            const definition = join(dir, "Probe.json");
            writeFileSync(definition, c.text ?? definitionText({ actions: c.actions, conditions: c.conditions, expressions: c.expressions }));
            const header = join(dir, "Probe.h");
            rmSync(header, { force: true });
            const run = spawnSync("cmake", [`-DDEFINITION=${definition}`, `-DOUT=${header}`, "-DNAME=Probe", "-P", `${root}cmake/entry_header.cmake`], { encoding: "utf8" });
            const read = () => entryNames(readDefinitionJson(readFileSync(definition)));
            if (c.refusal) {
                assert.notEqual(run.status, 0, c.what);
                // CMake folds a long message over lines.
                const said = run.stderr.replace(/\s+/g, " ");
                assert.ok(said.includes(`Probe.json: ${c.refusal}`), `${c.what}: the C++ build says\n${run.stderr}`);
                assert.throws(read, (e) => e instanceof EntryNameError && e.message === c.refusal, c.what);
            } else {
                assert.equal(run.status, 0, `${c.what}: ${run.stderr}`);
                assert.deepEqual(read(), headerNames(readFileSync(header, "utf8")), c.what);
                if (c.text) assert.deepEqual(read().Action, [["ThisOne", 0]]);
            }
        }
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
});

const probe = definitionText({
    actions: [{ Title: "Set %0", Parameters: [["Integer", "v"]] }],
    conditions: [{ Title: "%o : Is Big?" }],
    expressions: [{ Title: "Value(", Returns: "Integer" }],
});

test("the runtime file's Action, Condition and Expression give each entry's ID by its name", () => {
    const source = `class Probe {
    constructor(object) {
        object.linkAction(Action.Set, (v) => { this.value = v; });
        object.linkCondition(Condition.IsBig, () => this.value > 9);
        object.linkExpression(Expression.Value, () => this.value);
        this.value = 0;
        this.seen = [Object.isFrozen(Action), Object.getPrototypeOf(Action), Action.toString, Action.Missing];
    }
}`;
    const { text } = runtimeFileText({ name: "Probe", definitionBytes: new TextEncoder().encode(probe), className: "Probe", codes: hostCodes, sources: [{ path: "probe.js", text: source }] });
    const frame = frameWith([{ path: "Probe.js", text }], "Probe");
    frame.object.action(0, [12]);
    assert.equal(frame.object.expression(0), 12);
    assert.equal(frame.object.condition(0), true);
    assert.deepEqual(frame.take(), []);
});

test("the build refuses a file that declares one of the names it defines, and a clash of names", () => {
    for (const declaration of ["const Action = {};", "class Condition {}", "function Expression() {}", "let KestruneTables;"]) {
        assert.throws(() => runtimeFileText({ name: "Probe", definitionBytes: new TextEncoder().encode(probe), className: "Probe", codes: hostCodes,
                                              sources: [{ path: "/x/probe.js", text: `${declaration}\nclass Probe {}` }] }),
                      (e) => e instanceof EntryNameError && /^probe\.js declares \w+, which the runtime file defines/.test(e.message), declaration);
    }
    const clash = definitionText({ actions: [{ Title: "Go" }, { Title: "Go!" }] });
    const run = spawnSync(process.execPath, [`${root}framework/html5/build/make_runtime_file.mjs`, "--name", "Probe", "--definition", "-",
                                             "--entry-records", entryRecordsFile, "--type-names", typeNamesFile, "--out", "/dev/null"],
                          { encoding: "utf8", input: "" });
    assert.notEqual(run.status, 0); // a definition it cannot read
    const dir = mkdtempSync(join(tmpdir(), "entry-names-"));
    try {
        writeFileSync(join(dir, "Probe.json"), clash);
        const refused = spawnSync(process.execPath, [`${root}framework/html5/build/make_runtime_file.mjs`, "--name", "Probe", "--definition", join(dir, "Probe.json"),
                                                     "--entry-records", entryRecordsFile, "--type-names", typeNamesFile, "--out", join(dir, "Probe.js")],
                                  { encoding: "utf8" });
        assert.equal(refused.status, 1);
        assert.match(refused.stderr, /Probe\.json: action 0 and action 1 both have the name Go: give one of them a "Name" of its own/);
        assert.equal(existsSync(join(dir, "Probe.js")), false);
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
});

const tsc = `${root}node_modules/.bin/tsc`;
test("TypeScript knows an extension's names and refuses a misspelt one", { skip: existsSync(tsc) ? false : "no TypeScript (npm ci)" }, () => {
    const dir = mkdtempSync(join(tmpdir(), "entry-names-"));
    try {
        mkdirSync(join(dir, "html5"));
        writeFileSync(join(dir, "Probe.json"), probe);
        const check = (/** @type {string} */ link) => {
            writeFileSync(join(dir, "html5", "probe.js"), `class Probe {\n    /** @param {KestruneObject} object */\n    constructor(object) {\n        ${link}\n    }\n}\n`);
            const project = writeExtensionProject(join(dir, "types"), { name: "Probe", definition: join(dir, "Probe.json"), folder: join(dir, "html5") });
            return spawnSync(tsc, ["-p", project], { encoding: "utf8" });
        };
        const good = check("object.linkAction(Action.Set, (/** @type {number} */ v) => {}); object.linkExpression(Expression.Value, () => 1);");
        assert.equal(good.status, 0, good.stdout);
        const misspelt = check("object.linkAction(Action.Sett, (/** @type {number} */ v) => {});");
        assert.notEqual(misspelt.status, 0);
        assert.match(misspelt.stdout, /Property 'Sett' does not exist/);
        const assigned = check("Action.Set = 3;");
        assert.match(assigned.stdout, /read-only/);
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
});
