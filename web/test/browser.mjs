// What the browser tests and the page's benchmark share: the page served on 127.0.0.1, and the
// system's chromium, headless, driven by playwright-core.
import { existsSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { delimiter, extname, join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

const kMime = {
    '.html': 'text/html',
    '.js': 'text/javascript',
    '.css': 'text/css',
    '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml',
    '.webmanifest': 'application/manifest+json',
};

// Serves the folder's files, with the headers given beside each; resolves to the server, whose
// address() gives the port and requested the paths asked for. Its closeAllConnections() and
// close() take the page off the network.
export async function serve(folder, headers = {}) {
    const site = resolve(folder);
    const requested = [];
    const server = createServer((request, response) => {
        const path = new URL(request.url, 'http://localhost').pathname;
        requested.push(path);
        const file = join(site, path === '/' ? 'index.html' : path);
        if (!file.startsWith(site) || !existsSync(file)) {
            response.writeHead(404).end();
            return;
        }
        const type = kMime[extname(file)] ?? 'application/octet-stream';
        response.writeHead(200, { 'Content-Type': type, ...headers });
        response.end(readFileSync(file));
    });
    server.requested = requested;
    await new Promise((done) => server.listen(0, '127.0.0.1', done));
    return server;
}

// PRESETCONV_CHROMIUM, or chromium on the PATH. Playwright gives --no-sandbox itself.
export function launchChromium() {
    let executablePath = process.env.PRESETCONV_CHROMIUM;
    for (const folder of executablePath ? [] : (process.env.PATH ?? '').split(delimiter)) {
        executablePath ??= ['chromium', 'chromium-browser']
            .map((name) => join(folder, name))
            .find(existsSync);
    }
    if (!executablePath) {
        throw new Error('no chromium on the PATH; PRESETCONV_CHROMIUM names one');
    }
    return chromium.launch({
        executablePath,
        args: [
            '--disable-gpu',
            '--disable-quic',
            '--no-first-run',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
        ],
    });
}

// Arguments --name value into {name: value}; exits with the usage when a required one is missing.
export function parseOptions(usage, required, defaults = {}) {
    const options = { ...defaults };
    for (let i = 2; i < process.argv.length; i += 2) {
        options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
    }
    const missing = required.find((name) => !options[name]);
    if (missing) {
        console.error(`usage: ${usage} (--${missing} is missing)`);
        process.exit(2);
    }
    return options;
}

// Waits until the page lists count presets and has finished with them; fails saying what the
// page shows instead, once it has stayed finished with another count for a few seconds, or when
// it does not finish in time.
export async function settled(page, count, { timeout = 120000 } = {}) {
    const shown = () => page.evaluate(() => ({
        listed: document.querySelectorAll('#presets > li').length,
        state: document.getElementById('status').dataset.state,
        text: document.getElementById('status').textContent,
    }));
    let outcome;
    try {
        outcome = await (await page.waitForFunction((n) => {
            const listed = document.querySelectorAll('#presets > li').length;
            const done = document.getElementById('status').dataset.state === 'done';
            if (done && listed === n) {
                return { ok: true };
            }
            window.settledApart = done ? (window.settledApart ?? performance.now()) : undefined;
            return done && performance.now() - window.settledApart > 3000 ? { ok: false } : false;
        }, count, { timeout, polling: 100 })).jsonValue();
    } catch (error) {
        const { listed, state, text } = await shown();
        throw new Error(`after ${timeout / 1000} s the page lists ${listed} presets, not ${count}, and is ${state}: ${text}`);
    }
    await page.evaluate(() => {
        window.settledApart = undefined;
    });
    if (!outcome.ok) {
        const { listed, text } = await shown();
        throw new Error(`the page lists ${listed} presets, not ${count}, once done: ${text}`);
    }
}
