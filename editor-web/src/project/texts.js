// The project view's own texts, added to the page's tables.
import { addTexts } from '../i18n.js';

addTexts({
  'pt-BR': {
    projectCards: 'Stickies do projeto',
    projectNoCards: 'Nenhum sticky neste projeto ainda',
    projectSuggestions: 'Sugestões',
    projectAccept: 'Mover para o projeto',
    projectDismiss: 'Dispensar',
    projectAggregates: 'Agregados',
    projectDeleteAggregate: 'Apagar agregado',
    projectMore: 'Mais',
    projectNewSticky: 'Novo sticky',
    projectRefresh: 'Atualizar',
    projectCopilot: 'Copiloto',
    projectUntitled: 'Sticky vazio',
  },
  en: {
    projectCards: 'Project stickies',
    projectNoCards: 'No stickies in this project yet',
    projectSuggestions: 'Suggestions',
    projectAccept: 'Move to project',
    projectDismiss: 'Dismiss',
    projectAggregates: 'Aggregates',
    projectDeleteAggregate: 'Delete aggregate',
    projectMore: 'More',
    projectNewSticky: 'New sticky',
    projectRefresh: 'Refresh',
    projectCopilot: 'Copilot',
    projectUntitled: 'Empty sticky',
  },
});
