// Serves the built site (build/web) on 127.0.0.1 for a try and for the
// tests: a plain static server with the types a web app needs. Usage:
//   node web/serve.mjs [--port N] [SITE_DIR]
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".json": "application/json",
};

// What every answer carries: no guessing of types, and a page that may load
// its scripts, worker, worklet, module (wasm) and icons from the site alone.
export const SECURITY_HEADERS = {
  "X-Content-Type-Options": "nosniff",
  "Content-Security-Policy": [
    "default-src 'self'",
    "script-src 'self' 'wasm-unsafe-eval'",
    "worker-src 'self'",
    "connect-src 'self'",
    "img-src 'self'",
    "style-src 'self'",
    "manifest-src 'self'",
    "media-src 'self' blob:",
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
    "frame-ancestors 'self'",
  ].join("; "),
};

const MAX_PATH = 1024;

// The file of the site that `url` names, or the status that refuses it: a
// path that does not decode, holds a NUL or a backslash, climbs out of the
// site, or is too long names no file of it.
export function resolveRequest(base, url) {
  if (typeof url !== "string" || url.length > MAX_PATH || !url.startsWith("/")) return { status: 400 };
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(url, "http://x").pathname);
  } catch {
    return { status: 400 };
  }
  if (pathname.includes("\0") || pathname.includes("\\")) return { status: 400 };
  const parts = pathname.split("/");
  if (parts.some((p) => p === ".." || p === ".")) return { status: 404 };
  const file = path.resolve(base, "." + pathname);
  if (file !== base && !file.startsWith(base + path.sep)) return { status: 404 };
  return { file };
}

export function serve(root, port = 0, host = "127.0.0.1") {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    const refuse = (status, headers = {}) => {
      if (!res.headersSent) res.writeHead(status, { ...SECURITY_HEADERS, "Content-Type": "text/plain", ...headers });
      res.end(req.method === "HEAD" ? undefined : `${http.STATUS_CODES[status]}\n`);
    };
    try {
      if (req.method !== "GET" && req.method !== "HEAD") {
        refuse(405, { Allow: "GET, HEAD" });
        return;
      }
      const { status, file } = resolveRequest(base, req.url);
      if (status) {
        refuse(status);
        return;
      }
      let target = file;
      fs.stat(target, (err, stat) => {
        if (!err && stat.isDirectory()) target = path.join(target, "index.html");
        fs.readFile(target, (readErr, data) => {
          if (readErr) {
            refuse(404);
            return;
          }
          res.writeHead(200, {
            ...SECURITY_HEADERS,
            "Content-Type": TYPES[path.extname(target)] || "application/octet-stream",
            "Content-Length": data.length,
            "Cache-Control": "no-cache",
          });
          res.end(req.method === "HEAD" ? undefined : data);
        });
      });
    } catch {
      // Whatever one request does, the server goes on serving the next.
      refuse(400);
    }
  });
  // CONNECT never reaches the request handler: it is answered here.
  server.on("connect", (req, socket) => {
    socket.end("HTTP/1.1 405 Method Not Allowed\r\nAllow: GET, HEAD\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });
  server.on("clientError", (err, socket) => {
    if (socket.writable) socket.end("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
    else socket.destroy();
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const { port: actual } = server.address();
      resolve({
        url: `http://${host}:${actual}/`,
        close: () =>
          new Promise((done) => {
            server.closeAllConnections();
            server.close(() => done());
          }),
      });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let port = 8080;
  let root = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "build", "web");
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === "--port") port = Number(args[++i]);
    else if (args[i] === "--help") {
      console.log("Usage: node web/serve.mjs [--port N] [SITE_DIR]");
      process.exit(0);
    } else root = args[i];
  }
  if (!fs.existsSync(path.join(root, "index.html"))) {
    console.error(`serve: no site in ${root}: build it with cmake --workflow --preset web`);
    process.exit(1);
  }
  serve(root, port).then(
    ({ url }) => console.log(`Corvane is served on ${url} (Ctrl-C ends)`),
    (e) => {
      console.error(`serve: ${e.message}`);
      process.exit(1);
    },
  );
}
