#pragma once

#include "service/session.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vx {

// What the sign-in page shows of the session, and the four things it can ask
// of it. The page shows the waiting state exactly while the session waits for
// the browser, and the provider buttons otherwise.
class SignInPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the onboarding window")
    Q_PROPERTY(bool waiting READ waiting NOTIFY stateChanged)
    Q_PROPERTY(QString authError READ authError NOTIFY stateChanged)
    Q_PROPERTY(QString errorAccessibleName READ errorAccessibleName NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
public:
    SignInPageModel(Session &session, bool signInOnly, QObject *parent = nullptr);

    bool waiting() const;
    QString authError() const;
    QString errorAccessibleName() const;
    QString title() const;

    Q_INVOKABLE void signInWithApple();
    Q_INVOKABLE void signInWithGoogle();
    // Opens the browser again for the provider chosen before (Google when the
    // session remembers none).
    Q_INVOKABLE void reopenBrowser();
    Q_INVOKABLE void cancel();

signals:
    void stateChanged();

private:
    QPointer<Session> m_session;
    bool m_signInOnly;
};

} // namespace vx
