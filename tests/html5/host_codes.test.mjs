// The HTML5 build takes the host's codes, type names and reads from the C++ headers: what it
// reads is what the headers say, and a header of any other shape stops the build with the
// file and the line it could not read.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { hostCodesFrom, HostCodesError } from "../../framework/html5/build/host_codes.mjs";
import { readDefinitionJson } from "../../framework/html5/build/definition_json.mjs";
import { definitionTables } from "../../framework/html5/build/tables.mjs";
import { definitionText, hostCodes, root, entryRecordsFile as recordsFile, typeNamesFile as namesFile } from "./support.mjs";

const records = readFileSync(recordsFile, "utf8");
const names = readFileSync(namesFile, "utf8");

test("each type name is read as its code's read", () => {
    const parameterCases = [
        // [type name, read]
        ["Text", "text"], ["String", "text"], ["Filename", "text"], ["StringComparison", "text"],
        ["Integer", "integer"], ["Unsigned Integer", "integer"], ["Float", "float"], ["Time", "time"],
        ["Comparison", "other"], ["Object", "other"], ["NewDirection", "other"], ["Colour", "other"],
        ["Custom5", "other"], ["NoSuchType", "other"],
    ];
    const expressionCases = [["Text", "text"], ["Integer", "integer"], ["Float", "float"], ["Object", "other"]];
    const resultCases = [["Integer", "integer"], ["Short", "integer"], ["String", "text"], ["Float", "float"], ["Nothing", "integer"]];
    const entry = (/** @type {string[][]} */ cases) => ({ Title: "t", Parameters: cases.map(([type]) => [type, "p"]) });
    const { tables } = definitionTables(readDefinitionJson(definitionText({
        actions: [entry(parameterCases)],
        conditions: [entry(parameterCases)],
        expressions: [entry(expressionCases), ...resultCases.map(([type]) => ({ Title: type, Returns: type }))],
    })), hostCodes);
    for (const kind of /** @type {const} */ (["actions", "conditions"]))
        assert.deepEqual(tables[kind].records[0].reads, parameterCases.map(([, read]) => read), kind);
    assert.deepEqual(tables.expressions.records[0].reads, expressionCases.map(([, read]) => read));
    assert.deepEqual(tables.expressions.records.slice(1).map((r) => r.result), resultCases.map(([, result]) => result));
});

test("a header of another shape is refused, naming it and what could not be read", () => {
    const cases = [
        // [what changed, header changed, text, its replacement, the message says]
        ["a code written in hex", "records", "constexpr uint16_t Text = 45;", "constexpr uint16_t Text = 0x2D;", 'cannot read the line "constexpr uint16_t Text = 0x2D;"'],
        ["a code namespace renamed", "records", "namespace ExpParamCode {", "namespace ExpressionParamCode {", 'no "namespace ExpParamCode {"'],
        ["a code too wide", "records", "constexpr uint16_t Float = 2;", "constexpr uint16_t Float = 65536;", "does not fit 16 bits"],
        ["a code named twice", "records", "constexpr uint16_t Text = 3;", "constexpr uint16_t Text = 3;\nconstexpr uint16_t Text = 4;", "names Text twice"],
        ["a read listed with its value", "records", "    Raw,", "    Raw = 8,", 'cannot read the line "Raw = 8,"'],
        ["ReadOf comparing a literal", "records", "case ParamCode::Time:", "case 2:", "expected a name of ParamCode"],
        ["ReadOf decoding before its switch", "records", "    switch (code) {\n    case ParamCode::Number:", "    if (code == ParamCode::Time) return ParameterRead::Time;\n    switch (code) {\n    case ParamCode::Number:", 'expected "switch"'],
        ["ReadOf giving a read the enum lacks", "records", "return ParameterRead::Time;", "return ParameterRead::Clock;", "expected a name of ParameterRead"],
        ["ReadOf without a default", "records", "    default:\n        return ParameterRead::Raw;\n", "", "a default read"],
        ["a type name with a literal code", "names", '{"Time", Host::ParamCode::Time, false},', '{"Time", 2, false},', 'kParamTypes: cannot read the line "{"Time", 2, false},"'],
        ["a type name with an unknown code", "names", '{"Float", Host::ReturnCode::Float, false},', '{"Float", Host::ReturnCode::Real, false},', "ReturnCode::Real, which the codes' header does not define"],
        ["a type name of the wrong namespace", "names", '{"Text", Host::ExpParamCode::Text, false},', '{"Text", Host::ParamCode::Text, false},', "kExpParamTypes: cannot read the line"],
        ["the custom prefix missing", "names", 'inline constexpr char kCustomParamPrefix[] = "Custom";', "", "no kCustomParamPrefix"],
    ];
    for (const [what, header, from, to, says] of cases) {
        const inRecords = header === "records";
        const original = inRecords ? records : names;
        assert.ok(original.includes(from), `${what}: the header still holds ${JSON.stringify(from)}`);
        const changed = original.replace(from, to);
        assert.throws(
            () => hostCodesFrom({ file: recordsFile, text: inRecords ? changed : records }, { file: namesFile, text: inRecords ? names : changed }),
            (e) => e instanceof HostCodesError && e.message.startsWith(inRecords ? recordsFile : namesFile) && e.message.includes(says),
            what);
    }
});

test("a read the HTML5 side does not know stops the build for an entry that uses it", () => {
    const gained = records
        .replace("    Unknown,", "    Unknown,\n    Colour,")
        .replace("    case ParamCode::StringComparison:", "    case ParamCode::Colour:\n        return ParameterRead::Colour;\n    case ParamCode::StringComparison:");
    const codes = hostCodesFrom({ file: recordsFile, text: gained }, { file: namesFile, text: names });
    const tables = (/** @type {string} */ type) =>
        definitionTables(readDefinitionJson(definitionText({ actions: [{ Title: "t", Parameters: [[type, "p"]] }] })), codes);
    assert.deepEqual(tables("Text").tables.actions.records[0].reads, ["text"]);
    assert.throws(() => tables("Colour"), (e) => e instanceof HostCodesError && e.message.includes("ParameterRead::Colour") && e.message.includes("kHtml5Reads"));
});

test("the build stops with the header's name when it cannot read it", () => {
    const folder = mkdtempSync(`${tmpdir()}/host-codes-`);
    const broken = `${folder}/entry_records.h`;
    writeFileSync(broken, records.replace("constexpr uint16_t Number = 22;", "constexpr uint16_t Number = 22u;"));
    writeFileSync(`${folder}/Probe.json`, definitionText({}));
    const run = (/** @type {string} */ recordsPath) => {
        try {
            execFileSync(process.execPath, [`${root}framework/html5/build/make_runtime_file.mjs`, "--name", "Probe", "--definition", `${folder}/Probe.json`,
                "--entry-records", recordsPath, "--type-names", namesFile, "--out", `${folder}/Probe.js`], { stdio: ["ignore", "ignore", "pipe"], encoding: "utf8" });
            return { status: 0, stderr: "" };
        } catch (e) {
            const failed = /** @type {{status: number, stderr: string}} */ (e);
            return { status: failed.status, stderr: failed.stderr };
        }
    };
    const refused = run(broken);
    assert.equal(refused.status, 1);
    assert.match(refused.stderr, new RegExp(`${broken}: namespace ParamCode: cannot read the line "constexpr uint16_t Number = 22u;"`));
    assert.equal(run(recordsFile).status, 0);
    assert.equal(run(`${folder}/missing.h`).status, 1);
});
