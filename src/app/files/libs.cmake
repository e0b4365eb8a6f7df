# The Files window's views, loaded by qrc: URL.
file(GLOB WX_QML_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/files/qml/*.qml)
if(WX_QML_files)
  qt_add_resources(wexmoor-core "wexmoor_files_qml"
    PREFIX "/wexmoor/files"
    BASE ${CMAKE_SOURCE_DIR}/src/app/files/qml
    FILES ${WX_QML_files})
endif()
