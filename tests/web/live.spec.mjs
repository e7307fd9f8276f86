// Live tuning in Chromium through its fake microphone, which plays a second
// of silence and a plucked E2: the page shows E2 as the desktop window does,
// by text and by pixels, at phone and desktop sizes; a stop brings back the
// idle picture; the live records equal the native records of the take.
import fs from "node:fs";
import path from "node:path";
import { expect, test } from "@playwright/test";
import { inspectWav, pcm16Frames } from "../../web/site/js/wav.js";
import { FIXTURES, fixture, lamps, launch, nativeRecords, openPage, serveSite } from "./support.mjs";

const COLOURS = ["#0000ff", "#80c0ff", "#00ebcd", "#00ff00", "#ffdd2f", "#ff6000", "#ff0000"];
const GREEN = "#00ff00";
const DARK = "#000000";
const GUITAR = ["6E", "5A", "4D", "3G", "2B", "1E"];
const BASS = ["4E", "3A", "2D", "1G"];

// The colour of each lamp's centre in a screenshot of the page.
async function lampColours(page) {
  const png = await page.screenshot();
  const boxes = await page.evaluate(() =>
    [...document.querySelectorAll(".lamp")].map((el) => {
      const r = el.getBoundingClientRect();
      return { id: el.dataset.testid, x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };
    }),
  );
  // Decode the screenshot in the page itself: a canvas reads PNG pixels.
  return page.evaluate(
    async ({ data, boxes }) => {
      const bitmap = await createImageBitmap(new Blob([new Uint8Array(data)], { type: "image/png" }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = canvas.getContext("2d");
      g.drawImage(bitmap, 0, 0);
      const out = {};
      for (const b of boxes) {
        const [r, gr, bl] = g.getImageData(b.x, b.y, 1, 1).data;
        out[b.id] = "#" + [r, gr, bl].map((v) => v.toString(16).padStart(2, "0")).join("");
      }
      return out;
    },
    { data: [...png], boxes },
  );
}

function expectIdlePixels(colours) {
  COLOURS.forEach((c, i) => expect(colours[`segment-${i}`], `segment-${i}`).toBe(c));
  for (const s of GUITAR) expect(colours[`guitar-${s}`], `guitar-${s}`).toBe(GREEN);
  for (const s of BASS) expect(colours[`bass-${s}`], `bass-${s}`).toBe(GREEN);
}

const SIZES = [
  { name: "phone", viewport: { width: 360, height: 640 } },
  { name: "desktop", viewport: { width: 1280, height: 800 } },
];

for (const { name, viewport } of SIZES) {
  test(`a plucked E2 from the microphone (${name})`, async ({}, testInfo) => {
    const server = await serveSite();
    const browser = await launch({ microphone: fixture("mic-e2.wav") });
    try {
      const { page } = await openPage(browser, server.url, viewport);
      const start = page.getByTestId("start");

      // The idle picture before the first start.
      expectIdlePixels(await lampColours(page));
      await expect(page.getByTestId("big-note")).toHaveText("クリックで動作開始！");

      // Started from the keyboard.
      await start.focus();
      await page.keyboard.press("Enter");
      await expect(start).toHaveAttribute("data-running", "true");

      // The first blocks of a pluck may read its octave; then E2 steadily.
      // Everything is read at one moment.
      await expect(page.getByTestId("frequency")).toHaveText(/^82\.095337\s*$/, { timeout: 20_000 });
      const shown = await page.evaluate(() => {
        const text = (id) => document.querySelector(`[data-testid="${id}"]`).textContent;
        return {
          big: text("big-note"),
          frequency: text("frequency"),
          reference: text("reference"),
          note: text("note"),
          spoken: document.querySelector("#spoken").textContent,
        };
      });
      expect(shown.big).toBe("Ｅ");
      expect(shown.frequency).toBe("82.095337 ");
      expect(shown.reference.trim()).toBe("82.407000");
      expect(shown.note).toBe("E");
      expect(shown.spoken).toBe("Ｅ、±9(OK!)");
      const lit = await lamps(page);
      const litIds = Object.keys(lit).filter((k) => lit[k] === "true").sort();
      expect(litIds).toEqual(["bass-4E", "guitar-6E", "segment-3"]);
      const colours = await lampColours(page);
      // The big note may move on while the screenshot is taken only if the
      // next block differs; the E2 take holds E2 for four blocks.
      COLOURS.forEach((c, i) => expect(colours[`segment-${i}`], `segment-${i}`).toBe(i === 3 ? c : DARK));
      for (const s of GUITAR) expect(colours[`guitar-${s}`], s).toBe(s === "6E" ? GREEN : DARK);
      for (const s of BASS) expect(colours[`bass-${s}`], s).toBe(s === "4E" ? GREEN : DARK);
      if (name === "phone") await page.screenshot({ path: testInfo.outputPath("e2-phone.png") });

      // Stop: the idle picture, the start text, the last texts kept.
      await start.click();
      await expect(start).toHaveAttribute("data-running", "false");
      await expect(page.getByTestId("big-note")).toHaveText("クリックで動作開始！");
      expectIdlePixels(await lampColours(page));
      await expect(page.getByTestId("records-jsonl")).not.toBeEmpty();

      // The take the page analysed, saved as WAV, against the tool.
      const download = page.waitForEvent("download");
      await page.getByTestId("save-take").click();
      const takePath = path.join(FIXTURES, `take-${name}.wav`);
      await (await download).saveAs(takePath);
      const take = new Uint8Array(fs.readFileSync(takePath));
      const takeInfo = inspectWav(take);
      const samples = pcm16Frames(take, takeInfo, 0, takeInfo.frames);

      // The take must be the file from its first sound on; a browser that
      // lost or inserted samples under load is said so (and tried again).
      const mic = new Uint8Array(fs.readFileSync(fixture("mic-e2.wav")));
      const micInfo = inspectWav(mic);
      const all = pcm16Frames(mic, micInfo, 0, micInfo.frames);
      const first = all.findIndex((v) => v !== 0);
      const expected = all.subarray(first, first + Math.min(samples.length, all.length - first));
      const same = expected.every((v, i) => v === samples[i]);
      if (!same) testInfo.annotations.push({ type: "glitch", description: "the browser changed the captured samples" });
      expect(same, "the captured samples are the fake microphone's file (a glitch of the browser otherwise)").toBe(true);

      const byRecord = (text) =>
        text.trim().split("\n").map((line) => {
          const { file, ...rest } = JSON.parse(line);
          return rest;
        });
      const live = await page.getByTestId("records-jsonl").textContent();
      expect(byRecord(live)).toEqual(byRecord(nativeRecords(takePath, { format: "json" })));
      const csvLive = (await page.getByTestId("records-csv").textContent()).split("\n").map((l) => l.replace(/^[^,]*,/, ""));
      const csvNative = nativeRecords(takePath, { format: "csv" }).split("\n").map((l) => l.replace(/^[^,]*,/, ""));
      expect(csvLive).toEqual(csvNative);

      // The next start and stop return the idle picture again.
      await start.click();
      await expect(start).toHaveAttribute("data-running", "true");
      await start.click();
      await expect(start).toHaveAttribute("data-running", "false");
      expectIdlePixels(await lampColours(page));
    } finally {
      await browser.close();
      await server.close();
    }
  });
}
