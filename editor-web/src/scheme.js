// Addresses of the private scheme, through which the page reads from the
// application: "img/<key>", "favicon/<domain>", "linkpreview/<address>",
// "linkimage/<address>", "ticket/<boardId>", "notes?ids=…" and "folders".
// Every piece is encoded here, so a key or an address with "/", "?", "#" or
// "%" in it reaches the application as it is.

const kScheme = 'vellumix-editor://';

// `host`, then each of `segments` as one path segment, then each entry of
// `query` as a name and its values joined by commas.
export function schemeUrl(host, segments = [], query = {}) {
  const path = segments.map((segment) => `/${encodeURIComponent(segment)}`).join('');
  const pairs = Object.entries(query).map(([name, values]) => `${name}=${values.map(encodeURIComponent).join(',')}`);
  return `${kScheme}${host}${path}${pairs.length ? `?${pairs.join('&')}` : ''}`;
}

// An image key's path segments keep their slashes.
export const imageUrl = (key) => schemeUrl('img', key.split('/'));
