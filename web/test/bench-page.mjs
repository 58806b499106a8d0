// Figures of the page in the system's chromium, headless, beside the tool's on the same files: the
// time from the page's start to the converter being ready and to the first conversion done,
// served and from the disk; and for each library (a folder of folders of presets, dropped on the
// page through the browser's drag events as a file manager drops it): the time from the drop to
// all converted and the time the page reports, against `presetconv convert --to all` with -j 1
// and with its default threads on the same folder, the first count shown, the longest task of
// the page's main thread, the growth of the renderers' memory at its peak, the time to remove a
// preset and to untick a product for all, the zip link's task and the time to save every output
// into a folder. One table, a column for each library.
//
//   node bench-page.mjs --presetconv TOOL --site DIR --single FILE --example PRESET --work DIR
//                       --libraries DIR,DIR... [--runs N]
// Each library is a folder of presets; it is given to the page and the tool as a folder of its
// name with folders of a hundred presets inside. Times in the page are its own clock's, from the
// drop's event.
import { execFileSync } from 'node:child_process';
import { linkSync, mkdirSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { basename, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium, parseOptions, serve } from './browser.mjs';

const options = parseOptions(
    'node bench-page.mjs --presetconv TOOL --site DIR --single FILE --example PRESET --work DIR ' +
        '--libraries DIR,DIR... [--runs N]',
    ['presetconv', 'site', 'single', 'example', 'work', 'libraries'],
    { runs: '3' },
);
const runs = Number(options.runs);
const work = resolve(options.work);
const kPerFolder = 100;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const seconds = (ms) => `${(ms / 1000).toFixed(2)} s`;
const millis = (ms) => `${ms.toFixed(0)} ms`;

const server = await serve(options.site);
const browser = await launchChromium();
const served = `http://127.0.0.1:${server.address().port}/`;

const mark = (page, name) => page.evaluate((n) => performance.getEntriesByName(n)[0]?.startTime, name);

// The memory of this run's renderers (which hold the page and its workers): their resident sets.
function rendererMemory() {
    const children = new Map();
    for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
        try {
            const parent = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1];
            children.set(parent, [...(children.get(parent) ?? []), pid]);
        } catch {
            // gone already
        }
    }
    let bytes = 0;
    const walk = (pid) => {
        for (const child of children.get(pid) ?? []) {
            try {
                if (readFileSync(`/proc/${child}/cmdline`, 'utf8').includes('--type=renderer')) {
                    const rss = readFileSync(`/proc/${child}/status`, 'utf8').match(/VmRSS:\s+(\d+)/);
                    bytes += Number(rss?.[1] ?? 0) * 1024;
                }
            } catch {
                // gone already
            }
            walk(child);
        }
    };
    walk(String(process.pid));
    return bytes;
}

async function open(url) {
    const context = await browser.newContext({ acceptDownloads: true });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForSelector('#status[data-state=ready]');
    return page;
}

// Resolves once the page's status says it is done with what it was given, after it was busy.
function whenDone(page, timeout = 600000) {
    return page.waitForFunction(() => window.benchDone !== undefined, null, { timeout, polling: 20 });
}

// Watches the status: the first count after the drop, and the end.
async function watch(page) {
    await page.evaluate(() => {
        window.benchDone = undefined;
        window.benchCount = undefined;
        window.benchBusy = false;
        const status = document.getElementById('status');
        new MutationObserver(() => {
            const now = performance.now();
            if (status.dataset.state === 'busy') {
                window.benchBusy = true;
                window.benchCount ??= /\d/.test(status.textContent) ? now : undefined;
            } else if (window.benchBusy && status.dataset.state === 'done') {
                window.benchDone ??= now;
            }
        }).observe(status, { childList: true, characterData: true, subtree: true, attributes: true });
    });
}

