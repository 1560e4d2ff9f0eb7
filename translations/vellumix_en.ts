<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>AIMenu</name>
    <message>
        <source>Modelo do Codex: padrão…</source>
        <translation>Codex model: default…</translation>
    </message>
    <message>
        <source>Modelo do Codex: %1…</source>
        <translation>Codex model: %1…</translation>
    </message>
    <message>
        <source>IA</source>
        <translation>AI</translation>
    </message>
    <message>
        <source>Provedor padrão</source>
        <translation>Default provider</translation>
    </message>
    <message>
        <source>Modelo do Claude Code</source>
        <translation>Claude Code model</translation>
    </message>
    <message>
        <source>Esforço do Claude Code</source>
        <translation>Claude Code effort</translation>
    </message>
    <message>
        <source>Ajustes do Tolvar…</source>
        <translation>Tolvar Settings…</translation>
    </message>
</context>
<context>
    <name>AIPrefs</name>
    <message>
        <source>Baixo</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>Médio</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Alto</source>
        <translation>High</translation>
    </message>
    <message>
        <source>Muito alto</source>
        <translation>Very high</translation>
    </message>
    <message>
        <source>Máximo</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Escrivão</source>
        <translation>Scribe</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>Copiloto</source>
        <translation>Copilot</translation>
    </message>
    <message>
        <source>Migração</source>
        <translation>Migration</translation>
    </message>
</context>
<context>
    <name>APIError</name>
    <message>
        <source>Sua sessão expirou. Entre de novo.</source>
        <translation>Your session expired. Please sign in again.</translation>
    </message>
    <message>
        <source>Sem conexão com o servidor.</source>
        <translation>No connection to the server.</translation>
    </message>
    <message>
        <source>Resposta inesperada do servidor.</source>
        <translation>Unexpected response from the server.</translation>
    </message>
    <message>
        <source>O servidor recusou o pedido.</source>
        <translation>The server refused the request.</translation>
    </message>
</context>
<context>
    <name>ActivationPanel</name>
    <message>
        <source>Ativar o Tolvar neste computador</source>
        <translation>Activate Tolvar on this computer</translation>
    </message>
    <message>
        <source>Trocar a chave</source>
        <translation>Replace the key</translation>
    </message>
    <message>
        <source>Tentar de novo</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Copiar</source>
        <translation>Copy</translation>
    </message>
</context>
<context>
    <name>ActivityGroups</name>
    <message>
        <source>Hoje</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>Ontem</source>
        <translation>Yesterday</translation>
    </message>
</context>
<context>
    <name>ActivityPanel</name>
    <message>
        <source>Sem conexão</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Nada para mostrar aqui.</source>
        <translation>Nothing to show here.</translation>
    </message>
    <message>
        <source>Nada por aqui ainda.</source>
        <translation>Nothing here yet.</translation>
    </message>
    <message>
        <source>Nenhum sticky aqui.</source>
        <translation>No stickies here.</translation>
    </message>
</context>
<context>
    <name>ActivityText</name>
    <message>
        <source>Você</source>
        <translation>You</translation>
    </message>
    <message>
        <source>%1 criou %2</source>
        <comment>Activity</comment>
        <translation>%1 created %2</translation>
    </message>
    <message>
        <source>%1 apagou %2</source>
        <comment>Activity</comment>
        <translation>%1 deleted %2</translation>
    </message>
    <message>
        <source>%1 fez uma reunião em %2 (%3)</source>
        <comment>Activity, with the meeting&apos;s length</comment>
        <translation>%1 held a meeting in %2 (%3)</translation>
    </message>
    <message>
        <source>%1 fez uma reunião em %2</source>
        <comment>Activity</comment>
        <translation>%1 held a meeting in %2</translation>
    </message>
    <message>
        <source>%1 arquivou a conversa em %2</source>
        <comment>Activity: the scribe filed a conversation</comment>
        <translation>%1 filed the conversation in %2</translation>
    </message>
    <message>
        <source>%1 editou %2</source>
        <comment>Activity: an edit by Claude</comment>
        <translation>%1 edited %2</translation>
    </message>
    <message>
        <source>%1 entrou no projeto</source>
        <comment>Activity</comment>
        <translation>%1 joined the project</translation>
    </message>
    <message>
        <source>%1 pôs %2 em %3</source>
        <comment>Activity: a sticky went into a project</comment>
        <translation>%1 put %2 in %3</translation>
    </message>
    <message>
        <source>%1 tirou %2 de %3</source>
        <comment>Activity: a sticky left a project</comment>
        <translation>%1 took %2 out of %3</translation>
    </message>
    <message>
        <source>%1 concluiu %2 em %3</source>
        <comment>Activity: a task done in a sticky</comment>
        <translation>%1 completed %2 in %3</translation>
    </message>
    <message>
        <source>%1 fez edições em %2</source>
        <comment>Activity: name in bold, then the item</comment>
        <translation>%1 made edits in %2</translation>
    </message>
</context>
<context>
    <name>AppBoard</name>
    <message>
        <source>Arquivo</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>AppearancePreference</name>
    <message>
        <source>Sistema</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Claro</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Escuro</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>Vidro</source>
        <comment>Appearance: translucent window and stickies</comment>
        <translation>Glass</translation>
    </message>
</context>
<context>
    <name>ApprovalButton</name>
    <message>
        <source>Aprovar…</source>
        <translation>Approve…</translation>
    </message>
</context>
<context>
    <name>Approvals</name>
    <message>
        <source>Aprovar: %1</source>
        <translation>Approve: %1</translation>
    </message>
    <message>
        <source>Aprovar</source>
        <translation>Approve</translation>
    </message>
    <message>
        <source>Negar</source>
        <translation>Deny</translation>
    </message>
    <message>
        <source>O Tolvar pede a aprovação da spec</source>
        <translation>Tolvar asks you to approve the spec</translation>
    </message>
    <message>
        <source>O Tolvar pede aprovação</source>
        <translation>Tolvar asks for approval</translation>
    </message>
    <message numerus="yes">
        <source>%n aprovação pendente</source>
        <comment>Tolvar menu: pending approvals, opens the first</comment>
        <translation>
            <numerusform>%n pending approval</numerusform>
            <numerusform>%n pending approvals</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n aprovações pendentes</source>
        <comment>Tolvar menu: pending approvals, opens the first</comment>
        <translation>
            <numerusform>%n pending approval</numerusform>
            <numerusform>%n pending approvals</numerusform>
        </translation>
    </message>
    <message>
        <source>Depois</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Abrir a spec</source>
        <translation>Open the spec</translation>
    </message>
    <message>
        <source>Nada foi aprovado: para aprovar, o Vellumix pede a sua senha por um agente de autenticação do polkit, e nenhum está aberto nesta sessão. Abra um (por exemplo lxpolkit, polkit-gnome ou o do KDE) e aprove de novo; o pedido continua pendente.</source>
        <translation>Nothing was approved: to approve, Vellumix asks for your password through a polkit authentication agent, and none is running in this session. Start one (for example lxpolkit, polkit-gnome or KDE&apos;s) and approve again; the request is still pending.</translation>
    </message>
    <message>
        <source>Nada foi aprovado: não deu para confirmar que é você, porque o polkit não respondeu ou a ação de aprovação do Vellumix não está instalada. Verifique se o serviço polkit está ativo e se o Vellumix foi instalado por completo; o pedido continua pendente.</source>
        <translation>Nothing was approved: it could not be confirmed that it is you, because polkit did not answer or the Vellumix approval action is not installed. Check that the polkit service is running and that Vellumix was installed completely; the request is still pending.</translation>
    </message>
    <message>
        <source>No sticky “%1”</source>
        <extracomment>Under the approval prompt&apos;s title: the sticky the assistant&apos;s request is for</extracomment>
        <translation>On the sticky “%1”</translation>
    </message>
</context>
<context>
    <name>BoardBridge</name>
    <message>
        <source>Este arquivo não entra no Board. Imagens até 10 MB, vídeos mp4 ou mov até 50 MB e PDF até 20 MB.</source>
        <translation>This file can&apos;t go on the Board. Images up to 10 MB, mp4 or mov videos up to 50 MB and PDFs up to 20 MB.</translation>
    </message>
    <message>
        <source>Não deu para ler o arquivo.</source>
        <translation>Couldn&apos;t read the file.</translation>
    </message>
    <message>
        <source>Não deu para enviar o arquivo. Confira a conexão e tente de novo.</source>
        <translation>Couldn&apos;t upload the file. Check your connection and try again.</translation>
    </message>
</context>
<context>
    <name>BoardFileOpener</name>
    <message>
        <source>Não deu para abrir o arquivo.</source>
        <translation>Couldn&apos;t open the file.</translation>
    </message>
</context>
<context>
    <name>BoardTab</name>
    <message>
        <source>Entre no Tolvar para abrir este Board</source>
        <translation>Sign in to Tolvar to open this Board</translation>
    </message>
</context>
<context>
    <name>BoardWebView</name>
    <message>
        <source>Board</source>
        <translation>Board</translation>
    </message>
</context>
<context>
    <name>ChoiceRow</name>
    <message>
        <source>Modelo</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Esforço</source>
        <translation>Effort</translation>
    </message>
</context>
<context>
    <name>CodexModelPrompt</name>
    <message>
        <source>Modelo do Codex</source>
        <translation>Codex model</translation>
    </message>
    <message>
        <source>Deixe vazio para usar o padrão do Codex.</source>
        <translation>Leave empty to use Codex&apos;s default.</translation>
    </message>
    <message>
        <source>Salvar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ColorCard</name>
    <message>
        <source>Cor</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Cor livre</source>
        <translation>Custom color</translation>
    </message>
</context>
<context>
    <name>ColorPicker</name>
    <message>
        <source>Seletor de cor</source>
        <translation>Color picker</translation>
    </message>
    <message>
        <source>Saturação e brilho</source>
        <translation>Saturation and brightness</translation>
    </message>
    <message>
        <source>Matiz</source>
        <translation>Hue</translation>
    </message>
    <message>
        <source>Prévia da cor</source>
        <translation>Color preview</translation>
    </message>
    <message>
        <source>Código hex da cor</source>
        <translation>Color hex code</translation>
    </message>
    <message>
        <source>Usadas recentemente</source>
        <translation>Recently used</translation>
    </message>
    <message>
        <source>Cor %1</source>
        <translation>Color %1</translation>
    </message>
    <message>
        <source>Saturação %1%, brilho %2%</source>
        <translation>Saturation %1%, brightness %2%</translation>
    </message>
