// What only Chromium can tell of the page: that it is installable as an
// app (its manifest, icons, service worker and start page), and that the
// installed app then works with the server gone. The page's behaviour in
// every engine is tested in tests/web/engines.
import { expect, test } from "@playwright/test";
import { fixture, launch, nativeRecords, serveSite } from "./support.mjs";

let browser;
test.beforeAll(async () => {
  browser = await launch();
});
test.afterAll(async () => {
  await browser?.close();
});

async function analyseInPage(page, name) {
  await page.getByTestId("file").setInputFiles(fixture(name));
  const status = page.getByTestId("file-status");
  await expect(status).toHaveAttribute("data-state", /exact|decoded|error/, { timeout: 30_000 });
  return status;
}

test("the app is installable, and after one visit it starts and analyses a recording with the server gone", async () => {
  const own = await serveSite();
  const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
  const page = await context.newPage();
  await page.goto(own.url);
  await page.waitForSelector('body[data-ready="true"]');
  await page.evaluate(() => navigator.serviceWorker.ready);
  await expect.poll(() => page.evaluate(() => !!navigator.serviceWorker.controller)).toBe(true);
  // Installable as an app: Chromium itself finds nothing missing (manifest,
  // icons, service worker, start page). The test's browser context is off
  // the record, where Chromium never offers to install: that one is not the
  // page's.
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  expect(installabilityErrors.filter((e) => e.errorId !== "in-incognito")).toEqual([]);

  await own.close();
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await expect(await analyseInPage(page, "e2.wav")).toHaveAttribute("data-state", "exact");
  expect(await page.getByTestId("records-jsonl").textContent()).toBe(
    nativeRecords(fixture("e2.wav"), { format: "json" }),
  );
  await context.close();
});
