// The fine reading in the WebAssembly engine, under node: its records do not
// depend on how the samples are cut into writes, the readings the page is
// handed are the records' own, A4 reaches the reader, and a tone of known
// tuning reads as that tuning.
import fs from "node:fs";
import path from "node:path";
import { expect, test } from "@playwright/test";
import { inspectWav, pcm16Frames } from "../../web/site/js/wav.js";
import { FINE_TONES, frequencyOf, RATE } from "./fine-fixtures.mjs";
import { fixture, loadEngine, nativeFineRecords, SITE } from "./support.mjs";

const STEP = 2048;

let engine;
test.beforeAll(async () => {
  engine = await loadEngine();
});

// The file through one session in writes of `piece` frames (or as many as
// the engine's input holds).
function analyse(file, { a4 = 440, notation = 0, piece = 0 } = {}) {
  const bytes = new Uint8Array(fs.readFileSync(file));
  const info = inspectWav(bytes);
  expect(info.kind).toBe("pcm16");
  const name = path.basename(file);
  const size = engine.lengthBytesUTF8(name) + 1;
  const namePtr = engine._malloc(size);
  engine.stringToUTF8(name, namePtr, size);
  const session = engine._corvane_open(a4, 12, 1, notation, namePtr);
  engine._free(namePtr);
  const most = Math.floor(engine._corvane_input_size(session) / info.channels);
  const step = piece > 0 ? Math.min(piece, most) : most;
  const readings = [];
  for (let first = 0; first < info.frames; first += step) {
    const count = Math.min(step, info.frames - first);
    engine.HEAP16.set(pcm16Frames(bytes, info, first, count), engine._corvane_input(session) >> 1);
    engine._corvane_write(session, count, info.channels);
    readings.push(...JSON.parse(engine.UTF8ToString(engine._corvane_fine(session))));
  }
  const jsonl = engine.UTF8ToString(engine._corvane_fine_records(session, 0));
  const csv = engine.UTF8ToString(engine._corvane_fine_records(session, 1));
  const total = engine._corvane_fine_readings(session);
  engine._corvane_close(session);
  return { jsonl, csv, readings, total, frames: info.frames };
}

const lines = (jsonl) => jsonl.trim().split("\n").map((l) => JSON.parse(l));

for (const name of ["fine-e2-sharp.wav", "stereo.wav", "noise.wav"]) {
  test(`${name}: the fine records are the same whatever the writes' sizes`, () => {
    const whole = analyse(fixture(name));
    expect(whole.total).toBe(Math.floor(whole.frames / STEP));
    for (const piece of [7, STEP + 1, 5000]) {
      const cut = analyse(fixture(name), { piece });
      expect(cut.jsonl, `pieces of ${piece}`).toBe(whole.jsonl);
      expect(cut.csv, `pieces of ${piece}`).toBe(whole.csv);
    }
  });
}

// The same bytes as the tool's, for tones, plucks, noise, a quiet tone,
// silence, two channels and the example, at two A4 frequencies.
const RECORDINGS = [
  "fine-e2-sharp.wav", "fine-a2-flat.wav", "e2.wav", "e1-bass.wav", "e4.wav", "tone-quiet.wav",
  "noise.wav", "silence.wav", "stereo.wav", "e2-a2.wav",
];
for (const name of RECORDINGS) {
  test(`${name}: the fine records are corvane-analyze --fine's bytes at A4 = 440 and 432 Hz`, () => {
    for (const a4 of [440, 432]) {
      const { jsonl, csv } = analyse(fixture(name), { a4 });
      const native = nativeFineRecords(fixture(name), { format: "json", a4 });
      expect(native.length).toBeGreaterThan(0);
      expect(jsonl, `A4 = ${a4}`).toBe(native);
      expect(csv, `A4 = ${a4}`).toBe(nativeFineRecords(fixture(name), { format: "csv", a4 }));
    }
  });
}

