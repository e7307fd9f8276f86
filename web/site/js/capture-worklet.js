// Runs on the audio thread: turns the input's float samples back into the
// 16-bit samples the device delivered and hands them on in pieces of 4,096
// (about 93 ms at 44.1 kHz, near the desktop's 100 ms poll). Nothing else
// happens here: the analysis runs in its own worker.
import { floatToPcm16 } from "./wav.js";

const PIECE = 4096;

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
