// The command palette: an empty query, a query with the service's hits (the
// matches in bold), the item actions of a sticky, offline with nothing
// found, and the link mode; and the palette as a bare X server shows it,
// read back from the screen over a desk of one colour.

#include "scene.h"

#include "library/command_palette_model.h"
#include "mainwindow/command_palette_controller.h"
#include "service/api_error.h"

#include <QGuiApplication>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QScreen>

namespace vx::shots {

namespace {

PaletteEntry entry(TabItem item, const QString &title, std::optional<QString> context = std::nullopt,
                   std::optional<QString> color = std::nullopt)
{
    return {title, std::move(context), PaletteEntry::Target::of(std::move(item)), std::move(color), std::nullopt};
}

QList<PaletteEntry> catalog()
{
    return {entry(TabItem::project("p1"), "Casa nova"),
            entry(TabItem::sticky("s1"), "Orçamento da reforma", "Casa nova", "yellow"),
            entry(TabItem::board("b1"), "Planta do térreo", "Casa nova"),
            entry(TabItem::sticky("s2"), "Mercado", std::nullopt, "green"),
            entry(TabItem::sticky("s3"), "Ideias para o quarto", "Casa nova", "pink")};
}

// The service answering each search at once, or out of reach.
class Scripted : public ActivitySearchAPI {
public:
    Scripted(QList<SearchResult> hits, bool offline) : m_hits(std::move(hits)), m_offline(offline) {}
    QCoro::Task<ActivityPage> activity(ActivityTarget, std::optional<QString>, int, CancelToken) override
    {
        co_return ActivityPage{};
    }
    QCoro::Task<QList<SearchResult>> search(QString, SearchScope, int, CancelToken) override
    {
        if (m_offline) {
            throw APIError::offline();
        }
        QList<SearchResult> hits = m_hits;
        co_return hits;
    }

private:
    QList<SearchResult> m_hits;
    bool m_offline;
};

SearchResult hit(const QString &noteId, const QString &title, const QString &snippet, qint64 from, qint64 to)
{
    SearchResult result;
    result.noteId = noteId;
    result.kind = QStringLiteral("note");
    result.title = title;
    result.color = QStringLiteral("blue");
    result.folder = ActivityItem::FolderRef{QStringLiteral("p1"), QStringLiteral("Casa nova")};
    result.snippet = snippet;
    result.matches = {{from, to}};
    return result;
}

QColor deskColor(const Context &context)
{
    return context.isDark() ? QColor(0x2B, 0x2D, 0x33) : QColor(0xD9, 0xDE, 0xE6);
}

// The desktop behind the palette on a screen without a compositing manager:
// a window of one colour over the whole screen, below the palette.
class Desk final : public QRasterWindow {
public:
    explicit Desk(QColor color) : m_color(color)
    {
        setFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRect(QPoint(), size()), m_color); }

private:
    QColor m_color;
};

// The window's picture: as the scene draws it, painted on the desk's colour,
// or (`fromScreen`) read back from the screen itself, which shows what a
// person sees where nothing composites: the window's transparent parts are
// black unless the window is shaped to what it draws.
QCoro::Task<> show(Context &context, QString file, CommandPaletteModel::Mode mode, QString query,
                   QList<SearchResult> hits, bool offline, bool actions, bool fromScreen = false)
{
    AppAppearance::setShared(&context.appearance());
    static QQmlEngine *engine = [] {
        auto *made = new QQmlEngine(qApp);
        made->addImportPath(QStringLiteral("qrc:/qt/qml"));
        return made;
    }();
    CommandPaletteController controller(*engine);
    auto api = std::make_shared<Scripted>(hits, offline);
    auto client = std::make_shared<SearchClient>(api);
    auto search = std::make_unique<ContentSearch>(client, Clock::live(), Millis(0));
    auto model = std::make_unique<CommandPaletteModel>(
        mode, mode == CommandPaletteModel::Mode::link ? QList<PaletteEntry>{catalog()[1], catalog()[3]} : catalog(),
        QList<TabItem>{TabItem::sticky("s1"), TabItem::board("b1")}, search.get(), SearchScope::all());
    CommandPaletteModel *shown = model.get();
    std::unique_ptr<Desk> desk;
    if (fromScreen) {
        desk = std::make_unique<Desk>(deskColor(context));
        desk->show();
        co_await context.settle(300);
    }
    controller.show(std::move(model), nullptr);
    if (!query.isEmpty()) {
        shown->setQuery(query);
    }
    if (actions) {
        shown->showItemActions();
    }
    co_await context.settle(fromScreen ? 2000 : 500);
    if (QQuickWindow *window = controller.window(); window && fromScreen) {
        const QRect frame = window->geometry();
        context.save(window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage(),
                     file);
    } else if (window) {
        QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(deskColor(context));
        QPainter painter(&image);
        painter.drawImage(0, 0, window->grabWindow());
        painter.end();
        context.save(image, file);
    }
    controller.close(true);
}

const SceneRegistrar empty("palette-empty", [](Context &context) {
    return show(context, "palette-empty", CommandPaletteModel::Mode::open, {}, {}, false, false);
});
const SceneRegistrar typed("palette-query", [](Context &context) {
    return show(context, "palette-query", CommandPaletteModel::Mode::open, "casa",
                {hit("s9", "Lista de compras", "comprar tinta para a casa da praia", 21, 25),
                 hit("s8", "Vizinhos", "o pedreiro da casa ao lado indicou", 14, 18)},
                false, false);
});
const SceneRegistrar offlineScene("palette-offline", [](Context &context) {
    return show(context, "palette-offline", CommandPaletteModel::Mode::open, "xyzw", {}, true, false);
});
const SceneRegistrar itemActions("palette-item-actions", [](Context &context) {
    return show(context, "palette-item-actions", CommandPaletteModel::Mode::open, "orca", {}, false, true);
});
const SceneRegistrar link("palette-link", [](Context &context) {
    return show(context, "palette-link", CommandPaletteModel::Mode::link, {}, {}, false, false);
});
const SceneRegistrar bare("palette-bare-x", [](Context &context) {
    return show(context, "palette-bare-x", CommandPaletteModel::Mode::open, {}, {}, false, false, true);
});

} // namespace

} // namespace vx::shots
