// Another application for the dictation journey: a window "Alvo" with a line
// edit and a button, as a person's own program would have them. Every change
// of the line edit's text is written to the file given as the only argument.
//   dictation-target FILE

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Alvo"));
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit;
    field->setAccessibleName(QStringLiteral("Campo"));
    auto *button = new QPushButton(QStringLiteral("Botão"));
    layout->addWidget(field);
    layout->addWidget(button);
    layout->addStretch();
    QObject::connect(field, &QLineEdit::textChanged, [path](const QString &text) {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(text.toUtf8());
            file.commit();
        }
    });
    window.resize(360, 120);
    window.move(60, 60);
    window.show();
    return app.exec();
}
