/*
 * Turns a note's settings into the entries of its menu, as plain data; it reads the note and
 * changes nothing. The submenus are filled first, ticking the choice that the note's font and size
 * resolve to, and then placed in the fixed order of the top-level list. A second pass can disable
 * commands by walking that tree with the caller's test.
 */
#include "notewindow/sticky_menu.h"

#include <QCoreApplication>

namespace vx::StickyMenu {

namespace {

using Entry = StickyMenuEntry;
using Kind = Entry::Kind;
using Command = Entry::Command;

Entry separator()
{
    // The braces fill the fields in declaration order and leave out the last, enabled, which so
    // keeps its default of true. A field added or moved in StickyMenuEntry shifts the values here
    // and in the other brace lists.
    return {Kind::separator, Command::none, {}, false, {}, {}};
}

Entry toggle(Command command, const QString &label, bool checked)
{
    return {Kind::toggle, command, label, checked, {}, {}};
}

Entry button(Command command, const QString &label)
{
    return {Kind::button, command, label, false, {}, {}};
}

} // namespace

EditorFont fontOf(const Note &note)
{
    return editorFontFromRaw(note.font).value_or(EditorFont::sans);
}

TextSize sizeOf(const Note &note)
{
    // The first bound is exclusive and the second inclusive: 13 gives S, 14 and 16 give M, 17
    // gives L.
    if (note.fontSize < 14) {
        return TextSize::S;
    }
    return note.fontSize <= 16 ? TextSize::M : TextSize::L;
}

QString fontLabel(EditorFont font)
{
    switch (font) {
    case EditorFont::serif:
        return QStringLiteral("Source Serif 4");
    case EditorFont::mono:
        return QStringLiteral("JetBrains Mono");
    case EditorFont::sans:
        break;
    }
    return QStringLiteral("Inter");
}

QList<StickyMenuEntry> entries(const Note &note, const std::optional<ListSort> &listSort, const QString &editedLabel)
{
    Entry fonts{Kind::submenu, Command::none, QCoreApplication::translate("StickyMenu", "Fonte"), false, {}, {}};
    for (const EditorFont font : kAllEditorFonts) {
        fonts.children << Entry{Kind::choice, Command::setFont, fontLabel(font), font == fontOf(note), rawValue(font), {}};
    }
    Entry sizes{Kind::submenu, Command::none, QCoreApplication::translate("StickyMenu", "Tamanho do texto"), false, {}, {}};
    for (const TextSize size : kAllTextSizes) {
        sizes.children << Entry{Kind::choice, Command::setSize, label(size), size == sizeOf(note), rawValue(size), {}};
    }
    Entry sort{Kind::submenu, Command::none, QCoreApplication::translate("StickyMenu", "Ordenar lista"), false, {}, {}};
    // Without a sort both toggles stay in the menu, unticked; the optional must be tested before
    // its fields are read.
    sort.children << toggle(Command::sortByStatus, QCoreApplication::translate("StickyMenu", "Por status"), listSort && listSort->status)
                  << toggle(Command::sortByPerson, QCoreApplication::translate("StickyMenu", "Por pessoa"), listSort && listSort->person);
    // Both labels carry deleteOrLeave, so the command alone does not tell which was shown. Any
    // role other than exactly "owner" gets the leaving label.
    const bool owner = note.role == QStringLiteral("owner");
    return {
        Entry{Kind::text, Command::none, editedLabel, false, {}, {}},
        separator(),
        fonts,
        sizes,
        separator(),
        toggle(Command::toggleTranslucent, QCoreApplication::translate("StickyMenu", "Translúcida"), note.translucent),
        toggle(Command::toggleFloating, QCoreApplication::translate("StickyMenu", "Flutuar por cima"), note.layout && note.layout->floating),
        toggle(Command::toggleTemporary, QCoreApplication::translate("StickyMenu", "Sticky temporário"), note.temporary),
        separator(),
        toggle(Command::toggleCompactTags, QCoreApplication::translate("StickyMenu", "Tags recolhidas"), note.compactTags),
        toggle(Command::toggleHideDone, QCoreApplication::translate("StickyMenu", "Ocultar concluídas"), note.hideDone),
        sort,
        separator(),
        button(Command::sendToClaude, QCoreApplication::translate("StickyMenu", "Mandar para o Claude…")),
        separator(),
        button(Command::openInMainWindow, QCoreApplication::translate("StickyMenu", "Abrir na janela principal")),
        button(Command::close, QCoreApplication::translate("StickyMenu", "Fechar sticky")),
        Entry{Kind::destructive, Command::deleteOrLeave, owner ? QCoreApplication::translate("StickyMenu", "Apagar sticky") : QCoreApplication::translate("StickyMenu", "Sair do sticky"), false, {}, {}},
    };
}

QList<StickyMenuEntry> restricted(QList<StickyMenuEntry> entries,
                                  const std::function<bool(StickyMenuEntry::Command)> &available)
{
    for (Entry &entry : entries) {
        // Texts, separators and submenus carry none and are never put to the test, so a submenu
        // stays enabled even with every child refused.
        if (entry.command != Command::none && !available(entry.command)) {
            entry.enabled = false;
        }
        // The children are moved out, filtered and put back; an empty list ends the recursion.
        entry.children = restricted(std::move(entry.children), available);
    }
    return entries;
}

} // namespace vx::StickyMenu
