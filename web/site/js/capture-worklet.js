// Runs on the audio thread: turns the input's float samples back into the
// 16-bit samples the device delivered and hands them on in pieces of 2,048
// (46 ms: the fine reading's step, so each reading is made as soon as its
// samples are in). When the context runs at the microphone's own rate and
// that is not the engine's, the samples are converted to the engine's rate
// here first, at the exact ratio. Nothing else happens here: the analysis
// runs in its own worker.
import { Resampler } from "./resample.js";
import { floatToPcm16 } from "./wav.js";

const PIECE = 2048;

class CaptureProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const target = options && options.processorOptions && options.processorOptions.rate;
    this.resampler = target && target !== sampleRate ? new Resampler(sampleRate, target) : null;
    this.out = null;
    this.piece = new Int16Array(PIECE);
    this.filled = 0;
    this.port.onmessage = (e) => {
      if (e.data && e.data.port) this.out = e.data.port;
    };
  }

  process(inputs) {
    const input = inputs[0] && inputs[0][0];
    if (!input || !this.out) return true;
    const channel = this.resampler ? this.resampler.push(input) : input;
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
