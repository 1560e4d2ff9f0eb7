#pragma once

#include "speech/soniox_config.h"

#include <functional>
#include <memory>

#include <QSet>
#include <QStringList>

#include <optional>

namespace vx {

// The words around a conversation's project, as recognition terms, and their
// place in the recogniser's context.
namespace CopilotSonioxTerms {

// A term longer than this many user-perceived characters is no name.
inline constexpr qsizetype kMaxTermCharacters = 60;
inline constexpr qsizetype kMaxTerms = 100;

// The project's name, then its people: trimmed, without empty or over-long
// ones, each once regardless of case (the first spelling wins), at most
// kMaxTerms.
QStringList projectTerms(const std::optional<QString> &name, const QStringList &people);

// The user's own context with the project's terms after the user's terms, so
// that the user's spelling wins and project terms are the first to go when
// the context is too long.
SonioxContextPayload context(const SonioxContextPayload &vocabulary, const QStringList &projectTerms);

} // namespace CopilotSonioxTerms

class CopilotTermsSlot;
class VocabularyStore;

namespace CopilotSonioxTerms {

// The context source of the copilot's recognition engines: the vocabulary's
// context and the slot's terms as they are when an engine opens a session.
// The store must outlive the source.
std::function<SonioxContextPayload()> contextSource(const VocabularyStore &vocabulary,
                                                    std::shared_ptr<const CopilotTermsSlot> slot);

} // namespace CopilotSonioxTerms

// The current conversation's project terms, shared between the copilot, which
// sets them when a conversation starts, and its recognition engines, which
// read them whenever they open a session. Main thread only.
class CopilotTermsSlot {
public:
    QStringList terms;
};

} // namespace vx
