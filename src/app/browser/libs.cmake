# The in-cockpit browser's web engine side, a library of its own: only its files see Qt
# WebEngine, so the rest of the cockpit builds with the flags it always had. It holds the web
# view's glue; the browser's views are the cockpit's, loaded by qrc: URL.
find_package(Qt6 REQUIRED COMPONENTS WebEngineQuick WebEngineCore WebChannel)
wx_sources(NAVIGATEUR_SOURCES ${CMAKE_SOURCE_DIR}/src/app/browser/moteur)
add_library(wexmoor-navigateur STATIC ${NAVIGATEUR_SOURCES})
target_link_libraries(wexmoor-navigateur PUBLIC wexmoor-core Qt6::WebEngineQuick Qt6::WebEngineCore Qt6::WebChannel)
wx_warnings(wexmoor-navigateur)
file(GLOB WX_QML_browser CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/browser/qml/*.qml)
qt_add_resources(wexmoor-core "wexmoor_browser_qml"
  PREFIX "/wexmoor/browser"
  BASE ${CMAKE_SOURCE_DIR}/src/app/browser/qml
  FILES ${WX_QML_browser})
target_link_libraries(wexmoor PRIVATE wexmoor-navigateur)
