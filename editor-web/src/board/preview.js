// A board drawn read-only into a box: the board's own document, kept live
// over the board's collaboration socket (tickets from the application's
// ticket host, as the board page gets them), drawn by the board's stage in
// preview mode. Used by the canvas blocks of the editor page.
import { Y, awarenessProtocol } from '../collab.js';
import { BoardModel } from './model.js';
import { BoardSync } from './sync.js';
import { host as applicationHost } from './host.js';
import { BoardStage } from './stage.js';
import './texts.js';

// The notes a board shows by reference, whose titles and colours it draws.
function referencedNotes(boardId, nodes) {
  const ids = new Set([boardId]);
  for (const node of nodes) {
    if (node.kind === 'sticky' && typeof node.noteId === 'string') ids.add(node.noteId);
    if (node.kind === 'board' && typeof node.boardId === 'string') ids.add(node.boardId);
  }
  return [...ids].sort();
}

export class BoardPreview {
  // `imageSource(key)` gives the address of an image's picture (or none).
  constructor({ container, boardId, imageSource = null, onChange = () => {}, host = applicationHost, chrome = 'light', WebSocketImpl = globalThis.WebSocket, doc = new Y.Doc() }) {
    this.boardId = boardId;
    this.host = host;
    this.doc = doc;
    // The preview is nobody: it sets no presence of its own.
    this.awareness = new awarenessProtocol.Awareness(this.doc);
    this.awareness.setLocalState(null);
    clearInterval(this.awareness._checkInterval);
    this.model = new BoardModel(this.doc);
    this.directory = { notes: new Map(), folders: new Map() };
    this.asked = '';
    this.onChange = onChange;
    this.stage = new BoardStage({
      container,
      model: this.model,
      awareness: this.awareness,
      directory: this.directory,
      onOpen: () => {},
      onEditText: () => {},
      preview: true,
      imageSource,
    });
    this.stage.setChrome(chrome);
    this.unobserve = this.model.observe(() => this.changed());
    this.sync = typeof WebSocketImpl === 'function'
      ? new BoardSync({ doc: this.doc, awareness: this.awareness, boardId, host, isLocal: () => false, WebSocketImpl })
      : null;
    this.sync?.start();
    this.changed();
  }

  get empty() {
    return this.model.list().length === 0;
  }

  setChrome(chrome) {
    this.stage.setChrome(chrome);
  }

  changed() {
    this.stage.render();
    this.onChange(this.empty);
    const wanted = referencedNotes(this.boardId, this.model.list());
    const key = wanted.join(',');
    if (key === this.asked) return;
    this.asked = key;
    Promise.resolve(this.host.notes(wanted)).then((notes) => {
      if (this.destroyed || !notes) return;
      this.directory.notes = notes;
      this.stage.directory = this.directory;
      this.stage.signatures.clear();
      this.stage.render();
    });
  }

  destroy() {
    this.destroyed = true;
    this.sync?.stop();
    this.unobserve();
    this.model.destroy();
    this.stage.destroy();
    this.awareness.destroy();
    this.doc.destroy();
  }
}
