// The page's presets, held as bytes, planned as the tool plans a folder and converted on the npm
// package's face of the C API: what the page's worker does with them, apart from its messages,
// so that the page's node tests run the very code the page runs.
import { groupOf, toolOrder } from './groups.js';
import * as presetconv from './presetconv.js';
import { crc32 } from './zip.js';

// The line the tool reports of a file that failed, in the form of all its failures' lines: the
// words of the converter's failure (told) after the file's name.
function failureLine(path, told) {
    return `presetconv: ${path}: ${told}`;
}

// The failure's words as the tool tells them.
function toldOf(error) {
    return error.told ?? error.message ?? `${error}`;
}

export class PresetLibrary {
    // By path, in the order added: {path, group, bytes, targets (its own, or undefined), made:
    // Map(product -> {path, status, text}), shown (the answer the page was last told), opened (a
    // presetconv.Preset, or why it cannot be read, once asked), unreadable (why a file that
    // came could not even be looked at)}.
    presets = new Map();
    #targetsForAll = 'all';
    // The groups a change touched since they were last planned.
    #changed = new Set();
    // The records of the tool's outputs given, by path: their bytes.
    #records = new Map();
    // What the last plan said of records it could not use, in the tool's words.
    problems = [];

    // Whether the file at the path is a folder's record of the tool's outputs.
    static isRecord(path) {
        return path.slice(path.lastIndexOf('/') + 1) === presetconv.RECORD_NAME;
    }

    // Keeps the record of the tool's outputs in the path's folder, in place of one of its path.
    // Given one, every preset is planned by the records, as the tool plans them.
    addRecord({ path, bytes }) {
        this.#records.set(path, bytes);
        this.#changeAll();
    }

