// What the browser tests share: the built site served on 127.0.0.1,
// Debian's Chromium started headless (with a fake microphone where a test
// wants one), the generated recordings and the native corvane-analyze.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "@playwright/test";
import { serve } from "../../web/serve.mjs";

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const SITE = process.env.CORVANE_WEB_SITE || path.join(ROOT, "build/web");

// The built engine under node. Its loader is a classic script that exports
// itself to CommonJS; the project's package.json makes every .js file an ES
// module, and Node.js 18 (Debian 12's) cannot require() one, so it runs here
// as CommonJS would run it. Under node the loader cannot fetch a file path:
// it gets the module's bytes.
export async function loadEngine() {
  const file = path.join(SITE, "corvane-engine.js");
  const module = { exports: {} };
  const run = new Function("require", "module", "exports", "__filename", "__dirname",
    fs.readFileSync(file, "utf8"));
  run(createRequire(import.meta.url), module, module.exports, file, path.dirname(file));
  return module.exports({ wasmBinary: fs.readFileSync(path.join(SITE, "corvane-engine.wasm")) });
}
export const ANALYZE =
  process.env.CORVANE_ANALYZE || path.join(ROOT, "build/ci/tools/corvane-analyze/corvane-analyze");
// Runs of the suite beside each other (from several worktrees) each name
// a folder of their own, as their setup empties it.
export const FIXTURES =
  process.env.CORVANE_WEB_FIXTURES || path.join(os.tmpdir(), `corvane-web-fixtures-${process.getuid()}`);
// The browser itself: /usr/bin/chromium is a wrapper script that does not
// exec, so ending it would leave the browser running.
export const CHROMIUM = process.env.CORVANE_CHROMIUM || "/usr/lib/chromium/chromium";

export const fixture = (name) => path.join(FIXTURES, name);

// Chromium as root in a closed network: no sandbox, and none of the
// background connections that this machine's network refuses.
export const BASE_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--autoplay-policy=no-user-gesture-required",
];

// microphone: a WAV file played by the fake input device (once), "none" for
// a browser that may use inputs but has none, "deny" for refused access.
export async function launch({ microphone = null } = {}) {
  const args = [...BASE_ARGS];
  if (microphone === "deny") {
    // A device is there, so that the refusal is what fails.
    args.push("--deny-permission-prompts", "--use-fake-device-for-media-stream");
  } else if (microphone === "none") {
    args.push("--use-fake-ui-for-media-stream");
  } else if (microphone) {
    args.push(
      "--use-fake-ui-for-media-stream",
      "--use-fake-device-for-media-stream",
      `--use-file-for-fake-audio-capture=${microphone}%noloop`,
    );
  }
  // No sound server and no sound card: a browser with no microphone must
  // find none, whatever this machine runs.
  const env = { ...process.env, PULSE_SERVER: "unix:/nonexistent", ALSA_CONFIG_PATH: "/dev/null" };
  return chromium.launch({ executablePath: CHROMIUM, args, env, headless: true });
}

export function serveSite() {
  return serve(SITE, 0);
}

// corvane-analyze's bytes for `file` (run beside it, so that its name is
// the bare file name, as the page names it).
export function nativeRecords(file, { format, a4 = 440, range = "middle", noise = 12 }) {
  return execFileSync(
    ANALYZE,
    ["--format", format, "--a4", String(a4), "--range", range, "--noise", String(noise), path.basename(file)],
    { cwd: path.dirname(file), maxBuffer: 1 << 28 },
  ).toString("utf8");
}

// `corvane-analyze --fine`'s bytes for `file`, named as above.
export function nativeFineRecords(file, { format, a4 = 440, notation = "english" }) {
  return execFileSync(
    ANALYZE,
    ["--fine", "--format", format, "--a4", String(a4), "--notation", notation, path.basename(file)],
    { cwd: path.dirname(file), maxBuffer: 1 << 28 },
  ).toString("utf8");
}

export const RANGES = ["low", "middle", "high"];

// Opens the page and waits until the engine has answered.
export async function openPage(browser, url, viewport = { width: 360, height: 640 }) {
  const context = await browser.newContext({ viewport, locale: "ja-JP" });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]');
  return { context, page };
}

// The lit flags of the meter and the marks, by test id.
export async function lamps(page) {
  return page.evaluate(() => {
    const out = {};
    for (const el of document.querySelectorAll('[data-testid^="segment-"], [data-testid^="guitar-"], [data-testid^="bass-"]')) {
      out[el.dataset.testid] = el.dataset.lit;
    }
    return out;
  });
}

export const readFile = (p) => fs.readFileSync(p);
