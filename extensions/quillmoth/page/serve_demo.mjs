// ./run demo html5: serves a page on 127.0.0.1 with one Quillmoth object in the stand-in
// HTML5 runtime, made from an EDITDATA the Windows module's host tool wrote, and prints its
// address. Stops at Ctrl+C.
//
//   node serve_demo.mjs [--port N] [EDITDATA]
//   (without EDITDATA: a new object with "Debug Mode" on, so the console shows each step)
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { servePages } from '../../../tests/browser/page_server.mjs';
import { savedObject } from '../../../tests/browser/saved_object.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const repository = join(here, '..', '..', '..');

/**
 * The demo's pages around one saved object.
 * @param {Buffer} saved the object's EDITDATA
 * @param {{runtimeFile: string, standIn: string}} files
 */
export function demoRoutes(saved, files) {
    return {
        '/': join(here, 'demo.html'),
        '/index.html': join(here, 'demo.html'),
        '/demo.js': join(here, 'demo.js'),
        '/page_objects.js': join(here, 'page_objects.js'),
        '/standin_runtime.js': files.standIn,
        '/Quillmoth.js': files.runtimeFile,
        '/saved/demo.bin': saved,
    };
}

/** The demo's object: a new one with Debug Mode on. @type {import('../../../tests/browser/saved_object.mjs').SavedEdit[]} */
export const DEMO_EDITS = [['check', 'Debug Mode', 'on']];

async function main() {
    const args = process.argv.slice(2);
    let port = 8420;
    let savedFile = '';
    for (let i = 0; i < args.length; ++i) {
        if (args[i] === '--port') port = Number(args[++i]);
        else savedFile = args[i];
    }
    const build = process.env.KESTRUNE_BUILD_DIR ?? join(repository, 'build', 'linux');
    const files = { runtimeFile: join(build, 'html5', 'Quillmoth.js'), standIn: join(repository, 'simhost', 'html5', 'standin_runtime.js') };
    const saved = savedFile ? readFileSync(savedFile) : savedObject(join(build, 'bin', 'mfxhost'), DEMO_EDITS);
    let server;
    try {
        server = await servePages(demoRoutes(saved, files), port);
    } catch {
        server = await servePages(demoRoutes(saved, files)); // that port is taken: any free one
    }
    console.log(`Quillmoth's HTML5 half: open ${server.url('/')} in a browser (Ctrl+C stops)`);
    console.log(`  the object: ${savedFile || 'a new object, "Debug Mode" on'}; its steps are logged on the page's console`);
    console.log('  127.0.0.1 is a secure context, so the Clipboard API is there; the browser asks before a first read');
    const stop = () => server.close().then(() => process.exit(0));
    process.on('SIGINT', stop);
    process.on('SIGTERM', stop);
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) main();
