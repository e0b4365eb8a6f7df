# The working comet's light is drawn by a shader of its own, baked for every graphics API.
find_package(Qt6 REQUIRED COMPONENTS ShaderTools)
qt_add_shaders(wexmoor-core "fenetres_shaders"
  PREFIX "/wexmoor/windows"
  # Merged into one batch, the vertex stage needs the renderer's depth attribute.
  BATCHABLE
  BASE "${CMAKE_CURRENT_LIST_DIR}"
  FILES
    "${CMAKE_CURRENT_LIST_DIR}/shaders/comete.vert"
    "${CMAKE_CURRENT_LIST_DIR}/shaders/comete.frag")
