// Without any browser API to work with (node, no page), the HTML5 half answers every call
// as the inert Windows half does: one script, the same lines from mfxhost and html5host.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { paths } from './browser_fixture.mjs';
import { extensionDir, repositoryDir } from './load_object.mjs';

const html5host = join(repositoryDir, 'simhost', 'html5', 'html5host.mjs');
const script = join(extensionDir, 'tests', 'html5', 'inert_calls.txt');

/** The lines after the header (which names the host). @param {string} output */
const calls = (output) => output.slice(output.indexOf('\n\n'));

test('both halves answer one script alike where the browser offers nothing', { skip: !existsSync(paths.mfxhost) || !existsSync(paths.runtimeFile) ? 'not built' : false }, () => {
    const dir = mkdtempSync(join(tmpdir(), 'quillmoth-halves-'));
    try {
        const saved = join(dir, 'saved.bin');
        execFileSync(paths.mfxhost, ['create', saved], { stdio: 'ignore' });
        execFileSync(paths.mfxhost, ['set', saved, 'Operation Timeout (MS)', '1234'], { stdio: 'ignore' });
        const windows = execFileSync(paths.mfxhost, ['run', saved, '--script', script], { encoding: 'utf8' });
        const html5 = execFileSync(process.execPath, [html5host, 'run', paths.runtimeFile, saved, '--script', script], { encoding: 'utf8' });
        assert.equal(calls(html5), calls(windows));
        assert.match(windows, /expression 41 TAG_OpNameWrite\$\(\) -> "write"/);
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
});
