// The page's WebAssembly in node, over its C API as the page's worker calls it: the plan of a
// run over presets given by their paths and bytes, and a preset converted to a product.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

const kCellBytes = 4;
const kErrorTold = 20; // presetconv_error {code, text, message, offset, detail, told}

export async function loadConverter(wasmDir) {
    const create = createRequire(import.meta.url)(resolve(wasmDir, 'presetconv.js'));
    const m = await create({ wasmBinary: readFileSync(join(wasmDir, 'presetconv.wasm')) });
    const outCell = m._malloc(3 * kCellBytes);
    const sizeCell = outCell + kCellBytes;
    const errorCell = sizeCell + kCellBytes;
    const pointerAt = (address) => m.HEAPU32[address / kCellBytes];
    const textAt = (address) =>
        Buffer.from(m.HEAPU8.subarray(address, m.HEAPU8.indexOf(0, address))).toString();
    const put = (bytes) => {
        const address = m._malloc(Math.max(bytes.length, 1));
        m.HEAPU8.set(bytes, address);
        return address;
    };
    // The failure's words as the tool tells them, its error freed; null for none.
    const failure = (code) => {
        if (code === 0) {
            return null;
        }
        const error = pointerAt(errorCell);
        const text = textAt(pointerAt(error + kErrorTold));
        m._presetconv_free(error);
        return text;
    };
    const check = (code) => {
        const text = failure(code);
        if (text !== null) {
            throw new Error(text);
        }
    };
    return {
        // The memory the WebAssembly has, which only grows.
        memory: () => m.HEAPU8.length,
        // The plan's document for presets [{path, bytes}], each to every other product.
        plan(presets) {
            check(m._presetconv_plan_new(outCell, errorCell));
            const plan = pointerAt(outCell);
            const types = ['number', 'string', 'number', 'number', 'string', 'number'];
            for (const { path, bytes } of presets) {
                const data = put(bytes);
                const code = m.ccall('presetconv_plan_add', 'number', types, [
                    plan, path, data, bytes.length, 'all', errorCell,
                ]);
                m._free(data);
                check(code);
            }
            check(m._presetconv_plan_decide(plan, outCell, errorCell));
            m._presetconv_free(plan);
            const json = pointerAt(outCell);
            const document = JSON.parse(textAt(json));
            m._presetconv_free(json);
            return document;
        },
        // The preset at path converted to the product: {bytes}, or {text} saying why not.
        convert(path, bytes, product) {
            const data = put(bytes);
            const types = ['number', 'number', 'string', 'number', 'number'];
            const opened = failure(
                m.ccall('presetconv_open', 'number', types, [data, bytes.length, path, outCell, errorCell]),
            );
            m._free(data);
            if (opened !== null) {
                return { text: opened };
            }
            const preset = pointerAt(outCell);
            const text = failure(m._presetconv_convert(preset, product, outCell, sizeCell, errorCell));
            m._presetconv_free(preset);
            if (text !== null) {
                return { text };
            }
            const address = pointerAt(outCell);
            const converted = Buffer.from(m.HEAPU8.slice(address, address + pointerAt(sizeCell)));
            m._presetconv_free(address);
            return { bytes: converted };
        },
    };
}