</context>
<context>
    <name>CommandPalette</name>
    <message>
        <source>Novo sticky</source>
        <translation>New sticky</translation>
    </message>
    <message>
        <source>Novo Board</source>
        <translation>New Board</translation>
    </message>
    <message>
        <source>Novo projeto</source>
        <translation>New project</translation>
    </message>
    <message>
        <source>Capturas</source>
        <translation>Captures</translation>
    </message>
    <message>
        <source>Mapa da equipe</source>
        <translation>Team Map</translation>
    </message>
    <message>
        <source>Abrir em aba nova</source>
        <translation>Open in New Tab</translation>
    </message>
    <message>
        <source>Abrir solto</source>
        <translation>Open Loose</translation>
    </message>
    <message>
        <source>Fixar</source>
        <translation>Pin</translation>
    </message>
    <message>
        <source>Desafixar</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>Copiar link</source>
        <translation>Copy Link</translation>
    </message>
    <message>
        <source>Ação</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Recentes</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>Ações</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>No conteúdo</source>
        <translation>In Content</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Board</translation>
    </message>
    <message>
        <source>Projeto</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Sticky</source>
        <translation>Sticky</translation>
    </message>
    <message>
        <source>Vincular um sticky…</source>
        <translation>Link a sticky…</translation>
    </message>
    <message>
        <source>Abrir sticky, Board, projeto ou ação…</source>
        <translation>Open a sticky, Board, project or action…</translation>
    </message>
    <message>
        <source>Sem conexão: buscando só nos títulos</source>
        <translation>Offline: searching titles only</translation>
    </message>
    <message>
        <source>Nada encontrado.</source>
        <translation>Nothing found.</translation>
    </message>
    <message>
        <source>Vincular</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Abrir</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>CopilotAskArea</name>
    <message>
        <source>Pergunte sobre a tela ou a conversa, ou ⌃↵ para Ajudar agora</source>
        <translation>Ask about the screen or the conversation, or ⌃↵ to Help now</translation>
    </message>
    <message>
        <source>Pergunte ao copiloto</source>
        <translation>Ask the copilot</translation>
    </message>
    <message>
        <source>Modelo do copiloto: </source>
        <translation>Copilot model: </translation>
    </message>
    <message>
        <source>Ver a tela ao perguntar</source>
        <translation>See the screen when asking</translation>
    </message>
    <message>
        <source>Som do computador</source>
        <translation>Computer sound</translation>
    </message>
    <message>
        <source>O microfone está com o copiloto.</source>
        <translation>The copilot has the microphone.</translation>
    </message>
    <message>
        <source>Falar</source>
        <translation>Speak</translation>
    </message>
    <message>
        <source>Segure para falar a pergunta</source>
        <translation>Hold to speak your question</translation>
    </message>
    <message>
        <source>Enviar</source>
        <translation>Send</translation>
    </message>
</context>
<context>
    <name>CopilotCardView</name>
    <message>
        <source>Vira tarefa</source>
        <translation>Becomes a task</translation>
    </message>
    <message>
        <source>Esconder trecho</source>
        <translation>Hide excerpt</translation>
    </message>
    <message>
        <source>Ver trecho</source>
        <translation>Show excerpt</translation>
    </message>
    <message>
        <source>Abrir</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Copiar</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Não virar tarefa</source>
        <translation>Don’t make a task</translation>
    </message>
    <message>
        <source>Virar tarefa</source>
        <translation>Make a task</translation>
    </message>
</context>
<context>
    <name>CopilotPanelView</name>
    <message>
        <source>✦ Ajudar agora</source>
        <translation>✦ Help now</translation>
    </message>
    <message>
        <source>O que eu digo?</source>
        <translation>What do I say?</translation>
    </message>
    <message>
        <source>Perguntas para fazer</source>
        <translation>Questions to ask</translation>
    </message>
    <message>
        <source>Resumo até agora</source>
        <translation>Recap so far</translation>
    </message>
    <message>
        <source>Salvando…</source>
        <translation>Saving…</translation>
    </message>
    <message>
        <source>Tentar de novo</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Copiar transcrição</source>
        <translation>Copy transcript</translation>
    </message>
    <message>
        <source>Abrir</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Descartar</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Pensando…</source>
        <translation>Thinking…</translation>
    </message>
    <message>
        <source>Grave só com autorização de quem participa.</source>
        <translation>Record only with the participants’ consent.</translation>
    </message>
    <message>
        <source>Ideia</source>
        <translation>Idea</translation>
    </message>
    <message>
        <source>Combinado</source>
        <translation>Agreed</translation>
    </message>
    <message>
        <source>Pergunta para fazer</source>
        <translation>Question to ask</translation>
    </message>
    <message>
        <source>Tarefa</source>
        <translation>Task</translation>
    </message>
    <message>
        <source>Atenção</source>
        <translation>Heads-up</translation>
    </message>
    <message>
        <source>Eu</source>
        <translation>Me</translation>
    </message>
    <message>
        <source>Eles</source>
        <translation>Them</translation>
    </message>
    <message>
        <source>Falante %1</source>
        <translation>Speaker %1</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt;: %2</source>
        <translation>&lt;b&gt;%1&lt;/b&gt;: %2</translation>
    </message>
</context>
<context>
    <name>CopilotPillView</name>
    <message>
        <source>Ouvindo</source>
        <translation>Listening</translation>
    </message>
    <message>
        <source>Mostrar o painel do copiloto</source>
        <translation>Show the copilot panel</translation>
    </message>
    <message>
        <source>Esconder o painel do copiloto</source>
        <translation>Hide the copilot panel</translation>
    </message>
    <message>
        <source>Mostrar</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Esconder</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Continuar a ouvir</source>
        <translation>Keep listening</translation>
    </message>
    <message>
        <source>Pausar: o Tolvar para de ouvir até você continuar</source>
        <translation>Pause: Tolvar stops listening until you continue</translation>
    </message>
    <message>
        <source>Continuar</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Pausar</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Parar e arquivar a conversa</source>
        <translation>Stop and file the conversation</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Escrevendo o sticky…</source>
        <translation>Writing the sticky…</translation>
    </message>
    <message>
        <source>Sticky pronto</source>
        <translation>Sticky ready</translation>
    </message>
    <message>
        <source>Abrir</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>CopilotWindow</name>
    <message>
        <source>Copiloto</source>
        <translation>Copilot</translation>
    </message>
</context>
<context>
    <name>DictationCoordinator</name>
    <message>
        <source>Tolvar</source>
        <translation>Tolvar</translation>
    </message>
</context>
<context>
    <name>DropHintLabel</name>
    <message>
        <source>Soltar em %1</source>
        <extracomment>Dragging a sticky over a project: letting go files it there</extracomment>
        <translation>Drop in %1</translation>
    </message>
</context>
<context>
    <name>EmptyTabHint</name>
    <message>
        <source>Aba vazia</source>
        <translation>Empty tab</translation>
    </message>
</context>
<context>
    <name>Faces</name>
    <message>
        <source>+%1</source>
        <translation>+%1</translation>
    </message>
</context>
<context>
    <name>FiledToast</name>
    <message>
        <source>Arquivando</source>
        <translation>Filing</translation>
    </message>
    <message>
        <source>Ver</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Desfazer</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Tentar de novo</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>FilesPane</name>
    <message>
        <source>Convites</source>
        <translation>Invitations</translation>
    </message>
    <message>
        <source>Fixados</source>
        <translation>Pinned</translation>
    </message>
</context>
<context>
    <name>FirstNotePage</name>
    <message>
        <source>Sua primeira nota</source>
        <translation>Your first note</translation>
    </message>
    <message>
        <source>Escolha a cor do papel. Dá para trocar depois, na bolinha da barra da nota.</source>
        <translation>Pick the paper colour. You can change it later with the dot in the note’s bar.</translation>
    </message>
    <message>
        <source>Cor da nota</source>
        <translation>Note colour</translation>
    </message>
    <message>
        <source>Começar</source>
        <translation>Get started</translation>
    </message>
</context>
<context>
    <name>FormattingPill</name>
    <message>
        <source>ativado</source>
        <translation>on</translation>
    </message>
    <message>
        <source>Marcar pessoa ou sticky (@)</source>
        <translation>Mention a person or sticky (@)</translation>
    </message>
    <message>
        <source>Cor do texto</source>
        <translation>Text color</translation>
    </message>
    <message>
        <source>Marca-texto</source>
        <translation>Highlighter</translation>
    </message>
    <message>
        <source>Inserir</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>Tirar checklist</source>
        <translation>Remove checklist</translation>
    </message>
    <message>
        <source>Checklist</source>
        <translation>Checklist</translation>
    </message>
    <message>
        <source>Bloco</source>
        <translation>Block</translation>
    </message>
    <message>
        <source>Mais formatação</source>
        <translation>More formatting</translation>
    </message>
    <message>
        <source>Sem cor de texto</source>
        <translation>No text color</translation>
    </message>
    <message>
        <source>Cor do texto: </source>
        <translation>Text color: </translation>
    </message>
    <message>
        <source>Sem marca-texto</source>
        <translation>No highlight</translation>
    </message>
    <message>
        <source>Marca-texto: </source>
        <translation>Highlight: </translation>
    </message>
    <message>
        <source>Outra cor…</source>
        <translation>Other color…</translation>
    </message>
    <message>
        <source>Gradiente de outra cor…</source>
        <translation>Gradient of another color…</translation>
    </message>
    <message>
        <source>personalizada</source>
        <comment>A custom color, outside the palette</comment>
        <translation>custom</translation>
    </message>
    <message>
        <source>sem cor</source>
        <translation>no color</translation>
    </message>
    <message>
        <source>gradiente personalizado</source>
        <translation>custom gradient</translation>
    </message>
    <message>
        <source>Negrito</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>Itálico</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>Sublinhado</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>Tachado</source>
        <translation>Strikethrough</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Tamanho P</source>
        <translation>Size S</translation>
    </message>
    <message>
        <source>Tamanho normal (M)</source>
        <translation>Normal size (M)</translation>
    </message>
    <message>
        <source>Tamanho G</source>
        <translation>Size L</translation>
    </message>
    <message>
        <source>Tamanho GG</source>
        <translation>Size XL</translation>
    </message>
    <message>
        <source>P</source>
        <extracomment>Small block size glyph in the Bloco sub-pill</extracomment>
        <translation>S</translation>
    </message>
    <message>
        <source>M</source>
        <extracomment>Normal block size glyph in the Bloco sub-pill</extracomment>
        <translation>M</translation>
    </message>
    <message>
        <source>G</source>
        <extracomment>Large block size glyph in the Bloco sub-pill</extracomment>
        <translation>L</translation>
    </message>
    <message>
        <source>GG</source>
        <extracomment>Extra large block size glyph in the Bloco sub-pill</extracomment>
        <translation>XL</translation>
    </message>
    <message>
        <source>Peso leve</source>
        <translation>Light weight</translation>
    </message>
    <message>
        <source>Peso médio</source>
        <translation>Medium weight</translation>
    </message>
    <message>
        <source>Texto</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Título 1</source>
        <translation>Heading 1</translation>
    </message>
    <message>
        <source>Título 2</source>
        <translation>Heading 2</translation>
    </message>
    <message>
        <source>Título 3</source>
        <translation>Heading 3</translation>
    </message>
    <message>
        <source>Lista</source>
        <translation>List</translation>
    </message>
    <message>
        <source>Lista numerada</source>
        <translation>Numbered list</translation>
    </message>
    <message>
        <source>Citação</source>
        <translation>Quote</translation>
    </message>
    <message>
        <source>Área recolhível</source>
        <translation>Collapsible area</translation>
    </message>
    <message>
        <source>H1</source>
        <extracomment>Heading level glyph in the block button</extracomment>
        <translation>H1</translation>
    </message>
    <message>
        <source>H2</source>
        <extracomment>Heading level glyph in the block button</extracomment>
        <translation>H2</translation>
    </message>
    <message>
        <source>H3</source>
        <extracomment>Heading level glyph in the block button</extracomment>
        <translation>H3</translation>
    </message>
</context>
<context>
    <name>HeaderActions</name>
    <message>
        <source>Compartilhar</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>Cor</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Mais opções</source>
        <translation>More options</translation>
    </message>
</context>
<context>
    <name>HoldKeyPickerView</name>
    <message>
        <source>Tecla</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Gravar outra…</source>
        <translation>Record another…</translation>
    </message>
    <message>
        <source>Aperte até três teclas para usar como tecla de segurar</source>
        <translation>Press up to three keys to use as the hold key</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ImageOverlayWindow</name>
    <message>
        <source>Imagem em tamanho grande</source>
        <translation>Enlarged image</translation>
    </message>
