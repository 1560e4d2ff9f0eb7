/*
 * Asks the service's feed for the newest build, compares its number with the running one and shows
 * the outcome through an UpdatePrompt. checkForUpdates closes the gate m_canCheck and starts the
 * coroutine check, which fetches the feed, has UpdateFeed::fromJson validate it, reopens the gate
 * and then prompts. A failed request, an unexpected status and a refused body all end in the same
 * failure prompt. The coroutine may outlast the Updater, so it holds its own share of m_alive and
 * tests it before touching members again.
 */
#include "application/updater.h"

#include "application/plain_message_box.h"

#include "platform/logging.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace vx {

namespace {

constexpr std::chrono::milliseconds kFeedTimeout{15000};

// "1.4.2", "2.0.0-beta.1+7": letters, digits and . + ~ -, at most 32.
bool isShortVersion(const QString &version)
{
    // One leading letter or digit plus up to 31 further characters gives the limit of 32; a
    // version such as "-1.0" is refused for its first character.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Za-z][0-9A-Za-z.+~-]{0,31}$"));
    return pattern.match(version).hasMatch();
}

class MessageBoxPrompt final : public UpdatePrompt {
public:
    void offer(const QString &version, std::function<void()> openPage) override
    {
        auto *box = message(QCoreApplication::translate("Updater", "Há uma versão nova do Vellumix: %1.").arg(version));
        QPushButton *open =
            box->addButton(QCoreApplication::translate("Updater", "Abrir a página de download"), QMessageBox::AcceptRole);
        box->addButton(QCoreApplication::translate("Updater", "Agora não"), QMessageBox::RejectRole);
        // openPage is copied into the handler because open() returns at once and the click comes
        // later. The box as context ties the connection to its lifetime.
        QObject::connect(box, &QMessageBox::buttonClicked, box, [open, openPage](QAbstractButton *button) {
            if (button == open) {
                openPage();
            }
        });
        box->open();
    }

    void upToDate() override
    {
        auto *box = message(QCoreApplication::translate("Updater", "Você já tem a versão mais recente do Vellumix."));
        box->addButton(QMessageBox::Ok);
        box->open();
    }

    void failed() override
    {
        auto *box = message(QCoreApplication::translate("Updater", "Não foi possível verificar atualizações agora."));
        box->setIcon(QMessageBox::Warning);
        box->addButton(QMessageBox::Ok);
        box->open();
    }

private:
    static QMessageBox *message(const QString &text)
    {
        QMessageBox *box = plainMessageBox(text);
        box->setWindowTitle(QCoreApplication::translate("Updater", "Atualizações"));
        return box;
    }
};

} // namespace

std::optional<UpdateFeed> UpdateFeed::fromJson(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // A body that does not parse gives a null document, so this one test refuses both broken JSON
    // and a top-level array.
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const QJsonValue build = object.value(QLatin1String("build"));
    const QJsonValue version = object.value(QLatin1String("version"));
    const QJsonValue url = object.value(QLatin1String("url"));
    if (!build.isDouble() || !version.isString() || !url.isString()) {
        return std::nullopt;
    }
    UpdateFeed feed;
    // A number that is not whole, such as 12.5, becomes -1 here and is refused by the negative
    // check below.
    feed.build = build.toInteger(-1);
    feed.version = version.toString();
    // Strict mode makes a malformed address invalid instead of repairing it, so that the isValid
    // test below can refuse it.
    feed.page = QUrl(url.toString(), QUrl::StrictMode);
    // Only a web page over https is ever handed to the browser, and the
    // version is shown to the person: a short version string, nothing else.
    if (feed.build < 0 || !isShortVersion(feed.version) || !feed.page.isValid() || feed.page.scheme() != QLatin1String("https") ||
        feed.page.host().isEmpty()) {
        return std::nullopt;
    }
    return feed;
}

std::unique_ptr<UpdatePrompt> UpdatePrompt::live()
{
    return std::make_unique<MessageBoxPrompt>();
}

Updater::Updater(std::shared_ptr<HttpTransport> transport, std::unique_ptr<UpdatePrompt> prompt,
                 std::function<void(const QUrl &)> openPage, Options options, QObject *parent)
    : QObject(parent), m_transport(std::move(transport)), m_prompt(std::move(prompt)),
      m_openPage(std::move(openPage)), m_options(std::move(options))
{
    // In a test run the updater exists but is never started: no check may run.
    m_started = m_options.start && m_options.feed.isValid();
    setCanCheck(m_started);
}

// A check may still be waiting for its answer; the shared flag tells it that the members are gone.
Updater::~Updater()
{
    *m_alive = false;
}

QUrl Updater::feedURL(const QUrl &apiBase)
{
    QUrl base = apiBase;
    // Resolving a relative address replaces whatever follows the last slash. Without the added
    // slash, a base path "/v1" would give "/updates/linux" instead of "/v1/updates/linux".
    if (!base.path().endsWith(QLatin1Char('/'))) {
        base.setPath(base.path() + QLatin1Char('/'));
    }
    return base.resolved(QUrl(QStringLiteral("updates/linux")));
}

void Updater::setCanCheck(bool value)
{
    if (m_canCheck == value) {
        return;
    }
    m_canCheck = value;
    emit canCheckForUpdatesChanged();
}

void Updater::checkForUpdates()
{
    if (!m_canCheck) {
        return;
    }
    // The gate closes before the check starts: if the check finished without suspending, closing
    // it afterwards would leave it shut for good.
    setCanCheck(false);
    check();
}

QCoro::Task<> Updater::check()
{
    const std::shared_ptr<bool> alive = m_alive;
    std::optional<UpdateFeed> feed;
    try {
        HttpRequest request;
        request.url = m_options.feed;
        request.setHeader("Accept", "application/json");
        request.timeout = kFeedTimeout;
        const HttpResponse response = co_await m_transport->send(request);
        if (response.status == 200) {
            feed = UpdateFeed::fromJson(response.body);
        } else {
            qCWarning(lcApp) << "atualizações: o serviço respondeu" << response.status;
        }
    } catch (const TransportError &error) {
        qCWarning(lcApp).noquote() << "atualizações:" << error.describe();
    }
    // This must come before any use of a member, since the Updater may have been destroyed during
    // the request.
    if (!*alive) {
        co_return;
    }
    setCanCheck(true);
    if (!feed) {
        m_prompt->failed();
    } else if (feed->build > m_options.currentBuild) {
        // The callback holds copies of the opener and the page, as it may run after this coroutine
        // has ended. An equal build number is not an update: only a greater one gets here.
        m_prompt->offer(feed->version, [open = m_openPage, page = feed->page] { open(page); });
    } else {
        m_prompt->upToDate();
    }
}

} // namespace vx
