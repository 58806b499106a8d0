// The page in a real browser: the system's chromium, headless, driven by playwright-core. Against
// the served page and against the self-contained file it uploads presets and compares every
// output, byte for byte, and every description and explanation with what the native tool gives
// for the same file; drops a folder with folders inside and checks the zip's entries and bytes;
// uploads damaged files and files that are no presets and checks the error shown, and a preset
// whose name has an accent; and runs the npm package in a page, its WebAssembly from another
// origin. Explains conversions and checks each picture against the tool's, its boxes' parameters
// on hover and focus, and that the largest preset's picture fits a phone (and how long it takes
// to draw). Takes the screenshots of the page in docs/web.md and of a picture in docs/manual.md.
//
//   node browser-test.mjs --presetconv TOOL --site DIR --single FILE --npm TARBALL --presets DIR
//                         --refusing PRESET --largest PRESET --work DIR [--screenshot PNG]
//                         [--picture PNG]
// TOOL is the native presetconv, DIR (--site) the served page's folder, FILE the self-contained
// page, TARBALL the npm package, --presets a folder of presets (none of which fails to convert),
// --refusing a preset two products refuse, --largest the largest preset the format allows (whose
// copy for 0x5A cannot be written), --work a scratch folder.
// The browser is PRESETCONV_CHROMIUM, or chromium found on the PATH.
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { basename, dirname, join, relative, resolve } from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import { unzipSync, zipSync } from 'fflate';
import { launchChromium, parseOptions, serve, settled } from './browser.mjs';

const options = parseOptions(
    'node browser-test.mjs --presetconv TOOL --site DIR --single FILE --npm TARBALL --presets DIR ' +
        '--refusing PRESET --largest PRESET --work DIR [--screenshot PNG] [--picture PNG]',
    ['presetconv', 'site', 'single', 'npm', 'presets', 'refusing', 'largest', 'work'],
);
const tool = resolve(options.presetconv);
const work = resolve(options.work);
const presetsDir = resolve(options.presets);

let failures = 0;
function check(condition, what) {
    if (!condition) {
        ++failures;
        console.error(`FAILED: ${what}`);
    }
}

// Two texts that must be the same; where they are not, the first line that differs is shown.
function checkSame(actual, expected, what) {
    if (actual === expected) {
        return;
    }
    const actualLines = String(actual).split('\n');
    const expectedLines = String(expected).split('\n');
    let line = 0;
    while (actualLines[line] === expectedLines[line]) {
        ++line;
    }
    check(false, `${what}\n  line ${line + 1} in the page: ${JSON.stringify(actualLines[line])}` +
        `\n  line ${line + 1} from the tool: ${JSON.stringify(expectedLines[line])}`);
}

function native(args, cwd) {
    try {
        return execFileSync(tool, args, { cwd, encoding: 'utf8' });
    } catch (error) {
        // check and explain end with status 1 for what they report; any other end is the
        // tool's failure, not an answer to compare with
        if (error.status === 1) {
            return error.stdout;
        }
        throw new Error(`presetconv ${args.join(' ')} failed: ${error.message}`);
    }
}

// The tool keeps a record of its outputs in each folder it writes them into: no output.
const kRecord = '.presetconv-record';
const outputsIn = (folder) => readdirSync(folder).filter((name) => name !== kRecord);

function plural(count, noun) {
    return `${count.toLocaleString('en')} ${noun}${count === 1 ? '' : 's'}`;
}

function filesBelow(folder) {
    return readdirSync(folder, { recursive: true, withFileTypes: true })
        .filter((entry) => entry.isFile() && entry.name !== kRecord)
        .map((entry) => relative(folder, join(entry.parentPath ?? entry.path, entry.name)))
        .sort();
}

// --- What the native tool gives -------------------------------------------------------------

rmSync(work, { recursive: true, force: true });
mkdirSync(work, { recursive: true });

// The flat set of presets and their outputs, by the output's name.
const presetNames = readdirSync(presetsDir).filter((name) => /\.vx[abcd]$/.test(name)).sort();
const nativeDir = join(work, 'native');
native(['convert', '--to', 'all', '-j', '1', '-o', nativeDir, ...presetNames], presetsDir);
const nativeOutputs = new Map(
    outputsIn(nativeDir).map((name) => [name, readFileSync(join(nativeDir, name))]),
);
// The tool's picture of each conversion, named as its output with .svg after.
const picturesDir = join(work, 'pictures');
native(['explain', '--to', 'all', '--svg', picturesDir, ...presetNames], presetsDir);

const infos = new Map(
    JSON.parse(native(['info', '--json', ...presetNames], presetsDir)).map((info) => [
        info.file,
        info,
    ]),
);

// A folder with folders inside, each converted into the same place below the native folder.
const treeName = 'presets-tree';
const tree = join(work, 'drop', treeName);
const treeLayout = ['a', 'a/b', 'a/b/c', 'd'];
presetNames.slice(0, 8).forEach((name, i) => {
    const folder = join(tree, treeLayout[i % treeLayout.length]);
    mkdirSync(folder, { recursive: true });
    copyFileSync(join(presetsDir, name), join(folder, name));
});
writeFileSync(join(tree, 'a', 'notes.txt'), 'not a preset: a folder gives its presets only\n');
const nativeTree = join(work, 'native-tree');
for (const sub of treeLayout) {
    const folder = join(tree, sub);
    const files = readdirSync(folder).filter((name) => /\.vx[abcd]$/.test(name));
    native(['convert', '--to', 'all', '-j', '1', '-o', join(nativeTree, sub), ...files], folder);
}
const treeOutputs = new Map(
    filesBelow(nativeTree).map((path) => [
        `${treeName}/${path}`,
        readFileSync(join(nativeTree, path)),
    ]),
);

// Damaged files and the error the tool's check gives for each.
const damagedDir = join(work, 'damaged');
mkdirSync(damagedDir);
const example = readFileSync(join(presetsDir, presetNames[0]));
const badChecksum = Buffer.from(example);
badChecksum[badChecksum.indexOf(0xf7) - 1] ^= 1;
const randomBytes = Buffer.alloc(700);
for (let i = 0, seed = 12345; i < randomBytes.length; i++) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    randomBytes[i] = seed >> 16;
}
const jpeg = Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0xf7, 0xff, 0xd9]);
const damaged = {
    'truncated.vxa': example.subarray(0, Math.floor(example.length / 2)),
    'bad-checksum.vxb': badChecksum,
    'random.vxc': randomBytes,
    'empty.vxd': Buffer.alloc(0),
    'photo.vxa': jpeg,
    'stray-byte.vxb': Buffer.concat([example, Buffer.from([0])]),
};
// What the page and the tool say of a file that is no preset, and where a stray byte lies.
const notAPreset = 'is not a preset file: it does not begin with a SysEx message';
const saysOf = {
    'empty.vxd': notAPreset,
    'photo.vxa': notAPreset,
    'stray-byte.vxb': `(data after the ninth message at byte ${example.length})`,
};
// Larger than any buffer a page can read: zeros, and a preset with zeros after it, sparse on the
// disk. Told as the tool tells them, read no further than a preset could go.
const kHuge = 5 * 2 ** 30;
for (const [name, start] of [['huge.vxa', Buffer.alloc(0)], ['huge-tail.vxb', example]]) {
    damaged[name] = start;
    saysOf[name] = start.length === 0 ? notAPreset : `(data after the ninth message at byte ${example.length})`;
}
const damagedErrors = new Map();
for (const [name, bytes] of Object.entries(damaged)) {
    writeFileSync(join(damagedDir, name), bytes);
    if (name.startsWith('huge')) {
        truncateSync(join(damagedDir, name), kHuge);
    }
    const line = native(['check', name], damagedDir).trim();
    damagedErrors.set(name, line.replace(`${name}: INVALID: `, ''));
    check(line.includes('INVALID'), `the native check refuses ${name}: ${line}`);
    check(!saysOf[name] || line.includes(saysOf[name]), `the native check says of ${name}: ${saysOf[name]}`);
}

