#pragma once

#include "notewindow/sticky_tab.h"
#include "page_harness.h"

#include <QSize>
#include <QString>

namespace vx::shots {

class Context;

// A sticky's page as a main window's tab holds it: the editor page, told it
// sits in a tab (no chrome of its own), on the sticky's paper, showing `html`.
// sheet() is the item a scene's frame port gives as the tab's content.
class TabPage {
public:
    TabPage(Context &context, QSize size, const QString &paper, bool darkPaper, const QString &html);
    ~TabPage();
    TabPage(const TabPage &) = delete;
    TabPage &operator=(const TabPage &) = delete;

    TabPaper *sheet() { return &m_sheet; }
    // Takes the page off the sheet; call before the window showing the sheet goes.
    void detach();

    // A page's HTML: a heading, a line, a task done and one to do.
    static QString taskNote(const QString &heading, const QString &line, const QString &done, const QString &todo);

private:
    harness::PageHarness m_harness;
    TabPaper m_sheet;
};

} // namespace vx::shots
