// What the engine tests read from a page: its layout from the elements'
// boxes, the pixels of a screenshot, the files it saved, the lamps.
import zlib from "node:zlib";

// Runs in the page. Every visible element with a test id, every form
// control, every element without element children and every run of text is
// an item; a scroll box counts as one item (what is inside scrolls). Each
// item must lie within the screen's width, and no two items that are not
// one inside the other may overlap. The page itself must be no wider than
// the screen. Returns the problems found, in words.
export function layoutProblems() {
  const problems = [];
  const width = window.innerWidth;
  const wide = document.scrollingElement.scrollWidth;
  if (wide > width) problems.push(`the page is ${wide} px wide on a ${width} px screen`);

  const hiddenStyle = (el) => {
    for (let e = el; e && e !== document.documentElement; e = e.parentElement) {
      const cs = getComputedStyle(e);
      if (e.hidden || cs.display === "none" || cs.visibility === "hidden") return true;
      if (cs.position === "absolute" && (cs.clip !== "auto" || e.classList.contains("visually-hidden"))) return true;
    }
    return false;
  };
  const scrollBox = (el) => {
    const cs = getComputedStyle(el);
    return el !== document.body && ["auto", "scroll"].some((v) => cs.overflowX === v || cs.overflowY === v);
  };
  const insideScrollBox = (el) => {
    for (let e = el.parentElement; e && e !== document.body; e = e.parentElement) if (scrollBox(e)) return true;
    return false;
  };
  const name = (el) =>
    el.dataset && el.dataset.testid
      ? `[${el.dataset.testid}]`
      : `${el.tagName.toLowerCase()}${el.className && typeof el.className === "string" ? "." + el.className.split(" ")[0] : ""}`;

  const items = [];
  const add = (node, owner, rect, label) => {
    if (rect.width < 0.5 || rect.height < 0.5) return;
    items.push({ node, owner, rect, label });
  };
  const controls = new Set(["INPUT", "SELECT", "BUTTON", "OUTPUT", "IMG", "TEXTAREA"]);
  for (const el of document.body.querySelectorAll("*")) {
    if (hiddenStyle(el) || insideScrollBox(el)) continue;
    if (["SCRIPT", "STYLE", "OPTION", "BR"].includes(el.tagName)) continue;
    if (scrollBox(el) || el.dataset.testid || controls.has(el.tagName) || el.children.length === 0) {
      // An inline element broken over lines is one box per line.
      for (const r of el.getClientRects()) add(el, el, r, name(el));
    }
    // The element's own runs of text.
    for (const child of el.childNodes) {
      if (child.nodeType !== Node.TEXT_NODE || !child.textContent.trim()) continue;
      if (controls.has(el.tagName) && el.tagName !== "BUTTON" && el.tagName !== "OUTPUT") continue;
      const range = document.createRange();
      range.selectNodeContents(child);
      for (const r of range.getClientRects()) add(child, el, r, `"${child.textContent.trim().slice(0, 20)}" in ${name(el)}`);
    }
  }

  for (const item of items) {
    const r = item.rect;
    if (r.left < -0.5 || r.right > width + 0.5) {
      problems.push(`${item.label} runs off the screen (${Math.round(r.left)}..${Math.round(r.right)} of ${width})`);
    }
  }
  const related = (a, b) => {
    const na = a.node;
    const nb = b.node;
    return na === nb || na.contains(nb) || nb.contains(na) || a.owner.contains(nb) || b.owner.contains(na);
  };
  for (let i = 0; i < items.length; ++i) {
    for (let j = i + 1; j < items.length; ++j) {
      const a = items[i];
      const b = items[j];
      if (related(a, b)) continue;
      const w = Math.min(a.rect.right, b.rect.right) - Math.max(a.rect.left, b.rect.left);
      const h = Math.min(a.rect.bottom, b.rect.bottom) - Math.max(a.rect.top, b.rect.top);
      if (w > 0.5 && h > 0.5) problems.push(`${a.label} overlaps ${b.label} (${w.toFixed(1)} × ${h.toFixed(1)} px)`);
    }
  }
  return problems;
}

// The RGB pixels of a PNG (8 bits, RGB or RGBA, not interlaced), as the
// engines' screenshots are.
export function decodePng(png) {
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const bitDepth = png[24];
  const colour = png[25];
  if (bitDepth !== 8 || (colour !== 2 && colour !== 6) || png[28] !== 0) {
    throw new Error(`a PNG this decoder does not read (depth ${bitDepth}, colour ${colour})`);
  }
  const chunks = [];
  for (let at = 8; at < png.length; ) {
    const size = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    if (type === "IDAT") chunks.push(png.subarray(at + 8, at + 8 + size));
    at += 12 + size;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const bpp = colour === 6 ? 4 : 3;
  const stride = width * bpp;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? out[y * stride + x - bpp] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? out[(y - 1) * stride + x - bpp] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = v & 0xff;
    }
  }
  return {
    width,
    height,
    at: (x, y) => {
      const i = y * stride + x * bpp;
      return "#" + [out[i], out[i + 1], out[i + 2]].map((v) => v.toString(16).padStart(2, "0")).join("");
    },
  };
}

// Runs in the page: the centre of every lamp (in CSS pixels, with the
// screen's device pixel ratio) and its lit flag.
export function lampCentres() {
  return [...document.querySelectorAll(".lamp")].map((el) => {
    const r = el.getBoundingClientRect();
    return { id: el.dataset.testid, lit: el.dataset.lit, x: r.x + r.width / 2, y: r.y + r.height / 2, dpr: devicePixelRatio };
  });
}

// Runs in the page, before anything is saved: keeps what the page hands to
// the browser as a download (the blob behind the link), without letting the
// browser save it. The tests then read it with savedFiles.
export function hookSaves() {
  if (window.corvaneSaved) return;
  window.corvaneSaved = [];
  const blobs = new Map();
  const create = URL.createObjectURL.bind(URL);
  URL.createObjectURL = (blob) => {
    const url = create(blob);
    blobs.set(url, blob);
    return url;
  };
  document.addEventListener(
    "click",
    (e) => {
      const a = e.target;
      if (!(a instanceof HTMLAnchorElement) || !a.download) return;
      e.preventDefault();
      const blob = blobs.get(a.href);
      window.corvaneSaved.push(
        blob.arrayBuffer().then((b) => {
          // As base64: a long array of numbers is slow through some drivers.
          const bytes = new Uint8Array(b);
          let binary = "";
          for (let i = 0; i < bytes.length; i += 0x8000) {
            binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
          }
          return { name: a.download, type: blob.type, base64: btoa(binary) };
        }),
      );
    },
    true,
  );
}

// Runs in the page: the files saved so far (and forgets them).
export async function savedFiles() {
  const all = await Promise.all(window.corvaneSaved);
  window.corvaneSaved = [];
  return all;
}

// Runs in the page: the lit flags of the meter and the marks, by test id.
export function litFlags() {
  const out = {};
  for (const el of document.querySelectorAll('[data-testid^="segment-"], [data-testid^="guitar-"], [data-testid^="bass-"]')) {
    out[el.dataset.testid] = el.dataset.lit;
  }
  return out;
}

// Runs in the page (before its scripts where the driver can): keeps every
// breach of the page's Content-Security-Policy that the document reports.
export function watchPolicy() {
  if (window.corvaneViolations) return;
  window.corvaneViolations = [];
  document.addEventListener("securitypolicyviolation", (e) => {
    window.corvaneViolations.push(`${e.effectiveDirective || e.violatedDirective}: ${e.blockedURI}`);
  });
}
