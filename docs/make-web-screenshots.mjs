// Takes the browser edition's screenshots: docs/web-ENGINE.png, the page on a
// phone-sized screen (360 × 640) in each browser engine (Chromium, Firefox,
// WebKitGTK), and docs/web.png, Chromium's, for the README's first look. Each
// engine tunes a plucked E2 three cents sharp, played into a sound server of
// its own and recorded as the microphone, and is taken once the fine strip
// shows its reading (the needle, the cents figure and the strobe) beside the
// big note. Needs the built site and the test recordings (run the browser
// tests once first). Usage: node docs/make-web-screenshots.mjs [ENGINE...]
import fs from "node:fs";
import path from "node:path";
import { FINE_TONES } from "../tests/web/fine-fixtures.mjs";
import { fixture, ROOT, serveSite } from "../tests/web/support.mjs";
import { enginesToTest, launchEngine, waitFor } from "../tests/web/engines/drivers.mjs";
import { SoundServer } from "../tests/web/engines/sound-server.mjs";

const tone = FINE_TONES.find((t) => t.note === "E2");
const engines = process.argv.length > 2 ? process.argv.slice(2) : enginesToTest();
const site = await serveSite();
const sound = await SoundServer.start();
try {
  for (const name of engines) {
    const engine = await launchEngine(name, sound.clientEnv());
    try {
      const page = await engine.newPage();
      await page.setSize(360, 640);
      await page.goto(site.url);
      await waitFor(page, () => document.body.dataset.ready === "true");
      await page.evaluate(() => localStorage.setItem("corvane.settings", JSON.stringify({ language: "ja" })));
      await page.reload();
      await waitFor(page, () => document.body.dataset.ready === "true");
      await page.click("start");
      await waitFor(page, () => document.querySelector('[data-testid="start"]').dataset.running === "true");
      const played = sound.play(fixture(tone.name));
      await waitFor(
        page,
        () =>
          document.querySelector('[data-testid="big-note"]').textContent === "Ｅ" &&
          document.querySelector('[data-testid="segment-3"]').dataset.lit === "true" &&
          document.querySelector('[data-testid="fine-cents"]').dataset.heard === "true",
        [],
        { what: "Ｅ and a fine reading", timeout: 20_000 },
      );
      // The reader settled on the tone, and two frames painted (a screenshot
      // may be of the last frame drawn).
      await new Promise((r) => setTimeout(r, 500));
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const png = await page.screenshot();
      const files = [`docs/web-${name}.png`, ...(name === "chromium" ? ["docs/web.png"] : [])];
      for (const f of files) {
        fs.writeFileSync(path.join(ROOT, f), png);
        console.log(f);
      }
      await played;
    } finally {
      await engine.close();
    }
  }
} finally {
  await site.close();
  await sound.stop();
}
