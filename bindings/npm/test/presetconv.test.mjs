// The package, installed from its tarball, against the native tool: every preset of the folder
// PRESETCONV_TEST_PRESETS is converted to every product, described and explained (in words,
// as its document and as its picture), and each answer compared with what the tool
// PRESETCONV_TOOL writes and tells for the same file: its plain form, which converts as
// ConvertPreset does, `info --json` and `explain` (with --json and --svg). EXAMPLE names
// a valid preset of 0x57 for the failures' table.
//
//   PRESETCONV_TOOL=... PRESETCONV_TEST_PRESETS=... PRESETCONV_EXAMPLE=... node --test
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
    codes, convert, converts, describe, explain, init, memoryBytes, nameKind, open, passedOver, plan,
    PresetconvError, PresetconvRefusal, products, read, RECORD_NAME, version,
} from 'presetconv';

const tool = process.env.PRESETCONV_TOOL;
const presets = process.env.PRESETCONV_TEST_PRESETS;
const example = process.env.PRESETCONV_EXAMPLE;
const extensions = { 0x56: '.vxa', 0x57: '.vxb', 0x58: '.vxd', 0x5a: '.vxc' };
const hex = (product) => `0x${product.toString(16).toUpperCase()}`;

// The largest preset's description runs to megabytes.
const run = (...args) => spawnSync(tool, args, { encoding: 'utf8', maxBuffer: 1 << 28 });

