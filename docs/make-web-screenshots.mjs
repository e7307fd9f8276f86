// Takes docs/web-ENGINE.png: the page on a phone-sized screen (360 × 640) in
// each browser engine (Chromium, Firefox, WebKitGTK), tuning a plucked E2
// played into a sound server of its own and recorded as the microphone.
// Needs the built site and the test recordings (run the browser tests once
// first). Usage: node docs/make-web-screenshots.mjs [ENGINE...]
import fs from "node:fs";
import path from "node:path";
import { fixture, ROOT, serveSite } from "../tests/web/support.mjs";
import { enginesToTest, launchEngine, waitFor } from "../tests/web/engines/drivers.mjs";
import { SoundServer } from "../tests/web/engines/sound-server.mjs";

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
      const played = sound.play(fixture("mic-e2.wav"));
      await waitFor(
        page,
        () =>
          document.querySelector('[data-testid="big-note"]').textContent === "Ｅ" &&
          document.querySelector('[data-testid="segment-3"]').dataset.lit === "true",
        [],
        { what: "Ｅ", timeout: 20_000 },
      );
      const file = path.join(ROOT, `docs/web-${name}.png`);
      fs.writeFileSync(file, await page.screenshot());
      console.log(`${file}`);
      await played;
    } finally {
      await engine.close();
    }
  }
} finally {
  await site.close();
  await sound.stop();
}
