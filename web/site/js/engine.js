// The page's side of the analysis worker: requests as promises, live
// publications as events.
export class Engine extends EventTarget {
  constructor(workerUrl = new URL("./engine-worker.js", import.meta.url)) {
    super();
    this.worker = new Worker(workerUrl);
    this.pending = new Map();
    this.seq = 0;
    this.worker.onmessage = (e) => this.receive(e.data);
    this.worker.onerror = (e) => {
      for (const { reject } of this.pending.values()) reject(new Error(e.message));
      this.pending.clear();
    };
  }

  receive(msg) {
    if (msg.type === "published") {
      this.dispatchEvent(new CustomEvent("published", { detail: msg }));
      return;
    }
    const request = this.pending.get(msg.seq);
    if (!request) return;
    this.pending.delete(msg.seq);
    if (msg.error) request.reject(new Error(msg.error));
    else request.resolve(msg.answer);
  }

  request(msg, transfer = []) {
    const seq = ++this.seq;
    return new Promise((resolve, reject) => {
      this.pending.set(seq, { resolve, reject });
      this.worker.postMessage({ ...msg, seq }, transfer);
    });
  }

  describe() {
    return this.request({ type: "describe" });
  }

  // A session; `port` (optional) carries live audio from the capture worklet.
  open(id, settings, name, { live = false, port = null } = {}) {
    const msg = { type: "open", id, name, live, ...settings };
    return this.request(msg, port ? [port] : []);
  }

  write(id, samples, channels) {
    return this.request({ type: "write", id, samples, channels }, [samples.buffer]);
  }

  set(id, change) {
    return this.request({ type: "set", id, ...change });
  }

  close(id) {
    return this.request({ type: "close", id });
  }
}
