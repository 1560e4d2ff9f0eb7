// The editor page: wires the editor, the page's interface and the bridge.
import { bridge as sharedBridge } from './bridge.js';
import { createEditor } from './editor.js';
import { directory } from './directory.js';
import { applyTheme } from './theme.js';
import { setLocale, onLocaleChange, t } from './i18n.js';
import { marksAt, blockKindAt } from './selection.js';
import { previewText, taskCounts, sections } from './preview.js';
import { applyFormat, insertChip } from './commands.js';
import { imageUploaded, imageFailed } from './images.js';
import { installLinkClicks, installLinkPreviews } from './links.js';
import { findKey } from './find.js';
import { findBlock } from './blockids.js';
import { authorsOf } from './authorship.js';
import { FindBar, Picker, FieldPopover, SidePane, BlockMenu } from './ui.js';
import { CanvasBlocks } from './canvas.js';
import { BoardPreview } from './board/preview.js';
import { Connection, Y, awarenessProtocol, keepPresence } from './collab.js';
import { openLocalCopy, DocumentLoad } from './localcopy.js';
import { ancestorOfType } from './tasks.js';
import { MemoControls } from './memos.js';
import { insertMemo } from './voicememo.js';
import { ProjectView } from './project/view.js';
import { Selection } from '@tiptap/pm/state';
import { LiveTranscriptView } from './transcript.js';

const kReportDelay = 150;
const kStatusValues = ['online', 'offline', 'syncing'];

function caretRect(editor) {
  const { from } = editor.state.selection;
  const coords = editor.view.coordsAtPos(from);
  return { left: coords.left, top: coords.top, bottom: coords.bottom, right: coords.right };
}

function selectionRect(editor) {
  const { from, to } = editor.state.selection;
  const start = editor.view.coordsAtPos(from);
  const end = editor.view.coordsAtPos(to);
  const left = Math.min(start.left, end.left);
  const top = Math.min(start.top, end.top);
  const right = Math.max(start.right, end.right);
  const bottom = Math.max(start.bottom, end.bottom);
  return { x: left, y: top, w: Math.max(0, right - left), h: Math.max(0, bottom - top) };
}

// The page's own surfaces around the document: the paper itself, not the
// text, a pane or a popover.
export function isPaper(target, mount) {
  return target === mount || target === mount.ownerDocument.body || target === mount.ownerDocument.documentElement;
}

// The place in the text level with a press beside it (left or right of the
// text, between its first line's top and its last line's bottom), or null
// when the press is above or below the text.
function besideText(view, x, y) {
  const first = view.dom.firstElementChild;
  const last = view.dom.lastElementChild;
  if (!first || !last) return null;
  if (y < first.getBoundingClientRect().top || y >= last.getBoundingClientRect().bottom) return null;
  const box = view.dom.getBoundingClientRect();
  const style = view.dom.ownerDocument.defaultView.getComputedStyle(view.dom);
  const left = box.left + (parseFloat(style.paddingLeft) || 0) + 1;
  const right = box.right - (parseFloat(style.paddingRight) || 0) - 1;
  const found = view.posAtCoords({ left: Math.min(Math.max(x, left), right), top: y });
  return found ? found.pos : null;
}

