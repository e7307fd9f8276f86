// Reads the header of a RIFF WAVE file: where its 16-bit PCM samples are,
// so that a 16-bit file at the engine's rate reaches the engine with its own
// samples (the browser's decoder would hand floats). Anything else is left
// to the browser's decoder. Also the one conversion of the browser's float
// samples to 16 bits, shared by the capture worklet and the file path.

// "pcm16": 16-bit PCM samples (at format.rate); "other": a WAV or other
// audio the browser may decode; "truncated" and "empty": a WAV that cannot be
// read. `bytes` may be the file's beginning only; `fileSize` is its whole
// length.
export function inspectWav(bytes, fileSize = bytes.length) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const tag = (at) => String.fromCharCode(...bytes.subarray(at, at + 4));
  if (bytes.length < 12 || tag(0) !== "RIFF" || tag(8) !== "WAVE") return { kind: "other" };
  let at = 12;
  let format = null;
  while (at + 8 <= bytes.length) {
    const id = tag(at);
    const size = view.getUint32(at + 4, true);
    const body = at + 8;
    if (id === "fmt ") {
      if (size < 16 || body + 16 > bytes.length) return { kind: "truncated" };
      let code = view.getUint16(body, true);
      const channels = view.getUint16(body + 2, true);
      const rate = view.getUint32(body + 4, true);
      const bits = view.getUint16(body + 14, true);
      // WAVE_FORMAT_EXTENSIBLE names its format in the sub-format GUID.
      if (code === 0xfffe && size >= 40 && body + 26 <= bytes.length) {
        code = view.getUint16(body + 24, true);
      }
      format = { code, channels, rate, bits };
    } else if (id === "data") {
      if (!format) return { kind: "truncated" };
      // A data size past the end (a cut file, or a stream's placeholder):
      // the whole frames that are there.
      const available = Math.min(size, fileSize - body);
      const frameBytes = 2 * format.channels;
      const pcm16 = format.code === 1 && format.bits === 16 && format.rate > 0 && format.channels > 0;
      if (!pcm16) return { kind: "other", format };
      const frames = Math.floor(available / frameBytes);
      if (frames === 0) return { kind: "empty", format };
      return { kind: "pcm16", format, offset: body, frames, channels: format.channels };
    }
    at = body + size + (size & 1);
  }
  // No data chunk: cut short, or (in a long header read in part) beyond
  // what was read, where the browser's decoder may still find it.
  return { kind: format && at + 8 > fileSize ? "truncated" : "other", format };
}

// Interleaved 16-bit samples of frames [first, first + count) of a "pcm16"
// file, as a fresh array (little-endian in the file, in any byte order here).
export function pcm16Frames(bytes, info, first, count) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const n = count * info.channels;
  const out = new Int16Array(n);
  let at = info.offset + first * info.channels * 2;
  for (let i = 0; i < n; ++i, at += 2) out[i] = view.getInt16(at, true);
  return out;
}

// A float sample as the browser produced it from a 16-bit one: Chromium maps
// negative samples to x/32768 and positive ones to x/32767, so this gives
// the 16-bit sample back exactly; anything else is rounded and clipped.
export function floatToPcm16(f) {
  const v = f < 0 ? Math.round(f * 32768) : Math.round(f * 32767);
  return v > 32767 ? 32767 : v < -32768 ? -32768 : v;
}

// A mono 16-bit WAV file of `samples` at `rate` Hz.
export function wavFile(samples, rate) {
  const bytes = new Uint8Array(44 + samples.length * 2);
  const view = new DataView(bytes.buffer);
  const put = (at, s) => [...s].forEach((c, i) => (bytes[at + i] = c.charCodeAt(0)));
  put(0, "RIFF");
  view.setUint32(4, 36 + samples.length * 2, true);
  put(8, "WAVE");
  put(12, "fmt ");
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true);
  view.setUint16(22, 1, true);
  view.setUint32(24, rate, true);
  view.setUint32(28, rate * 2, true);
  view.setUint16(32, 2, true);
  view.setUint16(34, 16, true);
  put(36, "data");
  view.setUint32(40, samples.length * 2, true);
  for (let i = 0; i < samples.length; ++i) view.setInt16(44 + i * 2, samples[i], true);
  return bytes;
}
