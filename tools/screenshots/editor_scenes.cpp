// The editor page with a rich note: headings, tasks in every state, a
// highlight, an image, a mention and a note reference.

#include "scene.h"

#include "page_harness.h"

#include <QCoro/QCoroTimer>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

using vx::harness::PageHarness;

// Done during static initialization, ahead of main, because the harness in the scene relies on the
// scheme being registered already.
const bool kSchemeRegistered = [] {
    PageHarness::registerScheme();
    return true;
}();

// Links the picture to the note: the harness serves the landscape under this key, and the figure
// in the note's HTML asks for it by the same key.
const QString kImageKey = QStringLiteral("u/ana/6a1f0c2e-4b3d-4e5f-9a8b-7c6d5e4f3a2b.png");

// A small landscape, drawn here so the scene needs no picture file.
QByteArray landscape()
{
    // A new QImage has undefined pixels, so the sky is painted over the whole rectangle first. The
    // rest goes from back to front: the sun, the far hills, then the near ones, which cover the
    // lower part of the far ones.
    QImage image(640, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(0x8E, 0xC5, 0xFC));
    sky.setColorAt(1, QColor(0xE0, 0xC3, 0xFC));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xE6, 0x80));
    painter.drawEllipse(QPointF(470, 95), 42, 42);
    QPainterPath far;
    far.moveTo(0, 220);
    // Two curves form the ridge from the left edge to the right. The path then runs down to the
    // bottom corners, so filling it colours everything below the ridge.
    far.cubicTo(160, 140, 260, 200, 380, 170);
    far.cubicTo(500, 140, 560, 190, 640, 180);
    far.lineTo(640, 300);
    far.lineTo(0, 300);
    painter.setBrush(QColor(0x4A, 0x47, 0xB8));
    painter.drawPath(far);
    QPainterPath near;
    near.moveTo(0, 260);
    near.cubicTo(200, 220, 380, 290, 640, 240);
    near.lineTo(640, 300);
    near.lineTo(0, 300);
    painter.setBrush(QColor(0x1E, 0x7A, 0x4F));
    painter.drawPath(near);
    painter.end();
    QByteArray bytes;
    // The buffer writes into bytes and must be open before the save. The format is named because
    // there is no file name to take it from, and it has to match the image/png type given to the
    // harness.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds the note's HTML in one language. The ids inside it are resolved from what richNote sends:
// u1 and u2 from the members, n1 from the notes.
QString note(bool english)
{
    const auto text = [english](const char *pt, const char *en) { return QString::fromUtf8(english ? en : pt); };
    // The fourteen texts are filled in by a single arg call, in the order of their markers. One
    // pass means a percent sign in a text is not taken for a marker, and %10 is read as ten, not
    // as %1 followed by a zero. Adding a text in the middle means renumbering the markers after
    // it.
    return QStringLiteral(
               "<h1>%1</h1>"
               "<p>%2 <mark data-highlight=\"#FFB8D1\">%3</mark>, %4 <span data-type=\"mention\" data-user-id=\"u2\"></span>. "
               "%5 <span data-type=\"noteRef\" data-note-id=\"n1\"></span>.</p>"
               "<h2>%6</h2>"
               "<ul data-type=\"taskList\">"
               "<li data-type=\"taskItem\" data-status=\"done\"><div class=\"task-body\"><p>%7</p></div></li>"
               "<li data-type=\"taskItem\" data-status=\"doing\" data-assignee=\"u2\" data-due=\"2026-12-18\"><div class=\"task-body\"><p>%8</p></div></li>"
               "<li data-type=\"taskItem\" data-status=\"todo\" data-due=\"2026-12-14\"><div class=\"task-body\"><p>%9</p>"
               "<ul data-type=\"taskList\"><li data-type=\"taskItem\" data-status=\"todo\" data-assignee=\"u1\"><div class=\"task-body\"><p>%10</p></div></li></ul>"
               "</div></li>"
               "</ul>"
               "<h3>%11</h3>"
               "<figure data-type=\"image\" data-key=\"%12\"></figure>"
               "<p>%13 <mark data-highlight=\"g:purple\">%14</mark>.</p>")
        .arg(text("Mudança de escritório", "Office move"), text("Tudo pronto até", "Everything ready by"),
             text("sexta-feira", "Friday"), text("combinado com", "agreed with"), text("O plano está em", "The plan is in"),
             text("Tarefas", "Tasks"), text("Reservar o caminhão", "Book the truck"),
             text("Embalar os arquivos", "Pack the files"), text("Avisar os clientes", "Tell the clients"),
             text("Enviar o novo endereço", "Send the new address"), text("Vista da sala nova", "View from the new room"),
             kImageKey, text("Paleta da recepção:", "Reception palette:"), text("roxo e magenta", "purple and magenta"));
}

