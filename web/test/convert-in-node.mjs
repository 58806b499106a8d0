// Converts presets in node with the page's own code (its library.js on the npm package's module,
// as the page's worker runs them) and compares every output byte for byte with what the native
// tool wrote for the same source and product, and the picture of each conversion with the one
// the tool drew. Shows too that more runs need no more of the WebAssembly's memory than the
// first: nothing the converter handed out is kept once the page lets its presets go. The outputs,
// given many times over under other folders, make a zip by the page's own zip.js, made in many
// slices of the page's thread: every entry unpacked (by fflate) is the native output.
//
//   node convert-in-node.mjs PAGE_DIR NATIVE_DIR PICTURES_DIR PRESET...
// PAGE_DIR is the served page's folder; NATIVE_DIR the native outputs, each the source's stem
// with the target's extension (presetconv convert --to all -o NATIVE_DIR); PICTURES_DIR the
// native pictures, each the output's name with .svg after (presetconv explain --to all --svg
// PICTURES_DIR).
import { existsSync, readFileSync } from 'node:fs';
import { basename, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { unzipSync } from 'fflate';

const [pageDir, nativeDir, picturesDir, ...presets] = process.argv.slice(2);
if (!picturesDir || presets.length === 0) {
    console.error('usage: node convert-in-node.mjs PAGE_DIR NATIVE_DIR PICTURES_DIR PRESET...');
    process.exit(2);
}
const page = (name) => import(pathToFileURL(resolve(pageDir, name)).href);
const presetconv = await page('presetconv.js');
const { PresetLibrary } = await page('library.js');
const { makeZip } = await page('zip.js');
await presetconv.init({ wasm: readFileSync(join(pageDir, 'presetconv.wasm')) });
const given = presets.map((preset) => ({ path: basename(preset), bytes: readFileSync(preset) }));

// Settles a library of every preset, as the page does: the faults, and how many outputs were
// compared; with pictured, each written output's picture too, which it counts.
async function run(pictured = null) {
    let compared = 0;
    let made = 0; // bytes
    const faults = [];
    const library = new PresetLibrary();
    given.forEach((preset) => library.add({ ...preset, bytes: new Uint8Array(preset.bytes) }));
    const written = [];
    await library.settle({
        tell: (answer) => {
            if (answer.error) {
                faults.push(`${answer.path}: ${answer.error}`);
            }
            for (const output of answer.outputs ?? []) {
                const native = join(nativeDir, basename(output.path));
                if (output.status !== 'written') {
                    if (existsSync(native)) {
                        faults.push(`${output.path}: ${output.status}: ${output.text}, natively written`);
                    }
                    continue;
                }
                if (!existsSync(native) || !Buffer.from(output.bytes).equals(readFileSync(native))) {
                    faults.push(`${output.path}: differs from ${native}`);
                }
                made += output.bytes.length;
                ++compared;
                written.push([answer.path, output, native]);
            }
        },
    });
    for (const [path, output] of pictured ? written : []) {
        const native = join(picturesDir, `${basename(output.path)}.svg`);
        const { picture } = await library.explain(path, output.product);
        if (!existsSync(native) || picture !== readFileSync(native, 'utf8')) {
            faults.push(`${output.path}: its picture differs from ${native}`);
        }
        ++pictured.count;
    }
    [...library.presets.keys()].forEach((path) => library.forget(path));
    return { compared, faults, made: Math.max(made, 1), written };
}

// Run again until the outputs made since outweigh the memory the first run left: had the
// converter kept them, the memory would have grown.
const pictured = { count: 0 };
const { compared, faults, made, written } = await run(pictured);
const memory = await presetconv.memoryBytes();
let runs = 1;
for (let since = 0; since <= memory; since += made, ++runs) {
    if ((await run()).compared !== compared) {
        faults.push(`run ${runs + 1} compared other outputs`);
        break;
    }
}
if ((await presetconv.memoryBytes()) > memory) {
    faults.push(`${runs} runs took the memory from ${memory} to ${await presetconv.memoryBytes()} bytes`);
}
// A zip of thousands of entries, as a large library's, made a slice at a time; and none once
// stopped.
const copies = Math.ceil(5000 / Math.max(written.length, 1));
const entries = Array.from({ length: copies }, (_, copy) =>
    written.map(([, output, native]) => ({ name: `Copy ${copy}/${output.path}`, bytes: output.bytes, native }))).flat();
let pauses = 0;
const zip = await makeZip(entries, { pause: async () => ++pauses });
const unpacked = unzipSync(new Uint8Array(await zip.arrayBuffer()));
const zipped = entries.filter(({ name, native }) => Buffer.from(unpacked[name] ?? []).equals(readFileSync(native)));
if (zipped.length !== entries.length || Object.keys(unpacked).length !== entries.length || pauses < 2) {
    faults.push(`the zip of ${entries.length} outputs in ${pauses} slices holds ${zipped.length} of them whole, ` +
        `${Object.keys(unpacked).length} entries`);
}
pauses = 0;
if ((await makeZip(entries, { pause: async () => ++pauses, stop: () => pauses > 1 })) !== null) {
    faults.push('a zip stopped while it is made is made all the same');
}
for (const fault of faults) {
    console.error(fault);
}
console.log(`${compared} outputs and ${pictured.count} pictures identical to the native ones, ` +
    `nothing kept over ${runs} runs, a zip of ${entries.length} of them, ${faults.length} faults`);
process.exit(faults.length === 0 && compared > 0 && pictured.count === compared ? 0 : 1);
