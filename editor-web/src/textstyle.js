// Text colour, weight and size as attributes of the text-style mark.
import { Extension } from '@tiptap/core';

const kSizes = {
  xs: '0.75em', small: '0.875em', S: '0.875em', normal: '1em', medium: '1em', M: '1em',
  large: '1.25em', L: '1.25em', xl: '1.5em', XL: '1.5em', huge: '1.75em', title: '2em',
};
const kCssLength = /^\d+(\.\d+)?(px|em|rem|pt|%)$/;

export function cssSize(name) {
  if (typeof name !== 'string') return null;
  if (Object.hasOwn(kSizes, name)) return kSizes[name];
  return kCssLength.test(name) ? name : null;
}

export const TextWeightSize = Extension.create({
  name: 'textWeightSize',

  addGlobalAttributes() {
    return [
      {
        types: ['textStyle'],
        attributes: {
          fontWeight: {
            default: null,
            parseHTML: (element) => {
              const weight = Number.parseInt(element.style.fontWeight, 10);
              return Number.isInteger(weight) ? weight : null;
            },
            renderHTML: (attributes) =>
              Number.isInteger(attributes.fontWeight) ? { style: `font-weight: ${attributes.fontWeight}` } : {},
          },
          sizeName: {
            default: null,
            parseHTML: (element) => element.getAttribute('data-size'),
            renderHTML: (attributes) => {
              const size = cssSize(attributes.sizeName);
              return size ? { 'data-size': attributes.sizeName, style: `font-size: ${size}` } : {};
            },
          },
        },
      },
    ];
  },
});
