// A browser-like global scope for the page's modules under node's test runner.
import { Window } from 'happy-dom';

const window = new Window({ url: 'https://app.test/' });
const names = [
  'document', 'Node', 'Element', 'HTMLElement', 'Text', 'DocumentFragment', 'MutationObserver', 'DOMParser',
  'getComputedStyle', 'Event', 'KeyboardEvent', 'MouseEvent', 'ClipboardEvent', 'DataTransfer', 'File', 'FileReader',
  'Blob', 'Range', 'Selection', 'requestAnimationFrame', 'cancelAnimationFrame', 'XMLHttpRequest', 'getSelection',
  'HTMLInputElement', 'HTMLButtonElement', 'InputEvent', 'FocusEvent', 'UIEvent', 'CustomEvent', 'ResizeObserver',
];
globalThis.window = window;
for (const name of names) {
  if (!(name in globalThis) || globalThis[name] === undefined) {
    const value = window[name];
    globalThis[name] = typeof value === 'function' && !/^[A-Z]/.test(name) ? value.bind(window) : value;
  }
}
if (!globalThis.navigator || !globalThis.navigator.userAgent) {
  Object.defineProperty(globalThis, 'navigator', { value: window.navigator, configurable: true });
}
URL.createObjectURL = URL.createObjectURL ?? (() => 'blob:test');

export { window };
