// The fine reading live, through Chromium's fake microphone playing a tone
// of known tuning: the needle and the cents figure show that tuning, the
// first reading comes soon after the pluck, readings come at least twenty
// times a second, the strobe drifts the tuning's way, a hidden or stopped
// strip asks for no animation frames, and the live fine records are those
// of corvane-analyze --fine on the take.
import fs from "node:fs";
import path from "node:path";
import { expect, test } from "@playwright/test";
import { inspectWav, pcm16Frames } from "../../web/site/js/wav.js";
import { FINE_TONES } from "./fine-fixtures.mjs";
import { FIXTURES, fixture, launch, nativeFineRecords, openPage, serveSite } from "./support.mjs";

// The phone with the sharp E2, the desktop with the flat A2: both ways of
// the needle and the strobe.
const CASES = [
  { size: "phone", viewport: { width: 360, height: 640 }, tone: FINE_TONES[0], note: "Ｅ" },
  { size: "desktop", viewport: { width: 1280, height: 800 }, tone: FINE_TONES[1], note: "Ａ" },
];

// What the strip shows at one moment: the figure, the note, where the
// needle stands in cents (from the boxes on the screen), the strobe's
// offset and one row of its pixels.
function strip(page) {
  return page.evaluate(() => {
    const el = (id) => document.querySelector(`[data-testid="${id}"]`);
    const scale = el("fine-needle").parentElement.getBoundingClientRect();
    const needle = el("fine-needle").getBoundingClientRect();
    const centre = needle.x + needle.width / 2;
    const canvas = el("fine-strobe");
    const row = canvas.getContext("2d").getImageData(0, Math.floor(canvas.height / 2), canvas.width, 1).data;
    const light = [];
    for (let i = 0; i < row.length; i += 4) light.push(row[i + 1] > 128 ? 1 : 0);
    return {
      time: performance.now(),
      text: el("fine-cents").textContent,
      heard: el("fine-cents").dataset.heard,
      readings: Number(el("fine-cents").dataset.readings),
      latency: el("fine-cents").dataset.latency,
      note: el("fine-note").textContent,
      needleCents: ((centre - (scale.x + scale.width / 2)) / (scale.width / 2)) * 50,
      offset: Number(canvas.dataset.offset),
      ratio: canvas.width / canvas.clientWidth,
      light,
    };
  });
}

// The shift in canvas pixels (0 to the pattern's period) that best carries
// row `a` onto row `b`.
function shiftBetween(a, b, period) {
  let best = 0;
  let bestMiss = Infinity;
  for (let s = 0; s < period; ++s) {
    let miss = 0;
    for (let x = period; x < a.length - period; ++x) miss += a[x] !== b[x + s] ? 1 : 0;
    if (miss < bestMiss) [best, bestMiss] = [s, miss];
  }
  return best;
}

