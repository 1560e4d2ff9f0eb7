#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vx {

// The one decision of an inline rename field: of Return, Escape and the
// loss of focus, the first one to come ends the rename, as a commit with the
// edited text or as a cancel, and everything after it is ignored. A field
// makes its own latch and lives as long as its rename.
class RenameLatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool done READ done NOTIFY doneChanged)
public:
    explicit RenameLatch(QObject *parent = nullptr);

    bool done() const { return m_done; }

    // Return: the edit is accepted.
    Q_INVOKABLE void submit(const QString &text);
    // Escape: the edit is abandoned.
    Q_INVOKABLE void escape();
    // The field lost the keyboard: the edit is accepted.
    Q_INVOKABLE void focusLost(const QString &text);

signals:
    void committed(const QString &text);
    void cancelled();
    void doneChanged();

private:
    bool close();

    bool m_done = false;
};

} // namespace vx
