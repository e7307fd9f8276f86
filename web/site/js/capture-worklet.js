// Runs on the audio thread: turns the input's float samples back into the
// 16-bit samples the device delivered and hands them on in pieces of 2,048
// (46 ms: the fine reading's step, so each reading is made as soon as its
// samples are in). Nothing else happens here: the analysis runs in its own
// worker.
const PIECE = 2048;

class CaptureProcessor extends AudioWorkletProcessor {
  constructor() {
    super();
    this.out = null;
    this.piece = new Int16Array(PIECE);
    this.filled = 0;
    this.port.onmessage = (e) => {
      if (e.data && e.data.port) this.out = e.data.port;
    };
  }

  process(inputs) {
    const channel = inputs[0] && inputs[0][0];
    if (!channel || !this.out) return true;
    for (let i = 0; i < channel.length; ++i) {
      // Chromium maps negative samples to x/32768 and positive ones to
      // x/32767: each way back gives the device's sample exactly.
      const f = channel[i];
      let v = f < 0 ? Math.round(f * 32768) : Math.round(f * 32767);
      if (v > 32767) v = 32767;
      else if (v < -32768) v = -32768;
      this.piece[this.filled++] = v;
      if (this.filled === PIECE) {
        this.out.postMessage(this.piece, [this.piece.buffer]);
        this.piece = new Int16Array(PIECE);
        this.filled = 0;
      }
    }
    return true;
  }
}

registerProcessor("corvane-capture", CaptureProcessor);
