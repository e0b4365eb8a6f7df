# The drawing layer's views, loaded by qrc: URL.
file(GLOB WX_QML_drawing CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/qml/*.qml)
qt_add_resources(wexmoor-core "wexmoor_drawing_qml"
  PREFIX "/wexmoor/drawing"
  BASE ${CMAKE_CURRENT_LIST_DIR}/qml
  FILES ${WX_QML_drawing})
