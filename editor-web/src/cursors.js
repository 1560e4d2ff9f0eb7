// Other people's cursors and selections. Their name and colour come from
// their presence state, which the page does not trust: only a colour
// "#rrggbb" is ever used (else a neutral grey) and the name is text.
const kColour = /^#[0-9a-fA-F]{6}$/;
const kNeutral = '#8a8a8a';

export function peerColour(colour) {
  return typeof colour === 'string' && kColour.test(colour) ? colour : kNeutral;
}

export function buildCursor(user) {
  const colour = peerColour(user.color);
  const cursor = document.createElement('span');
  cursor.className = 'ProseMirror-yjs-cursor';
  cursor.style.borderColor = colour;
  const label = document.createElement('div');
  label.style.backgroundColor = colour;
  label.textContent = typeof user.name === 'string' ? user.name : '';
  // Word joiners keep the caret from breaking the line around it.
  cursor.append('\u2060', label, '\u2060');
  return cursor;
}

export function buildSelection(user) {
  return { style: `background-color: ${peerColour(user.color)}70`, class: 'ProseMirror-yjs-selection' };
}

// The same person as `own` (the page's own presence): the same name and colour,
// the colour being made from the person's id. Their other window or device is
// not someone else.
function samePerson(own, user) {
  return !!own && !!user && typeof user === 'object' && user.name === own.name && user.color === own.color;
}

// Someone else's state whose cursor, if any, names two positions.
export function showsCursor(ownClientId, clientId, state, ownUser = null) {
  if (ownClientId === clientId || !state || typeof state !== 'object') return false;
  if (samePerson(ownUser, state.user)) return false;
  const { cursor } = state;
  const position = (value) => value !== null && typeof value === 'object';
  return cursor == null || (position(cursor) && position(cursor.anchor) && position(cursor.head));
}
