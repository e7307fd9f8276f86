// The analysis worker: holds the engine (WebAssembly) and runs every
// analysis off the page's thread and off the audio thread. Live audio comes
// straight from the capture worklet through a message port; recordings come
// from the page in pieces. What it sends back is the engine's own answer.
/* global CorvaneEngine, importScripts */
importScripts("../corvane-engine.js");

let engine = null;
let sampleRate = 0;
// The module lies beside its loader at the site's top, not beside this file.
const ready = CorvaneEngine({
  locateFile: (file) => new URL(`../${file}`, self.location.href).href,
}).then((m) => {
  engine = m;
  sampleRate = JSON.parse(text(engine._corvane_describe())).sampleRate;
  takeLimit = TAKE_MINUTES * 60 * sampleRate;
});

const sessions = new Map(); // id -> { handle, live, take, takeSamples, leading }

// Longest live take kept for saving as WAV: ten minutes of 16-bit audio at
// the engine's rate (set once the engine has said its rate).
const TAKE_MINUTES = 10;
let takeLimit = 0;

function text(ptr) {
  return engine.UTF8ToString(ptr);
}

function withString(value, use) {
  const size = engine.lengthBytesUTF8(value) + 1;
  const ptr = engine._malloc(size);
  engine.stringToUTF8(value, ptr, size);
  try {
    return use(ptr);
  } finally {
    engine._free(ptr);
  }
}

function open(msg) {
  const handle = withString(msg.name, (name) =>
    engine._corvane_open(msg.a4, msg.noise, msg.range, msg.notation, name),
  );
  const session = { handle, live: msg.live, take: [], takeSamples: 0, leading: msg.live };
  sessions.set(msg.id, session);
  return session;
}

// Feeds interleaved 16-bit samples through the engine's input buffer; the
// engine mixes channels down. Returns every publication of the blocks done;
// the fine readings made on the way go to `fine`.
function write(session, samples, channels, fine = []) {
  const results = [];
  const capacity = engine._corvane_input_size(session.handle);
  const framesPerWrite = Math.floor(capacity / channels);
  for (let at = 0; at < samples.length; at += framesPerWrite * channels) {
    const piece = samples.subarray(at, Math.min(samples.length, at + framesPerWrite * channels));
    const input = engine._corvane_input(session.handle);
    engine.HEAP16.set(piece, input >> 1);
    const json = text(engine._corvane_write(session.handle, piece.length / channels, channels));
    for (const r of JSON.parse(json)) results.push(r);
    for (const f of JSON.parse(text(engine._corvane_fine(session.handle)))) fine.push(f);
  }
  return results;
}

function records(session) {
  return {
    jsonl: text(engine._corvane_records(session.handle, 0)),
    csv: text(engine._corvane_records(session.handle, 1)),
  };
}

function fineRecords(session) {
  return {
    jsonl: text(engine._corvane_fine_records(session.handle, 0)),
    csv: text(engine._corvane_fine_records(session.handle, 1)),
  };
}

// Now, in milliseconds since the epoch: the page's clock and the worker's
// have different origins.
const now = () => performance.timeOrigin + performance.now();

function liveSamples(session, samples) {
  // A device that is still starting delivers digital silence (exact zeros);
  // the take begins at its first sound, as a recording of it would.
  if (session.leading) {
    let first = 0;
    while (first < samples.length && samples[first] === 0) ++first;
    if (first === samples.length) return;
    session.leading = false;
    samples = samples.subarray(first);
    // The sound began as long before this piece arrived as the piece holds.
    session.soundAt = now() - (samples.length / sampleRate) * 1000;
  }
  if (session.takeSamples + samples.length <= takeLimit) {
    session.take.push(samples.slice());
    session.takeSamples += samples.length;
  } else {
    session.takeTooLong = true;
  }
  const fine = [];
  const results = write(session, samples, 1, fine);
  if (results.length > 0 || fine.length > 0) {
    self.postMessage({ type: "published", id: session.id, results, fine, soundAt: session.soundAt });
  }
}

function take(session) {
  if (session.takeTooLong) return null;
  const all = new Int16Array(session.takeSamples);
  let at = 0;
  for (const piece of session.take) {
    all.set(piece, at);
    at += piece.length;
  }
  return all;
}

async function handle(msg, port) {
  await ready;
  switch (msg.type) {
    case "describe":
      return JSON.parse(text(engine._corvane_describe()));
    case "open": {
      const session = open(msg);
      session.id = msg.id;
      if (port) {
        port.onmessage = (e) => {
          if (sessions.get(msg.id) === session) liveSamples(session, e.data);
        };
        session.port = port;
      }
      return { id: msg.id };
    }
    case "write": {
      const session = sessions.get(msg.id);
      const fine = [];
      return { results: write(session, msg.samples, msg.channels, fine), fine };
    }
    case "set": {
      const session = sessions.get(msg.id);
      if (!session) return {};
      if (msg.noise !== undefined) engine._corvane_set_noise(session.handle, msg.noise);
      if (msg.range !== undefined) engine._corvane_set_range(session.handle, msg.range);
      if (msg.notation !== undefined) engine._corvane_set_notation(session.handle, msg.notation);
      return {};
    }
    case "close": {
      const session = sessions.get(msg.id);
      if (!session) return {};
      sessions.delete(msg.id);
      if (session.port) session.port.close();
      const result = {
        records: records(session),
        blocks: engine._corvane_blocks(session.handle),
        fineRecords: fineRecords(session),
        fineReadings: engine._corvane_fine_readings(session.handle),
        take: session.live ? take(session) : null,
        takeTooLong: !!session.takeTooLong,
      };
      engine._corvane_close(session.handle);
      return result;
    }
    default:
      throw new Error(`unknown request ${msg.type}`);
  }
}

self.onmessage = (e) => {
  const msg = e.data;
  const port = e.ports && e.ports[0];
  handle(msg, port).then(
    (answer) => {
      const transfer = answer && answer.take ? [answer.take.buffer] : [];
      self.postMessage({ type: "answer", seq: msg.seq, answer }, transfer);
    },
    (error) => self.postMessage({ type: "answer", seq: msg.seq, error: String(error) }),
  );
};
