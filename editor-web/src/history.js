// What a plugin appends to a person's change belongs to that change: the
// collaboration binding records a whole dispatch in the undo history or not
// by the last transaction that changed the document, so an appended
// transaction that kept itself out would take the person's own keystroke
// out with it (and stop the current undo step there).
export function keepHistoryOf(causes, tr) {
  if (causes.length > 0 && causes.every((cause) => cause.getMeta('addToHistory') === false)) {
    tr.setMeta('addToHistory', false);
  }
  return tr;
}
