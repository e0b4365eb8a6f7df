# The forge mission card's view, loaded by qrc: URL.
file(GLOB WX_QML_forge CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/forge/qml/*.qml)
qt_add_resources(wexmoor-core "wexmoor_forge_qml"
  PREFIX "/wexmoor/forge"
  BASE ${CMAKE_SOURCE_DIR}/src/app/forge/qml
  FILES ${WX_QML_forge})