export class EditorPage {
  // `makePreview` draws the board of a canvas block (the board's own
  // renderer unless given).
  constructor({ root = document.documentElement, mount, bridge = sharedBridge, makePreview = null }) {
    this.root = root;
    this.bridge = bridge;
    this.user = null;
    this.noteId = null;
    this.capabilities = [];
    this.last = {};
    this.timer = null;

    this.findBar = new FindBar({
      onQuery: (query) => this.editor.commands.setFindQuery(query),
      onStep: (delta) => this.editor.commands.findStep(delta),
      onClose: () => this.closeFind(),
    });
    this.picker = new Picker();
    this.field = new FieldPopover();
    this.sectionsPane = new SidePane('sections');
    this.authorsPane = new SidePane('authorship');
    this.blockMenu = new BlockMenu();
    document.body.append(this.findBar.dom, this.picker.dom, this.field.dom, this.sectionsPane.dom, this.authorsPane.dom, this.blockMenu.dom);
    this.canvases = new CanvasBlocks({ bridge: this.bridge, makePreview: makePreview ?? ((options) => new BoardPreview(options)) });

    this.ydoc = new Y.Doc();
    this.awareness = new awarenessProtocol.Awareness(this.ydoc);
    keepPresence(this.awareness);
    this.connection = null;
    this.localCopy = null;
    // A block asked for before the note's document is here waits for it.
    this.pendingBlock = null;
    this.load = new DocumentLoad(this.ydoc, () => {
      this.report();
      this.scrollToPendingBlock();
    });
    this.initCount = 0;
    this.editor = createEditor({
      element: mount,
      ydoc: this.ydoc,
      awareness: this.awareness,
      author: () => (this.user ? { id: this.user.id, name: this.user.name, color: this.user.color } : null),
      post: (type, fields) => this.bridge.post(type, fields),
      canvasBlocks: this.canvases,
      onOpenImage: (key, rect) => this.bridge.post('imageOpen', { src: key, rect }),
      onPickDate: (anchor, due, set) => this.askDate(anchor.getBoundingClientRect(), due, set),
      onPickAssignee: (anchor, set) => this.picker.open('members', anchor.getBoundingClientRect(), (entry) => set(entry.id)),
    });
    this.canvases.attach(this.editor);
    this.editor.on('update', () => this.scheduleReports());
    this.editor.on('selectionUpdate', () => this.reportSelection());
    this.editor.on('focus', () => this.reportSelection());
    this.editor.on('blur', () => this.reportSelection());
    this.editor.on('transaction', () => this.updateFindCount());
    this.memos = new MemoControls({ editor: this.editor, bridge: this.bridge });
    this.project = new ProjectView({ bridge: this.bridge, root: this.root });
    mount.after(this.project.dom);
    this.transcript = new LiveTranscriptView({ document });
    this.project.dom.after(this.transcript.dom);

    installLinkClicks(document, (href) => this.bridge.post('openLink', { href }));
    this.hideLinkCard = installLinkPreviews(mount, () => this.capabilities.includes('linkPreview'));
    this.installChipClicks(mount);
    this.installPaperPress(mount);
    this.installKeyboardReturn();
    this.installImagePeek();
    this.installAtTrigger();
    this.installBlockMenu();
    this.observeTitle(mount);
    onLocaleChange(() => {
      this.translate();
      this.transcript.translate();
    });
    this.listen();
  }

  listen() {
    const on = (type, handler) => this.bridge.on(type, handler);
    on('init', (m) => this.init(m));
    on('theme', (m) => this.applyTheme(m.theme));
    on('members', (m) => directory.set('members', m.members));
    on('notes', (m) => directory.set('notes', m.notes));
    on('projects', (m) => directory.set('projects', m.projects));
    on('format', (m) => this.format(m.command, m.value ?? null));
    on('find', (m) => this.find(m.action));
    // The editor takes the focus at once (tiptap's own focus waits for the
    // next frame): keys the host sends right after must land in the text.
    on('focus', () => {
      this.editor.view.focus();
      this.editor.commands.focus();
    });
    on('scrollToBlock', (m) => this.scrollToBlock(m.blockId));
    on('scrollPhase', (m) => this.root.classList.toggle('scrolling', m.phase === 'began' || m.phase === 'momentumBegan'));
    on('ticket', (m) => this.connection?.setTicket(m.ticket));
    on('imageUploaded', (m) => imageUploaded(this.editor, m.localId, m.key));
    on('imageFailed', (m) => imageFailed(this.editor, m.localId));
    on('canvasReady', (m) => this.canvases.ready(m));
    on('boardAsset', (m) => this.canvases.asset(m));
    on('boardAssetFailed', (m) => this.canvases.asset({ requestId: m.requestId }));
    on('toggleSections', () => this.togglePane(this.sectionsPane, this.authorsPane));
    on('toggleAuthorship', () => this.togglePane(this.authorsPane, this.sectionsPane));
    on('toggleRight', () => this.togglePane(this.authorsPane, this.sectionsPane));
    on('dictationStatus', (m) => {
      this.memos.status(m);
      // A stored recording stays in its section as a memo that plays.
      if (m.status === 'uploaded') insertMemo(this.editor, m);
    });
    on('dictationLevel', (m) => this.memos.level(m));
    on('voiceText', (m) => this.memos.voiceText(m));
    on('projectCards', (m) => this.project.showCards(m));
    on('projectAggregates', (m) => this.project.showAggregates(m));
    on('liveTranscript', (m) => this.transcript.show(m));
  }

