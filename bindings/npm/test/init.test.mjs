// init({ wasm }) in a process of its own: the WebAssembly given as bytes, as a compiled module,
// or by a URL, before any other call; and a wasm that is no WebAssembly rejected, then a later
// call loading it from beside the module.
//
//   PRESETCONV_WASM=.../presetconv.wasm node --test init.test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const wasm = process.env.PRESETCONV_WASM;
const installed = pathToFileURL(createRequire(import.meta.url).resolve('presetconv'));
// The package's module afresh, a module of its own.
const fresh = (name) => import(`${installed}?${encodeURIComponent(name)}`);

test('init takes the WebAssembly as bytes, a module or a URL', { skip: !wasm }, async () => {
    const bytes = readFileSync(wasm);
    const ways = [
        ['bytes', bytes],
        ['a compiled module', await WebAssembly.compile(bytes)],
        ['a URL', pathToFileURL(wasm)],
        ['the text of a URL', pathToFileURL(wasm).href],
    ];
    for (const [name, given] of ways) {
        // init loads once per module: each way in a module of its own.
        const face = await fresh(name);
        await face.init({ wasm: given });
        assert.match(await face.version(), /^\d+\.\d+\.\d+$/, name);
    }
});

test('a failed init is tried again by the next call', async () => {
    const face = await fresh('failed');
    await assert.rejects(face.init({ wasm: new Uint8Array([0, 1, 2, 3]) }));
    await assert.rejects(face.init({ wasm: 17 }), TypeError);
    assert.match(await face.version(), /^\d+\.\d+\.\d+$/); // from beside the module
});
