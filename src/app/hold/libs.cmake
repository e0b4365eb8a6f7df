# The hold reads XLSX workbooks in memory through libzip.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(wexmoor-core PUBLIC PkgConfig::LIBZIP)
# The hold card and the workbook cards, loaded by qrc: URL.
file(GLOB WX_QML_hold CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/hold/qml/*.qml)
qt_add_resources(wexmoor-core "wexmoor_hold_qml"
  PREFIX "/wexmoor/hold"
  BASE ${CMAKE_SOURCE_DIR}/src/app/hold/qml
  FILES ${WX_QML_hold})
