#include "copilot/copilot_view_model.h"

#include "copilot/copilot_answer_text.h"
#include "editor/editor_services.h"
#include "ui/keyed_rows.h"

#include <QCoreApplication>
#include <QHash>

namespace vx {

namespace {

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

} // namespace

// --- The cards -------------------------------------------------------------------------------

CopilotCardList::CopilotCardList(CopilotController &copilot, QObject *parent)
    : QAbstractListModel(parent), m_copilot(copilot), m_cards(copilot.cards())
{
}

int CopilotCardList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_cards.size());
}

QVariant CopilotCardList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cards.size()) {
        return {};
    }
    const CopilotCard &card = m_cards.at(index.row());
    const QString kind = rawValue(card.type);
    switch (role) {
    case IdRole:
        return card.id;
    case TextRole:
        return card.text;
    case KindLabelRole:
        return CopilotPanelRules::kindLabel(kind).toUpper();
    case KindColorRole:
        return CopilotPanelRules::kindColor(kind);
    case TimeRole:
        return card.atMs ? CopilotPanelRules::clockText(*card.atMs) : QString();
    case HasTimeRole:
        return card.atMs.has_value();
    case TaskRole:
        return card.task.value_or(false);
    case CanTaskRole:
        return CopilotPanelRules::becomesTask(kind);
    case RefsRole: {
        QVariantList refs;
        for (const CopilotCard::Ref &ref : card.refs) {
            refs.append(QVariantMap{{"noteId", ref.noteId}, {"title", ref.title}});
        }
        return refs;
    }
    case ExcerptOpenRole:
        return m_excerpts.contains(card.id);
    case ExcerptRole:
        return m_excerpts.contains(card.id) ? excerptRows(m_copilot.excerpt(card)) : QVariantList();
    default:
        return {};
    }
}

QHash<int, QByteArray> CopilotCardList::roleNames() const
{
    return {{IdRole, "cardId"},         {TextRole, "text"},           {KindLabelRole, "kindLabel"},
            {KindColorRole, "kindColor"}, {TimeRole, "time"},          {HasTimeRole, "hasTime"},
            {TaskRole, "task"},           {CanTaskRole, "canTask"},     {RefsRole, "refs"},
            {ExcerptOpenRole, "excerptOpen"}, {ExcerptRole, "excerpt"}};
}

void CopilotCardList::changedAt(qsizetype row)
{
    const QModelIndex at = index(static_cast<int>(row));
    emit dataChanged(at, at);
}

void CopilotCardList::sync()
{
    KeyedRows::update(*this, m_cards, m_copilot.cards(), [](const CopilotCard &card) { return card.id; });
}

void CopilotCardList::transcriptChanged()
{
    for (qsizetype row = 0; row < m_cards.size(); ++row) {
        if (m_excerpts.contains(m_cards.at(row).id)) {
            changedAt(row);
        }
    }
}

void CopilotCardList::toggleExcerpt(const QString &id)
{
    if (!m_excerpts.remove(id)) {
        m_excerpts.insert(id);
    }
    for (qsizetype row = 0; row < m_cards.size(); ++row) {
        if (m_cards.at(row).id == id) {
            changedAt(row);
        }
    }
}

void CopilotCardList::closeExcerpts()
{
    const QSet<QString> open = std::exchange(m_excerpts, {});
    for (qsizetype row = 0; row < m_cards.size(); ++row) {
        if (open.contains(m_cards.at(row).id)) {
            changedAt(row);
        }
    }
}

// --- The panel --------------------------------------------------------------------------------

CopilotViewModel::CopilotViewModel(CopilotController &copilot, EditorHoldVoice *voice, Hooks hooks,
                                   bool increasedContrast, QObject *parent)
    : QObject(parent), m_copilot(copilot), m_voice(voice), m_hooks(std::move(hooks)),
      m_increasedContrast(increasedContrast), m_cards(std::make_unique<CopilotCardList>(copilot))
{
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
        emit answerRowsChanged();
        emit stateChanged();
    });
    connect(&copilot, &CopilotController::cardsChanged, this, [this] {
        m_cards->sync();
        emit stateChanged();
    });
    connect(&copilot, &CopilotController::segmentsChanged, this, [this] { m_cards->transcriptChanged(); });
}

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
    return showsUnsaved() ? m_copilot.receipt()->summary : QString();
}

