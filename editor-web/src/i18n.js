// The page's own texts, in Portuguese (Brazil) and English; "init" picks one.

const texts = {
  'pt-BR': {
    placeholder: 'Escreva algo…',
    headingPlaceholder: 'Título',
    findPlaceholder: 'Buscar na nota',
    findCount: '{n} de {total}',
    findNone: 'Nenhum resultado',
    findPrevious: 'Anterior',
    findNext: 'Próximo',
    close: 'Fechar',
    statusTodo: 'A fazer',
    statusDoing: 'Fazendo',
    statusDone: 'Feito',
    statusChange: 'Mudar status',
    due: 'Prazo',
    removeDue: 'Remover prazo',
    assignee: 'Responsável',
    unassigned: 'Sem responsável',
    people: 'Pessoas',
    notes: 'Notas',
    projects: 'Projetos',
    pickerEmpty: 'Nada encontrado',
    pickerSearch: 'Buscar…',
    linkPlaceholder: 'Cole ou digite um link',
    uploading: 'Enviando…',
    uploadFailed: 'Não foi possível enviar a imagem',
    sections: 'Seções',
    noSections: 'Nenhum título nesta nota',
    authorship: 'Autoria',
    noAuthors: 'Nada escrito ainda',
    untitled: 'Sem título',
    summary: 'Resumo',
    memoRecord: 'Gravar memo de voz nesta seção',
    memoStarting: 'Preparando o microfone…',
    memoRecording: 'Gravando',
    memoPaused: 'Pausado',
    memoUploading: 'Enviando memo…',
    memoUploaded: 'Memo enviado',
    voiceMemo: 'Memo de voz · {time}',
    memoDenied: 'Sem acesso ao microfone',
    memoError_busy: 'Outro memo está em andamento',
    memoError_noInput: 'Nenhum microfone gravou',
    memoError_upload: 'O memo não foi enviado',
    memoError_quota: 'Limite de memos atingido',
    memoError_tooLong: 'Memo longo demais para enviar',
    memoAction_pause: 'Pausar',
    memoAction_resume: 'Continuar',
    memoAction_stop: 'Parar',
    memoAction_cancel: 'Cancelar',
    memoAction_retry: 'Tentar de novo',
    memoAction_discard: 'Descartar',
    memoAction_dismiss: 'OK',
    voiceHold: 'Segure para ditar',
    transcriptTitle: 'Transcrição ao vivo',
    transcriptMe: 'Eu',
    transcriptThem: 'Eles',
    transcriptSpeaker: 'Falante {label}',
    blockMenu: 'Inserir bloco',
    blockCanvas: 'Quadro',
    canvasCreating: 'Criando o quadro…',
    canvasFailed: 'Não foi possível criar o quadro.',
    canvasRetry: 'Tentar de novo',
    canvasEmpty: 'Quadro vazio',
    canvasOpen: 'Abrir o quadro',
  },
  en: {
    placeholder: 'Write something…',
    headingPlaceholder: 'Title',
    findPlaceholder: 'Find in note',
    findCount: '{n} of {total}',
    findNone: 'No results',
    findPrevious: 'Previous',
    findNext: 'Next',
    close: 'Close',
    statusTodo: 'To do',
    statusDoing: 'Doing',
    statusDone: 'Done',
    statusChange: 'Change status',
    due: 'Due',
    removeDue: 'Remove due date',
    assignee: 'Assignee',
    unassigned: 'Unassigned',
    people: 'People',
    notes: 'Notes',
    projects: 'Projects',
    pickerEmpty: 'Nothing found',
    pickerSearch: 'Search…',
    linkPlaceholder: 'Paste or type a link',
    uploading: 'Uploading…',
    uploadFailed: 'The image could not be uploaded',
    sections: 'Sections',
    noSections: 'No headings in this note',
    authorship: 'Authorship',
    noAuthors: 'Nothing written yet',
    untitled: 'Untitled',
    summary: 'Summary',
    memoRecord: 'Record a voice memo in this section',
    memoStarting: 'Getting the microphone ready…',
    memoRecording: 'Recording',
    memoPaused: 'Paused',
    memoUploading: 'Uploading memo…',
    memoUploaded: 'Memo uploaded',
    voiceMemo: 'Voice memo · {time}',
    memoDenied: 'No access to the microphone',
    memoError_busy: 'Another memo is under way',
    memoError_noInput: 'No microphone recorded',
    memoError_upload: 'The memo was not uploaded',
    memoError_quota: 'Memo limit reached',
    memoError_tooLong: 'Memo too long to upload',
    memoAction_pause: 'Pause',
    memoAction_resume: 'Resume',
    memoAction_stop: 'Stop',
    memoAction_cancel: 'Cancel',
    memoAction_retry: 'Try again',
    memoAction_discard: 'Discard',
    memoAction_dismiss: 'OK',
    voiceHold: 'Hold to dictate',
    transcriptTitle: 'Live transcript',
    transcriptMe: 'Me',
    transcriptThem: 'Them',
    transcriptSpeaker: 'Speaker {label}',
    blockMenu: 'Insert block',
    blockCanvas: 'Board',
    canvasCreating: 'Creating the board…',
    canvasFailed: 'The board could not be created.',
    canvasRetry: 'Try again',
    canvasEmpty: 'Empty board',
    canvasOpen: 'Open the board',
  },
};

let locale = 'pt-BR';
const listeners = new Set();

export function setLocale(value) {
  const next = texts[value] ? value : 'pt-BR';
  if (next === locale) {
    return;
  }
  locale = next;
  for (const listener of listeners) {
    listener(locale);
  }
}

export function currentLocale() {
  return locale;
}

export function onLocaleChange(listener) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// Adds a page's own texts to the tables (the board page's, for one).
export function addTexts(tables) {
  for (const [name, entries] of Object.entries(tables)) {
    if (texts[name]) Object.assign(texts[name], entries);
  }
}

export function t(key, values = {}) {
  const text = texts[locale][key] ?? key;
  return text.replace(/\{(\w+)\}/g, (_, name) => String(values[name] ?? ''));
}

export function localeKeys(value) {
  return Object.keys(texts[value] ?? {});
}
