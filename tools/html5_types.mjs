// TypeScript's check of the HTML5 side's JSDoc types: the framework, its build and the
// stand-in runtime once (tsconfig.json), then each extension's HTML5 half apart with the
// framework's files, the stand-in runtime and its own Action, Condition and Expression,
// declared from its definition as the runtime file defines them (two extensions' names
// would clash in one program).
//
//   node tools/html5_types.mjs [OUT_DIR]     (default build/types; run from the checkout)
import { readdirSync, readFileSync, writeFileSync, mkdirSync, existsSync } from "node:fs";
import { join, resolve, relative, dirname } from "node:path";
import { spawnSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { readDefinitionJson } from "../framework/html5/build/definition_json.mjs";
import { entryNames, entryNamesDeclaration } from "../framework/html5/build/entry_names.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");

/**
 * The extensions with an HTML5 half: extensions/<folder>/html5/ beside one definition.
 * @returns {{name: string, definition: string, folder: string}[]}
 */
function html5Extensions() {
    const extensions = join(root, "extensions");
    return readdirSync(extensions).sort().flatMap((folder) => {
        const home = join(extensions, folder);
        if (!existsSync(join(home, "html5"))) return [];
        const definitions = readdirSync(home).filter((f) => f.endsWith(".json"));
        if (definitions.length !== 1) throw new Error(`extensions/${folder}: expected one definition (.json), found ${definitions.length}`);
        return [{ name: definitions[0].slice(0, -5), definition: join(home, definitions[0]), folder: join(home, "html5") }];
    });
}

/**
 * Writes one extension's declaration and TypeScript project; gives the project's path.
 * @param {string} out @param {{name: string, definition: string, folder: string}} extension
 */
export function writeExtensionProject(out, extension) {
    const dir = join(out, extension.name);
    mkdirSync(dir, { recursive: true });
    const names = entryNames(readDefinitionJson(readFileSync(extension.definition)));
    writeFileSync(join(dir, `${extension.name}.d.ts`), entryNamesDeclaration(extension.name, names));
    const project = join(dir, "tsconfig.json");
    const fromDir = (/** @type {string} */ path) => relative(dir, path).split("\\").join("/");
    writeFileSync(project, `${JSON.stringify({
        extends: fromDir(join(root, "tsconfig.json")),
        compilerOptions: { typeRoots: [fromDir(join(root, "node_modules/@types"))] },
        // The stand-in runtime declares the runtime's classes the adapter extends.
        include: [fromDir(join(root, "framework/html5")) + "/*.js", fromDir(join(root, "simhost/html5")) + "/*.js",
                  fromDir(extension.folder) + "/*.js", `${extension.name}.d.ts`],
    }, null, 2)}\n`);
    return project;
}

function main() {
    const out = resolve(process.argv[2] ?? join(root, "build/types"));
    const tsc = join(root, "node_modules/.bin/tsc");
    const projects = [join(root, "tsconfig.json"), ...html5Extensions().map((e) => writeExtensionProject(out, e))];
    let failed = 0;
    for (const project of projects) {
        const run = spawnSync(tsc, ["-p", project], { stdio: "inherit", cwd: root });
        if (run.status !== 0) {
            console.error(`html5_types: ${relative(root, project)} does not type-check`);
            ++failed;
        }
    }
    process.exit(failed ? 1 : 0);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
