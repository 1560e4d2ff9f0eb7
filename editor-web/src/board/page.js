// The board page: the document, its local copy and live connection, the
// canvas, the toolbar, and the application's messages both ways.
import { bridge as sharedBridge } from '../bridge.js';
import { themeStyle } from '../theme.js';
import { setLocale, onLocaleChange, t } from '../i18n.js';
import { Y, awarenessProtocol, keepPresence } from '../collab.js';
import { openLocalCopy } from '../localcopy.js';
import { BoardModel, kSizes } from './model.js';
import { BoardSync } from './sync.js';
import { host as applicationHost, readTicket } from './host.js';
import { exportName, mobbin, newItemCorner, organize, projectAt } from './layout.js';
import { graphLayout, graphLinks } from './graph.js';
import { httpsLink, openMessage } from './labels.js';
import { BoardStage } from './stage.js';
import { Toolbar } from './toolbar.js';
import './texts.js';

export const kDirectoryPollMs = 10_000;
export const kFlushLimitMs = 2_000;
const kFlushCheckMs = 50;
const kImageLongestSide = 480;

export class BoardPage {
  constructor({ root = document.documentElement, mount, bridge = sharedBridge, host = applicationHost }) {
    this.root = root;
    this.mount = mount;
    this.bridge = bridge;
    this.host = host;
    this.boardId = null;
    this.main = false;
    this.user = null;
    this.view = 'map';
    this.directory = { notes: new Map(), folders: new Map() };
    this.pendingFocus = null;
    this.picks = new Map();
    this.requests = 0;

    this.doc = new Y.Doc();
    this.awareness = new awarenessProtocol.Awareness(this.doc);
    keepPresence(this.awareness);
    this.model = new BoardModel(this.doc);
    this.localCopy = null;
    this.sync = null;

    this.stage = new BoardStage({
      container: mount,
      model: this.model,
      awareness: this.awareness,
      directory: this.directory,
      onOpen: (node) => this.open(node),
      onEditText: (node) => this.editText(node),
      onViewMoved: (view) => this.toolbar?.showZoom(view.scale),
    });
    this.toolbar = new Toolbar({
      onText: () => this.addText(),
      onSticky: () => this.pickSticky(),
      onImage: () => this.bridge.post('pickImage'),
      onFile: () => this.bridge.post('pickFile'),
      onLink: (value) => this.addLink(value),
      onProject: (folderId) => this.addNode('project', { folderId }),
      projects: () => [...this.directory.folders.values()],
      onConnect: (on) => {
        this.stage.mode = on ? 'connect' : 'select';
      },
      onUndo: () => this.model.undo(),
      onRedo: () => this.model.redo(),
      onView: (view) => {
        this.showView(view);
        this.bridge.post('viewChanged', { view });
      },
    });
    document.body.append(this.toolbar.dom);

    this.model.observe(() => this.changed());
    this.installKeys();
    onLocaleChange(() => {
      this.toolbar.translate();
      this.stage.signatures.clear();
      this.stage.render();
    });
    this.listen();
    this.changed();
  }

  listen() {
    const on = (type, handler) => this.bridge.on(type, handler);
    on('init', (m) => this.init(m));
    on('theme', (m) => this.applyTheme(m.theme));
    on('insertImage', (m) => this.insertImage(m.src, m.url));
    on('insertFile', (m) => this.addNode('file', { key: m.key, name: m.name, size: m.size, mime: m.mime }));
    on('focusNode', (m) => this.focusNode(m.nodeId));
    on('projectAt', (m) => this.answerProjectAt(m));
    on('dropHint', (m) => this.stage.setHint(typeof m.folderId === 'string' ? m.folderId : null));
    on('stickyPicked', (m) => this.stickyPicked(m.requestId, m.noteId));
    on('command', (m) => this.command(m.name));
    on('setView', (m) => this.showView(m.view));
    on('flushRender', () => this.flushRender());
  }

  start() {
    this.bridge.post('ready');
  }

  init(message) {
    this.boardId = typeof message.noteId === 'string' ? message.noteId : null;
    this.main = message.main === true;
    this.user = message.user && typeof message.user === 'object' ? { name: String(message.user.name ?? ''), color: String(message.user.color ?? '#0A84FF') } : null;
    setLocale(message.locale);
    this.root.lang = message.locale === 'en' ? 'en' : 'pt-BR';
    this.applyTheme(message.theme);
    this.toolbar.setMain(this.main);
    if (this.user) this.awareness.setLocalStateField('user', this.user);
    if (!this.boardId) return;
    const ticket = readTicket(message.ticket);
    this.openLocalCopy().then(() => this.connect(ticket));
    this.refreshDirectory();
    clearInterval(this.poll);
    this.poll = setInterval(() => {
      if (document.visibilityState === 'visible') this.refreshDirectory();
    }, kDirectoryPollMs);
  }