// Where the tool says reading stopped: { message, offset }, null when the file holds another
// number of messages than nine, undefined when it names no place. Data after the ninth message
// is the tenth's.
function toolPlace(text) {
    const message = text.match(/\(message (\d+)(?: of \d+)?, from byte (\d+)[:)]/);
    const after = text.match(/\(data after the ninth message at byte (\d+)\)/);
    if (message) {
        return { message: Number(message[1]), offset: Number(message[2]) };
    }
    if (after) {
        return { message: 10, offset: Number(after[1]) };
    }
    return /\(the file holds \d+ messages?; a preset has/.test(text) ? null : undefined;
}

async function failure(promise) {
    try {
        await promise;
    } catch (error) {
        return error;
    }
    assert.fail('no failure');
}

async function checkConversion(path, data, product, work, kinds) {
    const copy = join(work, `copy${extensions[product]}`);
    rmSync(copy, { force: true });
    const plain = run(path, copy);
    const explained = run('explain', '--to', hex(product), path).stdout.split('\n').slice(1, -1);
    let converted;
    const verdict = await converts(data, product, path);
    // A preset opened once answers as the functions do for its bytes.
    const opened = await open(data, path);
    let again;
    try {
        assert.equal(opened.converts(product), verdict);
        again = opened.convert(product);
    } catch (error) {
        again = error;
    } finally {
        opened.free();
    }
    try {
        converted = await convert(data, product, path);
        assert.deepEqual(again, converted);
    } catch (error) {
        assert.deepEqual([again.name, again.told], [error.name, error.told]);
        assert.ok(error instanceof PresetconvError, error);
        // converts says no exactly where convert fails.
        assert.equal(verdict, false);
        assert.equal(error.code, Object.keys(codes).find((name) => codes[name] === error.number));
        assert.equal(error instanceof PresetconvRefusal, error.code === 'REFUSED');
        assert.ok(error.told);
        if (error.code === 'REFUSED') {
            kinds.add('refused');
            assert.equal(plain.stdout, `${copy}: skipped: ${error.text}\nnothing was written\n`);
            assert.deepEqual(explained, [`  does not convert: ${error.text}`]);
        } else {
            kinds.add('failed');
            assert.equal(error.code, 'OTHER');
            assert.equal(plain.status, 1);
            // The tool tells what the rule needed where it says, else the library's text.
            assert.ok(plain.stderr.includes(error.detail ?? error.text), plain.stderr);
            assert.ok(!existsSync(copy));
        }
        return;
    }
    kinds.add('converted');
    assert.equal(verdict, true);
    assert.equal(plain.status, 0, plain.stderr);
    assert.deepEqual(Buffer.from(converted), readFileSync(copy));
    const lines = (await explain(data, product, path)).split('\n').slice(0, -1);
    assert.deepEqual(lines, explained.map((line) => line.slice(2)));
    // The document and the picture are the tool's: the same members, the same bytes.
    const picture = join(work, 'picture.svg');
    const document = run('explain', '--json', '--svg', picture, '--to', hex(product), path);
    assert.equal(document.status, 0, document.stderr);
    assert.deepEqual(await explain(data, product, path, { form: 'json' }),
        JSON.parse(document.stdout)[0].explanation);
    assert.equal(await explain(data, product, path, { form: 'svg' }), readFileSync(picture, 'utf8'));
}

test('converts, describes and explains as the native tool', { skip: !tool || !presets }, async () => {
    const work = mkdtempSync(join(tmpdir(), 'presetconv-'));
    const kinds = new Set();
    try {
        for (const name of readdirSync(presets).sort()) {
            const path = join(presets, name);
            const data = readFileSync(path);
            const described = JSON.parse(run('info', '--json', path).stdout)[0];
            if (described.error) {
                kinds.add('unreadable');
                const error = await failure(convert(data, 0x57, path));
                assert.ok(['FILE', 'PRESET', 'OTHER'].includes(error.code), name);
                assert.equal(error.told, described.error);
                assert.ok(described.error.includes(error.text), `${name}: ${error.text}`);
                const place = toolPlace(described.error);
                if (place !== undefined) {
                    assert.deepEqual(error.place, place, `${name}: ${described.error}`);
                }
                continue;
            }
            assert.deepEqual(await describe(data, path), described, name);
            assert.equal(await describe(data, path, { form: 'text' }), run('info', path).stdout, name);
            for (const product of [0x56, 0x57, 0x58, 0x5a]) {
                await checkConversion(path, data, product, work, kinds);
            }
        }
    } finally {
        rmSync(work, { recursive: true, force: true });
    }
    // The presets reach every kind of answer.
    assert.deepEqual([...kinds].sort(), ['converted', 'failed', 'refused', 'unreadable']);
});

test('failures carry the code, the text, the place and the told', { skip: !example }, async () => {
    const bytes = readFileSync(example);
    const cases = [
        ['cut short', bytes.subarray(0, 100), 'PRESET',
         'A SysEx message was not formatted correctly', { message: 2, offset: 30 }],
        ['no bytes', new Uint8Array(0), 'PRESET',
         'A SysEx message was not formatted correctly', { message: 1, offset: 0 }],
    ];
    for (const [name, data, code, text, place] of cases) {
        const error = await failure(convert(data, 0x58));
        assert.ok(error instanceof PresetconvError, name);
        assert.deepEqual([error.code, error.number, error.text, error.message, error.place, error.detail],
                         [code, codes[code], text, text, place, null], name);
        assert.match(error.told, /^is not a (valid )?preset file: /);
    }
    // An ArrayBuffer and a view of part of one serve as well as a Uint8Array.
    const copy = await convert(bytes, 0x58);
    const padded = new Uint8Array(bytes.length + 2);
    padded.set(bytes, 1);
    assert.deepEqual(await convert(padded.subarray(1, bytes.length + 1), 0x58), copy);
    assert.deepEqual(await convert(new Uint8Array(bytes).buffer, 0x58), copy);
    assert.deepEqual(await convert(new DataView(padded.buffer, 1, bytes.length), 0x58), copy);
});

test('an opened preset gives its product, and is freed once', { skip: !example }, async () => {
    const preset = await open(readFileSync(example), 'Lead.vxb');
    assert.equal(preset.product, 0x57);
    assert.match(preset.describe({ form: 'text' }), /^Lead\.vxb\n/);
    assert.throws(() => preset.describe({ form: 'xml' }), RangeError);
    assert.throws(() => preset.describe({ form: 'svg' }), RangeError);
    assert.throws(() => preset.explain(0x56, { form: 'xml' }), RangeError);
    assert.match(preset.explain(0x56, { form: 'svg' }), /^<svg xmlns="http:\/\/www.w3.org\/2000\/svg"/);
    assert.throws(() => preset.convert(0x59), RangeError);
    preset.free();
    preset.free();
    for (const call of [() => preset.product, () => preset.convert(0x56), () => preset.explain(0x56)]) {
        assert.throws(call, TypeError);
    }
});

// A Blob that counts the bytes read of it.
function countedBlob(parts) {
    const blob = new Blob(parts);
    const counted = { blob, read: 0 };
    const slice = blob.slice.bind(blob);
    blob.slice = (from, to) => {
        counted.read += Math.min(to, blob.size) - from;
        return slice(from, to);
    };
    return counted;
}

test('read takes of a file what reading a preset takes, and no more', { skip: !example }, async () => {
    const bytes = readFileSync(example);
    const zeros = new Uint8Array(300 * 1024 * 1024);
    // A large preset, more than the first piece read: read whole.
    const large = readdirSync(presets ?? '.').find((name) => name === 'largest.vxb');
    const cases = [
        ['a preset', [bytes], bytes.length, bytes.length],
        ['no bytes', [], 0, 0],
        ['300 MB of zeros', [zeros], 1, 1024 * 1024],
        // Reading takes the byte after the ninth message, which it fails at.
        ['a preset and 300 MB of zeros', [bytes, zeros], bytes.length + 1, 1024 * 1024],
    ];
    if (large) {
        const largest = readFileSync(join(presets, large));
        cases.push(['the largest preset', [largest], largest.length, 2 * largest.length]);
    }
    for (const [name, parts, taken, most] of cases) {
        const counted = countedBlob(parts);
        const got = await read(counted.blob);
        assert.equal(got.length, taken, name);
        assert.deepEqual(Buffer.from(got), Buffer.concat(parts.map((part) => Buffer.from(part))).subarray(0, taken), name);
        assert.ok(counted.read <= most, `${name}: ${counted.read} bytes read`);
    }
    // What read gives fails as the whole file does.
    const whole = new Uint8Array(bytes.length + 5000);
    whole.set(bytes);
    assert.equal((await failure(convert(await read(new Blob([whole])), 0x58))).told,
        (await failure(convert(whole, 0x58))).told);
    await assert.rejects(read(bytes), TypeError);
});

test('every product but the four is refused, as JavaScript refuses a value', { skip: !example }, async () => {
    const bytes = readFileSync(example);
    // Values a 32-bit integer would cut to 0x57, and others of no model.
    const ranged = [[2 ** 32 + 0x57, `${2 ** 32 + 0x57}`], [-(2 ** 32) + 0x57, `${-(2 ** 32) + 0x57}`],
        [2 ** 40, `${2 ** 40}`], [0x59, '0x59'], [0, '0x00'], [-1, '-1'], [0x157, '343']];
    for (const call of [convert, converts, explain]) {
        for (const [product, shown] of ranged) {
            const error = await failure(call(bytes, product));
            assert.ok(error instanceof RangeError, `${call.name} ${product}`);
            assert.deepEqual([error.code, error.number, error.message],
                             ['ARGUMENT', codes.ARGUMENT, `${shown} is not a product of the family (0x56, 0x57, 0x58, 0x5A)`]);
        }
        for (const product of ['0x57', 87.5, null, undefined, 87n, NaN]) {
            const error = await failure(call(bytes, product));
            assert.ok(error instanceof TypeError, `${call.name} ${String(product)}`);
            assert.equal(error.code, 'ARGUMENT');
        }
    }
    for (const data of ['text', [0xf0], null, 17]) {
        assert.ok((await failure(convert(data, 0x57))) instanceof TypeError);
    }
});

test('products and a plan', { skip: !example }, async () => {
    assert.deepEqual((await products()).map((row) => [row.id, row.hex, row.extension, row.text]), [
        [0x56, '0x56', '.vxa', '0x56 (.vxa)'], [0x57, '0x57', '.vxb', '0x57 (.vxb)'],
        [0x58, '0x58', '.vxd', '0x58 (.vxd)'], [0x5a, '0x5A', '.vxc', '0x5A (.vxc)'],
    ]);
    const bytes = readFileSync(example);
    const entries = await plan([
        { path: 'pads/Lead.vxb', bytes },
        { path: 'pads/Broken.vxb', bytes: new Uint8Array([0]) },
        { path: 'Lead.vxb', bytes: bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length), products: 'vxa,0x58' },
    ], ['pads/Lead.vxd']);
    assert.deepEqual(entries.map((entry) => entry.path), ['pads/Lead.vxb', 'pads/Broken.vxb', 'Lead.vxb']);
    const outputs = Object.fromEntries(entries.flatMap((entry) => entry.outputs ?? [])
        .map((output) => [output.path, [output.status, output.text]]));
    assert.deepEqual(outputs['pads/Lead.vxa'], ['written', 'for 0x56 (.vxa)']);
    assert.equal(outputs['pads/Lead.vxd'][0], 'skipped');
    assert.deepEqual(Object.keys(outputs).filter((path) => !path.startsWith('pads/')).sort(), ['Lead.vxa', 'Lead.vxd']);
    assert.match(entries[1].error, /does not begin with a SysEx message/);
});

