#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vx {

// The one place that says which drawing of the bundled icon set stands for
// each symbol the views name ("pin.fill", "ellipsis"). The icons are
// single-colour SVGs; the views tint them with the ink of the paper.
namespace Symbols {

// "qrc:" URL of the icon for a symbol; empty for a symbol not in the table.
QString source(const QString &name);
// Every symbol in the table.
QStringList names();

} // namespace Symbols

class SymbolTable : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Symbols)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QString source(const QString &name) const { return Symbols::source(name); }
};

} // namespace vx
