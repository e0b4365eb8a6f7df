# The generated card's views, loaded by qrc: URL.
file(GLOB WX_QML_workshop CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/workshop/qml/*.qml)
qt_add_resources(wexmoor-core "wexmoor_workshop_qml"
  PREFIX "/wexmoor/workshop"
  BASE ${CMAKE_SOURCE_DIR}/src/app/workshop/qml
  FILES ${WX_QML_workshop})
