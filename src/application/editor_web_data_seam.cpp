/*
 * Hands user changes and wipes straight to the shared EditorWebData; wipe never suspends, so every
 * id has been passed on when it returns.
 */
#include "application/editor_web_data_seam.h"

#include "editor/editor_web_data.h"

namespace vx {

QCoro::Task<> EditorWebDataSeam::wipe(QStringList userIds)
{
    for (const QString &userId : userIds) {
        m_data->wipe(userId);
    }
    co_return;
}

void EditorWebDataSeam::useUser(const QString &userId)
{
    m_data->useUser(userId);
}

} // namespace vx
