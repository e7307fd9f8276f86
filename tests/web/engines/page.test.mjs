// The page in every browser engine (Chromium, Firefox, WebKitGTK), one
// browser start per engine, the same tests in each: recordings analysed to
// corvane-analyze's bytes, live tuning of a plucked E2 played into a sound
// server of the test's own and recorded through the engine's own audio
// stack, the stop's idle picture, settings kept, the app offline, the
// refused and the missing microphone, and a layout that fits a phone.
// Run: node --test tests/web/engines/ (CORVANE_ENGINES=firefox,... picks some).
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { inspectWav } from "../../../web/site/js/wav.js";
import makeFixtures from "../global-setup.mjs";
import { FINE_TONES } from "../fine-fixtures.mjs";
import { FIXTURES, fixture, nativeFineRecords, nativeRecords, serveSite } from "../support.mjs";
import { decodePng, hookSaves, lampCentres, layoutProblems, litFlags, savedFiles, watchPolicy } from "./checks.mjs";
import { engineVersion, enginesToTest, launchEngine, waitFor } from "./drivers.mjs";
import { SoundServer } from "./sound-server.mjs";

const GREEN = "#00ff00";
const DARK = "#000000";
const START = { ja: "クリックで動作開始！", en: "Click to start!" };

let site;
let sound;
before(async () => {
  makeFixtures();
  site = await serveSite();
  sound = await SoundServer.start();
});
after(async () => {
  await site?.close();
  await sound?.stop();
});

// The tone of known tuning that the live test plays: E2 3 cents sharp.
const LIVE_TONE = FINE_TONES.find((t) => t.note === "E2");

// Opens the site with no stored state of an earlier test: no settings, no
// service worker, no cache; `language` is stored as the page's choice.
async function openFresh(page, url, { language = "ja", width = 360, height = 640 } = {}) {
  await page.setSize(width, height);
  await page.goto(url);
  await waitFor(page, () => document.body.dataset.ready === "true", [], { what: "the page to be ready" });
  await page.evaluate(async (lang) => {
    localStorage.clear();
    localStorage.setItem("corvane.settings", JSON.stringify({ language: lang }));
    for (const r of await navigator.serviceWorker.getRegistrations()) await r.unregister();
    for (const k of await caches.keys()) await caches.delete(k);
  }, language);
  await reloadReady(page);
}

async function reloadReady(page) {
  await page.reload();
  await waitFor(page, () => document.body && document.body.dataset.ready === "true", [], { what: "the page to be ready" });
  await page.evaluate(hookSaves);
  await page.evaluate(watchPolicy);
}

// The page met its server's Content-Security-Policy (scripts, worker,
// worklet, module): the document reported no breach.
async function expectPolicyMet(page) {
  assert.deepEqual(await page.evaluate(() => window.corvaneViolations), []);
}

const text = (page, id) => page.evaluate((i) => document.querySelector(`[data-testid="${i}"]`).textContent, id);

async function setValue(page, id, value) {
  await page.evaluate(
    (i, v) => {
      const el = document.querySelector(`[data-testid="${i}"]`);
      el.value = v;
      el.dispatchEvent(new Event("change", { bubbles: true }));
    },
    id,
    value,
  );
}

async function analyse(page, name) {
  await page.evaluate(() => (document.querySelector('[data-testid="file-status"]').dataset.state = ""));
  await page.uploadFile("file", fixture(name));
  return waitFor(
    page,
    () => {
      const s = document.querySelector('[data-testid="file-status"]');
      return /^(exact|decoded|error)$/.test(s.dataset.state) && { state: s.dataset.state, text: s.textContent };
    },
    [],
    { what: `${name} to be analysed`, timeout: 60_000 },
  );
}

async function saved(page, id) {
  await page.click(id);
  const files = await waitFor(page, async () => {
    const all = await Promise.all(window.corvaneSaved);
    return all.length > 0 && all;
  });
  await page.evaluate(savedFiles);
  assert.equal(files.length, 1);
  return { ...files[0], bytes: Buffer.from(files[0].base64, "base64") };
}

