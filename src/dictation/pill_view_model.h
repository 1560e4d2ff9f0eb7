#pragma once

#include "dictation/pill_session.h"
#include "platform/cancel.h"
#include "platform/clock.h"
#include "style/app_theme.h"

#include <QCoro/QCoroTask>
#include <QColor>
#include <QEasingCurve>
#include <QUrl>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// What the pill's bubble shows of a transcript taller than its window: the
// window's height, how far the text is moved up so its last lines stay in
// view, and whether the top edge fades.
struct TranscriptWindow {
    double height = 1;
    double offset = 0;
    bool fades = false;

    bool operator==(const TranscriptWindow &) const = default;
};

// The rules of the dictation pill's face, over one PillSession: which parts
// show in each phase, their texts, the transcript's window, the hands-free
// clock and the countdowns that dismiss a result or a receipt (paused while
// the pointer rests on the pill). The view only lays out and binds.
class PillViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the pill's panel")
    Q_PROPERTY(vx::ThemeColors colors READ colors CONSTANT)
    Q_PROPERTY(Stage stage READ stage NOTIFY changed)
    Q_PROPERTY(QString headerText READ headerText NOTIFY changed)
    Q_PROPERTY(QString visibleText READ visibleText NOTIFY changed)
    Q_PROPERTY(QString transcriptStable READ transcriptStable NOTIFY changed)
    Q_PROPERTY(bool bubbleShown READ bubbleShown NOTIFY changed)
    Q_PROPERTY(bool bubbleDetached READ bubbleDetached NOTIFY bubbleDetachedChanged)
    Q_PROPERTY(bool showsClose READ showsResultParts NOTIFY changed)
    Q_PROPERTY(bool showsActions READ showsResultParts NOTIFY changed)
    Q_PROPERTY(bool showsCopy READ showsCopy NOTIFY changed)
    Q_PROPERTY(bool pillRowShown READ pillRowShown NOTIFY changed)
    Q_PROPERTY(bool recording READ recording NOTIFY changed)
    Q_PROPERTY(bool finalizing READ finalizing NOTIFY changed)
    Q_PROPERTY(QString finalizingText READ finalizingText NOTIFY changed)
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    Q_PROPERTY(float level READ level NOTIFY levelChanged)
    Q_PROPERTY(QString handsFreeText READ handsFreeText NOTIFY handsFreeTextChanged)
    Q_PROPERTY(bool receiptShown READ receiptShown NOTIFY changed)
    Q_PROPERTY(QString receiptText READ receiptText NOTIFY changed)
    Q_PROPERTY(bool showsOpen READ showsOpen NOTIFY changed)
    Q_PROPERTY(bool showsUndo READ showsUndo NOTIFY changed)
    Q_PROPERTY(double receiptTrailing READ receiptTrailing NOTIFY changed)
    Q_PROPERTY(double transcriptWindowHeight READ transcriptWindowHeight NOTIFY transcriptWindowChanged)
    Q_PROPERTY(double transcriptOffset READ transcriptOffset NOTIFY transcriptWindowChanged)
    Q_PROPERTY(bool transcriptFades READ transcriptFades NOTIFY transcriptWindowChanged)
    Q_PROPERTY(double phaseResponse READ phaseResponse NOTIFY changed)
    Q_PROPERTY(double phaseDamping READ phaseDamping NOTIFY changed)
    Q_PROPERTY(double maxContentWidth READ maxContentWidth CONSTANT)
    Q_PROPERTY(double meterWidth READ meterWidth CONSTANT)
    // The receipt's dot: the assistant's colour.
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(int closeMs READ closeMs CONSTANT)
    Q_PROPERTY(QEasingCurve closeEasing READ closeEasing CONSTANT)
