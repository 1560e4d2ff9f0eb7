#pragma once

#include "copilot/copilot_controller.h"
#include "copilot/copilot_panel_rules.h"
#include "ui/keyed_list_model.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vx {

class EditorHoldVoice;

// One card of the panel, told apart by its id.
struct CopilotCardRow {
    QString key;
    QString text;
    QString kindLabel;
    QColor kindColor;
    // "mm:ss" of the moment it refers to; empty for none.
    QString time;
    bool hasTime = false;
    bool task = false;
    bool canTask = false;
    // [{noteId, title}].
    QVariantList refs;
    bool excerptOpen = false;
    // The transcript around it while its excerpt is open: [{time, line}].
    QVariantList excerpt;
    bool operator==(const CopilotCardRow &) const = default;
};

// One paragraph or item of the streamed answer, told apart by its place.
struct CopilotAnswerRow {
    QString key;
    // "\u2022" for a bullet, the number of a numbered item, empty for a
    // paragraph.
    QString marker;
    QString html;
    int level = 0;
    bool operator==(const CopilotAnswerRow &) const = default;
};

// What the copilot's views ask of the window that shows them.
class CopilotViewHost {
public:
    virtual ~CopilotViewHost() = default;
    // The pill's stop or close.
    virtual void stop() = 0;
    // The ask field was pressed / lost the keyboard.
    virtual void takeKeyboard() = 0;
    virtual void giveBackKeyboard() = 0;
    // Opens an address of an answer's link (already checked).
    virtual void openUrl(const QUrl &url) = 0;
    virtual void copyText(const QString &text) = 0;
    // The copilot's model id now.
    virtual QString modelId() const = 0;
};

// The copilot's window as its views see it: the pill's content, the panel's
// regions, the cards, the answer's rows and the ask area's state, over one
// CopilotController. The panel's own values (the question, the hold, the
// open excerpts) start afresh each time the panel comes back on screen.
class CopilotViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the copilot's window")
    // The cards, newest first: a new card is inserted, a gone one removed, a
    // changed one updated in place, so the view animates only what arrives
    // or leaves.
    Q_PROPERTY(QAbstractItemModel *cards READ cardModel CONSTANT)
    // The pill.
    Q_PROPERTY(PillKind pillKind READ pillKind NOTIFY pillChanged)
    Q_PROPERTY(bool showsHide READ showsHide NOTIFY pillChanged)
    Q_PROPERTY(bool showsPause READ showsPause NOTIFY pillChanged)
    Q_PROPERTY(bool endStops READ endStops NOTIFY pillChanged)
    Q_PROPERTY(bool collapsed READ collapsed NOTIFY pillChanged)
    Q_PROPERTY(QString readySummary READ readySummary NOTIFY pillChanged)
    Q_PROPERTY(bool liveDot READ liveDot NOTIFY stateChanged)
    Q_PROPERTY(bool showsPanel READ showsPanel NOTIFY pillChanged)
    // The conversation.
    Q_PROPERTY(QString notice READ notice NOTIFY conversationChanged)
    Q_PROPERTY(QString answer READ answer NOTIFY conversationChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY conversationChanged)
    Q_PROPERTY(bool isFiling READ isFiling NOTIFY conversationChanged)
    Q_PROPERTY(bool seeScreen READ seeScreen NOTIFY conversationChanged)
    Q_PROPERTY(bool hearsMac READ hearsMac NOTIFY conversationChanged)
    // The panel.
    Q_PROPERTY(bool actionsEnabled READ actionsEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool showsUnsaved READ showsUnsaved NOTIFY stateChanged)
    Q_PROPERTY(QString unsavedSummary READ unsavedSummary NOTIFY stateChanged)
    Q_PROPERTY(bool showsAnswer READ showsAnswer NOTIFY stateChanged)
    // The answer's rows: {marker, html, level}.
    Q_PROPERTY(QAbstractItemModel *answerRows READ answerRowModel CONSTANT)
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

    // `copilot`, `host` and `voice` (may be none) outlive this.
    CopilotViewModel(CopilotController &copilot, CopilotViewHost &host, EditorHoldVoice *voice, bool increasedContrast,
                     QObject *parent = nullptr);
    ~CopilotViewModel() override;

    QAbstractItemModel *cardModel() { return &m_cards; }
    const QList<CopilotCardRow> &cards() const { return m_cards.rows(); }
    bool excerptOpen(const QString &cardId) const { return m_excerpts.contains(cardId); }
    CopilotPillContent pill() const;

    // The one-line notice; empty when none.
    QString notice() const { return m_copilot.notice().value_or(QString()); }
    QString answer() const { return m_copilot.answer(); }
    bool isPaused() const { return m_copilot.isPaused(); }
    bool isFiling() const { return m_copilot.isFiling(); }
    bool seeScreen() const { return m_copilot.seeScreen(); }
    bool hearsMac() const { return m_copilot.hearsMac(); }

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
    QAbstractItemModel *answerRowModel() { return &m_answerRows; }
    const QList<CopilotAnswerRow> &answerRows() const { return m_answerRows.rows(); }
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
    // The receipt: closes the ready one, retries, copies or discards the
    // unsaved one.
    Q_INVOKABLE void closeReceipt() { m_copilot.closeReceipt(); }
    Q_INVOKABLE void retryEnd() { m_copilot.requestRetryEnd(); }
    Q_INVOKABLE void copyTranscript() { m_copilot.copyTranscript(); }
    Q_INVOKABLE void discardReceipt() { m_copilot.discardReceipt(); }
    // The pointer entered or left the pill.
    Q_INVOKABLE void hover(bool inside) { m_copilot.hoverReady(inside); }
    // Cards.
    Q_INVOKABLE void toggleExcerpt(const QString &cardId);
    Q_INVOKABLE void openCard(const QString &cardId);
    Q_INVOKABLE void copyCard(const QString &cardId);
    Q_INVOKABLE void toggleTask(const QString &cardId) { m_copilot.makeTask(cardId); }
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
    void conversationChanged();
    void pillChanged();
    void stateChanged();
    void questionChanged();
    void modelLabelChanged();
    void hoveredLinkChanged();

private:
    void follow();
    // The cards' rows follow the controller's cards, the transcript and the
    // open excerpts.
    void syncCards();
    void panelShown(bool shown);

    CopilotController &m_copilot;
    EditorHoldVoice *m_voice;
    CopilotViewHost &m_host;
    bool m_increasedContrast;
    KeyedListModel<CopilotCardRow> m_cards;
    QSet<QString> m_excerpts;
    KeyedListModel<CopilotAnswerRow> m_answerRows;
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
