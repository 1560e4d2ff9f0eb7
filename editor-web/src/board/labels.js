// What a node shows as words: its title and a second line, from the node and
// the application's lists of notes and folders. Always plain text: the
// drawing puts it on the canvas as text, never as markup.
import { t } from '../i18n.js';

export function formatSize(bytes) {
  if (typeof bytes !== 'number' || !Number.isFinite(bytes) || bytes < 0) return '';
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

function hostOf(url) {
  try {
    return new URL(url).hostname;
  } catch {
    return '';
  }
}

const text = (value) => (typeof value === 'string' ? value : '');

// notes: id → {title, color, kind, folderId}; folders: id → {name}.
export function nodeLabel(node, { notes = new Map(), folders = new Map() } = {}) {
  switch (node.kind) {
    case 'text':
      return { title: text(node.text), subtitle: '' };
    case 'sticky':
      return { title: text(notes.get(node.noteId)?.title) || t('boardUntitledSticky'), subtitle: '' };
    case 'board':
      return { title: text(notes.get(node.boardId)?.title) || t('boardUntitledBoard'), subtitle: '' };
    case 'project':
      return { title: text(folders.get(node.folderId)?.name) || t('boardUntitledProject'), subtitle: '' };
    case 'image':
      return { title: '', subtitle: '' };
    case 'file':
      return { title: text(node.name), subtitle: formatSize(node.size) };
    case 'link':
      return { title: text(node.title) || text(node.url), subtitle: hostOf(text(node.url)) };
    case 'frame':
      return { title: text(node.title), subtitle: '' };
    default:
      return { title: text(node.kind), subtitle: t('boardUnknown') };
  }
}

// A sticky's paper colour from the notes list, when it is a "#RRGGBB".
export function stickyColour(node, notes = new Map()) {
  const colour = notes.get(node.noteId)?.color;
  return typeof colour === 'string' && /^#[0-9a-fA-F]{6}$/.test(colour) ? colour : '#FFE680';
}

// The message a double-click on a node sends to the application, or none.
export function openMessage(node) {
  switch (node.kind) {
    case 'sticky':
      return node.noteId ? { type: 'openSticky', fields: { noteId: node.noteId } } : null;
    case 'board':
      return node.boardId ? { type: 'openBoard', fields: { noteId: node.boardId } } : null;
    case 'project':
      return node.folderId ? { type: 'openProject', fields: { folderId: node.folderId } } : null;
    case 'file':
      return node.key ? { type: 'openFile', fields: { key: node.key, name: text(node.name) || 'file' } } : null;
    case 'link':
      return isHttps(node.url) ? { type: 'openURL', fields: { url: node.url } } : null;
    default:
      return null;
  }
}

// An https address with a host and no user or password, as the application
// takes it; the text a person typed may lack the scheme.
export function httpsLink(value) {
  const raw = text(value).trim();
  if (!raw) return null;
  const candidate = /^[a-z][a-z0-9+.-]*:/i.test(raw) ? raw : `https://${raw}`;
  return isHttps(candidate) ? new URL(candidate).toString() : null;
}

export function isHttps(value) {
  try {
    const url = new URL(value);
    return url.protocol === 'https:' && url.hostname !== '' && url.username === '' && url.password === '';
  } catch {
    return false;
  }
}
