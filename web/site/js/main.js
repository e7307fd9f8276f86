// The tuner page: wires the engine's worker, the microphone, the settings,
// the view and the recordings together.
import { Capture, CaptureError, listInputs } from "./capture.js";
import { Engine } from "./engine.js";
import { FineView } from "./fine.js";
import { LANGUAGES, preferredLanguage, texts } from "./i18n.js";
import { analyseFile, RecordingError } from "./recordings.js";
import { loadSettings, saveSettings } from "./settings.js";
import { TunerView } from "./view.js";
import { wavFile } from "./wav.js";

const $ = (id) => document.querySelector(`[data-testid="${id}"]`);

class App {
  async init() {
    this.engine = new Engine();
    this.describe = await this.engine.describe();
    this.settings = loadSettings(this.describe);
    this.view = new TunerView(document.body, this.describe);
    this.fine = new FineView(document.body);
    this.capture = new Capture();
    this.running = false;
    this.sessionId = 0;
    this.live = null; // { id } while the tuner runs
    this.take = null;
    this.language = LANGUAGES.includes(this.settings.language)
      ? this.settings.language
      : preferredLanguage();

    this.engine.addEventListener("published", (e) => {
      if (this.live && e.detail.id === this.live.id) {
        for (const r of e.detail.results) this.view.show(r);
        if (e.detail.fine) this.fine.push(e.detail.fine, e.detail.soundAt);
      }
    });
    this.bindSettings();
    this.bindRecordings();
    $("start").addEventListener("click", () => this.toggle());
    $("language").addEventListener("click", () => {
      this.language = this.language === "ja" ? "en" : "ja";
      this.settings.language = this.language;
      saveSettings(this.settings);
      this.applyTexts();
    });
    if (navigator.mediaDevices && navigator.mediaDevices.addEventListener) {
      navigator.mediaDevices.addEventListener("devicechange", () => this.refreshInputs());
    }
    this.applyTexts();
    this.view.stopped();
    await this.refreshInputs();
    document.body.dataset.ready = "true";
  }

  // Every text of the page in the chosen language.
  applyTexts() {
    const t = texts(this.language);
    this.t = t;
    document.documentElement.lang = this.language;
    document.title = t.title;
    for (const el of document.querySelectorAll("[data-text]")) {
      const [key, index] = el.dataset.text.split(".");
      el.textContent = index === undefined ? t[key] : t[key][Number(index)];
    }
    const fill = (select, labels) =>
      labels.forEach((label, i) => (select.options[i].textContent = label));
    fill($("range"), t.ranges);
    fill($("notation"), t.notations);
    $("input").options[0].textContent = t.defaultInput;
    this.view.setTexts(t);
    if (!this.running) $("big-note").textContent = t.start;
    if (this.message) this.showMessage(this.message);
  }

  showMessage(key) {
    this.message = key;
    const box = $("message");
    box.textContent = key ? this.t[key] : "";
    box.hidden = !key;
  }

  bindSettings() {
    const s = this.settings;
    const a4 = $("a4");
    const noise = $("noise");
    a4.min = this.describe.a4.min;
    a4.max = this.describe.a4.max;
    noise.min = this.describe.noise.min;
    noise.max = this.describe.noise.max;
    a4.value = s.a4;
    noise.value = s.noise;
    $("range").value = String(s.range);
    $("notation").value = String(s.notation);

    // A number box takes only whole numbers within the limits; anything
    // else goes back to the value in force, as the desktop's dialogs refuse it.
    const number = (input, key, limits, apply) =>
      input.addEventListener("change", () => {
        const v = Number(input.value);
        if (!Number.isInteger(v) || v < limits.min || v > limits.max) {
          input.value = s[key];
          return;
        }
        s[key] = v;
        saveSettings(s);
        apply(v);
      });
    number(a4, "a4", this.describe.a4, () => this.view.idle());
    number(noise, "noise", this.describe.noise, (v) => {
      this.view.idle();
      if (this.live) this.engine.set(this.live.id, { noise: v });
    });
    const choice = (select, key) =>
      select.addEventListener("change", () => {
        s[key] = Number(select.value);
        saveSettings(s);
        if (this.live) this.engine.set(this.live.id, { [key]: s[key] });
      });
    choice($("range"), "range");
    choice($("notation"), "notation");
    $("input").addEventListener("change", () => {
      s.input = $("input").value;
      saveSettings(s);
    });
    const fine = $("fine-toggle");
    fine.checked = s.fine;
    this.fine.setVisible(s.fine);
    fine.addEventListener("change", () => {
      s.fine = fine.checked;
      saveSettings(s);
      this.fine.setVisible(s.fine);
    });
  }

