// The engine in WebAssembly, run under node, against the native
// corvane-analyze: the same bytes of JSON Lines and CSV for every recording
// of the table, at the three ranges and two A4 frequencies.
import fs from "node:fs";
import path from "node:path";
import { expect, test } from "@playwright/test";
import { inspectWav, pcm16Frames } from "../../web/site/js/wav.js";
import { fixture, loadEngine, nativeRecords, RANGES, SITE } from "./support.mjs";

const RECORDINGS = [
  "e2.wav", "a2.wav", "d3.wav", "g3.wav", "b3.wav", "e4.wav", "e1-bass.wav",
  "tone-quiet.wav", "noise.wav", "stereo.wav", "e2-a2.wav",
];

let engine;
test.beforeAll(async () => {
  engine = await loadEngine();
});

function analyse(file, { a4, range, noise = 12, notation = 0 }) {
  const bytes = new Uint8Array(fs.readFileSync(file));
  const info = inspectWav(bytes);
  expect(info.kind).toBe("pcm16");
  const name = path.basename(file);
  const size = engine.lengthBytesUTF8(name) + 1;
  const namePtr = engine._malloc(size);
  engine.stringToUTF8(name, namePtr, size);
  const session = engine._corvane_open(a4, noise, range, notation, namePtr);
  engine._free(namePtr);
  // Pieces of an odd size: the engine's blocks must not depend on them.
  const piece = Math.floor(engine._corvane_input_size(session) / info.channels / 3) + 1;
  const published = [];
  for (let first = 0; first < info.frames; first += piece) {
    const count = Math.min(piece, info.frames - first);
    engine.HEAP16.set(pcm16Frames(bytes, info, first, count), engine._corvane_input(session) >> 1);
    published.push(...JSON.parse(engine.UTF8ToString(engine._corvane_write(session, count, info.channels))));
  }
  const jsonl = engine.UTF8ToString(engine._corvane_records(session, 0));
  const csv = engine.UTF8ToString(engine._corvane_records(session, 1));
  engine._corvane_close(session);
  return { jsonl, csv, published };
}

for (const name of RECORDINGS) {
  for (const a4 of [440, 432]) {
    test(`${name} at A4 = ${a4} Hz gives the native records at every range`, () => {
      for (const [range, rangeName] of RANGES.entries()) {
        const { jsonl, csv, published } = analyse(fixture(name), { a4, range });
        const native = nativeRecords(fixture(name), { format: "json", a4, range: rangeName });
        expect(native.length).toBeGreaterThan(0);
        expect(jsonl).toBe(native);
        expect(csv).toBe(nativeRecords(fixture(name), { format: "csv", a4, range: rangeName }));
        // What the page shows of each block is the record's own note.
        const records = native.trim().split("\n").map((l) => JSON.parse(l));
        expect(published.map((p) => p.noteIndex)).toEqual(records.map((r) => r.noteIndex));
        expect(published.map((p) => p.frequency)).toEqual(records.map((r) => r.frequency));
      }
    });
  }
}

test("a plucked E2 publishes what the desktop window shows", () => {
  const { published } = analyse(fixture("e2.wav"), { a4: 440, range: 1 });
  expect(published[0]).toMatchObject({
    frequencyText: "82.095337 ",
    referenceText: "82.407000 ",
    bigNote: "Ｅ",
    detail: "E",
    named: true,
    deviationName: "InTune",
    segments: [false, false, false, true, false, false, false],
    // guitar by string number - 1: only the 6th string; bass: only the 4th.
    guitar: [false, false, false, false, false, true],
    bass: [false, false, false, true],
  });
  expect(published[0].short).toHaveLength(5);
});

test("every notation's names come from the engine, in the records as on the page", () => {
  for (const [notation, name] of ["english", "german", "italian", "old-japanese", "japanese"].entries()) {
    const { jsonl, published } = analyse(fixture("a2.wav"), { a4: 440, range: 1, notation });
    const first = JSON.parse(jsonl.split("\n")[0]);
    expect(first.note, name).toBe(published[0].bigNote);
    expect(first.noteLong, name).toBe(published[0].detail);
    expect(published[0].short[notation]).toBe(published[0].bigNote);
  }
});

test("silence publishes no note and lights nothing", () => {
  const { published } = analyse(fixture("silence.wav"), { a4: 440, range: 1 });
  expect(published.length).toBeGreaterThan(0);
  for (const p of published) {
    expect(p).toMatchObject({ named: false, bigNote: "", referenceText: "", detail: "" });
    expect([...p.segments, ...p.guitar, ...p.bass]).not.toContain(true);
  }
});

test("settings out of range are held to the desktop's limits", () => {
  const low = analyse(fixture("a2.wav"), { a4: 100, range: -5, noise: -3 });
  const lowest = analyse(fixture("a2.wav"), { a4: 420, range: 0, noise: 0 });
  expect(low.jsonl).toBe(lowest.jsonl);
  const high = analyse(fixture("a2.wav"), { a4: 9999, range: 7, noise: 500 });
  const highest = analyse(fixture("a2.wav"), { a4: 445, range: 2, noise: 100 });
  expect(high.jsonl).toBe(highest.jsonl);
});