  applyTheme(theme) {
    const value = theme && typeof theme === 'object' ? theme : {};
    // Only the light, dark and glass classes: the board has no paper colours.
    const { classes } = themeStyle({ chrome: value.chrome, glass: value.glass === true });
    for (const name of ['chrome-dark', 'chrome-light', 'glass']) this.root.classList.toggle(name, classes[name]);
    this.stage.setChrome(value.chrome);
  }

  openLocalCopy() {
    if (!this.localCopy) this.localCopy = openLocalCopy(this.boardId, this.doc);
    return this.localCopy.loaded;
  }

  connect(ticket) {
    this.sync?.stop();
    if (typeof WebSocket !== 'function') return;
    this.sync = new BoardSync({
      doc: this.doc,
      awareness: this.awareness,
      boardId: this.boardId,
      ticket,
      host: this.host,
      isLocal: (origin) => origin === this.model,
      onStatus: (status) => this.toolbar.showStatus(status),
    });
    this.sync.start();
  }

  // The titles, colours and folders of the board and the notes it shows, and
  // the projects' names.
  async refreshDirectory() {
    const ids = new Set([this.boardId]);
    for (const node of this.model.list()) {
      if (node.kind === 'sticky' && typeof node.noteId === 'string') ids.add(node.noteId);
      if (node.kind === 'board' && typeof node.boardId === 'string') ids.add(node.boardId);
    }
    const [notes, folders] = await Promise.all([this.host.notes([...ids]), this.host.folders()]);
    this.directory.notes = notes;
    this.directory.folders = folders;
    this.stage.directory = this.directory;
    this.changed();
  }

  title() {
    return this.directory.notes.get(this.boardId)?.title ?? '';
  }

  changed() {
    if (this.view === 'graph') this.layoutGraph();
    this.stage.render();
    if (this.pendingFocus && this.stage.focusNode(this.pendingFocus)) this.pendingFocus = null;
  }

  focusNode(nodeId) {
    if (typeof nodeId !== 'string') return;
    this.pendingFocus = this.stage.focusNode(nodeId) ? null : nodeId;
  }

  // The graph is shown whole; the map comes back as it was left.
  showView(view) {
    if ((view !== 'map' && view !== 'graph') || view === this.view) return;
    this.view = view;
    this.toolbar.showView(view);
    if (view === 'graph') {
      this.mapView = this.stage.view;
      this.layoutGraph();
      this.stage.render();
      this.stage.fitTo(this.stage.contentBounds());
    } else {
      this.stage.setGraphLinks(null);
      this.stage.setGraph(null);
      if (this.mapView) this.stage.setView(this.mapView);
    }
  }

  layoutGraph() {
    const nodes = this.model.list();
    const links = graphLinks(nodes, this.model.edgeList(), (noteId) => this.directory.notes.get(noteId)?.folderId);
    this.stage.setGraphLinks(links);
    this.stage.graph = graphLayout(nodes, links);
  }

  addNode(kind, fields) {
    if (this.view === 'graph') this.showView('map');
    const size = kSizes[kind] ?? { w: 200, h: 120 };
    const corner = newItemCorner(this.stage.centre(), fields.w ?? size.w, fields.h ?? size.h, this.model.list());
    const id = this.model.addNode(kind, { ...corner, ...fields });
    this.stage.select([id]);
    return id;
  }

  addText() {
    const id = this.addNode('text', { text: '' });
    const node = this.model.node(id);
    if (node) this.editText(node);
  }

  addLink(value) {
    const url = httpsLink(value);
    if (!url) return false;
    this.addNode('link', { url, title: '' });
    return true;
  }

  insertImage(key, url) {
    if (typeof key !== 'string' || !key) return;
    const add = (w, h) => this.addNode('image', { key, w, h });
    if (typeof Image !== 'function' || typeof url !== 'string') {
      add(undefined, undefined);
      return;
    }
    const picture = new Image();
    picture.onload = () => {
      const scale = Math.min(1, kImageLongestSide / Math.max(picture.naturalWidth, picture.naturalHeight, 1));
      add(Math.max(24, Math.round(picture.naturalWidth * scale)), Math.max(24, Math.round(picture.naturalHeight * scale)));
    };
    picture.onerror = () => add(undefined, undefined);
    picture.src = url;
  }