    #changeAll() {
        for (const preset of this.presets.values()) {
            this.#changed.add(preset.group);
        }
    }

    // Keeps a preset, in place of one of its path.
    add({ path, bytes, unreadable }) {
        this.forget(path);
        const group = groupOf(path);
        this.presets.set(path, { path, group, bytes, made: new Map(), unreadable });
        this.#changed.add(group);
    }

    forget(path) {
        if (this.#records.delete(path)) {
            this.#changeAll();
        }
        const preset = this.presets.get(path);
        if (preset) {
            this.presets.delete(path);
            preset.opened?.preset?.free();
            this.#changed.add(preset.group);
        }
    }

    get targetsForAll() {
        return this.#targetsForAll;
    }

    // The products every preset without its own is converted to, as `--to` takes them.
    set targetsForAll(targets) {
        if (targets !== this.#targetsForAll) {
            this.#targetsForAll = targets;
            this.#changeAll();
        }
    }

    // A preset's own products, or undefined for those chosen for all.
    setTargets(path, targets) {
        const preset = this.presets.get(path);
        if (preset && preset.targets !== targets) {
            preset.targets = targets;
            this.#changed.add(preset.group);
        }
    }

    // The preset opened by the converter, once: {preset}, or {error} saying why it cannot be read.
    async opened(preset) {
        if (preset.unreadable !== undefined) {
            return { error: preset.unreadable };
        }
        if (preset.opened === undefined) {
            try {
                preset.opened = { preset: await presetconv.open(preset.bytes, preset.path) };
            } catch (error) {
                preset.opened = { error: toldOf(error) };
            }
        }
        return preset.opened;
    }

    // The preset converted to the product: {bytes}, or {text} saying why not.
    async convert(preset, product) {
        const { preset: opened, error } = await this.opened(preset);
        if (error !== undefined) {
            return { text: error };
        }
        try {
            return { bytes: opened.convert(product) };
        } catch (failure) {
            return { text: toldOf(failure) };
        }
    }

    // What the preset holds, as `presetconv info` tells it: {text}, or {error}.
    async describe(path) {
        const preset = this.presets.get(path);
        const { preset: opened, error } = preset ? await this.opened(preset) : { error: 'is no longer there' };
        if (error !== undefined) {
            return { error };
        }
        try {
            return { text: opened.describe({ form: 'text' }) };
        } catch (failure) {
            return { error: toldOf(failure) };
        }
    }

    // What converting the preset changes, one line per change, as `presetconv explain` tells it,
    // and its picture, the SVG text `presetconv explain --svg` writes: {lines, picture}; the
    // refusal's words the one line of a preset that does not convert, with no picture; or
    // {error}.
    async explain(path, product) {
        const preset = this.presets.get(path);
        const { preset: opened, error } = preset ? await this.opened(preset) : { error: 'is no longer there' };
        if (error !== undefined) {
            return { error };
        }
        try {
            const lines = opened.explain(product).split('\n');
            lines.pop(); // each line ends in a newline
            return { lines, picture: opened.explain(product, { form: 'svg' }) };
        } catch (failure) {
            return failure instanceof presetconv.PresetconvRefusal ? { lines: [toldOf(failure)] } : { error: toldOf(failure) };
        }
    }

    // Plans the run over every preset, as the tool plans a folder (each output beside its
    // source, one sound per folder and stem, nothing written twice; by the records of the tool's
    // outputs where a folder held one, and then problems says what of them could not be used),
    // writes what is new and
    // hands each preset whose answer changed to tell(answer, transfer) as it comes: {path, error
    // and line (when it cannot be read), summary, outputs: [{path, product, status, text, line,
    // bytes and crc (its crc32, when newly written)}]}, each line what the tool reports. Only the
    // groups a change touched are planned again, and an output a preset wrote already is kept.
    // Between presets it awaits pace(done, total), and stops when stop() says so. Returns false
    // when stopped before every change was told.
    async settle({ tell, pace = async () => {}, stop = () => false }) {
        const changed = this.#changed;
        this.#changed = new Set();
        const ordered = [...this.presets.values()]
            .filter((p) => p.unreadable === undefined && changed.has(p.group))
            .sort(toolOrder);
        // Every record goes to every plan: a folder whose record is not given has none.
        const records = [...this.#records].map(([path, bytes]) => ({ folder: path.slice(0, Math.max(path.lastIndexOf('/'), 0)), bytes }));
        const answers = await presetconv.plan(
            ordered.map(({ path, bytes, targets }) => ({ path, bytes, products: targets ?? this.targetsForAll })),
            [],
            { records },
        );
        this.problems = answers.problems;
        const changes = [];
        for (const preset of this.presets.values()) {
            if (preset.unreadable !== undefined && preset.shown === undefined) {
                changes.push({ preset, answer: { path: preset.path, error: preset.unreadable } });
            }
        }
        ordered.forEach((preset, i) => {
            const answer = answers[i];
            const shown = JSON.stringify(answer);
            if (shown !== preset.shown) {
                changes.push({ preset, answer, shown });
            }
        });
        let done = 0;
        await pace(done, changes.length);
        for (const { preset, answer, shown } of changes) {
            if (stop()) {
                // What is not told yet is planned again the next time.
                changed.forEach((group) => this.#changed.add(group));
                return false;
            }
            const made = new Map();
            const transfer = [];
            const outputs = [];
            for (const output of answer.outputs ?? []) {
                if (output.status !== 'written') {
                    outputs.push(output);
                    continue;
                }
                const kept = preset.made.get(output.product);
                if (kept?.path === output.path) {
                    made.set(output.product, kept);
                    outputs.push({ ...output, ...kept });
                    continue;
                }
                const { bytes, text } = await this.convert(preset, output.product);
                const result = { path: output.path, status: bytes ? 'written' : 'failed', text: bytes ? output.text : text };
                made.set(output.product, result);
                if (bytes) {
                    transfer.push(bytes.buffer);
                    outputs.push({ ...output, ...result, bytes, crc: crc32(bytes) });
                } else {
                    outputs.push({ ...output, ...result, line: failureLine(output.path, text) });
                }
            }
            preset.made = made;
            preset.shown = shown ?? null;
            const line = answer.error !== undefined ? failureLine(preset.path, answer.error) : undefined;
            tell({ path: preset.path, error: answer.error, line, summary: answer.preset, outputs }, transfer);
            await pace(++done, changes.length);
        }
        return true;
    }
}
