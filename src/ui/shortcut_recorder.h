#pragma once

#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vx {

// One row of a settings form that records a key combination: what the row
// is for, the combination it holds (or the prompt while it records), why the
// last change was refused, and whether the default can be restored. The
// feature that owns the keys implements it; the settings window only shows
// it.
class ShortcutRecorderRow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the feature whose keys it records")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString problemText READ problemText NOTIFY changed)
    Q_PROPERTY(bool recording READ isRecording NOTIFY changed)
    Q_PROPERTY(bool canRestoreDefault READ canRestoreDefault NOTIFY changed)
    Q_PROPERTY(QString hint READ hint CONSTANT)
public:
    using QObject::QObject;

    virtual QString title() const = 0;
    virtual QString label() const = 0;
    // Empty while nothing was refused.
    virtual QString problemText() const = 0;
    virtual bool isRecording() const = 0;
    virtual bool canRestoreDefault() const = 0;
    // What the record button does, for assistive technologies.
    virtual QString hint() const = 0;

    // The record button: the next key pressed in the application decides.
    Q_INVOKABLE virtual void startRecording() = 0;
    // "Restaurar padrão".
    Q_INVOKABLE virtual void restoreDefault() = 0;

signals:
    void changed();
};

// A group of recorder rows under a header, with a footer below.
class ShortcutRecorderSection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the feature whose keys it records")
    Q_PROPERTY(QString header READ header CONSTANT)
    Q_PROPERTY(QString footer READ footer CONSTANT)
    Q_PROPERTY(QQmlListProperty<vx::ShortcutRecorderRow> rows READ rowList CONSTANT)
public:
    using QObject::QObject;

    virtual QString header() const = 0;
    virtual QString footer() const = 0;
    // In the order they show.
    virtual QList<ShortcutRecorderRow *> rows() const = 0;

    QQmlListProperty<ShortcutRecorderRow> rowList();

private:
    static qsizetype count(QQmlListProperty<ShortcutRecorderRow> *list);
    static ShortcutRecorderRow *at(QQmlListProperty<ShortcutRecorderRow> *list, qsizetype index);
};

} // namespace vx
