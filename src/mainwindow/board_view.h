#pragma once

namespace vx {

// What a board page shows: its map or its graph.
enum class BoardView { map, graph };

} // namespace vx
