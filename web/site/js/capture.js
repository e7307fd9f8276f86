// The microphone: the browser's list of inputs, and a running capture at the
// engine's rate whose 16-bit samples go to a message port. The audio graph
// runs at the microphone's own rate: when that is not the engine's, the
// worklet converts at the exact ratio. (Asking the browser for the engine's
// rate instead makes Firefox bridge the microphone's graph to the page's
// with a drift correction whose ratio wanders, and a tone's pitch with it by
// several cents a few seconds into a take.)

// Why a capture could not start, for the page's message.
export class CaptureError extends Error {
  constructor(kind, cause) {
    super(kind);
    this.kind = kind; // "refused", "no-input", "failed", "unsupported"
    this.cause = cause;
  }
}

export async function listInputs() {
  if (!navigator.mediaDevices || !navigator.mediaDevices.enumerateDevices) return [];
  const devices = await navigator.mediaDevices.enumerateDevices();
  // "default" and "communications" are the system's choices, not devices.
  return devices
    .filter((d) => d.kind === "audioinput" && d.deviceId !== "default" && d.deviceId !== "communications")
    .map((d) => ({ id: d.deviceId, label: d.label }));
}

export class Capture {
  constructor() {
    this.stream = null;
    this.context = null;
    this.node = null;
    this.source = null;
  }

  // Starts capturing from `deviceId` ("" is the system's default input) at
  // `rate` Hz; samples go to `port`, and `onEnded` is called when the input
  // goes away.
  async start(deviceId, rate, port, onEnded) {
    if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
      throw new CaptureError("unsupported");
    }
    const audio = {
      echoCancellation: false,
      noiseSuppression: false,
      autoGainControl: false,
    };
    if (deviceId) audio.deviceId = { exact: deviceId };
    try {
      this.stream = await navigator.mediaDevices.getUserMedia({ audio });
    } catch (e) {
      const name = e && e.name;
      if (name === "NotAllowedError" || name === "SecurityError") throw new CaptureError("refused", e);
      if (name === "NotFoundError" || name === "OverconstrainedError") throw new CaptureError("no-input", e);
      throw new CaptureError("failed", e);
    }
    const track = this.stream.getAudioTracks()[0];
    if (!track) {
      this.stop();
      throw new CaptureError("no-input");
    }
    try {
      // The track's own rate where the browser says it (Chromium, WebKit);
      // else the browser's own choice, which is its microphone graph's
      // (Firefox).
      const own = track.getSettings().sampleRate;
      this.context = new AudioContext(own ? { sampleRate: own } : {});
      await this.context.audioWorklet.addModule(new URL("./capture-worklet.js", import.meta.url));
      this.source = this.context.createMediaStreamSource(this.stream);
      // One channel, the browser's down-mix of the device's channels.
      this.node = new AudioWorkletNode(this.context, "corvane-capture", {
        numberOfInputs: 1,
        numberOfOutputs: 0,
        channelCount: 1,
        channelCountMode: "explicit",
        channelInterpretation: "speakers",
        processorOptions: { rate },
      });
      this.node.port.postMessage({ port }, [port]);
      this.source.connect(this.node);
      await this.context.resume();
    } catch (e) {
      this.stop();
      throw new CaptureError("failed", e);
    }
    track.addEventListener("ended", () => onEnded());
    return track.label;
  }

  stop() {
    if (this.source) this.source.disconnect();
    if (this.node) this.node.port.close();
    if (this.stream) for (const t of this.stream.getTracks()) t.stop();
    if (this.context) this.context.close().catch(() => {});
    this.stream = this.context = this.node = this.source = null;
  }
}