  start() {
    applyTheme(this.root, {});
    this.bridge.post('ready');
  }

  init(message) {
    this.noteId = message.noteId ?? null;
    // The user's colour comes from their id, so name and colour tell people apart.
    this.user = message.user ? { id: `${message.user.color}:${message.user.name}`, ...message.user } : null;
    this.capabilities = Array.isArray(message.capabilities) ? message.capabilities : [];
    this.root.classList.toggle('in-tab', this.capabilities.includes('tab'));
    setLocale(message.locale);
    this.root.lang = message.locale === 'en' ? 'en' : 'pt-BR';
    this.applyTheme(message.theme);
    this.memos.configure({ dictation: this.capabilities.includes('dictation'), voice: this.capabilities.includes('voice') });
    this.project.setProject(message.project ?? null);
    this.last = {};
    this.report();
    const count = ++this.initCount;
    this.openLocalCopy().then(() => {
      if (count === this.initCount) this.connect(message);
    });
  }

  applyTheme(theme) {
    applyTheme(this.root, theme);
    this.canvases.setChrome(theme && typeof theme === 'object' ? theme.chrome : null);
  }

  // The note's stored copy, opened once per page load; the socket waits for
  // it, so that the first sync already carries what was typed offline.
  openLocalCopy() {
    if (!this.localCopy) {
      this.root.classList.add('local-loading');
      this.localCopy = this.noteId ? openLocalCopy(this.noteId, this.ydoc) : { loaded: Promise.resolve(false) };
      this.localCopy.loaded.then((stored) => {
        this.root.classList.remove('local-loading');
        this.load.localCopyRead(stored);
      });
    }
    return this.localCopy.loaded;
  }

  // The note's live connection, from the address and ticket in "init".
  connect(message) {
    this.connection?.stop();
    this.connection = null;
    if (this.user) this.awareness.setLocalStateField('user', { name: this.user.name, color: this.user.color });
    if (typeof message.wsUrl !== 'string' || !message.wsUrl || typeof WebSocket !== 'function') return;
    this.connection = new Connection({
      doc: this.ydoc,
      awareness: this.awareness,
      wsUrl: message.wsUrl,
      ticket: typeof message.ticket === 'string' ? message.ticket : '',
      onStatus: (status) => {
        if (status === 'online') this.load.synced();
        this.reportStatus(status);
      },
      onPeers: (peers) => this.reportPeers(peers),
      onNeedTicket: () => this.bridge.post('needTicket'),
    });
    this.connection.start();
  }

