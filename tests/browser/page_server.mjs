// A small web server on 127.0.0.1 for browser pages: fixed files by path, and generated
// pages by handler. It listens on a free port and only on the loopback address.
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { extname } from 'node:path';

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8', '.json': 'application/json', '.png': 'image/png',
    '.bin': 'application/octet-stream', '.css': 'text/css; charset=utf-8' };

/**
 * @typedef {string | Buffer | ((url: URL) => (string | Buffer | null))} Route
 *   a file path, the body itself (a Buffer), or a function answering the body (null: 404)
 */

/**
 * @param {Record<string, Route>} routes path (such as "/index.html") to what it serves;
 *   a string is a file read at each request, so edits show on reload
 * @param {number} [port] 0: a free one
 * @param {Record<string, string>} [headers] sent with every page, e.g. for cross-origin isolation
 * @returns {Promise<{port: number, url: (path: string, host?: string) => string, close: () => Promise<void>}>}
 */
export async function servePages(routes, port = 0, headers = {}) {
    const server = createServer((request, response) => {
        const url = new URL(request.url ?? '/', 'http://127.0.0.1');
        const route = routes[url.pathname];
        let body = null;
        try {
            if (typeof route === 'string') body = readFileSync(route);
            else if (typeof route === 'function') body = route(url);
            else if (route) body = route;
        } catch (error) {
            response.writeHead(500, { 'content-type': 'text/plain' });
            response.end(String(error));
            return;
        }
        if (body === null || body === undefined) {
            response.writeHead(404, { 'content-type': 'text/plain' });
            response.end('not found');
            return;
        }
        const type = TYPES[/** @type {keyof TYPES} */ (extname(url.pathname))] ?? 'text/html; charset=utf-8';
        response.writeHead(200, { ...headers, 'content-type': type, 'cache-control': 'no-store' });
        response.end(body);
    });
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => resolve(undefined));
    });
    const address = server.address();
    const listening = typeof address === 'object' && address ? address.port : 0;
    return {
        port: listening,
        url: (path, host = '127.0.0.1') => `http://${host}:${listening}${path}`,
        close: () => new Promise((resolve) => {
            server.closeAllConnections();
            server.close(() => resolve());
        }),
    };
}
