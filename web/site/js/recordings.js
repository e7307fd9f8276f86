// A recording chosen or dropped on the page, analysed by the engine in its
// worker. A 16-bit WAV at the engine's rate reaches the engine with its own
// samples (the records then equal corvane-analyze's); anything else is
// decoded by the browser at the engine's rate first.
import { floatToPcm16, inspectWav, pcm16Frames } from "./wav.js";

// Largest file handed to the browser's decoder, which holds all of it, and
// its decoded floats, in memory at once.
export const DECODE_LIMIT = 512 * 1024 * 1024;
// Frames sent to the worker at a time: about 12 s of stereo audio.
const PIECE_FRAMES = 1 << 19;

export class RecordingError extends Error {
  constructor(kind) {
    super(kind);
    this.kind = kind; // "empty", "truncated", "not-audio", "too-large", "read-failed"
  }
}

async function readBytes(file, start, end) {
  try {
    return new Uint8Array(await file.slice(start, end).arrayBuffer());
  } catch {
    throw new RecordingError("read-failed");
  }
}

// Reads a WAV's samples from the file in pieces, so that a long recording
// never sits in memory whole.
async function sendWav(file, info, send, progress) {
  const frameBytes = info.channels * 2;
  const total = info.frames;
  for (let first = 0; first < total; first += PIECE_FRAMES) {
    const count = Math.min(PIECE_FRAMES, total - first);
    const start = info.offset + first * frameBytes;
    const bytes = await readBytes(file, start, start + count * frameBytes);
    await send(pcm16Frames(bytes, { offset: 0, channels: info.channels }, 0, count), info.channels);
    progress(first + count, total);
  }
}

async function decode(file, rate) {
  if (file.size > DECODE_LIMIT) throw new RecordingError("too-large");
  const bytes = await readBytes(file, 0, file.size);
  const context = new OfflineAudioContext(1, 1, rate);
  try {
    return await context.decodeAudioData(bytes.buffer);
  } catch {
    throw new RecordingError("not-audio");
  }
}

async function sendDecoded(buffer, send, progress) {
  const channels = buffer.numberOfChannels;
  const data = [...Array(channels).keys()].map((c) => buffer.getChannelData(c));
  const total = buffer.length;
  for (let first = 0; first < total; first += PIECE_FRAMES) {
    const count = Math.min(PIECE_FRAMES, total - first);
    const out = new Int16Array(count * channels);
    for (let i = 0; i < count; ++i) {
      for (let c = 0; c < channels; ++c) out[i * channels + c] = floatToPcm16(data[c][first + i]);
    }
    await send(out, channels);
    progress(first + count, total);
  }
}

// Analyses `file` in a new engine session `id` of an engine that takes
// `rate` Hz; returns the session's answer (records, blocks) and whether the
// samples were the file's own.
export async function analyseFile(engine, id, file, settings, rate, progress = () => {}) {
  if (file.size === 0) throw new RecordingError("empty");
  const head = await readBytes(file, 0, Math.min(file.size, 1 << 16));
  const info = inspectWav(head, file.size);
  if (info.kind === "truncated") throw new RecordingError("truncated");
  if (info.kind === "empty") throw new RecordingError("empty");
  let decoded = null;
  if (info.kind !== "pcm16" || info.format.rate !== rate) {
    decoded = await decode(file, rate);
    if (decoded.length === 0) throw new RecordingError("empty");
  }
  await engine.open(id, settings, file.name);
  const send = (samples, channels) => engine.write(id, samples, channels);
  let answer;
  try {
    if (decoded) await sendDecoded(decoded, send, progress);
    else await sendWav(file, info, send, progress);
  } finally {
    answer = await engine.close(id);
  }
  return { ...answer, exact: !decoded };
}
