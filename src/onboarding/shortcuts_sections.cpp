/*
 * Builds the text of the shortcuts list: rows of a keys column and a translated description,
 * grouped in sections. Key labels come from the AppShortcuts tables through the shown() overloads
 * where a command exists there, and from combinations or plain text written here otherwise. The
 * fixed sections are built once and shared, while the copilot section is made anew from the labels
 * passed to each call. The rows are only text, so editing one changes what the user reads and
 * binds no key.
 */
#include "onboarding/shortcuts_sections.h"

#include "style/app_shortcuts.h"

#include <QCoreApplication>

namespace vx::ShortcutsSections {

namespace {

using AppShortcuts::Command;

// Looks the command up in the application's own key table, so a row made this way follows a change
// of that table without an edit here.
QString shown(Command command)
{
    return AppShortcuts::text(AppShortcuts::keys(command));
}

using Editor = AppShortcuts::EditorCommand;

// Same as the overload above, but for the editor's table. The enum type of the argument picks the
// table, which is why Command and Editor values can be mixed freely in the rows below.
QString shown(Editor command)
{
    return AppShortcuts::text(AppShortcuts::editorKeys(command));
}

// For keys given directly as a combination. Such a row follows no table, so when the real key
// changes the row must be changed here by hand. A lone key, as in the Escape row, is wrapped in
// QKeyCombination to select this overload.
QString shown(QKeyCombination combination)
{
    return AppShortcuts::text(QKeySequence(combination));
}

// Two alternatives in one keys column.
QString either(const QString &first, const QString &second)
{
    // Two spaces keep the alternatives apart, since a single label may itself contain a plus sign.
    // Labels "A" and "B" give "A  B", the same spacing as the handwritten "Ctrl+3  ou  [[" row.
    return first + QStringLiteral("  ") + second;
}

QList<ShortcutSection> build()
{
    // Sections and rows appear in the order written here. The context "ShortcutsView" and the
    // source texts form the lookup key of each translation, and so does the third argument where
    // present: changing any of them loses the existing translation until the catalogue is updated.
    // Symbols that read the same in every language, such as "[ ]", skip translation.
    // Command::closeWindow is listed twice on purpose, because the same key closes a sticky in one
    // section and a tab in the other. The tab row joins the labels of tabs 1 and 9 to stand for
    // the whole range.
    return {
        {QCoreApplication::translate("ShortcutsView", "Stickies"),
         {
             {shown(Command::newNote), QCoreApplication::translate("ShortcutsView", "Novo sticky")},
             {shown(Command::newBoard), QCoreApplication::translate("ShortcutsView", "Novo Board")},
             {shown(Command::open), QCoreApplication::translate("ShortcutsView", "Abrir sticky, Board, projeto ou ação")},
             {shown(Command::mainWindow), QCoreApplication::translate("ShortcutsView", "Janela principal")},
             {shown(Command::closeWindow), QCoreApplication::translate("ShortcutsView", "Fechar o sticky (continua na lista da janela principal)")},
             {shown(Command::toggleCollapse), QCoreApplication::translate("ShortcutsView", "Recolher ou expandir")},
             {shown(Command::toggleFloating), QCoreApplication::translate("ShortcutsView", "Flutuar por cima")},
             {shown(Command::toggleTranslucent), QCoreApplication::translate("ShortcutsView", "Translúcida")},
             {shown(Command::toggleSections), QCoreApplication::translate("ShortcutsView", "Mostrar seções")},
             {shown(Command::toggleAuthorship), QCoreApplication::translate("ShortcutsView", "Mostrar autoria")},
             {shown(Command::share), QCoreApplication::translate("ShortcutsView", "Compartilhar")},
             {shown(Command::deleteNote), QCoreApplication::translate("ShortcutsView", "Apagar sticky")},
             {shown(Command::undoDelete), QCoreApplication::translate("ShortcutsView", "Desfazer apagar sticky")},
             {QCoreApplication::translate("ShortcutsView", "Ctrl ao arrastar", "Keys column in the shortcuts window: keep the symbols"), QCoreApplication::translate("ShortcutsView", "Mover sem encaixar nos outros stickies")},
         }},
        {QCoreApplication::translate("ShortcutsView", "Janela principal"),
         {
             {shown(Command::newTab), QCoreApplication::translate("ShortcutsView", "Nova aba")},
             {shown(Command::closeWindow), QCoreApplication::translate("ShortcutsView", "Fechar a aba")},
             {either(shown(Qt::CTRL | Qt::Key_Tab), shown(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)),
              QCoreApplication::translate("ShortcutsView", "Próxima aba e aba anterior")},
             {AppShortcuts::text(AppShortcuts::tab(1)) + QStringLiteral(" … ") + AppShortcuts::text(AppShortcuts::tab(9)), QCoreApplication::translate("ShortcutsView", "Ir para a aba")},
             {either(shown(Command::tabBack), shown(Command::tabForward)), QCoreApplication::translate("ShortcutsView", "Voltar e avançar na aba")},
             {shown(Qt::CTRL | Qt::Key_Backslash), QCoreApplication::translate("ShortcutsView", "Mostrar ou ocultar a lista")},
             {QCoreApplication::translate("ShortcutsView", "Ctrl ao clicar", "Keys column in the shortcuts window: keep the symbols"), QCoreApplication::translate("ShortcutsView", "Abrir em aba nova")},
             {QCoreApplication::translate("ShortcutsView", "Shift ao clicar", "Keys column in the shortcuts window: keep the symbols"), QCoreApplication::translate("ShortcutsView", "Abrir o sticky solto")},
         }},
        {QCoreApplication::translate("ShortcutsView", "Texto"),
         {
             {shown(Editor::bold), QCoreApplication::translate("ShortcutsView", "Negrito")},
             {shown(Editor::italic), QCoreApplication::translate("ShortcutsView", "Itálico")},
             {shown(Editor::underline), QCoreApplication::translate("ShortcutsView", "Sublinhado")},
             {shown(Qt::CTRL | Qt::Key_QuoteLeft), QCoreApplication::translate("ShortcutsView", "Código")},
             {shown(Qt::CTRL | Qt::SHIFT | Qt::Key_H), QCoreApplication::translate("ShortcutsView", "Marca-texto")},
             {shown(Editor::link), QCoreApplication::translate("ShortcutsView", "Link")},
             {either(shown(Qt::CTRL | Qt::Key_Z), shown(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)), QCoreApplication::translate("ShortcutsView", "Desfazer e refazer")},
             {shown(Qt::SHIFT | Qt::Key_Return), QCoreApplication::translate("ShortcutsView", "Quebra de linha no mesmo bloco")},
             {shown(QKeyCombination(Qt::Key_Escape)), QCoreApplication::translate("ShortcutsView", "Esconder a pílula de formatação")},
             {shown(Qt::CTRL | Qt::Key_F), QCoreApplication::translate("ShortcutsView", "Buscar no sticky")},
             {either(shown(Qt::CTRL | Qt::Key_G), shown(Qt::CTRL | Qt::SHIFT | Qt::Key_G)),
              QCoreApplication::translate("ShortcutsView", "Próximo e anterior resultado da busca")},
         }},
        {QCoreApplication::translate("ShortcutsView", "Inserir"),
         {
             {shown(Editor::date), QCoreApplication::translate("ShortcutsView", "Data")},
             {shown(Qt::CTRL | Qt::Key_P), QCoreApplication::translate("ShortcutsView", "Lembrete no bloco")},
             {shown(Editor::status), QCoreApplication::translate("ShortcutsView", "Status")},
             {shown(Qt::CTRL | Qt::Key_2), QCoreApplication::translate("ShortcutsView", "Mencionar alguém")},
             {QCoreApplication::translate("ShortcutsView", "Ctrl+3  ou  [[", "Keys column in the shortcuts window: keep the symbols"), QCoreApplication::translate("ShortcutsView", "Referenciar outro sticky")},
             {QCoreApplication::translate("ShortcutsView", "Ctrl+E  ou  >> espaço", "Keys column in the shortcuts window: keep the symbols"), QCoreApplication::translate("ShortcutsView", "Área recolhível")},
             {shown(Qt::CTRL | Qt::SHIFT | Qt::Key_R), QCoreApplication::translate("ShortcutsView", "Gravar alinhamento")},
         }},
        {QCoreApplication::translate("ShortcutsView", "Digitando no começo da linha"),
         {
             {QStringLiteral("#  ##  ###"), QCoreApplication::translate("ShortcutsView", "Títulos")},
             {QCoreApplication::translate("ShortcutsView", "-  ou  *", "Keys column in the shortcuts window: keep the symbols"), QCoreApplication::translate("ShortcutsView", "Lista")},
             {QStringLiteral("1."), QCoreApplication::translate("ShortcutsView", "Lista numerada")},
             {QStringLiteral("[ ]"), QCoreApplication::translate("ShortcutsView", "Checklist")},
             {QStringLiteral(">"), QCoreApplication::translate("ShortcutsView", "Citação")},
             {QStringLiteral("```"), QCoreApplication::translate("ShortcutsView", "Bloco de código")},
             {QStringLiteral("---"), QCoreApplication::translate("ShortcutsView", "Linha divisória")},
         }},
    };
}

} // namespace

const QList<ShortcutSection> &fixed()
{
    // Initialised on the first call and alive until the program ends, so callers may keep the
    // reference. The translator has to be installed before that call: texts built earlier stay in
    // the source language, and a later language change does not reach them, unlike the copilot
    // section.
    static const QList<ShortcutSection> sections = build();
    return sections;
}

ShortcutSection copilot(const std::optional<QString> &toggle, const std::optional<QString> &hide)
{
    // Stands in only for a missing label; a label that is present but empty is shown as it is.
    // With toggle "Ctrl+K" and no hide label, the rows read "Ctrl+K" and then "Sem atalho".
    const QString none = QCoreApplication::translate("ShortcutsView", "Sem atalho");
    return {QCoreApplication::translate("ShortcutsView", "Copiloto"),
            {
                {toggle.value_or(none), QCoreApplication::translate("ShortcutsView", "Ligar ou parar a conversa")},
                {hide.value_or(none), QCoreApplication::translate("ShortcutsView", "Esconder ou mostrar o painel")},
            }};
}

} // namespace vx::ShortcutsSections
