// ./run demo html5's server: it prints the page's address, and the page, the runtime file
// and the saved object are served there.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { paths } from './browser_fixture.mjs';
import { extensionDir } from './load_object.mjs';

test('the demo server prints its address and serves the page', { skip: !existsSync(paths.mfxhost) || !existsSync(paths.runtimeFile) ? 'not built' : false }, async () => {
    const server = spawn(process.execPath, [join(extensionDir, 'page', 'serve_demo.mjs'), '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    try {
        const address = await new Promise((resolve, reject) => {
            let text = '';
            server.stdout.on('data', (chunk) => {
                text += chunk;
                const found = /open (http:\/\/127\.0\.0\.1:\d+\/) in a browser/.exec(text);
                if (found) resolve(found[1]);
            });
            server.on('exit', (code) => reject(new Error(`the demo server ended (${code}): ${text}`)));
        });
        const page = await fetch(String(address));
        assert.equal(page.status, 200);
        assert.match(await page.text(), /<script src="\/Quillmoth.js"><\/script>/);
        const runtime = await fetch(new URL('/Quillmoth.js', String(address)));
        assert.match(await runtime.text(), /var CRunQuillmoth = /);
        const saved = new Uint8Array(await (await fetch(new URL('/saved/demo.bin', String(address)))).arrayBuffer());
        assert.equal(saved.length, 166);
        assert.equal(saved[40] & 0x10, 0x10, '"Debug Mode" (property 4) is checked');
    } finally {
        server.kill();
    }
});
