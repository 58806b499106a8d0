// The package, installed from its tarball, against the native tool: every preset of the folder
// PRESETCONV_TEST_PRESETS is converted to every product, described and explained, and each
// answer compared with what the tool PRESETCONV_TOOL writes and tells for the same file: its
// plain form, which converts as ConvertPreset does, `info --json` and `explain`. EXAMPLE names
// a valid preset of 0x57 for the failures' table.
//
//   PRESETCONV_TOOL=... PRESETCONV_TEST_PRESETS=... PRESETCONV_EXAMPLE=... node --test
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { codes, convert, describe, explain, PresetconvError, version } from 'presetconv';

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
    try {
        converted = await convert(data, product, path);
    } catch (error) {
        assert.ok(error instanceof PresetconvError, error);
        if (error.code === codes.REFUSED) {
            kinds.add('refused');
            assert.equal(plain.stdout, `${copy}: skipped: ${error.text}\nnothing was written\n`);
            assert.deepEqual(explained, [`  does not convert: ${error.text}`]);
        } else {
            kinds.add('failed');
            assert.equal(error.code, codes.OTHER);
            assert.equal(plain.status, 1);
            // The tool tells what the rule needed where it says, else the library's text.
            assert.ok(plain.stderr.includes(error.detail ?? error.text), plain.stderr);
            assert.ok(!existsSync(copy));
        }
        return;
    }
    kinds.add('converted');
    assert.equal(plain.status, 0, plain.stderr);
    assert.deepEqual(Buffer.from(converted), readFileSync(copy));
    const lines = (await explain(data, product, path)).split('\n').slice(0, -1);
    assert.deepEqual(lines, explained.map((line) => line.slice(2)));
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
                assert.ok([codes.FILE, codes.PRESET, codes.OTHER].includes(error.code), name);
                assert.ok(described.error.includes(error.text), `${name}: ${error.text}`);
                const place = toolPlace(described.error);
                if (place !== undefined) {
                    assert.deepEqual(error.place, place, `${name}: ${described.error}`);
                }
                continue;
            }
            assert.deepEqual(await describe(data, path), described, name);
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

test('failures carry the code, the text and the place', { skip: !example }, async () => {
    const bytes = readFileSync(example);
    const cases = [
        ['cut short', bytes.subarray(0, 100), 0x58, codes.PRESET,
         'A SysEx message was not formatted correctly', { message: 2, offset: 30 }],
        ['no bytes', new Uint8Array(0), 0x58, codes.PRESET,
         'A SysEx message was not formatted correctly', { message: 1, offset: 0 }],
        ['a product of no model', bytes, 0x59, codes.ARGUMENT,
         '0x59 is not a product of the family (0x56, 0x57, 0x58, 0x5A)', null],
    ];
    for (const [name, data, product, code, text, place] of cases) {
        const error = await failure(convert(data, product));
        assert.ok(error instanceof PresetconvError, name);
        assert.deepEqual([error.code, error.text, error.message, error.place, error.detail],
                         [code, text, text, place, null], name);
    }
    for (const [data, product] of [['text', 0x57], [bytes, '0x57']]) {
        assert.ok((await failure(convert(data, product))) instanceof TypeError);
    }
    // An ArrayBuffer and a view of part of one serve as well as a Uint8Array.
    const copy = await convert(bytes, 0x58);
    const padded = new Uint8Array(bytes.length + 2);
    padded.set(bytes, 1);
    assert.deepEqual(await convert(padded.subarray(1, bytes.length + 1), 0x58), copy);
    assert.deepEqual(await convert(new Uint8Array(bytes).buffer, 0x58), copy);
});

test('version', async () => {
    assert.match(await version(), /^\d+\.\d+\.\d+$/);
});
