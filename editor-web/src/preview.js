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

// Walks the document's blocks and calls `line(text, depth, task)` for every
// line the preview holds; `task` is the item's status, or null.
export function walkLines(doc, line, renderChip = null) {
  const block = (node, depth) => {
    switch (node.type.name) {
      case 'paragraph':
      case 'heading':
      case 'detailsSummary': {
        const text = inlineText(node, renderChip);
        if (text) line(text, depth, null);
        break;
      }
      case 'bulletList':
      case 'orderedList':
      case 'taskList':
        node.forEach((item) => listItem(item, depth));
        break;
      default:
        node.forEach((child) => {
          if (child.isBlock) block(child, depth);
        });
    }
  };
  const listItem = (item, depth) => {
    let first = true;
    item.forEach((child) => {
      if (first && child.isTextblock) {
        first = false;
        const text = inlineText(child, renderChip);
        const task = item.type.name === 'taskItem' ? item.attrs.status ?? 'todo' : null;
        if (text) line(text, depth, task);
        return;
      }
      first = false;
      block(child, depth + 1);
    });
  };
  doc.forEach((child) => block(child, 0));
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
