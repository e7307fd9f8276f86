// One way to drive the page in each browser engine, so that the tests are
// written once: Chromium and Firefox through puppeteer-core (Chrome DevTools
// Protocol and WebDriver BiDi), WebKitGTK's MiniBrowser through
// WebKitWebDriver (W3C WebDriver over plain HTTP) on a virtual X server.
// Every browser is Debian's; none is ever downloaded.
//
// A page offers: goto, reload, evaluate(fn, ...args), click(testid),
// uploadFile(testid, file), setSize(w, h), screenshot() (PNG bytes),
// setMicrophone("granted" | "denied"), addInitScript(fn), close; waitFor
// polls a function in the page.
// Functions given to evaluate run in the page and must stand alone.
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { BASE_ARGS } from "../support.mjs";
import { version, XServer } from "./sound-server.mjs";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export const ENGINES = {
  chromium: process.env.CORVANE_CHROMIUM || "/usr/lib/chromium/chromium",
  firefox: process.env.CORVANE_FIREFOX || "/usr/bin/firefox-esr",
  webkit: process.env.CORVANE_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver",
};
const MINIBROWSER =
  process.env.CORVANE_MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

export function engineVersion(name) {
  if (name === "chromium") return version(ENGINES.chromium);
  if (name === "firefox") return version(ENGINES.firefox);
  return `WebKitGTK ${version("dpkg-query", ["-W", "-f=${Version}", "webkit2gtk-driver"])}`;
}

// The engines asked for by CORVANE_ENGINES (comma-separated), else all three.
export function enginesToTest() {
  const asked = (process.env.CORVANE_ENGINES || "chromium,firefox,webkit").split(",").map((s) => s.trim());
  return asked.filter((e) => e in ENGINES);
}

// Chromium with the flags the Playwright tests use (tests/web/support.mjs).
// The microphone is granted to each origin opened (a permission, so that a
// test may deny it).
const CHROMIUM_ARGS = BASE_ARGS;

const FIREFOX_PREFS = {
  // Grant the microphone through the permission, so that a test may deny it.
  "permissions.default.microphone": 1,
  "media.navigator.streams.fake": false,
  "media.autoplay.default": 0,
  "media.autoplay.block-webaudio": false,
  "dom.serviceWorkers.testing.enabled": true,
  "browser.shell.checkDefaultBrowser": false,
};

// Starts `name` with `env` (the sound server's clients' environment).
export async function launchEngine(name, env) {
  if (name === "chromium" || name === "firefox") {
    const browser = await puppeteer.launch({
      browser: name === "chromium" ? "chrome" : "firefox",
      executablePath: ENGINES[name],
      headless: true,
      args: name === "chromium" ? CHROMIUM_ARGS : [],
      extraPrefsFirefox: name === "firefox" ? FIREFOX_PREFS : undefined,
      env,
      protocolTimeout: 120_000,
    });
    return new PuppeteerEngine(name, browser, env);
  }
  return WebKitEngine.start(env);
}

class PuppeteerEngine {
  constructor(name, browser, env) {
    this.name = name;
    this.browser = browser;
    this.env = env;
  }

  // Firefox's WebDriver BiDi cannot set the microphone's permission: a
  // second Firefox whose settings refuse it. Returns { page, close }.
  async refusingBrowser() {
    if (this.name !== "firefox") return null;
    const browser = await puppeteer.launch({
      browser: "firefox",
      executablePath: ENGINES.firefox,
      headless: true,
      extraPrefsFirefox: { ...FIREFOX_PREFS, "permissions.default.microphone": 2 },
      env: this.env,
    });
    const page = new PuppeteerPage(this, await browser.newPage());
    return { page, close: () => browser.close() };
  }

  async newPage() {
    const page = await this.browser.newPage();
    return new PuppeteerPage(this, page);
  }

  async close() {
    await this.browser.close();
  }
}

class PuppeteerPage {
  constructor(engine, page) {
    this.engine = engine;
    this.page = page;
    this.origin = null;
    this.console = [];
    page.on("console", (m) => this.console.push(`${m.type()}: ${m.text()}`));
  }

  // `fn` runs in every document this page opens, before its own scripts.
  async addInitScript(fn) {
    await this.page.evaluateOnNewDocument(fn);
  }

  async goto(url) {
    this.origin = new URL(url).origin;
    if (this.engine.name === "chromium") await this.setMicrophone("granted");
    await this.page.goto(url, { waitUntil: "load" });
  }

