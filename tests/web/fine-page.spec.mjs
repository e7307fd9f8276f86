// The fine reading's strip and records in the page, without a microphone:
// the switch hides and shows the strip and is kept, the strip fits a 320 px
// screen, and a recording gives its fine records beside its block records.
import { readFileSync } from "node:fs";
import { expect, test } from "@playwright/test";
import { inspectWav } from "../../web/site/js/wav.js";
import { FINE_TONES, frequencyOf } from "./fine-fixtures.mjs";
import { fixture, launch, nativeFineRecords, openPage, serveSite } from "./support.mjs";

const STEP = 2048;
const RATE = 44100;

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

test("the strip is shown at first, the switch hides it, and the choice is kept", async () => {
  const { context, page } = await openPage(browser, server.url, { width: 320, height: 640 });
  const strip = page.getByTestId("fine");
  const toggle = page.getByTestId("fine-toggle");
  await expect(toggle).toBeChecked();
  for (const id of ["fine-needle", "fine-cents", "fine-strobe"]) await expect(page.getByTestId(id)).toBeVisible();
  // At 320 px the strip needs no more room than the screen leaves it (the
  // body's and the section's margins taken off), and everything in it lies
  // within the strip.
  const room = await page.evaluate(() => {
    const strip = document.querySelector('[data-testid="fine"]');
    const section = strip.closest("section");
    const s = getComputedStyle(section);
    const b = getComputedStyle(document.body);
    const margins = (st) => parseFloat(st.paddingLeft) + parseFloat(st.paddingRight) + parseFloat(st.borderLeftWidth) + parseFloat(st.borderRightWidth);
    strip.style.width = "min-content";
    const needed = strip.getBoundingClientRect().width;
    strip.style.width = "";
    const outer = strip.getBoundingClientRect();
    const inside = [...strip.querySelectorAll("*")].map((el) => {
      const r = el.getBoundingClientRect();
      return { name: el.dataset.testid || el.className, left: r.left - outer.left, right: r.right - outer.right };
    });
    return { needed, available: 320 - margins(s) - margins(b), inside };
  });
  expect(room.needed).toBeLessThanOrEqual(room.available);
  for (const el of room.inside) {
    expect(el.left, el.name).toBeGreaterThanOrEqual(-0.5);
    expect(el.right, el.name).toBeLessThanOrEqual(0.5);
  }

  await toggle.uncheck();
  await expect(strip).toBeHidden();
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await expect(page.getByTestId("fine-toggle")).not.toBeChecked();
  await expect(strip).toBeHidden();
  // The other settings are untouched by it.
  await expect(page.getByTestId("a4")).toHaveValue("440");
  await page.getByTestId("fine-toggle").check();
  await expect(strip).toBeVisible();
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await expect(page.getByTestId("fine-toggle")).toBeChecked();
  await expect(strip).toBeVisible();
  await context.close();
});

test("a recording gives its fine records beside its block records, savable as JSON Lines and CSV", async () => {
  const tone = FINE_TONES[0];
  const { context, page } = await openPage(browser, server.url);
  await page.getByTestId("file").setInputFiles(fixture(tone.name));
  await expect(page.getByTestId("file-status")).toHaveAttribute("data-state", "exact", { timeout: 30_000 });
  await expect(page.getByTestId("records-jsonl")).not.toBeEmpty();
  const jsonl = await page.getByTestId("records-fine-jsonl").textContent();
  const csv = await page.getByTestId("records-fine-csv").textContent();
  // The tool's bytes.
  expect(jsonl).toBe(nativeFineRecords(fixture(tone.name), { format: "json" }));
  expect(csv).toBe(nativeFineRecords(fixture(tone.name), { format: "csv" }));
  const records = jsonl.trim().split("\n").map((l) => JSON.parse(l));

  // One record per step of the file, each named by it and ending where its
  // step ends.
  const frames = inspectWav(new Uint8Array(readFileSync(fixture(tone.name)))).frames;
  expect(records).toHaveLength(Math.floor(frames / STEP));
  records.forEach((r, i) => {
    expect(Object.keys(r)).toEqual(["file", "start", "end", "frequency", "cents", "noteIndex", "note", "noteLong", "reference"]);
    expect(r.file).toBe(tone.name);
    expect(r.end).toBe(((i + 1) * STEP) / RATE);
    expect(r.start).toBeGreaterThanOrEqual(0);
    expect(r.start).toBeLessThan(r.end);
  });
  // Silence, then the tone at its tuning.
  for (const r of records.filter((x) => x.end <= 1)) expect(r.frequency).toBeNull();
  const settled = records.filter((r) => r.start >= 1.5 && r.end <= 4);
  expect(settled.length).toBeGreaterThan(40);
  for (const r of settled) {
    expect(r.note).toBe("Ｅ");
    expect(r.reference).toBe(tone.reference);
    expect(Math.abs(r.cents - tone.cents)).toBeLessThanOrEqual(0.5);
    expect(Math.abs(1200 * Math.log2(r.frequency / frequencyOf(tone)))).toBeLessThanOrEqual(0.5);
  }
  expect(csv.split("\n")[0]).toBe("file,start,end,frequency,cents,noteIndex,note,noteLong,reference");
  expect(csv.trim().split("\n")).toHaveLength(records.length + 1);
  // The table shows them too.
  await expect(page.locator("#fine-records tbody tr")).toHaveCount(records.length);
  // Its long numbers scroll inside its box, which never widens the page
  // (a wider page would push the tuner's meter off a phone's screen): the
  // section is as wide with the table as without it.
  const widths = await page.evaluate(() => {
    const table = document.querySelector("#fine-records");
    const scroller = table.parentElement;
    const section = table.closest("section");
    const shown = { page: document.documentElement.scrollWidth, section: section.getBoundingClientRect().width };
    const overflows = table.getBoundingClientRect().width > scroller.getBoundingClientRect().width;
    scroller.style.display = "none";
    const without = { page: document.documentElement.scrollWidth, section: section.getBoundingClientRect().width };
    scroller.style.display = "";
    return { shown, without, overflows };
  });
  expect(widths.overflows).toBe(true);
  expect(widths.shown).toEqual(widths.without);

  for (const [button, text, suffix] of [["save-fine-jsonl", jsonl, "-fine.jsonl"], ["save-fine-csv", csv, "-fine.csv"]]) {
    const download = page.waitForEvent("download");
    await page.getByTestId(button).click();
    const saved = await download;
    expect(saved.suggestedFilename()).toBe(tone.name.replace(/\.wav$/, suffix));
    expect(readFileSync(await saved.path(), "utf8")).toBe(text);
  }
  await context.close();
});
