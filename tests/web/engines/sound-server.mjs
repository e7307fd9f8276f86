// A PulseAudio server of the tests' own at its usual 48 kHz, with a null
// sink whose sound comes back through a remapped source named "mic", the
// default input: what paplay plays into the sink, each browser records
// through its own audio stack (Chromium refuses a monitor source as a
// microphone, so every engine gets the remapped one). Also a virtual X
// server for the engine that needs a window.
import { execFile, execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export class SoundServer {
  static async start() {
    const runtime = fs.mkdtempSync(path.join(os.tmpdir(), "corvane-web-pulse-"));
    fs.chmodSync(runtime, 0o700);
    const server = new SoundServer(runtime);
    // Not daemonised: the server is this process's child, ended by its id.
    server.process = spawn(
      "pulseaudio",
      ["--daemonize=no", "--exit-idle-time=-1", "--system=false", "-n", "--log-target=stderr",
        "-L", "module-native-protocol-unix",
        "-L", "module-null-sink sink_name=room rate=48000 sink_properties=device.description=Room"],
      { env: server.clientEnv(), stdio: ["ignore", "ignore", "ignore"] },
    );
    for (let i = 0; i < 100; ++i) {
      try {
        await server.pactl("info");
        break;
      } catch {
        await sleep(100);
      }
    }
    await server.pactl("info");
    await server.plug();
    await server.pactl("set-default-sink", "room");
    return server;
  }

  constructor(runtime) {
    this.runtime = runtime;
  }

  // What a client of this server (a browser, pactl, paplay) needs.
  clientEnv(base = process.env) {
    const env = { ...base, XDG_RUNTIME_DIR: this.runtime, PULSE_RUNTIME_PATH: path.join(this.runtime, "pulse") };
    delete env.PULSE_SERVER;
    if (this.runtime) env.PULSE_SERVER = `unix:${path.join(this.runtime, "pulse", "native")}`;
    return env;
  }

  async pactl(...args) {
    const { stdout } = await run("pactl", args, { env: this.clientEnv() });
    return stdout.trim();
  }

  // The microphone plugged in: the remapped source over the sink's monitor.
  async plug() {
    if (this.micModule) return;
    this.micModule = await this.pactl(
      "load-module", "module-remap-source", "source_name=mic", "master=room.monitor",
      "source_properties=device.description=Microphone",
    );
    await this.pactl("set-default-source", "mic");
  }

  // No input at all: the remapped source and the sink (whose monitor is an
  // input too) are taken away; plug() and restoreSink() bring them back.
  async unplugAll() {
    if (this.micModule) await this.pactl("unload-module", this.micModule);
    this.micModule = null;
    await this.pactl("unload-module", "module-null-sink");
  }

  async restoreSink() {
    await this.pactl("load-module", "module-null-sink", "sink_name=room", "rate=48000",
      "sink_properties=device.description=Room");
    await this.pactl("set-default-sink", "room");
    await this.plug();
  }

  // Plays a file into the room; resolves when it has been played.
  play(file) {
    return run("paplay", ["--device=room", file], { env: this.clientEnv() });
  }

  async stop() {
    if (this.process && this.process.exitCode === null) {
      const ended = new Promise((r) => this.process.once("exit", r));
      this.process.kill("SIGTERM");
      await Promise.race([ended, sleep(3000)]);
      if (this.process.exitCode === null) this.process.kill("SIGKILL");
    }
    fs.rmSync(this.runtime, { recursive: true, force: true });
  }
}

// Xvfb on a free display, ended by its id.
export class XServer {
  static async start() {
    const x = new XServer();
    const numberFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "corvane-web-x-")), "display");
    const fd = fs.openSync(numberFile, "w");
    x.dir = path.dirname(numberFile);
    x.process = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], {
      stdio: ["ignore", "ignore", "ignore", fd],
    });
    fs.closeSync(fd);
    for (let i = 0; i < 100; ++i) {
      const n = fs.readFileSync(numberFile, "utf8").trim();
      if (n) {
        x.display = `:${n}`;
        return x;
      }
      if (x.process.exitCode !== null) break;
      await sleep(100);
    }
    await x.stop();
    throw new Error("Xvfb did not start");
  }

  async stop() {
    if (this.process && this.process.exitCode === null) {
      const ended = new Promise((r) => this.process.once("exit", r));
      this.process.kill("SIGTERM");
      await Promise.race([ended, sleep(3000)]);
    }
    fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

export function version(command, args = ["--version"]) {
  try {
    return execFileSync(command, args, { stdio: ["ignore", "pipe", "ignore"] }).toString().trim().split("\n")[0];
  } catch {
    return "unknown";
  }
}