</context>
<context>
    <name>InviteBadge</name>
    <message numerus="yes">
        <source>%n convites</source>
        <comment>VoiceOver: pending invites count</comment>
        <translation>
            <numerusform>%n invitation</numerusform>
            <numerusform>%n invitations</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>InviteNotifier</name>
    <message>
        <source>%1 convidou você para o projeto “%2”.</source>
        <comment>Invite notification and row</comment>
        <translation>%1 invited you to the project “%2”.</translation>
    </message>
    <message>
        <source>%1 convidou você para o sticky “%2”.</source>
        <comment>Invite notification and row</comment>
        <translation>%1 invited you to the sticky “%2”.</translation>
    </message>
    <message>
        <source>Novo convite</source>
        <comment>Notification title when someone invites me</comment>
        <translation>New invitation</translation>
    </message>
</context>
<context>
    <name>InviteRow</name>
    <message>
        <source>Aceitar</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Recusar</source>
        <translation>Decline</translation>
    </message>
    <message>
        <source>Projeto de %1</source>
        <comment>Invite row: who invited me to a folder</comment>
        <translation>Project from %1</translation>
    </message>
    <message>
        <source>Nota de %1</source>
        <comment>Invite row: who invited me to a note</comment>
        <translation>Note from %1</translation>
    </message>
</context>
<context>
    <name>ItemLabels</name>
    <message>
        <source>Abrir em janela própria</source>
        <translation>Open in its own window</translation>
    </message>
    <message>
        <source>Mostrar autoria</source>
        <translation>Show authorship</translation>
    </message>
</context>
<context>
    <name>ItemMenu</name>
    <message>
        <source>Cor</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Tirar do projeto</source>
        <translation>Remove from project</translation>
    </message>
    <message>
        <source>Mover para projeto</source>
        <translation>Move to project</translation>
    </message>
    <message>
        <source>Apagar projeto</source>
        <translation>Delete project</translation>
    </message>
    <message>
        <source>Sair do projeto</source>
        <translation>Leave project</translation>
    </message>
    <message>
        <source>Apagar</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Leave</translation>
    </message>
    <message>
        <source>Abrir em aba nova</source>
        <translation>Open in a new tab</translation>
    </message>
    <message>
        <source>Renomear</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Compartilhar…</source>
        <translation>Share…</translation>
    </message>
    <message>
        <source>Mapa</source>
        <translation>Map</translation>
    </message>
    <message>
        <source>Grafo</source>
        <translation>Graph</translation>
    </message>
    <message>
        <source>Exportar…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>Organizar</source>
        <translation>Organize</translation>
    </message>
    <message>
        <source>Mobbin</source>
        <translation>Mobbin</translation>
    </message>
    <message>
        <source>Copiar link</source>
        <translation>Copy link</translation>
    </message>
    <message>
        <source>Desafixar</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>Fixar</source>
        <translation>Pin</translation>
    </message>
</context>
<context>
    <name>KeyLabel</name>
    <message>
        <source>Espaço</source>
        <comment>The space bar, as a hold key</comment>
        <translation>Space</translation>
    </message>
    <message>
        <source>Apagar à frente</source>
        <comment>The forward delete key</comment>
        <translation>Forward Delete</translation>
    </message>
    <message>
        <source>Super direito</source>
        <translation>Right Super</translation>
    </message>
    <message>
        <source>Super esquerdo</source>
        <translation>Left Super</translation>
    </message>
    <message>
        <source>Shift esquerdo</source>
        <translation>Left Shift</translation>
    </message>
    <message>
        <source>Alt esquerdo</source>
        <translation>Left Alt</translation>
    </message>
    <message>
        <source>Ctrl esquerdo</source>
        <translation>Left Ctrl</translation>
    </message>
    <message>
        <source>Shift direito</source>
        <translation>Right Shift</translation>
    </message>
    <message>
        <source>Alt direito (AltGr)</source>
        <translation>Right Alt (AltGr)</translation>
    </message>
    <message>
        <source>Ctrl direito</source>
        <translation>Right Ctrl</translation>
    </message>
    <message>
        <source>Fn / Globo</source>
        <translation>Fn / Globe</translation>
    </message>
    <message>
        <source>Tecla %1</source>
        <comment>A key with no name, by its key code</comment>
        <translation>Key %1</translation>
    </message>
</context>
<context>
    <name>LibraryRowView</name>
    <message>
        <source>Recolher</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>Expandir</source>
        <translation>Expand</translation>
    </message>
</context>
<context>
    <name>LibrarySidebar</name>
    <message>
        <source>Novo sticky</source>
        <translation>New Sticky</translation>
    </message>
</context>
<context>
    <name>LibraryTree</name>
    <message>
        <source>BOARD</source>
        <comment>Kind label in the main window&apos;s list</comment>
        <translation>BOARD</translation>
    </message>
    <message>
        <source>PROJETO</source>
        <comment>Kind label in the main window&apos;s list</comment>
        <translation>PROJECT</translation>
    </message>
    <message>
        <source>Resumo do projeto</source>
        <translation>Project summary</translation>
    </message>
    <message>
        <source>Sticky vazio</source>
        <translation>Empty sticky</translation>
    </message>
    <message>
        <source>Todos os stickies (%1)</source>
        <translation>All stickies (%1)</translation>
    </message>
    <message>
        <source>Board sem título</source>
        <translation>Untitled board</translation>
    </message>
    <message>
        <source>Projeto</source>
        <translation>Project</translation>
    </message>
</context>
<context>
    <name>LoaderBars</name>
    <message>
        <source>Finalizando</source>
        <translation>Finishing</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tolvar</source>
        <translation>Tolvar</translation>
    </message>
    <message>
        <source>Nova aba</source>
        <translation>New tab</translation>
    </message>
    <message>
        <source>Apagar “%1”?</source>
        <extracomment>Confirmation title to delete a project</extracomment>
        <translation>Delete “%1”?</translation>
    </message>
</context>
<context>
    <name>MainWindowModel</name>
    <message>
        <source>Stickies</source>
        <translation>Stickies</translation>
    </message>
    <message>
        <source>Atividade</source>
        <translation>Activity</translation>
    </message>
    <message>
        <source>Arquivos</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Busca</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Fixados</source>
        <translation>Pinned</translation>
    </message>
</context>
<context>
    <name>MeetWindow</name>
    <message>
        <source>Reunião</source>
        <translation>Meeting</translation>
    </message>
    <message>
        <source>Manter na frente</source>
        <translation>Keep in front</translation>
    </message>
</context>
<context>
    <name>Meeting</name>
    <message>
        <source>Reunião</source>
        <translation>Meeting</translation>
    </message>
    <message>
        <source>Não deu para abrir a reunião. Confira a conexão e tente de novo.</source>
        <translation>Couldn&apos;t open the meeting. Check your connection and try again.</translation>
    </message>
</context>
<context>
    <name>Menus</name>
    <message>
        <source>Aparência</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Verificar atualizações…</source>
        <translation>Check for Updates…</translation>
    </message>
    <message>
        <source>Tolvar: online</source>
        <translation>Tolvar: online</translation>
    </message>
    <message>
        <source>Tolvar: offline</source>
        <translation>Tolvar: offline</translation>
    </message>
    <message>
        <source>Por status</source>
        <translation>By Status</translation>
    </message>
    <message>
        <source>Por pessoa</source>
        <translation>By Person</translation>
    </message>
    <message>
        <source>Abrir a paleta</source>
        <translation>Open Palette</translation>
    </message>
    <message>
        <source>Flutuar por cima</source>
        <translation>Float on Top</translation>
    </message>
    <message>
        <source>Translúcida</source>
        <translation>Translucent</translation>
    </message>
    <message>
        <source>Sticky temporário</source>
        <translation>Temporary Sticky</translation>
    </message>
    <message>
        <source>Tags recolhidas</source>
        <translation>Compact Tags</translation>
    </message>
    <message>
        <source>Ocultar concluídas</source>
        <translation>Hide Done</translation>
    </message>
    <message>
        <source>Ordenar lista</source>
        <translation>Sort List</translation>
    </message>
    <message>
        <source>Expandir</source>
        <translation>Expand</translation>
    </message>
    <message>
        <source>Recolher</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>Compartilhar…</source>
        <translation>Share…</translation>
    </message>
    <message>
        <source>Abrir na janela principal</source>
        <translation>Open in Main Window</translation>
    </message>
    <message>
        <source>Cor</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Fonte</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Tamanho do texto</source>
        <translation>Text Size</translation>
    </message>
    <message>
        <source>Apagar sticky</source>
        <translation>Delete Sticky</translation>
    </message>
    <message>
        <source>Sair do sticky</source>
        <translation>Leave Sticky</translation>
    </message>
    <message>
        <source>Sair da conta</source>
        <translation>Sign Out</translation>
    </message>
    <message>
        <source>Novo sticky</source>
        <translation>New Sticky</translation>
    </message>
    <message>
        <source>Novo Board</source>
        <translation>New Board</translation>
    </message>
    <message>
        <source>Novo projeto</source>
        <translation>New Project</translation>
    </message>
    <message>
        <source>Nova reunião</source>
        <translation>New Meeting</translation>
    </message>
    <message>
        <source>Abrir…</source>
        <translation>Open…</translation>
    </message>
    <message>
        <source>Janela principal</source>
        <translation>Main Window</translation>
    </message>
    <message>
        <source>Mapa da equipe</source>
        <translation>Team Map</translation>
    </message>
    <message>
        <source>Desfazer apagar sticky</source>
        <translation>Undo Delete Sticky</translation>
    </message>
    <message>
        <source>Mostrar seções</source>
        <translation>Show Sections</translation>
    </message>
    <message>
        <source>Mostrar autoria</source>
        <translation>Show Authorship</translation>
    </message>
    <message>
        <source>Mostrar quem escreveu</source>
        <translation>Show Who Wrote It</translation>
    </message>
    <message>
        <source>Atalhos de teclado</source>
        <translation>Keyboard Shortcuts</translation>
    </message>
    <message>
        <source>Arquivo</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Editar</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Visualizar</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Nota</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Ajuda</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Encerrar</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>MigrationMessage</name>
    <message>
        <source>Agora não</source>
        <translation>Not now</translation>
    </message>
</context>
<context>
    <name>MigrationPreview</name>
    <message>
        <source>PRÉVIA DO STICKY DO PROJETO</source>
        <translation>PREVIEW OF THE PROJECT STICKY</translation>
    </message>
</context>
<context>
    <name>MigrationReview</name>
    <message>
        <source>Sem projeto</source>
        <translation>No project</translation>
    </message>
