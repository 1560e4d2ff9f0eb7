#include "editor/quick_editor_page.h"

#include <QFile>
#include <QSslCertificate>

#include <gtest/gtest.h>

namespace vx {
namespace {

QSslCertificate certificate(const char *name)
{
    const auto list = QSslCertificate::fromPath(QStringLiteral(VX_BINARY_DIR "/dev-certs/") + QLatin1String(name));
    return list.isEmpty() ? QSslCertificate() : list.first();
}

TEST(CertificateTrust, OnlyAChainToATrustedCertificateForItsHostIsAccepted)
{
    const QSslCertificate ca = certificate("ca.crt");
    const QSslCertificate server = certificate("server.crt");
    ASSERT_FALSE(ca.isNull());
    ASSERT_FALSE(server.isNull());

    EXPECT_TRUE(QuickEditorPage::chainsTo({server}, QStringLiteral("localhost"), {ca}));
    EXPECT_FALSE(QuickEditorPage::chainsTo({server}, QStringLiteral("service.example.org"), {ca}));
    EXPECT_FALSE(QuickEditorPage::chainsTo({server}, QStringLiteral("localhost"), {}));
    EXPECT_FALSE(QuickEditorPage::chainsTo({server}, QStringLiteral("localhost"), {server}));
    EXPECT_FALSE(QuickEditorPage::chainsTo({}, QStringLiteral("localhost"), {ca}));
}

} // namespace
} // namespace vx
