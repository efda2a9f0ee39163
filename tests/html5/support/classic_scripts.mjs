// Framework JavaScript is classic script: the build puts the files into one function scope
// per extension. Tests load them the same way, in this realm (so their Uint8Array is the
// tests' own), and take back the top-level names they ask for.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import vm from "node:vm";

export const sourceRoot = fileURLToPath(new URL("../../../", import.meta.url));

/**
 * The named top-level values of the given framework files (paths from the source root),
 * run together in one function scope.
 * @param {string[]} files @param {string[]} names
 * @returns {Record<string, any>}
 */
export function loadClassicScripts(files, names) {
    const text = files.map((file) => readFileSync(sourceRoot + file, "utf8")).join("\n;\n");
    const code = `(function () {\n"use strict";\n${text}\nreturn { ${names.join(", ")} };\n})()`;
    return vm.runInThisContext(code, { filename: files.join("+") });
}
