// The people, notes and projects the host offers for mentions and references.

export class Directory {
  constructor() {
    this.members = [];
    this.notes = [];
    this.projects = [];
    this.listeners = new Set();
  }

  set(kind, list) {
    this[kind] = Array.isArray(list) ? list : [];
    for (const listener of this.listeners) {
      listener(kind);
    }
  }

  subscribe(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  member(userId) {
    return this.members.find((member) => member.userId === userId) ?? null;
  }

  note(noteId) {
    return this.notes.find((note) => note.id === noteId) ?? null;
  }

  // Entries whose name contains every word of the query, letter case and
  // accents ignored, for the pickers: kind "members", "notes", "projects" or "all".
  search(kind, query) {
    const words = fold(query).split(/\s+/).filter(Boolean);
    const matches = (text) => {
      const folded = fold(text);
      return words.every((word) => folded.includes(word));
    };
    const entries = [];
    if (kind === 'members' || kind === 'all') {
      for (const member of this.members) {
        if (matches(`${member.name} ${member.email ?? ''}`)) {
          entries.push({ kind: 'member', id: member.userId, label: member.name, member });
        }
      }
    }
    if (kind === 'notes' || kind === 'all') {
      for (const note of this.notes) {
        if (matches(note.title)) {
          entries.push({ kind: 'note', id: note.id, label: note.title, note });
        }
      }
    }
    if (kind === 'projects' || kind === 'all') {
      for (const project of this.projects) {
        if (matches(project.name)) {
          entries.push({ kind: 'project', id: project.folderId, label: project.name, project });
        }
      }
    }
    return entries;
  }
}

export function fold(text) {
  return String(text ?? '').normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
}

export const directory = new Directory();
