// A note of `blocks` blocks of every common kind: headings, paragraphs with
// marks, task lists and bullet lists.
export function bigNote(blocks) {
  const content = [];
  const text = (value) => [{ type: 'text', text: value }];
  for (let i = 0; content.length < blocks; i += 1) {
    if (i % 40 === 0) {
      content.push({ type: 'heading', attrs: { level: 2 }, content: text(`Seção ${i / 40 + 1}`) });
    } else if (i % 10 === 5) {
      content.push({
        type: 'taskList',
        content: ['todo', 'doing', 'done'].map((status, n) => ({
          type: 'taskItem',
          attrs: { status, checked: status === 'done' },
          content: [{ type: 'paragraph', content: text(`Tarefa ${i}.${n} com um pouco de texto`) }],
        })),
      });
    } else if (i % 10 === 8) {
      content.push({ type: 'bulletList', content: [{ type: 'listItem', content: [{ type: 'paragraph', content: text(`Item ${i} da lista`) }] }] });
    } else {
      content.push({ type: 'paragraph', content: [...text(`Parágrafo ${i}: `), { type: 'text', text: 'texto em negrito', marks: [{ type: 'bold' }] }, ...text(' e mais um trecho comum para ocupar a linha.')] });
    }
  }
  return { type: 'doc', content };
}
