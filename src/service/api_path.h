#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vx {

// A path relative to the service's base address, built from fixed parts
// written in code and segments that come from elsewhere (ids, e-mail
// addresses, keys). Each outside segment is percent-encoded as one whole path
// segment, so "/", "?", "#" or "%" in it can never change the path's shape;
// an empty, "." or ".." segment cannot name a resource and makes the path
// invalid (the client then refuses to send it).
class APIPath {
public:
    // Fixed text such as "notes" or "auth/logout".
    APIPath(const char *fixed) : m_encoded(QByteArray(fixed)) {}

    // Appends a fixed part.
    APIPath &fixed(const char *part);
    // Appends one outside segment.
    APIPath &id(const QString &segment);
    // Appends a key made of several "/"-separated segments, each encoded.
    APIPath &segments(const QString &key);

    bool isValid() const { return m_valid; }
    const QByteArray &encoded() const { return m_encoded; }

private:
    void append(const QByteArray &part);

    QByteArray m_encoded;
    bool m_valid = true;
};

} // namespace vx
