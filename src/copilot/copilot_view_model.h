#pragma once

#include "copilot/copilot_controller.h"
#include "copilot/copilot_panel_rules.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace vx {

class EditorHoldVoice;

// The panel's cards, newest first, one row per card kept by its id: new
// cards are inserted, gone ones removed, changed ones updated in place, so
// the view animates only what arrives or leaves.
class CopilotCardList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the copilot's panel")
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TextRole,
        KindLabelRole,
        KindColorRole,
        TimeRole,
        HasTimeRole,
        TaskRole,
        CanTaskRole,
        RefsRole,
        ExcerptOpenRole,
        ExcerptRole,
    };
    Q_ENUM(Role)

    explicit CopilotCardList(CopilotController &copilot, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Follows the controller's cards.
    void sync();
    // The transcript moved: open excerpts follow it.
    void transcriptChanged();
    bool excerptOpen(const QString &id) const { return m_excerpts.contains(id); }
    void toggleExcerpt(const QString &id);
    void closeExcerpts();
    const QList<CopilotCard> &cards() const { return m_cards; }

private:
    friend struct KeyedRows;

    void changedAt(qsizetype row);

    CopilotController &m_copilot;
    QList<CopilotCard> m_cards;
    QSet<QString> m_excerpts;
};

// The copilot's window as its views see it: the pill's content, the panel's
// regions, the cards, the answer's rows and the ask area's state, over one
// CopilotController. The panel's own values (the question, the hold, the
// open excerpts) start afresh each time the panel comes back on screen.
class CopilotViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the copilot's window")
    Q_PROPERTY(vx::CopilotController *copilot READ copilot CONSTANT)
    Q_PROPERTY(vx::CopilotCardList *cards READ cards CONSTANT)
    // The pill.
    Q_PROPERTY(PillKind pillKind READ pillKind NOTIFY pillChanged)
    Q_PROPERTY(bool showsHide READ showsHide NOTIFY pillChanged)
    Q_PROPERTY(bool showsPause READ showsPause NOTIFY pillChanged)
    Q_PROPERTY(bool endStops READ endStops NOTIFY pillChanged)
    Q_PROPERTY(bool collapsed READ collapsed NOTIFY pillChanged)
    Q_PROPERTY(QString readySummary READ readySummary NOTIFY pillChanged)
    Q_PROPERTY(bool liveDot READ liveDot NOTIFY stateChanged)
    Q_PROPERTY(bool showsPanel READ showsPanel NOTIFY pillChanged)
    // The panel.
    Q_PROPERTY(bool actionsEnabled READ actionsEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool showsUnsaved READ showsUnsaved NOTIFY stateChanged)
    Q_PROPERTY(QString unsavedSummary READ unsavedSummary NOTIFY stateChanged)
    Q_PROPERTY(bool showsAnswer READ showsAnswer NOTIFY stateChanged)
    Q_PROPERTY(QVariantList answerRows READ answerRows NOTIFY answerRowsChanged)
    Q_PROPERTY(bool hasCards READ hasCards NOTIFY stateChanged)
    Q_PROPERTY(bool increasedContrast READ increasedContrast CONSTANT)
    // The copilot's accent (the ready and answer dots) and its warning ink.
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor warning READ warning CONSTANT)
    // The ask area.
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY questionChanged)
    Q_PROPERTY(bool holding READ holding NOTIFY questionChanged)
    Q_PROPERTY(bool sendEnabled READ sendEnabled NOTIFY questionChanged)
    Q_PROPERTY(bool hearsMacEnabled READ hearsMacEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool hasVoice READ hasVoice CONSTANT)
    Q_PROPERTY(bool speakEnabled READ speakEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString modelLabel READ modelLabel NOTIFY modelLabelChanged)
    // The address of the answer's link under the pointer; empty when none.
    Q_PROPERTY(QString hoveredLink READ hoveredLink NOTIFY hoveredLinkChanged)
