/*
 * Checks how the executor's env file gets its key and how its unit is restarted afterwards. The
 * static helpers merge and hasKey are tested on plain text; the rest goes through activate() in a
 * temporary home, with a scripted key service and a runner that records its command line instead
 * of executing it. A test arranges the env file, the unit, the key or the exit status, activates,
 * then reads the outcome, the file's bytes and the recorded calls. SetUp installs the unit, so a
 * test about its absence has to delete it first.
 */
#include "assistant/tolvar_activator.h"

#include "service/api_error.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vx {
namespace {

using Outcome = TolvarActivator::Outcome;

// The service's key facet as a script: a key to hand out, or a refusal.
class ScriptedKeys final : public AgentKeyAPI {
public:
    QString key = QStringLiteral("vxa_new");
    bool offline = false;
    int asked = 0;
    QCoro::Task<QString> newAgentKey() override
    {
        // Counted before the refusal, so a request that fails is counted too.
        ++asked;
        if (offline) {
            // Thrown inside a coroutine, so it surfaces where the task is awaited, not at the
            // call.
            throw APIError::offline();
        }
        const QString handed = key;
        co_return handed;
    }
};

// Permission bits only, without the file type. The struct starts zeroed, so a path that cannot be
// examined gives 0, which matches none of the expected modes.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

// Owned lines are those that start with one of the two names. In the second case the blank line
// before BAR=2 survives, while the blank ones at the end go, so the text ends in a single newline.
// Lines are split at the line feed alone: a carriage return stays part of its line, which is how
// "BAR=2\r" becomes "BAR=2\r\n".
TEST(TolvarActivatorTest, MergePutsTheOwnedLinesFirstAndKeepsEveryOtherLine)
{
    const struct {
        const char *name;
        QString text;
        QString merged;
    } cases[] = {
        {"missing file", QString(), "TOLVAR_AGENT_KEY=k\nTOLVAR_API=https://s/\n"},
        {"others kept, old lines and trailing empties dropped",
         "FOO=1\nTOLVAR_AGENT_KEY=old\n\nBAR=2\nTOLVAR_API=https://old/\n\n\n",
         "TOLVAR_AGENT_KEY=k\nTOLVAR_API=https://s/\nFOO=1\n\nBAR=2\n"},
        {"carriage returns carried over", "FOO=1\r\nBAR=2\r", "TOLVAR_AGENT_KEY=k\nTOLVAR_API=https://s/\nFOO=1\r\nBAR=2\r\n"},
        {"indented key line is not owned", "  TOLVAR_AGENT_KEY=x\n", "TOLVAR_AGENT_KEY=k\nTOLVAR_API=https://s/\n  TOLVAR_AGENT_KEY=x\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TolvarActivator::merge(c.text, QStringLiteral("k"), QStringLiteral("https://s/")), c.merged);
    }
}

// The name must stand at the very start of a line with something after the equals sign, so an
// indented line does not count, just as merge leaves it to the owner. A last line without a
// newline still counts.
TEST(TolvarActivatorTest, AKeyCountsOnlyWhenItsLineHoldsOne)
{
    const struct {
        QString text;
        bool has;
    } cases[] = {
        {"", false},
        {"TOLVAR_AGENT_KEY=\n", false},
        {"FOO=1\nTOLVAR_AGENT_KEY=abc\n", true},
        {"  TOLVAR_AGENT_KEY=abc\n", false},
        {"\n\nTOLVAR_AGENT_KEY=a", true},
        {"TOLVAR_API=x\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TolvarActivator::hasKey(c.text), c.has);
    }
}

// A temporary home with the executor's file and unit, a scripted key and a
// runner that records what it ran and answers `status`.
struct ActivationTest : ::testing::Test {
    QTemporaryDir home;
    std::shared_ptr<ScriptedKeys> keys = std::make_shared<ScriptedKeys>();
    // Read when the runner is called, so a test can change it between two activations.
    int status = 0;
    QList<QStringList> ran;
    TolvarActivator activator;

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        activator.api = keys;
        // Its folder is not created here: a first activation has to make it.
        activator.envFile = home.filePath(QStringLiteral(".config/tolvar/env"));
        activator.unitFile = home.filePath(QStringLiteral(".config/systemd/user/dev.tarno.tolvar.agent.service"));
        activator.apiBase = QUrl(QStringLiteral("https://api.test/v1/"));
        // Program and arguments go into one list, so a whole command line compares at once. The
        // closure lives in the activator, inside the fixture it points to.
        activator.run = [this](QString program, QStringList arguments) -> QCoro::Task<int> {
            ran.append(QStringList{program} + arguments);
            co_return status;
        };
        // Needs unitFile, so it comes after the paths are set.
        installUnit();
    }

    // Opening for writing leaves an empty file, which is enough: activation succeeds without any
    // content in it.
    void installUnit()
    {
        QDir().mkpath(QFileInfo(activator.unitFile).absolutePath());
        QFile unit(activator.unitFile);
        ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
    }

    // Takes raw bytes, not text, so that a test can plant a file that is not valid UTF-8. Earlier
    // contents are truncated.
    void writeEnv(const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(activator.envFile).absolutePath());
        QFile file(activator.envFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing file reads as empty, so the tests compare against contents that are not.
    QByteArray env() const
    {
        QFile file(activator.envFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The scripted keys and the runner answer without waiting, so the task must be finished as
    // soon as it is started; its value is read on that condition.
    Outcome activate(bool replaceKey)
    {
        auto started = test::start(activator.activate(replaceKey));
        EXPECT_TRUE(started->done());
        return started->value();
    }
};

TEST_F(ActivationTest, AFirstActivationWritesAPrivateFileAndRestartsTheUnit)
{
    // The flag tells whether a new key was written: true here, false when a stored one is kept.
    EXPECT_EQ(activate(false), Outcome::ok(true));
    EXPECT_EQ(env(), QByteArray("TOLVAR_AGENT_KEY=vxa_new\nTOLVAR_API=https://api.test/v1/\n"));
    EXPECT_EQ(modeOf(QFileInfo(activator.envFile).absolutePath()), mode_t(0700));
    EXPECT_EQ(modeOf(activator.envFile), mode_t(0600));
    // Hidden names are listed too, so a temporary file left behind by the write would show up
    // here.
    EXPECT_EQ(QDir(QFileInfo(activator.envFile).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("env")});
    // The unit is named by its file name, without the folder.
    EXPECT_EQ(ran, (QList<QStringList>{{"systemctl", "--user", "restart", "dev.tarno.tolvar.agent.service"}}));
}

TEST_F(ActivationTest, AReplacedFileKeepsTheOwnersLinesAndBecomesPrivate)
{
    writeEnv("FOO=1\nTOLVAR_AGENT_KEY=old\n\nBAR=2\n\n\n");
    // The file starts at 0604 in a folder at 0705, so the modes expected below show that
    // activation tightens what already exists and not just what it creates.
    QFile::setPermissions(activator.envFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    QFile::setPermissions(QFileInfo(activator.envFile).absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                           QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                                           QFileDevice::ExeOther);
    // With false the old key would be kept, as the next test shows.
    EXPECT_EQ(activate(true), Outcome::ok(true));
    EXPECT_EQ(env(), QByteArray("TOLVAR_AGENT_KEY=vxa_new\nTOLVAR_API=https://api.test/v1/\nFOO=1\n\nBAR=2\n"));
    EXPECT_EQ(modeOf(activator.envFile), mode_t(0600));
    EXPECT_EQ(modeOf(QFileInfo(activator.envFile).absolutePath()), mode_t(0700));
}

TEST_F(ActivationTest, AStoredKeyIsKeptWithoutAskingTheService)
{
    writeEnv("TOLVAR_AGENT_KEY=kept\n");
    EXPECT_EQ(activate(false), Outcome::ok(false));
    EXPECT_EQ(keys->asked, 0);
    // Not even the missing TOLVAR_API line is added: with a key in place the file is left byte for
    // byte, yet the unit is still restarted.
    EXPECT_EQ(env(), QByteArray("TOLVAR_AGENT_KEY=kept\n"));
    EXPECT_EQ(ran.size(), 1);
}

TEST_F(ActivationTest, AnEmptyKeyLineCountsAsNoKey)
{
    writeEnv("TOLVAR_AGENT_KEY=\n");
    EXPECT_EQ(activate(false), Outcome::ok(true));
    EXPECT_EQ(keys->asked, 1);
}

TEST_F(ActivationTest, TheRestartsExitStatusDecides)
{
    const struct {
        int status;
        Outcome outcome;
    } cases[] = {
        {0, Outcome::ok(true)},
        {5, Outcome::failed(QStringLiteral("O executor não reiniciou (systemctl 5)."))},
        {-1, Outcome::failed(QStringLiteral("O executor não reiniciou (systemctl -1)."))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        // Without this the second pass would find the key of the first and answer ok(false).
        QFile::remove(activator.envFile);
        status = c.status;
        EXPECT_EQ(activate(false), c.outcome);
        // The new key stays written whatever the restart did.
        EXPECT_TRUE(TolvarActivator::hasKey(QString::fromUtf8(env())));
    }
}

// Only what is true here: the unit looked for, not a script this program
// does not have.
TEST_F(ActivationTest, WithoutTheUnitTheKeyIsWrittenAndWhereTheUnitWasLookedForAnswered)
{
    QFile::remove(activator.unitFile);
    EXPECT_EQ(activate(false), Outcome::needsInstall(activator.unitFile));
    // The key is written even so, but no restart is tried for a unit that is not there.
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(env().startsWith("TOLVAR_AGENT_KEY=vxa_new\n"));
}

TEST_F(ActivationTest, ARefusedKeyRequestLeavesTheFileAlone)
{
    writeEnv("FOO=1\n");
    // The refusal comes before any write, so even a forced replacement leaves the old contents
    // whole.
    keys->offline = true;
    EXPECT_EQ(activate(true), Outcome::failed(QStringLiteral("Sem conexão com o servidor.")));
    EXPECT_EQ(env(), QByteArray("FOO=1\n"));
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(ActivationTest, AFileThatIsNotUtf8OrUnreadableIsNeverRewritten)
{
    // The byte 0xE9 followed by a line feed is not valid UTF-8. The key is empty, so one would be
    // needed, yet the service is not asked: the file is read and decoded first, and no key is
    // issued that could not be stored.
    const QByteArray latin1("SENHA=caf\xe9\nTOLVAR_AGENT_KEY=\n");
    writeEnv(latin1);
    const Outcome writeFailed = Outcome::failed(QStringLiteral("Não deu para gravar ~/.config/tolvar/env."));
    EXPECT_EQ(activate(false), writeFailed);
    EXPECT_EQ(env(), latin1);
    EXPECT_EQ(keys->asked, 0);

    // A directory where the file should be cannot be read as one.
    QFile::remove(activator.envFile);
    QDir().mkpath(activator.envFile);
    EXPECT_EQ(activate(false), writeFailed);
    EXPECT_TRUE(QFileInfo(activator.envFile).isDir());
}

TEST_F(ActivationTest, AKeyThatWouldBreakItsLineIsRefusedBeforeWriting)
{
    writeEnv("FOO=1\n");
    // A line feed would end the key's line early and make EVIL=1 a setting of its own; a carriage
    // return and a NUL are refused as well. The check falls between the service's answer and the
    // write, so the file stays as it was and no restart follows.
    for (const QString &key : {QStringLiteral("abc\nEVIL=1"), QStringLiteral("abc\r"), QStringLiteral("a") + QChar(u'\0')}) {
        keys->key = key;
        EXPECT_EQ(activate(true), Outcome::failed(QStringLiteral("Não deu para gravar ~/.config/tolvar/env.")));
        EXPECT_EQ(env(), QByteArray("FOO=1\n"));
    }
    EXPECT_TRUE(ran.isEmpty());
}

} // namespace
} // namespace vx
