// Builds the editor: the document schema over a Yjs document, with or
// without the page's own plugins (the benchmark compares the two).
import { Editor, Extension } from '@tiptap/core';
import StarterKit from '@tiptap/starter-kit';
import { TextStyle, Color } from '@tiptap/extension-text-style';
import { Details, DetailsContent, DetailsSummary } from '@tiptap/extension-details';
import Collaboration from '@tiptap/extension-collaboration';
import { Placeholder } from '@tiptap/extensions';
import * as Y from 'yjs';
import { yCursorPlugin } from '@tiptap/y-tiptap';
import { BlockIds } from './blockids.js';
import { Authorship, AuthorMark } from './authorship.js';
import { TaskItem, TaskList } from './tasks.js';
import { Mention, NoteRef, ProjectRef } from './chips.js';
import { Image } from './images.js';
import { VoiceMemo } from './voicememo.js';
import { Canvas } from './canvas.js';
import { Highlight } from './highlight.js';
import { TextWeightSize } from './textstyle.js';
import { VxLink } from './links.js';
import { Find } from './find.js';
import { buildCursor, buildSelection, showsCursor } from './cursors.js';
import { t } from './i18n.js';

// The schema: every block kind, tasks, images, canvases, chips and the text
// marks.
export function schemaExtensions(options = {}) {
  return [
    StarterKit.configure({
      heading: { levels: [1, 2, 3] },
      codeBlock: false,
      link: false,
      undoRedo: false,
      trailingNode: false,
    }),
    TextStyle,
    Color,
    TextWeightSize,
    Highlight,
    VxLink,
    TaskList,
    TaskItem.configure({ onPickDate: options.onPickDate ?? null, onPickAssignee: options.onPickAssignee ?? null }),
    Details.configure({ persist: true }),
    DetailsSummary,
    DetailsContent,
    Image.configure({ post: options.post ?? null, onOpen: options.onOpenImage ?? null }),
    VoiceMemo,
    Canvas.configure({ blocks: options.canvasBlocks ?? null }),
    Mention,
    NoteRef,
    ProjectRef,
    AuthorMark.configure({ me: () => options.author?.()?.id ?? '' }),
  ];
}

// Other people's cursors and selections, in their colours.
const PeerCursors = Extension.create({
  name: 'peerCursors',
  addOptions() {
    return { awareness: null };
  },
  addProseMirrorPlugins() {
    const { awareness } = this.options;
    if (!awareness) return [];
    const awarenessStateFilter = (own, id, state) => showsCursor(own, id, state, awareness.getLocalState()?.user ?? null);
    return [yCursorPlugin(awareness, { cursorBuilder: buildCursor, selectionBuilder: buildSelection, awarenessStateFilter })];
  },
});

// Ctrl+Home and Ctrl+End go to the note's start and end through the editor,
// which keeps the caret clear of what lies over the page's edges (the
// browser's own move scrolls only until the caret shows, under the footer).
const DocumentEnds = Extension.create({
  name: 'documentEnds',
  addKeyboardShortcuts() {
    return {
      'Mod-Home': () => this.editor.commands.focus('start'),
      'Mod-End': () => this.editor.commands.focus('end'),
    };
  },
});

// The page's own behaviour on top of the schema.
export function pluginExtensions(options = {}) {
  return [
    PeerCursors.configure({ awareness: options.awareness ?? null }),
    DocumentEnds,
    BlockIds,
    Authorship.configure({ author: options.author ?? (() => null) }),
    Find,
    Placeholder.configure({
      placeholder: ({ node }) => (node.type.name === 'heading' ? t('headingPlaceholder') : node.type.name === 'detailsSummary' ? t('summary') : t('placeholder')),
    }),
  ];
}

export const kCaretClearance = { top: 44, bottom: 48, left: 8, right: 8 };

export function createEditor({ element = null, ydoc = new Y.Doc(), plugins = true, ...options } = {}) {
  return new Editor({
    element,
    extensions: [
      ...schemaExtensions(options),
      ...(plugins ? pluginExtensions(options) : []),
      Collaboration.configure({ document: ydoc, field: 'default' }),
    ],
    editorProps: {
      attributes: { class: 'vx-doc', spellcheck: 'true' },
      // The caret is kept clear of what lies over the page's edges: the
      // sticky's footer (30 px) at the bottom, the tab's navigation row at the top.
      scrollThreshold: kCaretClearance,
      scrollMargin: kCaretClearance,
    },
    ...(options.editorOptions ?? {}),
  });
}