// Wraps a value in the envelope the page receives, with the payload under a key of its own. A list
// sent as notes becomes {"v": 1, "type": "notes", "notes": [...]}.
QJsonObject message(const QString &type, const QString &key, const QJsonValue &value)
{
    return {{QStringLiteral("v"), 1}, {QStringLiteral("type"), type}, {key, value}};
}

QCoro::Task<> richNote(vx::shots::Context &context)
{
    // Start from the running event loop: everything below waits in nested
    // loops, and the tool's exit must come from inside the main one.
    QTimer start;
    start.setSingleShot(true);
    // The timer has to be running before it is awaited; awaiting an inactive one completes at once
    // and would not yield to the loop.
    start.start(0);
    co_await start;

    const bool dark = context.isDark();
    const bool english = vx::rawValue(context.language()) == QStringLiteral("en");
    const QString paper = dark ? QStringLiteral("#1E1E21") : QStringLiteral("#FFE680");
    PageHarness harness({460, 640}, paper);
    // Registered before the page loads, so the picture is available by the time the pasted figure
    // asks for its key.
    harness.files().addImage(kImageKey, landscape(), QStringLiteral("image/png"));
    if (!harness.load()) {
        // The exception is kept in the task and reaches whoever awaits the scene, so a page that
        // fails to load does not end in an empty picture.
        throw std::runtime_error("the editor page did not load");
    }
    harness.send(PageHarness::init(vx::rawValue(context.language()), dark, paper));
    // The members and notes go out after init and before the note is pasted, so the mention, the
    // assignees and the note reference have names to show when they appear. Here u2 gives the
    // mention its name, and u1 is the assignee of the nested task.
    harness.send(message(QStringLiteral("members"), QStringLiteral("members"),
                         QJsonArray{QJsonObject{{QStringLiteral("userId"), QStringLiteral("u1")}, {QStringLiteral("name"), QStringLiteral("Ana")},
                                                {QStringLiteral("email"), QStringLiteral("ana@example.com")}, {QStringLiteral("avatarUrl"), QJsonValue::Null}},
                                    QJsonObject{{QStringLiteral("userId"), QStringLiteral("u2")}, {QStringLiteral("name"), QStringLiteral("Bia")},
                                                {QStringLiteral("email"), QStringLiteral("bia@example.com")}, {QStringLiteral("avatarUrl"), QJsonValue::Null}}}));
    // The title follows the scene's language, like the texts in the note.
    harness.send(message(QStringLiteral("notes"), QStringLiteral("notes"),
                         QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("n1")},
                                                {QStringLiteral("title"), english ? QStringLiteral("Floor plan") : QStringLiteral("Planta do andar")},
                                                {QStringLiteral("color"), QStringLiteral("#A8D8FF")}}}));
    harness.pasteHtml(note(english));
    // An image also counts as complete when it failed to load, so its natural width is checked
    // too; a broken picture has a width of 0.
    harness.waitUntil([&] {
        return harness.evaluate(QStringLiteral("document.fonts.status === 'loaded' && [...document.images].every((i) => i.complete && i.naturalWidth > 0)"))
            .toBool();
    });
    // Loaded is not yet painted, so the page gets a moment before its window is captured.
    co_await context.settle(600);
    context.save(harness.window(), QStringLiteral("editor-rich-note"));
}

const vx::shots::SceneRegistrar kRichNote("editor-rich-note", richNote);

} // namespace