public:
    // What the pill shows as a whole.
    enum class Stage { Hidden, Listening, Transcribing, Finalizing, Result, Filed };
    Q_ENUM(Stage)

    static constexpr double kMaxContentWidth = 440;
    static constexpr double kMaxTranscriptHeight = 72;
    static constexpr double kMeterWidth = 76;
    static constexpr Millis kResultLife = 8000ms;
    static constexpr Millis kReceiptLife = 8000ms;
    static constexpr Millis kUndoneLife = 2000ms;
    static constexpr Millis kCountStep = 100ms;

    // `writeClipboard` puts a plain text on the clipboard, replacing what was
    // there; none uses the desktop's clipboard.
    PillViewModel(PillSession &session, Clock &clock, std::function<void(const QString &)> writeClipboard = {},
                  QObject *parent = nullptr);
    ~PillViewModel() override;

    // The pure rules, for any session state.
    static QString header(PillSession::Problem problem, bool hasText);
    static std::optional<QString> headerText(const PillSession &session);
    static std::optional<QString> visibleText(const PillSession::Phase &phase);
    static bool bubbleShown(const PillSession &session);
    static TranscriptWindow transcriptWindow(double naturalHeight);
    static QString handsFreeClock(std::optional<qint64> elapsedSeconds);
    // Vertical scale of loader bar `index` (0 to 3) at `seconds`.
    static double loaderScale(int index, double seconds);

    ThemeColors colors() const { return ThemeColors::resolved(ColorScheme::Dark); }
    Stage stage() const;
    QString headerText() const { return headerText(m_session).value_or(QString()); }
    QString visibleText() const { return visibleText(m_session.phase()).value_or(QString()); }
    QString transcriptStable() const;
    bool bubbleShown() const { return bubbleShown(m_session); }
    bool bubbleDetached() const { return m_bubbleDetached; }
    bool showsResultParts() const { return stage() == Stage::Result; }
    bool showsCopy() const;
    bool pillRowShown() const;
    bool recording() const;
    bool finalizing() const { return stage() == Stage::Finalizing; }
    QString finalizingText() const;
    bool locked() const { return m_session.isLocked(); }
    float level() const { return m_session.level(); }
    QString handsFreeText() const { return m_handsFreeText; }
    bool receiptShown() const { return stage() == Stage::Filed; }
    QString receiptText() const;
    bool showsOpen() const;
    bool showsUndo() const;
    double receiptTrailing() const;
    double transcriptWindowHeight() const { return transcriptWindow(m_transcriptHeight).height; }
    double transcriptOffset() const { return transcriptWindow(m_transcriptHeight).offset; }
    bool transcriptFades() const { return transcriptWindow(m_transcriptHeight).fades; }
    double phaseResponse() const;
    double phaseDamping() const;
    int closeMs() const;
    QEasingCurve closeEasing() const;
    bool isHovering() const { return m_hovering; }

    Q_INVOKABLE void cancel();
    Q_INVOKABLE void commit();
    Q_INVOKABLE void close();
    Q_INVOKABLE void copy();
    Q_INVOKABLE void open();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void setHovering(bool hovering);
    Q_INVOKABLE void setTranscriptHeight(double height);
    double maxContentWidth() const { return kMaxContentWidth; }
    double meterWidth() const { return kMeterWidth; }
    QColor accent() const { return QColor(0xD9, 0x77, 0x57); }
    // The bundled drawing of a symbol ("xmark", "lock").
    Q_INVOKABLE QUrl symbol(const QString &name) const;
    Q_INVOKABLE double loaderBarScale(int index, double seconds) const { return loaderScale(index, seconds); }

    PillSession &session() { return m_session; }

signals:
    void changed();
    void levelChanged();
    void bubbleDetachedChanged();
    void handsFreeTextChanged();
    void transcriptWindowChanged();

private:
    void follow();
    void dismiss();
    // What a countdown belongs to: the result text or the receipt; none
    // when the phase carries no countdown.
    std::optional<PillSession::Phase> countdownKey() const;
    QCoro::Task<> countDown(Millis life, CancelToken token);
    QCoro::Task<> tickClock(CancelToken token);
    void updateClock();
    void setBubbleDetached(bool detached);

    PillSession &m_session;
    Clock &m_clock;
    std::function<void(const QString &)> m_writeClipboard;
    bool m_hovering = false;
    double m_transcriptHeight = 0;
    bool m_bubbleDetached = false;
    bool m_bubbleWasShown = false;
    int m_detachTimer = 0;
    QString m_handsFreeText;
    std::optional<PillSession::Phase> m_countdownKey;
    std::unique_ptr<CancelSource> m_countdown;
    std::unique_ptr<CancelSource> m_clockTicks;
};

} // namespace vx