public:
    enum class PillKind { Controls, Ready, Writing };
    Q_ENUM(PillKind)

    struct Hooks {
        // The pill's stop or close.
        std::function<void()> stop;
        // The ask field was pressed / lost the keyboard.
        std::function<void()> takeKeyboard;
        std::function<void()> giveBackKeyboard;
        // Opens an address of an answer's link (already checked).
        std::function<void(const QUrl &)> openUrl;
        std::function<void(const QString &)> copyText;
        // The copilot's model id now.
        std::function<QString()> modelId;
    };

    // `copilot` and `voice` (may be none) outlive this.
    CopilotViewModel(CopilotController &copilot, EditorHoldVoice *voice, Hooks hooks, bool increasedContrast,
                     QObject *parent = nullptr);
    ~CopilotViewModel() override;

    CopilotController *copilot() const { return &m_copilot; }
    CopilotCardList *cards() const { return m_cards.get(); }
    CopilotPillContent pill() const;

    PillKind pillKind() const;
    bool showsHide() const { return pill().showsHide; }
    bool showsPause() const { return pill().showsPause; }
    bool endStops() const { return pill().end == CopilotPillContent::End::stop; }
    bool collapsed() const { return pill().collapsed; }
    QString readySummary() const { return pill().summary; }
    bool liveDot() const;
    bool showsPanel() const { return pill().showsPanel(); }

    bool actionsEnabled() const { return m_copilot.phase() == CopilotController::Phase::live; }
    bool showsUnsaved() const;
    QString unsavedSummary() const;
    bool showsAnswer() const { return m_copilot.isThinking() || !m_copilot.answer().isEmpty(); }
    QVariantList answerRows() const;
    bool hasCards() const { return !m_copilot.cards().isEmpty(); }
    bool increasedContrast() const { return m_increasedContrast; }
    static QColor accent() { return QColor::fromRgbF(0.851f, 0.467f, 0.341f); }
    static QColor warning() { return QColor::fromRgbF(1.0f, 179 / 255.0f, 122 / 255.0f); }

    QString question() const { return m_question; }
    void setQuestion(const QString &question);
    bool holding() const { return m_holding; }
    bool sendEnabled() const;
    bool hearsMacEnabled() const;
    bool hasVoice() const { return m_voice != nullptr; }
    bool speakEnabled() const;
    QString modelLabel() const;
    QString hoveredLink() const { return m_hoveredLink; }

    // Return in the field: sends the question when the conversation takes
    // it (live, not blank) and empties the field; otherwise the text stays.
    Q_INVOKABLE bool send();
    // Ctrl+Return in the field.
    Q_INVOKABLE void assist();
    // "assist", "say", "questions", "recap".
    Q_INVOKABLE void act(const QString &action);
    Q_INVOKABLE void toggleCollapsed();
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void toggleSeeScreen();
    Q_INVOKABLE void toggleHearsMac();
    Q_INVOKABLE void closeNotice();
    Q_INVOKABLE void openReady();
    Q_INVOKABLE void openUnsaved();
    // Cards.
    Q_INVOKABLE void toggleExcerpt(const QString &cardId);
    Q_INVOKABLE void openCard(const QString &cardId);
    Q_INVOKABLE void copyCard(const QString &cardId);
    // The speak button's press and release.
    Q_INVOKABLE void pressSpeak();
    Q_INVOKABLE void releaseSpeak();
    // The answer's links.
    Q_INVOKABLE void hoverLink(const QString &address);
    // Opens an http or https address; anything else is refused.
    Q_INVOKABLE bool openLink(const QString &address);
    // The ask field took or lost the pointer's press / the keyboard.
    Q_INVOKABLE void fieldPressed();
    Q_INVOKABLE void fieldLeft();

    // The model label is read again (the preferences changed).
    void modelChanged() { emit modelLabelChanged(); }

signals:
    void pillChanged();
    void stateChanged();
    void answerRowsChanged();
    void questionChanged();
    void modelLabelChanged();
    void hoveredLinkChanged();

private:
    void follow();
    void panelShown(bool shown);

    CopilotController &m_copilot;
    EditorHoldVoice *m_voice;
    Hooks m_hooks;
    bool m_increasedContrast;
    std::unique_ptr<CopilotCardList> m_cards;
    CopilotPillContent m_lastPill;
    bool m_panelShown = false;
    QString m_question;
    bool m_holding = false;
    QString m_holdBase;
    quint64 m_hold = 0;
    QString m_hoveredLink;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
