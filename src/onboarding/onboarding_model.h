#pragma once

#include "onboarding/onboarding_flow.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace vx {

// The note colours offered for the first sticky, with which one is chosen.
class SwatchListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the onboarding model")
public:
    enum Role { KeyRole = Qt::UserRole + 1, NameRole, FillRole, RingRole, SelectedRole };
    Q_ENUM(Role)

    explicit SwatchListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setSelected(const QString &key);

private:
    QString m_selected;
};

// The onboarding window's state, observed by its pages. Presses of the page
// buttons pass a gate that drops presses closer than 0.35 s; every change of
// the flow is one turn, and a turn that finishes the flow calls `onFinished`.
class OnboardingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the onboarding window")
    Q_PROPERTY(Page page READ page NOTIFY flowChanged)
    Q_PROPERTY(bool signInOnly READ signInOnly CONSTANT)
    Q_PROPERTY(int tourPage READ tourPage NOTIFY flowChanged)
    Q_PROPERTY(int tourPageCount READ tourPageCount CONSTANT)
    Q_PROPERTY(bool finished READ finished NOTIFY flowChanged)
    Q_PROPERTY(QString tourPageLabel READ tourPageLabel NOTIFY flowChanged)
    Q_PROPERTY(QString windowTitle READ windowTitle CONSTANT)
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor colorFill READ colorFill NOTIFY colorChanged)
    Q_PROPERTY(vx::SwatchListModel *swatches READ swatches CONSTANT)
public:
    // The step on screen, for the views.
    enum class Page {
        Welcome = int(OnboardingStep::welcome),
        SignIn = int(OnboardingStep::signIn),
        Tour = int(OnboardingStep::tour),
        FirstNote = int(OnboardingStep::firstNote),
    };
    Q_ENUM(Page)

    static inline const QString kDefaultColor = QStringLiteral("graphite");

    OnboardingModel(OnboardingFlow flow, std::shared_ptr<Clock> clock, QObject *parent = nullptr);

    const OnboardingFlow &flow() const { return m_flow; }
    void setFlow(const OnboardingFlow &flow);
    // Set by the window manager once the account's notes have loaded; no turn.
    void setAccountHasNotes(bool hasNotes);

    OnboardingStep step() const { return m_flow.step; }
    Page page() const { return Page(int(m_flow.step)); }
    bool signInOnly() const { return m_flow.mode == OnboardingFlow::Mode::signInOnly; }
    int tourPage() const { return m_flow.tourPage; }
    int tourPageCount() const { return OnboardingFlow::kLastTourPage + 1; }
    bool finished() const { return m_flow.isFinished; }
    QString tourPageLabel() const;
    QString windowTitle() const;

    const QString &color() const { return m_color; }
    void setColor(const QString &color);
    QColor colorFill() const;
    SwatchListModel *swatches() { return &m_swatches; }

    std::function<void()> onFinished;

    // The four button presses, each through the gate.
    Q_INVOKABLE void start();
    Q_INVOKABLE void next();
    Q_INVOKABLE void skip();
    Q_INVOKABLE void finish();
    // The session's events, without the gate.
    void signedIn();
    void signedOut();

    // Applies one change of the flow and reports its finishing.
    void turn(const std::function<void(OnboardingFlow &)> &mutation);

signals:
    void flowChanged();
    void colorChanged();

private:
    void press(void (OnboardingFlow::*transition)());

    OnboardingFlow m_flow;
    QString m_color = kDefaultColor;
    TurnGate m_gate;
    std::shared_ptr<Clock> m_clock;
    SwatchListModel m_swatches;
};

} // namespace vx