// The decisions a report's lines tell: [path, status, text, line] per output and per failure,
// the failures last, as the tool tells them on its standard error.
function decisionsOf(lines) {
    const decisions = [];
    for (const line of lines) {
        let match = /^(?:.+ -> )?(.+?): (skipped): (.+)$/.exec(line) ?? /^.+ -> (.+?): (?:written|updated), (for .+)$/.exec(line);
        if (match) {
            decisions.push(match[3] === undefined ? [match[1], 'written', match[2], line] : [match[1], match[2], match[3], line]);
        } else if ((match = /^presetconv: (.+?): (.+)$/.exec(line))) {
            decisions.push([match[1], 'failed', match[2], line]);
        }
    }
    return [...decisions.filter((d) => d[1] !== 'failed'), ...decisions.filter((d) => d[1] === 'failed')];
}

// What is done to a library between the tool's first run over it and the second.
const changes = {
    nothing: () => {},
    'source edited': (lib) => assert.equal(run(join(presets, 'studio-hall.vxa'), join(lib, 'Pad.vxc')).status, 0),
    'output edited by hand': (lib) => copyFileSync(join(presets, 'stage-lead.vxb'), join(lib, 'Pad.vxb')),
    'record damaged': (lib) => {
        const text = readFileSync(join(lib, RECORD_NAME), 'utf8');
        const at = text.indexOf('\t', text.indexOf('\noutput\t') + 1) - 1; // the name's last letter
        writeFileSync(join(lib, RECORD_NAME), `${text.slice(0, at)}z${text.slice(at + 1)}`);
    },
};

