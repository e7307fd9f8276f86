// Takes docs/web.png: the page on a phone-sized screen in headless
// Chromium, tuning a plucked E2 from the fake microphone, with the fine
// reading's needle, cents figure and strobe. Needs the built site and the
// test recordings (run the browser tests once first).
import path from "node:path";
import { fixture, launch, openPage, ROOT, serveSite } from "../tests/web/support.mjs";

const server = await serveSite();
const browser = await launch({ microphone: fixture("mic-e2.wav") });
try {
  const { page } = await openPage(browser, server.url, { width: 360, height: 640 });
  await page.getByTestId("start").click();
  await page.getByTestId("frequency").filter({ hasText: "82.095337" }).waitFor({ timeout: 20_000 });
  // The fine strip under it: its needle, figure and strobe on a reading.
  await page.locator('[data-testid="fine-cents"][data-heard="true"]').waitFor({ timeout: 20_000 });
  await page.screenshot({ path: path.join(ROOT, "docs/web.png") });
} finally {
  await browser.close();
  await server.close();
}
