// The note's text as the host's preview lines read it: one line per block,
// task items marked "[ ] ", "[/] " or "[x] ", nested list items indented.

const kMarkers = { todo: '[ ] ', doing: '[/] ', done: '[x] ' };
const kIndent = '  ';

function leafText(node) {
  if (node.type.name === 'hardBreak') {
    return ' ';
  }
  const render = node.type.spec.renderText ?? node.type.spec.toText;
  if (typeof render === 'function') {
    return render({ node });
  }
  return node.type.spec.leafText ? node.type.spec.leafText(node) : '';
}

// The one-line text of a textblock, chips included.
export function inlineText(node, renderChip = null) {
  return node
    .textBetween(0, node.content.size, '', (leaf) => (renderChip ? renderChip(leaf) : leafText(leaf)))
    .replace(/[\r\n\u2028\u2029]+/g, ' ')
    .trim();
}

// Walks the document's blocks and calls `line(text, depth, task, at)` for
// every line the preview holds; `task` is the item's status, or null, and
// `at` places the line: its textblock and that block's position, and for a
// list line its item and the item's position.
export function walkLines(doc, line, renderChip = null) {
  const block = (node, depth, pos) => {
    switch (node.type.name) {
      case 'paragraph':
      case 'heading':
      case 'detailsSummary': {
        const text = inlineText(node, renderChip);
        if (text) line(text, depth, null, { node, pos, item: null, itemPos: null });
        break;
      }
      case 'bulletList':
      case 'orderedList':
      case 'taskList':
        node.forEach((item, offset) => listItem(item, depth, pos + 1 + offset));
        break;
      default:
        node.forEach((child, offset) => {
          if (child.isBlock) block(child, depth, pos + 1 + offset);
        });
    }
  };
  const listItem = (item, depth, itemPos) => {
    let first = true;
    item.forEach((child, offset) => {
      const pos = itemPos + 1 + offset;
      if (first && child.isTextblock) {
        first = false;
        const text = inlineText(child, renderChip);
        const task = item.type.name === 'taskItem' ? item.attrs.status ?? 'todo' : null;
        if (text) line(text, depth, task, { node: child, pos, item, itemPos });
        return;
      }
      first = false;
      block(child, depth + 1, pos);
    });
  };
  doc.forEach((child, offset) => block(child, 0, offset));
}

export function previewText(doc, renderChip = null) {
  const lines = [];
  walkLines(doc, (text, depth, task) => {
    lines.push(kIndent.repeat(depth) + (task ? kMarkers[task] ?? kMarkers.todo : '') + text);
  }, renderChip);
  return lines.join('\n');
}

// Tallies of the top-level tasks, as the host counts them from the preview.
export function taskCounts(doc) {
  const counts = { todo: 0, doing: 0, done: 0 };
  walkLines(doc, (_text, depth, task) => {
    if (task && depth === 0) counts[task] += 1;
  });
  return counts;
}

// The headings of the document for the sections pane: {level, text, blockId}.
export function sections(doc) {
  const list = [];
  doc.descendants((node) => {
    if (node.type.name === 'heading') {
      const text = inlineText(node);
      if (text) list.push({ level: node.attrs.level, text, blockId: node.attrs.blockId });
      return false;
    }
    return true;
  });
  return list;
}
