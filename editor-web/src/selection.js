// What the selection carries: its marks in the host's vocabulary and the kind
// of block that holds it.

const kBooleanMarks = ['bold', 'italic', 'underline', 'strike', 'code', 'link'];
const kContainers = { taskList: 'taskList', bulletList: 'bulletList', orderedList: 'orderedList', blockquote: 'blockquote', details: 'details' };

function textNodesOf(state) {
  const { from, to, empty, $from } = state.selection;
  if (empty) {
    return [state.storedMarks ?? $from.marks()];
  }
  const sets = [];
  state.doc.nodesBetween(from, to, (node) => {
    if (node.isText) sets.push(node.marks);
    return true;
  });
  return sets.length ? sets : [$from.marks()];
}

// A value every text run of the selection shares, or undefined.
function shared(sets, read) {
  const first = read(sets[0]);
  return sets.every((marks) => read(marks) === first) ? first : undefined;
}

export function marksAt(state) {
  const sets = textNodesOf(state);
  const markAttr = (name, attribute) => (marks) => {
    const mark = marks.find((m) => m.type.name === name);
    const value = mark ? mark.attrs[attribute] : null;
    return value === null || value === undefined || value === '' ? undefined : value;
  };
  const result = {};
  for (const name of kBooleanMarks) {
    result[name] = sets.every((marks) => marks.some((m) => m.type.name === name));
  }
  const color = shared(sets, markAttr('textStyle', 'color'));
  const highlight = shared(sets, markAttr('highlight', 'value'));
  const weight = shared(sets, markAttr('textStyle', 'fontWeight'));
  const size = shared(sets, markAttr('textStyle', 'sizeName'));
  if (typeof color === 'string') result.color = color;
  if (typeof highlight === 'string') result.highlight = highlight;
  if (Number.isInteger(weight)) result.weight = weight;
  if (typeof size === 'string') result.size = size;
  return result;
}

// The block kind: the innermost list, quote or details around the selection,
// else the kind of its text block.
export function blockKindAt(state) {
  const { $from } = state.selection;
  for (let depth = $from.depth; depth > 0; depth -= 1) {
    const kind = kContainers[$from.node(depth).type.name];
    if (kind) return kind;
  }
  const parent = $from.parent;
  if (parent.type.name === 'heading' && parent.attrs.level >= 1 && parent.attrs.level <= 3) {
    return `heading${parent.attrs.level}`;
  }
  return 'paragraph';
}