  async reload() {
    await this.page.reload({ waitUntil: "load" });
  }

  evaluate(fn, ...args) {
    return this.page.evaluate(fn, ...args);
  }

  async click(testid) {
    await this.page.click(`[data-testid="${testid}"]`);
  }

  async uploadFile(testid, file) {
    const input = await this.page.$(`[data-testid="${testid}"]`);
    await input.uploadFile(file);
  }

  async setSize(width, height) {
    await this.page.setViewport({ width, height });
  }

  async screenshot() {
    return Buffer.from(await this.page.screenshot({ type: "png" }));
  }

  async setMicrophone(state) {
    await this.page.browserContext().setPermission(this.origin, { permission: { name: "microphone" }, state });
  }

  async close() {
    await this.page.close();
  }
}

async function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once("error", reject);
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// WebKitGTK: WebKitWebDriver starts MiniBrowser for a session. Its window
// is never narrower than 447 px, so a narrower screen is an iframe of that
// size, on a blank page of the same origin, into which scripts are sent.
class WebKitEngine {
  static async start(env) {
    const x = await XServer.start();
    const port = await freePort();
    const driverEnv = { ...env, DISPLAY: x.display };
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "corvane-webkit-"));
    const driver = spawn(ENGINES.webkit, [`--port=${port}`], {
      env: { ...driverEnv, HOME: profile, XDG_DATA_HOME: profile, XDG_CACHE_HOME: profile },
      stdio: ["ignore", "ignore", "ignore"],
    });
    const engine = new WebKitEngine(x, driver, `http://127.0.0.1:${port}`, profile);
    for (let i = 0; i < 100; ++i) {
      try {
        await fetch(`${engine.base}/status`);
        break;
      } catch {
        await sleep(100);
      }
    }
    const session = await engine.command("POST", "/session", {
      capabilities: {
        alwaysMatch: {
          browserName: "MiniBrowser",
          "webkitgtk:browserOptions": {
            binary: MINIBROWSER,
            args: ["--automation", "--enable-media-stream=true", "--enable-webaudio=true"],
          },
        },
      },
    });
    engine.session = session.sessionId;
    return engine;
  }

  constructor(x, driver, base, profile) {
    this.name = "webkit";
    this.x = x;
    this.driver = driver;
    this.base = base;
    this.profile = profile;
    this.pages = 0;
  }

  async command(method, url, body) {
    const response = await fetch(`${this.base}${url}`, {
      method,
      headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (answer.value && answer.value.error) {
      throw new Error(`WebDriver ${method} ${url}: ${answer.value.error}: ${answer.value.message}`);
    }
    return answer.value;
  }

  // One session, one window: the page is that window.
  async newPage() {
    return new WebKitPage(this);
  }

  // WebKitWebDriver has no permission command, and MiniBrowser grants the
  // microphone to every page in automation mode.
  async refusingBrowser() {
    return null;
  }

  async close() {
    if (this.session) await this.command("DELETE", `/session/${this.session}`).catch(() => {});
    if (this.driver.exitCode === null) {
      const ended = new Promise((r) => this.driver.once("exit", r));
      this.driver.kill("SIGTERM");
      await Promise.race([ended, sleep(3000)]);
    }
    await this.x.stop();
    // The browser's last writes (its shader cache) may come after its end.
    fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

const NARROWEST_WINDOW = 447;
const FRAME_ID = "corvane-test-frame";

class WebKitPage {
  constructor(engine) {
    this.engine = engine;
    this.s = (url) => `/session/${engine.session}${url}`;
    this.size = null;
    this.url = null;
    this.inFrame = false;
  }

  command(method, url, body) {
    return this.engine.command(method, this.s(url), body);
  }

  // The page at `url`, in the window or in a frame of the asked size.
  async goto(url) {
    this.url = url;
    const framed = this.size && this.size.width < NARROWEST_WINDOW;
    if (this.inFrame) await this.command("POST", "/frame/parent", {});
    this.inFrame = false;
    if (!framed) {
      await this.command("POST", "/url", { url });
      return;
    }
    // A page of the site that is no file of it: a blank document of the
    // same origin (the service worker and the storage are the page's).
    await this.command("POST", "/url", { url: new URL("/corvane-frame-host", url).href });
    await this.command("POST", "/execute/sync", {
      script: `document.documentElement.innerHTML = "";
        const f = document.createElement("iframe");
        f.id = arguments[0]; f.src = arguments[1];
        f.style.cssText = "border:0;display:block;width:" + arguments[2] + "px;height:" + arguments[3] + "px";
        document.documentElement.append(f);`,
      args: [FRAME_ID, url, this.size.width, this.size.height],
    });
    const frame = await this.command("POST", "/element", { using: "css selector", value: `#${FRAME_ID}` });
    await this.command("POST", "/frame", { id: frame });
    this.inFrame = true;
    // The frame's document may still be the blank one: wait for the page's.
    for (let i = 0; i < 200; ++i) {
      const ready = await this.evaluate(() => document.readyState === "complete" && !!document.querySelector("main"))
        .catch(() => false);
      if (ready) return;
      await sleep(50);
    }
  }

  // W3C WebDriver runs no script before a page's own: the caller's later
  // evaluate is all there is.
  async addInitScript() {}

  async reload() {
    if (this.inFrame) {
      await this.evaluate(() => {
        document.body.dataset.ready = "reloading";
        location.reload();
      });
      for (let i = 0; i < 200; ++i) {
        const fresh = await this.evaluate(() => document.body && document.body.dataset.ready !== "reloading")
          .catch(() => false);
        if (fresh) return;
        await sleep(50);
      }
      return;
    }
    await this.command("POST", "/refresh", {});
  }

  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      const args = Array.prototype.slice.call(arguments, 0, arguments.length - 1);
      Promise.resolve().then(() => (${fn.toString()}).apply(null, args))
        .then((value) => done({ value: value === undefined ? null : value }),
              (e) => done({ error: String(e && e.stack || e) }));`;
    const answer = await this.command("POST", "/execute/async", { script, args });
    if (answer && answer.error) throw new Error(`in the page: ${answer.error}`);
    return answer ? answer.value : undefined;
  }

  async find(testid) {
    return this.command("POST", "/element", { using: "css selector", value: `[data-testid="${testid}"]` });
  }

  async click(testid) {
    const el = await this.find(testid);
    await this.command("POST", `/element/${Object.values(el)[0]}/click`, {});
  }

  async uploadFile(testid, file) {
    const el = await this.find(testid);
    await this.command("POST", `/element/${Object.values(el)[0]}/value`, { text: file });
  }

  async setSize(width, height) {
    this.size = { width, height };
    // The window's outer size: the page (or the frame) gets what the window
    // leaves, so the frame is seen whole.
    if (this.inFrame) await this.command("POST", "/frame/parent", {});
    this.inFrame = false;
    const inner = await this.evaluate(() => [window.outerWidth - window.innerWidth, window.outerHeight - window.innerHeight])
      .catch(() => [0, 0]);
    await this.command("POST", "/window/rect", {
      width: Math.max(width, NARROWEST_WINDOW) + inner[0],
      height: height + inner[1],
    });
    if (this.url) await this.goto(this.url);
  }

  async screenshot() {
    if (this.inFrame) {
      // A click scrolls the frame's page and the host page to bring the
      // element into view; the picture is of the page's top.
      await this.evaluate(() => window.scrollTo(0, 0));
      await this.command("POST", "/frame/parent", {});
      await this.command("POST", "/execute/sync", { script: "window.scrollTo(0, 0);", args: [] });
      const frame = await this.command("POST", "/element", { using: "css selector", value: `#${FRAME_ID}` });
      const png = await this.command("GET", `/element/${Object.values(frame)[0]}/screenshot`);
      await this.command("POST", "/frame", { id: frame });
      return Buffer.from(png, "base64");
    }
    return Buffer.from(await this.command("GET", "/screenshot"), "base64");
  }

  async setMicrophone(state) {
    await this.command("POST", "/permissions", { descriptor: { name: "microphone" }, state });
  }

  async close() {}
}

// Polls `fn` in the page until it returns something truthy; that value.
export async function waitFor(page, fn, args = [], { timeout = 30_000, what = "the page" } = {}) {
  const until = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await page.evaluate(fn, ...args);
      if (last) return last;
    } catch (e) {
      last = e;
    }
    if (Date.now() > until) {
      const said = page.console ? `; the console: ${page.console.slice(-5).join(" | ")}` : "";
      throw new Error(`timed out waiting for ${what} (last: ${last})${said}`);
    }
    await sleep(100);
  }
}
