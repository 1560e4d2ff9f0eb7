// Reads from the application through the private scheme's read-only hosts:
// "ticket/<boardId>" (a fresh collaboration ticket), "notes?ids=…" (titles,
// colours, kinds and folders of notes) and "folders" (the projects' names).
// XMLHttpRequest, since this engine's fetch() does not take the scheme.
import { schemeUrl } from '../scheme.js';

export function hostGet(url, XHR = globalThis.XMLHttpRequest) {
  return new Promise((resolve) => {
    if (typeof XHR !== 'function') {
      resolve(null);
      return;
    }
    const request = new XHR();
    request.open('GET', url);
    request.onload = () => {
      if (request.status !== 0 && (request.status < 200 || request.status >= 300)) {
        resolve(null);
        return;
      }
      try {
        resolve(JSON.parse(request.responseText));
      } catch {
        resolve(null);
      }
    };
    request.onerror = () => resolve(null);
    request.send();
  });
}

const isText = (value) => typeof value === 'string' && value !== '';

// A ticket {ticket, wsUrl} as "init" or the ticket host give it; none when
// either is missing.
export function readTicket(value) {
  if (!value || typeof value !== 'object' || !isText(value.ticket) || !isText(value.wsUrl)) return null;
  return { ticket: value.ticket, wsUrl: value.wsUrl };
}

// The notes host's answer: id → {id, title, color, kind, folderId}, only
// entries with a string id; other fields as strings or absent.
export function readNotes(value) {
  const out = new Map();
  const list = value && Array.isArray(value.notes) ? value.notes : [];
  for (const entry of list) {
    if (!entry || !isText(entry.id)) continue;
    const note = { id: entry.id };
    for (const key of ['title', 'color', 'kind', 'folderId']) {
      if (typeof entry[key] === 'string') note[key] = entry[key];
    }
    out.set(entry.id, note);
  }
  return out;
}

export function readFolders(value) {
  const out = new Map();
  const list = value && Array.isArray(value.folders) ? value.folders : [];
  for (const entry of list) {
    if (entry && isText(entry.id) && typeof entry.name === 'string') out.set(entry.id, { id: entry.id, name: entry.name });
  }
  return out;
}

export const host = {
  ticket: async (boardId) => readTicket(await hostGet(schemeUrl('ticket', [boardId]))),
  notes: async (ids) => readNotes(await hostGet(schemeUrl('notes', [], { ids }))),
  folders: async () => readFolders(await hostGet(schemeUrl('folders'))),
};