test('a plan given the record of the tool decides as its next run does', { skip: !tool }, async () => {
    for (const [change, named] of [['nothing'], ['source edited'], ['output edited by hand'], ['output edited by hand', 'lib/Pad.vxc'], ['record damaged']]) {
        const work = mkdtempSync(join(tmpdir(), 'presetconv-record-'));
        try {
            const lib = join(work, 'lib');
            const runTool = (...args) => spawnSync(tool, ['convert', '--to', 'all', '-j', '1', ...args], { cwd: work, encoding: 'utf8' });
            mkdirSync(lib);
            copyFileSync(join(presets, 'ambient-pad.vxc'), join(lib, 'Pad.vxc'));
            assert.equal(runTool('-q', 'lib').status, 0);
            changes[change](lib);
            const files = [];
            for (const name of readdirSync(lib).sort()) {
                if (await nameKind(name) === 'preset') {
                    files.push({ path: `lib/${name}`, bytes: readFileSync(join(lib, name)) });
                }
            }
            const record = { folder: 'lib', bytes: readFileSync(join(lib, RECORD_NAME)) };
            const inRun = (file) => named === undefined || file.path === named;
            const entries = await plan(files.filter(inRun), files.filter((file) => !inRun(file)), { records: [record] });
            const outputs = entries.flatMap((entry) => entry.outputs ?? []);
            const planned = [...outputs.map((o) => [o.path, o.status, o.text, o.line]), ...decisionsOf(entries.problems)];
            const told = runTool(named ?? 'lib');
            const native = decisionsOf(`${told.stdout}${told.stderr}`.split('\n'));
            assert.ok(native.length > 0, change);
            assert.deepEqual(planned, native, `${change}${named ? `, ${named} named` : ''}`);
        } finally {
            rmSync(work, { recursive: true, force: true });
        }
    }
});

