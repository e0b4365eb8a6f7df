# The focus tile's views, loaded by qrc: URL.
file(GLOB WX_QML_focus CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/focus/qml/*.qml)
qt_add_resources(wexmoor-core "wexmoor_focus_qml"
  PREFIX "/wexmoor/focus"
  BASE ${CMAKE_SOURCE_DIR}/src/app/focus/qml
  FILES ${WX_QML_focus})