  // Reports of the document, shortly after typing stops.
  scheduleReports() {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.report(), kReportDelay);
  }

  // The document's reports wait until it is the note's (DocumentLoad).
  report() {
    clearTimeout(this.timer);
    if (this.load.loaded) {
      const { doc } = this.editor.state;
      this.postChanged('preview', { text: previewText(doc) });
      this.postChanged('taskCounts', taskCounts(doc));
    }
    this.refreshPanes();
    this.reportSelection();
  }

  postChanged(type, fields) {
    const text = JSON.stringify(fields);
    if (this.last[type] === text) return;
    this.last[type] = text;
    this.bridge.post(type, fields);
  }

  reportSelection() {
    const { state } = this.editor;
    const block = blockKindAt(state);
    if (this.editor.isFocused && !state.selection.empty) {
      this.postChanged('selection', { rect: selectionRect(this.editor), marks: marksAt(state), block });
    } else {
      this.postChanged('selection', {});
    }
    const list = ancestorOfType(state, 'taskList');
    this.postChanged('listSort', list ? { sort: { status: list.node.attrs.sort === 'status', person: list.node.attrs.sort === 'person' } } : {});
  }

  format(command, value) {
    applyFormat(this.editor, command, value, {
      blockKind: () => blockKindAt(this.editor.state),
      askLink: () => this.askLink(),
      pickDate: () => this.pickDate(),
      pick: (kind, insert) => this.picker.open(kind, caretRect(this.editor), insert, () => this.editor.commands.focus()),
    });
    this.report();
  }

  askLink() {
    const { from, to } = this.editor.state.selection;
    this.field.open({ type: 'url', placeholder: t('linkPlaceholder') }, caretRect(this.editor), (href) => {
      const chain = this.editor.chain().focus().setTextSelection({ from, to });
      if (!href) return chain.run();
      const url = /^[a-z][a-z0-9+.-]*:/i.test(href) ? href : `https://${href}`;
      return from === to ? chain.insertContent({ type: 'text', text: url, marks: [{ type: 'link', attrs: { href: url } }] }).run() : chain.setLink({ href: url }).run();
    });
  }

  askDate(rect, due, set) {
    this.field.open({ type: 'date', value: due, clearLabel: t('removeDue') }, rect, (value) => {
      set(value || null);
      this.editor.commands.focus();
    });
  }

  pickDate() {
    if (!ancestorOfType(this.editor.state, 'taskItem')) {
      this.editor.chain().focus().toggleTaskList().run();
    }
    const item = ancestorOfType(this.editor.state, 'taskItem');
    if (!item) return;
    this.askDate(caretRect(this.editor), item.node.attrs.due, (value) => this.editor.commands.setTaskAttributes({ due: value }));
  }

  find(action) {
    if (action === 'open') {
      this.findBar.open();
      const query = this.findBar.input.value;
      if (query) this.editor.commands.setFindQuery(query);
    } else if (action === 'next' || action === 'previous') {
      if (!this.findBar.isOpen) this.findBar.open();
      this.editor.commands.findStep(action === 'next' ? 1 : -1);
    }
  }

  closeFind() {
    this.findBar.hide();
    this.editor.commands.setFindQuery('');
    this.editor.commands.focus();
  }

  updateFindCount() {
    if (!this.findBar.isOpen) return;
    const { matches, index } = findKey.getState(this.editor.state);
    this.findBar.showCount(index, matches.length);
  }

  scrollToBlock(blockId) {
    const block = findBlock(this.editor.state.doc, blockId);
    if (!block) {
      // The page opened a moment ago: the block comes with the document.
      if (!this.load.loaded) this.pendingBlock = blockId;
      return;
    }
    this.pendingBlock = null;
    const dom = this.editor.view.nodeDOM(block.pos);
    if (dom instanceof Element) {
      dom.scrollIntoView({ block: 'center' });
      dom.classList.add('flash');
      setTimeout(() => dom.classList.remove('flash'), 1200);
    }
    this.editor.chain().setTextSelection(block.pos + 1).run();
  }

  // Once the document is here (and laid out), the block asked for meanwhile.
  scrollToPendingBlock() {
    if (this.pendingBlock === null) return;
    setTimeout(() => {
      const blockId = this.pendingBlock;
      this.pendingBlock = null;
      if (blockId !== null) this.scrollToBlock(blockId);
    }, 0);
  }

  togglePane(pane, other) {
    other.close();
    const open = pane.toggle();
    this.refreshPanes();
    this.bridge.post('paneChanged', open ? { side: pane.side } : {});
  }

  refreshPanes() {
    const { doc } = this.editor.state;
    if (this.sectionsPane.isOpen) this.sectionsPane.showSections(sections(doc), (blockId) => this.scrollToBlock(blockId));
    if (this.authorsPane.isOpen) this.authorsPane.showAuthors(authorsOf(doc));
  }

  installChipClicks(mount) {
    mount.addEventListener('click', (event) => {
      const chip = event.target instanceof Element ? event.target.closest('.chip.noteRef') : null;
      if (!chip) return;
      event.preventDefault();
      const fields = { noteId: chip.getAttribute('data-note-id') };
      const blockId = chip.getAttribute('data-ref-block-id');
      if (blockId) fields.blockId = blockId;
      if (fields.noteId) this.bridge.post('openNote', fields);
    });
  }

  // A press on the paper around the text keeps the editor focused instead of
  // taking the focus away from it: beside a line (in the margins) the caret
  // goes where that line is pressed, as far as the text reaches; below the
  // text it goes to the end.
  installPaperPress(mount) {
    document.addEventListener('mousedown', (event) => {
      if (event.button !== 0 || !isPaper(event.target, mount)) return;
      event.preventDefault();
      const pos = besideText(this.editor.view, event.clientX, event.clientY);
      if (pos === null) {
        this.editor.commands.focus('end');
        return;
      }
      this.editor
        .chain()
        .focus()
        .command(({ tr }) => {
          tr.setSelection(Selection.near(tr.doc.resolve(pos)));
          return true;
        })
        .run();
    });
  }

  // However the page gets the keyboard back (a click, the window manager's
  // activation, Alt+Tab, the application), the person can type at once: a
  // field of the page that had the keyboard keeps it, and otherwise the text
  // takes it with its caret where it was.
  installKeyboardReturn() {
    window.addEventListener('focus', () => {
      const active = document.activeElement;
      if (active && active !== document.body && active !== document.documentElement) return;
      if (this.editor.isDestroyed || !this.editor.isEditable) return;
      this.editor.view.focus();
    });
  }

  // Holding the space bar on a selected image peeks at it.
  installImagePeek() {
    let peeking = null;
    document.addEventListener('keydown', (event) => {
      if (event.key !== ' ' || event.repeat || peeking) return;
      const { selection } = this.editor.state;
      const node = selection.node;
      if (!node || node.type.name !== 'image' || !node.attrs.key) return;
      event.preventDefault();
      peeking = node.attrs.key;
      this.bridge.post('imagePeek', { src: peeking, down: true });
    }, true);
    document.addEventListener('keyup', (event) => {
      if (event.key !== ' ' || !peeking) return;
      event.preventDefault();
      this.bridge.post('imagePeek', { src: peeking, down: false });
      peeking = null;
    }, true);
  }

  // Typing "@" opens the picker of people, notes and projects.
  installAtTrigger() {
    this.editor.view.dom.addEventListener('keydown', (event) => {
      if (event.key !== '@' || event.ctrlKey || event.metaKey || event.altKey) return;
      event.preventDefault();
      this.picker.open('all', caretRect(this.editor), (entry) => insertChip(this.editor, entry), () => {
        this.editor.chain().focus().insertContent('@').run();
      });
    });
  }

  // "/" on an empty line opens the menu of blocks, when the host makes
  // boards; Escape or another key types the "/" after all.
  installBlockMenu() {
    this.editor.view.dom.addEventListener('keydown', (event) => {
      if (event.key !== '/' || event.ctrlKey || event.metaKey || event.altKey) return;
      const { selection } = this.editor.state;
      const parent = selection.$from.parent;
      if (!selection.empty || parent.type.name !== 'paragraph' || parent.content.size !== 0) return;
      const entries = this.capabilities.includes('canvas') ? [{ id: 'canvas', label: t('blockCanvas') }] : [];
      if (!entries.length) return;
      event.preventDefault();
      this.blockMenu.open(entries, caretRect(this.editor), (entry) => {
        if (entry.id === 'canvas') this.canvases.insert();
        this.editor.commands.focus();
      }, () => this.editor.chain().focus().insertContent('/').run());
    });
  }

  observeTitle(mount) {
    if (typeof IntersectionObserver !== 'function') return;
    let observed = null;
    const observer = new IntersectionObserver((entries) => {
      const entry = entries[entries.length - 1];
      this.postChanged('titleOffscreen', { offscreen: !entry.isIntersecting });
    });
    const watch = () => {
      const first = mount.querySelector('.vx-doc > *');
      if (first === observed) return;
      if (observed) observer.unobserve(observed);
      observed = first;
      if (first) observer.observe(first);
    };
    this.editor.on('update', watch);
    watch();
  }

  translate() {
    this.findBar.translate();
    this.memos.translate();
    this.project.translate();
    this.refreshPanes();
    this.editor.view.dispatch(this.editor.state.tr.setMeta('addToHistory', false));
  }

  // Hooks for the collaboration connection.
  reportStatus(status) {
    if (kStatusValues.includes(status)) this.postChanged('status', { status });
  }

  reportPeers(peers) {
    this.bridge.post('peers', { peers: peers.map((peer) => ({ name: String(peer.name), color: String(peer.color) })) });
  }
}

