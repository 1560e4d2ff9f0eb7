#include "assistant/claude_launch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vx {
namespace {

TaskRow task(const QString &blockId, const QString &text, TaskState state = TaskState::todo)
{
    TaskRow row;
    // The same id as in note(), so the tasks belong to the sticky they are passed with.
    row.noteId = QStringLiteral("n1");
    row.blockId = blockId;
    row.text = text;
    row.state = state;
    return row;
}

Note note(const QString &preview)
{
    Note out;
    out.id = QStringLiteral("n1");
    // The title is taken from here: the first line that is not blank, trimmed and without its task
    // marker. "\n  Lançamento  \n[ ] Revisar texto\n" gives "Lançamento".
    out.preview = preview;
    return out;
}

// Compared word for word, so a rewording in ClaudeLaunch::prompt has to be repeated here.
const QString kInstructions =
    QStringLiteral("Leia o sticky inteiro pelo MCP do Tolvar (read_note) e trabalhe nas tarefas abertas dele. Marque "
                   "cada uma pelo MCP (update_task: doing quando começar, done quando terminar). Não publique nem "
                   "faça deploy sem a minha aprovação.");

struct PromptCase {
    const char *name;
    QString preview;
    QList<TaskRow> tasks;
    QString expected;
};

class Prompts : public testing::TestWithParam<PromptCase> {};

TEST_P(Prompts, AreWordForWord)
{
    const PromptCase &c = GetParam();
    EXPECT_EQ(ClaudeLaunch::prompt(note(c.preview), c.tasks), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    ClaudeLaunch, Prompts,
    testing::Values(
        PromptCase{"titledWithTodoAndDoing",
                   QStringLiteral("\n  Lançamento  \n[ ] Revisar texto\n"),
                   {task("b1", "Revisar texto"), task("b2", "Subir build", TaskState::doing)},
                   QStringLiteral("Sticky do Tolvar: \"Lançamento\" (id n1).\n") + kInstructions +
                       QStringLiteral("\n\nTarefas abertas:\n- [ ] Revisar texto (blockId b1)\n"
                                      "- [/] Subir build (blockId b2)")},
        PromptCase{"emptyPreviewWithoutTasks", QString(), {},
                   QStringLiteral("Sticky do Tolvar: \"Sticky vazio\" (id n1).\n") + kInstructions +
                       QStringLiteral("\n\nTarefas abertas:\n- (nenhuma: leia o recado do sticky)")},
        PromptCase{"taskLineTitleLosesItsMarker", QStringLiteral("[x] Comprar pão\nresto"), {},
                   QStringLiteral("Sticky do Tolvar: \"Comprar pão\" (id n1).\n") + kInstructions +
                       QStringLiteral("\n\nTarefas abertas:\n- (nenhuma: leia o recado do sticky)")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ClaudeLaunch, LinkEncodesEveryReservedCharacterOfFolderAndPrompt)
{
    // A slash and a space must be escaped even inside a value, while ~ _ . - stay as they are. "é"
    // is two bytes in UTF-8 and each byte takes three characters, hence the 6 below.
    const QUrl url = ClaudeLaunch::newSessionURL(QStringLiteral("/home/ana/meu app"), QStringLiteral("é a/b~_.-"));
    EXPECT_EQ(url.toEncoded(), QByteArray("claude://code/new?folder=%2Fhome%2Fana%2Fmeu%20app&q=%C3%A9%20a%2Fb~_.-"));
    EXPECT_EQ(ClaudeLaunch::encoded(QStringLiteral("é")).size(), 6);
}

// Prompts of `n` characters whose encodings straddle the limit.
struct CutCase {
    const char *name;
    QString prompt;
    // How much of the prompt the link keeps.
    qsizetype kept;
};

class Cuts : public testing::TestWithParam<CutCase> {};

TEST_P(Cuts, KeepTheLongestBeginningUnderTheLimit)
{
    const CutCase &c = GetParam();
    const QUrl url = ClaudeLaunch::newSessionURL(QStringLiteral("/p"), c.prompt);
    const QByteArray query = url.toEncoded();
    // Skips the three characters of "&q=". The prompt is the last parameter, so the rest of the
    // link is all prompt.
    const QByteArray q = query.mid(query.indexOf("&q=") + 3);
    EXPECT_EQ(QUrl::fromPercentEncoding(q), c.prompt.left(c.kept));
    // Strictly below: an encoding that reaches the limit exactly is already cut.
    EXPECT_LT(q.size(), ClaudeLaunch::kLinkPromptLimit);
}

// 4666 spaces make 13,998 and one more would make 14,001. The combined characters make 1999 × 7 =
// 13,993, and the 2000th would reach 14,000; each is two UTF-16 units, hence 2 * 1999.
INSTANTIATE_TEST_SUITE_P(
    ClaudeLaunch, Cuts,
    testing::Values(
        // "a" encodes to 1, a space to 3.
        CutCase{"encodingOf13999IsWhole", QString(13999, QLatin1Char('a')), 13999},
        CutCase{"encodingOf14000IsCut", QString(14000, QLatin1Char('a')), 13999},
        CutCase{"spacesCutBeforeTheOneThatReaches", QString(5000, QLatin1Char(' ')), 4666},
        // "é" encodes to 6: 2333 of them make 13,998.
        CutCase{"accentedCountsSixEach", QString(3000, QChar(0xE9)), 2333},
        // e + combining acute is one character of 7 encoded; never split.
        CutCase{"combinedCharacterIsNeverSplit", QStringLiteral("e\u0301").repeated(2000), 2 * 1999}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ClaudeLaunch, ResumeQuotesTheDirectoryInAllThreeCommands)
{
    // Inside single quotes the shell has no escape, so a quote in the path closes the string, adds
    // an escaped quote and opens it again: o'app becomes 'o'\''app'.
    const auto commands = ClaudeLaunch::resume(QStringLiteral("/home/ana/o'app"), QStringLiteral("ab-12-CD"));
    ASSERT_TRUE(commands);
    EXPECT_EQ(commands->desktop, QStringLiteral("cd '/home/ana/o'\\''app' && claude --desktop --resume ab-12-CD"));
    // Carries no directory, unlike the other two.
    EXPECT_EQ(commands->terminal, QStringLiteral("claude --resume ab-12-CD"));
    // Stops if the directory cannot be entered, so the session is not resumed somewhere else. If
    // the desktop command fails, the plain one is tried.
    EXPECT_EQ(commands->script, QStringLiteral("#!/bin/zsh -l\ncd '/home/ana/o'\\''app' || exit 1\n"
                                               "claude --desktop --resume ab-12-CD || claude --resume ab-12-CD"));
}

TEST(ClaudeLaunch, ResumeRefusesEmptyAndUnsafeSessionIds)
{
    // The id goes into the commands without quotes, so anything the shell could split or interpret
    // is refused, as are a slash and an accented letter.
    for (const QString &session : {QString(), QStringLiteral("a b"), QStringLiteral("a;rm"), QStringLiteral("a/b"),
                                   QStringLiteral("sessão"), QStringLiteral("a$(x)"), QStringLiteral("a\nb")}) {
        EXPECT_FALSE(ClaudeLaunch::resume(QStringLiteral("/p"), session)) << session.toStdString();
    }
}

TEST(ClaudeLaunch, BlockedReasonFollowsThePhase)
{
    const QString waiting = QStringLiteral("O Claude está esperando a aprovação da spec");
    const QString working = QStringLiteral("O Claude está trabalhando");
    // Case is ignored throughout. Phases starting with "aprovar" count as waiting even with more
    // after them, as in "aprovarás". The working phases must match whole, so "implementando agora"
    // blocks nothing, and "REVISAO" shows that the accent may be missing.
    const QList<std::pair<std::optional<QString>, std::optional<QString>>> cases{
        {QStringLiteral("Aprovar spec"), waiting}, {QStringLiteral("APROVAR"), waiting},
        {QStringLiteral("aprovarás"), waiting},    {QStringLiteral("Implementando"), working},
        {QStringLiteral("revisão"), working},      {QStringLiteral("REVISAO"), working},
        {QStringLiteral("Spec"), working},         {QStringLiteral("implementando agora"), std::nullopt},
        {QStringLiteral("pronto"), std::nullopt},  {std::nullopt, std::nullopt},
    };
    for (const auto &[phase, reason] : cases) {
        EXPECT_EQ(ClaudeLaunch::blockedReason(phase), reason) << phase.value_or("none").toStdString();
    }
}

// open() with a terminal that only records what it was asked to run.
struct Opening {
    // Removed with everything in it when the Opening goes away, so the scripts written by a test
    // do not stay behind.
    QTemporaryDir scratch;
    bool zsh = true;
    QStringList programs{QStringLiteral("x-terminal-emulator")};
    QList<QStringList> started;
    ClaudeLaunch::Runner runner;

    // The functions below capture `this`, so a test may change `zsh` or `programs` after
    // construction and the next open() sees it. For the same reason an Opening must not be copied
    // or moved.
    Opening()
    {
        // Just a path so far: open() has to create the directory, unless a test puts something
        // there first.
        runner.directory = scratch.path() + QStringLiteral("/vellumix");
        runner.findProgram = [this](const QString &program) {
            // An empty string means the program was not found.
            return programs.contains(program) ? QStringLiteral("/usr/bin/") + program : QString();
        };
        runner.exists = [this](const QString &path) { return zsh && path == QLatin1String("/bin/zsh"); };
        runner.start = [this](const QString &program, const QStringList &arguments) {
            started << (QStringList{program} + arguments);
            return true;
        };
    }
};

int mode(const QString &path)
{
    // Starts zeroed, so a missing path gives mode 0 and fails the comparison with 0700. lstat
    // reports on a link itself, not on what it points to.
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return static_cast<int>(info.st_mode & 07777);
}

// Dereferenced without a check while the program starts, so this session id has to be one that
// resume() accepts.
const ClaudeLaunch::Resume kCommands = *ClaudeLaunch::resume(QStringLiteral("/w/o'k"), QStringLiteral("s-1"));

TEST(ClaudeLaunchOpen, WritesTheExactScriptOwnerOnlyAndRunsItInTheTerminal)
{
    Opening o;
    const auto file = ClaudeLaunch::open(kCommands, o.runner);
    ASSERT_TRUE(file);
    const QFileInfo info(*file);
    EXPECT_EQ(info.absolutePath(), o.runner.directory);
    EXPECT_TRUE(info.fileName().startsWith(QLatin1String("tolvar-resume-")));
    EXPECT_TRUE(info.fileName().endsWith(QLatin1String(".command")));
    // "tolvar-resume-" has 14 characters and a UUID with its dashes has 36.
    const QString uuid = info.fileName().mid(14, 36);
    EXPECT_EQ(uuid, uuid.toUpper());
    QFile read(*file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(read.readAll()), kCommands.script);
    // The owner needs the execute bit because the terminal is given the file itself as the
    // command.
    EXPECT_EQ(mode(*file), 0700);
    EXPECT_EQ(mode(o.runner.directory), 0700);
    EXPECT_EQ(o.started, (QList<QStringList>{{"/usr/bin/x-terminal-emulator", "-e", *file}}));
}

TEST(ClaudeLaunchOpen, WithoutZshBashRunsTheScriptAsALoginShell)
{
    Opening o;
    // The script's first line names /bin/zsh, so without it the file cannot be run directly. bash
    // is then given the file to read, and -l keeps it a login shell.
    o.zsh = false;
    const auto file = ClaudeLaunch::open(kCommands, o.runner);
    ASSERT_TRUE(file);
    EXPECT_EQ(o.started, (QList<QStringList>{{"/usr/bin/x-terminal-emulator", "-e", "bash", "-l", *file}}));
}

TEST(ClaudeLaunchOpen, FallsBackThroughTheKnownTerminals)
{
    Opening o;
    // xterm is listed first here but gnome-terminal is chosen, so the preference is ClaudeLaunch's
    // own. Its arguments differ too: "--" goes before the command where x-terminal-emulator takes
    // -e.
    o.programs = {QStringLiteral("xterm"), QStringLiteral("gnome-terminal")};
    const auto file = ClaudeLaunch::open(kCommands, o.runner);
    ASSERT_TRUE(file);
    EXPECT_EQ(o.started, (QList<QStringList>{{"/usr/bin/gnome-terminal", "--", *file}}));
}

TEST(ClaudeLaunchOpen, EachOpeningGetsAFileOfItsOwn)
{
    Opening o;
    const auto first = ClaudeLaunch::open(kCommands, o.runner);
    const auto second = ClaudeLaunch::open(kCommands, o.runner);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
}

TEST(ClaudeLaunchOpen, GivesUpSilentlyWhenNothingCanBeWrittenOrRun)
{
    {
        // The directory cannot exist: a file stands where it would go.
        Opening o;
        // Opening it for writing creates the file, and a directory cannot be made below a file.
        QFile blocker(o.scratch.path() + QStringLiteral("/file"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        o.runner.directory = blocker.fileName() + QStringLiteral("/vellumix");
        EXPECT_FALSE(ClaudeLaunch::open(kCommands, o.runner));
        EXPECT_TRUE(o.started.isEmpty());
    }
    {
        // A directory others can reach is not used.
        Opening o;
        ASSERT_TRUE(QDir().mkpath(o.runner.directory));
        // Others may read and enter it. open() must give up on such a directory and not tighten it
        // and carry on.
        QFile::setPermissions(o.runner.directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther);
        EXPECT_FALSE(ClaudeLaunch::open(kCommands, o.runner));
        EXPECT_TRUE(o.started.isEmpty());
    }
    {
        // A link planted where the directory goes is not followed.
        Opening o;
        QDir().mkpath(o.scratch.path() + QStringLiteral("/elsewhere"));
        // The target itself is owner-only, so the link is the one thing left for open() to object
        // to.
        QFile::setPermissions(o.scratch.path() + QStringLiteral("/elsewhere"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QFile::link(o.scratch.path() + QStringLiteral("/elsewhere"), o.runner.directory));
        EXPECT_FALSE(ClaudeLaunch::open(kCommands, o.runner));
        // The refusal has to come before any writing: a script that landed here would have gone
        // through the link.
        EXPECT_TRUE(QDir(o.scratch.path() + QStringLiteral("/elsewhere")).isEmpty());
    }
    {
        Opening o;
        // With no terminal to be found, the result is empty and nothing is started.
        o.programs.clear();
        EXPECT_FALSE(ClaudeLaunch::open(kCommands, o.runner));
        EXPECT_TRUE(o.started.isEmpty());
    }
}

} // namespace
} // namespace vx