</context>
<context>
    <name>MigrationReviewView</name>
    <message>
        <source>Organizar com o Tolvar</source>
        <translation>Organize with Tolvar</translation>
    </message>
    <message>
        <source>O Tolvar lê os stickies que você pode ler, põe cada um num projeto e escreve o sticky de cada projeto. Roda em Batch, pela metade do preço, e pode levar algumas horas. Antes de gravar, você revisa tudo aqui.</source>
        <translation>Tolvar reads the stickies you can read, puts each one in a project and writes each project&apos;s sticky. It runs in Batch, at half the price, and may take a few hours. Before anything is saved, you review it all here.</translation>
    </message>
    <message>
        <source>Organizando… pode levar algumas horas</source>
        <translation>Organizing… this may take a few hours</translation>
    </message>
    <message>
        <source>Escrevendo o sticky de cada projeto. Pode fechar esta janela: quando terminar, a revisão abre aqui.</source>
        <translation>Writing each project&apos;s sticky. You can close this window: when it&apos;s done, the review opens here.</translation>
    </message>
    <message>
        <source>Lendo os stickies e escolhendo o projeto de cada um. Pode fechar esta janela: quando terminar, a revisão abre aqui.</source>
        <translation>Reading the stickies and choosing each one&apos;s project. You can close this window: when it&apos;s done, the review opens here.</translation>
    </message>
    <message>
        <source>Pronto. Os stickies estão nos projetos.</source>
        <translation>Done. The stickies are in their projects.</translation>
    </message>
    <message>
        <source>Os stickies originais não mudam. Daqui em diante, cada coisa nova vai na hora pelo escrivão.</source>
        <translation>The original stickies don&apos;t change. From now on, each new thing is filed right away by the scribe.</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Não deu para organizar.</source>
        <translation>Couldn&apos;t organize.</translation>
    </message>
    <message>
        <source>Nada foi gravado. Você pode tentar de novo.</source>
        <translation>Nothing was saved. You can try again.</translation>
    </message>
    <message>
        <source>Tentar de novo</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>“%1” não cabe em nenhum projeto de hoje.</source>
        <translation>“%1” doesn&apos;t fit any current project.</translation>
    </message>
    <message>
        <source>“%1” e mais %2 não cabem em nenhum projeto de hoje.</source>
        <translation>“%1” and %2 more don&apos;t fit any current project.</translation>
    </message>
    <message>
        <source>o que o escrivão pôs aqui, com o motivo</source>
        <translation>what the scribe put here, and why</translation>
    </message>
    <message>
        <source>Sem projeto</source>
        <translation>No project</translation>
    </message>
    <message>
        <source>ficam soltos, como estão hoje</source>
        <translation>stay loose, as they are today</translation>
    </message>
    <message>
        <source>Projeto novo sugerido: %1.</source>
        <translation>Suggested new project: %1.</translation>
    </message>
</context>
<context>
    <name>ModeSegments</name>
    <message>
        <source>Visualização</source>
        <translation>View</translation>
    </message>
</context>
<context>
    <name>MotherRow</name>
    <message>
        <source>já era o índice do projeto: vira o sticky do projeto</source>
        <translation>already the project&apos;s index: becomes the project sticky</translation>
    </message>
    <message>
        <source>sticky do projeto</source>
        <translation>project sticky</translation>
    </message>
</context>
<context>
    <name>NavigationRow</name>
    <message>
        <source>Voltar</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Avançar</source>
        <translation>Forward</translation>
    </message>
</context>
<context>
    <name>NewProjectCard</name>
    <message>
        <source>Criar</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Juntar com…</source>
        <translation>Merge with…</translation>
    </message>
    <message>
        <source>Deixar solto</source>
        <translation>Leave loose</translation>
    </message>
</context>
<context>
    <name>NoteFooter</name>
    <message>
        <source>%1 de %2</source>
        <comment>Sticky footer: tasks done of total</comment>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>Claude editou agora</source>
        <comment>Sticky footer: Claude (the AI) made the last change just now</comment>
        <translation>Claude edited just now</translation>
    </message>
    <message>
        <source>editado agora</source>
        <translation>edited just now</translation>
    </message>
    <message>
        <source>Claude editou há %1 min</source>
        <comment>Sticky footer: Claude made the last change N minutes ago</comment>
        <translation>Claude edited %1 min ago</translation>
    </message>
    <message>
        <source>editado há %1 min</source>
        <translation>edited %1 min ago</translation>
    </message>
    <message>
        <source>Claude editou há %1 h</source>
        <comment>Sticky footer: Claude made the last change N hours ago</comment>
        <translation>Claude edited %1 h ago</translation>
    </message>
    <message>
        <source>editado há %1 h</source>
        <translation>edited %1 h ago</translation>
    </message>
    <message>
        <source>Claude editou há %1 d</source>
        <comment>Sticky footer: Claude made the last change N days ago</comment>
        <translation>Claude edited %1 d ago</translation>
    </message>
    <message>
        <source>editado há %1 d</source>
        <translation>edited %1 d ago</translation>
    </message>
</context>
<context>
    <name>NoteRow</name>
    <message>
        <source>confira</source>
        <translation>check</translation>
    </message>
    <message>
        <source>Mover…</source>
        <translation>Move…</translation>
    </message>
</context>
<context>
    <name>NoteView</name>
    <message>
        <source>Sticky vazio</source>
        <translation>Empty sticky</translation>
    </message>
    <message>
        <source>Sticky: %1</source>
        <translation>Sticky: %1</translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <extracomment>Project sticky&apos;s path: team / project</extracomment>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>Sticky apagado</source>
        <translation>Sticky deleted</translation>
    </message>
    <message>
        <source>Você saiu do sticky</source>
        <translation>You left the sticky</translation>
    </message>
</context>
<context>
    <name>NoteWindow</name>
    <message>
        <source>Nota</source>
        <comment>Note window title</comment>
        <translation>Note</translation>
    </message>
</context>
<context>
    <name>NoteWindowState</name>
    <message>
        <source>Sticky apagado</source>
        <translation>Sticky deleted</translation>
    </message>
</context>
<context>
    <name>Palette</name>
    <message>
        <source>Grafite</source>
        <comment>Note color name</comment>
        <translation>Graphite</translation>
    </message>
    <message>
        <source>Amarelo</source>
        <comment>Note color name</comment>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Rosa</source>
        <comment>Note color name</comment>
        <translation>Pink</translation>
    </message>
    <message>
        <source>Verde</source>
        <comment>Note color name</comment>
        <translation>Green</translation>
    </message>
    <message>
        <source>Azul</source>
        <comment>Note color name</comment>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Roxo</source>
        <comment>Note color name</comment>
        <translation>Purple</translation>
    </message>
    <message>
        <source>Cinza</source>
        <comment>Note color name</comment>
        <translation>Gray</translation>
    </message>
    <message>
        <source>Amarelo</source>
        <comment>Highlighter color</comment>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Lima</source>
        <comment>Highlighter color</comment>
        <translation>Lime</translation>
    </message>
    <message>
        <source>Verde-água</source>
        <comment>Highlighter color</comment>
        <translation>Teal</translation>
    </message>
    <message>
        <source>Azul</source>
        <comment>Highlighter color</comment>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Lilás</source>
        <comment>Highlighter color</comment>
        <translation>Lilac</translation>
    </message>
    <message>
        <source>Rosa</source>
        <comment>Highlighter color</comment>
        <translation>Pink</translation>
    </message>
    <message>
        <source>Laranja</source>
        <comment>Highlighter color</comment>
        <translation>Orange</translation>
    </message>
    <message>
        <source>Gradiente azul</source>
        <comment>Highlighter gradient</comment>
        <translation>Blue gradient</translation>
    </message>
    <message>
        <source>Gradiente roxo</source>
        <comment>Highlighter gradient</comment>
        <translation>Purple gradient</translation>
    </message>
    <message>
        <source>Gradiente rosa</source>
        <comment>Highlighter gradient</comment>
        <translation>Pink gradient</translation>
    </message>
    <message>
        <source>Gradiente laranja</source>
        <comment>Highlighter gradient</comment>
        <translation>Orange gradient</translation>
    </message>
    <message>
        <source>Gradiente petróleo</source>
        <comment>Highlighter gradient</comment>
        <translation>Petrol gradient</translation>
    </message>
    <message>
        <source>Gradiente dourado</source>
        <comment>Highlighter gradient</comment>
        <translation>Golden gradient</translation>
    </message>
</context>
<context>
    <name>PaletteRow</name>
    <message>
        <source>Paleta de cores</source>
        <translation>Color palette</translation>
    </message>
    <message>
        <source>Cor livre</source>
        <translation>Custom color</translation>
    </message>
</context>
<context>
    <name>PillView</name>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Copiar</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Mãos livres</source>
        <translation>Hands-free</translation>
    </message>
    <message>
        <source>Gravando</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>Hands-free dictation: paste now</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abrir</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Desfazer</source>
        <translation>Undo</translation>
    </message>
</context>
<context>
    <name>PinnedPane</name>
    <message>
        <source>Fixe um sticky, um Board ou um projeto pelo ⋯, pelo botão direito ou pelo Ctrl+K: ele fica no topo da lista.</source>
        <translation>Pin a sticky, a Board or a project from its ⋯ menu, with the right button or with Ctrl+K: it stays at the top of the list.</translation>
    </message>
</context>
<context>
    <name>PresenceAvatars</name>
    <message>
        <source>%1 está nesta nota</source>
        <translation>%1 is in this note</translation>
    </message>
    <message>
        <source>%1 estão nesta nota</source>
        <comment>Several collaborators, comma-separated, are in this note</comment>
        <translation>%1 are in this note</translation>
    </message>
</context>
<context>
    <name>ProjectActions</name>
    <message>
        <source>O Claude atualiza o sticky do projeto agora</source>
        <translation>Claude updates the project sticky now</translation>
    </message>
    <message>
        <source>Atualizar agora</source>
        <translation>Update now</translation>
    </message>
</context>
<context>
    <name>ProjectTitle</name>
    <message>
        <source>Projeto</source>
        <translation>Project</translation>
    </message>
</context>
<context>
    <name>ProjectUnavailableView</name>
    <message>
        <source>Tentar de novo</source>
        <translation>Try again</translation>
    </message>
</context>
<context>
    <name>Prompts</name>
    <message>
        <source>Não deu certo</source>
        <translation>That didn’t work</translation>
    </message>
    <message>
        <source>Sticky no projeto</source>
        <translation>Sticky in the project</translation>
    </message>
    <message>
        <source>Ele some para todas as pessoas do projeto. Os stickies continuam com cada uma.</source>
        <translation>It disappears for everyone in the project. Each person keeps their stickies.</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Apagar projeto</source>
        <translation>Delete project</translation>
    </message>
</context>
<context>
    <name>RecorderRow</name>
    <message>
        <source>Restaurar padrão</source>
        <translation>Restore default</translation>
    </message>
</context>
<context>
    <name>ReviewFace</name>
    <message>
        <source>Revisão da migração</source>
        <translation>Migration review</translation>
    </message>
    <message>
        <source>aparece uma vez só, antes de aplicar</source>
        <translation>shown only once, before applying</translation>
    </message>
    <message>
        <source>Os stickies originais não mudam.</source>
        <translation>The original stickies don&apos;t change.</translation>
    </message>
    <message>
        <source>Aplicar</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>PROJETOS</source>
        <translation>PROJECTS</translation>
    </message>
    <message>
        <source>SUGERIDOS</source>
        <translation>SUGGESTED</translation>
    </message>
    <message>
        <source>novo</source>
        <translation>new</translation>
    </message>
    <message>
        <source>Sem projeto</source>
        <translation>No project</translation>
    </message>
    <message>
        <source>Nenhum sticky aqui.</source>
        <translation>No stickies here.</translation>
    </message>
</context>
<context>
    <name>SearchPane</name>
    <message>
        <source>Buscar</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Limpar a busca</source>
        <translation>Clear Search</translation>
    </message>
    <message>
        <source>Sem conexão: buscando só nos títulos</source>
        <translation>Offline: searching titles only</translation>
    </message>
    <message>
        <source>Nada encontrado.</source>
        <translation>Nothing found.</translation>
    </message>
    <message>
        <source>Buscar em tudo</source>
        <translation>Search Everywhere</translation>
    </message>
</context>
<context>
    <name>SelectionPill</name>
    <message>
        <source>Formatar seleção</source>
        <translation>Format selection</translation>
    </message>