// The same name chosen twice, from two folders: first the longer preset of a product, then a
// shorter one, which the page must read as it is, not with the first one's tail.
const bySize = presetNames
    .map((name) => ({ name, size: readFileSync(join(presetsDir, name)).length }))
    .sort((a, b) => b.size - a.size);
const longer = bySize.find((a) => bySize.some((b) => b.name.slice(-4) === a.name.slice(-4) && b.size < a.size));
const shorter = bySize.findLast((b) => b.name.slice(-4) === longer.name.slice(-4));
const redropName = `Pad${longer.name.slice(-4)}`;
const redrop = {};
for (const [folder, { name }] of [['A', longer], ['B', shorter]]) {
    mkdirSync(join(work, 'redrop', folder), { recursive: true });
    redrop[folder] = join(work, 'redrop', folder, redropName);
    copyFileSync(join(presetsDir, name), redrop[folder]);
}
const redropNative = join(work, 'native-redrop');
native(['convert', '--to', 'all', '-j', '1', '-o', redropNative, redropName], dirname(redrop.B));
const redropOutputs = new Map(
    outputsIn(redropNative).map((name) => [name, readFileSync(join(redropNative, name))]),
);

// A zip pack of presets in a folder, compressed as packs are, with what is no preset beside them:
// a text, the folder a Mac adds and an AppleDouble file, names that climb out of the pack, a
// name a Windows tool wrote with backslashes, and a pack inside the pack.
const packDir = join(work, 'pack');
mkdirSync(packDir);
const packPresets = presetNames.slice(8, 11);
const bytesOf = (name) => readFileSync(join(presetsDir, name));
const packFiles = Object.fromEntries(packPresets.map((name) => [`Live/${name}`, bytesOf(name)]));
const [windowsPreset, innerPreset, shelfPacked, shelfPreset] = presetNames.slice(11, 15);
packFiles['Live/notes.txt'] = Buffer.from('not a preset\n');
packFiles[`__MACOSX/Live/._${packPresets[0]}`] = Buffer.from('resource fork');
packFiles[`._${packPresets[1]}`] = Buffer.from('resource fork');
packFiles[`../${packPresets[0]}`] = bytesOf(packPresets[0]);
packFiles['Bank 1/../../Escape2.vxd'] = bytesOf(packPresets[0]);
packFiles[`Windows\\Bank 2\\${windowsPreset}`] = bytesOf(windowsPreset);
packFiles['Inner.zip'] = zipSync({ [`Deep/${innerPreset}`]: bytesOf(innerPreset), '../Out.vxa': bytesOf(innerPreset) });
writeFileSync(join(packDir, 'pack.zip'), zipSync(packFiles, { level: 6 }));
writeFileSync(join(packDir, 'broken.zip'), randomBytes);
const leftOut = [`pack.zip: ../${packPresets[0]}`, 'pack.zip: Bank 1/../../Escape2.vxd', 'pack/Inner.zip: ../Out.vxa'];
// The native outputs of presets, as they are named below a folder.
function nativeBelow(folder, names) {
    const out = join(work, `native-${folder.replaceAll('/', '-')}`);
    native(['convert', '--to', 'all', '-j', '1', '-o', out, ...names], presetsDir);
    return outputsIn(out).map((name) => [`${folder}/${name}`, readFileSync(join(out, name))]);
}
const packOutputs = new Map([
    ...nativeBelow('pack/Live', packPresets),
    ...nativeBelow('pack/Windows/Bank 2', [windowsPreset]),
    ...nativeBelow('pack/Inner/Deep', [innerPreset]),
]);

// A folder with a pack in it and what macOS leaves beside what it copies, and the note the tool
// gives of those (it opens no pack).
const shelf = join(work, 'drop', 'Shelf');
mkdirSync(join(shelf, '__MACOSX'), { recursive: true });
writeFileSync(join(shelf, 'pack2.zip'), zipSync({ [`Live2/${shelfPacked}`]: bytesOf(shelfPacked) }));
copyFileSync(join(presetsDir, shelfPreset), join(shelf, shelfPreset));
for (const name of [`._${shelfPreset}`, '.DS_Store', `__MACOSX/._${shelfPreset}`]) {
    writeFileSync(join(shelf, name), 'resource fork');
}
const macNote = native(['convert', '--to', 'all', '-j', '1', '-n', 'Shelf'], dirname(shelf))
    .split('\n')
    .find((line) => line.startsWith('passed over '));
check(macNote?.includes('1 file and 1 folder'), `the tool passes over what macOS left in Shelf: ${macNote}`);

// A preset whose file name has an accent: its name reads as it is, in the page as in the tool.
const accentedDir = join(work, 'accented');
const accented = 'Café Pad 31.vxa';
mkdirSync(accentedDir);
copyFileSync(join(presetsDir, presetNames[0]), join(accentedDir, accented));

// A 0x57 preset under a name that ends as a 0x56 one, and the warning the tool's check gives.
const mislabelDir = join(work, 'mislabel');
mkdirSync(mislabelDir);
copyFileSync(join(presetsDir, 'stage-lead.vxb'), join(mislabelDir, 'Lead.vxa'));
const mislabelWarning = native(['check', 'Lead.vxa'], mislabelDir)
    .split('\n')
    .find((line) => line.includes('WARNING'));
check(mislabelWarning !== undefined, 'the native check warns of Lead.vxa');

// A preset that some products refuse, and the lines the tool gives for it.
const refusingDir = join(work, 'refusing');
mkdirSync(refusingDir);
const refusing = join(refusingDir, basename(options.refusing));
copyFileSync(resolve(options.refusing), refusing);
const refusalLines = native(['convert', '--to', 'all', '-j', '1', '-n', basename(refusing)], refusingDir)
    .split('\n')
    .filter((line) => / -> \S+: /.test(line))
    .map((line) => line.replace(/^\S+ -> /, '').replace(': would be written,', ': written,'))
    .sort();
check(refusalLines.some((line) => line.includes(': skipped: ')),
    `the native tool skips some of ${basename(refusing)}'s products: ${refusalLines}`);

// The largest preset, whose copy for 0x5A cannot be written, beside one that converts: the
// lines the tool prints of them, its failure's on its standard error, last.
const failingDir = join(work, 'failing', 'Big');
mkdirSync(failingDir, { recursive: true });
copyFileSync(resolve(options.largest), join(failingDir, 'Largest.vxb'));
copyFileSync(join(presetsDir, 'stage-lead.vxb'), join(failingDir, 'Lead.vxb'));
const failingRun = spawnSync(tool, ['convert', '--to', 'all', '-j', '1', '-n', 'Big'], {
    cwd: dirname(failingDir),
    encoding: 'utf8',
});
const decisionLine = /^(\S+ -> \S+: |\S+: skipped: |presetconv: \S+: )/;
const failingLines = `${failingRun.stdout}${failingRun.stderr}`.split('\n')
    .filter((line) => decisionLine.test(line))
    .map((line) => line.replace(': would be written,', ': written,'));
check(failingLines.some((line) => line.startsWith('presetconv: Big/Largest.vxc: ')),
    `the native tool fails to write Largest.vxc: ${failingLines.join(' | ')}`);

// Two presets of one stem in one folder, which the tool converts as one sound, and its lines.
const claimsDir = join(work, 'claims');
mkdirSync(claimsDir);
const claimed = ['x.vxa', 'x.vxb'];
copyFileSync(join(presetsDir, 'studio-hall.vxa'), join(claimsDir, 'x.vxa'));
copyFileSync(join(presetsDir, 'stage-lead.vxb'), join(claimsDir, 'x.vxb'));
const claimLines = native(['convert', '--to', 'all', '-j', '1', ...claimed], claimsDir)
    .split('\n')
    .filter((line) => /^\S+( -> \S+)?: (written|skipped|failed)/.test(line))
    .map((line) => line.replace(/^\S+ -> /, ''))
    .sort();
