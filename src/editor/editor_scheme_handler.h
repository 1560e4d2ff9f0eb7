#pragma once

#include "editor/editor_scheme.h"

#include <QWebEngineUrlSchemeHandler>

#include <memory>

namespace vx {

// The engine's side of the private scheme: hands each request to the
// responder and carries its answer as far as the engine's request jobs can
// (a body with its type for 200 and 206, "not found" for 404, "failed" for
// 500). A job the engine dropped meanwhile is answered nothing.
class EditorSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    explicit EditorSchemeHandler(SchemeMedia media, std::optional<QString> root = EditorSchemeResponder::bundleRoot(),
                                 QObject *parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    // Shared with the loads under way, which may outlive the handler.
    std::shared_ptr<EditorSchemeResponder> m_responder;
};

} // namespace vx
