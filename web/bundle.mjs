// Puts the page together: the served page's files in SITE_DIR, and the same page as one HTML
// file, its style, scripts and WebAssembly written into it, which works opened from the disk.
//
//   node bundle.mjs PAGE_DIR WASM_DIR SITE_DIR SINGLE_FILE
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [pageDir, wasmDir, siteDir, singleFile] = process.argv.slice(2);
if (!singleFile) {
    console.error('usage: node bundle.mjs PAGE_DIR WASM_DIR SITE_DIR SINGLE_FILE');
    process.exit(2);
}
const pageFiles = ['index.html', 'style.css', 'zip.js', 'app.js'];
const wasmFiles = ['presetconv.js', 'presetconv.wasm'];

mkdirSync(siteDir, { recursive: true });
for (const name of pageFiles) {
    copyFileSync(join(pageDir, name), join(siteDir, name));
}
for (const name of wasmFiles) {
    copyFileSync(join(wasmDir, name), join(siteDir, name));
}

const text = (name) => readFileSync(join(siteDir, name), 'utf8');
// A script's text ends its element at the first "</script"; none may stand inside.
const script = (code) => `<script>\n${code.replace(/<\/script/gi, '<\\/script')}\n</script>`;
const wasm = readFileSync(join(siteDir, 'presetconv.wasm')).toString('base64');

let html = text('index.html');
const replace = (from, to) => {
    if (!html.includes(from)) {
        throw new Error(`index.html has no ${from}`);
    }
    html = html.replace(from, () => to);
};
replace('<link rel="stylesheet" href="style.css">', `<style>\n${text('style.css')}</style>`);
replace('<script src="zip.js"></script>', script(text('zip.js')));
replace(
    '<script src="presetconv.js"></script>',
    script(`var presetconvWasm = "${wasm}";`) + '\n' + script(text('presetconv.js')),
);
replace('<script src="app.js"></script>', script(text('app.js')));
writeFileSync(singleFile, html);
