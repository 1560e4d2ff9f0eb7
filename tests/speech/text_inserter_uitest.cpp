// Dictated text put into other applications on a real X server of the
// test's own, with a window manager (Openbox) and an accessibility bus on a
// session bus of its own: a Qt program's line edit takes the paste and the
// clipboard comes back, also with a clipboard manager reading every copy;
// its button is no text field and takes no paste; a terminal pastes with
// Ctrl+Shift+V into the program it runs, and xterm, which pastes no
// clipboard with keys, gets the text typed.

#include "speech/text_inserter.h"

#include "platform/own_paste.h"

#include "support/private_bus.h"
#include "support/virtual_display.h"
#include "support/wait_until.h"
#include "support/xdotool.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <optional>

namespace vx {
namespace {

const test::ProgramDisplay display(1024, 768);

// The program's output; this process's events go on meanwhile, so that it
// can serve a clipboard it owns.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    test::waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What another program pastes from the clipboard now (read by xclip, so
// that this process's own reading never counts as a paste).
QString clipboardText()
{
    return run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
}

QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Whether the program of `pid` has joined the accessibility registry: until
// it has, the focus moving in it is told to no one.
bool joinedAccessibility(qint64 pid)
{
    const QDBusMessage where = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, 2000);
    if (where.type() != QDBusMessage::ReplyMessage || where.arguments().isEmpty()) {
        return false;
    }
    QDBusConnection bus =
        QDBusConnection::connectToBus(where.arguments().first().toString(), QStringLiteral("text-inserter-test-a11y"));
    const QDBusMessage children = bus.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"),
                                       QStringLiteral("/org/a11y/atspi/accessible/root"),
                                       QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren")),
        QDBus::Block, 2000);
    if (children.type() != QDBusMessage::ReplyMessage || children.arguments().isEmpty() || !bus.interface()) {
        return false;
    }
    const QDBusArgument list = children.arguments().first().value<QDBusArgument>();
    QStringList names;
    list.beginArray();
    while (!list.atEnd()) {
        QString name;
        QDBusObjectPath path;
        list.beginStructure();
        list >> name >> path;
        list.endStructure();
        names << name;
    }
    list.endArray();
    for (const QString &name : names) {
        const QDBusReply<uint> owner = bus.interface()->servicePid(name);
        if (owner.isValid() && qint64(owner.value()) == pid) {
            return true;
        }
    }
    return false;
}

template <typename T>
std::optional<T> await(QCoro::Task<T> task, int boundMs = 10000)
{
    std::optional<T> result;
    auto runner = [&result](QCoro::Task<T> inner) -> QCoro::Task<> { result = co_await inner; };
    auto started = runner(std::move(task));
    test::waitUntil([&result] { return result.has_value(); }, boundMs);
    return result;
}

class TextInserterUiTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_bus = new test::PrivateBus;
        if (s_bus->start()) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", s_bus->address().toUtf8());
        }
        s_openbox = new QProcess;
        s_openbox->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        s_desktop = new Desktop;
    }
    static void TearDownTestSuite()
    {
        // Every paste awaited has given its clipboard back; a timer still
        // pending goes with the desktop's clock.
        delete s_desktop;
        s_openbox->kill();
        s_openbox->waitForFinished();
        delete s_openbox;
        delete s_bus;
    }

    void SetUp() override
    {
        ASSERT_FALSE(test::ProgramDisplay::failure()) << test::ProgramDisplay::failure()->toStdString();
        ASSERT_TRUE(test::waitUntil([] {
            return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QLatin1String("window id"));
        })) << "no window manager";
        ASSERT_TRUE(keys->isAvailable()) << "no XTest";
        // The accessibility bus starts on the first call for it, in its own
        // time: tracking turned on before it answers follows nothing.
        ASSERT_TRUE(test::waitUntil([&] { return focus->isAvailable(); })) << "no accessibility bus";
        focus->setTracking(true);
    }

    void TearDown() override
    {
        focus->setTracking(false);
        for (QProcess *process : {&target, &terminal, &keeper}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    // Waits until the window manager has a window of `pid` active.
    bool frontIs(qint64 pid)
    {
        return test::waitUntil([&] {
            const std::optional<ForegroundWindow> front = foreground->active();
            return front && front->pid == pid;
        });
    }

    // The Qt program with a line edit and a button, its field's text in a file.
    void startTarget()
    {
        const QString program = QStringLiteral(VX_DICTATION_TARGET);
        target.start(program, {dir.filePath(QStringLiteral("field.txt"))});
        ASSERT_TRUE(target.waitForStarted());
        ASSERT_TRUE(frontIs(target.processId())) << "the program never came to the front";
        // A program comes to the front before it has told the accessibility
        // registry about itself; a click on a busy machine can come first.
        if (focus->isAvailable()) {
            ASSERT_TRUE(test::waitUntil([&] { return joinedAccessibility(target.processId()); }))
                << "the program never joined the accessibility registry";
        }
    }

    // The window manager's active window has the keyboard too: it tells the
    // window so a little after it has made it active, and keys posted
    // meanwhile go elsewhere.
    static bool keyboardInActiveWindow()
    {
        return test::waitUntil([] {
            const QString active = run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed();
            return !active.isEmpty() &&
                   run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed() == active;
        });
    }

    // What the user had copied, offered by another program.
    void copyElsewhere(const QString &text)
    {
        QFile file(dir.filePath(QStringLiteral("before.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        QProcess::startDetached(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                                          QStringLiteral("clipboard"), file.fileName()});
        ASSERT_TRUE(test::waitUntil([&] { return clipboardText() == text; }));
    }

    // Clicks at a point of the active window.
    static void clickAt(int x, int y)
    {
        const QString window = run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed();
        ASSERT_FALSE(window.isEmpty());
        ASSERT_TRUE(test::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                                   QString::number(y), QStringLiteral("click"), QStringLiteral("1")}));
    }

    // The desktop's parts, for the whole program: a paste's clipboard loan
    // and the watcher's quiet time outlive each test.
    struct Desktop {
        std::shared_ptr<Clock> clock = Clock::live();
        std::unique_ptr<ForegroundApp> foreground = ForegroundApp::live();
        std::unique_ptr<FocusProbe> focus = FocusProbe::live();
        std::unique_ptr<KeyPoster> keys = KeyPoster::live();
        std::unique_ptr<Clipboard> clipboard = Clipboard::live();
        std::unique_ptr<ScreenWindowLister> windows = ScreenWindowLister::live();
        std::unique_ptr<TextInserter> inserter;

        Desktop()
        {
            TextInserter::Parts parts;
            parts.foreground = foreground.get();
            parts.focus = focus.get();
            parts.keys = keys.get();
            parts.clipboard = clipboard.get();
            parts.windows = windows.get();
            parts.ownPid = QCoreApplication::applicationPid();
            parts.pasteIntoOwnFocus = pasteIntoOwnFocus;
            inserter = std::make_unique<TextInserter>(std::move(parts), *clock);
        }
    };

    QTemporaryDir dir;
    ForegroundApp *foreground = s_desktop->foreground.get();
    FocusProbe *focus = s_desktop->focus.get();
    KeyPoster *keys = s_desktop->keys.get();
    TextInserter *inserter = s_desktop->inserter.get();
    QProcess target;
    QProcess terminal;
    QProcess keeper;

    static inline test::PrivateBus *s_bus = nullptr;
    static inline QProcess *s_openbox = nullptr;
    static inline Desktop *s_desktop = nullptr;
};

TEST_F(TextInserterUiTest, ALineEditTakesThePasteAndTheClipboardComesBack)
{
    ASSERT_TRUE(focus->isAvailable()) << "no accessibility bus";
    startTarget();
    copyElsewhere(QStringLiteral("antes"));
    // The line edit is on top, the button under it.
    clickAt(180, 25);
    const DictationTarget probed = inserter->probeTarget();
    ASSERT_EQ(probed.kind, DictationTarget::Kind::app);
    EXPECT_EQ(probed.app.pid, target.processId());
    EXPECT_EQ(probed.app.entry, TextEntry::paste);
    EXPECT_EQ(await(inserter->acceptsText(probed.app)), true);
    EXPECT_EQ(await(inserter->paste(QStringLiteral("olá mundo "), probed.app, false)), true);
    const QString field = dir.filePath(QStringLiteral("field.txt"));
    EXPECT_TRUE(test::waitUntil([&] { return fileText(field) == QStringLiteral("olá mundo "); }))
        << fileText(field).toStdString();
    EXPECT_TRUE(test::waitUntil([] { return clipboardText() == QStringLiteral("antes"); }))
        << clipboardText().toStdString();
}

TEST_F(TextInserterUiTest, AFocusedButtonIsNoTextField)
{
    ASSERT_TRUE(focus->isAvailable()) << "no accessibility bus";
    startTarget();
    clickAt(180, 57);
    const DictationTarget probed = inserter->probeTarget();
    ASSERT_EQ(probed.kind, DictationTarget::Kind::app);
    EXPECT_TRUE(test::waitUntil([&] { return await(inserter->acceptsText(probed.app)) == false; }));
}

TEST_F(TextInserterUiTest, ATerminalPastesWithControlShiftV)
{
    // An xterm under the class of a terminal that pastes with Ctrl+Shift+V,
    // and made to.
    const QString out = dir.filePath(QStringLiteral("out"));
    terminal.start(QStringLiteral("xterm"),
                   {QStringLiteral("-class"), QStringLiteral("Konsole"), QStringLiteral("-xrm"),
                    QStringLiteral("*VT100.translations: #override Ctrl Shift <Key>V: insert-selection(CLIPBOARD)"),
                    QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("cat > '%1'").arg(out)});
    ASSERT_TRUE(terminal.waitForStarted());
    ASSERT_TRUE(frontIs(terminal.processId())) << "the terminal never came to the front";
    ASSERT_TRUE(keyboardInActiveWindow()) << "the terminal never got the keyboard";
    const DictationTarget probed = inserter->probeTarget();
    ASSERT_EQ(probed.kind, DictationTarget::Kind::app);
    EXPECT_EQ(probed.app.entry, TextEntry::terminalPaste);
    EXPECT_EQ(await(inserter->acceptsText(probed.app)), true) << "unknown focus, an ordinary window";
    EXPECT_EQ(await(inserter->paste(QStringLiteral("hello world "), probed.app, true)), true);
    EXPECT_TRUE(test::waitUntil([&] { return fileText(out) == QStringLiteral("hello world \n"); }))
        << fileText(out).toStdString();
}

TEST_F(TextInserterUiTest, XtermGetsTheTextTypedEvenWhatItsKeyboardLacks)
{
    const QString out = dir.filePath(QStringLiteral("out"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    terminal.setProcessEnvironment(environment);
    terminal.start(QStringLiteral("xterm"), {QStringLiteral("-u8"), QStringLiteral("-e"), QStringLiteral("sh"),
                                             QStringLiteral("-c"), QStringLiteral("cat > '%1'").arg(out)});
    ASSERT_TRUE(terminal.waitForStarted());
    ASSERT_TRUE(frontIs(terminal.processId())) << "xterm never came to the front";
    ASSERT_TRUE(keyboardInActiveWindow()) << "xterm never got the keyboard";
    const DictationTarget probed = inserter->probeTarget();
    ASSERT_EQ(probed.kind, DictationTarget::Kind::app);
    EXPECT_EQ(probed.app.entry, TextEntry::typing);
    const QString text = QStringLiteral("Olá, ação às 5 €! ");
    EXPECT_EQ(await(inserter->paste(text, probed.app, true)), true);
    EXPECT_TRUE(test::waitUntil([&] { return fileText(out) == text + QStringLiteral("\n"); }))
        << fileText(out).toStdString();
}

TEST_F(TextInserterUiTest, AClipboardManagerNeverGetsAheadOfThePaste)
{
    ASSERT_TRUE(focus->isAvailable()) << "no accessibility bus";
    startTarget();
    clickAt(180, 25);
    const QString field = dir.filePath(QStringLiteral("field.txt"));
    // One that honours the secret mark, one that keeps everything.
    for (const bool keepSecrets : {false, true}) {
        SCOPED_TRACE(keepSecrets);
        const QString history = dir.filePath(QStringLiteral("history-%1.txt").arg(keepSecrets));
        QStringList arguments{history};
        if (keepSecrets) {
            arguments << QStringLiteral("--keep-secrets");
        }
        keeper.start(QStringLiteral(VX_CLIPBOARD_KEEPER), arguments);
        ASSERT_TRUE(keeper.waitForStarted());
        ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(history); })) << "the manager never started";
        copyElsewhere(QStringLiteral("antes"));
        ASSERT_TRUE(test::waitUntil([&] { return fileText(history).contains(QStringLiteral("\tantes\n")); }))
            << "the manager never read a copy";
        ASSERT_TRUE(frontIs(target.processId()));
        QString expected = fileText(field);
        for (const QString &word : {QStringLiteral("um "), QStringLiteral("dois "), QStringLiteral("três ")}) {
            const DictationTarget probed = inserter->probeTarget();
            ASSERT_EQ(probed.kind, DictationTarget::Kind::app);
            EXPECT_EQ(await(inserter->paste(word, probed.app, false)), true) << word.toStdString();
            expected += word;
            EXPECT_TRUE(test::waitUntil([&] { return fileText(field) == expected; }))
                << fileText(field).toStdString();
            EXPECT_TRUE(test::waitUntil([] { return clipboardText() == QStringLiteral("antes"); }))
                << clipboardText().toStdString();
        }
        const QString kept = fileText(history);
        EXPECT_TRUE(kept.contains(QStringLiteral("x-kde-passwordManagerHint"))) << kept.toStdString();
        // One keeping secrets may read the text before the target or after.
        if (!keepSecrets) {
            EXPECT_FALSE(kept.contains(QStringLiteral("\tdois \n"))) << kept.toStdString();
        }
        keeper.kill();
        keeper.waitForFinished();
    }
}

TEST_F(TextInserterUiTest, APasteTheTargetNeverReadsFailsAndTheClipboardComesBack)
{
    startTarget();
    copyElsewhere(QStringLiteral("antes"));
    // The button has the keyboard; Ctrl+V means nothing to it.
    clickAt(180, 57);
    const DictationTarget probed = inserter->probeTarget();
    ASSERT_EQ(probed.kind, DictationTarget::Kind::app);
    EXPECT_EQ(await(inserter->paste(QStringLiteral("olá "), probed.app, false)), false);
    EXPECT_EQ(clipboardText(), QStringLiteral("antes"));
}

TEST_F(TextInserterUiTest, AFieldOfThisApplicationTakesThePasteAndTheClipboardComesBack)
{
    copyElsewhere(QStringLiteral("antes"));
    QQuickView view;
    view.setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick 2.0; TextInput { width: 200; height: 40; focus: true }")));
    ASSERT_EQ(view.status(), QQuickView::Ready);
    view.show();
    view.requestActivate();
    auto *field = qobject_cast<QQuickItem *>(view.rootObject());
    ASSERT_TRUE(test::waitUntil([&] { return QGuiApplication::focusObject() == field; })) << "the field has no keyboard";
    EXPECT_EQ(await(inserter->pasteInTolvar(QStringLiteral("olá mundo "), false)), true);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("olá mundo "));
    EXPECT_TRUE(test::waitUntil([] { return clipboardText() == QStringLiteral("antes"); }))
        << clipboardText().toStdString();
}

} // namespace
} // namespace vx
