# The generated card's views, loaded by qrc: URL.
file(GLOB WX_QML_workshop CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/workshop/qml/*.qml)
qt_add_resources(wexmoor-core "wexmoor_workshop_qml"
  PREFIX "/wexmoor/workshop"
  BASE ${CMAKE_SOURCE_DIR}/src/app/workshop/qml
  FILES ${WX_QML_workshop})

# The writing look's desaturation, baked for every graphics API.
find_package(Qt6 REQUIRED COMPONENTS ShaderTools)
qt_add_shaders(wexmoor-core "atelier_shaders"
  PREFIX "/wexmoor/workshop"
  BASE "${CMAKE_CURRENT_LIST_DIR}"
  FILES "${CMAKE_CURRENT_LIST_DIR}/shaders/desature.frag")
