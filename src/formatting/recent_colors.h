#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vx {

class Defaults;

// The recently used custom colours, newest first, at most twelve, kept under
// "recentNoteColors" in the defaults store it was loaded from. Every colour
// tool records what the user settled on and shows the list. The application
// keeps one for all of them.
class RecentColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("one for the whole application")
    Q_PROPERTY(QStringList hexes READ hexes NOTIFY hexesChanged)

public:
    static constexpr qsizetype kCapacity = 12;
    static constexpr const char *kKey = "recentNoteColors";

    // Loads the list. What was stored is read as this class would have
    // written it: entries that are not "#RRGGBB" colours, palette colours and
    // repeats are left out, the rest upper-cased and cut to the capacity.
    explicit RecentColors(Defaults &defaults, QObject *parent = nullptr);

    QStringList hexes() const { return m_hexes; }

    // Puts a "#RRGGBB" colour first (moving it there when already listed)
    // and stores the list. A palette colour or anything that is not a colour
    // changes nothing.
    Q_INVOKABLE void record(const QString &hex);

    // What the list becomes from stored entries.
    static QStringList normalized(const QStringList &stored);

signals:
    void hexesChanged();

private:
    Defaults &m_defaults;
    QStringList m_hexes;
};

} // namespace vx