  // The inputs by name; the stored name is chosen again when it is there.
  async refreshInputs() {
    const select = $("input");
    let inputs = [];
    try {
      inputs = await listInputs();
    } catch {
      inputs = [];
    }
    while (select.options.length > 1) select.remove(1);
    for (const [i, input] of inputs.entries()) {
      const option = document.createElement("option");
      option.value = input.label || `#${i + 1}`;
      option.textContent = option.value;
      option.dataset.deviceId = input.id;
      select.add(option);
    }
    const names = [...select.options].map((o) => o.value);
    select.value = names.includes(this.settings.input) ? this.settings.input : "";
  }

  engineSettings() {
    const { a4, noise, range, notation } = this.settings;
    return { a4, noise, range, notation };
  }

  async toggle() {
    if (this.starting) return;
    if (this.running) await this.stop();
    else await this.start();
  }

  async start() {
    this.starting = true;
    this.showMessage(null);
    const select = $("input");
    const option = select.selectedOptions[0];
    const deviceId = option && option.dataset.deviceId ? option.dataset.deviceId : "";
    const channel = new MessageChannel();
    const id = ++this.sessionId;
    try {
      const label = await this.capture.start(deviceId, this.describe.sampleRate, channel.port1, () => this.lost(id));
      await this.engine.open(id, this.engineSettings(), label || this.t.defaultInput, {
        live: true,
        port: channel.port2,
      });
      this.live = { id };
      this.running = true;
      this.view.running();
      this.fine.running();
      this.setWhileRunning(true);
      // Names appear once the browser has been allowed to use an input.
      this.refreshInputs();
    } catch (e) {
      // The page says what failed; the console says why.
      const cause = e instanceof CaptureError && e.cause ? e.cause : e;
      console.error(`Corvane: the input could not be opened: ${cause && cause.name}: ${cause && cause.message}`);
      this.capture.stop();
      this.view.stopped();
      this.showMessage(e instanceof CaptureError ? messageFor(e.kind) : "openFailed");
    } finally {
      this.starting = false;
    }
  }

  async stop() {
    const live = this.live;
    this.live = null;
    this.running = false;
    this.capture.stop();
    this.view.stopped();
    this.fine.stopped();
    this.setWhileRunning(false);
    if (!live) return;
    const answer = await this.engine.close(live.id);
    this.showRecords(answer, null);
    this.take = answer.take;
    $("save-take").disabled = !this.take;
    if (answer.takeTooLong) this.showMessage("takeTooLong");
  }

  // The input went away while tuning: the idle picture and a message.
  async lost(id) {
    if (!this.live || this.live.id !== id) return;
    await this.stop();
    this.showMessage("lost");
  }

  // A4 and the input change only while the tuner is stopped, as on the desktop.
  setWhileRunning(running) {
    $("a4").disabled = running;
    $("input").disabled = running;
  }