test('input of hundreds of megabytes that is no preset is told without being copied', { skip: !example }, async () => {
    const before = await memoryBytes();
    const zeros = new Uint8Array(300 * 1024 * 1024);
    const error = await failure(convert(zeros, 0x57));
    assert.equal(error.told, 'is not a preset file: it does not begin with a SysEx message: A SysEx message was not formatted correctly');
    const example = readFileSync(process.env.PRESETCONV_EXAMPLE);
    const tail = new Uint8Array(300 * 1024 * 1024);
    tail.set(example);
    const after = await failure(convert(tail, 0x57));
    assert.match(after.told, /\(data after the ninth message at byte \d+\)$/);
    // A copy of the start alone: the memory holds nothing near the input's size.
    assert.ok(await memoryBytes() - before < 16 * 1024 * 1024, `${await memoryBytes()} after ${before}`);
});

test('the memory does not grow over 10,000 calls of every function', { skip: !example }, async () => {
    const bytes = readFileSync(example);
    const broken = bytes.subarray(0, 100);
    const calls = [
        () => convert(bytes, 0x58), () => converts(bytes, 0x56), () => describe(bytes, 'x.vxb'),
        () => explain(bytes, 0x5a), () => plan([{ path: 'a/x.vxb', bytes }], ['a/x.vxa']),
        () => products(), () => version(), () => convert(broken, 0x58).catch((e) => e),
        () => convert(bytes, 0x59).catch((e) => e),
        async () => {
            const preset = await open(bytes);
            preset.convert(0x5a);
            preset.describe({ form: 'text' });
            preset.free();
        },
        () => read(new Blob([bytes])),
    ];
    const round = async () => {
        for (const call of calls) {
            await call();
        }
    };
    for (let i = 0; i < 100; ++i) {
        await round(); // the memory's first growth
    }
    const before = await memoryBytes();
    for (let i = 0; i < 10000; ++i) {
        await round();
    }
    assert.equal(await memoryBytes(), before);
});

test('names as the tool takes a folder\'s files, and its note of what macOS left', async () => {
    const kinds = [
        ['Pad.vxa', false, 'preset'], ['LEAD.VXB', false, 'preset'], ['.vxa', false, 'other'],
        ['._Pad.vxa', false, 'mac-metadata'], ['._notes.txt', false, 'other'], ['notes.txt', false, 'other'],
        ['__MACOSX', true, 'mac-metadata'], ['__MACOSX', false, 'other'], ['Live', true, 'other'],
    ];
    for (const [name, folder, kind] of kinds) {
        assert.equal(await nameKind(name, { folder }), kind, `${name}${folder ? '/' : ''}`);
    }
    assert.equal(await passedOver(2, 1),
        'passed over 2 files and 1 folder that macOS leaves beside what it copies (._NAME, __MACOSX): they hold no presets');
    assert.equal(await passedOver(0, 0), '');
    await assert.rejects(passedOver(-1, 0), RangeError);
    await assert.rejects(nameKind(null), TypeError);
});

test('version', async () => {
    assert.match(await version(), /^\d+\.\d+\.\d+$/);
});
