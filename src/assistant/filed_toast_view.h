#pragma once

#include "assistant/note_filing.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vx {

// What the filing toast shows in a phase of its filing.
struct FiledToastLook {
    enum class Mark { progress, accent, danger };

    Mark mark = Mark::progress;
    bool view = false;
    bool undo = false;
    bool retry = false;
    bool close = false;
    double trailingInset = 14;

    bool operator==(const FiledToastLook &) const = default;
};

FiledToastLook filedToastLook(const NoteFiling::Phase &phase);

// How long a toast stays in a phase before it hides by itself: none for
// never, zero for at once.
std::optional<Millis> filedToastLimit(const NoteFiling::Phase &phase);

// The toast's view of one filing: its texts and the actions that fit its
// phase, re-read whenever the filing changes. The panel gives it the actions.
class FiledToastView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the filing toast")
    Q_PROPERTY(Mark mark READ mark NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(bool showsView READ showsView NOTIFY changed)
    Q_PROPERTY(bool showsUndo READ showsUndo NOTIFY changed)
    Q_PROPERTY(bool showsRetry READ showsRetry NOTIFY changed)
    Q_PROPERTY(bool showsClose READ showsClose NOTIFY changed)
    Q_PROPERTY(double trailingInset READ trailingInset NOTIFY changed)
    // Bumped by every change of phase, so that the view can animate it.
    Q_PROPERTY(int phaseCount READ phaseCount NOTIFY changed)
public:
    // The leading mark: the progress indicator, or a dot in the accent or
    // the danger colour.
    enum class Mark { Progress, Accent, Danger };
    Q_ENUM(Mark)

    struct Actions {
        std::function<void()> view;
        std::function<void()> retry;
        std::function<void()> undo;
        std::function<void()> close;
        std::function<void(bool)> hover;
    };

    FiledToastView(std::shared_ptr<NoteFiling> filing, Actions actions, QObject *parent = nullptr);

    Mark mark() const;
    QString title() const { return m_filing->title(); }
    QString detail() const { return m_filing->detail().value_or(QString()); }
    bool hasDetail() const { return m_filing->detail().has_value(); }
    bool showsView() const { return look().view; }
    bool showsUndo() const { return look().undo; }
    bool showsRetry() const { return look().retry; }
    bool showsClose() const { return look().close; }
    double trailingInset() const { return look().trailingInset; }
    int phaseCount() const { return m_phaseCount; }

    Q_INVOKABLE void view();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void close();
    Q_INVOKABLE void setHovering(bool hovering);

    const NoteFiling &filing() const { return *m_filing; }

signals:
    void changed();

private:
    FiledToastLook look() const { return filedToastLook(m_filing->phase()); }
    static void call(const std::function<void()> &action);

    std::shared_ptr<NoteFiling> m_filing;
    Actions m_actions;
    int m_phaseCount = 0;
};

} // namespace vx
