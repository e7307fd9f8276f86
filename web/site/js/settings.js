// The tuner's settings, kept in the browser between visits. Values are
// checked against the engine's limits when read back.
const KEY = "corvane.settings";

export function loadSettings(limits) {
  const defaults = {
    a4: limits.a4.default,
    noise: limits.noise.default,
    range: limits.range.default,
    notation: limits.notation.default,
    input: "", // the input's name; "" is the system's default input
    language: "",
    fine: true, // the fine reading's strip shown
  };
  let stored = {};
  try {
    stored = JSON.parse(localStorage.getItem(KEY) || "{}") || {};
  } catch {
    stored = {};
  }
  const whole = (v, lo, hi, fallback) =>
    Number.isInteger(v) && v >= lo && v <= hi ? v : fallback;
  return {
    a4: whole(stored.a4, limits.a4.min, limits.a4.max, defaults.a4),
    noise: whole(stored.noise, limits.noise.min, limits.noise.max, defaults.noise),
    range: whole(stored.range, 0, limits.range.count - 1, defaults.range),
    notation: whole(stored.notation, 0, limits.notation.count - 1, defaults.notation),
    input: typeof stored.input === "string" ? stored.input : defaults.input,
    language: typeof stored.language === "string" ? stored.language : defaults.language,
    fine: typeof stored.fine === "boolean" ? stored.fine : defaults.fine,
  };
}

export function saveSettings(settings) {
  try {
    localStorage.setItem(KEY, JSON.stringify(settings));
  } catch {
    // Private modes may refuse storage: the settings then last for the visit.
  }
}