QVariantList CopilotViewModel::answerRows() const
{
    using Kind = CopilotAnswerText::Block::Kind;
    QVariantList rows;
    for (const CopilotAnswerText::Block &block : CopilotAnswerText::blocks(m_copilot.answer())) {
        QString marker;
        if (block.kind == Kind::bullet) {
            marker = QStringLiteral("\u2022");
        } else if (block.kind == Kind::numbered) {
            marker = block.marker;
        }
        const QString html = block.kind == Kind::text ? CopilotAnswerText::paragraphHtml(block.text)
                                                      : CopilotAnswerText::inlineHtml(block.text);
        rows.append(QVariantMap{{"marker", marker}, {"html", html}, {"level", block.level}});
    }
    return rows;
}

void CopilotViewModel::setQuestion(const QString &question)
{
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
    return CopilotPanelRules::modelLabel(m_hooks.modelId ? m_hooks.modelId() : QStringLiteral("claude-sonnet-5-5"));
}

bool CopilotViewModel::send()
{
    // A question the conversation cannot take stays in the field.
    if (m_copilot.phase() != CopilotController::Phase::live || m_question.trimmed().isEmpty()) {
        return false;
    }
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
    if (m_hooks.stop) {
        m_hooks.stop();
    }
}

void CopilotViewModel::toggleSeeScreen()
{
    m_copilot.setSeeScreen(!m_copilot.seeScreen());
}

void CopilotViewModel::toggleHearsMac()
{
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
    if (m_copilot.onOpenNote) {
        m_copilot.onOpenNote(receipt->noteId);
    }
    m_copilot.closeReceipt();
}

void CopilotViewModel::openUnsaved()
{
    const auto &receipt = m_copilot.receipt();
    if (receipt && m_copilot.onOpenNote) {
        m_copilot.onOpenNote(receipt->noteId);
    }
}

void CopilotViewModel::toggleExcerpt(const QString &cardId)
{
    m_cards->toggleExcerpt(cardId);
}

void CopilotViewModel::openCard(const QString &cardId)
{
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
        if (card.id == cardId && m_hooks.copyText) {
            m_hooks.copyText(card.text);
            return;
        }
    }
}

void CopilotViewModel::pressSpeak()
{
    if (m_holding || !speakEnabled()) {
        return;
    }
    m_holding = true;
    m_holdBase = m_question;
    const quint64 hold = ++m_hold;
    emit questionChanged();
    m_voice->startHold([this, alive = m_alive, hold](const QString &text, bool final) {
        if (!*alive || hold != m_hold) {
            return;
        }
        setQuestion(m_holdBase.isEmpty() ? text : m_holdBase + QLatin1Char(' ') + text);
        if (final && m_holding) {
            m_holding = false;
            emit questionChanged();
        }
    });
}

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
    const QUrl url(address, QUrl::StrictMode);
    if (!CopilotAnswerText::opensLink(url)) {
        return false;
    }
    if (m_hooks.openUrl) {
        m_hooks.openUrl(url);
    }
    return true;
}

void CopilotViewModel::fieldPressed()
{
    if (m_hooks.takeKeyboard) {
        m_hooks.takeKeyboard();
    }
}

void CopilotViewModel::fieldLeft()
{
    if (m_hooks.giveBackKeyboard) {
        m_hooks.giveBackKeyboard();
    }
}

void CopilotViewModel::follow()
{
    const CopilotPillContent now = pill();
    if (!(now == m_lastPill)) {
        m_lastPill = now;
        emit pillChanged();
    }
    panelShown(now.showsPanel() && m_copilot.panelVisible());
    emit stateChanged();
    emit questionChanged();
}

void CopilotViewModel::panelShown(bool shown)
{
    if (shown == m_panelShown) {
        return;
    }
    m_panelShown = shown;
    if (!shown) {
        // The panel's own values start afresh next time.
        m_cards->closeExcerpts();
        setQuestion(QString());
        if (m_holding) {
            m_holding = false;
            ++m_hold;
            if (m_voice) {
                m_voice->stopHold();
            }
        }
        if (m_hooks.giveBackKeyboard) {
            m_hooks.giveBackKeyboard();
        }
    }
}

} // namespace vx
