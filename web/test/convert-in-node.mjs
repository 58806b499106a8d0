// Converts presets with the WebAssembly build in node, as the page does, and compares every
// output byte for byte with what the native tool wrote for the same source and product.
// Shows too that more runs need no more of the WebAssembly's memory than the first: nothing the
// converter handed out is kept.
//
//   node convert-in-node.mjs WASM_DIR NATIVE_DIR PRESET...
// WASM_DIR holds presetconv.js and presetconv.wasm; NATIVE_DIR the native outputs, each the
// source's stem with the target's extension (presetconv convert --to all -o NATIVE_DIR).
import { existsSync, readFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { loadConverter } from './converter.mjs';

const [wasmDir, nativeDir, ...presets] = process.argv.slice(2);
if (!nativeDir || presets.length === 0) {
    console.error('usage: node convert-in-node.mjs WASM_DIR NATIVE_DIR PRESET...');
    process.exit(2);
}
const converter = await loadConverter(wasmDir);
// One plan over all of them, in the tool's order, as the page plans its presets.
const given = presets
    .map((preset) => ({ path: basename(preset), bytes: readFileSync(preset) }))
    .sort((a, b) => (a.path < b.path ? -1 : 1));

// Plans and converts every preset: the faults, and how many outputs were compared.
function run() {
    let compared = 0;
    let made = 0; // bytes
    const faults = [];
    for (const planned of converter.plan(given)) {
        if (planned.error) {
            faults.push(`${planned.path}: ${planned.error}`);
        }
        const { bytes } = given.find((preset) => preset.path === planned.path);
        for (const output of planned.outputs ?? []) {
            const native = join(nativeDir, basename(output.path));
            if (output.status !== 'written') {
                if (existsSync(native)) {
                    faults.push(`${output.path}: ${output.status}: ${output.text}, natively written`);
                }
                continue;
            }
            const written = converter.convert(planned.path, bytes, output.product);
            if (!written.bytes) {
                faults.push(`${output.path}: failed: ${written.text}`);
            } else if (!existsSync(native) || !written.bytes.equals(readFileSync(native))) {
                faults.push(`${output.path}: differs from ${native}`);
            }
            made += written.bytes?.length ?? 0;
            ++compared;
        }
    }
    return { compared, faults, made: Math.max(made, 1) };
}

// Run again until the outputs made since outweigh the memory the first run left: had the
// converter kept them, the memory would have grown.
const { compared, faults, made } = run();
const memory = converter.memory();
let runs = 1;
for (let since = 0; since <= memory; since += made, ++runs) {
    if (run().compared !== compared) {
        faults.push(`run ${runs + 1} compared other outputs`);
        break;
    }
}
if (converter.memory() > memory) {
    faults.push(`${runs} runs took the memory from ${memory} to ${converter.memory()} bytes`);
}
for (const fault of faults) {
    console.error(fault);
}
console.log(`${compared} outputs identical to the native ones, nothing kept over ${runs} runs, ` +
    `${faults.length} faults`);
process.exit(faults.length === 0 && compared > 0 ? 0 : 1);