test("each reading handed to the page is its record's", () => {
  const { jsonl, csv, readings } = analyse(fixture("fine-e2-sharp.wav"));
  const records = lines(jsonl);
  expect(readings).toHaveLength(records.length);
  const rows = csv.trim().split("\n");
  expect(rows[0]).toBe("file,start,end,frequency,cents,noteIndex,note,noteLong,reference");
  expect(rows).toHaveLength(records.length + 1);
  let heard = 0;
  records.forEach((r, i) => {
    const p = readings[i];
    // Seconds in the records, samples in the readings.
    expect(r.end).toBe(p.end / RATE);
    expect(r.start).toBe(p.start / RATE);
    expect(p.end).toBe((i + 1) * STEP);
    expect(p.heard).toBe(r.frequency !== null);
    if (!p.heard) {
      expect(p).toMatchObject({ centsText: "", note: "", noteLong: "", needle: 0 });
      return;
    }
    heard += 1;
    expect(p.cents).toBe(r.cents);
    expect(p.frequency).toBe(r.frequency);
    expect(p.noteIndex).toBe(r.noteIndex);
    expect(p.note).toBe(r.note);
    expect(p.noteLong).toBe(r.noteLong);
    // The figure is the cents to a tenth, signed; the needle their place
    // in ±50, held at the ends.
    expect(p.centsText).toMatch(/^([+-]\d+\.\d|0\.0)$/);
    expect(Math.abs(Number(p.centsText) - r.cents)).toBeLessThanOrEqual(0.05 + 1e-9);
    expect(p.needle).toBeCloseTo(Math.max(-1, Math.min(1, r.cents / 50)), 12);
    // The CSV row holds the same values.
    const cells = rows[i + 1].split(",");
    expect(cells.slice(1).map((c) => (c === "" ? null : c))).toEqual(
      [r.start, r.end, r.frequency, r.cents, r.noteIndex, r.note, r.noteLong, r.reference].map((v) =>
        v === null ? null : String(v),
      ),
    );
  });
  expect(heard).toBeGreaterThan(records.length / 2);
});

// Truth by construction: the tone is exact harmonics of its frequency.
// From half a second after the pluck until the tone has faded by 30 dB,
// every reading is the tone's note and tuning.
for (const tone of FINE_TONES) {
  for (const a4 of [440, 432]) {
    test(`${tone.name} (${tone.cents} cents at A4 = 440 Hz) at A4 = ${a4} Hz reads its tuning against its note's reference`, () => {
      const { jsonl } = analyse(fixture(tone.name), { a4 });
      const reference = (a4 / 440) * tone.reference;
      const cents = 1200 * Math.log2(frequencyOf(tone) / reference);
      const settled = lines(jsonl).filter((r) => r.start >= 1.5 && r.end <= 4.0);
      expect(settled.length).toBeGreaterThan(40);
      for (const r of settled) {
        expect(r.reference).toBe(reference);
        expect(Math.abs(r.cents - cents)).toBeLessThanOrEqual(0.5);
        expect(Math.abs(1200 * Math.log2(r.frequency / frequencyOf(tone)))).toBeLessThanOrEqual(0.5);
      }
      // Before the pluck, digital silence: nothing heard.
      for (const r of lines(jsonl).filter((x) => x.end <= 1.0)) expect(r.frequency).toBeNull();
    });
  }
}

test("every notation names the fine records' notes as the tool does, and the page the same", () => {
  for (const [notation, name] of ["english", "german", "italian", "old-japanese", "japanese"].entries()) {
    const { jsonl, readings } = analyse(fixture("fine-a2-flat.wav"), { notation });
    expect(jsonl, name).toBe(nativeFineRecords(fixture("fine-a2-flat.wav"), { format: "json", notation: name }));
    const fine = lines(jsonl).find((r) => r.note !== null);
    const published = readings.find((p) => p.heard);
    expect(published.note, name).toBe(fine.note);
    expect(published.noteLong, name).toBe(fine.noteLong);
  }
});
