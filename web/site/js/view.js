// Shows what the engine published: the texts, the big note, the meter and
// the string marks. It decides nothing: every text and every lit flag comes
// from the engine's answer as it is.
const GUITAR = ["1E", "2B", "3G", "4D", "5A", "6E"]; // string number - 1
const BASS = ["1G", "2D", "3A", "4E"];

export class TunerView {
  constructor(root, describe) {
    this.root = root;
    this.describe = describe;
    this.el = (id) => root.querySelector(`[data-testid="${id}"]`);
    this.segments = [...Array(7).keys()].map((i) => this.el(`segment-${i}`));
    this.guitar = GUITAR.map((s) => this.el(`guitar-${s}`));
    this.bass = BASS.map((s) => this.el(`bass-${s}`));
    this.spoken = root.querySelector("#spoken");
    this.lastSpoken = "";
    const style = document.documentElement.style;
    describe.colours.segments.forEach((c, i) => style.setProperty(`--segment-${i}`, c));
    style.setProperty("--mark", describe.colours.mark);
    style.setProperty("--dark", describe.colours.dark);
  }

  setTexts(t) {
    this.t = t;
  }

  picture(p) {
    p.segments.forEach((lit, i) => (this.segments[i].dataset.lit = String(lit)));
    p.guitar.forEach((lit, i) => (this.guitar[i].dataset.lit = String(lit)));
    p.bass.forEach((lit, i) => (this.bass[i].dataset.lit = String(lit)));
  }

  // Every segment in its colour, every mark green: before a start, after a
  // stop and after a change of A4 or noise level, as on the desktop.
  idle() {
    this.picture(this.describe);
  }

  // The start button between runs; its texts stay until the next result.
  stopped() {
    const button = this.el("start");
    button.dataset.running = "false";
    this.el("big-note").textContent = this.t.start;
    button.setAttribute("aria-pressed", "false");
    this.idle();
  }

  running() {
    const button = this.el("start");
    button.dataset.running = "true";
    this.el("big-note").textContent = "";
    button.setAttribute("aria-pressed", "true");
    this.idle();
  }

  show(r) {
    this.el("frequency").textContent = r.frequencyText;
    this.el("reference").textContent = r.referenceText;
    this.el("note").textContent = r.detail;
    this.el("big-note").textContent = r.bigNote;
    this.picture(r);
    // A screen reader hears the note and the meter when either changes.
    const spoken = r.named ? this.t.spoken(r.bigNote, this.t.meter[r.deviation - 1]) : this.t.noNote;
    if (spoken !== this.lastSpoken) {
      this.lastSpoken = spoken;
      this.spoken.textContent = spoken;
    }
  }
}
