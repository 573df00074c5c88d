// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// Live status: a view asks to be refreshed every so often.  The refresh runs only while the page
// is visible and the view is open (the router ends it when the view changes), never two at once;
// views redraw in place and keep a field being typed (rows.js).

import { onLeave } from "./router.js";

export function every(ms, fn) {
  let timer = null;
  let running = false;
  let stopped = false;

  const schedule = () => {
    if (!stopped && !document.hidden && timer === null) timer = setTimeout(tick, ms);
  };
  const tick = async () => {
    timer = null;
    if (stopped || document.hidden) return;
    running = true;
    try {
      await fn();
    } catch (e) {
      if (!(e && e.name === "AbortError")) console.warn("refresh:", e && e.message ? e.message : e);
    }
    running = false;
    schedule();
  };
  const visibility = () => {
    if (document.hidden) {
      clearTimeout(timer);
      timer = null;
    } else if (!running) {
      schedule();
    }
  };
  const stop = () => {
    stopped = true;
    clearTimeout(timer);
    timer = null;
    document.removeEventListener("visibilitychange", visibility);
  };
  document.addEventListener("visibilitychange", visibility);
  schedule();
  onLeave(stop);
  return stop;
}
