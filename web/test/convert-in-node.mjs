// Converts presets with the WebAssembly build in node, as the page does, and compares every
// output byte for byte with what the native tool wrote for the same source and product.
// Shows too that the in-memory file system holds nothing but the outputs afterwards: no
// temporary file is left behind.
//
//   node convert-in-node.mjs WASM_DIR NATIVE_DIR PRESET...
// WASM_DIR holds presetconv.js and presetconv.wasm; NATIVE_DIR the native outputs, each the
// source's stem with the target's extension (presetconv convert --to all -o NATIVE_DIR).
import { readFileSync, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, join, resolve } from 'node:path';

const [wasmDir, nativeDir, ...presets] = process.argv.slice(2);
if (!nativeDir || presets.length === 0) {
    console.error('usage: node convert-in-node.mjs WASM_DIR NATIVE_DIR PRESET...');
    process.exit(2);
}
const createPresetConverter = createRequire(import.meta.url)(resolve(wasmDir, 'presetconv.js'));
const module = await createPresetConverter({
    wasmBinary: readFileSync(join(wasmDir, 'presetconv.wasm')),
});
const { FS } = module;
const call = (name, ...args) =>
    JSON.parse(module.ccall(name, 'string', args.map((a) => typeof a), args));

const extensions = { 0x56: '.vxa', 0x57: '.vxb', 0x5a: '.vxc', 0x58: '.vxd' };
FS.mkdir('/in');
FS.mkdir('/out');
let compared = 0;
const faults = [];
for (const preset of presets) {
    const name = basename(preset);
    const stem = name.replace(/\.[^.]*$/, '');
    const source = `/in/${name}`;
    FS.writeFile(source, readFileSync(preset));
    const description = call('web_describe', source);
    if (description.error) {
        faults.push(`${preset}: ${description.error}`);
        continue;
    }
    const targets = Object.keys(extensions)
        .map(Number)
        .filter((product) => product !== description.product.id);
    const destinations = targets.map((product) => `/out/${stem}${extensions[product]}`);
    const answer = call('web_convert', source, destinations.join('\n'));
    for (const output of answer.outputs ?? []) {
        const native = join(nativeDir, basename(output.path));
        if (output.status !== 'written') {
            if (existsSync(native)) {
                faults.push(`${output.path}: ${output.status}: ${output.text}, natively written`);
            }
            continue;
        }
        const bytes = FS.readFile(output.path);
        if (!existsSync(native) || Buffer.compare(Buffer.from(bytes), readFileSync(native))) {
            faults.push(`${output.path}: differs from ${native}`);
        }
        FS.unlink(output.path);
        ++compared;
    }
    if (answer.error) {
        faults.push(`${preset}: ${answer.error}`);
    }
    FS.unlink(source);
}
const left = [...FS.readdir('/in'), ...FS.readdir('/out')].filter((n) => n !== '.' && n !== '..');
if (left.length > 0) {
    faults.push(`left in the file system: ${left.join(', ')}`);
}
for (const fault of faults) {
    console.error(fault);
}
console.log(`${compared} outputs identical to the native ones, ${faults.length} faults`);
process.exit(faults.length === 0 && compared > 0 ? 0 : 1);
