// The Chromium-only browser tests (the engine under node, Chromium's fake
// microphone, its installability check): Debian's Chromium, headless, one
// test at a time (the fake microphone and the timing of live audio want the
// machine's cores). The tests every engine runs are node:test files
// (tests/web/engines), not run here.
import { defineConfig } from "@playwright/test";

export default defineConfig({
  testDir: "../tests/web",
  testMatch: "*.spec.mjs",
  timeout: 90_000,
  workers: 1,
  // A live run through the fake microphone can lose samples on a loaded
  // machine; such a run says so and is tried once more.
  retries: 1,
  reporter: [["list"]],
  globalSetup: "../tests/web/global-setup.mjs",
});
