// A 2D drawing context for the page's canvases under node (happy-dom draws
// nothing): it accepts every call and records what was written and drawn.
const drawn = { texts: [], images: [], fills: 0 };

function makeContext(canvas) {
  const state = {};
  const methods = {
    measureText: (text) => ({ width: String(text).length * 7, actualBoundingBoxAscent: 10, actualBoundingBoxDescent: 3, fontBoundingBoxAscent: 11, fontBoundingBoxDescent: 3 }),
    fillText: (text) => drawn.texts.push(String(text)),
    strokeText: () => {},
    drawImage: (image) => drawn.images.push(image),
    fill: () => { drawn.fills += 1; },
    createLinearGradient: () => ({ addColorStop: () => {} }),
    createRadialGradient: () => ({ addColorStop: () => {} }),
    createPattern: () => ({}),
    getImageData: (x, y, w, h) => ({ data: new Uint8ClampedArray(Math.max(1, w * h * 4)), width: w, height: h }),
    createImageData: (w, h) => ({ data: new Uint8ClampedArray(Math.max(1, w * h * 4)), width: w, height: h }),
    getLineDash: () => [],
    isPointInPath: () => false,
  };
  return new Proxy(state, {
    get(target, name) {
      if (name === 'canvas') return canvas;
      if (name in methods) return methods[name];
      if (name in target) return target[name];
      return () => {};
    },
    set(target, name, value) {
      target[name] = value;
      return true;
    },
  });
}

export function installCanvas2d(window) {
  const proto = window.HTMLCanvasElement.prototype;
  proto.getContext = function getContext(kind) {
    if (kind !== '2d') return null;
    this.recorded = this.recorded ?? makeContext(this);
    return this.recorded;
  };
  proto.toDataURL = () => 'data:image/png;base64,';
  return drawn;
}
