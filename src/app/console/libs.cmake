# The causality traces' shapes and the edge glow are drawn by shaders of their own, baked for
# every graphics API.
find_package(Qt6 REQUIRED COMPONENTS ShaderTools)
qt_add_shaders(wexmoor-core "console_shaders"
  PREFIX "/wexmoor/console"
  BATCHABLE
  BASE "${CMAKE_CURRENT_LIST_DIR}"
  FILES
    "${CMAKE_CURRENT_LIST_DIR}/shaders/formes.vert"
    "${CMAKE_CURRENT_LIST_DIR}/shaders/formes.frag"
    "${CMAKE_CURRENT_LIST_DIR}/shaders/bord.vert"
    "${CMAKE_CURRENT_LIST_DIR}/shaders/bord.frag")