rmSync(claimsDir, { recursive: true });
mkdirSync(claimsDir);
copyFileSync(join(presetsDir, 'studio-hall.vxa'), join(claimsDir, 'x.vxa'));
copyFileSync(join(presetsDir, 'stage-lead.vxb'), join(claimsDir, 'x.vxb'));

// A folder the tool converted in place, whose source was edited since: dropped with the record
// the tool keeps there, and the lines the tool's next run gives of it, on a copy of the folder.
const keptDir = join(work, 'drop', 'Kept');
mkdirSync(keptDir, { recursive: true });
copyFileSync(join(presetsDir, 'ambient-pad.vxc'), join(keptDir, 'Pad.vxc'));
native(['convert', '--to', 'all', '-q', 'Kept'], dirname(keptDir));
native([join(presetsDir, 'studio-hall.vxa'), join(keptDir, 'Pad.vxc')]);
const keptRun = join(work, 'kept-run');
mkdirSync(join(keptRun, 'Kept'), { recursive: true });
for (const name of readdirSync(keptDir)) {
    copyFileSync(join(keptDir, name), join(keptRun, 'Kept', name));
}
const keptLines = native(['convert', '--to', 'all', '-j', '1', 'Kept'], keptRun)
    .split('\n')
    .filter((line) => /^\S+( -> \S+)?: (written|updated|skipped|failed)/.test(line))
    .map((line) => line.replace(/^\S+ -> /, ''))
    .sort();
check(keptLines.some((line) => line.includes(': updated, ')), `the tool updates the copies of the edited Kept/Pad.vxc: ${keptLines.join(' | ')}`);

// Many presets, for the progress and the Cancel: the set copied under twenty names each.
const manyDir = join(work, 'many');
mkdirSync(manyDir);
const many = [];
for (let copy = 0; copy < 20; copy++) {
    for (const name of presetNames) {
        many.push(join(manyDir, `${String(copy).padStart(2, '0')}-${name}`));
        copyFileSync(join(presetsDir, name), many.at(-1));
    }
}

// --- The page -------------------------------------------------------------------------------

const server = await serve(options.site);
const browser = await launchChromium();

async function openPage(url) {
    const context = await browser.newContext({
        acceptDownloads: true,
        viewport: { width: 820, height: 760 },
    });
    const page = await context.newPage();
    page.on('pageerror', (error) => check(false, `${url}: the page raised ${error.message}`));
    page.on('console', (message) => {
        if (message.type() === 'error') {
            check(false, `${url}: the console says ${message.text()}`);
        }
    });
    await page.goto(url);
    await page.waitForSelector('#status[data-state=ready]');
    const version = native(['--version'], work).split('\n')[0].replace(/^presetconv /, '');
    check((await page.locator('#version').textContent()) === `PresetConverter ${version}`,
        `${url}: the page names the version ${version}`);
    // The licence and every library the page bundles, named in its text, with their licences.
    const about = await page.locator('#about').textContent();
    for (const named of ['MIT licence', 'Emscripten', 'musl libc', 'libc++,', 'libc++abi',
        'compiler-rt', 'fflate', 'Permission is hereby granted', 'LLVM Exceptions to the Apache 2.0']) {
        check(about.includes(named), `${url}: the page's About and licences name ${named}`);
    }
    return page;
}

// Every output link's name, the path it shows and its bytes.
async function outputsOf(page) {
    const links = await page.evaluate(() =>
        Promise.all(
            [...document.querySelectorAll('a.download')].map(async (link) => {
                const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
                let binary = '';
                for (const byte of bytes) {
                    binary += String.fromCharCode(byte);
                }
                return { name: link.download, path: link.textContent, bytes: btoa(binary) };
            }),
        ),
    );
    return links.map((link) => ({ ...link, bytes: Buffer.from(link.bytes, 'base64') }));
}

// Follows the link by a click, or by the keyboard.
async function download(page, locator, byKeyboard = false) {
    const follow = byKeyboard
        ? locator.focus().then(() => page.keyboard.press('Enter'))
        : locator.click();
    const [file] = await Promise.all([page.waitForEvent('download'), follow]);
    return { name: file.suggestedFilename(), bytes: readFileSync(await file.path()) };
}

function item(page, path) {
    const exactly = new RegExp(`^${path.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`);
    return page.locator('#presets > li', { has: page.locator('h2', { hasText: exactly }) });
}

// The picture of an explanation just opened by the keyboard (its button focused): the tool's,
// byte for byte, when saved; the next Tab reaches its first box, and the text below the picture
// then says what that box held before and holds after, as a pointer resting on a box makes it
// say for that one.
async function testPicture(page, entry, output, label) {
    const figure = entry.locator('figure.picture').first();
    const detail = figure.locator('.picture-detail');
    const saved = await download(page, figure.locator('a.save-picture'));
    const drawn = readFileSync(join(picturesDir, `${output}.svg`));
    check(saved.name === `${output}.svg` && saved.bytes.equals(drawn),
        `${label}: the picture saved, ${saved.name}, is the tool's ${output}.svg`);
    await entry.locator('button.explain').first().focus();
    await page.keyboard.press('Tab');
    const focused = await page.evaluate(() => document.activeElement?.querySelector(':scope > title')?.textContent);
    check(focused?.startsWith('before: source module 0: ') && (await detail.textContent()) === focused,
        `${label}: Tab reaches the first module, whose parameters before and after show: ${focused}`);
    const box = figure.locator('g.modules.after > g').last();
    await box.hover();
    const title = await box.locator('title').textContent();
    check(title.includes('\nafter: module ') && (await detail.textContent()) === title,
        `${label}: the pointer on the last module shows its parameters before and after: ${title}`);
}

// The largest preset the format holds, explained: its picture fits a phone's width at its own
// size, and how long the page takes to draw it is said.
async function testLargestPicture(page, label) {
    const name = basename(options.largest);
    await page.setViewportSize({ width: 390, height: 800 });
    await page.setInputFiles('#files', resolve(options.largest));
    await page.waitForFunction(
        (path) => [...document.querySelectorAll('#presets > li h2')].some((h) => h.textContent === path) &&
            document.getElementById('status').dataset.state === 'done',
        name, { timeout: 120000 },
    );
    const entry = item(page, name);
    await entry.locator('button.explain').first().click();
    await entry.locator('figure.picture svg').waitFor({ timeout: 60000 });
    await page.waitForFunction(() => performance.getEntriesByName('presetconv-picture-drawn').length > 0);
    const drawn = await entry.locator('figure.picture svg').evaluate((svg) => ({
        picture: performance.getEntriesByName('presetconv-picture-drawn').at(-1).duration,
        explained: performance.getEntriesByName('presetconv-explained').at(-1).duration,
        width: svg.getBoundingClientRect().width,
        scrolls: document.documentElement.scrollWidth > document.documentElement.clientWidth,
        boxes: svg.querySelectorAll('g[tabindex]').length,
        lines: svg.querySelectorAll('path').length,
    }));
    check(drawn.width === 340 && !drawn.scrolls,
        `${label}: the largest preset's picture is ${drawn.width} pixels wide on a phone's 390, ` +
        `${drawn.scrolls ? '' : 'not '}scrolling sideways`);
    console.log(`${label}: the largest preset's picture (${drawn.boxes} boxes, ${drawn.lines} ` +
        `lines) drawn in ${drawn.picture.toFixed(0)} ms, ${drawn.explained.toFixed(0)} ms from ` +
        'the click');
    await page.setViewportSize({ width: 820, height: 760 });
}

