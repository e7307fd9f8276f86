// The page without a microphone: recordings analysed to corvane-analyze's
// bytes, bad files with their messages, the settings kept, the languages,
// and the app working offline after one visit.
import { expect, test } from "@playwright/test";
import { fixture, launch, nativeRecords, openPage, serveSite } from "./support.mjs";

let server;
let browser;
test.beforeAll(async () => {
  server = await serveSite();
  browser = await launch();
});
test.afterAll(async () => {
  await browser?.close();
  await server?.close();
});

async function analyseInPage(page, name) {
  await page.getByTestId("file").setInputFiles(fixture(name));
  const status = page.getByTestId("file-status");
  await expect(status).toHaveAttribute("data-state", /exact|decoded|error/, { timeout: 30_000 });
  return status;
}

for (const [name, settings] of [
  ["e2.wav", { a4: 440, range: "middle", rangeIndex: 1 }],
  ["stereo.wav", { a4: 432, range: "low", rangeIndex: 0 }],
  ["e2-a2.wav", { a4: 445, range: "high", rangeIndex: 2 }],
]) {
  test(`${name} chosen in the page gives corvane-analyze's bytes (A4 ${settings.a4}, ${settings.range})`, async () => {
    const { context, page } = await openPage(browser, server.url);
    await page.getByTestId("a4").fill(String(settings.a4));
    await page.getByTestId("a4").press("Tab");
    await page.getByTestId("range").selectOption(String(settings.rangeIndex));
    const status = await analyseInPage(page, name);
    await expect(status).toHaveAttribute("data-state", "exact");
    const jsonl = await page.getByTestId("records-jsonl").textContent();
    const csv = await page.getByTestId("records-csv").textContent();
    expect(jsonl).toBe(nativeRecords(fixture(name), { format: "json", ...settings }));
    expect(csv).toBe(nativeRecords(fixture(name), { format: "csv", ...settings }));

    // The saved files are those bytes.
    const download = page.waitForEvent("download");
    await page.getByTestId("save-csv").click();
    const saved = await (await download).path();
    const { readFileSync } = await import("node:fs");
    expect(readFileSync(saved, "utf8")).toBe(csv);
    await context.close();
  });
}

test("a FLAC file is decoded by the browser, and the page says so", async () => {
  const { context, page } = await openPage(browser, server.url);
  const status = await analyseInPage(page, "e2.flac");
  await expect(status).toHaveAttribute("data-state", "decoded");
  await expect(status).toContainText("ブラウザーでデコードしました");
  const records = (await page.getByTestId("records-jsonl").textContent()).trim().split("\n");
  expect(JSON.parse(records[0])).toMatchObject({ file: "e2.flac", note: "Ｅ" });
  await context.close();
});

for (const [name, message] of [
  ["not-audio.wav", "音声ファイルとして読めません。"],
  ["empty.wav", "音声がありません。"],
  ["truncated.wav", "ファイルが途中で切れています。"],
  ["huge.ogg", "ファイルが大きすぎてブラウザーではデコードできません。"],
]) {
  test(`${name} gets its message and the page stays usable`, async () => {
    const { context, page } = await openPage(browser, server.url);
    const status = await analyseInPage(page, name);
    await expect(status).toHaveAttribute("data-state", "error");
    await expect(status).toContainText(message);
    // The next file still works.
    await expect(await analyseInPage(page, "a2.wav")).toHaveAttribute("data-state", "exact");
    await context.close();
  });
}

test("settings are kept between visits, and the language follows the browser and the switch", async () => {
  const context = await browser.newContext({ locale: "en-US", viewport: { width: 360, height: 640 } });
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForSelector('body[data-ready="true"]');
  await expect(page.getByTestId("big-note")).toHaveText("Click to start!");
  // A phone in portrait: nothing wider than the screen.
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(360);
  await page.getByTestId("notation").selectOption("4");
  await page.getByTestId("noise").fill("30");
  await page.getByTestId("noise").press("Tab");
  // A value outside the limits goes back to the one in force.
  await page.getByTestId("a4").fill("500");
  await page.getByTestId("a4").press("Tab");
  await expect(page.getByTestId("a4")).toHaveValue("440");
  await page.getByTestId("language").click();
  await expect(page.getByTestId("big-note")).toHaveText("クリックで動作開始！");

  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await expect(page.getByTestId("notation")).toHaveValue("4");
  await expect(page.getByTestId("noise")).toHaveValue("30");
  await expect(page.getByTestId("big-note")).toHaveText("クリックで動作開始！");
  // The notation chosen names the notes of a recording.
  await expect(await analyseInPage(page, "a2.wav")).toHaveAttribute("data-state", "exact");
  const first = JSON.parse((await page.getByTestId("records-jsonl").textContent()).split("\n")[0]);
  expect(first.note).toBe("ラ");
  await context.close();
});

test("after one visit the app starts and analyses a recording with the server gone", async () => {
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
