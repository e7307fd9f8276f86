// Converts a stream of samples from one rate to another at the exact ratio of
// the two (48,000 to 44,100 is 147/160): a polyphase windowed-sinc filter
// whose phases are counted in whole numbers, so the ratio never drifts and a
// tone keeps its pitch to the last digit. Used on the audio thread, where the
// page asks the browser for the microphone's own rate and converts here,
// rather than letting the browser bridge two rates with a drifting ratio.

const gcd = (a, b) => (b === 0 ? a : gcd(b, a % b));

function besselI0(x) {
  let sum = 1;
  let term = 1;
  for (let k = 1; k < 50; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
    if (term < sum * 1e-17) break;
  }
  return sum;
}

export class Resampler {
  // `halfWidth` input samples on each side of an output sample enter it.
  constructor(fromRate, toRate, halfWidth = 16) {
    if (!(Number.isInteger(fromRate) && Number.isInteger(toRate) && fromRate > 0 && toRate > 0)) {
      throw new RangeError(`rates must be positive whole numbers: ${fromRate}, ${toRate}`);
    }
    const g = gcd(fromRate, toRate);
    this.up = toRate / g; // output samples ...
    this.down = fromRate / g; // ... per this many input samples
    this.half = halfWidth;
    const taps = 2 * halfWidth;
    // Pass band to 90 % of the lower rate's Nyquist frequency; a Kaiser
    // window (beta 8, about 80 dB down) keeps what lies above it out.
    const cutoff = 0.9 * Math.min(1, toRate / fromRate);
    const beta = 8;
    const i0beta = besselI0(beta);
    // Phase p is the output at p/up of the way from one input sample to the
    // next; its tap k weighs input sample (k - half + 1) from there.
    this.phases = [];
    for (let p = 0; p < this.up; ++p) {
      const frac = p / this.up;
      const h = new Float64Array(taps);
      let sum = 0;
      for (let k = 0; k < taps; ++k) {
        const d = k - halfWidth + 1 - frac;
        const x = Math.PI * cutoff * d;
        const sinc = d === 0 ? 1 : Math.sin(x) / x;
        const r = d / halfWidth;
        const w = Math.abs(r) >= 1 ? 0 : besselI0(beta * Math.sqrt(1 - r * r)) / i0beta;
        h[k] = sinc * w;
        sum += h[k];
      }
      // Unity gain at zero frequency in every phase.
      for (let k = 0; k < taps; ++k) h[k] /= sum;
      this.phases.push(h);
    }
    // Input not yet used up, led by half - 1 samples of silence so that the
    // first output sample stands on the first input sample.
    this.buffer = new Float64Array(4096 + taps);
    this.length = halfWidth - 1;
    this.base = 0; // index in `buffer` of the first tap of the next output
    this.phase = 0; // that output's phase
  }

  // Takes the next input samples and returns the output samples they
  // complete (an output waits for the half width of input after it).
  push(input) {
    const taps = 2 * this.half;
    if (this.length + input.length > this.buffer.length) {
      // Drop what no output needs any more, and grow if that is not enough.
      const keep = this.buffer.subarray(this.base, this.length);
      const size = Math.max(this.buffer.length, keep.length + input.length + taps);
      const next = size === this.buffer.length ? this.buffer : new Float64Array(size);
      next.set(keep);
      this.length = keep.length;
      this.base = 0;
      this.buffer = next;
    }
    this.buffer.set(input, this.length);
    this.length += input.length;
    const count = Math.max(0, Math.ceil(((this.length - this.base - taps + 1) * this.up - this.phase) / this.down));
    const out = new Float32Array(count);
    const buffer = this.buffer;
    for (let n = 0; n < count; ++n) {
      const h = this.phases[this.phase];
      let y = 0;
      for (let k = 0, i = this.base; k < taps; ++k, ++i) y += buffer[i] * h[k];
      out[n] = y;
      this.phase += this.down;
      this.base += Math.floor(this.phase / this.up);
      this.phase %= this.up;
    }
    return out;
  }
}
