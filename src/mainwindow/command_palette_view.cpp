/*
 * Builds what the palette card shows from the palette's model, and turns keys and clicks into
 * calls on that model. Nothing is cached: rows() puts the whole list together at each read, and
 * the model's signals, passed on as queryChanged and rowsChanged, tell the card when to read
 * again. The item actions of the selection replace the results while showingActions() holds, and
 * the banner and the empty text give way with them. The model is held by a weak pointer, so once
 * it is gone the view reads as empty and takes no input.
 */
#include "mainwindow/command_palette_view.h"

#include "mainwindow/item_icon_face.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QVariantMap>

namespace vx {

namespace {

// A sticky leaves the switch for the last return, which so also serves a kind outside the enum.
QString kindLabel(const PaletteEntry::Target &target)
{
    if (!target.isItem()) {
        return QCoreApplication::translate("CommandPalette", "Ação");
    }
    switch (target.item.kind) {
    case TabItem::Kind::board:
        return QCoreApplication::translate("CommandPalette", "Board");
    case TabItem::Kind::project:
        return QCoreApplication::translate("CommandPalette", "Projeto");
    case TabItem::Kind::sticky:
        break;
    }
    return QCoreApplication::translate("CommandPalette", "Sticky");
}

// The snippet as rich text, the matched parts in bold; empty for a project
// hit or an entry without one.
QString snippetText(const PaletteEntry &entry)
{
    if (!entry.snippet || entry.snippet->kind == QStringLiteral("project")) {
        return {};
    }
    QString out;
    for (const SnippetPart &part : entry.snippet->snippetParts()) {
        // Escaping comes before the bold tags, so that only the tags added here act as markup: a
        // marked "a<b" becomes "<b>a&lt;b</b>".
        const QString text = part.text.toHtmlEscaped();
        out += part.marked ? QStringLiteral("<b>%1</b>").arg(text) : text;
    }
    return out;
}

// A header row carries every field a row has, empty, so that the row's
// bindings read strings and never undefined.
QVariantMap header(const QString &title)
{
    return {{QStringLiteral("kind"), static_cast<int>(CommandPaletteView::RowKind::Header)},
            {QStringLiteral("title"), title},
            {QStringLiteral("context"), QString()},
            {QStringLiteral("label"), QString()},
            {QStringLiteral("symbol"), QString()},
            {QStringLiteral("dot"), QColor(Qt::transparent)},
            {QStringLiteral("snippet"), QString()},
            {QStringLiteral("selected"), false},
            {QStringLiteral("index"), -1}};
}

} // namespace

CommandPaletteView::CommandPaletteView(CommandPaletteModel &model, QObject *parent) : QObject(parent), m_model(&model)
{
    connect(&model, &CommandPaletteModel::queryChanged, this, &CommandPaletteView::queryChanged);
    // The four signals share one signature, which lets a single list hold them. Selection and
    // actions count as row changes because the "selected" flags and the choice between results and
    // actions are part of rows(). A new query alone does not signal rows; they follow when the
    // model reports its results.
    for (auto signal : {&CommandPaletteModel::selectionChanged, &CommandPaletteModel::itemActionsChanged,
                        &CommandPaletteModel::actionSelectionChanged, &CommandPaletteModel::resultsChanged}) {
        connect(&model, signal, this, &CommandPaletteView::rowsChanged);
    }
}

void CommandPaletteView::setQuery(const QString &query)
{
    if (m_model) {
        m_model->setQuery(query);
    }
}

bool CommandPaletteView::linkMode() const
{
    // The property is declared constant, as are the texts derived from it, so bindings do not
    // follow a later change: the mode has to stay the same for the view's life.
    return m_model && m_model->mode() == CommandPaletteModel::Mode::link;
}

QString CommandPaletteView::placeholder() const
{
    return linkMode() ? QCoreApplication::translate("CommandPalette", "Vincular um sticky…")
                      : QCoreApplication::translate("CommandPalette", "Abrir sticky, Board, projeto ou ação…");
}

QString CommandPaletteView::symbol(PaletteAction action)
{
    switch (action) {
    case PaletteAction::newSticky:
        return QStringLiteral("plus");
    case PaletteAction::newBoard:
        return QStringLiteral("rectangle.3.group");
    case PaletteAction::newProject:
        return QStringLiteral("folder");
    case PaletteAction::captures:
        return QStringLiteral("plus.circle");
    case PaletteAction::teamMap:
        return QStringLiteral("house");
    }
    return {};
}

bool CommandPaletteView::showingActions() const
{
    // Both conditions matter to the callers: after true they dereference itemActions() and
    // selected() without checking again, and clickAction() needs the selection to be an item,
    // which an app action in the results is not.
    if (!m_model || !m_model->itemActions()) {
        return false;
    }
    const std::optional<PaletteEntry> selected = m_model->selected();
    return selected && selected->target.isItem();
}

QVariantList CommandPaletteView::rows() const
{
    QVariantList out;
    if (!m_model) {
        return out;
    }
    // The title of the selected item heads its actions, so the user still sees what they will act
    // on.
    if (showingActions()) {
        out.append(header(m_model->selected()->title));
        int index = 0;
        for (PaletteItemAction action : *m_model->itemActions()) {
            QString glyph;
            if (action == PaletteItemAction::openInNewTab) {
                glyph = QStringLiteral("Ctrl+↵");
            } else if (action == PaletteItemAction::openLoose) {
                glyph = QStringLiteral("Alt+↵");
            }
            out.append(QVariantMap{{QStringLiteral("kind"), static_cast<int>(RowKind::Action)},
                                   {QStringLiteral("title"), title(action)},
                                   {QStringLiteral("label"), glyph},
                                   {QStringLiteral("selected"), index == m_model->actionSelection()},
                                   {QStringLiteral("index"), index}});
            ++index;
        }
        return out;
    }
    const std::optional<PaletteEntry> selected = m_model->selected();
    // Counts entries only and runs on across the sections, so it matches the model's flat list.
    // Two titled sections of 2 and 3 entries give seven rows: headers at rows 0 and 3, and entries
    // with the indexes 0, 1 and then 2, 3, 4.
    int index = 0;
    for (const PaletteSection &section : m_model->sections()) {
        // An untitled section adds its entries without a header row.
        if (!section.title.isEmpty()) {
            out.append(header(section.title));
        }
        for (const PaletteEntry &entry : section.entries) {
            QString symbolName;
            // Stays an invalid colour for an app action, which has a symbol and no dot.
            QColor dot;
            if (entry.target.isItem()) {
                const ItemIconFace face = itemIconFace(entry.target.item, entry.color);
                symbolName = face.symbol;
                dot = face.dot;
            } else {
                symbolName = symbol(entry.target.action);
            }
            out.append(QVariantMap{{QStringLiteral("kind"), static_cast<int>(RowKind::Entry)},
                                   {QStringLiteral("title"), entry.title},
                                   {QStringLiteral("context"), entry.context.value_or(QString())},
                                   {QStringLiteral("label"), kindLabel(entry.target)},
                                   {QStringLiteral("symbol"), symbolName},
                                   {QStringLiteral("dot"), dot},
                                   {QStringLiteral("snippet"), snippetText(entry)},
                                   {QStringLiteral("selected"), selected && *selected == entry},
                                   {QStringLiteral("index"), index}});
            ++index;
        }
    }
    return out;
}

// Gives the position in rows(), headers counted, not the model's index: with two titled sections
// of 2 and 3 entries, the entry of index 2 stands at row 4. While the item actions are shown no
// row is an Entry, so the answer is -1.
int CommandPaletteView::selectedRow() const
{
    const QVariantList list = rows();
    for (int i = 0; i < list.size(); ++i) {
        const QVariantMap row = list.at(i).toMap();
        if (row.value(QStringLiteral("kind")).toInt() == static_cast<int>(RowKind::Entry)
            && row.value(QStringLiteral("selected")).toBool()) {
            return i;
        }
    }
    return -1;
}

bool CommandPaletteView::offline() const
{
    return m_model && !showingActions() && m_model->offline();
}

bool CommandPaletteView::nothingFound() const
{
    // The item actions hide the results, so an empty result list must not bring up the empty text
    // over them.
    if (!m_model || showingActions()) {
        return false;
    }
    const QList<PaletteSection> &sections = m_model->sections();
    // Entries decide, not rows: a section with a title but no entries still counts as nothing
    // found, and so does a list without sections, for which all_of is true.
    return std::all_of(sections.cbegin(), sections.cend(),
                       [](const PaletteSection &section) { return section.entries.isEmpty(); });
}

QString CommandPaletteView::offlineText() const
{
    return QCoreApplication::translate("CommandPalette", "Sem conexão: buscando só nos títulos");
}

QString CommandPaletteView::emptyText() const
{
    return QCoreApplication::translate("CommandPalette", "Nada encontrado.");
}

QString CommandPaletteView::openHint() const
{
    return linkMode() ? QCoreApplication::translate("CommandPalette", "Vincular")
                      : QCoreApplication::translate("CommandPalette", "Abrir");
}

QString CommandPaletteView::actionsHint() const
{
    return linkMode() ? QString() : QCoreApplication::translate("CommandPalette", "Ações");
}

bool CommandPaletteView::handleKey(Key key, bool command, bool option, bool shift)
{
    if (!m_model) {
        return false;
    }
    CommandPaletteModel &model = *m_model;
    switch (key) {
    case Key::Return:
    case Key::Enter:
        // Ctrl wins when Alt is held too. Shift plays no part here.
        model.choose(command  ? CommandPaletteModel::OpenHow::newTab
                     : option ? CommandPaletteModel::OpenHow::loose
                              : CommandPaletteModel::OpenHow::here);
        return true;
    case Key::Escape:
        // Escape steps back one level at a time: the first press leaves the item actions, the next
        // one cancels the palette.
        if (model.itemActions()) {
            model.setItemActions(std::nullopt);
        } else {
            model.cancel();
        }
        return true;
    case Key::Down:
        model.move(+1);
        return true;
    case Key::Up:
        model.move(-1);
        return true;
    case Key::K:
        // Only Ctrl+K without Alt or Shift toggles the item actions. Other presses of K are
        // reported as not taken, since a plain "k" may be part of a query.
        if (!command || option || shift) {
            return false;
        }
        if (model.itemActions()) {
            model.setItemActions(std::nullopt);
        } else {
            model.showItemActions();
        }
        return true;
    case Key::Other:
        break;
    }
    return false;
}

void CommandPaletteView::click(int index)
{
    clickRow(index, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
}

// Takes the modifier as an argument, so the outcome depends on the call alone and not on the live
// keyboard state that click() reads.
void CommandPaletteView::clickRow(int index, bool command)
{
    if (!m_model) {
        return;
    }
    if (index >= 0 && index < m_model->flat().size()) {
        // The selection has to move first, because choose() is given no index.
        m_model->setSelection(index);
    }
    m_model->choose(command ? CommandPaletteModel::OpenHow::newTab : CommandPaletteModel::OpenHow::here);
}

void CommandPaletteView::clickAction(int index)
{
    // The order of the checks counts: showingActions() proves that the actions and the selection
    // exist before size() and the call below dereference them.
    if (!m_model || !showingActions() || index < 0 || index >= m_model->itemActions()->size()) {
        return;
    }
    m_model->perform(m_model->itemActions()->at(index), m_model->selected()->target.item);
}

} // namespace vx
