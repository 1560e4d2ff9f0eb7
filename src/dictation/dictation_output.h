#pragma once

#include "speech/text_inserter.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

namespace vx {

// Where hold-a-key dictation sends its text: the target probed at key-down,
// pasting into it, and the clipboard.
class DictationOutput {
public:
    virtual ~DictationOutput() = default;
    virtual DictationTarget probeTarget() = 0;
    virtual QCoro::Task<bool> acceptsText(DictationTarget::App target) = 0;
    virtual QCoro::Task<bool> paste(QString text, DictationTarget::App target, bool pressReturn) = 0;
    virtual QCoro::Task<bool> pasteInTolvar(QString text, bool pressReturn) = 0;
    // Replaces the clipboard with the text alone.
    virtual void copy(const QString &text) = 0;
};

// The desktop's: the text inserter and the clipboard, both outliving it.
class SystemDictationOutput final : public DictationOutput {
public:
    SystemDictationOutput(TextInserter &inserter, Clipboard &clipboard) : m_inserter(inserter), m_clipboard(clipboard) {}

    DictationTarget probeTarget() override { return m_inserter.probeTarget(); }
    QCoro::Task<bool> acceptsText(DictationTarget::App target) override { return m_inserter.acceptsText(target); }
    QCoro::Task<bool> paste(QString text, DictationTarget::App target, bool pressReturn) override
    {
        return m_inserter.paste(std::move(text), target, pressReturn);
    }
    QCoro::Task<bool> pasteInTolvar(QString text, bool pressReturn) override
    {
        return m_inserter.pasteInTolvar(std::move(text), pressReturn);
    }
    void copy(const QString &text) override { m_clipboard.setText(text); }

private:
    TextInserter &m_inserter;
    Clipboard &m_clipboard;
};

} // namespace vx