</context>
<context>
    <name>SendToClaudePlan</name>
    <message>
        <source>Conectado</source>
        <extracomment>The state of the assistant&apos;s executor on this computer</extracomment>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Desconectado</source>
        <translation>Disconnected</translation>
    </message>
</context>
<context>
    <name>SendToClaudeSheetView</name>
    <message>
        <source>Esperando você</source>
        <translation>Waiting for you</translation>
    </message>
    <message>
        <source>Para onde</source>
        <translation>Where to</translation>
    </message>
    <message>
        <source>Nenhum projeto ainda. Os projetos vêm do projects.yaml do executor.</source>
        <translation>No projects yet. Projects come from the executor&apos;s projects.yaml.</translation>
    </message>
    <message>
        <source>O que o Claude pode fazer</source>
        <translation>What Claude may do</translation>
    </message>
    <message>
        <source>Ler este sticky</source>
        <translation>Read this sticky</translation>
    </message>
    <message>
        <source>Editar o código do projeto</source>
        <translation>Edit the project&apos;s code</translation>
    </message>
    <message>
        <source>Publicar só depois que eu aprovar</source>
        <translation>Publish only after I approve</translation>
    </message>
    <message>
        <source>Sempre ligado. Mudar o que está no ar é decisão sua.</source>
        <translation>Always on. Changing what is live is your decision.</translation>
    </message>
    <message>
        <source>O Claude vai receber</source>
        <translation>Claude will receive</translation>
    </message>
    <message>
        <source>Mandar</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Com o Claude</source>
        <translation>With Claude</translation>
    </message>
    <message>
        <source>Abrir no app Claude</source>
        <translation>Open in the Claude app</translation>
    </message>
    <message>
        <source>pelo executor do Tolvar neste computador</source>
        <translation>by the Tolvar executor on this computer</translation>
    </message>
</context>
<context>
    <name>ShareSheet</name>
    <message>
        <source>nome@exemplo.com</source>
        <translation>name@example.com</translation>
    </message>
    <message>
        <source>Digite um email válido, como nome@exemplo.com.</source>
        <translation>Enter a valid email, like name@example.com.</translation>
    </message>
    <message>
        <source>%1 (você)</source>
        <translation>%1 (you)</translation>
    </message>
    <message>
        <source>Remover</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Convite enviado</source>
        <translation>Invitation sent</translation>
    </message>
    <message>
        <source>Cancelar convite</source>
        <translation>Cancel invitation</translation>
    </message>
    <message>
        <source>Cancelar o convite de %1</source>
        <translation>Cancel the invitation of %1</translation>
    </message>
    <message>
        <source>Compartilhar sticky</source>
        <translation>Share sticky</translation>
    </message>
    <message>
        <source>Email de quem vai editar junto</source>
        <translation>Email of who will edit with you</translation>
    </message>
    <message>
        <source>Este sticky não existe mais.</source>
        <translation>This sticky no longer exists.</translation>
    </message>
    <message>
        <source>Este sticky ainda não chegou ao servidor. Ele sobe assim que a conexão voltar.</source>
        <translation>This sticky hasn&apos;t reached the server yet. It goes up as soon as the connection is back.</translation>
    </message>
    <message>
        <source>Só você neste sticky por enquanto. Quem você convidar edita junto, ao vivo.</source>
        <translation>Only you in this sticky for now. Whoever you invite edits with you, live.</translation>
    </message>
    <message>
        <source>Criou o sticky</source>
        <translation>Created the sticky</translation>
    </message>
    <message>
        <source>Remover %1 do sticky</source>
        <translation>Remove %1 from the sticky</translation>
    </message>
    <message>
        <source>Convidar %1</source>
        <translation>Invite %1</translation>
    </message>
    <message>
        <source>Compartilhar projeto</source>
        <translation>Share project</translation>
    </message>
    <message>
        <source>Email de quem vai entrar no projeto</source>
        <translation>Email of who will join the project</translation>
    </message>
    <message>
        <source>Este projeto não existe mais.</source>
        <translation>This project no longer exists.</translation>
    </message>
    <message>
        <source>Só você neste projeto. Quem você convidar vê os stickies dele e edita junto.</source>
        <translation>Only you in this project. Whoever you invite sees its stickies and edits with you.</translation>
    </message>
    <message>
        <source>Criou o projeto</source>
        <translation>Created the project</translation>
    </message>
    <message>
        <source>Remover %1 do projeto</source>
        <translation>Remove %1 from the project</translation>
    </message>
</context>
<context>
    <name>ShareSheetView</name>
    <message>
        <source>Convidar</source>
        <translation>Invite</translation>
    </message>
    <message>
        <source>Erro: %1</source>
        <translation>Error: %1</translation>
    </message>
    <message>
        <source>Recentes</source>
        <translation>Recent</translation>
    </message>
