#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vx {

// The colours a drawn sticky takes from a palette key or "#RRGGBB" text: its
// paper (pale yellow for a text that does not parse), the ink the palette
// reads best on it, and the palette's accent of it.
class PaperColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static QColor paper(const QString &color);
    Q_INVOKABLE static QColor ink(const QString &color);
    Q_INVOKABLE static QColor accent(const QString &color);
    // A "#RRGGBB" text as an opaque colour, pale yellow when it does not parse.
    Q_INVOKABLE static QColor hex(const QString &text);
};

} // namespace vx
