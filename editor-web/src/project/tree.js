// The aggregates of a project as a tree: each row under its parent, siblings
// by position (then as the service listed them). A row whose parent is
// unknown, or whose parents lead back to itself, is a root; every row is
// placed exactly once.

export function aggregateTree(items) {
  const rows = [];
  const byId = new Map();
  for (const item of Array.isArray(items) ? items : []) {
    if (!item || typeof item.noteId !== 'string' || byId.has(item.noteId)) continue;
    const row = { item, order: rows.length, children: [] };
    rows.push(row);
    byId.set(item.noteId, row);
  }
  // A row whose chain of parents comes back to itself is a root; a chain
  // that runs into another cycle still ends at a placed row.
  const parentOf = (row) => {
    const parent = byId.get(row.item.parentId);
    if (!parent) return null;
    const seen = new Set();
    for (let up = parent; up && !seen.has(up); up = byId.get(up.item.parentId)) {
      if (up === row) return null;
      seen.add(up);
    }
    return parent;
  };
  const roots = [];
  for (const row of rows) {
    const parent = parentOf(row);
    (parent ? parent.children : roots).push(row);
  }
  const position = (row) => (Number.isFinite(row.item.position) ? row.item.position : Number.MAX_SAFE_INTEGER);
  const sorted = (list) =>
    list
      .sort((a, b) => position(a) - position(b) || a.order - b.order)
      .map((row) => ({ item: row.item, children: sorted(row.children) }));
  return sorted(roots);
}