</context>
<context>
    <name>ShortcutsView</name>
    <message>
        <source>Stickies</source>
        <translation>Stickies</translation>
    </message>
    <message>
        <source>Novo sticky</source>
        <translation>New sticky</translation>
    </message>
    <message>
        <source>Novo Board</source>
        <translation>New Board</translation>
    </message>
    <message>
        <source>Abrir sticky, Board, projeto ou ação</source>
        <translation>Open a sticky, Board, project or action</translation>
    </message>
    <message>
        <source>Janela principal</source>
        <translation>Main window</translation>
    </message>
    <message>
        <source>Fechar o sticky (continua na lista da janela principal)</source>
        <translation>Close the sticky (it stays in the main window’s list)</translation>
    </message>
    <message>
        <source>Recolher ou expandir</source>
        <translation>Collapse or expand</translation>
    </message>
    <message>
        <source>Flutuar por cima</source>
        <translation>Float on top</translation>
    </message>
    <message>
        <source>Translúcida</source>
        <translation>Translucent</translation>
    </message>
    <message>
        <source>Mostrar seções</source>
        <translation>Show sections</translation>
    </message>
    <message>
        <source>Mostrar autoria</source>
        <translation>Show authorship</translation>
    </message>
    <message>
        <source>Compartilhar</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>Apagar sticky</source>
        <translation>Delete sticky</translation>
    </message>
    <message>
        <source>Desfazer apagar sticky</source>
        <translation>Undo delete sticky</translation>
    </message>
    <message>
        <source>Ctrl ao arrastar</source>
        <comment>Keys column in the shortcuts window: keep the symbols</comment>
        <translation>Ctrl while dragging</translation>
    </message>
    <message>
        <source>Mover sem encaixar nos outros stickies</source>
        <translation>Move without snapping to other stickies</translation>
    </message>
    <message>
        <source>Nova aba</source>
        <translation>New tab</translation>
    </message>
    <message>
        <source>Fechar a aba</source>
        <translation>Close the tab</translation>
    </message>
    <message>
        <source>Próxima aba e aba anterior</source>
        <translation>Next and previous tab</translation>
    </message>
    <message>
        <source>Ir para a aba</source>
        <translation>Go to tab</translation>
    </message>
    <message>
        <source>Voltar e avançar na aba</source>
        <translation>Back and forward in the tab</translation>
    </message>
    <message>
        <source>Mostrar ou ocultar a lista</source>
        <translation>Show or hide the list</translation>
    </message>
    <message>
        <source>Ctrl ao clicar</source>
        <comment>Keys column in the shortcuts window: keep the symbols</comment>
        <translation>Ctrl-click</translation>
    </message>
    <message>
        <source>Abrir em aba nova</source>
        <translation>Open in a new tab</translation>
    </message>
    <message>
        <source>Shift ao clicar</source>
        <comment>Keys column in the shortcuts window: keep the symbols</comment>
        <translation>Shift-click</translation>
    </message>
    <message>
        <source>Abrir o sticky solto</source>
        <translation>Open as a loose sticky</translation>
    </message>
    <message>
        <source>Texto</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Negrito</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>Itálico</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>Sublinhado</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Marca-texto</source>
        <translation>Highlighter</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Desfazer e refazer</source>
        <translation>Undo and redo</translation>
    </message>
    <message>
        <source>Quebra de linha no mesmo bloco</source>
        <translation>Line break in the same block</translation>
    </message>
    <message>
        <source>Esconder a pílula de formatação</source>
        <translation>Hide the formatting pill</translation>
    </message>
    <message>
        <source>Buscar no sticky</source>
        <translation>Find in the sticky</translation>
    </message>
    <message>
        <source>Próximo e anterior resultado da busca</source>
        <translation>Next and previous search result</translation>
    </message>
    <message>
        <source>Inserir</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Lembrete no bloco</source>
        <translation>Reminder on the block</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Mencionar alguém</source>
        <translation>Mention someone</translation>
    </message>
    <message>
        <source>Ctrl+3  ou  [[</source>
        <comment>Keys column in the shortcuts window: keep the symbols</comment>
        <translation>Ctrl+3  or  [[</translation>
    </message>
    <message>
        <source>Referenciar outro sticky</source>
        <translation>Link to another sticky</translation>
    </message>
    <message>
        <source>Ctrl+E  ou  &gt;&gt; espaço</source>
        <comment>Keys column in the shortcuts window: keep the symbols</comment>
        <translation>Ctrl+E  or  &gt;&gt; space</translation>
    </message>
    <message>
        <source>Área recolhível</source>
        <translation>Collapsible area</translation>
    </message>
    <message>
        <source>Gravar alinhamento</source>
        <translation>Record an alignment</translation>
    </message>
    <message>
        <source>Digitando no começo da linha</source>
        <translation>Typing at the start of a line</translation>
    </message>
    <message>
        <source>Títulos</source>
        <translation>Headings</translation>
    </message>
    <message>
        <source>-  ou  *</source>
        <comment>Keys column in the shortcuts window: keep the symbols</comment>
        <translation>-  or  *</translation>
    </message>
    <message>
        <source>Lista</source>
        <translation>List</translation>
    </message>
    <message>
        <source>Lista numerada</source>
        <translation>Numbered list</translation>
    </message>
    <message>
        <source>Checklist</source>
        <translation>Checklist</translation>
    </message>
    <message>
        <source>Citação</source>
        <translation>Quote</translation>
    </message>
    <message>
        <source>Bloco de código</source>
        <translation>Code block</translation>
    </message>
    <message>
        <source>Linha divisória</source>
        <translation>Divider</translation>
    </message>
    <message>
        <source>Sem atalho</source>
        <translation>No shortcut</translation>
    </message>
    <message>
        <source>Copiloto</source>
        <translation>Copilot</translation>
    </message>
    <message>
        <source>Ligar ou parar a conversa</source>
        <translation>Start or stop the conversation</translation>
    </message>
    <message>
        <source>Esconder ou mostrar o painel</source>
        <translation>Hide or show the panel</translation>
    </message>
    <message>
        <source>Atalhos de teclado</source>
        <translation>Keyboard Shortcuts</translation>
    </message>
</context>
<context>
    <name>SidebarFooter</name>
    <message>
        <source>Ajuda</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Ajustes</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>SignInPage</name>
    <message>
        <source>O login acontece no navegador e volta para cá sozinho.</source>
        <translation>Signing in happens in the browser and comes back here by itself.</translation>
    </message>
    <message>
        <source>Continuar com Apple</source>
        <translation>Continue with Apple</translation>
    </message>
    <message>
        <source>Continuar com Google</source>
        <translation>Continue with Google</translation>
    </message>
    <message>
        <source>Termine o login no navegador.</source>
        <translation>Finish signing in in your browser.</translation>
    </message>
    <message>
        <source>Abrir o navegador de novo</source>
        <translation>Open the browser again</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>StatusMenu</name>
    <message numerus="yes">
        <source>Tolvar, %n convites</source>
        <comment>Menu bar icon with pending invites</comment>
        <translation>
            <numerusform>Tolvar, %n invitation</numerusform>
            <numerusform>Tolvar, %n invitations</numerusform>
        </translation>
    </message>
    <message>
        <source>Atalhos de teclado</source>
        <translation>Keyboard Shortcuts</translation>
    </message>
    <message>
        <source>Sair da conta</source>
        <translation>Sign Out</translation>
    </message>
    <message>
        <source>Encerrar o Tolvar</source>
        <translation>Quit Tolvar</translation>
    </message>
    <message>
        <source>Entrar…</source>
        <translation>Sign In…</translation>
    </message>
    <message>
        <source>Novo sticky</source>
        <translation>New Sticky</translation>
    </message>
    <message>
        <source>Copiar último ditado</source>
        <translation>Copy Last Dictation</translation>
    </message>
    <message>
        <source>Convites</source>
        <translation>Invitations</translation>
    </message>
    <message>
        <source>Aceitar</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Recusar</source>
        <translation>Decline</translation>
    </message>
    <message>
        <source>Projetos</source>
        <translation>Projects</translation>
    </message>
    <message>
        <source>Abrir</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Novo sticky aqui</source>
        <translation>New Sticky Here</translation>
    </message>
    <message>
        <source>Todos os projetos…</source>
        <translation>All Projects…</translation>
    </message>
    <message>
        <source>Janela principal</source>
        <translation>Main Window</translation>
    </message>
</context>
<context>
    <name>StickyChrome</name>
    <message>
        <source>Mostrar ou ocultar as seções</source>
        <translation>Show or hide the sections</translation>
    </message>
    <message>
        <source>Mostrar ou ocultar o lado direito</source>
        <translation>Show or hide the right side</translation>
    </message>
</context>
<context>
    <name>StickyMenu</name>
    <message>
        <source>Fonte</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Tamanho do texto</source>
        <translation>Text size</translation>
    </message>
    <message>
        <source>Ordenar lista</source>
        <translation>Sort list</translation>
    </message>
    <message>
        <source>Por status</source>
        <translation>By status</translation>
    </message>
    <message>
        <source>Por pessoa</source>
        <translation>By person</translation>
    </message>
    <message>
        <source>Translúcida</source>
        <translation>Translucent</translation>
    </message>
    <message>
        <source>Flutuar por cima</source>
        <translation>Float on top</translation>
    </message>
    <message>
        <source>Sticky temporário</source>
        <translation>Temporary sticky</translation>
    </message>
    <message>
        <source>Tags recolhidas</source>
        <translation>Collapsed tags</translation>
    </message>
    <message>
        <source>Ocultar concluídas</source>
        <translation>Hide completed</translation>
    </message>
    <message>
        <source>Mandar para o Claude…</source>
        <translation>Send to Claude…</translation>
    </message>
    <message>
        <source>Abrir na janela principal</source>
        <translation>Open in main window</translation>
    </message>
    <message>
        <source>Fechar sticky</source>
        <translation>Close sticky</translation>
    </message>
    <message>
        <source>Apagar sticky</source>
        <translation>Delete sticky</translation>
    </message>
    <message>
        <source>Sair do sticky</source>
        <translation>Leave sticky</translation>
    </message>
</context>
<context>
    <name>StickyWindow</name>
    <message>
        <source>Nota</source>
        <translation>Note</translation>
    </message>
</context>
<context>
    <name>TabContent</name>
    <message>
        <source>Sem acesso a este projeto</source>
        <translation>No access to this project</translation>
    </message>
    <message>
        <source>Não deu para abrir este projeto</source>
        <translation>This project could not be opened</translation>
    </message>
    <message>
        <source>Peça a quem é dono do projeto para convidar você.</source>
        <translation>Ask the project’s owner to invite you.</translation>
    </message>
    <message>
        <source>Voltar</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Fechar aba</source>
        <translation>Close tab</translation>
    </message>
    <message>
        <source>%1 abre um sticky, um Board ou um projeto aqui.</source>
        <translation>%1 opens a sticky, a Board or a project here.</translation>
    </message>
</context>
<context>
    <name>TabDelegate</name>
    <message>
        <source>Fechar aba</source>
        <translation>Close tab</translation>
    </message>
</context>
<context>
    <name>TabRow</name>
    <message>
        <source>Nova aba</source>
        <translation>New tab</translation>
    </message>
</context>
<context>
    <name>TabStrip</name>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Mostrar ou ocultar a lista</source>
        <translation>Show or hide the list</translation>
    </message>
    <message>
        <source>Board da equipe</source>
        <translation>Team board</translation>
    </message>
    <message>
        <source>Mostrar ou ocultar a atividade</source>
        <translation>Show or hide the activity</translation>
    </message>
    <message>
        <source>Abas abertas</source>
        <translation>Open tabs</translation>
    </message>
    <message>
        <source>Minimizar</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Maximizar</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Reunião</source>
        <translation>Meeting</translation>
    </message>
</context>
<context>
    <name>TagsScene</name>
    <message>
        <source>Em andamento</source>
        <translation>In progress</translation>
    </message>
    <message>
        <source>@Ana</source>
        <translation>@Ana</translation>
    </message>
    <message>
        <source>Urgente</source>
        <translation>Urgent</translation>
    </message>
    <message>
        <source>↗ Plano</source>
        <translation>↗ Plan</translation>
    </message>
</context>
<context>
    <name>TaskFailure</name>
    <message>
        <source>Sem conexão com o servidor.</source>
        <translation>No connection to the server.</translation>
    </message>
    <message>
        <source>Essa tarefa mudou ou foi apagada em outro lugar. A lista foi atualizada.</source>
        <translation>This task was changed or deleted elsewhere. The list was updated.</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Sem conexão. O que você escrever fica guardado e sincroniza quando a rede voltar.</source>
        <translation>Offline. What you write is kept and syncs when the network is back.</translation>
    </message>
    <message>
        <source>Expandir</source>
        <translation>Expand</translation>
    </message>
    <message>
        <source>Recolher</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>Sem conexão</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Mais opções</source>
        <translation>More options</translation>
    </message>
    <message>
        <source>Compartilhar</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>Fixar na frente</source>
        <translation>Keep in front</translation>
    </message>
    <message>
        <source>Mostrar quem escreveu</source>
        <translation>Show who wrote</translation>
    </message>
    <message>
        <source>Cor do sticky</source>
        <translation>Sticky colour</translation>
    </message>
    <message>
        <source>Flutuando por cima</source>
        <translation>Floating on top</translation>
    </message>
    <message>
        <source>Sticky temporário</source>
        <translation>Temporary sticky</translation>
    </message>
    <message>
        <source>Sticky temporário: à meia-noite saem o texto e os itens feitos; ficam os itens linkados pendentes.</source>
        <translation>Temporary sticky: at midnight its text and done items go; pending linked items stay.</translation>
    </message>
</context>
<context>
    <name>TolvarActivator</name>
    <message>
        <source>Não deu para gravar ~/.config/tolvar/env.</source>
        <translation>Could not write ~/.config/tolvar/env.</translation>
    </message>
    <message>
        <source>O executor não reiniciou (systemctl %1).</source>
        <translation>The executor did not restart (systemctl %1).</translation>
    </message>
</context>
<context>
    <name>TolvarSettingsView</name>
    <message>
        <source>Desligado</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Ajustes do Tolvar</source>
        <translation>Tolvar Settings</translation>
    </message>
</context>
<context>
    <name>TolvarSettingsWindow</name>
    <message>
        <source>Executor</source>
        <translation>Executor</translation>
    </message>
    <message>
        <source>Estado</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Versão</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Projetos</source>
        <translation>Projects</translation>
    </message>
    <message>
        <source>Na nuvem</source>
        <translation>In the cloud</translation>
    </message>
    <message>
        <source>A migração roda em Batch, pela metade do preço; o resto roda na hora. Vale a partir da próxima execução.</source>
        <translation>The migration runs in Batch, at half the price; everything else runs right away. Applies from the next run.</translation>
    </message>
    <message>
        <source>Organizar os stickies em projetos</source>
        <translation>Sort the stickies into projects</translation>
    </message>
    <message>
        <source>Uma vez: o Tolvar sugere o projeto de cada sticky e você revisa antes de aplicar.</source>
        <translation>Once: Tolvar suggests each sticky&apos;s project and you review it before applying.</translation>
    </message>
    <message>
        <source>Organizar com o Tolvar…</source>
        <translation>Sort with Tolvar…</translation>
    </message>
    <message>
        <source>Claude Code</source>
        <translation>Claude Code</translation>
    </message>
    <message>
        <source>Vale a partir da próxima sessão; a que está rodando continua como estava.</source>
        <translation>Applies from the next session; the one running stays as it was.</translation>
    </message>
    <message>
        <source>MCP</source>
        <translation>MCP</translation>
    </message>
    <message>
        <source>Só os servidores do escopo do usuário (~/.claude.json). O MCP do Tolvar fica sempre ligado.</source>
        <translation>Only the servers of the user scope (~/.claude.json). Tolvar&apos;s MCP always stays on.</translation>
    </message>
</context>
<context>
    <name>TourPage</name>
    <message>
        <source>Ctrl+N cria uma nota</source>
        <comment>Onboarding tour card title. Ctrl+N is the keyboard shortcut: keep it as is, at the start.</comment>
        <translation>Ctrl+N makes a note</translation>
    </message>
    <message>
        <source>Uma folha nova pula na tela, pronta para escrever.</source>
        <translation>A fresh sheet pops onto the screen, ready to write on.</translation>
    </message>
    <message>
        <source>Projetos, e o sticky puxado para fora</source>
        <translation>Projects, and the sticky pulled out</translation>
    </message>
    <message>
        <source>Organize os stickies em projetos na lista da janela principal. Arraste um para fora e ele fica solto na tela.</source>
        <translation>Sort your stickies into projects in the main window’s list. Drag one out and it floats free on the screen.</translation>
    </message>
    <message>
        <source>Tags, links e gráficos</source>
        <translation>Tags, links and charts</translation>
    </message>
    <message>
        <source>Status, menções, links entre notas e gráficos. Recolha as tags em pontinhos para ver só o texto.</source>
        <translation>Status, mentions, links between notes and charts. Fold the tags into dots to see just the text.</translation>
    </message>
    <message>
        <source>Pular</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>Próximo</source>
        <translation>Next</translation>
    </message>
</context>
<context>
    <name>UndoPill</name>
    <message>
        <source>Desfazer</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Traz a nota de volta</source>
        <translation>Brings the note back</translation>
    </message>
    <message>
        <source>Desfazer (Ctrl+Z)</source>
        <translation>Undo (Ctrl+Z)</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Há uma versão nova do Vellumix: %1.</source>
        <translation>A new version of Vellumix is available: %1.</translation>
    </message>
    <message>
        <source>Abrir a página de download</source>
        <translation>Open the Download Page</translation>
    </message>
    <message>
        <source>Agora não</source>
        <translation>Not Now</translation>
    </message>
    <message>
        <source>Você já tem a versão mais recente do Vellumix.</source>
        <translation>You already have the newest version of Vellumix.</translation>
    </message>
    <message>
        <source>Não foi possível verificar atualizações agora.</source>
        <translation>Could not check for updates right now.</translation>
    </message>
    <message>
        <source>Atualizações</source>
        <translation>Updates</translation>
    </message>
</context>
<context>
    <name>VoiceMenu</name>
    <message>
        <source>Voz</source>
        <translation>Voice</translation>
    </message>
    <message>
        <source>Ditar com a tecla</source>
        <translation>Dictate with the key</translation>
    </message>
    <message>
        <source>Ajustes de voz…</source>
        <translation>Voice Settings…</translation>
    </message>
</context>
<context>
    <name>VoiceSettingsView</name>
    <message>
        <source>Ajustes de voz</source>
        <translation>Voice Settings</translation>
    </message>
</context>
<context>
    <name>VoiceSettingsWindow</name>
    <message>
        <source>Outro programa está segurando esta tecla. As duas teclas brigam: feche o outro programa ou escolha outra tecla.</source>
        <translation>Another program is holding this key. The two fight over it: close the other program or choose another key.</translation>
    </message>
    <message>
        <source>Tecla em uso por outro programa</source>
        <translation>Key in use by another program</translation>
    </message>
    <message>
        <source>Indisponível nesta sessão</source>
        <translation>Unavailable in this session</translation>
    </message>
    <message>
        <source>Permitido</source>
        <translation>Allowed</translation>
    </message>
    <message>
        <source>Falta permitir</source>
        <translation>Not allowed yet</translation>
    </message>
    <message>
        <source>Abrir Ajustes</source>
        <translation>Open Settings</translation>
    </message>
    <message>
        <source>Ditado</source>
        <translation>Dictation</translation>
    </message>
    <message>
        <source>Segure a tecla e fale; soltou, cola onde está o cursor. Dois toques: ouve sem segurar, e a tecla de novo ou OK cola.</source>
        <translation>Hold the key and speak; let go and it pastes at the cursor. Double tap: it listens without holding, and the key again or OK pastes.</translation>
    </message>
    <message>
        <source>Ditar com a tecla</source>
        <translation>Dictate with the key</translation>
    </message>
    <message>
        <source>Tecla</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Enviar ao colar</source>
        <translation>Send when pasting</translation>
    </message>
    <message>
        <source>Aperta Return depois de colar, para mandar a mensagem.</source>
        <translation>Presses Return after pasting, to send the message.</translation>
    </message>
    <message>
        <source>Sem campo de texto: mandar ao Tolvar</source>
        <translation>No text field: send to Tolvar</translation>
    </message>
    <message>
        <source>O escrivão arquiva no projeto certo. Desligado, o texto fica na área de transferência.</source>
        <translation>The scribe files it in the right project. Off, the text stays on the clipboard.</translation>
    </message>
    <message>
        <source>Permissões</source>
        <translation>Permissions</translation>
    </message>
    <message>
        <source>Microfone</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>Acessibilidade (colar)</source>
        <translation>Accessibility (paste)</translation>
    </message>
    <message>
        <source>Monitoramento de entrada (tecla)</source>
        <translation>Input Monitoring (key)</translation>
    </message>
    <message>
        <source>Dicionário</source>
        <translation>Dictionary</translation>
    </message>
    <message>
        <source>As palavras vão como contexto ao Soniox e corrigem a grafia no texto final.</source>
        <translation>The words go to Soniox as context and fix the spelling of the final text.</translation>
    </message>
    <message>
        <source>Palavra ou nome</source>
        <translation>Word or name</translation>
    </message>
    <message>
        <source>Adicionar</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Remover %1</source>
        <translation>Remove %1</translation>
    </message>
</context>
<context>
    <name>WelcomePage</name>
    <message>
        <source>Tolvar</source>
        <translation>Tolvar</translation>
    </message>
    <message>
        <source>Notas de papel na sua área de trabalho, que você edita junto com quem convidar.</source>
        <translation>Paper notes on your desktop that you edit together with whoever you invite.</translation>
    </message>
    <message>
        <source>Começar</source>
        <translation>Get started</translation>
    </message>
</context>
<context>
    <name>vx::AppModel</name>
    <message>
        <source>Não deu para mudar a tarefa.</source>
        <translation>Couldn&apos;t change the task.</translation>
    </message>
    <message>
        <source>Você</source>
        <translation>You</translation>
    </message>
    <message>
        <source>Board sem título</source>
        <translation>Untitled board</translation>
    </message>
    <message>
        <source>Equipe</source>
        <translation>Team</translation>
    </message>
    <message>
        <source>Não foi possível criar este sticky no servidor.</source>
        <translation>This sticky could not be created on the server.</translation>
    </message>
    <message>
        <source>Este pedido não está mais pendente</source>
        <translation>This request is no longer pending</translation>
    </message>
    <message>
        <source>Não deu para responder ao Tolvar.</source>
        <translation>Could not answer Tolvar.</translation>
    </message>
    <message>
        <source>Novo projeto</source>
        <translation>New project</translation>
    </message>
    <message>
        <source>Novo projeto %1</source>
        <extracomment>New project name when &quot;Novo projeto&quot; is taken</extracomment>
        <translation>New project %1</translation>
    </message>
    <message>
        <source>O sticky novo ficou em Soltos. %1</source>
        <extracomment>A new sticky the server did not put in the project; then the reason</extracomment>
        <translation>The new sticky stayed in Loose. %1</translation>
    </message>
    <message>
        <source>Apagar este agregado?</source>
        <translation>Delete this aggregate?</translation>
    </message>
    <message>
        <source>Apagar o agregado “%1”?</source>
        <translation>Delete the aggregate “%1”?</translation>
    </message>
    <message>
        <source>O sticky vai para a lixeira e some de vez: o Tolvar não cria outro com esse título. Ele volta se você pedir pelo nome ao Assistente do projeto.</source>
        <translation>The sticky goes to the trash for good: Tolvar will not make another one with this title. It comes back if you ask the project Assistant for it by name.</translation>
    </message>
    <message>
        <source>Apagar</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>vx::ClaudeLaunch</name>
    <message>
        <source>Sticky vazio</source>
        <extracomment>The title of a sticky without text, in the prompt handed to Claude</extracomment>
        <translation>Empty sticky</translation>
    </message>
    <message>
        <source>O Claude está esperando a aprovação da spec</source>
        <extracomment>Why a task&apos;s Claude session cannot be reopened now</extracomment>
        <translation>Claude is waiting for the spec&apos;s approval</translation>
    </message>
    <message>
        <source>O Claude está trabalhando</source>
        <extracomment>Why a task&apos;s Claude session cannot be reopened now</extracomment>
        <translation>Claude is working</translation>
    </message>
</context>
<context>
    <name>vx::CopilotController</name>
    <message>
        <source>O microfone está na conversa. Para ditar, pare o copiloto.</source>
        <translation>The microphone is in the conversation. To dictate, stop the copilot.</translation>
    </message>
    <message>
        <source>Sem acesso a esse projeto.</source>
        <translation>No access to that project.</translation>
    </message>
    <message>
        <source>O microfone parou. A conversa até aqui fica.</source>
        <translation>The microphone stopped. The conversation so far is kept.</translation>
    </message>
    <message>
        <source>Salvando a conversa anterior…</source>
        <translation>Saving the previous conversation…</translation>
    </message>
    <message>
        <source>Salve ou descarte a conversa anterior antes de começar outra.</source>
        <translation>Save or discard the previous conversation before starting another one.</translation>
    </message>
    <message>
        <source>O microfone está no ditado. Termine o ditado para ligar a conversa.</source>
        <translation>The microphone is in use by dictation. Finish dictating to start the conversation.</translation>
    </message>
    <message>
        <source>O som do computador parou. Confira se o servidor de som ainda está rodando.</source>
        <translation>The computer&apos;s sound stopped. Check that the sound server is still running.</translation>
    </message>
    <message>
        <source>Não deu para ouvir o som do computador. Confira se há um servidor de som (PulseAudio ou PipeWire) rodando.</source>
        <translation>Couldn&apos;t hear the computer&apos;s sound. Check that a sound server (PulseAudio or PipeWire) is running.</translation>
    </message>
    <message>
        <source>Eu</source>
        <translation>Me</translation>
    </message>
    <message>
        <source>Eles</source>
        <translation>Them</translation>
    </message>
    <message>
        <source>Falante %1</source>
        <translation>Speaker %1</translation>
    </message>
    <message>
        <source>O copiloto não está respondendo. Tentando de novo…</source>
        <translation>The copilot isn&apos;t responding. Trying again…</translation>
    </message>
    <message>
        <source>O copiloto não respondeu. Tente de novo.</source>
        <translation>The copilot didn&apos;t respond. Try again.</translation>
    </message>
    <message>
        <source>Não deu para ver a tela. A captura de tela precisa de uma sessão X11 com a tela liberada.</source>
        <translation>Couldn&apos;t see the screen. Screen capture needs an X11 session with the screen available.</translation>
    </message>
    <message>
        <source>Sem conexão com o servidor. Tente de novo em instantes.</source>
        <translation>No connection to the server. Try again in a moment.</translation>
    </message>
    <message>
        <source>O Tolvar precisa do microfone. Confira se ele está ligado e liberado nas configurações de som.</source>
        <translation>Tolvar needs the microphone. Check that it is connected and allowed in the sound settings.</translation>
    </message>
    <message>
        <source>Não deu para começar a conversa.</source>
        <translation>Couldn&apos;t start the conversation.</translation>
    </message>
    <message>
        <source>Não deu para salvar a transcrição no sticky.</source>
        <translation>Couldn&apos;t save the transcript to the sticky.</translation>
    </message>
    <message>
        <source>O Tolvar não arquivou a conversa. A transcrição ficou no sticky.</source>
        <translation>Tolvar didn&apos;t file the conversation. The transcript stayed in the sticky.</translation>
    </message>
    <message>
        <source>Arquivei a conversa.</source>
        <translation>I filed the conversation.</translation>
    </message>
    <message>
        <source>A transcrição ficou no sticky da conversa.</source>
        <translation>The transcript stayed in the conversation&apos;s sticky.</translation>
    </message>
</context>
<context>
    <name>vx::CopilotHotKeyRow</name>
    <message>
        <source>Ligar ou parar a conversa</source>
        <translation>Start or stop the conversation</translation>
    </message>
    <message>
        <source>Esconder ou mostrar o painel</source>
        <translation>Hide or show the panel</translation>
    </message>
    <message>
        <source>Pressione o atalho…</source>
        <translation>Press the shortcut…</translation>
    </message>
    <message>
        <source>Sem atalho</source>
        <translation>No shortcut</translation>
    </message>
    <message>
        <source>Use Ctrl, Alt ou Super junto com a tecla.</source>
        <translation>Use Ctrl, Alt or Super with the key.</translation>
    </message>
    <message>
        <source>Já é o outro atalho do copiloto.</source>
        <translation>That is already the copilot&apos;s other shortcut.</translation>
    </message>
    <message>
        <source>O menu do Tolvar já usa esse atalho.</source>
        <translation>Tolvar&apos;s menu already uses this shortcut.</translation>
    </message>
    <message>
        <source>Esse atalho já é usado por outro app.</source>
        <translation>Another app already uses this shortcut.</translation>
    </message>
    <message>
        <source>Clique e pressione o atalho novo. Esc cancela, Delete tira o atalho.</source>
        <translation>Click and press the new shortcut. Esc cancels, Delete removes the shortcut.</translation>
    </message>
</context>
<context>
    <name>vx::CopilotHotKeysSection</name>
    <message>
        <source>Copiloto</source>
        <translation>Copilot</translation>
    </message>
    <message>
        <source>Valem em qualquer app. O de esconder só funciona com o copiloto ligado.</source>
        <translation>They work in any app. The hide shortcut only works while the copilot is on.</translation>
    </message>
</context>
<context>
    <name>vx::HoldKeyPicker</name>
    <message>
        <source>%1 (não funciona neste teclado)</source>
        <translation>%1 (doesn&apos;t work on this keyboard)</translation>
    </message>
    <message>
        <source>Aperte até 3 teclas…</source>
        <translation>Press up to 3 keys…</translation>
    </message>
    <message>
        <source>Segure %1 para ditar. Um toque rápido ou um atalho com ela não envia nada.</source>
        <translation>Hold %1 to dictate. A quick tap or a shortcut with it sends nothing.</translation>
    </message>
</context>
<context>
    <name>vx::LibrarySidebarView</name>
    <message>
        <source>Todos os projetos</source>
        <translation>All projects</translation>
    </message>
    <message>
        <source>Só %1</source>
        <extracomment>The scope toggle that narrows the list to one project; %1 is its name.</extracomment>
        <translation>Only %1</translation>
    </message>
    <message>
        <source>Sair da conta</source>
        <translation>Sign Out</translation>
    </message>
    <message>
        <source>Abrir em aba nova</source>
        <translation>Open in New Tab</translation>
    </message>
    <message>
        <source>Apagar agregado</source>
        <translation>Delete Aggregate</translation>
    </message>
    <message>
        <source>Só em “%1”</source>
        <extracomment>Under the search field: the search looks only in the board or project of the active tab, %1 its name.</extracomment>
        <translation>Only in “%1”</translation>
    </message>
</context>
<context>
    <name>vx::MigrationModel</name>
    <message>
        <source>Não deu para falar com o servidor.</source>
        <translation>Couldn&apos;t reach the server.</translation>
    </message>
    <message>
        <source>Não deu para começar. Tente de novo.</source>
        <translation>Couldn&apos;t start. Try again.</translation>
    </message>
    <message>
        <source>Não deu para aplicar. Tente de novo.</source>
        <translation>Couldn&apos;t apply. Try again.</translation>
    </message>
</context>
<context>
    <name>vx::MigrationReviewViewModel</name>
    <message>
        <source>Sem título</source>
        <translation>Untitled</translation>
    </message>
</context>
<context>
    <name>vx::NoteFiling</name>
    <message>
        <source>Arquivando em %1…</source>
        <extracomment>Drop toast: filing a sticky into a project</extracomment>
        <translation>Filing into %1…</translation>
    </message>
    <message>
        <source>Arquivado em %1</source>
        <extracomment>Drop toast: the sticky is in the project</extracomment>
        <translation>Filed in %1</translation>
    </message>
    <message>
        <source>Não deu para organizar.</source>
        <translation>Couldn&apos;t organize it.</translation>
    </message>
    <message>
        <source>Não deu para arquivar em %1.</source>
        <extracomment>Drop toast: the server refused the move</extracomment>
        <translation>Couldn&apos;t file it in %1.</translation>
    </message>
    <message>
        <source>Desfeito.</source>
        <translation>Undone.</translation>
    </message>
    <message>
        <source>Desfeito. 1 ficou porque alguém editou depois.</source>
        <translation>Undone. 1 stayed because someone edited it afterwards.</translation>
    </message>
    <message>
        <source>Desfeito. %1 ficaram porque alguém editou depois.</source>
        <extracomment>Drop toast: undone, some blocks kept</extracomment>
        <translation>Undone. %1 stayed because someone edited them afterwards.</translation>
    </message>
    <message>
        <source>Não deu para desfazer.</source>
        <translation>Couldn&apos;t undo it.</translation>
    </message>
    <message>
        <source>Agora mais 1 pessoa vê este sticky.</source>
        <translation>1 more person can now see this sticky.</translation>
    </message>
    <message>
        <source>Agora mais %1 pessoas veem este sticky.</source>
        <extracomment>After moving a sticky into a shared project</extracomment>
        <translation>%1 more people can now see this sticky.</translation>
    </message>
    <message>
        <source>Limite diário do escrivão atingido. Volta amanhã.</source>
        <translation>The scribe’s daily limit was reached. Come back tomorrow.</translation>
    </message>
</context>
<context>
    <name>vx::OnboardingModel</name>
    <message>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>Entrar no Tolvar</source>
        <translation>Sign in to Tolvar</translation>
    </message>
    <message>
        <source>Boas-vindas ao Tolvar</source>
        <translation>Welcome to Tolvar</translation>
    </message>
</context>
<context>
    <name>vx::PendingInvite</name>
    <message>
        <source>Sem título</source>
        <comment>Invite to a note or folder without a title</comment>
        <translation>Untitled</translation>
    </message>
</context>
<context>
    <name>vx::PillViewModel</name>
    <message>
        <source>Ative a Acessibilidade para colar nos apps. Copiado.</source>
        <translation>Turn on Accessibility to paste into apps. Copied.</translation>
    </message>
    <message>
        <source>Sem campo de texto. Copiado.</source>
        <translation>No text field. Copied.</translation>
    </message>
    <message>
        <source>Sem conexão com o Tolvar. O texto foi copiado.</source>
        <translation>No connection to Tolvar. The text was copied.</translation>
    </message>
    <message>
        <source>Sem conexão com o Tolvar. O ditado não começou.</source>
        <translation>No connection to Tolvar. Dictation didn’t start.</translation>
    </message>
    <message>
        <source>O Tolvar não recebeu. O texto foi copiado.</source>
        <translation>Tolvar didn’t get it. The text was copied.</translation>
    </message>
    <message>
        <source>Permita o microfone em Ajustes do Sistema.</source>
        <translation>Allow the microphone in System Settings.</translation>
    </message>
    <message>
        <source>Não deu para colar. O texto foi copiado.</source>
        <translation>Couldn’t paste. The text was copied.</translation>
    </message>
    <message>
        <source>Não deu para desfazer.</source>
        <translation>Couldn’t undo it.</translation>
    </message>
    <message>
        <source>O Tolvar respondeu.</source>
        <translation>Tolvar answered.</translation>
    </message>
    <message>
        <source>Na fila. O Tolvar arquiva quando der.</source>
        <translation>Queued. Tolvar will file it when it can.</translation>
    </message>
    <message>
        <source>Ative a Acessibilidade para colar nos apps</source>
        <translation>Turn on Accessibility to paste into apps</translation>
    </message>
    <message>
        <source>Enviando ao Tolvar</source>
        <translation>Sending to Tolvar</translation>
    </message>
    <message>
        <source>Finalizando</source>
        <translation>Finishing</translation>
    </message>
    <message>
        <source>Desfeito</source>
        <translation>Undone</translation>
    </message>
    <message>
        <source>No %1</source>
        <extracomment>Dictation receipt: where the Tolvar filed it (project · section)</extracomment>
        <translation>In %1</translation>
    </message>
    <message>
        <source>Nenhum microfone disponível. Conecte um e tente de novo.</source>
        <translation>No microphone available. Connect one and try again.</translation>
    </message>
</context>
<context>
    <name>vx::QuickEditorPage</name>
    <message>
        <source>Texto da nota</source>
        <translation>Note text</translation>
    </message>
</context>
<context>
    <name>vx::SendToClaudeSheet</name>
    <message>
        <source>Claude · projeto %1</source>
        <translation>Claude · project %1</translation>
    </message>
    <message>
        <source>App Claude (sessão nova) · %1</source>
        <extracomment>A destination of the tasks: a new Claude app session in the named project</extracomment>
        <translation>Claude app (new session) · %1</translation>
    </message>
    <message>
        <source>%1 · usado da última vez</source>
        <extracomment>The destination&apos;s label, for the destination used the last time</extracomment>
        <translation>%1 · used last time</translation>
    </message>
    <message>
        <source>Desconectado</source>
        <extracomment>The state of the assistant&apos;s executor on this computer</extracomment>
        <translation>Disconnected</translation>
    </message>
    <message numerus="yes">
        <source>%n tarefas abertas e o recado do sticky</source>
        <extracomment>What Claude receives: the number of open tasks and the sticky&apos;s message</extracomment>
        <translation>
            <numerusform>%n open task and the sticky&apos;s message</numerusform>
            <numerusform>%n open tasks and the sticky&apos;s message</numerusform>
        </translation>
    </message>
    <message>
        <source>O executor ainda não aparece na sua conta: as tarefas não teriam quem as receba.</source>
        <extracomment>Why the tasks cannot go to the executor: the account has no assistant to assign them to</extracomment>
        <translation>The executor does not show in your account yet: nobody would receive the tasks.</translation>
    </message>
    <message>
        <source>Nenhum aplicativo abre links do Claude neste computador.</source>
        <extracomment>Sending to the Claude app failed: no program handles its links here</extracomment>
        <translation>No application opens Claude links on this computer.</translation>
    </message>
</context>
<context>
    <name>vx::Session</name>
    <message>
        <source>Não deu para entrar com a Apple. Tente de novo.</source>
        <translation>Couldn&apos;t sign in with Apple. Please try again.</translation>
    </message>
    <message>
        <source>Não deu para entrar com o Google. Tente de novo.</source>
        <translation>Couldn&apos;t sign in with Google. Please try again.</translation>
    </message>
    <message>
        <source>Não deu para guardar a sessão no Keychain.</source>
        <translation>Couldn&apos;t save the session in the keyring.</translation>
    </message>
</context>
<context>
    <name>vx::SignInPageModel</name>
    <message>
        <source>Erro: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>Entre de novo</source>
        <translation>Sign in again</translation>
    </message>
    <message>
        <source>Entre no Tolvar</source>
        <translation>Sign in to Tolvar</translation>
    </message>
</context>
<context>
    <name>vx::TextSize</name>
    <message>
        <source>Pequeno</source>
        <comment>Text size</comment>
        <translation>Small</translation>
    </message>
    <message>
        <source>Médio</source>
        <comment>Text size</comment>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Grande</source>
        <comment>Text size</comment>
        <translation>Large</translation>
    </message>
</context>
<context>
    <name>vx::TolvarSettingsView</name>
    <message>
        <source>Conectado neste computador</source>
        <translation>Connected on this computer</translation>
    </message>
    <message>
        <source>Desconectado</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>Ativando…</source>
        <translation>Activating…</translation>
    </message>
    <message>
        <source>Ativado. O executor está conectado.</source>
        <translation>Activated. The executor is connected.</translation>
    </message>
    <message>
        <source>O executor não conectou. A chave guardada pode ser antiga.</source>
        <translation>The executor did not connect. The stored key may be old.</translation>
    </message>
    <message>
        <source>O executor não conectou. Veja o log com journalctl --user -u dev.tarno.tolvar.agent.</source>
        <translation>The executor did not connect. See its log with journalctl --user -u dev.tarno.tolvar.agent.</translation>
    </message>
    <message>
        <source>O Claude Code deste computador não tem servidores MCP.</source>
        <translation>Claude Code on this computer has no MCP servers.</translation>
    </message>
    <message>
        <source>Com o executor conectado, os servidores MCP aparecem aqui.</source>
        <translation>With the executor connected, the MCP servers show here.</translation>
    </message>
    <message>
        <source>Tarefas</source>
        <translation>Tasks</translation>
    </message>
    <message>
        <source>A chave está guardada. Falta o executor, o programa à parte que roda as sessões do Claude Code neste computador. Quando a unidade systemd de usuário dele rodar, o estado aparece no alto desta janela. Ela não está em:</source>
        <translation>The key is saved. The executor is missing: the separate program that runs Claude Code sessions on this computer. Once its systemd user unit runs, its status shows at the top of this window. The unit is not at:</translation>
    </message>
</context>
</TS>
