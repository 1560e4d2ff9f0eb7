#pragma once

#include "editor/editor_page.h"
#include "editor/scroll_phase_filter.h"

#include <QHash>
#include <QJSValue>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSslCertificate>

class QQmlEngine;

class QQuickWebEngineProfile;
class QWebEngineCertificateError;
class QWebEngineLoadingInfo;
class QWebEngineNavigationRequest;

namespace vx {

// The object the page reaches as "vellumix" on its web channel; another one
// receives what the host's scripts threw.
class EditorChannelObject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::function<void(const QJsonValue &)> onMessage;
    std::function<void(const QString &)> onScriptError;
    std::function<void(int)> onScriptsRan;

    // A message of the page: JSON text or an object.
    Q_INVOKABLE void postMessage(const QJsonValue &body);
    // What a script the host ran in the page threw.
    Q_INVOKABLE void scriptError(const QString &error);
    // The page evaluated the marker script `id`.
    Q_INVOKABLE void scriptsRan(int id);
};

// An editor page shown by a Qt Quick web view item, which the owner places in
// its own scene (a sticky window's paper, a tab, or a plain window). The
// item has no background of its own, keeps its zoom at 100 % and opens no
// windows; certificates of the page's own connections are accepted only when
// they chain to the application's trusted certificates for their host.
class QuickEditorPage : public QObject, public EditorPage {
    Q_OBJECT
public:
    QuickEditorPage(QQmlEngine &engine, QQuickWebEngineProfile &profile, QObject *parent = nullptr);
    ~QuickEditorPage() override;

    // Compiles the web view's view in `engine` ahead of the first page.
    static void prepare(QQmlEngine &engine);

    // The web view item; the owner sets its parent item and size.
    QQuickItem *item() const { return m_item; }

    // The stops (location from 0 at the top edge to 1 at the bottom edge,
    // alpha) of the page's edge fade for a view of that height; at most four.
    using FadeStops = std::function<QList<std::pair<double, double>>(double height)>;
    // Fades the page at its edges, following the view's height; an empty
    // function removes the fade.
    void setEdgeFade(FadeStops stops);

    // What assistive technology calls the view.
    void setAccessibleName(const QString &name);

    // The view's kind of a navigation request (QWebEngineNavigationRequest's).
    static NavigationType navigationType(int type);

    void load(const QUrl &url) override;
    void runScript(const QString &script) override;
    void afterScripts(std::function<void()> done) override;
    void stopLoading() override;
    void focus() override;
    bool hasKeyboard() const override;
    std::optional<QRectF> toScreen(const QRectF &rect) const override;

    // The gesture and momentum phases of a wheel event of Qt's phase, given
    // whether a momentum scroll runs (which it updates).
    using WheelPhasePair = std::pair<WheelPhases, WheelPhases>;
    static WheelPhasePair wheelPhases(Qt::ScrollPhase phase, bool *inMomentum);

    // Whether a certificate chain of `host` leads to one of `trusted`.
    static bool chainsTo(const QList<QSslCertificate> &chain, const QString &host,
                         const QList<QSslCertificate> &trusted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void navigationRequested(QWebEngineNavigationRequest *request);
    void newWindowRequested();
    void renderProcessTerminated();
    void certificateError(const QWebEngineCertificateError &error);
    void loadingChanged(const QWebEngineLoadingInfo &info);
    void updateEdgeFade();

private:
    // Connects the web view's signal of that name (its argument types are the
    // view's own) to one of this object's slots.
    void connectSignal(const char *signal, const char *slot);
    bool isOnPrivateScheme() const;
    // Shows the view while `window` shows, from the window's next change.
    void followWindow(QQuickWindow *window);
    void matchDrawingItems();

    QPointer<QQuickItem> m_item;
    EditorChannelObject *m_channelObject = nullptr;
    QJSValue m_scriptDone;
    // Makes the completion of a marker script, given its number.
    QJSValue m_markerDone;
    QHash<int, std::function<void()>> m_afterScripts;
    int m_nextMarker = 0;
    FadeStops m_fadeStops;
    QMetaObject::Connection m_fadeConnection;
    QMetaObject::Connection m_windowShown;
    ScrollPhaseFilter m_phases;
    bool m_inMomentum = false;
};

} // namespace vx