async function testPresets(page, label) {
    await page.setInputFiles('#files', presetNames.map((name) => join(presetsDir, name)));
    await settled(page, presetNames.length);

    const outputs = await outputsOf(page);
    check(outputs.length === nativeOutputs.size,
        `${label}: ${outputs.length} outputs, the native tool writes ${nativeOutputs.size}`);
    for (const output of outputs) {
        const expected = nativeOutputs.get(output.name);
        check(expected !== undefined, `${label}: ${output.name} is not a native output`);
        check(expected && expected.equals(output.bytes),
            `${label}: ${output.name} differs from the native output`);
    }
    const lines = await page.locator('li.output').allTextContents();
    check(lines.every((line) => /^\S+: written, for 0x[0-9A-F]{2} \(\.vx[abcd]\) Explain$/.test(line)),
        `${label}: every output line says written, for its product: ${lines[0]}`);

    // Downloads as a user makes them, by following a link.
    for (const index of [0, outputs.length - 1]) {
        const file = await download(page, page.locator('a.download').nth(index));
        check(file.name === outputs[index].name && file.bytes.equals(outputs[index].bytes),
            `${label}: the download of ${outputs[index].name} gives its bytes`);
    }

    // Descriptions and the products ticked: every product but the preset's own.
    for (const name of presetNames.slice(-4)) {
        const info = infos.get(name);
        const entry = item(page, name);
        const modules = info.modules.length;
        const modifiers = info.modifiers.length;
        const summary = `“${info.name}”, ${info.product.hex} (${info.product.extension}): ` +
            `${modules} module${modules === 1 ? '' : 's'}, ` +
            `${modifiers} modifier${modifiers === 1 ? '' : 's'}`;
        check((await entry.locator('.summary').textContent()) === summary,
            `${label}: ${name} is summed up as ${summary}`);
        // Opening the details asks for the description after the click.
        await entry.locator('details > summary').click();
        const holds = await entry.locator('pre.holds:not(:empty)').textContent();
        checkSame(holds, native(['info', name], presetsDir),
            `${label}: what ${name} holds is what presetconv info tells`);
        const ticked = await entry
            .locator('input[type=checkbox]')
            .evaluateAll((boxes) => boxes.filter((box) => box.checked).map((box) => box.value));
        const others = info.conversions
            .map((c) => c.product.extension)
            .filter((extension) => extension !== info.product.extension);
        check(JSON.stringify(ticked) === JSON.stringify(others),
            `${label}: ${name} is converted to ${others.join(' ')}, not ${ticked.join(' ')}`);

        // Explain, by the keyboard.
        const button = entry.locator('button.explain').first();
        const target = (await entry.locator('a.download').first().textContent()).slice(-3);
        await button.focus();
        await page.keyboard.press('Enter');
        const shown = await entry.locator('pre.explanation').first().textContent();
        const told = native(['explain', name, '--to', target], presetsDir)
            .split('\n')
            .slice(1)
            .filter((line) => line)
            .map((line) => line.slice(2))
            .join('\n');
        checkSame(shown, told, `${label}: the explanation of ${name} to .${target} is the tool's`);
        check((await button.getAttribute('aria-expanded')) === 'true',
            `${label}: the explain button says it is open`);
        await testPicture(page, entry, `${name.slice(0, -4)}.${target}`, `${label}: ${name} to .${target}`);
    }

    // A product unticked goes from the list and comes back when ticked again.
    const first = item(page, presetNames[0]);
    const extension = await first.locator('input[type=checkbox]:checked').first().inputValue();
    const box = first.locator(`input[value="${extension}"]`);
    await box.uncheck();
    await page.waitForSelector('#status[data-state=done]');
    check(!(await first.locator('a.download').allTextContents()).some((t) => t.endsWith(extension)),
        `${label}: unticking ${extension} takes its output away`);
    await box.check();
    await page.waitForSelector('#status[data-state=done]');
    check((await first.locator('a.download').allTextContents()).some((t) => t.endsWith(extension)),
        `${label}: ticking ${extension} again gives its output`);
}

// Drops the folder on the page, where the selector points, as the system's file manager would.
async function dropFolder(page, folder, where) {
    await page.locator(where).first().scrollIntoViewIfNeeded();
    const zone = await page.locator(where).first().boundingBox();
    const cdp = await page.context().newCDPSession(page);
    const x = zone.x + zone.width / 2;
    const y = zone.y + zone.height / 2;
    const data = { items: [], files: [folder], dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop']) {
        await cdp.send('Input.dispatchDragEvent', { type, x, y, data });
    }
}

async function testFolder(page, label) {
    const before = await page.locator('#presets > li').count();
    await dropFolder(page, tree, '#presets > li'); // on the list, not the drop zone
    const treePresets = filesBelow(tree).filter((path) => /\.vx[abcd]$/.test(path));
    await settled(page, before + treePresets.length);
    for (const path of treePresets) {
        check((await item(page, `${treeName}/${path}`).count()) === 1,
            `${label}: the dropped ${treeName}/${path} is listed`);
    }
    // A download from a folder takes the plain name; the folders are the zip's.
    const nested = page.locator('a.download', { hasText: `${treeName}/a/b/c/` }).first();
    const nestedPath = await nested.textContent();
    const file = await download(page, nested);
    check(file.name === nestedPath.slice(nestedPath.lastIndexOf('/') + 1) &&
        treeOutputs.get(nestedPath)?.equals(file.bytes),
        `${label}: the download of ${nestedPath} is called ${file.name} and gives its bytes`);
    const zip = await download(page, page.locator('#zip'), true);
    check(zip.name === 'converted.zip', `${label}: the zip is called ${zip.name}`);
    const entries = unzipSync(new Uint8Array(zip.bytes));
    const expected = new Map([...nativeOutputs, ...treeOutputs]);
    const names = Object.keys(entries).sort();
    check(JSON.stringify(names) === JSON.stringify([...expected.keys()].sort()),
        `${label}: the zip holds every output under its folder: ${names.filter((n) => n.includes('/')).join(' ')}`);
    for (const [name, bytes] of Object.entries(entries)) {
        check(expected.get(name)?.equals(Buffer.from(bytes)),
            `${label}: the zip's ${name} is the native output`);
    }
}

async function testDamaged(page, label) {
    const before = await page.locator('#presets > li').count();
    await page.setInputFiles('#files', Object.keys(damaged).map((name) => join(damagedDir, name)));
    await settled(page, before + damagedErrors.size);
    for (const [name, error] of damagedErrors) {
        const shown = await item(page, name).locator('.error').textContent();
        check(shown === `${name}: ${error}`, `${label}: ${name} shows "${name}: ${error}", not "${shown}"`);
    }
    check((await page.locator('#status').textContent()).includes(`(${damagedErrors.size} not readable)`),
        `${label}: the status counts the files that are not readable`);
}

async function testRedrop(page, label) {
    const before = await page.locator('#presets > li').count();
    await page.setInputFiles('#files', redrop.A);
    await settled(page, before + 1);
    await page.setInputFiles('#files', redrop.B);
    await settled(page, before + 1);
    const entry = item(page, redropName);
    check((await entry.locator('.error').count()) === 0,
        `${label}: ${redropName} chosen again, shorter, is read whole: ` +
            `${await entry.locator('.error').allTextContents()}`);
    const shown = new Map(
        (await outputsOf(page)).filter((o) => o.path.startsWith('Pad.')).map((o) => [o.name, o.bytes]),
    );
    check(shown.size === redropOutputs.size, `${label}: ${redropName} again gives ${redropOutputs.size} outputs, not ${shown.size}`);
    for (const [name, bytes] of redropOutputs) {
        check(shown.get(name)?.equals(bytes), `${label}: ${name} of the shorter ${redropName} is the native output`);
    }
}

