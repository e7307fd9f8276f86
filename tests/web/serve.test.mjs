// The static server of web/serve.mjs against hostile requests: each one that
// names no file of the site is refused with 400 or 404, and the server
// answers the next request as before. Requests are written on a raw socket,
// byte for byte, so that no client library cleans them first.
// Run: node --test tests/web/serve.test.mjs
import assert from "node:assert/strict";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { serve } from "../../web/serve.mjs";

// A small site of its own, with a secret beside it that no request may reach.
const top = fs.mkdtempSync(path.join(os.tmpdir(), "corvane-serve-"));
const site = path.join(top, "site");
fs.mkdirSync(path.join(site, "js"), { recursive: true });
fs.mkdirSync(path.join(site, "empty"));
fs.writeFileSync(path.join(site, "index.html"), "<!doctype html><title>index</title>");
fs.writeFileSync(path.join(site, "js", "main.js"), "export const main = 1;\n");
fs.writeFileSync(path.join(site, "engine.wasm"), Buffer.from([0, 97, 115, 109, 1, 0, 0, 0]));
fs.writeFileSync(path.join(top, "secret.txt"), "SECRET");

let server;
let port;
before(async () => {
  server = await serve(site, 0);
  port = Number(new URL(server.url).port);
});
after(async () => {
  await server.close();
  fs.rmSync(top, { recursive: true, force: true });
});

// One request as raw bytes; the status line's code, the headers and the body.
function raw(bytes) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, "127.0.0.1");
    const chunks = [];
    socket.on("data", (c) => chunks.push(c));
    socket.on("error", reject);
    socket.on("end", () => {
      const text = Buffer.concat(chunks).toString("latin1");
      const [head, ...rest] = text.split("\r\n\r\n");
      const [statusLine, ...lines] = head.split("\r\n");
      const headers = {};
      for (const l of lines) {
        const at = l.indexOf(":");
        headers[l.slice(0, at).toLowerCase()] = l.slice(at + 1).trim();
      }
      resolve({ status: Number(statusLine.split(" ")[1]), headers, body: rest.join("\r\n\r\n") });
    });
    // Written, not ended: the server closes the connection once it answered.
    socket.write(Buffer.isBuffer(bytes) ? bytes : Buffer.from(bytes, "latin1"));
    socket.setTimeout(5000, () => socket.destroy(new Error("no answer in 5 s")));
  });
}

const request = (target, method = "GET") =>
  raw(`${method} ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);

async function expectStillServing() {
  const ok = await request("/js/main.js");
  assert.equal(ok.status, 200);
  assert.equal(ok.body, "export const main = 1;\n");
}

const HOSTILE = [
  ["NUL, encoded", "/%00", [400]],
  ["NUL inside a name", "/index.html%00.png", [400]],
  ["a raw NUL byte", "/a\0b", [400]],
  ["encoded ..", "/%2e%2e/secret.txt", [400, 404]],
  ["encoded .. after a folder", "/js/%2e%2e/%2e%2e/secret.txt", [400, 404]],
  ["encoded slash and ..", "/..%2fsecret.txt", [400, 404]],
  ["doubly encoded ..", "/%252e%252e/secret.txt", [404]],
  ["doubly encoded slash", "/js%252f..%252f..%252fsecret.txt", [404]],
  ["backslash ..", "/..%5csecret.txt", [400, 404]],
  ["overlong UTF-8 dot", "/%c0%ae%c0%ae/secret.txt", [400]],
  ["overlong UTF-8 slash", "/..%c0%afsecret.txt", [400]],
  ["invalid escape", "/%zz", [400]],
  ["cut escape", "/index.html%", [400]],
  ["lone surrogate", "/%ed%a0%80", [400]],
  ["very long path", "/" + "a".repeat(5000), [400, 404, 414]],
  ["path past the header limit", "/" + "a".repeat(70000), [400, 414, 431]],
  ["absolute form to another host", "http://example.com/../../secret.txt", [400, 404]],
  ["no leading slash", "secret.txt", [400]],
  ["asterisk", "*", [400]],
  ["a folder without an index", "/empty/", [404]],
  ["a folder without an index, no slash", "/empty", [404]],
  ["a folder of scripts", "/js/", [404]],
  ["a file that is not there", "/nothing.html", [404]],
];

for (const [what, target, allowed] of HOSTILE) {
  test(`${what} is refused and the server goes on`, async () => {
    const answer = await request(target);
    assert.ok(allowed.includes(answer.status), `${what}: status ${answer.status}, wanted one of ${allowed}`);
    assert.ok(!answer.body.includes("SECRET"), `${what}: the secret came back`);
    await expectStillServing();
  });
}

test("a request line that is not HTTP gets 400 and the server goes on", async () => {
  for (const garbage of ["\x16\x03\x01\x00\xa5\x01\x00\x00", "GET\r\n\r\n", "GET / HTTP/9.9\r\n\r\n"]) {
    const answer = await raw(garbage);
    assert.ok(answer.status === 400 || answer.status === 505 || Number.isNaN(answer.status), garbage);
  }
  await expectStillServing();
});

for (const method of ["POST", "PUT", "DELETE", "PATCH", "OPTIONS", "TRACE", "CONNECT", "BREW"]) {
  test(`${method} gets 405 with Allow`, async () => {
    const answer = await request(method === "CONNECT" ? "127.0.0.1:1" : "/index.html", method);
    if (method === "BREW") {
      // Node's parser refuses a method it does not know before the server sees it.
      assert.equal(answer.status, 400);
    } else {
      assert.equal(answer.status, 405);
      assert.equal(answer.headers.allow, "GET, HEAD");
    }
    await expectStillServing();
  });
}

test("the site's files come with their types and the security headers; HEAD has no body", async () => {
  for (const [target, type, body] of [
    ["/", "text/html; charset=utf-8", "<!doctype html><title>index</title>"],
    ["/index.html", "text/html; charset=utf-8", "<!doctype html><title>index</title>"],
    ["/js/main.js", "text/javascript; charset=utf-8", "export const main = 1;\n"],
    ["/engine.wasm", "application/wasm", "\0asm\x01\0\0\0"],
    ["/js/main.js?v=2#x", "text/javascript; charset=utf-8", "export const main = 1;\n"],
  ]) {
    const got = await request(target);
    assert.equal(got.status, 200, target);
    assert.equal(got.headers["content-type"], type, target);
    assert.equal(got.headers["x-content-type-options"], "nosniff", target);
    assert.match(got.headers["content-security-policy"], /script-src 'self' 'wasm-unsafe-eval'/, target);
    assert.equal(got.body, body, target);
    const head = await request(target, "HEAD");
    assert.equal(head.status, 200, target);
    assert.equal(head.headers["content-length"], String(Buffer.byteLength(body, "latin1")), target);
    assert.equal(head.body, "", target);
  }
  const refused = await request("/%00");
  assert.equal(refused.headers["x-content-type-options"], "nosniff");
});
