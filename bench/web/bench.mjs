// The browser edition's figures, measured in one run beside the native
// engine: time per block in Chromium and natively (corvane-analyze on the
// same recording) and their ratio, the engine's and the site's sizes
// gzipped, the time from opening the page to ready on a first and a repeat
// visit, and from the start click to the first record through the fake
// microphone.
// Needs the built site, build/ci's corvane-analyze and the test recordings
// (run the browser tests once). Usage: node bench/web/bench.mjs
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { ANALYZE, fixture, FIXTURES, launch, openPage, serveSite, SITE } from "../../tests/web/support.mjs";
import { inspectWav, pcm16Frames, wavFile } from "../../web/site/js/wav.js";

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// A minute of plucked strings: the E2 recording repeated.
const e2 = new Uint8Array(fs.readFileSync(fixture("e2.wav")));
const e2Info = inspectWav(e2);
const one = pcm16Frames(e2, e2Info, 0, e2Info.frames);
const minute = new Int16Array(44100 * 60);
for (let at = 0; at < minute.length; at += one.length) minute.set(one.subarray(0, Math.min(one.length, minute.length - at)), at);
const longFile = path.join(FIXTURES, "bench-minute.wav");
fs.writeFileSync(longFile, wavFile(minute, 44100));
const blocks = Math.floor(minute.length / 32768);

// Native: the whole tool's run, divided by its blocks (reading and writing
// included, so an upper bound of the engine's share).
// The page's engine runs the fine reader beside the blocks on the same
// samples; natively that is a second run of the tool, with --fine.
const nativeMs = [];
const nativeFineMs = [];
for (let i = 0; i < 5; ++i) {
  let t0 = process.hrtime.bigint();
  execFileSync(ANALYZE, ["--format", "json", longFile]);
  nativeMs.push(Number(process.hrtime.bigint() - t0) / 1e6 / blocks);
  t0 = process.hrtime.bigint();
  execFileSync(ANALYZE, ["--fine", "--format", "json", longFile], { maxBuffer: 1 << 28 });
  nativeFineMs.push(Number(process.hrtime.bigint() - t0) / 1e6 / blocks);
}

const server = await serveSite();
const browser = await launch({ microphone: fixture("mic-e2.wav") });
try {
  const { page } = await openPage(browser, server.url, { width: 1280, height: 800 });
  // In the page's worker: the engine alone, block by block.
  const { times: wasmMs, published, records, fineRecords } = await page.evaluate(async (list) => {
    const engine = window.corvaneApp.engine;
    const samples = Int16Array.from(list);
    const times = [];
    let published = 0;
    let records = "";
    let fineRecords = "";
    for (let run = 0; run < 5; ++run) {
      await engine.open(1000 + run, { a4: 440, noise: 12, range: 1, notation: 0 }, "bench-minute.wav");
      const t0 = performance.now();
      for (let at = 0; at < samples.length; at += 32768) {
        // A copy per block, as the page's own pieces are: each is handed over.
        const { results } = await engine.write(1000 + run, samples.slice(at, at + 32768), 1);
        if (run === 0) published += results.length;
      }
      times.push(performance.now() - t0);
      const answer = await engine.close(1000 + run);
      if (run === 0) [records, fineRecords] = [answer.records.jsonl, answer.fineRecords.jsonl];
    }
    return { times, published, records, fineRecords };
  }, [...minute]);
  // The blocks timed are the blocks analysed, to the tool's records.
  if (published !== blocks) throw new Error(`the engine published ${published} of ${blocks} blocks`);
  if (records !== execFileSync(ANALYZE, ["--format", "json", "bench-minute.wav"], { cwd: FIXTURES }).toString()) {
    throw new Error("the engine's records of the bench recording differ from corvane-analyze's");
  }
  const nativeFine = execFileSync(ANALYZE, ["--fine", "--format", "json", "bench-minute.wav"], {
    cwd: FIXTURES,
    maxBuffer: 1 << 28,
  }).toString();
  if (fineRecords !== nativeFine) {
    throw new Error("the engine's fine records of the bench recording differ from corvane-analyze --fine's");
  }

  // The start click to the first publication.
  const startMs = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const app = window.corvaneApp;
        let t0 = 0;
        app.engine.addEventListener("published", () => resolve(performance.now() - t0), { once: true });
        t0 = performance.now();
        document.querySelector('[data-testid="start"]').click();
      }),
  );

  // Opening the page to its being ready (the engine has answered), on a
  // first visit (nothing kept) and on a repeat visit (the service worker's
  // cache), from the navigation's start, median of 5.
  const readyAt = () => {
    new MutationObserver((_, observer) => {
      if (document.body && document.body.dataset.ready === "true") {
        window.corvaneReadyMs = performance.now();
        observer.disconnect();
      }
    }).observe(document, { attributes: true, subtree: true, attributeFilter: ["data-ready"] });
  };
  const firstMs = [];
  const repeatMs = [];
  for (let i = 0; i < 5; ++i) {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
    await context.addInitScript(readyAt);
    const visit = await context.newPage();
    await visit.goto(server.url);
    await visit.waitForFunction(() => window.corvaneReadyMs !== undefined);
    firstMs.push(await visit.evaluate(() => window.corvaneReadyMs));
    await visit.evaluate(async () => {
      await navigator.serviceWorker.ready;
      await caches.keys();
    });
    await visit.waitForFunction(() => !!navigator.serviceWorker.controller);
    await visit.reload();
    await visit.waitForFunction(() => window.corvaneReadyMs !== undefined);
    repeatMs.push(await visit.evaluate(() => window.corvaneReadyMs));
    await context.close();
  }

  const gz = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
  const files = fs.readdirSync(SITE, { recursive: true }).filter((f) => fs.statSync(path.join(SITE, f)).isFile());
  const site = files.reduce((sum, f) => sum + gz(path.join(SITE, f)), 0);
  const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
  console.log(`blocks per run: ${blocks} (a minute of 44.1 kHz audio)`);
  console.log(`time per block, native corvane-analyze (whole tool): ${median(nativeMs).toFixed(2)} ms (median of 5)`);
  console.log(`the same with the fine readings, native (tool run with --fine added): ${(median(nativeMs) + median(nativeFineMs)).toFixed(2)} ms (median of 5 each)`);
  console.log(`time per block, WebAssembly in Chromium's worker (blocks and fine readings): ${(median(wasmMs) / blocks).toFixed(2)} ms (median of 5, messages included)`);
  console.log(`WebAssembly / native, both with the fine readings: ${(median(wasmMs) / blocks / (median(nativeMs) + median(nativeFineMs))).toFixed(2)} (same run)`);
  console.log(`engine: wasm ${kb(fs.statSync(path.join(SITE, "corvane-engine.wasm")).size)} (${kb(gz(path.join(SITE, "corvane-engine.wasm")))} gzipped), loader ${kb(gz(path.join(SITE, "corvane-engine.js")))} gzipped`);
  console.log(`whole site gzipped: ${kb(site)} in ${files.length} files`);
  console.log(`opening the page to ready, first visit:  ${median(firstMs).toFixed(0)} ms (median of 5)`);
  console.log(`opening the page to ready, repeat visit: ${median(repeatMs).toFixed(0)} ms (median of 5, from the service worker's cache)`);
  console.log(`start click to first record (fake microphone, 1 s of silence first): ${startMs.toFixed(0)} ms`);
} finally {
  await browser.close();
  await server.close();
}
