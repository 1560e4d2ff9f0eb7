#pragma once

namespace vx {

// Keeps the terminal to what matters: Qt WebEngine's start-up report, its
// engine's non-fatal errors and the three notices its QML module prints on
// every start (types it registers that are not QML types) are left out;
// everything else passes, and QT_LOGGING_RULES still decides over the
// categories. Called before the web engine starts.
void quietenKnownNoise();

} // namespace vx
