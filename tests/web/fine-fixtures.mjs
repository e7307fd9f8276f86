// Plucked-like tones whose tuning is known by construction, for the fine
// reading's tests: exact harmonics of one frequency (so the first partial
// is that frequency at every sample), each decaying faster the higher it
// is, behind a second of digital silence for the fake microphone (which
// drops the start of its file).
import { wavFile } from "../../web/site/js/wav.js";

export const RATE = 44100;

// The tones: the note table's reference at A4 = 440 Hz and the detuning in
// cents that the fine reading must show.
export const FINE_TONES = [
  { name: "fine-e2-sharp.wav", note: "E2", reference: 82.407, cents: 3.0 },
  { name: "fine-a2-flat.wav", note: "A2", reference: 110, cents: -4.0 },
];

export const frequencyOf = (tone) => tone.reference * 2 ** (tone.cents / 1200);

// `seconds` of the tone after `lead` seconds of zeros; the tone starts at
// its full level at the first sample after the lead (the pluck). Six
// seconds: a loaded machine may take that long over the live test's looks,
// and what the fake device plays after the file is another sound.
export function plucked(frequency, { seconds = 6, lead = 1 } = {}) {
  const leadSamples = Math.round(lead * RATE);
  const count = Math.round(seconds * RATE);
  const out = new Int16Array(leadSamples + count);
  const harmonics = [];
  for (let k = 1; k * frequency < RATE / 2 && k <= 12; ++k) {
    harmonics.push({
      k,
      amplitude: 1 / k,
      // Higher partials die sooner, as on a string.
      decay: 0.5 + 0.25 * k,
      // Fixed phases that differ between partials (none starts at zero).
      phase: 0.3 + 0.7 * k,
    });
  }
  const total = harmonics.reduce((a, h) => a + h.amplitude, 0);
  const scale = (0.6 * 32767) / total;
  for (let i = 0; i < count; ++i) {
    const t = i / RATE;
    let v = 0;
    for (const h of harmonics) {
      v += h.amplitude * Math.exp(-h.decay * t) * Math.sin(2 * Math.PI * h.k * frequency * t + h.phase);
    }
    out[leadSamples + i] = Math.max(-32768, Math.min(32767, Math.round(v * scale)));
  }
  return out;
}

// The fixture files, by name: the tone after a second of silence.
export function fineFixtures() {
  return FINE_TONES.map((tone) => ({ name: tone.name, bytes: wavFile(plucked(frequencyOf(tone)), RATE) }));
}
