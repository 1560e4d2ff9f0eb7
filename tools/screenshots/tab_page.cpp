/*
 * Builds the editor page off screen and moves its view onto a paper item that a scene can place in
 * a tab. The constructor loads the page, sends the init message, pastes the HTML, then reparents
 * the view and hides the harness's own window. The view must leave the sheet before the sheet or
 * its window goes, which detach() and the destructor see to.
 */
#include "tab_page.h"

#include "mainwindow/content_card_rules.h"
#include "scene.h"

#include <QJsonArray>
#include <QQuickWindow>

#include <stdexcept>

namespace vx::shots {

namespace {

const bool kSchemeRegistered = [] {
    harness::PageHarness::registerScheme();
    return true;
}();

} // namespace

TabPage::TabPage(Context &context, QSize size, const QString &paper, bool darkPaper, const QString &html)
    : m_harness(size, paper)
{
    if (!m_harness.load()) {
        throw std::runtime_error("the editor page did not load");
    }
    QJsonObject init = harness::PageHarness::init(rawValue(context.language()), darkPaper, paper);
    QJsonArray capabilities;
    // Swaps one capability for another: a list of "x" and "chrome" becomes "x" and "tab".
    for (const QJsonValue &capability : init.value(QStringLiteral("capabilities")).toArray()) {
        if (capability != QStringLiteral("chrome")) {
            capabilities.append(capability);
        }
    }
    capabilities.append(QStringLiteral("tab"));
    init.insert(QStringLiteral("capabilities"), capabilities);
    m_harness.send(init);
    m_harness.pasteHtml(html);

    m_sheet.setPaper(ContentCard::paperColor(paper));
    m_harness.view()->setParentItem(&m_sheet);
    // A parent item does not resize its children, so the view follows both dimensions by hand.
    QObject::connect(&m_sheet, &QQuickItem::widthChanged, m_harness.view(),
                     [this] { m_harness.view()->setSize(m_sheet.size()); });
    QObject::connect(&m_sheet, &QQuickItem::heightChanged, m_harness.view(),
                     [this] { m_harness.view()->setSize(m_sheet.size()); });
    m_harness.window()->hide();
}

QString TabPage::taskNote(const QString &heading, const QString &line, const QString &done, const QString &todo)
{
    // The four texts are substituted in one pass, so a "%2" inside a heading stays as typed.
    return QStringLiteral("<h1>%1</h1><p>%2</p><ul data-type=\"taskList\">"
                          "<li data-type=\"taskItem\" data-status=\"done\"><div class=\"task-body\"><p>%3</p></div></li>"
                          "<li data-type=\"taskItem\" data-status=\"todo\"><div class=\"task-body\"><p>%4</p></div></li>"
                          "</ul>")
        .arg(heading.toHtmlEscaped(), line.toHtmlEscaped(), done.toHtmlEscaped(), todo.toHtmlEscaped());
}

void TabPage::detach()
{
    m_harness.view()->setParentItem(nullptr);
}

TabPage::~TabPage()
{
    detach();
}

} // namespace vx::shots