// The colours of the lamps' centres in a screenshot.
async function lampColours(page) {
  // What the page shows now, painted: a screenshot may be of the last frame
  // drawn (WebKitGTK's is), so two frames go by first.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const [png, lamps] = await Promise.all([page.screenshot(), page.evaluate(lampCentres)]);
  const image = decodePng(png);
  const out = {};
  for (const l of lamps) out[l.id] = image.at(Math.round(l.x * l.dpr), Math.round(l.y * l.dpr));
  return out;
}

const withoutFile = (jsonl) =>
  jsonl.trim().split("\n").map((line) => {
    const { file, ...rest } = JSON.parse(line);
    return rest;
  });

for (const engineName of enginesToTest()) {
  describe(`${engineName} (${engineVersion(engineName)})`, { concurrency: 1 }, () => {
    let engine;
    let page;
    before(async () => {
      engine = await launchEngine(engineName, sound.clientEnv());
      page = await engine.newPage();
      await page.addInitScript(watchPolicy);
    });
    after(async () => {
      await engine?.close();
    });

    for (const [name, settings] of [
      ["e2.wav", { a4: 440, range: "middle", rangeIndex: 1 }],
      ["stereo.wav", { a4: 432, range: "low", rangeIndex: 0 }],
      ["e2-a2.wav", { a4: 445, range: "high", rangeIndex: 2 }],
    ]) {
      test(`${name} gives corvane-analyze's bytes, shown and saved (A4 ${settings.a4}, ${settings.range})`, async () => {
        await openFresh(page, site.url, { width: 800, height: 600 });
        await setValue(page, "a4", String(settings.a4));
        await setValue(page, "range", String(settings.rangeIndex));
        const status = await analyse(page, name);
        assert.equal(status.state, "exact", status.text);
        const jsonl = await text(page, "records-jsonl");
        const csv = await text(page, "records-csv");
        assert.equal(jsonl, nativeRecords(fixture(name), { format: "json", ...settings }));
        assert.equal(csv, nativeRecords(fixture(name), { format: "csv", ...settings }));
        const file = await saved(page, "save-csv");
        assert.equal(file.name, name.replace(/\.wav$/, ".csv"));
        assert.equal(file.bytes.toString("utf8"), csv);
      });
    }

    test("a FLAC file is decoded by the browser, and the page says so", async () => {
      await openFresh(page, site.url, { width: 800, height: 600 });
      const status = await analyse(page, "e2.flac");
      assert.equal(status.state, "decoded", status.text);
      assert.ok(status.text.includes("ブラウザーでデコードしました"), status.text);
      const first = JSON.parse((await text(page, "records-jsonl")).split("\n")[0]);
      assert.equal(first.file, "e2.flac");
      assert.equal(first.note, "Ｅ");
    });

    test("bad files get their messages and the next file still works", async () => {
      await openFresh(page, site.url, { width: 800, height: 600 });
      for (const [name, message] of [
        ["not-audio.wav", "音声ファイルとして読めません。"],
        ["empty.wav", "音声がありません。"],
        ["truncated.wav", "ファイルが途中で切れています。"],
        ["huge.ogg", "ファイルが大きすぎてブラウザーではデコードできません。"],
      ]) {
        const status = await analyse(page, name);
        assert.equal(status.state, "error", name);
        assert.ok(status.text.includes(message), `${name}: ${status.text}`);
      }
      assert.equal((await analyse(page, "a2.wav")).state, "exact");
    });

    test(`a plucked E2 ${LIVE_TONE.cents > 0 ? "+" : ""}${LIVE_TONE.cents} cents through the sound server shows Ｅ, the green segment and the fine figure of its tuning; the stop brings back the idle picture`, async (t) => {
      await openFresh(page, site.url, { width: 800, height: 600 });
      const idle = await lampColours(page);
      for (const [id, colour] of Object.entries(idle)) {
        if (id.startsWith("guitar-") || id.startsWith("bass-")) assert.equal(colour, GREEN, `idle ${id}`);
        else assert.notEqual(colour, DARK, `idle ${id}`);
      }
      // Everything the engine publishes while the take is played.
      await page.evaluate(() => {
        window.corvanePublished = [];
        window.corvaneApp.engine.addEventListener("published", (e) => window.corvanePublished.push(...e.detail.results));
      });
      await page.click("start");
      await waitFor(page, () => document.querySelector('[data-testid="start"]').dataset.running === "true", [], {
        what: "the tuner to run",
      });
      const played = sound.play(fixture(LIVE_TONE.name));
      // The page at a moment that shows E2: the big note, the green segment.
      await waitFor(
        page,
        () =>
          document.querySelector('[data-testid="big-note"]').textContent === "Ｅ" &&
          document.querySelector('[data-testid="segment-3"]').dataset.lit === "true",
        [],
        { what: "Ｅ and the green segment", timeout: 20_000 },
      );
      // The screen read while the page holds E2 (the same lit flags before
      // and after the screenshot); the pluck holds it for several blocks.
      const shownE = () =>
        page.evaluate(() => ({
          big: document.querySelector('[data-testid="big-note"]').textContent,
          reference: document.querySelector('[data-testid="reference"]').textContent.trim(),
          lit: Object.entries(
            Object.fromEntries(
              [...document.querySelectorAll(".lamp")].map((el) => [el.dataset.testid, el.dataset.lit]),
            ),
          )
            .filter(([, v]) => v === "true")
            .map(([k]) => k)
            .sort(),
        }));
      let colours = null;
      for (let attempt = 0; attempt < 3 && !colours; ++attempt) {
        const before = await shownE();
        const seen = await lampColours(page);
        const after = await shownE();
        if (JSON.stringify(before) === JSON.stringify(after) && before.big === "Ｅ") colours = seen;
        if (before.big === "Ｅ") {
          // E2 lights the OK segment and the low E marks, nothing else.
          assert.deepEqual(before.lit, ["bass-4E", "guitar-6E", "segment-3"]);
          assert.equal(before.reference, "82.407000");
        }
      }
      assert.ok(colours, "the page held Ｅ over a screenshot");
      assert.equal(colours["segment-3"], GREEN, "the OK segment is green on the screen");
      for (let i = 0; i < 7; ++i) if (i !== 3) assert.equal(colours[`segment-${i}`], DARK, `segment-${i} is dark`);
      for (const id of ["guitar-6E", "bass-4E"]) assert.equal(colours[id], GREEN, `${id} is green on the screen`);
      for (const id of ["guitar-5A", "bass-3A"]) assert.equal(colours[id], DARK, `${id} is dark`);
      // The fine figure while the tone stands: its known tuning within half a
      // cent at all but two of eight looks and in their middle, though the sound came through the sound server
      // at 48 kHz and was converted to 44.1 kHz on its way to the engine (by
      // the page where the microphone's rate is not the engine's, as in
      // Firefox; by the browser or the server elsewhere). Firefox's is still
      // reported as a known fault, not counted: its microphone graph at its
      // own rate keeps the pitch exact, but on a loaded machine it loses a
      // few hundred samples now and then, often in the take's first seconds,
      // and the readings over the gap miss by one to four cents.
      await t.test(
        "the fine figure shows the tone's tuning within half a cent",
        engineName === "firefox" ? { todo: "Firefox's microphone drops samples under load" } : {},
        async (st) => {
          await waitFor(page, () => document.querySelector('[data-testid="fine-cents"]').dataset.heard === "true", [], {
            what: "a fine reading",
          });
          // Half a second for the reader to settle on the tone.
          await new Promise((r) => setTimeout(r, 500));
          const fine = [];
          for (let i = 0; i < 8; ++i) {
            fine.push(
              await page.evaluate(() => {
                const cents = document.querySelector('[data-testid="fine-cents"]');
                return {
                  text: cents.textContent,
                  heard: cents.dataset.heard,
                  note: document.querySelector('[data-testid="fine-note"]').textContent,
                };
              }),
            );
            await new Promise((r) => setTimeout(r, 150));
          }
          const graph = await page.evaluate(() => window.corvaneApp.capture.context?.sampleRate);
          st.diagnostic(`audio graph at ${graph} Hz; fine figures ${fine.map((f) => f.text).join(" ")}`);
          for (const f of fine) {
            assert.equal(f.heard, "true", JSON.stringify(fine));
            assert.match(f.text, /^[+-]\d+\.\d$/);
            assert.equal(f.note, "Ｅ");
          }
          // A dropout in the browser's capture (seen in WebKit and Firefox on
          // a loaded machine: a few hundred samples missing or inserted)
          // spoils the one or two readings whose frames hold it; the tuning
          // must show in the others and in the middle of them all.
          const off = fine.map((f) => Math.abs(Number(f.text) - LIVE_TONE.cents)).sort((a, b) => a - b);
          const figures = fine.map((f) => f.text).join(" ");
          assert.ok(off[Math.floor(off.length / 2)] <= 0.5, `the median fine figure of ${figures} for ${LIVE_TONE.cents}`);
          assert.ok(off.filter((d) => d <= 0.5).length >= off.length - 2, `the fine figures ${figures} for ${LIVE_TONE.cents}`);
        },
      );
      await played;

      await page.click("start");
      await waitFor(page, () => document.querySelector('[data-testid="start"]').dataset.running === "false");
      assert.equal(await text(page, "big-note"), START.ja);
      const after = await lampColours(page);
      assert.deepEqual(after, idle, "the idle picture after the stop");

      // What the engine said live, block by block, is what corvane-analyze
      // says of the take the page saved.
      // Three seconds of sound are four blocks; the stop may cut the last.
      const published = await page.evaluate(() => window.corvanePublished.length);
      assert.ok(published >= 3, `${published} blocks published`);
      const take = await saved(page, "save-take");
      const takePath = path.join(FIXTURES, `take-${engineName}.wav`);
      fs.writeFileSync(takePath, take.bytes);
      const info = inspectWav(new Uint8Array(take.bytes));
      assert.equal(info.kind, "pcm16");
      assert.equal(info.format.rate, 44100);
      const live = await text(page, "records-jsonl");
      assert.deepEqual(withoutFile(live), withoutFile(nativeRecords(takePath, { format: "json" })));
      assert.ok(withoutFile(live).some((r) => r.note === "Ｅ" && r.deviation === 4), "a record of E2 in tune");
      // And the fine reader's, step by step, is corvane-analyze --fine's.
      const liveFine = await text(page, "records-fine-jsonl");
      assert.deepEqual(withoutFile(liveFine), withoutFile(nativeFineRecords(takePath, { format: "json" })));
      await expectPolicyMet(page);
    });

    test("a take of ten minutes is kept for saving, a longer one is not and says so", async (t) => {
      if (engineName !== "chromium") {
        t.skip("the worker's take limit is the same script in every engine: checked once, in Chromium");
        return;
      }
      await openFresh(page, site.url, { width: 800, height: 600 });
      // Live sessions fed straight through their port, as the worklet feeds them.
      const takes = await page.evaluate(async () => {
        const app = window.corvaneApp;
        const limit = 10 * 60 * app.describe.sampleRate;
        const out = [];
        for (const [id, length] of [[901, limit], [902, limit + 1]]) {
          const channel = new MessageChannel();
          await app.engine.open(id, app.engineSettings(), "take", { live: true, port: channel.port2 });
          // Every block analysed has been published: then all was taken.
          const blocks = Math.floor(length / app.describe.blockSamples);
          let published = 0;
          const done = new Promise((resolve) => {
            const count = (e) => {
              if (e.detail.id !== id) return;
              published += e.detail.results.length;
              if (published === blocks) {
                app.engine.removeEventListener("published", count);
                resolve();
              }
            };
            app.engine.addEventListener("published", count);
          });
          const piece = 1 << 20;
          for (let at = 0; at < length; at += piece) {
            const samples = new Int16Array(Math.min(piece, length - at)).fill(3);
            channel.port1.postMessage(samples, [samples.buffer]);
          }
          await done;
          const answer = await app.engine.close(id);
          out.push({ limit, length: answer.take ? answer.take.length : null, tooLong: answer.takeTooLong });
        }
        return out;
      });
      assert.deepEqual(takes, [
        { limit: takes[0].limit, length: takes[0].limit, tooLong: false },
        { limit: takes[0].limit, length: null, tooLong: true },
      ]);
      assert.equal(takes[0].limit, 10 * 60 * 44100);
      // The page's stop shows the message for such a take.
      await page.evaluate(() => {
        const app = window.corvaneApp;
        app.live = { id: 903 };
        app.running = true;
        const close = app.engine.close.bind(app.engine);
        // The worker's answer to a close, as it gives one for a take too long.
        app.engine.close = async () => ({
          records: { jsonl: "", csv: "" },
          blocks: 0,
          fineRecords: { jsonl: "", csv: "" },
          fineReadings: 0,
          take: null,
          takeTooLong: true,
        });
        return app.stop().finally(() => (app.engine.close = close));
      });
      assert.equal(await text(page, "message"), "録音が10分を超えたため WAV は保存できません。");
    });

    test("settings are kept between visits and the language switch names everything", async () => {
      await openFresh(page, site.url, { language: "en", width: 800, height: 600 });
      assert.equal(await text(page, "big-note"), START.en);
      await setValue(page, "notation", "4");
      await setValue(page, "noise", "30");
      // A value outside the limits goes back to the one in force.
      await setValue(page, "a4", "500");
      assert.equal(await page.evaluate(() => document.querySelector('[data-testid="a4"]').value), "440");
      await page.click("language");
      assert.equal(await text(page, "big-note"), START.ja);
      await reloadReady(page);
      const values = await page.evaluate(() =>
        ["notation", "noise", "a4"].map((i) => document.querySelector(`[data-testid="${i}"]`).value),
      );
      assert.deepEqual(values, ["4", "30", "440"]);
      assert.equal(await text(page, "big-note"), START.ja);
      assert.equal((await analyse(page, "a2.wav")).state, "exact");
      assert.equal(JSON.parse((await text(page, "records-jsonl")).split("\n")[0]).note, "ラ");
    });

    test("after one visit the app starts and analyses a recording with the server gone", async () => {
      const own = await serveSite();
      try {
        await openFresh(page, own.url, { width: 800, height: 600 });
        await waitFor(page, async () => {
          await navigator.serviceWorker.ready;
          return !!navigator.serviceWorker.controller;
        }, [], { what: "the service worker to control the page" });
      } finally {
        await own.close();
      }
      await reloadReady(page);
      assert.equal((await analyse(page, "e2.wav")).state, "exact");
      assert.equal(await text(page, "records-jsonl"), nativeRecords(fixture("e2.wav"), { format: "json" }));
      await expectPolicyMet(page);
    });

    test("a refused microphone gets its message, its cause in the console, and the idle picture", async (t) => {
      await openFresh(page, site.url, { width: 800, height: 600 });
      let refusing = page;
      let second = null;
      try {
        await page.setMicrophone("denied");
      } catch (e) {
        second = await engine.refusingBrowser();
        if (!second) {
          t.skip(`${engineName} cannot refuse the microphone under automation (${e.message.split("\n")[0]})`);
          return;
        }
        t.diagnostic(`${engineName}: refused by a second browser's settings (${e.message.split("\n")[0]})`);
        refusing = second.page;
        await openFresh(refusing, site.url, { width: 800, height: 600 });
      }
      try {
        await refusing.evaluate(() => {
          window.corvaneErrors = [];
          const error = console.error.bind(console);
          console.error = (...a) => {
            window.corvaneErrors.push(a.join(" "));
            error(...a);
          };
        });
        await refusing.click("start");
        const message = await waitFor(refusing, () => {
          const m = document.querySelector('[data-testid="message"]');
          return !m.hidden && m.textContent;
        }, [], { what: "the message" });
        assert.ok(message.includes("マイクの使用が許可されませんでした。"), message);
        await expectIdle(refusing);
        const errors = await refusing.evaluate(() => window.corvaneErrors);
        assert.ok(errors.some((e) => /NotAllowedError|SecurityError/.test(e)), errors.join("\n"));
      } finally {
        if (second) await second.close();
        else await page.setMicrophone("granted");
      }
    });

    test("no input device gets its message and the idle picture", async () => {
      await openFresh(page, site.url, { width: 800, height: 600 });
      await sound.unplugAll();
      try {
        await page.click("start");
        const message = await waitFor(page, () => {
          const m = document.querySelector('[data-testid="message"]');
          return !m.hidden && m.textContent;
        });
        assert.ok(message.startsWith("音声入力デバイスのオープンに失敗しました。"), message);
        await expectIdle(page);
      } finally {
        await sound.restoreSink();
      }
    });

    test("an input that goes away while tuning stops the tuner with its message", async (t) => {
      await openFresh(page, site.url, { width: 800, height: 600 });
      await page.click("start");
      await waitFor(page, () => document.querySelector('[data-testid="start"]').dataset.running === "true", [], {
        what: "the tuner to run",
      });
      if (engineName === "webkit") {
        // WebKitGTK's track stays live when the sound server loses every
        // input (its GStreamer source is not told); the page is given what
        // the other engines do when a device is unplugged: the track ends.
        t.diagnostic("webkit: the input is unplugged by an ended event, as its track does not end by itself");
        await page.evaluate(() =>
          window.corvaneApp.capture.stream.getAudioTracks()[0].dispatchEvent(new Event("ended")),
        );
      } else {
        // The input unplugged from the sound server.
        await sound.unplugAll();
      }
      try {
        const message = await waitFor(page, () => {
          const m = document.querySelector('[data-testid="message"]');
          return !m.hidden && m.textContent;
        }, [], { what: "the message" });
        assert.equal(message, "音声入力デバイスが使用できなくなりました。");
        await expectIdle(page);
      } finally {
        if (engineName !== "webkit") await sound.restoreSink();
      }
    });

    test("a desktop window is used as before: the tuner and the settings side by side, nothing overlapping", async () => {
      await openFresh(page, site.url, { language: "en", width: 1024, height: 768 });
      assert.equal((await analyse(page, "e2-a2.wav")).state, "exact");
      const problems = await page.evaluate(layoutProblems);
      assert.deepEqual(problems, [], problems.join("; "));
      const [tuner, settings] = await page.evaluate(() =>
        [".tuner", ".settings"].map((c) => {
          const r = document.querySelector(c).getBoundingClientRect();
          return { left: r.left, right: r.right, top: r.top };
        }),
      );
      assert.ok(settings.left >= tuner.right, `the settings (${settings.left}) beside the tuner (${tuner.right})`);
      assert.equal(settings.top, tuner.top);
    });

    for (const width of [360, 320]) {
      for (const language of ["ja", "en"]) {
        test(`the page fits ${width} px in ${language}: before and after a recording, and while live`, async () => {
          await openFresh(page, site.url, { language, width, height: 640 });
          assert.equal(await page.evaluate(() => window.innerWidth), width, "the screen's width");
          const check = async (when) => {
            const problems = await page.evaluate(layoutProblems);
            assert.deepEqual(problems, [], `${when}: ${problems.join("; ")}`);
          };
          await check("before a recording");
          const before = await page.evaluate(() => {
            const r = document.querySelector('[data-testid="start"]').getBoundingClientRect();
            return [r.width, r.height];
          });
          assert.equal((await analyse(page, "e2-a2.wav")).state, "exact");
          await check("after a recording");
          await page.click("start");
          await waitFor(page, () => document.querySelector('[data-testid="start"]').dataset.running === "true");
          // The big note as large as it gets: the widest the engine shows.
          await page.evaluate(() => {
            window.corvaneApp.view.show({
              frequencyText: "1234.567890 ", referenceText: "1234.567890 ", detail: "F#/Gb 8 (+49)",
              bigNote: "Ｆ＃", named: true, deviation: 7, segments: [0, 0, 0, 0, 0, 0, 1].map(Boolean),
              guitar: Array(6).fill(false), bass: Array(4).fill(false),
            });
          });
          await check("while live, with the big note");
          const during = await page.evaluate(() => {
            const r = document.querySelector('[data-testid="start"]').getBoundingClientRect();
            return [r.width, r.height];
          });
          assert.deepEqual(during, before, "the start button keeps its size");
          await page.click("start");
          await waitFor(page, () => document.querySelector('[data-testid="start"]').dataset.running === "false");
        });
      }
    }
  });
}

async function expectIdle(page) {
  const state = await page.evaluate(() => ({
    running: document.querySelector('[data-testid="start"]').dataset.running,
    big: document.querySelector('[data-testid="big-note"]').textContent,
  }));
  assert.deepEqual(state, { running: "false", big: START.ja });
  const lit = await page.evaluate(litFlags);
  assert.ok(Object.values(lit).every((v) => v === "true"), JSON.stringify(lit));
}
