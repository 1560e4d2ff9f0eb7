#pragma once

namespace vx {

// The meeting copilot with its panel and global hot keys.
class CopilotPort {
public:
    virtual ~CopilotPort() = default;

    // Wires the copilot for a sync: its callbacks and its hot keys.
    virtual void wire() = 0;
    // Sign-out: abandons a conversation without filing it, drops its receipt,
    // hides the panel and unregisters both hot keys.
    virtual void reset() = 0;
};

} // namespace vx