// Drops the folder on the page, as a file manager would, and measures the run it starts.
async function dropLibrary(page, folder) {
    await page.evaluate(() => {
        window.tasks = [];
        new PerformanceObserver((list) => {
            window.tasks.push(...list.getEntries().map((e) => [e.startTime, e.duration]));
        }).observe({ type: 'longtask' });
        window.addEventListener('drop', () => {
            window.benchDrop = performance.now();
        }, { capture: true, once: true });
    });
    await watch(page);
    const before = rendererMemory();
    let peak = before;
    const sampler = setInterval(() => {
        peak = Math.max(peak, rendererMemory());
    }, 50);
    const cdp = await page.context().newCDPSession(page);
    const data = { items: [], files: [folder], dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop']) {
        await cdp.send('Input.dispatchDragEvent', { type, x: 100, y: 100, data });
    }
    await whenDone(page);
    clearInterval(sampler);
    peak = Math.max(peak, rendererMemory());
    const got = await page.evaluate(() => ({
        drop: window.benchDrop,
        count: window.benchCount,
        done: window.benchDone,
        status: document.getElementById('status').textContent,
        longest: Math.max(0, ...window.tasks.filter(([start]) => start >= window.benchDrop).map(([, d]) => d)),
    }));
    return {
        whole: got.done - got.drop,
        reported: Number(got.status.match(/\(in ([\d.]+) s\)/)?.[1] ?? NaN) * 1000,
        count: got.count - got.drop,
        longest: got.longest,
        growth: peak - before,
        status: got.status,
    };
}

// The time from a click on what the selector finds to the page's being done with it.
async function clickToDone(page, selector) {
    await watch(page);
    const started = await page.evaluate((s) => {
        const at = performance.now();
        document.querySelector(s).click();
        return at;
    }, selector);
    await whenDone(page);
    return (await page.evaluate(() => window.benchDone)) - started;
}

// The zip of every output, from a click on its link to its download: the longest task of the
// page's thread meanwhile (the zip is made in slices of it), and the time.
async function zipTimes(page) {
    const at = await page.evaluate(() => performance.now());
    const started = Date.now();
    await Promise.all([page.waitForEvent('download'), page.locator('#zip').click()]);
    const time = Date.now() - started;
    const longest = await page.evaluate((from) =>
        Math.max(0, ...window.tasks.filter(([start]) => start >= from).map(([, d]) => d)), at);
    return { longest, time };
}

// Every output saved into a folder of the page's private file system, standing in for one the
// user picks.
async function saveTime(page, run) {
    await page.evaluate(async (name) => {
        const root = await navigator.storage.getDirectory();
        const folder = await root.getDirectoryHandle(name, { create: true });
        window.showDirectoryPicker = async () => folder;
    }, `bench-${run}`);
    await watch(page);
    const started = await page.evaluate(() => {
        document.getElementById('save').click();
        return performance.now();
    });
    await whenDone(page);
    const status = await page.locator('#status').textContent();
    if (!/^Saved /.test(status)) {
        throw new Error(`saving failed: ${status}`);
    }
    return (await page.evaluate(() => window.benchDone)) - started;
}

// The tool on the same folder, into an output folder of its own: milliseconds.
function toolTime(folder, jobs) {
    const outputs = join(work, 'tool-outputs');
    rmSync(outputs, { recursive: true, force: true });
    const started = process.hrtime.bigint();
    execFileSync(options.presetconv, ['convert', '--to', 'all', ...jobs, '--quiet', '-o', outputs, folder], {
        stdio: 'ignore',
    });
    const time = Number(process.hrtime.bigint() - started) / 1e6;
    rmSync(outputs, { recursive: true, force: true });
    return time;
}

