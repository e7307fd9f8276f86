// Runs on the audio thread: turns the input's float samples back into the
// 16-bit samples the device delivered and hands them on in pieces of 2,048
// (46 ms: the fine reading's step, so each reading is made as soon as its
// samples are in). Nothing else happens here: the analysis runs in its own
// worker.
import { floatToPcm16 } from "./wav.js";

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
      this.piece[this.filled++] = floatToPcm16(channel[i]);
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
