// Figures of the page in the system's chromium, headless: the time from the page's start to the
// converter being ready and to the first conversion done, a batch of presets converted in the
// page against the native tool with -j 1 on the same files, one after the other in each run,
// and a large library given at once (--library): the time to the first progress shown and to
// all converted, the longest task of the page's main thread, and the growth of the memory of
// the browser's page processes.
//
//   node bench-page.mjs --presetconv TOOL --site DIR --single FILE --example PRESET
//                       --presets DIR --library DIR --work DIR [--runs N]
// Times in the page are the page's own marks: from the start of its loading, and from the files
// being given to it (read, converted, listed) to its last line.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, rmSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium, parseOptions, serve } from './browser.mjs';

const options = parseOptions(
    'node bench-page.mjs --presetconv TOOL --site DIR --single FILE --example PRESET ' +
        '--presets DIR --library DIR --work DIR [--runs N]',
    ['presetconv', 'site', 'single', 'example', 'presets', 'library', 'work'],
    { runs: '3' },
);
const runs = Number(options.runs);
const presetsDir = resolve(options.presets);
const presets = readdirSync(presetsDir).sort().map((name) => join(presetsDir, name));

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const ms = (value) => `${value.toFixed(0)} ms`;

const server = await serve(options.site);
const browser = await launchChromium();

const mark = (page, name) =>
    page.evaluate((n) => performance.getEntriesByName(n)[0]?.startTime, name);

// The page's own time for the files, from their being given to its last line.
async function convertInPage(page, files) {
    await page.setInputFiles('#files', files);
    await page.waitForSelector('#status[data-state=done]', { timeout: 600000 });
    return (await mark(page, 'presetconv-files-converted')) - (await mark(page, 'presetconv-files-given'));
}

// The memory of this run's page processes (the renderers, which hold the page and its worker),
// in bytes: the sum of their resident sets.
function pageMemory() {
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
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForSelector('#status[data-state=ready]');
    return page;
}

const urls = [
    [`http://127.0.0.1:${server.address().port}/`, 'served'],
    [pathToFileURL(resolve(options.single)).href, 'self-contained file'],
];
for (const [url, label] of urls) {
    const ready = [];
    const first = [];
    for (let r = 0; r < runs; ++r) {
        const page = await open(url);
        ready.push(await mark(page, 'presetconv-ready'));
        await convertInPage(page, [resolve(options.example)]);
        first.push(await mark(page, 'presetconv-files-converted'));
        await page.close();
    }
    console.log(`${label}: converter ready ${ms(median(ready))} after the page's start, ` +
        `first conversion done ${ms(median(first))} after it (the file given once ready)`);
}

// The browser's own share: reading the same files, all at once, as the page does, and nothing
// else.
async function readInPage(files) {
    const page = await open(urls[0][0]);
    await page.evaluate(() => {
        const input = Object.assign(document.createElement('input'), { type: 'file', multiple: true });
        input.id = 'read-only';
        document.body.append(input);
    });
    await page.setInputFiles('#read-only', files);
    const time = await page.evaluate(async () => {
        const started = performance.now();
        await Promise.all([...document.getElementById('read-only').files].map((f) => f.arrayBuffer()));
        return performance.now() - started;
    });
    await page.close();
    return time;
}

const outputs = resolve(options.work);
const readTimes = [];
const pageTimes = [];
const nativeTimes = [];
const ratios = [];
for (let r = 0; r < runs; ++r) {
    const page = await open(urls[0][0]);
    const inPage = await convertInPage(page, presets);
    await page.close();
    readTimes.push(await readInPage(presets));
    rmSync(outputs, { recursive: true, force: true });
    const started = process.hrtime.bigint();
    execFileSync(options.presetconv, ['convert', '--to', 'all', '-j', '1', '--quiet', '-o', outputs,
        ...presets], { stdio: 'ignore' });
    const natively = Number(process.hrtime.bigint() - started) / 1e6;
    pageTimes.push(inPage);
    nativeTimes.push(natively);
    ratios.push(inPage / natively);
}
console.log(`${presets.length} presets to the three other products: page ${ms(median(pageTimes))}, ` +
    `presetconv convert -j 1 ${ms(median(nativeTimes))}, ratio ${median(ratios).toFixed(2)} ` +
    `(medians of ${runs} runs; ratio: of each run's own); of the page's time, the browser's ` +
    `reading of the files alone takes ${ms(median(readTimes))}`);
// A large library at once: the first progress, the longest task, the memory, the whole time.
const library = readdirSync(resolve(options.library)).sort().map((name) => join(resolve(options.library), name));
const firstProgress = [];
const longest = [];
const inputTask = [];
const growth = [];
const whole = [];
for (let r = 0; r < runs; ++r) {
    const page = await open(urls[0][0]);
    await page.evaluate(() => {
        window.tasks = [];
        new PerformanceObserver((list) => {
            window.tasks.push(...list.getEntries().map((e) => [e.startTime, e.duration]));
        }).observe({ type: 'longtask' });
    });
    const before = pageMemory();
    whole.push(await convertInPage(page, library));
    growth.push(pageMemory() - before);
    firstProgress.push((await mark(page, 'presetconv-first-progress')) - (await mark(page, 'presetconv-files-given')));
    // The browser's own making of the file list for the input, before the page is told, apart.
    const given = await mark(page, 'presetconv-files-given');
    const tasks = await page.evaluate(() => window.tasks);
    longest.push(Math.max(0, ...tasks.filter(([start]) => start >= given).map(([, d]) => d)));
    inputTask.push(Math.max(0, ...tasks.filter(([start]) => start < given).map(([, d]) => d)));
    await page.close();
}
console.log(`${library.length} presets given at once: first progress ${ms(median(firstProgress))} ` +
    `after, all converted ${ms(median(whole))} after; longest task of the main thread ` +
    `${ms(median(longest))} once given (the browser's own making of the input's list of ` +
    `files before: ${ms(median(inputTask))}); the page processes grew by ` +
    `${(median(growth) / 1048576).toFixed(0)} MB ` +
    `(medians of ${runs} runs)`);
await browser.close();
server.close();
