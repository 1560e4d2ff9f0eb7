// The host's format commands, each applied to the selection or its block.
import { chipFor } from './chips.js';

const kMaxUnwrap = 16;
const kBlockKinds = ['paragraph', 'heading1', 'heading2', 'heading3', 'bulletList', 'orderedList', 'taskList', 'blockquote', 'details'];

function setBlock(editor, kind, current) {
  const chain = editor.chain().focus();
  switch (kind) {
    case 'paragraph':
      return chain.command(({ commands }) => {
        // Unwraps list items and quotes around the block, innermost first.
        for (let depth = 0; depth < kMaxUnwrap; depth += 1) {
          if (!(commands.liftListItem('taskItem') || commands.liftListItem('listItem') || commands.lift('blockquote'))) break;
        }
        return true;
      }).setParagraph().run();
    case 'heading1':
    case 'heading2':
    case 'heading3': {
      const level = Number(kind.slice(-1));
      return current === kind ? chain.setParagraph().run() : chain.setHeading({ level }).run();
    }
    case 'bulletList':
      return chain.toggleBulletList().run();
    case 'orderedList':
      return chain.toggleOrderedList().run();
    case 'taskList':
      return chain.toggleTaskList().run();
    case 'blockquote':
      return chain.toggleBlockquote().run();
    case 'details':
      return current === 'details' ? chain.unsetDetails().run() : chain.setDetails().run();
    default:
      return false;
  }
}

function textStyle(editor, attributes) {
  return editor.chain().focus().setMark('textStyle', attributes).removeEmptyTextStyle().run();
}

// `ctx` provides what needs the page's interface: blockKind(), askLink(),
// pickDate(), pick(kind, insert).
export function applyFormat(editor, command, value, ctx) {
  const chain = () => editor.chain().focus();
  switch (command) {
    case 'bold':
      return chain().toggleBold().run();
    case 'italic':
      return chain().toggleItalic().run();
    case 'underline':
      return chain().toggleUnderline().run();
    case 'strike':
      return chain().toggleStrike().run();
    case 'code':
      return chain().toggleCode().run();
    case 'link':
      if (editor.isActive('link')) return chain().extendMarkRange('link').unsetLink().run();
      ctx.askLink?.();
      return true;
    case 'color':
      return typeof value === 'string' && value ? chain().setColor(value).run() : chain().unsetColor().run();
    case 'highlight':
      return chain().setHighlightValue(typeof value === 'string' ? value : null).run();
    case 'weight':
      return textStyle(editor, { fontWeight: Number.isInteger(value) ? value : null });
    case 'fontSize':
      return textStyle(editor, { sizeName: typeof value === 'string' && value ? value : null });
    case 'block':
      return kBlockKinds.includes(value) ? setBlock(editor, value, ctx.blockKind?.()) : false;
    case 'sortList':
      return editor.chain().sortTaskList(value).run();
    case 'status':
      return chain().cycleTaskStatus().run();
    case 'date':
      ctx.pickDate?.();
      return true;
    case 'mention':
      ctx.pick?.('members', (entry) => insertChip(editor, entry));
      return true;
    case 'noteRef':
      ctx.pick?.('notes', (entry) => insertChip(editor, entry));
      return true;
    case 'at':
      ctx.pick?.('all', (entry) => insertChip(editor, entry));
      return true;
    default:
      return false;
  }
}

// Puts a chip at the selection, followed by a space to type on.
export function insertChip(editor, entry) {
  const node = chipFor(editor.schema, entry);
  if (!node) return false;
  return editor.chain().focus().insertContent([node.toJSON(), { type: 'text', text: ' ' }]).run();
}