  pickSticky() {
    this.requests += 1;
    const requestId = `pick-${this.requests}`;
    this.picks.set(requestId, this.stage.centre());
    this.bridge.post('pickSticky', { requestId });
  }

  // A picked sticky becomes a sticky node, a picked board a board node.
  async stickyPicked(requestId, noteId) {
    const at = this.picks.get(requestId);
    this.picks.delete(requestId);
    if (!at || typeof noteId !== 'string' || !noteId) return;
    const notes = await this.host.notes([noteId]);
    for (const [id, note] of notes) this.directory.notes.set(id, note);
    if (notes.get(noteId)?.kind === 'board') this.addNode('board', { boardId: noteId });
    else this.addNode('sticky', { noteId });
  }

  answerProjectAt(message) {
    if (typeof message.requestId !== 'string' || typeof message.x !== 'number' || typeof message.y !== 'number') return;
    const folderId = projectAt(this.stage.shown(), this.stage.view, { x: message.x, y: message.y });
    const fields = { requestId: message.requestId };
    if (folderId) {
      fields.folderId = folderId;
      const name = this.directory.folders.get(folderId)?.name;
      if (typeof name === 'string') fields.name = name;
    }
    this.bridge.post('projectAtResult', fields);
  }

  command(name) {
    if (name === 'export') {
      const { dataUrl } = this.stage.exportPNG();
      this.bridge.post('exportFile', { name: exportName(this.title()), dataUrl });
    } else if (name === 'organize') {
      this.showView('map');
      this.model.place(organize(this.model.list()));
    } else if (name === 'mobbin') {
      this.showView('map');
      this.model.place(mobbin(this.model.list()));
    }
  }

  // Answers once the local copy has written everything and nothing waits to
  // go to the service, or after kFlushLimitMs in any case.
  async flushRender() {
    const deadline = Date.now() + kFlushLimitMs;
    const written = this.localCopy ? this.localCopy.flushed() : Promise.resolve();
    await Promise.race([written, new Promise((resolve) => setTimeout(resolve, kFlushLimitMs))]);
    while (this.sync?.unsent() && Date.now() < deadline) {
      await new Promise((resolve) => setTimeout(resolve, kFlushCheckMs));
    }
    this.bridge.post('renderFlushed');
  }

  open(node) {
    const message = openMessage(node);
    if (message) this.bridge.post(message.type, message.fields);
  }

  // A text node's words in a field over the node; kept when the field loses
  // the focus or on Ctrl+Enter, dropped on Escape.
  editText(node) {
    this.editor?.remove();
    const field = document.createElement('textarea');
    field.className = 'text-edit';
    field.value = node.text ?? '';
    field.placeholder = t('boardTextPlaceholder');
    const { view } = this.stage;
    const scale = view.scale;
    Object.assign(field.style, {
      left: `${node.x * scale + view.x}px`,
      top: `${node.y * scale + view.y}px`,
      width: `${node.w * scale}px`,
      height: `${node.h * scale}px`,
      fontSize: `${18 * scale}px`,
    });
    let done = false;
    const finish = (keep) => {
      if (done) return;
      done = true;
      if (keep) this.model.setText(node.id, field.value);
      field.remove();
      if (this.editor === field) this.editor = null;
    };
    field.addEventListener('blur', () => finish(true));
    field.addEventListener('keydown', (event) => {
      event.stopPropagation();
      if (event.key === 'Escape') finish(false);
      else if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) finish(true);
    });
    this.editor = field;
    this.mount.parentElement.append(field);
    field.focus();
  }

  installKeys() {
    document.addEventListener('keydown', (event) => {
      const target = event.target;
      if (target instanceof HTMLElement && (target.tagName === 'TEXTAREA' || target.tagName === 'INPUT')) return;
      const ctrl = event.ctrlKey || event.metaKey;
      const key = event.key.toLowerCase();
      if (key === ' ') this.stage.spaceHeld = true;
      if (ctrl && key === 'z') {
        event.preventDefault();
        if (event.shiftKey) this.model.redo();
        else this.model.undo();
      } else if (ctrl && key === 'y') {
        event.preventDefault();
        this.model.redo();
      } else if ((event.key === 'Delete' || event.key === 'Backspace') && this.view === 'map') {
        event.preventDefault();
        this.model.remove([...this.stage.selection]);
      } else if (event.key === 'Escape') {
        this.toolbar.setConnect(false);
        this.stage.select([]);
      }
    });
    document.addEventListener('keyup', (event) => {
      if (event.key === ' ') this.stage.spaceHeld = false;
    });
  }
}