async function testPack(page, label) {
    const before = await page.locator('#presets > li').count();
    await page.setInputFiles('#files', ['pack.zip', 'broken.zip'].map((name) => join(packDir, name)));
    await settled(page, before + packPresets.length + 3);
    const packed = [...packPresets.map((name) => `pack/Live/${name}`), `pack/Windows/Bank 2/${windowsPreset}`,
        `pack/Inner/Deep/${innerPreset}`];
    for (const path of packed) {
        check((await item(page, path).locator('.summary').count()) === 1, `${label}: pack.zip gives ${path}`);
    }
    // What was left out, and what macOS left, told in one note each, in the tool's words.
    const status = await page.locator('#status').textContent();
    const told = `3 entries of zip packs left out, as they climb out of their pack: ${leftOut.join(', ')}`;
    const mac = macNote; // an AppleDouble file and a folder __MACOSX, as in Shelf
    check(status.includes(told) && status.includes(mac), `${label}: the status tells "${told}" and "${mac}": ${status}`);
    const shown = new Map(
        (await outputsOf(page)).filter((o) => o.path.startsWith('pack/')).map((o) => [o.path, o.bytes]),
    );
    check(JSON.stringify([...shown.keys()].sort()) === JSON.stringify([...packOutputs.keys()].sort()),
        `${label}: pack.zip's presets give their outputs and nothing else: ${[...shown.keys()].join(' ')}`);
    for (const [path, bytes] of packOutputs) {
        check(shown.get(path)?.equals(bytes), `${label}: ${path} from the pack is the native output`);
    }
    const error = await item(page, 'broken.zip').locator('.error').textContent();
    check(error.startsWith('broken.zip: not a zip pack that can be opened'),
        `${label}: a broken zip is told as such: ${error}`);

    // A pack inside a folder dropped is opened; what macOS left there is passed over, with the
    // tool's note.
    const listed = await page.locator('#presets > li').count();
    await dropFolder(page, shelf, '#drop');
    await settled(page, listed + 2);
    for (const path of [`Shelf/pack2/Live2/${shelfPacked}`, `Shelf/${shelfPreset}`]) {
        check((await item(page, path).locator('.summary').count()) === 1, `${label}: the folder Shelf gives ${path}`);
    }
    const shelfStatus = await page.locator('#status').textContent();
    check(shelfStatus.includes(`; ${macNote}`), `${label}: the status tells "${macNote}": ${shelfStatus}`);
}

// With presets listed, their details and explanations (and their pictures) open, on a phone's
// width and a desktop's, in the light and the dark scheme: no violation axe-core finds, and the
// pictures at their own size in the page's ink; one live region; every checkbox named with its
// preset and at least 24 pixels square.
const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
async function testAccessible(page, label) {
    await page.addScriptTag({ path: axeScript });
    const viewport = page.viewportSize();
    await page.setViewportSize({ width: 390, height: 800 });
    // On a phone's width: nothing to scroll sideways, what a preset holds fits its block, and a
    // path wraps only after a folder's "/".
    const phone = await page.evaluate(() => {
        const wide = [...document.querySelectorAll('pre.holds')].filter((pre) => pre.textContent && pre.scrollWidth > pre.clientWidth);
        const broken = [...document.querySelectorAll('h2.path .segment')].filter((segment) => {
            const line = parseFloat(getComputedStyle(segment).lineHeight);
            return segment.getBoundingClientRect().height > 1.5 * line;
        });
        return { page: document.documentElement.scrollWidth, wide: wide.length, broken: broken.map((s) => s.textContent) };
    });
    check(phone.page <= 390 && phone.wide === 0 && phone.broken.length === 0,
        `${label}: at 390 pixels the page is ${phone.page} wide, ${phone.wide} descriptions scroll sideways, ` +
            `and these names break within: ${phone.broken.join(' ')}`);
    const background = {};
    for (const width of [390, 1280]) {
        await page.setViewportSize({ width, height: 800 });
        for (const colorScheme of ['light', 'dark']) {
            await page.emulateMedia({ colorScheme });
            background[colorScheme] = await page.evaluate(
                () => getComputedStyle(document.documentElement).backgroundColor,
            );
            const violations = await page.evaluate(async () =>
                (await axe.run(document)).violations.map(
                    (v) => `${v.id} (${v.nodes.length}): ${v.nodes[0].target.join(' ')}`,
                ),
            );
            check(violations.length === 0,
                `${label}, ${width} pixels, ${colorScheme}: axe-core finds ${violations.join('; ')}`);
            // The pictures open take the page's ink, and are at their own size.
            const pictures = await page.locator('figure.picture svg').evaluateAll((all) =>
                all.map((svg) => ({
                    width: svg.getBoundingClientRect().width,
                    ink: getComputedStyle(svg).color === getComputedStyle(document.body).color,
                })),
            );
            check(pictures.length > 0 && pictures.every((p) => p.width === 340 && p.ink),
                `${label}, ${width} pixels, ${colorScheme}: the pictures are 340 pixels wide in ` +
                `the page's ink: ${JSON.stringify(pictures)}`);
        }
    }
    check(background.light !== background.dark, `${label}: the dark scheme has a background of its own`);
    const regions = await page.locator('[aria-live], [role=alert], [role=status], [role=log]').count();
    check(regions === 1, `${label}: one live region, not ${regions}`);
    const boxes = await page.locator('#presets input[type=checkbox]').evaluateAll((all) =>
        all.map((box) => {
            const { width, height } = box.getBoundingClientRect();
            const path = box.closest('li.preset').querySelector('h2').textContent;
            return { named: (box.getAttribute('aria-label') ?? '').includes(path), width, height };
        }),
    );
    check(boxes.length > 0 && boxes.every((box) => box.named),
        `${label}: every checkbox is named with its preset`);
    check(boxes.every((box) => box.width >= 24 && box.height >= 24),
        `${label}: every checkbox is at least 24 by 24 pixels`);
    await page.emulateMedia({ colorScheme: null });
    await page.setViewportSize(viewport);
    const accept = (await page.locator('#files').getAttribute('accept')) ?? '';
    check(['.vxa', '.vxb', '.vxc', '.vxd', '.zip'].every((ending) => accept.split(',').includes(ending)),
        `${label}: the file input offers presets and zips: ${accept}`);
}

// The served page, visited once, loads and converts with the network gone.
async function testOffline() {
    const site = await serve(options.site);
    const url = `http://127.0.0.1:${site.address().port}/`;
    const page = await openPage(url);
    const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel=manifest]');
        return link && (await (await fetch(link.href)).json());
    });
    check(manifest?.name === 'PresetConverter' && manifest.icons?.length > 0,
        'the served page has a manifest with its name and an icon');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {
        timeout: 10000,
    });
    site.closeAllConnections();
    await new Promise((done) => site.close(done));
    await page.context().setOffline(true);
    await page.reload();
    await page.waitForSelector('#status[data-state=ready]');
    await page.setInputFiles('#files', join(presetsDir, presetNames[0]));
    await settled(page, 1);
    const outputs = await outputsOf(page);
    check(outputs.length > 0 && outputs.every((o) => nativeOutputs.get(o.name)?.equals(o.bytes)),
        `offline: the page reloads and converts ${presetNames[0]} as the native tool does`);
    await page.context().close();
}

// An output that cannot be written is a failure, in the tool's words, counted as one, found by
// the filter, and the report downloaded as text is the tool's lines, as CSV a row for each.
async function testFailing(page, label) {
    await clearAll(page);
    await dropFolder(page, failingDir, 'main');
    await settled(page, 2);
    const failed = await item(page, 'Big/Largest.vxb').locator('li.output.failed').allTextContents();
    const told = failingLines.find((line) => line.startsWith('presetconv: Big/Largest.vxc: ')).replace(/^presetconv: /, '');
    check(failed.length === 1 && failed[0] === told.replace(': ', ': failed: '),
        `${label}: Largest.vxc shows as failed in the tool's words: ${failed}, not ${told}`);
    const status = await page.locator('#status').textContent();
    check(/: \d+ written, 0 skipped, 1 failed/.test(status), `${label}: the status counts one failed output: ${status}`);
    await page.locator('#filter').selectOption('failed');
    check((await page.locator('#presets h2').allTextContents()).join() === 'Big/Largest.vxb',
        `${label}: the filter of failed outputs shows Largest.vxb`);
    await page.locator('#filter').selectOption('all');
    const text = (await download(page, page.locator('#report-text'))).bytes.toString('utf8').split('\n').slice(0, -1);
    const failedLast = (lines) => [...lines.filter((l) => !l.startsWith('presetconv: ')), ...lines.filter((l) => l.startsWith('presetconv: '))];
    checkSame(failedLast(text).join('\n'), failingLines.join('\n'), `${label}: the report is the tool's lines`);
    const csv = (await download(page, page.locator('#report-csv'))).bytes.toString('utf8');
    check(csv.startsWith('"path","output","decision","reason"\r\n') &&
        csv.includes(`"Big/Largest.vxb","Big/Largest.vxc","failed","${told.slice(told.indexOf(': ') + 2).replaceAll('"', '""')}"`),
        `${label}: the CSV report has a row of the failure: ${csv.slice(0, 300)}`);
}

