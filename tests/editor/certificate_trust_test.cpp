/*
 * Tests QuickEditorPage::chainsTo, which decides whether a server's certificate chain is accepted
 * for a host, given a list of CA certificates. The first test uses the certificates in the build
 * directory; the second has openssl issue leaf certificates for chosen hosts, so that the host
 * name is the deciding difference.
 */
#include "editor/quick_editor_page.h"
#include "support/slowdown.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx {
namespace {

// Returns a null certificate when the file is missing or unreadable, which the callers catch with
// an assertion.
QSslCertificate certificate(const char *name)
{
    const auto list = QSslCertificate::fromPath(QStringLiteral(VX_BINARY_DIR "/dev-certs/") + QLatin1String(name));
    return list.isEmpty() ? QSslCertificate() : list.first();
}

// Each refusal changes one argument of the accepted call: another host, an empty CA list, the
// server certificate standing in as its own CA, and an empty chain.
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

// A server certificate for `host`, signed with the development CA's key.
QSslCertificate signedByTheDevelopmentCa(const QTemporaryDir &dir, const QString &host)
{
    // Counts as failed if openssl does not finish in time or exits with an error. It works in the
    // temporary directory, so the relative file names below land there.
    const auto run = [&](const QStringList &arguments) {
        QProcess openssl;
        openssl.setWorkingDirectory(dir.path());
        openssl.start(QStringLiteral("openssl"), arguments);
        return openssl.waitForFinished(vx::test::slower(20000)) && openssl.exitCode() == 0;
    };
    QFile extensions(dir.filePath(QStringLiteral("ext")));
    if (!extensions.open(QIODevice::WriteOnly) || extensions.write("subjectAltName=DNS:" + host.toLatin1() + "\n") < 0) {
        return QSslCertificate();
    }
    extensions.close();
    const QString certs = QStringLiteral(VX_BINARY_DIR "/dev-certs/");
    // The first command makes a key and a signing request, the second signs that request with the
    // CA key; || stops at the first failure.
    if (!run({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", "leaf.key",
              "-out", "leaf.csr", "-subj", "/CN=" + host})
        || !run({"x509", "-req", "-in", "leaf.csr", "-CA", certs + "ca.crt", "-CAkey", certs + "ca.key", "-set_serial", "7",
                 "-days", "2", "-extfile", "ext", "-out", "leaf.crt"})) {
        return QSslCertificate();
    }
    const auto list = QSslCertificate::fromPath(dir.filePath(QStringLiteral("leaf.crt")));
    return list.isEmpty() ? QSslCertificate() : list.first();
}

// Every leaf carries its own host name and a signature from the CA, so a name mismatch cannot
// explain a refusal. localhost.example.org guards against matching by prefix.
TEST(CertificateTrust, TheDevelopmentCaVouchesForNoOtherHostThanThisMachine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QSslCertificate ca = certificate("ca.crt");
    struct Case {
        const char *host;
        bool accepted;
    };
    for (const Case &row : {Case{"localhost", true}, Case{"service.example.org", false}, Case{"localhost.example.org", false}}) {
        SCOPED_TRACE(row.host);
        const QSslCertificate leaf = signedByTheDevelopmentCa(dir, QLatin1String(row.host));
        ASSERT_FALSE(leaf.isNull());
        EXPECT_EQ(QuickEditorPage::chainsTo({leaf}, QLatin1String(row.host), {ca}), row.accepted);
    }
}

} // namespace
} // namespace vx
