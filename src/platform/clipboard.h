#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

namespace vx {

// Every format the clipboard held, with its bytes, in the order offered.
struct ClipboardContents {
    QList<std::pair<QString, QByteArray>> formats;

    bool isEmpty() const { return formats.isEmpty(); }
    bool operator==(const ClipboardContents &) const = default;
};

// The desktop's clipboard. On X11 another program reads what we offer only
// when it pastes (or, for a clipboard manager, as soon as it is offered),
// from our process, so an offer reports each time it was served, and to whom.
class Clipboard {
public:
    // This process itself reading what it offers.
    static constexpr quint32 kOwnReader = 0;

    virtual ~Clipboard() = default;
    virtual ClipboardContents contents() const = 0;
    // Replaces the contents with `text` and the `extra` formats with their
    // bytes. `onServed` runs on the main thread, after the event that asked,
    // every time the text is read, with the window that asked for it (the
    // reader's, or kOwnReader), until the contents change.
    virtual void offer(const QString &text, const ClipboardContents &extra,
                       std::function<void(quint32 reader)> onServed) = 0;
    // Replaces the contents with `text` alone.
    virtual void setText(const QString &text) = 0;
    // Puts saved contents back; empty contents clear the clipboard.
    virtual void restore(const ClipboardContents &contents) = 0;
    // Grows at every change of the contents, whoever made it.
    virtual quint64 changeCount() const = 0;
    // Whether this process still holds the contents it last set.
    virtual bool ownsContents() const = 0;

    static std::unique_ptr<Clipboard> live();
};

} // namespace vx