// A refusal is a skip, with the tool's reason, not a failure.
async function testRefusal(page, label) {
    const before = await page.locator('#presets > li').count();
    await page.setInputFiles('#files', refusing);
    await settled(page, before + 1);
    const lines = (await item(page, basename(refusing)).locator('li.output').allTextContents())
        .map((line) => line.replace(/ Explain$/, ''))
        .sort();
    check(JSON.stringify(lines) === JSON.stringify(refusalLines),
        `${label}: ${basename(refusing)} shows the tool's lines:\n  ${lines.join('\n  ')}\n` +
            `  the tool:\n  ${refusalLines.join('\n  ')}`);
}

async function testMislabel(page, label) {
    const before = await page.locator('#presets > li').count();
    await page.setInputFiles('#files', join(mislabelDir, 'Lead.vxa'));
    await settled(page, before + 1);
    const shown = await item(page, 'Lead.vxa').locator('.warning').allTextContents();
    check(shown.length === 1 && shown[0] === mislabelWarning,
        `${label}: Lead.vxa is warned of as check warns: ${shown}, not ${mislabelWarning}`);
}

async function testAccented(page, label) {
    const before = await page.locator('#presets > li').count();
    await page.setInputFiles('#files', [join(accentedDir, accented)]);
    await settled(page, before + 1);
    const entry = item(page, accented);
    await entry.locator('details > summary').click();
    const holds = await entry.locator('pre.holds:not(:empty)').textContent();
    check(holds.startsWith(`${accented}\n`), `${label}: what ${accented} holds begins with its name`);
    checkSame(holds, native(['info', accented], accentedDir),
        `${label}: what ${accented} holds is what presetconv info tells`);
}

// The lines each output of the page shows, as the tool's: "x.vxc: written, for 0x5A (.vxc)".
async function outputLines(page) {
    const lines = await page.locator('li.output').allTextContents();
    return lines.map((line) => line.replace(/ Explain$/, '')).sort();
}

async function clearAll(page) {
    if (await page.locator('#presets > li').count() > 0) {
        await page.locator('#clear').click();
        await settled(page, 0);
    }
}