// The library as a folder of its name with folders of a hundred presets, linked to its files.
function libraryTree(folder) {
    const names = readdirSync(folder).sort();
    const top = join(folder, '..', `lib${names.length}`);
    rmSync(top, { recursive: true, force: true });
    names.forEach((name, i) => {
        const bank = join(top, `Bank ${String(Math.floor(i / kPerFolder)).padStart(3, '0')}`);
        if (i % kPerFolder === 0) {
            mkdirSync(bank, { recursive: true });
        }
        linkSync(join(folder, name), join(bank, name));
    });
    return { top, count: names.length };
}

for (const [url, label] of [[served, 'served'], [pathToFileURL(resolve(options.single)).href, 'self-contained file']]) {
    const ready = [];
    const first = [];
    for (let r = 0; r < runs; ++r) {
        const page = await open(url);
        ready.push(await mark(page, 'presetconv-ready'));
        await page.setInputFiles('#files', [resolve(options.example)]);
        await page.waitForSelector('#status[data-state=done]');
        first.push(await mark(page, 'presetconv-files-converted'));
        await page.context().close();
    }
    console.log(`${label}: converter ready ${millis(median(ready))} after the page's start, ` +
        `first conversion done ${millis(median(first))} after it (the file given once ready)`);
}

const columns = [];
for (const library of options.libraries.split(',')) {
    const { top, count } = libraryTree(resolve(library));
    const figures = {};
    const take = (name, value) => (figures[name] ??= []).push(value);
    for (let r = 0; r < runs; ++r) {
        const page = await open(served);
        const dropped = await dropLibrary(page, top);
        for (const name of ['whole', 'reported', 'count', 'longest', 'growth']) {
            take(name, dropped[name]);
        }
        take('status', dropped.status);
        take('remove', await clickToDone(page, '#presets > li button.remove'));
        take('untick', await clickToDone(page, '#targets input'));
        await clickToDone(page, '#targets input');
        const zip = await zipTimes(page);
        take('zip', zip.longest);
        take('zipTime', zip.time);
        take('save', await saveTime(page, r));
        await page.context().close();
        const single = toolTime(top, ['-j', '1']);
        const threads = toolTime(top, []);
        take('single', single);
        take('threads', threads);
        take('bySingle', dropped.whole / single);
        take('byThreads', dropped.whole / threads);
    }
    const m = (name) => median(figures[name]);
    columns.push({
        head: `${count.toLocaleString('en')} presets`,
        rows: [
            seconds(m('whole')),
            seconds(m('reported')),
            seconds(m('single')),
            seconds(m('threads')),
            `${m('bySingle').toFixed(1)}x, ${m('byThreads').toFixed(1)}x`,
            millis(m('count')),
            m('longest') === 0 ? 'none over 50 ms' : millis(m('longest')),
            `${(m('growth') / 1048576).toFixed(0)} MB`,
            `${millis(m('remove'))} / ${millis(m('untick'))}`,
            `${m('zip') === 0 ? 'none over 50 ms' : millis(m('zip'))} / ${millis(m('zipTime'))}`,
            seconds(m('save')),
        ],
        status: figures.status[0],
    });
}

const labels = [
    'page, drop to all converted',
    'the time the page reports ("in ... s")',
    '`presetconv convert --to all -j 1`',
    `\`presetconv\` default -j (${availableParallelism()} threads)`,
    'page / -j 1, page / default',
    'first count shown, after the drop',
    "longest task of the page's main thread",
    "renderers' growth, at the peak",
    'Remove one preset / untick one product',
    "the zip: longest task / from the click to its download",
    'Save all into a folder',
];
console.log(`\n| | ${columns.map((c) => c.head).join(' | ')} |`);
console.log(`|---|${columns.map(() => '---').join('|')}|`);
labels.forEach((label, i) => console.log(`| ${label} | ${columns.map((c) => c.rows[i]).join(' | ')} |`));
console.log(`\n(medians of ${runs} runs; the page served, ${basename(options.presetconv)} on the same folder ` +
    `into an output folder; the page's last status: ${columns.map((c) => `"${c.status}"`).join(', ')})`);
await browser.close();
server.close();