for (const { size, viewport, tone, note } of CASES) {
  test(`the fine reading of ${tone.note} ${tone.cents > 0 ? "+" : ""}${tone.cents} cents from the microphone (${size})`, async ({}, testInfo) => {
    const server = await serveSite();
    const browser = await launch({ microphone: fixture(tone.name) });
    try {
      const { page } = await openPage(browser, server.url, viewport);
      await page.evaluate(() => {
        window.frames_ = 0;
        const request = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = (callback) => {
          window.frames_ += 1;
          return request(callback);
        };
      });
      const cents = page.getByTestId("fine-cents");
      await expect(page.getByTestId("fine")).toBeVisible();
      await expect(cents).toHaveText("");
      // Idle before the start: no frames asked for.
      await page.waitForTimeout(300);
      expect(await page.evaluate(() => window.frames_)).toBe(0);

      await page.getByTestId("start").click();
      await expect(cents).toHaveAttribute("data-heard", "true", { timeout: 20_000 });
      const first = await strip(page);
      // Half a second on, where the tone has settled into the reader, and
      // then every 200 ms for two seconds.
      await page.waitForTimeout(500);
      const seen = [];
      for (let i = 0; i <= 10; ++i) {
        seen.push(await strip(page));
        await page.waitForTimeout(200 - 20);
      }

      // Hidden while running: no frames asked for.
      await page.getByTestId("fine-toggle").uncheck();
      await page.waitForTimeout(100);
      const hiddenFrames = await page.evaluate(() => window.frames_);
      await page.waitForTimeout(300);
      expect(await page.evaluate(() => window.frames_)).toBe(hiddenFrames);
      await page.getByTestId("fine-toggle").check();

      // Stopped: the idle strip, and no more frames.
      await page.getByTestId("start").click();
      await expect(page.getByTestId("start")).toHaveAttribute("data-running", "false");
      await expect(cents).toHaveText("");
      await expect(page.getByTestId("fine-needle")).toHaveAttribute("data-heard", "false");
      await page.waitForTimeout(100);
      const frames = await page.evaluate(() => window.frames_);
      expect(frames).toBeGreaterThan(40);
      await page.waitForTimeout(500);
      expect(await page.evaluate(() => window.frames_)).toBe(frames);

      // The take must be the file from its first sound on; a browser that
      // lost or inserted samples under load is said so (and tried again).
      const live = await page.getByTestId("records-fine-jsonl").textContent();
      const download = page.waitForEvent("download");
      await page.getByTestId("save-take").click();
      const takePath = path.join(FIXTURES, `fine-take-${size}.wav`);
      await (await download).saveAs(takePath);
      const take = new Uint8Array(fs.readFileSync(takePath));
      const takeInfo = inspectWav(take);
      const samples = pcm16Frames(take, takeInfo, 0, takeInfo.frames);
      const mic = new Uint8Array(fs.readFileSync(fixture(tone.name)));
      const micInfo = inspectWav(mic);
      const all = pcm16Frames(mic, micInfo, 0, micInfo.frames);
      const sound = all.subarray(all.findIndex((v) => v !== 0));
      // (What the device plays after the file's end is not compared.)
      const same = samples.subarray(0, sound.length).every((v, i) => v === sound[i]);
      if (!same) testInfo.annotations.push({ type: "glitch", description: "the browser changed the captured samples" });
      expect(same, "the captured samples are the fake microphone's file (a glitch of the browser otherwise)").toBe(true);

      // From the pluck's first sample coming in to the first reading drawn.
      expect(Number(first.latency)).toBeLessThanOrEqual(250);
      // Every reading shown is the tone's.
      for (const s of seen) {
        expect(s.heard).toBe("true");
        expect(s.text).toMatch(/^[+-]\d+\.\d$/);
        expect(Math.abs(Number(s.text) - tone.cents)).toBeLessThanOrEqual(0.5);
        expect(Math.abs(s.needleCents - tone.cents)).toBeLessThanOrEqual(0.5);
        expect(s.note).toBe(note);
      }
      const [a, b] = [seen[0], seen[seen.length - 1]];
      const rate = ((b.readings - a.readings) * 1000) / (b.time - a.time);
      expect(rate).toBeGreaterThanOrEqual(20);
      const worst = Math.max(...seen.map((s) => Math.abs(s.needleCents - tone.cents)));
      testInfo.annotations.push({
        type: "measured",
        description: `first reading ${first.latency} ms after the pluck; ${rate.toFixed(1)} readings/s; needle off by ${worst.toFixed(3)} cent at most`,
      });

      // The strobe drifts right when sharp, left when flat, and its pixels
      // move with its offset.
      const drift = b.offset - a.offset;
      expect(Math.sign(drift)).toBe(Math.sign(tone.cents));
      const period = Math.round(24 * a.ratio);
      const mid = seen[1];
      const moved = ((mid.offset - a.offset) * a.ratio) % period;
      const expected = Math.round((moved + period) % period) % period;
      const found = shiftBetween(a.light, mid.light, period);
      const apart = Math.min(Math.abs(found - expected), period - Math.abs(found - expected));
      expect(apart).toBeLessThanOrEqual(1.5 * a.ratio);

      // The live fine records are corvane-analyze --fine's of the take (but
      // for the input's name).
      const unnamed = (text) => text.trim().split("\n").map((line) => {
        const { file, ...rest } = JSON.parse(line);
        return rest;
      });
      expect(unnamed(live)).toHaveLength(Math.floor(takeInfo.frames / 2048));
      expect(unnamed(live)).toEqual(unnamed(nativeFineRecords(takePath, { format: "json" })));
    } finally {
      await browser.close();
      await server.close();
    }
  });
}
