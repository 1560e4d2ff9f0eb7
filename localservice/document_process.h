#pragma once

#include <QJsonObject>
#include <QObject>
#include <QProcess>

#include <functional>

namespace vxs {

// The notes' documents run in a Node.js child process with the editor's own
// document code; this owns it. Messages go both ways as one JSON object per
// line over the child's standard input and output; its standard error is
// the stand-in's. A child that ends without being asked is started again
// after a short pause, and onRestart tells that everything it held is gone.
class DocumentProcess final : public QObject {
    Q_OBJECT
public:
    // The longest line read from the child (a note's whole document, in
    // Base64, is far shorter); a longer one is dropped.
    static constexpr qint64 kMaxLine = 64 * 1024 * 1024;

    DocumentProcess(QString program, QString script, QObject *parent = nullptr);
    ~DocumentProcess() override;

    // `node` on PATH; empty when there is none.
    static QString findNode();

    void start();
    // Ends the child as the stand-in stops: its input ends, and what it
    // tells on its way out (the changes it still held) reaches onMessage.
    void finish();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning && !m_ending; }
    void send(const QJsonObject &message);

    std::function<void(const QJsonObject &message)> onMessage;
    std::function<void()> onRestart;

private:
    void readLines();
    // Drops the line being read (told once).
    void dropLine();
    void ended();

    QString m_program;
    QString m_script;
    QProcess m_process;
    bool m_stopping = false;
    bool m_ending = false;
    // Dropping the rest of a line that went past kMaxLine.
    bool m_skipping = false;
};

} // namespace vxs
