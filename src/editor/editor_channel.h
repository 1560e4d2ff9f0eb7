#pragma once

#include "editor/editor_note_refs.h"

#include <QString>

#include <functional>

namespace vx {

class NotesStore;

// An editor page as the code around its window reaches it: whether it is
// ready, and the messages it takes while it is. EditorHost is the live one;
// tests use a substitute that records what it was sent.
class EditorChannel {
public:
    virtual ~EditorChannel() = default;

    virtual bool isReady() const = 0;
    // Called each time the page reports ready; an empty function clears it.
    virtual void setOnReady(std::function<void()> callback) = 0;
    // Posts a message's JSON text while the page is ready.
    virtual void post(const QString &json) = 0;
    // Each list is posted only when it differs from the last one the page got.
    virtual void applyNotes(const EditorNoteRefs::Message &message) = 0;
    virtual void applyProjects(const EditorNoteRefs::Message &message) = 0;
    // The store's state of the project, for a project's own sticky.
    virtual void applyProjectStore(const NotesStore &store) = 0;
    virtual void scroll(const QString &blockId) = 0;
    // Wakes a collaboration ticket fetch that waits to retry.
    virtual void wakeTicket() = 0;
    // Tells the page an upload finished and forgets the upload.
    virtual void deliver(const QString &localId, const QString &key) = 0;
};

} // namespace vx
