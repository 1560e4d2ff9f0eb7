/*
 * Pins what the application reads from its bundle information and how it picks a language from the
 * system's list. setBundleInfo replaces static state that later AppConfig calls read, so a test
 * that depends on the bundle sets it just before asking. Functions that take their input as
 * arguments, such as releaseAPI and the two-argument speechURL, are run through tables instead.
 * The AppLanguage tests then separate tolerant matching of preferences from exact reading of raw
 * names.
 */
#include "platform/app_config.h"
#include "platform/app_language.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(AppConfig, ReleaseApiTable)
{
    struct Case {
        const char *raw;
        bool accepted;
    };
    const Case cases[] = {
        {"https://api.vellumix.dev", true},
        {"https://api.vellumix.dev/v1/", true},
        {"https://localhost:8443", true},
        {"http://api.vellumix.dev", false},
        {"HTTPS://api.vellumix.dev", false},
        {"https://", false},
        {"https:///path", false},
        {"https://REPLACE-ME.workers.dev", false},
        {"https://api.example.com", false},
        {"https://api.Example.com", true},
        {"", false},
        {"not a url", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AppConfig::releaseAPI(QString::fromUtf8(c.raw)).has_value(), c.accepted) << c.raw;
    }
}

TEST(AppConfig, WebSocketUrlReplacesThePathAndKeepsHostAndPort)
{
    // The given path replaces /v1/base instead of being appended to it, and the scheme follows the
    // base: https gives wss, http gives ws.
    EXPECT_EQ(AppConfig::webSocketURL(QUrl("https://api.vellumix.dev:8443/v1/base"), "/me/ws").toString(),
              "wss://api.vellumix.dev:8443/me/ws");
    EXPECT_EQ(AppConfig::webSocketURL(QUrl("http://127.0.0.1:9000"), "/notes/abc").toString(),
              "ws://127.0.0.1:9000/notes/abc");
}

TEST(AppConfig, BuildFromBundle)
{
    AppConfig::setBundleInfo(QJsonObject{{"CFBundleVersion", "412"}});
    EXPECT_EQ(AppConfig::build(), "412");
    AppConfig::setBundleInfo(QJsonObject{});
    EXPECT_EQ(AppConfig::build(), "0");
    // A JSON number is not converted to text; it falls back to "0" just as a missing key does.
    AppConfig::setBundleInfo(QJsonObject{{"CFBundleVersion", 412}});
    EXPECT_EQ(AppConfig::build(), "0");
}

TEST(AppConfig, ApiBaseAndSiteHostFromBundle)
{
    AppConfig::setBundleInfo(QJsonObject{{"VellumixAPI", "https://localhost:8443"}});
    EXPECT_EQ(AppConfig::apiBase(), QUrl("https://localhost:8443"));
    EXPECT_EQ(AppConfig::webSocketURL("/me/ws"), QUrl("wss://localhost:8443/me/ws"));
    // Without VellumixSiteHost the answer is the host of the API address, with the port left out.
    EXPECT_EQ(AppConfig::siteHost(), "localhost");
    AppConfig::setBundleInfo(QJsonObject{{"VellumixAPI", "https://api.vellumix.dev"}, {"VellumixSiteHost", "vellumix.dev"}});
    EXPECT_EQ(AppConfig::siteHost(), "vellumix.dev");
}

TEST(AppConfig, FatalMessageNamesTheRawValue)
{
    EXPECT_EQ(AppConfig::fatalMessage("http://x"),
              QString::fromUtf8("VellumixAPI no Info.plist é inválido ou ainda é o placeholder (http://x). "
                                "Defina a URL do Worker em app/project.yml."));
}

TEST(AppConfig, SpeechUrlFromTheBundleOrTheServiceHost)
{
    const QUrl base("https://localhost:8443/v1");
    struct Case {
        const char *configured;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"", QStringLiteral("wss://localhost:8443/transcribe-websocket")},
        {"wss://stt.vellumix.dev/transcribe-websocket", QStringLiteral("wss://stt.vellumix.dev/transcribe-websocket")},
        // The key travels in the first message: never over an open socket.
        {"ws://stt.vellumix.dev/transcribe-websocket", std::nullopt},
        {"https://stt.vellumix.dev/transcribe-websocket", std::nullopt},
        {"wss:///transcribe-websocket", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto url = AppConfig::speechURL(QString::fromUtf8(c.configured), base);
        // Stops at a mismatch, so c.expected is dereferenced below only when both sides hold a
        // value.
        ASSERT_EQ(url.has_value(), c.expected.has_value()) << c.configured;
        if (url) {
            EXPECT_EQ(url->toString(), *c.expected) << c.configured;
        }
    }
    AppConfig::setBundleInfo(QJsonObject{{"VellumixAPI", "https://localhost:8443"}, {"VellumixSpeech", ""}});
    EXPECT_EQ(AppConfig::speechURL(), QUrl("wss://localhost:8443/transcribe-websocket"));
}

TEST(AppConfig, TestProgramsAreMarkedAsTestRuns)
{
    EXPECT_TRUE(AppConfig::isRunningTests());
}

TEST(AppLanguage, ResolveTable)
{
    struct Case {
        QStringList preferred;
        AppLanguage expected;
    };
    // The first entry with a known language wins: in fr-FR, pt-BR, en-US the French one is passed
    // over and pt-BR decides before en-US is reached. Case does not matter, starting with pt is
    // enough, and a list without a match, even an empty one, gives en.
    const Case cases[] = {
        {{"pt-PT"}, AppLanguage::pt},
        {{"fr-FR", "pt-BR", "en-US"}, AppLanguage::pt},
        {{"EN-US", "pt-BR"}, AppLanguage::en},
        {{"fr", "en-GB"}, AppLanguage::en},
        {{"fr"}, AppLanguage::en},
        {{}, AppLanguage::en},
        {{"ptx-anything"}, AppLanguage::pt},
        {{"PT"}, AppLanguage::pt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(resolveLanguage(c.preferred), c.expected) << c.preferred.join(',').toStdString();
    }
    EXPECT_EQ(rawValue(resolveLanguage({"pt-PT"})), "pt-BR");
}

TEST(AppLanguage, RawValuesAndLocales)
{
    EXPECT_EQ(appLanguageFromRaw("pt-BR"), AppLanguage::pt);
    EXPECT_EQ(appLanguageFromRaw("en"), AppLanguage::en);
    // Reading a raw name is exact, unlike resolveLanguage: the bare "pt" and the upper-case "EN"
    // are both refused.
    EXPECT_EQ(appLanguageFromRaw("pt"), std::nullopt);
    EXPECT_EQ(appLanguageFromRaw("EN"), std::nullopt);
    EXPECT_EQ(localeIdentifier(AppLanguage::pt), "pt_BR");
    EXPECT_EQ(localeIdentifier(AppLanguage::en), "en_US");
    EXPECT_EQ(localeIdentifier(AppLanguage::pt, QStringLiteral("GB")), "pt_GB");
    EXPECT_EQ(localeIdentifier(AppLanguage::pt, QStringLiteral("PT")), "pt_PT");
}
