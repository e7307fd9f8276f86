// The page's rate converter (web/site/js/resample.js) on tones whose every
// sample is known: each output sample is the tone at that output sample's
// time, the pitch is the tone's to a thousandth of a cent, and the output
// does not depend on how the input was cut into blocks.
// Run: node --test tests/web/resample.test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { Resampler } from "../../web/site/js/resample.js";

const tone = (frequency, rate, count, amplitude = 0.5) =>
  Float32Array.from({ length: count }, (_, n) => amplitude * Math.sin((2 * Math.PI * frequency * n) / rate));

function pushInBlocks(resampler, input, sizes) {
  const parts = [];
  let total = 0;
  for (let at = 0, i = 0; at < input.length; ++i) {
    const size = sizes[i % sizes.length];
    const part = resampler.push(input.subarray(at, at + size));
    parts.push(part);
    total += part.length;
    at += size;
  }
  const out = new Float32Array(total);
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

// The frequency of a steady tone from its rising zero crossings, each placed
// between its two samples, through a straight line.
function frequencyOf(x, rate) {
  const times = [];
  for (let n = 1; n < x.length; ++n) if (x[n - 1] < 0 && x[n] >= 0) times.push(n - 1 + -x[n - 1] / (x[n] - x[n - 1]));
  const k = times.length;
  const meanI = (k - 1) / 2;
  const meanT = times.reduce((a, b) => a + b, 0) / k;
  let num = 0;
  let den = 0;
  for (let i = 0; i < k; ++i) {
    num += (i - meanI) * (times[i] - meanT);
    den += (i - meanI) ** 2;
  }
  return rate / (num / den);
}

const E2_PLUS_3 = 82.407 * 2 ** (3 / 1200);

const CASES = [
  { from: 48000, to: 44100, frequency: E2_PLUS_3 },
  { from: 48000, to: 44100, frequency: 1000 },
  { from: 48000, to: 44100, frequency: 5000 },
  { from: 96000, to: 44100, frequency: 440 },
  { from: 32000, to: 44100, frequency: 440 },
  { from: 44100, to: 48000, frequency: 3000 },
  { from: 22050, to: 44100, frequency: E2_PLUS_3 },
];

for (const { from, to, frequency } of CASES) {
  test(`${frequency.toFixed(3)} Hz from ${from} Hz to ${to} Hz: every sample the tone's, the pitch exact`, () => {
    const seconds = 3;
    const out = pushInBlocks(new Resampler(from, to), tone(frequency, from, seconds * from), [128]);
    // All but the last few samples come out (they wait for the filter's
    // half width of input after them).
    assert.ok(out.length <= seconds * to && out.length >= seconds * to - 40, `${out.length} samples`);
    const truth = tone(frequency, to, out.length);
    // The start has the silence before the tone in its filter: past it,
    // every sample is the tone at its time, so neither delay nor gain.
    let worst = 0;
    for (let n = 40; n < out.length; ++n) worst = Math.max(worst, Math.abs(out[n] - truth[n]));
    assert.ok(worst < 5e-4, `worst error ${worst} of 0.5`);
    const cents = 1200 * Math.log2(frequencyOf(out.subarray(40), to) / frequency);
    assert.ok(Math.abs(cents) < 0.001, `${cents} cents`);
  });
}

test("the output is the same whatever blocks the input comes in", () => {
  const input = tone(E2_PLUS_3, 48000, 48000);
  const whole = new Resampler(48000, 44100).push(input);
  for (const sizes of [[128], [1], [7, 160, 1000, 3], [6000]]) {
    const pieces = pushInBlocks(new Resampler(48000, 44100), input, sizes);
    assert.deepEqual(pieces, whole, `blocks of ${sizes}`);
  }
});

test("a long take keeps the exact count: 160 input samples give 147 output samples, for ever", () => {
  const resampler = new Resampler(48000, 44100);
  const block = new Float32Array(128);
  let produced = 0;
  const blocks = 48000 * 60 / 128; // a minute
  for (let i = 0; i < blocks; ++i) produced += resampler.push(block).length;
  // 2,646,000 output samples a minute, less those waiting for more input.
  assert.ok(produced <= 44100 * 60 && produced >= 44100 * 60 - 16, `${produced}`);
});

test("rates that are not positive whole numbers are refused", () => {
  for (const [from, to] of [[0, 44100], [48000, -1], [44100.5, 48000], [48000, NaN]]) {
    assert.throws(() => new Resampler(from, to), RangeError, `${from} → ${to}`);
  }
});
