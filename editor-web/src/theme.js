// Turns the host's theme record into CSS variables and classes on the root.

const kFonts = {
  sans: "'Inter Variable', 'Inter', system-ui, sans-serif",
  serif: "'Source Serif 4 Variable', 'Source Serif 4', Georgia, serif",
  mono: "'JetBrains Mono Variable', 'JetBrains Mono', monospace",
};
const kSizes = { S: '14px', M: '16px', L: '18px' };
const kHex = /^#[0-9a-fA-F]{6}$/;

function colour(value, fallback) {
  return typeof value === 'string' && kHex.test(value) ? value.toUpperCase() : fallback;
}

// "#RRGGBB" as "r, g, b", for translucent shades in the style sheet.
export function channels(hex) {
  const v = parseInt(hex.slice(1), 16);
  return `${(v >> 16) & 255}, ${(v >> 8) & 255}, ${v & 255}`;
}

// The variables and classes of a theme; unknown or missing values fall back
// to a yellow paper with dark ink.
export function themeStyle(theme = {}) {
  const chrome = theme.chrome === 'dark' ? 'dark' : 'light';
  const paper = colour(theme.bg, '#FFE680');
  const ink = colour(theme.fg, '#1C1C1E');
  const accent = colour(theme.accent, '#8A5A00');
  return {
    vars: {
      '--paper': paper,
      '--ink': ink,
      '--accent': accent,
      '--ink-rgb': channels(ink),
      '--accent-rgb': channels(accent),
      '--font': kFonts[theme.font] ?? kFonts.sans,
      '--size': kSizes[theme.size] ?? kSizes.M,
    },
    classes: {
      'chrome-dark': chrome === 'dark',
      'chrome-light': chrome === 'light',
      glass: theme.glass === true,
      'compact-tags': theme.compactTags === true,
      'hide-done': theme.hideDone === true,
      'hide-marks': theme.hideMarks === true,
    },
  };
}

export function applyTheme(root, theme) {
  const { vars, classes } = themeStyle(theme);
  for (const [name, value] of Object.entries(vars)) {
    root.style.setProperty(name, value);
  }
  for (const [name, on] of Object.entries(classes)) {
    root.classList.toggle(name, on);
  }
}
