#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vx::test {

// Collects every message logged while it lives (category and text), and
// passes none on. One at a time.
class LogCapture {
public:
    LogCapture() { m_previous = qInstallMessageHandler(&LogCapture::collect); current() = this; }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // "category: text" per message, in order.
    const QStringList &lines() const { return m_lines; }
    bool contains(const QString &text) const
    {
        for (const QString &line : m_lines) {
            if (line.contains(text)) {
                return true;
            }
        }
        return false;
    }

private:
    static LogCapture *&current()
    {
        static LogCapture *capture = nullptr;
        return capture;
    }
    static void collect(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (LogCapture *capture = current()) {
            capture->m_lines.append(QString::fromUtf8(context.category ? context.category : "") + QStringLiteral(": ") + message);
        }
    }

    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

} // namespace vx::test
