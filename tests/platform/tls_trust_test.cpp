/*
 * Checks how extra certificate authorities join the TLS configuration. With none, the result must
 * equal Qt's default; with some, the list must hold the system roots plus the extra certificate
 * once. The last test starts reading the system roots ahead and then builds two configurations,
 * which must agree.
 */
#include "platform/tls_trust.h"

#include <QSet>

#include <gtest/gtest.h>

using vx::trustedSslConfiguration;

namespace {

// A self-signed CA that no system trusts.
const QByteArray kExtraCA = R"(-----BEGIN CERTIFICATE-----
MIIBmDCCAT+gAwIBAgIUZ+yZhnsk0Vir02tV9L8I4lvxtrowCgYIKoZIzj0EAwIw
ITEfMB0GA1UEAwwWVmVsbHVtaXggVGVzdCBFeHRyYSBDQTAgFw0yNjEyMTYwNzIz
MzlaGA8yMTI2MTEyMjA3MjMzOVowITEfMB0GA1UEAwwWVmVsbHVtaXggVGVzdCBF
eHRyYSBDQTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABCwvoZXr7fXA+oMbK4UL
KXlh+YMlAZKmYG5Egr5YKGLP1TSnk9K9hjzMKDtU35yQ2kTXKUycOaTid1nZSt0E
qOCjUzBRMB0GA1UdDgQWBBSTg29LKmdts9YP2UeGaETLE7MD4jAfBgNVHSMEGDAW
gBSTg29LKmdts9YP2UeGaETLE7MD4jAPBgNVHRMBAf8EBTADAQH/MAoGCCqGSM49
BAMCA0cAMEQCIHjF4r9BcpxVxUWkRMLDUNCShIi97QTzQG6N2U60bc0jAiAHSyXA
WAvPOonnchl8W8/6gWMCp4FbPcbSzZgVx3fODA==
-----END CERTIFICATE-----
)";

} // namespace

TEST(TlsTrust, WithoutExtraCAsTheDefaultIsLeftUntouched)
{
    // Equality also covers the on-demand loading of the system's roots, which
    // adding any CA (even an empty list) switches off.
    QSslConfiguration switchedOff = QSslConfiguration::defaultConfiguration();
    switchedOff.addCaCertificates(QList<QSslCertificate>{});
    // Guards the expectation below: if equality did not see the switched-off loading, that
    // expectation could pass without proving anything.
    ASSERT_FALSE(switchedOff == QSslConfiguration::defaultConfiguration());

    EXPECT_TRUE(trustedSslConfiguration({}) == QSslConfiguration::defaultConfiguration());
}

TEST(TlsTrust, AnExtraCAIsTrustedBesidesEverySystemRoot)
{
    const QList<QSslCertificate> extra = QSslCertificate::fromData(kExtraCA);
    // Qt returns an empty list for PEM text it cannot parse, so the size is asserted before
    // first() is used.
    ASSERT_EQ(extra.size(), 1);
    const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();

    // The same certificate goes in twice to show that duplicates are dropped: the size must grow
    // by 1, not by 2.
    const QSslConfiguration configuration = trustedSslConfiguration(extra + extra);
    const QList<QSslCertificate> trusted = configuration.caCertificates();
    const QSet<QSslCertificate> trustedSet(trusted.cbegin(), trusted.cend());
    for (const QSslCertificate &root : system) {
        EXPECT_TRUE(trustedSet.contains(root)) << root.subjectDisplayName().toStdString();
    }
    EXPECT_EQ(trusted.count(extra.first()), 1);
    EXPECT_EQ(trusted.size(), system.size() + 1);
    // Adding roots must leave Qt's default mode in place, in which a client verifies the server's
    // certificate.
    EXPECT_EQ(configuration.peerVerifyMode(), QSslSocket::AutoVerifyPeer);
}

TEST(TlsTrust, RootsReadAheadOnAWorkerAreTheOnesEveryTransportTrusts)
{
    const QList<QSslCertificate> extra = QSslCertificate::fromData(kExtraCA);
    ASSERT_EQ(extra.size(), 1);
    // A transport made while the worker still reads waits for that read.
    vx::readSystemRootsAhead();
    const QSslConfiguration first = trustedSslConfiguration(extra);
    const QSslConfiguration second = trustedSslConfiguration(extra);

    EXPECT_EQ(first.caCertificates(), second.caCertificates());
    EXPECT_EQ(first.caCertificates().size(), QSslConfiguration::systemCaCertificates().size() + 1);
    EXPECT_TRUE(first.caCertificates().contains(extra.first()));
}
