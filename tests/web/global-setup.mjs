// Makes the recordings the browser tests use (generated, not kept in the
// tree): plucked strings across guitar and bass, a stereo file, noise, a
// quiet tone, the fake microphone's take, and broken files.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { inspectWav, pcm16Frames, wavFile } from "../../web/site/js/wav.js";
import { fineFixtures } from "./fine-fixtures.mjs";
import { ANALYZE, FIXTURES, ROOT, SITE } from "./support.mjs";

const sox = (...args) => execFileSync("sox", args, { cwd: FIXTURES });

export default function globalSetup() {
  for (const [what, file] of [["the site", path.join(SITE, "index.html")], ["corvane-analyze", ANALYZE]]) {
    if (!fs.existsSync(file)) throw new Error(`${what} is not built: ${file} is missing`);
  }
  fs.rmSync(FIXTURES, { recursive: true, force: true });
  fs.mkdirSync(FIXTURES, { recursive: true });
  const mono = ["-r", "44100", "-b", "16", "-c", "1"];
  for (const [name, note, seconds] of [
    ["e2", "E2", 3], ["a2", "A2", 3], ["d3", "D3", 3], ["g3", "G3", 3], ["b3", "B3", 3],
    ["e4", "E4", 3], ["e1-bass", "E1", 4],
  ]) {
    sox("-n", ...mono, `${name}.wav`, "synth", String(seconds), "pluck", note);
  }
  sox("-n", ...mono, "tone-quiet.wav", "synth", "2.5", "sine", "440", "vol", "-30dB");
  sox("-n", ...mono, "noise.wav", "synth", "2", "whitenoise", "vol", "0.1");
  // Two channels that differ: the engine mixes them as the tool does.
  sox("-M", "e2.wav", "a2.wav", "stereo.wav");
  fs.copyFileSync(path.join(ROOT, "examples/e2-a2.wav"), path.join(FIXTURES, "e2-a2.wav"));
  // Decoded by the browser, not read as it is.
  sox("e2.wav", "e2.flac");
  // The fake microphone: a second of digital silence (sox would dither
  // it) first, as the fake device drops the start of its file.
  const silence = new Int16Array(44100);
  fs.writeFileSync(path.join(FIXTURES, "silence.wav"), wavFile(silence, 44100));
  const e2 = new Uint8Array(fs.readFileSync(path.join(FIXTURES, "e2.wav")));
  const e2Info = inspectWav(e2);
  const mic = new Int16Array(silence.length + e2Info.frames);
  mic.set(pcm16Frames(e2, e2Info, 0, e2Info.frames), silence.length);
  fs.writeFileSync(path.join(FIXTURES, "mic-e2.wav"), wavFile(mic, 44100));
  // Tones of known tuning for the fine reading, silence first as above.
  for (const { name, bytes } of fineFixtures()) fs.writeFileSync(path.join(FIXTURES, name), bytes);

  fs.writeFileSync(path.join(FIXTURES, "not-audio.wav"), "this is not a recording\n".repeat(100));
  fs.writeFileSync(path.join(FIXTURES, "empty.wav"), "");
  fs.writeFileSync(path.join(FIXTURES, "truncated.wav"), fs.readFileSync(path.join(FIXTURES, "e2.wav")).subarray(0, 30));
  // Larger than the browser may decode; sparse, so it takes no disk.
  fs.closeSync(fs.openSync(path.join(FIXTURES, "huge.ogg"), "w"));
  fs.truncateSync(path.join(FIXTURES, "huge.ogg"), 600 * 1024 * 1024);
}
