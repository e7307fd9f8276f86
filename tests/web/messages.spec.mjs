// A microphone that cannot be used: refused, missing, or gone while tuning.
// Each gets its message and the idle picture, never a page that looks as if
// it were listening.
import { expect, test } from "@playwright/test";
import { fixture, lamps, launch, openPage, serveSite } from "./support.mjs";

async function expectIdle(page) {
  const start = page.getByTestId("start");
  await expect(start).toHaveAttribute("data-running", "false");
  await expect(page.getByTestId("big-note")).toHaveText("クリックで動作開始！");
  const lit = await lamps(page);
  expect(Object.values(lit).every((v) => v === "true")).toBe(true);
}

for (const [what, microphone, message] of [
  ["a refused microphone", "deny", "マイクの使用が許可されませんでした。"],
  ["no input device", "none", "音声入力デバイスのオープンに失敗しました。"],
]) {
  test(`${what} gets its message and the idle picture`, async () => {
    const server = await serveSite();
    const browser = await launch({ microphone });
    try {
      const { page } = await openPage(browser, server.url);
      await page.getByTestId("start").click();
      await expect(page.getByTestId("message")).toContainText(message);
      await expectIdle(page);
    } finally {
      await browser.close();
      await server.close();
    }
  });
}

test("an input that goes away while tuning stops the tuner with its message", async () => {
  const server = await serveSite();
  const browser = await launch({ microphone: fixture("mic-e2.wav") });
  try {
    const { page } = await openPage(browser, server.url);
    await page.getByTestId("start").click();
    await expect(page.getByTestId("start")).toHaveAttribute("data-running", "true");
    // What the browser does when a device is unplugged: the track ends.
    await page.evaluate(() =>
      window.corvaneApp.capture.stream.getAudioTracks()[0].dispatchEvent(new Event("ended")),
    );
    await expect(page.getByTestId("message")).toHaveText("音声入力デバイスが使用できなくなりました。");
    await expectIdle(page);
  } finally {
    await browser.close();
    await server.close();
  }
});
