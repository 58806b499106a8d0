// Puts the page together: the served page's files in SITE_DIR, with the npm package's module and
// WebAssembly, on which its module worker runs, and the service worker that keeps them for use
// offline; and the same page as one HTML file, its style, scripts, icon and WebAssembly written
// into it, which works opened from the disk: there the worker's modules are made one script
// (esbuild), as a page from the disk may start no module worker. Both carry the project's
// licence and the notices of what the page bundles, from the top of the sources (PAGE_DIR's
// parent).
//
//   node bundle.mjs PAGE_DIR NPM_DIR WASM_DIR PACKAGES SITE_DIR SINGLE_FILE
// NPM_DIR holds the package's module (presetconv.js); WASM_DIR its glue and WebAssembly
// (presetconv-wasm.js, presetconv-wasm.wasm); PACKAGES the page's npm packages (node_modules):
// fflate's browser module opens zip packs, which the served page's worker loads when a zip
// comes.
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { createRequire } from 'node:module';

const [pageDir, npmDir, wasmDir, packages, siteDir, singleFile] = process.argv.slice(2);
if (!singleFile) {
    console.error('usage: node bundle.mjs PAGE_DIR NPM_DIR WASM_DIR PACKAGES SITE_DIR SINGLE_FILE');
    process.exit(2);
}
const esbuild = createRequire(join(packages, 'package.json'))('esbuild');
const pageFiles = [
    'index.html',
    'style.css',
    'zip.js',
    'app.js',
    'groups.js',
    'worker.js',
    'library.js',
    'manifest.webmanifest',
    'icon.svg',
];
// The npm package's files, as the site names them: the worker imports them beside it.
const npmFiles = {
    'presetconv.js': join(npmDir, 'presetconv.js'),
    'presetconv-wasm.js': join(wasmDir, 'presetconv-wasm.js'),
    'presetconv.wasm': join(wasmDir, 'presetconv-wasm.wasm'),
};
const unzipModule = join(packages, 'node_modules', 'fflate', 'esm', 'browser.js');
const kUnzipName = 'unzip.js';
const wasmFiles = [...Object.keys(npmFiles), kUnzipName];

const licenceHolder = '<pre id="licences"></pre>';
const escapeHtml = (text) =>
    text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const licences = ['LICENSE', 'THIRD-PARTY-NOTICES']
    .map((name) => readFileSync(join(pageDir, '..', name), 'utf8'))
    .join('\n');

mkdirSync(siteDir, { recursive: true });
for (const name of pageFiles) {
    copyFileSync(join(pageDir, name), join(siteDir, name));
}
const page = readFileSync(join(pageDir, 'index.html'), 'utf8');
if (!page.includes(licenceHolder)) {
    throw new Error(`index.html has no ${licenceHolder}`);
}
writeFileSync(
    join(siteDir, 'index.html'),
    page.replace(licenceHolder, () => `<pre id="licences">${escapeHtml(licences)}</pre>`),
);
for (const [name, from] of Object.entries(npmFiles)) {
    copyFileSync(from, join(siteDir, name));
}
// The zip reader, made small: the served page loads it when a zip comes.
await esbuild.build({
    entryPoints: [unzipModule],
    bundle: true,
    format: 'esm',
    minify: true,
    outfile: join(siteDir, kUnzipName),
});

// The service worker caches what the page loads, under a name that changes with any of it.
const cached = [...pageFiles, ...wasmFiles];
const digest = createHash('sha256');
for (const name of cached) {
    digest.update(name).update(readFileSync(join(siteDir, name)));
}
let worker = readFileSync(join(pageDir, 'sw.js'), 'utf8');
for (const [from, to] of [
    ["'@CACHE@'", JSON.stringify(`presetconv-${digest.digest('hex').slice(0, 16)}`)],
    ["'@FILES@'", JSON.stringify(['./', ...cached])],
]) {
    if (!worker.includes(from)) {
        throw new Error(`sw.js has no ${from}`);
    }
    worker = worker.replace(from, to);
}
writeFileSync(join(siteDir, 'sw.js'), worker);

const text = (name) => readFileSync(join(siteDir, name), 'utf8');
// A script's text ends its element at the first "</script"; none may stand inside.
const script = (code) => `<script>\n${code.replace(/<\/script/gi, '<\\/script')}\n</script>`;
const wasm = readFileSync(join(siteDir, 'presetconv.wasm')).toString('base64');
const icon = readFileSync(join(siteDir, 'icon.svg')).toString('base64');

let html = text('index.html');
const replace = (from, to) => {
    if (!html.includes(from)) {
        throw new Error(`index.html has no ${from}`);
    }
    html = html.replace(from, () => to);
};
// Opened from the disk, the page has no address to install from: no manifest.
replace('<link rel="manifest" href="manifest.webmanifest">\n', '');
replace('href="icon.svg"', `href="data:image/svg+xml;base64,${icon}"`);
replace('<link rel="stylesheet" href="style.css">', `<style>\n${text('style.css')}</style>`);
// The page's script and the worker's code, each of its modules made one script, nothing in it
// looking for a file beside it; the worker's the page starts from a blob, not run as the page's
// own, the zip reader and the WebAssembly in it.
async function oneScript(name) {
    const bundled = await esbuild.build({
        entryPoints: [join(siteDir, name)],
        bundle: true,
        format: 'iife',
        platform: 'browser',
        target: 'es2022',
        minify: true,
        external: ['node:*'], // the package reads a file: URL so in node alone
        logOverride: { 'empty-import-meta': 'silent' },
        write: false,
    });
    return bundled.outputFiles[0].text;
}
const workerCode = [`var presetconvWasm = "${wasm}";`, await oneScript('worker.js')];
replace(
    '<script type="module" src="app.js"></script>',
    script(workerCode.join('\n')).replace('<script>', '<script type="text/plain" id="presetconv-worker">') +
        '\n' +
        script(await oneScript('app.js')),
);
writeFileSync(singleFile, html);
