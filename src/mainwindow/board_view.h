#pragma once

namespace vx {

// What a board page shows: its map or its graph.
enum class BoardView { map, graph };

// The commands of the board's item menu in the main window.
enum class BoardCommand { exportBoard, organize, mobbin };

} // namespace vx
