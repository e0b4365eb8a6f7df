# The companion's views and the thinking orb's, loaded by qrc: URL.
file(GLOB WX_QML_orb CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/orb/qml/*.qml)
qt_add_resources(wexmoor-core "wexmoor_orb_qml"
  PREFIX "/wexmoor/orb"
  BASE ${CMAKE_SOURCE_DIR}/src/app/orb/qml
  FILES ${WX_QML_orb})