// What a large library needs, on a page of its own: progress before the first conversion, the
// status and the bar telling one count, and a Cancel while converting that keeps only whole
// presets; the products chosen for all, kept for the next visit,
// and one preset's own; two presets claiming one output; one file given by two ways; the
// filter, Remove and Clear all; and the outputs saved into a folder.
async function testLibrary(url, label) {
    let page = await openPage(url);
    await page.evaluate(() => {
        window.seen = [];
        const status = document.getElementById('status');
        const bar = document.getElementById('progress');
        const announcer = document.getElementById('announce');
        const watch = new MutationObserver(() => {
            const text = status.textContent;
            window.seen.push({ text, rows: document.querySelectorAll('#presets > li').length,
                value: bar.value, max: bar.max, said: announcer.textContent, at: performance.now() });
            if (/^Converting /.test(text) && !window.cancelled) {
                window.cancelled = true;
                document.getElementById('cancel').click();
            }
        });
        for (const node of [status, bar, announcer]) {
            watch.observe(node, { childList: true, characterData: true, subtree: true, attributes: true });
        }
    });
    await page.setInputFiles('#files', many);
    await page.waitForSelector('#status[data-state=done]', { timeout: 120000 });
    const seen = await page.evaluate(() => window.seen);
    const total = many.length.toLocaleString('en');
    check(seen.some((s) => s.text === `Reading 0 of ${total} files…` && s.rows === 0),
        `${label}: a count shows before any preset is converted: ${seen[0]?.text}`);
    // The status's count is the bar's, whenever either changes.
    const counted = seen.filter((s) => /^(Reading|Converting) [\d,]+ of [\d,]+ /.test(s.text));
    const apart = counted.find((s) => {
        const [, done, of] = s.text.match(/ ([\d,]+) of ([\d,]+) /).map((n) => Number(n.replaceAll(',', '')));
        return done !== s.value || Math.max(of, 1) !== s.max;
    });
    check(counted.length > 0 && apart === undefined,
        `${label}: the status and the bar tell one count: "${apart?.text}" with the bar at ${apart?.value} of ${apart?.max}`);
    // The live region says a count going on at most once a second.
    const said = seen.filter((s, i) => i === 0 || s.said !== seen[i - 1].said).filter((s) => / of /.test(s.said));
    const often = said.find((s, i) => i > 0 && s.at - said[i - 1].at < 900);
    check(often === undefined, `${label}: the live region says "${often?.said}" within a second of the count before`);
    const status = await page.locator('#status').textContent();
    check(status.includes('cancelled'), `${label}: the status tells of the Cancel pressed while converting: ${status}`);
    // The list shows 200 rows at a time; the status counts them all.
    const kept = Number(status.match(/^([\d,]+) presets?/)?.[1].replaceAll(',', '') ?? NaN);
    check(kept < many.length, `${label}: the Cancel while converting leaves out what was not converted: ${kept} of ${many.length} listed`);
    const partial = await page.locator('#presets > li').evaluateAll((items) =>
        items.filter((item) => item.querySelectorAll('li.output').length !== 3).length);
    check(partial === 0, `${label}: the Cancel keeps only whole presets: ${partial} listed with other than 3 outputs`);
    check((await page.locator('.progress').isHidden()), `${label}: the progress goes when it ends`);

    // A large list shows a page of rows at a time, and more on request.
    await clearAll(page);
    await page.setInputFiles('#files', many.slice(0, 250));
    await settled(page, 200);
    check((await page.locator('#more').textContent()) === 'Show 50 more (50 not shown)',
        `${label}: the list offers the rest: ${await page.locator('#more').textContent()}`);
    await page.locator('#more').click();
    await page.waitForFunction(() => document.querySelectorAll('#presets > li').length === 250);
    check(await page.locator('#more').isHidden(), `${label}: with every row shown, none more is offered`);

    // Chosen for all: .vxb and .vxc only, kept for the next visit; one preset adds its own .vxd.
    await clearAll(page);
    for (const extension of ['.vxa', '.vxd']) {
        await page.locator(`#targets input[value="${extension}"]`).uncheck();
    }
    await page.waitForSelector('#status[data-state=done]');
    page = await page.reload().then(() => page);
    await page.waitForSelector('#status[data-state=ready]');
    const forAll = await page.locator('#targets input:checked').evaluateAll((boxes) => boxes.map((b) => b.value));
    check(JSON.stringify(forAll) === '[".vxb",".vxc"]', `${label}: the choice for all is kept: ${forAll}`);
    const pair = ['studio-hall.vxa', 'clean-chorus.vxd'];
    await page.setInputFiles('#files', pair.map((name) => join(presetsDir, name)));
    await settled(page, 2);
    await item(page, pair[0]).locator('input[value=".vxd"]').check();
    await page.waitForSelector('#status[data-state=done]');
    await page.waitForFunction(() => document.querySelectorAll('a.download').length === 5);
    const names = (await outputsOf(page)).map((o) => o.name).sort();
    check(JSON.stringify(names) === JSON.stringify(['clean-chorus.vxb', 'clean-chorus.vxc', 'studio-hall.vxb', 'studio-hall.vxc', 'studio-hall.vxd']),
        `${label}: each preset goes to the products chosen for all, one to its own too: ${names}`);
    for (const extension of ['.vxa', '.vxd']) {
        await page.locator(`#targets input[value="${extension}"]`).check();
    }
    await page.waitForSelector('#status[data-state=done]');

    // Two presets of one stem: the tool's decisions, in its words.
    await clearAll(page);
    await page.setInputFiles('#files', claimed.map((name) => join(claimsDir, name)));
    await settled(page, 2);
    const lines = await outputLines(page);
    check(JSON.stringify(lines) === JSON.stringify(claimLines),
        `${label}: x.vxa and x.vxb are planned as the tool plans them:\n  ${lines.join('\n  ')}\n` +
            `  the tool:\n  ${claimLines.join('\n  ')}`);

    // A folder the tool converted, dropped with its record: planned as the tool's next run plans
    // it, its copies no sources and those of the edited source updated, in the tool's words.
    await clearAll(page);
    await dropFolder(page, keptDir, 'footer');
    await settled(page, readdirSync(keptDir).filter((name) => /\.vx[abcd]$/.test(name)).length);
    const recordedLines = await outputLines(page);
    check(JSON.stringify(recordedLines) === JSON.stringify(keptLines),
        `${label}: the folder Kept is planned by its record as the tool plans it:\n  ${recordedLines.join('\n  ')}\n` +
            `  the tool:\n  ${keptLines.join('\n  ')}`);
    const recordedCsv = (await download(page, page.locator('#report-csv'))).bytes.toString('utf8');
    check(/,"updated",""\r\n/.test(recordedCsv) && !/"Kept\/Pad\.vxc","[^"]*","written"/.test(recordedCsv),
        `${label}: the CSV report calls the edited source's copies updated: ${recordedCsv}`);

    // A folder inside the library chosen, then the library dropped: each file listed once,
    // under the library's folder, and one short note.
    await clearAll(page);
    const treePresets = filesBelow(tree).filter((path) => /\.vx[abcd]$/.test(path));
    const inA = treePresets.filter((path) => path.startsWith('a/'));
    await page.setInputFiles('#folder', join(tree, 'a'));
    await settled(page, inA.length);
    const chosen = await page.locator('#presets h2').allTextContents();
    check(JSON.stringify(chosen.sort()) === JSON.stringify(inA.sort()),
        `${label}: the folder chooser gives the folder's presets below its name: ${chosen.join(' ')}`);
    await dropFolder(page, tree, 'footer');
    await settled(page, treePresets.length);
    const paths = await page.locator('#presets h2').allTextContents();
    check(JSON.stringify(paths.sort()) === JSON.stringify(treePresets.map((path) => `${treeName}/${path}`).sort()),
        `${label}: a folder's files given again with the library are listed once, under it: ${paths.join(' ')}`);
    const note = await page.locator('#status').textContent();
    check(note.includes(`${plural(inA.length, 'file')} listed already are now in the folder given`) && note.length < 400,
        `${label}: one short note tells of the files listed again: ${note}`);
    const zipped = Object.keys(unzipSync(new Uint8Array((await download(page, page.locator('#zip'))).bytes)));
    check(zipped.length > 0 && zipped.every((name) => name.startsWith(`${treeName}/`)),
        `${label}: the zip has one top folder: ${zipped.join(' ')}`);
    await page.setInputFiles('#files', join(tree, treePresets[0]));
    await settled(page, treePresets.length);
    check((await page.locator('#status').textContent()).includes('is listed already'),
        `${label}: a file given again by another way is told to be listed already`);
    await page.setInputFiles('#files', [redrop.A, redrop.B]);
    await settled(page, treePresets.length + 1);
    check((await page.locator('#status').textContent()).includes('given twice under one name'),
        `${label}: two files of one name at once are told`);

    // The filter, Remove and Clear all.
    await page.setInputFiles('#files', Object.keys(damaged).map((name) => join(damagedDir, name)));
    const listed = treePresets.length + 1 + damagedErrors.size;
    await settled(page, listed);
    for (const [filterValue, count] of [['unreadable', damagedErrors.size], ['written', listed - damagedErrors.size], ['failed', 0], ['all', listed]]) {
        await page.locator('#filter').selectOption(filterValue);
        const shown = await page.locator('#presets > li').count();
        check(shown === count, `${label}: the filter ${filterValue} shows ${count} presets, not ${shown}`);
    }
    await item(page, 'empty.vxd').locator('button.remove').click();
    await settled(page, listed - 1);
    check((await item(page, 'empty.vxd').count()) === 0, `${label}: Remove takes a preset away`);
    // By the keyboard: the focus goes on to the next preset, or the one before at the end.
    const headings = async () => page.locator('#presets h2').allTextContents();
    const focused = () => page.evaluate(() =>
        document.activeElement.closest('li.preset')?.querySelector('h2').textContent ?? document.activeElement.id);
    for (const at of [0, -1]) {
        const before = await headings();
        const gone = before.at(at);
        await item(page, gone).locator('button.remove').focus();
        await page.keyboard.press('Enter');
        await page.waitForFunction((path) => ![...document.querySelectorAll('#presets h2')].some((h) => h.textContent === path), gone);
        await page.waitForSelector('#status[data-state=done]');
        const expected = at === 0 ? before[1] : before.at(-2);
        check((await focused()) === expected, `${label}: after removing ${gone} the focus is on ${expected}, not ${await focused()}`);
    }

    // Saved into a folder: the page's private one, which a page from the disk has not, stands
    // in for the one a user picks.
    check(await page.locator('#save').isVisible(), `${label}: the page offers to save into a folder`);
    if (url.startsWith('http')) {
        await testSave(page, label);
    }
    await clearAll(page);
    check(await page.locator('div.all').isHidden(), `${label}: Clear all leaves nothing to download`);
    check((await focused()) === 'drop', `${label}: after Clear all the focus is on the drop zone, not ${await focused()}`);
    await page.context().close();
}

// The files below a folder of the page's private file system: {path: text of the bytes}.
function savedFiles(page, name) {
    return page.evaluate(async (top) => {
        const found = {};
        async function walk(folder, prefix) {
            for await (const [entry, handle] of folder.entries()) {
                if (handle.kind === 'directory') {
                    await walk(handle, `${prefix}${entry}/`);
                } else {
                    found[`${prefix}${entry}`] = (await (await handle.getFile()).arrayBuffer()).byteLength;
                }
            }
        }
        await walk(await (await navigator.storage.getDirectory()).getDirectoryHandle(top), '');
        return found;
    }, name);
}

