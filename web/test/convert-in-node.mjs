// Converts presets with the WebAssembly build in node, as the page does, and compares every
// output byte for byte with what the native tool wrote for the same source and product.
// Shows too that the converter's file system holds nothing but the sources afterwards: no
// temporary file is left behind.
//
//   node convert-in-node.mjs WASM_DIR NATIVE_DIR PRESET...
// WASM_DIR holds presetconv.js and presetconv.wasm; NATIVE_DIR the native outputs, each the
// source's stem with the target's extension (presetconv convert --to all -o NATIVE_DIR).
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, join, resolve } from 'node:path';

const [wasmDir, nativeDir, ...presets] = process.argv.slice(2);
if (!nativeDir || presets.length === 0) {
    console.error('usage: node convert-in-node.mjs WASM_DIR NATIVE_DIR PRESET...');
    process.exit(2);
}
const createPresetConverter = createRequire(import.meta.url)(resolve(wasmDir, 'presetconv.js'));
const converter = await createPresetConverter({
    wasmBinary: readFileSync(join(wasmDir, 'presetconv.wasm')),
});
const call = (name, ...args) =>
    converter.ccall(name, 'string', args.map((a) => typeof a), args);
const answer = (name, ...args) => JSON.parse(call(name, ...args));

if (converter.ccall('web_start', 'number', ['string', 'string'], ['/in', '/out']) !== 0) {
    throw new Error('the converter cannot make its folders');
}
const sizeCell = converter._malloc(4);
function putFile(path, bytes) {
    const data = converter._malloc(Math.max(bytes.length, 1));
    converter.HEAPU8.set(bytes, data);
    const failed = converter.ccall('web_put_file', 'number', ['string', 'number', 'number'], [
        path,
        data,
        bytes.length,
    ]);
    converter._free(data);
    return failed === 0;
}
function takeFile(path) {
    const data = converter.ccall('web_take_file', 'number', ['string', 'number'], [path, sizeCell]);
    return Buffer.from(converter.HEAPU8.slice(data, data + converter.HEAPU32[sizeCell >> 2]));
}

let compared = 0;
const faults = [];
const given = [];
for (const preset of presets) {
    if (putFile(basename(preset), readFileSync(preset))) {
        given.push(basename(preset));
    } else {
        faults.push(`${preset}: cannot be given to the converter`);
    }
}
// One plan over all of them, in the tool's order, as the page plans its presets.
given.sort();
converter.ccall('web_plan_clear', null, [], []);
for (const name of given) {
    converter.ccall('web_plan_add', null, ['string', 'string'], [name, 'all']);
}
for (const planned of answer('web_plan')) {
    if (planned.error) {
        faults.push(`${planned.path}: ${planned.error}`);
    }
    for (const output of planned.outputs ?? []) {
        const native = join(nativeDir, basename(output.path));
        if (output.status !== 'written') {
            if (existsSync(native)) {
                faults.push(`${output.path}: ${output.status}: ${output.text}, natively written`);
            }
            continue;
        }
        const destination = `/out/${output.path}`;
        const written = answer('web_write', planned.path, output.product, destination);
        if (written.status !== 'written') {
            faults.push(`${output.path}: ${written.status}: ${written.text}`);
        } else if (!existsSync(native) || !takeFile(destination).equals(readFileSync(native))) {
            faults.push(`${output.path}: differs from ${native}`);
        }
        ++compared;
    }
}
const sources = presets.map((preset) => basename(preset)).sort();
const left = answer('web_list_files', '/in').sort();
if (JSON.stringify(left) !== JSON.stringify(sources)) {
    faults.push(`beside the sources: ${left.filter((name) => !sources.includes(name)).join(' ')}`);
}
const outputsLeft = answer('web_list_files', '/out');
if (outputsLeft.length > 0) {
    faults.push(`left among the outputs: ${outputsLeft.join(', ')}`);
}
for (const fault of faults) {
    console.error(fault);
}
console.log(`${compared} outputs identical to the native ones, no file left behind, ` +
    `${faults.length} faults`);
process.exit(faults.length === 0 && compared > 0 ? 0 : 1);
