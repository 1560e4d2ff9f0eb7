/*
 * Turns one CopilotController's state into values and rows the QML views bind to, and passes their
 * gestures on to the controller, the host window or the voice. The controller's state is read
 * afresh on each call; only the row models, the panel's own values and the last pill and panel
 * state are kept here. Card and transcript changes rebuild the card rows, answer changes the
 * answer rows, and phase, receipt and visibility changes go through follow(), which also clears
 * the panel's own values once it leaves the screen.
 */
#include "copilot/copilot_view_model.h"

#include "copilot/copilot_answer_text.h"
#include "editor/editor_services.h"

#include <QCoreApplication>
#include <QHash>

namespace vx {

namespace {

// The line is rich text, so the label and the spoken text are escaped before they go in. Both go
// into one arg() call, which fills the places in a single pass: a "%2" inside a speaker's label
// stays as it is.
QVariantList excerptRows(const QList<Segment> &segments)
{
    QVariantList rows;
    for (const Segment &segment : segments) {
        rows.append(QVariantMap{{"time", CopilotPanelRules::clockText(segment.startMs)},
                                {"line", QCoreApplication::translate("CopilotPanelView", "<b>%1</b>: %2")
                                             .arg(CopilotPanelRules::speakerLabel(segment.speaker).toHtmlEscaped(),
                                                  segment.text.toHtmlEscaped())}});
    }
    return rows;
}

// Each pair is a role name and its reader. "cardId" is the row's key, the id that toggleExcerpt(),
// openCard() and copyCard() take back.
QList<std::pair<QByteArray, KeyedListModel<CopilotCardRow>::Field>> cardFields()
{
    using Row = CopilotCardRow;
    return {
        {"cardId", [](const Row &row) { return QVariant(row.key); }},
        {"text", [](const Row &row) { return QVariant(row.text); }},
        {"kindLabel", [](const Row &row) { return QVariant(row.kindLabel); }},
        {"kindColor", [](const Row &row) { return QVariant(row.kindColor); }},
        {"time", [](const Row &row) { return QVariant(row.time); }},
        {"hasTime", [](const Row &row) { return QVariant(row.hasTime); }},
        {"task", [](const Row &row) { return QVariant(row.task); }},
        {"canTask", [](const Row &row) { return QVariant(row.canTask); }},
        {"refs", [](const Row &row) { return QVariant(row.refs); }},
        {"excerptOpen", [](const Row &row) { return QVariant(row.excerptOpen); }},
        {"excerpt", [](const Row &row) { return QVariant(row.excerpt); }},
    };
}

QList<std::pair<QByteArray, KeyedListModel<CopilotAnswerRow>::Field>> answerFields()
{
    using Row = CopilotAnswerRow;
    return {
        {"marker", [](const Row &row) { return QVariant(row.marker); }},
        {"html", [](const Row &row) { return QVariant(row.html); }},
        {"level", [](const Row &row) { return QVariant(row.level); }},
    };
}

// The key is the row's position, taken before the append: the first block gets "0", the third "2".
// While an answer grows at its end, the earlier rows so keep their keys.
QList<CopilotAnswerRow> answerRowsOf(const QString &answer)
{
    using Kind = CopilotAnswerText::Block::Kind;
    QList<CopilotAnswerRow> rows;
    for (const CopilotAnswerText::Block &block : CopilotAnswerText::blocks(answer)) {
        QString marker;
        if (block.kind == Kind::bullet) {
            marker = QStringLiteral("\u2022");
        } else if (block.kind == Kind::numbered) {
            marker = block.marker;
        }
        const QString html = block.kind == Kind::text ? CopilotAnswerText::paragraphHtml(block.text)
                                                      : CopilotAnswerText::inlineHtml(block.text);
        rows.append({QString::number(rows.size()), marker, html, block.level});
    }
    return rows;
}

} // namespace

// --- The panel --------------------------------------------------------------------------------

CopilotViewModel::CopilotViewModel(CopilotController &copilot, CopilotViewHost &host, EditorHoldVoice *voice,
                                   bool increasedContrast, QObject *parent)
    : QObject(parent), m_copilot(copilot), m_voice(voice), m_host(host),
      m_increasedContrast(increasedContrast), m_cards(cardFields()),
      m_answerRows(answerFields())
{
    syncCards();
    m_answerRows.setRows(answerRowsOf(copilot.answer()));
    // The pill and the panel's visibility are recorded before any signal is connected. A panel
    // already on screen would otherwise count as hidden, and panelShown() would miss its first
    // hiding and clear nothing.
    m_lastPill = pill();
    m_panelShown = m_lastPill.showsPanel() && copilot.panelVisible();
    const auto follow = [this] { this->follow(); };
    for (const auto signal :
         {&CopilotController::phaseChanged, &CopilotController::wrapChanged, &CopilotController::collapsedChanged,
          &CopilotController::receiptChanged, &CopilotController::isPausedChanged,
          &CopilotController::isThinkingChanged, &CopilotController::panelVisibleChanged}) {
        connect(&copilot, signal, this, follow);
    }
    connect(&copilot, &CopilotController::answerChanged, this, [this] {
        m_answerRows.setRows(answerRowsOf(m_copilot.answer()));
        emit stateChanged();
    });
    connect(&copilot, &CopilotController::cardsChanged, this, [this] {
        syncCards();
        emit stateChanged();
    });
    // New segments can only alter the open excerpts, so the rows are rebuilt without stateChanged:
    // no property with that signal depends on the transcript.
    connect(&copilot, &CopilotController::segmentsChanged, this, [this] { syncCards(); });
    // The answer and the pause are connected a second time here because their own properties
    // notify through conversationChanged, while showsAnswer, liveDot and hearsMacEnabled notify
    // through stateChanged.
    for (const auto signal :
         {&CopilotController::noticeChanged, &CopilotController::answerChanged, &CopilotController::isPausedChanged,
          &CopilotController::isFilingChanged, &CopilotController::seeScreenChanged,
          &CopilotController::hearsMacChanged}) {
        connect(&copilot, signal, this, &CopilotViewModel::conversationChanged);
    }
}

// The voice's callback holds a copy of this flag, so text that arrives after the destruction finds
// it false and returns before it touches a member.
CopilotViewModel::~CopilotViewModel()
{
    *m_alive = false;
}

CopilotPillContent CopilotViewModel::pill() const
{
    return CopilotPillContent::of(m_copilot.wrap(), m_copilot.receipt() ? m_copilot.receipt()->summary : QString(),
                                  m_copilot.phase(), m_copilot.collapsed());
}

CopilotViewModel::PillKind CopilotViewModel::pillKind() const
{
    switch (pill().kind) {
    case CopilotPillContent::Kind::ready:
        return PillKind::Ready;
    case CopilotPillContent::Kind::writing:
        return PillKind::Writing;
    case CopilotPillContent::Kind::controls:
        break;
    }
    return PillKind::Controls;
}

bool CopilotViewModel::liveDot() const
{
    return CopilotPanelRules::liveDot(m_copilot.phase(), m_copilot.isPaused());
}

bool CopilotViewModel::showsUnsaved() const
{
    return m_copilot.receipt() && m_copilot.receipt()->unsaved();
}

QString CopilotViewModel::unsavedSummary() const
{
    // showsUnsaved() is true only with a receipt present, so the receipt can be read without
    // another check.
    return showsUnsaved() ? m_copilot.receipt()->summary : QString();
}

void CopilotViewModel::setQuestion(const QString &question)
{
    // Setting the same text emits nothing, which keeps a field bound both ways from notifying
    // itself in a circle.
    if (question != m_question) {
        m_question = question;
        emit questionChanged();
    }
}

bool CopilotViewModel::sendEnabled() const
{
    return CopilotPanelRules::sendEnabled(m_question, m_copilot.phase());
}

bool CopilotViewModel::hearsMacEnabled() const
{
    return m_copilot.canHearMac() && CopilotPanelRules::hearsMacEnabled(m_copilot.phase(), m_copilot.isPaused());
}

bool CopilotViewModel::speakEnabled() const
{
    return m_voice && CopilotPanelRules::speakEnabled(m_copilot.phase());
}

QString CopilotViewModel::modelLabel() const
{
    return CopilotPanelRules::modelLabel(m_host.modelId());
}

bool CopilotViewModel::send()
{
    // A question the conversation cannot take stays in the field.
    if (m_copilot.phase() != CopilotController::Phase::live || m_question.trimmed().isEmpty()) {
        return false;
    }
    // The text is copied before the field is emptied, since setQuestion() overwrites m_question.
    // Trimming serves only the blank test: the question goes out with its spaces as typed.
    const QString question = m_question;
    setQuestion(QString());
    m_copilot.requestAsk(question);
    return true;
}

void CopilotViewModel::assist()
{
    m_copilot.act(CopilotAction::assist);
}

void CopilotViewModel::act(const QString &action)
{
    m_copilot.requestAct(action);
}

void CopilotViewModel::toggleCollapsed()
{
    m_copilot.setCollapsed(!m_copilot.collapsed());
}

void CopilotViewModel::togglePause()
{
    if (m_copilot.isPaused()) {
        m_copilot.requestResume();
    } else {
        m_copilot.requestPause();
    }
}

void CopilotViewModel::stop()
{
    m_host.stop();
}

void CopilotViewModel::toggleSeeScreen()
{
    m_copilot.setSeeScreen(!m_copilot.seeScreen());
}

void CopilotViewModel::toggleHearsMac()
{
    // The rule is checked again here, so a toggle that arrives while the switch is disabled
    // changes nothing.
    if (hearsMacEnabled()) {
        m_copilot.requestHearsMac(!m_copilot.hearsMac());
    }
}

void CopilotViewModel::closeNotice()
{
    m_copilot.setNotice(std::nullopt);
}

void CopilotViewModel::openReady()
{
    const auto &receipt = m_copilot.receipt();
    if (!receipt) {
        return;
    }
    // The note id is read from the receipt before closeReceipt() is called. openUnsaved() leaves
    // its receipt in place, so that retry, copy and discard still have something to act on.
    m_copilot.openNote(receipt->noteId);
    m_copilot.closeReceipt();
}

void CopilotViewModel::openUnsaved()
{
    const auto &receipt = m_copilot.receipt();
    if (receipt) {
        m_copilot.openNote(receipt->noteId);
    }
}

void CopilotViewModel::toggleExcerpt(const QString &cardId)
{
    // remove() returns false when the id was not in the set, which means the excerpt was closed
    // and is now to open. The rows are then rebuilt, as the excerpt's text is part of them.
    if (!m_excerpts.remove(cardId)) {
        m_excerpts.insert(cardId);
    }
    syncCards();
}

void CopilotViewModel::openCard(const QString &cardId)
{
    // Only the card's first reference is opened; a card without any does nothing. The loop ends
    // right after the call, so it does not go on over the cards once the controller has acted.
    for (const CopilotCard &card : m_copilot.cards()) {
        if (card.id == cardId && !card.refs.isEmpty()) {
            m_copilot.openRef(card.refs.first().noteId);
            return;
        }
    }
}

void CopilotViewModel::copyCard(const QString &cardId)
{
    for (const CopilotCard &card : m_copilot.cards()) {
        if (card.id == cardId) {
            m_host.copyText(card.text);
            return;
        }
    }
}

void CopilotViewModel::pressSpeak()
{
    if (m_holding || !speakEnabled()) {
        return;
    }
    // The hold is set up in full before startHold(), so a callback that comes at once already
    // finds its base text and number.
    m_holding = true;
    m_holdBase = m_question;
    const quint64 hold = ++m_hold;
    emit questionChanged();
    m_voice->startHold([this, alive = m_alive, hold](const QString &text, bool final) {
        // Each press has its own number. If the panel hides during hold 1, m_hold becomes 2 and
        // late text from hold 1 is dropped.
        if (!*alive || hold != m_hold) {
            return;
        }
        // Each text replaces the one before it and is joined to what the field held at the press.
        // With "Ask" in the field, "about" and then "about cost" give "Ask about cost", with
        // nothing repeated.
        setQuestion(m_holdBase.isEmpty() ? text : m_holdBase + QLatin1Char(' ') + text);
        if (final && m_holding) {
            m_holding = false;
            emit questionChanged();
        }
    });
}

// m_holding stays true here and falls only with the final text in pressSpeak()'s callback, so
// words that finish after the release still reach the field. Until then a new press is ignored.
void CopilotViewModel::releaseSpeak()
{
    if (m_voice) {
        m_voice->stopHold();
    }
}

void CopilotViewModel::hoverLink(const QString &address)
{
    if (address != m_hoveredLink) {
        m_hoveredLink = address;
        emit hoveredLinkChanged();
    }
}

bool CopilotViewModel::openLink(const QString &address)
{
    // StrictMode turns a malformed address into an invalid url instead of repairing it. False
    // tells the caller that the host was not asked to open anything.
    const QUrl url(address, QUrl::StrictMode);
    if (!CopilotAnswerText::opensLink(url)) {
        return false;
    }
    m_host.openUrl(url);
    return true;
}

void CopilotViewModel::fieldPressed()
{
    m_host.takeKeyboard();
}

void CopilotViewModel::fieldLeft()
{
    m_host.giveBackKeyboard();
}

void CopilotViewModel::syncCards()
{
    QList<CopilotCardRow> rows;
    rows.reserve(m_copilot.cards().size());
    for (const CopilotCard &card : m_copilot.cards()) {
        const QString kind = rawValue(card.type);
        CopilotCardRow row;
        row.key = card.id;
        row.text = card.text;
        row.kindLabel = CopilotPanelRules::kindLabel(kind).toUpper();
        row.kindColor = CopilotPanelRules::kindColor(kind);
        // The moment is optional, so a card at 0 ms still has a time; only a card without a moment
        // gets the empty text.
        row.time = card.atMs ? CopilotPanelRules::clockText(*card.atMs) : QString();
        row.hasTime = card.atMs.has_value();
        row.task = card.task.value_or(false);
        row.canTask = CopilotPanelRules::becomesTask(kind);
        for (const CopilotCard::Ref &ref : card.refs) {
            row.refs.append(QVariantMap{{"noteId", ref.noteId}, {"title", ref.title}});
        }
        row.excerptOpen = m_excerpts.contains(card.id);
        // The transcript is searched only for cards whose excerpt is open; the others keep an
        // empty list.
        if (row.excerptOpen) {
            row.excerpt = excerptRows(m_copilot.excerpt(card));
        }
        rows.append(row);
    }
    m_cards.setRows(rows);
}

void CopilotViewModel::follow()
{
    const CopilotPillContent now = pill();
    // The pill is compared as a whole, as one signal serves all its properties.
    if (!(now == m_lastPill)) {
        m_lastPill = now;
        emit pillChanged();
    }
    panelShown(now.showsPanel() && m_copilot.panelVisible());
    emit stateChanged();
    // sendEnabled notifies through this signal but also depends on the phase, so it is emitted
    // even when the text is the same.
    emit questionChanged();
}

void CopilotViewModel::panelShown(bool shown)
{
    // Only a real change goes on, so repeated signals while the panel is hidden do not clear or
    // give back anything again.
    if (shown == m_panelShown) {
        return;
    }
    m_panelShown = shown;
    if (!shown) {
        // The panel's own values start afresh next time.
        m_excerpts.clear();
        syncCards();
        setQuestion(QString());
        if (m_holding) {
            m_holding = false;
            // The number moves on before stopHold(), so even a final text delivered during that
            // call cannot refill the emptied question. follow() emits questionChanged afterwards,
            // which also covers m_holding.
            ++m_hold;
            if (m_voice) {
                m_voice->stopHold();
            }
        }
        m_host.giveBackKeyboard();
    }
}

} // namespace vx
