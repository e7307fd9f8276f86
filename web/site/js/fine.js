// The fine reading's strip: a needle from -50 to +50 cents, the cents figure
// and a strobe. It shows what the engine published of each reading (the
// figure's text, the needle's place in its span, the note) and decides
// nothing about the music. Drawn in animation frames while the tuner runs;
// stopped, it asks for none.

// The strobe's bands drift this many CSS pixels a second at the end of the
// needle's span (50 cents): 4 px/s for each cent, still when in tune.
const STROBE_SPEED = 200;
const BAND = 12; // CSS pixels of one light and one dark band each

export class FineView {
  constructor(root) {
    this.el = (id) => root.querySelector(`[data-testid="${id}"]`);
    this.strip = this.el("fine");
    this.cents = this.el("fine-cents");
    this.needle = this.el("fine-needle");
    this.strobe = this.el("fine-strobe");
    this.note = this.el("fine-note");
    this.queue = [];
    this.frame = 0;
    this.shown = null;
    this.offset = 0;
    this.lastTime = null;
    this.active = false;
    this.visible = true;
    this.idle();
  }

  // Shown or hidden by the switch; hidden, it draws nothing.
  setVisible(visible) {
    this.visible = visible;
    this.strip.hidden = !visible;
    if (visible && this.active) this.request();
    else this.cancel();
    if (visible) this.drawStrobe();
  }

  // A start: the count of readings begins again.
  running() {
    this.active = true;
    this.queue = [];
    this.readings = 0;
    this.cents.dataset.readings = "0";
    delete this.cents.dataset.latency;
    this.soundAt = null;
    this.firstHeard = false;
    this.idle();
    this.request();
  }

  // A stop: the idle look, and no more frames.
  stopped() {
    this.active = false;
    this.queue = [];
    this.cancel();
    this.idle();
  }

  // Readings published by the engine, in order; `soundAt` is when the take's
  // first sound came in (milliseconds since the epoch).
  push(readings, soundAt) {
    if (!this.active) return;
    if (soundAt !== undefined && soundAt !== null) this.soundAt = soundAt;
    for (const r of readings) this.queue.push(r);
    this.request();
  }

  idle() {
    this.shown = null;
    this.offset = 0;
    this.lastTime = null;
    this.cents.textContent = "";
    this.cents.dataset.heard = "false";
    this.note.textContent = "";
    this.needle.dataset.heard = "false";
    this.needle.style.left = "50%";
    this.strobe.dataset.offset = "0";
    this.strobe.dataset.heard = "false";
    this.drawStrobe();
  }

  request() {
    if (!this.frame && this.active && this.visible) {
      this.frame = requestAnimationFrame((t) => this.draw(t));
    }
  }

  cancel() {
    if (this.frame) cancelAnimationFrame(this.frame);
    this.frame = 0;
  }

  // One frame: the next reading that came in (one a frame, so that each is
  // drawn), and the strobe moved on by the time since the last frame. The
  // canvas is drawn again only when its bands have moved by a pixel, and
  // frames are asked for only while readings wait or the bands move.
  draw(time) {
    this.frame = 0;
    if (!this.active || !this.visible) return;
    const r = this.queue.shift();
    if (r) this.showReading(r);
    const s = this.shown;
    const moving = s && s.heard && s.needle !== 0;
    if (moving && this.lastTime !== null) {
      this.offset += (s.needle * STROBE_SPEED * (time - this.lastTime)) / 1000;
    }
    this.lastTime = moving ? time : null;
    this.strobe.dataset.offset = String(this.offset);
    if (this.strobeKey() !== this.drawn) this.drawStrobe();
    if (this.queue.length > 0 || moving) this.request();
  }

  // What the strobe's pixels depend on: whether a note is heard and the
  // bands' shift in whole device pixels.
  strobeKey() {
    const ratio = window.devicePixelRatio || 1;
    const period = 2 * BAND * ratio;
    const shift = ((Math.round(this.offset * ratio) % period) + period) % period;
    return `${!!(this.shown && this.shown.heard)}:${shift}:${this.strobe.clientWidth}`;
  }

  showReading(r) {
    this.shown = r;
    this.readings += 1;
    this.cents.dataset.readings = String(this.readings);
    this.cents.dataset.heard = String(r.heard);
    this.needle.dataset.heard = String(r.heard);
    this.strobe.dataset.heard = String(r.heard);
    this.cents.textContent = r.centsText;
    this.note.textContent = r.note;
    this.needle.style.left = `${50 + 50 * r.needle}%`;
    if (r.heard && !this.firstHeard) {
      this.firstHeard = true;
      if (this.soundAt) {
        const now = performance.timeOrigin + performance.now();
        this.cents.dataset.latency = String(Math.round(now - this.soundAt));
      }
    }
  }

  // Light and dark bands shifted by the strobe's offset; grey when no note
  // is heard.
  drawStrobe() {
    const canvas = this.strobe;
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    const g = canvas.getContext("2d");
    const heard = this.shown && this.shown.heard;
    g.fillStyle = heard ? "#101010" : "#808080";
    g.fillRect(0, 0, width, height);
    g.fillStyle = heard ? "#00e000" : "#c0c0c0";
    const band = BAND * ratio;
    const period = 2 * band;
    const shift = ((Math.round(this.offset * ratio) % period) + period) % period;
    for (let x = shift - period; x < width; x += period) g.fillRect(x, 0, band, height);
    this.drawn = this.strobeKey();
  }
}
