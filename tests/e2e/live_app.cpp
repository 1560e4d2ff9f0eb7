/*
 * Builds an AppDelegate wired to a LocalService. The bundle settings come first, then the parts,
 * then the editor data that draws on the parts' images, and last the delegate takes them all over.
 */
#include "live_app.h"

#include "app_parts.h"

#include "editor/editor_scheme.h"
#include "editor/editor_web_data.h"
#include "platform/app_config.h"

#include <QJsonObject>

namespace vx::e2e {

std::unique_ptr<AppDelegate> liveDelegateFor(const LocalService &service, const QString &dir,
                                             std::shared_ptr<Defaults> defaults, SecretStore &secrets,
                                             const QString &token)
{
    // url() carries the port the service got at launch, so the service must be listening before
    // this runs.
    AppConfig::setBundleInfo(QJsonObject{{"VellumixAPI", service.url(QStringLiteral("/")).toString()},
                                         {"VellumixDevCA", QStringLiteral(VX_BINARY_DIR "/dev-cert/ca.crt")}});
    const Paths paths = Paths::under(dir);
    AppModel::Parts parts = livePartsFor(service, paths, std::move(defaults), secrets, token, [](const QUrl &) {});
    // Read from parts.images while parts is still whole; build() below takes parts by move.
    SchemeMedia media = SchemeMedia::of(*parts.images);
    parts.editorWebData =
        std::make_shared<EditorWebData>(paths, std::move(media), QStringLiteral(VX_BINARY_DIR "/resources/editor"));
    auto delegate = std::make_unique<AppDelegate>();
    delegate->build(std::move(parts));
    return delegate;
}

} // namespace vx::e2e
