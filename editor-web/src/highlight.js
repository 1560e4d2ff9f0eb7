// Highlights travel as text: "#RRGGBB" (a solid marker colour), "g:<key>"
// (one of the palette's gradients) or "g:#RRGGBB" (a gradient made from one
// colour). Anything else is no highlight.
import { Mark, mergeAttributes } from '@tiptap/core';

export const kGradients = {
  blue: ['#2291D0', '#2E50D4'],
  purple: ['#4A3FF0', '#AC3FB3'],
  red: ['#FC5D3C', '#F42F90'],
  orange: ['#EB940C', '#E2531E'],
  teal: ['#4299AF', '#7B4A5B'],
  gold: ['#A9683D', '#C68F33'],
};

const kColour = /^#[0-9a-fA-F]{6}$/;

// The form of a highlight text: {kind: "solid"|"gradient"|"customGradient", value} or null.
export function parseHighlight(text) {
  if (typeof text !== 'string') {
    return null;
  }
  if (kColour.test(text)) {
    return { kind: 'solid', value: text.toUpperCase() };
  }
  if (text.startsWith('g:')) {
    const rest = text.slice(2);
    if (kColour.test(rest)) {
      return { kind: 'customGradient', value: rest.toUpperCase() };
    }
    if (Object.hasOwn(kGradients, rest)) {
      return { kind: 'gradient', value: rest };
    }
  }
  return null;
}

function shiftHue(hex, degrees) {
  const v = parseInt(hex.slice(1), 16);
  let r = ((v >> 16) & 255) / 255;
  let g = ((v >> 8) & 255) / 255;
  let b = (v & 255) / 255;
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const l = (max + min) / 2;
  const d = max - min;
  let h = 0;
  const s = d === 0 ? 0 : d / (1 - Math.abs(2 * l - 1));
  if (d !== 0) {
    if (max === r) h = ((g - b) / d) % 6;
    else if (max === g) h = (b - r) / d + 2;
    else h = (r - g) / d + 4;
  }
  h = (h * 60 + degrees + 360) % 360;
  const c = (1 - Math.abs(2 * l - 1)) * s;
  const x = c * (1 - Math.abs(((h / 60) % 2) - 1));
  const m = l - c / 2;
  [r, g, b] = h < 60 ? [c, x, 0] : h < 120 ? [x, c, 0] : h < 180 ? [0, c, x] : h < 240 ? [0, x, c] : h < 300 ? [x, 0, c] : [c, 0, x];
  const channel = (value) => Math.round((value + m) * 255).toString(16).padStart(2, '0');
  return `#${channel(r)}${channel(g)}${channel(b)}`.toUpperCase();
}

// The inline style that draws a highlight: solid colours mark the background,
// gradients colour the letters themselves.
export function highlightStyle(text) {
  const form = parseHighlight(text);
  if (!form) {
    return null;
  }
  if (form.kind === 'solid') {
    return `background-color: ${form.value}; color: #1C1C1E; border-radius: 3px; padding: 0 1px`;
  }
  const [from, to] = form.kind === 'gradient' ? kGradients[form.value] : [form.value, shiftHue(form.value, 40)];
  return `background-image: linear-gradient(90deg, ${from}, ${to}); -webkit-background-clip: text; background-clip: text; color: transparent`;
}

export const Highlight = Mark.create({
  name: 'highlight',
  excludes: 'highlight',

  addAttributes() {
    return {
      value: {
        default: null,
        parseHTML: (element) => element.getAttribute('data-highlight'),
        renderHTML: (attributes) => {
          const style = highlightStyle(attributes.value);
          return style ? { 'data-highlight': attributes.value, style } : {};
        },
      },
    };
  },

  parseHTML() {
    return [{ tag: 'mark[data-highlight]' }];
  },

  renderHTML({ HTMLAttributes }) {
    return ['mark', mergeAttributes({ class: 'highlight' }, HTMLAttributes), 0];
  },

  addCommands() {
    return {
      setHighlightValue:
        (value) =>
        ({ commands }) =>
          parseHighlight(value) ? commands.setMark(this.name, { value }) : commands.unsetMark(this.name),
    };
  },
});