// Saved into a folder (the page's private one stands in for the one a user picks): with its
// progress, Save disabled meanwhile, every output below its folders; saved again, nothing
// replaced and each left out told; the library's own folder chosen, each copy beside its
// original.
async function testSave(page, label) {
    const pick = (name, ...inside) => page.evaluate(async ([top, paths]) => {
        const root = await navigator.storage.getDirectory();
        const folder = await root.getDirectoryHandle(top, { create: true });
        for (const path of paths) {
            let into = folder;
            const parts = path.split('/');
            for (const part of parts.slice(0, -1)) {
                into = await into.getDirectoryHandle(part, { create: true });
            }
            const writable = await (await into.getFileHandle(parts.at(-1), { create: true })).createWritable();
            await writable.write('mine');
            await writable.close();
        }
        window.showDirectoryPicker = async () => folder;
        window.seen = [];
        new MutationObserver(() => window.seen.push({
            text: document.getElementById('status').textContent,
            saveDisabled: document.getElementById('save').disabled,
        })).observe(document.getElementById('status'), { childList: true, characterData: true, subtree: true });
    }, [name, inside]);
    const saveAll = async () => {
        await page.locator('#save').click();
        await page.waitForFunction(() => window.seen.some((s) => s.text.startsWith('Saving ')) &&
            /^Saved /.test(document.getElementById('status').textContent) &&
            document.getElementById('status').dataset.state === 'done');
        return { status: await page.locator('#status').textContent(), seen: await page.evaluate(() => window.seen) };
    };
    const expected = (await page.locator('a.download').allTextContents()).sort();
    await pick('saved');
    const first = await saveAll();
    const saved = await savedFiles(page, 'saved');
    check(JSON.stringify(Object.keys(saved).sort()) === JSON.stringify(expected),
        `${label}: every output is saved into the folder below its folders: ${Object.keys(saved).join(' ')}`);
    const total = expected.length.toLocaleString('en');
    check(first.seen.some((s) => s.text === `Saving 0 of ${total} outputs into saved…` && s.saveDisabled),
        `${label}: saving shows its progress, Save disabled meanwhile: ${first.seen.map((s) => s.text).join(' | ')}`);
    check((await page.locator('#save').isEnabled()), `${label}: Save is enabled again once saved`);

    // Saved again, over a file of the user's: nothing replaced, each left out told.
    await pick('saved', expected[0]);
    const again = await saveAll();
    check(again.status.startsWith('Saved 0 outputs into saved') &&
        again.status.includes(`${plural(expected.length, 'output')} left out, as a file of their name is there already`),
        `${label}: saving again replaces nothing and says so: ${again.status}`);
    check((await savedFiles(page, 'saved'))[expected[0]] === 'mine'.length,
        `${label}: the file of the user's at ${expected[0]} is kept`);

    // The library's own folder: the copies of its presets go beside them, not into a folder of
    // its name again.
    const ofTree = expected.filter((path) => path.startsWith(`${treeName}/`));
    const sources = (await page.locator('#presets h2').allTextContents()).filter((path) => path.startsWith(`${treeName}/`));
    await pick(treeName, ...sources.map((path) => path.slice(treeName.length + 1)));
    const beside = await saveAll();
    const inLibrary = Object.keys(await savedFiles(page, treeName)).filter((path) => !sources.includes(`${treeName}/${path}`));
    check(ofTree.length > 0 && ofTree.every((path) => inLibrary.includes(path.slice(treeName.length + 1))) &&
        !inLibrary.some((path) => path.startsWith(`${treeName}/`)),
        `${label}: saved into the library's own folder, each copy is beside its original: ${inLibrary.join(' ')}`);
    check(beside.status.includes('beside their originals'), `${label}: the status says the copies are beside their originals: ${beside.status}`);
}

const targets = [
    [`http://127.0.0.1:${server.address().port}/`, 'the served page'],
    [pathToFileURL(resolve(options.single)).href, 'the self-contained file'],
];
for (const [url, label] of targets) {
    const started = Date.now();
    const page = await openPage(url);
    await testPresets(page, label);
    await testFolder(page, label);
    await testDamaged(page, label);
    await testRedrop(page, label);
    await testPack(page, label);
    await testAccessible(page, label);
    await testAccented(page, label);
    await testMislabel(page, label);
    await testRefusal(page, label);
    await testFailing(page, label);
    await testLargestPicture(page, label);
    await page.context().close();
    await testLibrary(url, label);
    console.log(`${label}: tested in ${((Date.now() - started) / 1000).toFixed(1)} s`);
}

await testOffline();
await testNpmPackage();

// The npm package as a page uses it: installed from its tarball, imported through an import map,
// its WebAssembly served from another origin (as a CDN serves it) and given to init by its URL;
// nothing is asked for beside the module, and the converted bytes are the native tool's.
async function testNpmPackage() {
    const site = join(work, 'npm-site');
    const cdn = join(work, 'npm-cdn');
    mkdirSync(join(site, 'package'), { recursive: true });
    mkdirSync(cdn, { recursive: true });
    execFileSync('tar', ['-xzf', resolve(options.npm), '-C', site]);
    copyFileSync(join(site, 'package', 'presetconv.wasm'), join(cdn, 'presetconv.wasm'));
    rmSync(join(site, 'package', 'presetconv.wasm'));
    const [name] = presetNames;
    copyFileSync(join(presetsDir, name), join(site, name));
    const wasmServer = await serve(cdn, { 'Access-Control-Allow-Origin': '*' });
    const pageServer = await serve(site);
    const wasmUrl = `http://127.0.0.1:${wasmServer.address().port}/presetconv.wasm`;
    writeFileSync(join(site, 'index.html'), `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>presetconv from npm</title>
<script type="importmap">{ "imports": { "presetconv": "./package/presetconv.js" } }</script>
</head><body><script type="module">
import { init, convert, products } from 'presetconv';
await init({ wasm: ${JSON.stringify(wasmUrl)} });
const bytes = new Uint8Array(await (await fetch(${JSON.stringify(name)})).arrayBuffer());
const converted = {};
for (const { id, extension } of await products()) {
    converted[extension] = await convert(bytes, id).then((b) => btoa(String.fromCharCode(...b)), (e) => e.told);
}
window.converted = converted;
</script></body></html>
`);
    const page = await (await browser.newContext()).newPage();
    page.on('pageerror', (error) => check(false, `npm in a page: the page raised ${error.message}`));
    await page.goto(`http://127.0.0.1:${pageServer.address().port}/`);
    const converted = await page.waitForFunction(() => window.converted, null, { timeout: 20000 })
        .then((handle) => handle.jsonValue());
    const stem = name.slice(0, -4);
    for (const [extension, bytes] of Object.entries(converted)) {
        const expected = nativeOutputs.get(`${stem}${extension}`);
        if (extension === name.slice(-4)) {
            check(!expected, `npm in a page: ${name} is not converted to its own product`);
            continue;
        }
        check(expected?.equals(Buffer.from(bytes, 'base64')),
            `npm in a page: ${name} to ${extension} is the native output, not ${bytes.slice(0, 60)}`);
    }
    check(wasmServer.requested.includes('/presetconv.wasm'), 'npm in a page: the WebAssembly comes from the URL given to init');
    check(!pageServer.requested.some((path) => path.endsWith('.wasm')),
        `npm in a page: nothing is asked for beside the module: ${pageServer.requested.join(' ')}`);
    await page.context().close();
    pageServer.close();
    wasmServer.close();
}

// The picture in docs/web.md: two presets, a damaged file between them, and what the conversion of
// the last one to its first product changes.
if (options.screenshot) {
    const page = await openPage(targets[0][0]);
    const [first, last] = presetNames.slice(-2);
    await page.setInputFiles('#files', [
        join(presetsDir, first),
        join(damagedDir, 'bad-checksum.vxb'),
        join(presetsDir, last),
    ]);
    await settled(page, 3);
    await item(page, last).locator('button.explain').first().click();
    await item(page, last).locator('pre.explanation').waitFor();
    // The time it took changes from run to run; the picture shows none.
    await page.evaluate(() => {
        const status = document.getElementById('status');
        status.textContent = status.textContent.replace(/ \(in [0-9.]+ s\)/, '');
    });
    mkdirSync(dirname(resolve(options.screenshot)), { recursive: true });
    await page.screenshot({ path: options.screenshot, fullPage: true });
    await page.context().close();
}

// The picture in docs/manual.md: what converting Studio Hall to 0x57 changes, on a phone.
if (options.picture) {
    const page = await openPage(targets[0][0]);
    await page.setViewportSize({ width: 390, height: 800 });
    await page.setInputFiles('#files', join(presetsDir, 'studio-hall.vxa'));
    await settled(page, 1);
    await item(page, 'studio-hall.vxa').locator('button.explain').first().click();
    const figure = item(page, 'studio-hall.vxa').locator('figure.picture');
    await figure.locator('svg').waitFor();
    mkdirSync(dirname(resolve(options.picture)), { recursive: true });
    await figure.locator('svg').screenshot({ path: options.picture });
    await page.context().close();
}

await browser.close();
server.close();
console.log(failures === 0 ? 'browser tests: ok' : `browser tests: ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
