// The page's icons, drawn here so nothing is fetched.
const svg = (body, size = 16) =>
  `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 16 16" fill="none" stroke="currentColor" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">${body}</svg>`;

export const icons = {
  todo: svg('<circle cx="8" cy="8" r="6"/>'),
  doing: svg('<circle cx="8" cy="8" r="6"/><path d="M8 2a6 6 0 0 1 0 12z" fill="currentColor" stroke="none"/>'),
  done: svg('<circle cx="8" cy="8" r="6.5" fill="currentColor" stroke="none"/><path d="M5 8.2l2 2 4-4.4" stroke="var(--check, #fff)" stroke-width="1.7"/>'),
  calendar: svg('<rect x="2.5" y="3.5" width="11" height="10" rx="2"/><path d="M2.5 6.5h11M5.5 2v3M10.5 2v3"/>', 12),
  person: svg('<circle cx="8" cy="5.5" r="2.5"/><path d="M3 13.5c.8-2.5 2.8-3.5 5-3.5s4.2 1 5 3.5"/>', 12),
  note: svg('<path d="M4 2.5h5.5l3 3v8h-8.5z"/><path d="M9.5 2.5v3h3"/>', 12),
  folder: svg('<path d="M2 4.5h4l1.5 1.5H14v7H2z"/>', 12),
  up: svg('<path d="M4 10l4-4 4 4"/>', 14),
  down: svg('<path d="M4 6l4 4 4-4"/>', 14),
  close: svg('<path d="M4 4l8 8M12 4l-8 8"/>', 14),
  search: svg('<circle cx="7" cy="7" r="4.5"/><path d="M10.5 10.5l3 3"/>', 14),
  alert: svg('<circle cx="8" cy="8" r="6"/><path d="M8 4.8v3.6M8 11v.2"/>', 14),
  link: svg('<path d="M6.5 9.5l3-3M7 4.5l1-1a2.8 2.8 0 0 1 4 4l-1 1M9 11.5l-1 1a2.8 2.8 0 0 1-4-4l1-1"/>', 12),
};
