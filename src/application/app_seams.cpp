#include "application/app_seams.h"

#include "application/inert_seams.h"

namespace vx {

AppSeams AppSeams::inert()
{
    // The values are matched to AppSeams' fields by position, so both lists must keep the same
    // order.
    return AppSeams{
        std::make_shared<inert::WindowManager>(), std::make_shared<inert::SignIn>(),
        std::make_shared<inert::WebData>(),       std::make_shared<inert::Invites>(),
        std::make_shared<inert::Approvals>(),     std::make_shared<inert::AIPrefs>(),
        std::make_shared<inert::Migration>(),     std::make_shared<inert::Dictation>(),
        std::make_shared<inert::Copilot>(),       std::make_shared<inert::Meeting>(),
    };
}

} // namespace vx
