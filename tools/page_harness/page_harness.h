#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSize>
#include <QSslCertificate>
#include <QString>
#include <QVariant>
#include <QWebEngineUrlSchemeHandler>

#include <functional>
#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;
class QWebEngineCertificateError;

namespace vx::harness {

// Serves the built editor page and a few images under "vellumix-editor",
// standing in for the application's own scheme handler.
class PageFiles : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    explicit PageFiles(QString pageDir, QObject *parent = nullptr);
    void addImage(const QString &key, const QByteArray &bytes, const QString &mime);
    // A JSON answer for every request to `host` ("notes", "folders"), as the
    // application's read-only hosts give them.
    void addAnswer(const QString &host, const QByteArray &json);
    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QString m_dir;
    QHash<QString, std::pair<QByteArray, QString>> m_images;
    QHash<QString, QByteArray> m_answers;
};

// Plays the native side of the editor page: loads the page in a web view,
// answers as the "vellumix" channel object, records every message the page
// posts and sends messages the way the host does.
class PageHarness : public QObject {
    Q_OBJECT
public:
    // Registers the private scheme; call before the application object exists.
    static void registerScheme();
    // The built page of this build tree.
    static QString builtPageDir();

    explicit PageHarness(QSize size = {420, 560}, QString paper = QStringLiteral("#FFE680"),
                         const QString &pageDir = builtPageDir());
    ~PageHarness() override;

    PageFiles &files() { return *m_files; }
    QQuickWindow *window() const { return m_window; }
    QQuickItem *view() const { return m_view; }

    // Loads the page (the editor's, or another file of the bundle such as
    // "board.html") and waits (in real time, bounded) for its "ready".
    bool load(int timeoutMs = 30000, const QString &page = QStringLiteral("index.html"));

    // The host's delivery: window.vellumix.receive(<json>).
    void send(const QJsonObject &message);
    // The "init" the host sends first, with a theme on `paper`, for a new note.
    static QJsonObject init(const QString &locale = QStringLiteral("pt-BR"), bool dark = false,
                            const QString &paper = QStringLiteral("#FFE680"));

    // Runs a script in the page and returns its result (bounded real wait).
    QVariant evaluate(const QString &script, int timeoutMs = 10000);
    // Pastes `html` into the document as a person's paste would, then takes
    // the keyboard away so that no caret shows in a picture.
    void pasteHtml(const QString &html);

    // Lets the page run until `done` holds or the time is up.
    bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10000);
    // The next message of `type` after the first `after` ones, waited for.
    std::optional<QJsonObject> waitForMessage(const QString &type, qsizetype after = 0, int timeoutMs = 10000);

    // The page's own connections (its websockets) accept a server whose
    // certificate chains to one of these for its host, as the application's
    // pages do with the bundle's certificates; every other one is refused.
    void trust(QList<QSslCertificate> certificates) { m_trusted = std::move(certificates); }

    const QList<QJsonObject> &messages() const { return m_messages; }
    QList<QJsonObject> messagesOf(const QString &type) const;
    void setPaper(const QString &paper);

    // The channel object's method, called by the page.
    Q_INVOKABLE void postMessage(const QJsonValue &message);
    // Called back from QML with a script's result.
    Q_INVOKABLE void evaluated(int id, const QVariant &result);

private slots:
    void certificateError(const QWebEngineCertificateError &error);

private:
    std::unique_ptr<QQmlEngine> m_engine;
    PageFiles *m_files = nullptr;
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_view = nullptr;
    QObject *m_root = nullptr;
    QList<QJsonObject> m_messages;
    QHash<int, QVariant> m_results;
    QList<QSslCertificate> m_trusted;
    int m_nextScript = 0;
};

// Runs a script in a web view item that `engine` made (a page the harness
// does not host) and returns its result (bounded real wait for the page's
// render process).
QVariant evaluateInView(QQmlEngine &engine, QQuickItem &view, const QString &script, int timeoutMs = 10000);

} // namespace vx::harness
