// A clipboard manager for the dictation tests and journeys: when it starts
// and every time another program takes the clipboard it reads what is
// offered, as history keeping managers do, and writes one line per change to
// the file given: the formats offered, a tab, and the text it kept (none for
// contents marked secret, when it honours that mark).
//   clipboard-keeper FILE [--keep-secrets]

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2 || argc > 3 || (argc == 3 && QByteArray(argv[2]) != "--keep-secrets")) {
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const bool keepSecrets = argc == 3;
    QClipboard *clipboard = QGuiApplication::clipboard();
    const auto keep = [clipboard, path, keepSecrets] {
        if (clipboard->ownsClipboard()) {
            return;
        }
        const QMimeData *data = clipboard->mimeData();
        const QStringList formats = data ? data->formats() : QStringList();
        const bool secret = formats.contains(QStringLiteral("x-kde-passwordManagerHint")) &&
                            data->data(QStringLiteral("x-kde-passwordManagerHint")) == "secret";
        const QString kept = !data || (secret && !keepSecrets) ? QString() : data->text();
        QFile file(path);
        if (file.open(QIODevice::Append)) {
            file.write((formats.join(QLatin1Char(' ')) + QLatin1Char('\t') + kept + QLatin1Char('\n')).toUtf8());
        }
    };
    QObject::connect(clipboard, &QClipboard::dataChanged, keep);
    keep();
    return app.exec();
}
