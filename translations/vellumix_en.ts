<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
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
    <name>Faces</name>
    <message>
        <source>+%1</source>
        <translation>+%1</translation>
    </message>
</context>
<context>
    <name>FirstNotePage</name>
    <message>
        <source>Sua primeira nota</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Escolha a cor do papel. Dá para trocar depois, na bolinha da barra da nota.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cor da nota</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Começar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImageOverlay</name>
    <message>
        <source>Imagem em tamanho grande</source>
        <translation>Enlarged image</translation>
    </message>
</context>
<context>
    <name>ModeSegments</name>
    <message>
        <source>Visualização</source>
        <translation type="unfinished"></translation>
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
    <name>SignInPage</name>
    <message>
        <source>O login acontece no navegador e volta para cá sozinho.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continuar com Apple</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continuar com Google</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Termine o login no navegador.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abrir o navegador de novo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation type="unfinished"></translation>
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
</context>
<context>
    <name>TagsScene</name>
    <message>
        <source>Em andamento</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>@Ana</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Urgente</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>↗ Plano</source>
        <translation type="unfinished"></translation>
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
    <name>TourPage</name>
    <message>
        <source>⌘N cria uma nota</source>
        <comment>Onboarding tour card title. ⌘N is the keyboard shortcut (Command-N): keep it as is, at the start.</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uma folha nova pula na tela, pronta para escrever.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projetos, e o sticky puxado para fora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Organize os stickies em projetos na lista da janela principal. Arraste um para fora e ele fica solto na tela.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tags, links e gráficos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status, menções, links entre notas e gráficos. Recolha as tags em pontinhos para ver só o texto.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pular</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Próximo</source>
        <translation type="unfinished"></translation>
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
    <name>WelcomePage</name>
    <message>
        <source>Tolvar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notas de papel no seu Mac, que você edita junto com quem convidar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Começar</source>
        <translation type="unfinished"></translation>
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
</context>
<context>
    <name>vx::OnboardingModel</name>
    <message>
        <source>Página %1 de %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entrar no Tolvar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Boas-vindas ao Tolvar</source>
        <translation type="unfinished"></translation>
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
    <name>vx::QuickEditorPage</name>
    <message>
        <source>Texto da nota</source>
        <translation>Note text</translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entre de novo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entre no Tolvar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vx::StatusItem</name>
    <message>
        <source>Sair do Vellumix</source>
        <translation>Quit Vellumix</translation>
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
</TS>
