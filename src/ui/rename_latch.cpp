/*
 * Passes the endings of a rename through one flag: whichever arrives first emits its signal, and
 * later ones do nothing.
 */
#include "ui/rename_latch.h"

namespace vx {

RenameLatch::RenameLatch(QObject *parent) : QObject(parent) {}

bool RenameLatch::close()
{
    if (m_done) {
        return false;
    }
    // Set before the signals go out, so a slot that moves the focus finds the latch closed.
    m_done = true;
    emit doneChanged();
    return true;
}

void RenameLatch::submit(const QString &text)
{
    if (close()) {
        emit committed(text);
    }
}

void RenameLatch::escape()
{
    if (close()) {
        emit cancelled();
    }
}

void RenameLatch::focusLost(const QString &text)
{
    if (close()) {
        emit committed(text);
    }
}

} // namespace vx
