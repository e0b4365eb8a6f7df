# The chat cards' views, loaded by qrc: URL.
file(GLOB WX_QML_hermes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/hermes/qml/*.qml)
qt_add_resources(wexmoor-core "wexmoor_hermes_qml"
  PREFIX "/wexmoor/hermes"
  BASE ${CMAKE_SOURCE_DIR}/src/app/hermes/qml
  FILES ${WX_QML_hermes})
