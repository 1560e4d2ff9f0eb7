// Inline chips: mentions of members, references to notes and to projects.
import { Node, mergeAttributes } from '@tiptap/core';
import { directory } from './directory.js';
import { t } from './i18n.js';

function chip(name, attributes, text) {
  return Node.create({
    name,
    group: 'inline',
    inline: true,
    atom: true,
    selectable: true,

    addAttributes() {
      return attributes;
    },

    parseHTML() {
      return [{ tag: `span[data-type="${name}"]` }];
    },

    renderHTML({ node, HTMLAttributes }) {
      return ['span', mergeAttributes(HTMLAttributes, { 'data-type': name, class: `chip ${name}` }), text(node)];
    },

    renderText({ node }) {
      return text(node);
    },
  });
}

const attr = (key, data) => ({
  default: null,
  parseHTML: (element) => element.getAttribute(data),
  renderHTML: (attributes) => (attributes[key] ? { [data]: attributes[key] } : {}),
});

export function mentionText(node) {
  return `@${directory.member(node.attrs.userId)?.name ?? node.attrs.name ?? ''}`;
}

export function noteRefText(node) {
  const title = directory.note(node.attrs.noteId)?.title ?? node.attrs.title;
  return title || t('untitled');
}

export const Mention = chip('mention', { userId: attr('userId', 'data-user-id'), name: attr('name', 'data-name') }, mentionText);

export const NoteRef = chip(
  'noteRef',
  { noteId: attr('noteId', 'data-note-id'), blockId: attr('blockId', 'data-ref-block-id'), title: attr('title', 'data-title') },
  noteRefText,
);

export const ProjectRef = chip(
  'projectRef',
  { folderId: attr('folderId', 'data-folder-id'), name: attr('name', 'data-name') },
  (node) => node.attrs.name ?? '',
);

// The chip node for a picker entry.
export function chipFor(schema, entry) {
  switch (entry.kind) {
    case 'member':
      return schema.nodes.mention.create({ userId: entry.id, name: entry.label });
    case 'note':
      return schema.nodes.noteRef.create({ noteId: entry.id, title: entry.label });
    case 'project':
      return schema.nodes.projectRef.create({ folderId: entry.id, name: entry.label });
    default:
      return null;
  }
}