  bindRecordings() {
    const file = $("file");
    file.addEventListener("change", () => {
      if (file.files[0]) this.analyse(file.files[0]);
      file.value = "";
    });
    const zone = document.querySelector("#drop");
    zone.addEventListener("dragover", (e) => {
      e.preventDefault();
      zone.classList.add("over");
    });
    zone.addEventListener("dragleave", () => zone.classList.remove("over"));
    zone.addEventListener("drop", (e) => {
      e.preventDefault();
      zone.classList.remove("over");
      const dropped = e.dataTransfer.files[0];
      if (dropped) this.analyse(dropped);
    });
    $("save-jsonl").addEventListener("click", () =>
      this.save($("records-jsonl").textContent, "application/jsonl", ".jsonl"),
    );
    $("save-csv").addEventListener("click", () =>
      this.save($("records-csv").textContent, "text/csv", ".csv"),
    );
    $("save-fine-jsonl").addEventListener("click", () =>
      this.save($("records-fine-jsonl").textContent, "application/jsonl", "-fine.jsonl"),
    );
    $("save-fine-csv").addEventListener("click", () =>
      this.save($("records-fine-csv").textContent, "text/csv", "-fine.csv"),
    );
    $("save-take").addEventListener("click", () => {
      if (this.take) this.save(wavFile(this.take, this.describe.sampleRate), "audio/wav", ".wav");
    });
  }

  async analyse(file) {
    const status = $("file-status");
    const id = ++this.sessionId;
    this.recordingName = file.name.replace(/\.[^.]*$/, "") || "records";
    status.dataset.state = "busy";
    status.textContent = `${this.t.analysing}: ${file.name}`;
    this.showMessage(null);
    try {
      const answer = await analyseFile(this.engine, id, file, this.engineSettings(), this.describe.sampleRate, (done, total) => {
        status.textContent = `${this.t.analysing}: ${file.name} ${Math.floor((100 * done) / total)} %`;
      });
      this.showRecords(answer, file.name);
      status.textContent = `${file.name}: ${this.t.blocks(answer.blocks)}. ${answer.exact ? this.t.exact : this.t.decoded}`;
      status.dataset.state = answer.exact ? "exact" : "decoded";
    } catch (e) {
      const kind = e instanceof RecordingError ? e.kind : "read-failed";
      status.textContent = `${file.name}: ${this.t[messageFor(kind)]}`;
      status.dataset.state = "error";
    }
  }

  showRecords(answer, name) {
    if (name === null) this.recordingName = "live";
    $("records-jsonl").textContent = answer.records.jsonl;
    $("records-csv").textContent = answer.records.csv;
    $("save-jsonl").disabled = $("save-csv").disabled = false;
    const body = document.querySelector("#records tbody");
    body.replaceChildren();
    // The table shows the engine's records; the first thousand rows, the
    // saved files hold them all.
    const lines = answer.records.jsonl.split("\n").filter(Boolean).slice(0, 1000);
    for (const line of lines) {
      const r = JSON.parse(line);
      const row = body.insertRow();
      for (const cell of [r.block, r.time, r.frequency, r.note ?? "", r.deviationName]) {
        row.insertCell().textContent = cell;
      }
    }
    this.showFineRecords(answer.fineRecords);
  }

  // The fine records beside the block records: saved whole, the first
  // thousand in the table.
  showFineRecords(records) {
    $("records-fine-jsonl").textContent = records.jsonl;
    $("records-fine-csv").textContent = records.csv;
    $("save-fine-jsonl").disabled = $("save-fine-csv").disabled = false;
    const body = document.querySelector("#fine-records tbody");
    body.replaceChildren();
    const lines = records.jsonl.split("\n").filter(Boolean).slice(0, 1000);
    for (const line of lines) {
      const r = JSON.parse(line);
      const row = body.insertRow();
      for (const cell of [r.start, r.frequency ?? "", r.cents ?? "", r.note ?? ""]) {
        row.insertCell().textContent = cell;
      }
    }
  }

  save(content, type, extension) {
    const blob = new Blob([content], { type });
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = `${this.recordingName || "records"}${extension}`;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }
}

function messageFor(kind) {
  return (
    {
      refused: "refused",
      "no-input": "noInput",
      failed: "openFailed",
      unsupported: "unsupported",
      empty: "empty",
      truncated: "truncated",
      "not-audio": "notAudio",
      "too-large": "tooLarge",
      "read-failed": "readFailed",
    }[kind] || "openFailed"
  );
}

if ("serviceWorker" in navigator) {
  navigator.serviceWorker.register("./sw.js").catch(() => {});
}

// The running app, for the browser's console and the tests.
window.corvaneApp = new App();
window.corvaneApp.init();
