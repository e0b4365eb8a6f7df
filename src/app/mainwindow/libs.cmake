# The views of the main window, the canvas, the cards, the console, the windows, the headless
# runs, the approvals, the settings panels, the journals and the background work's cards,
# loaded by qrc: URL.
foreach(dossier mainwindow canvas cards console windows headless missions settings transcripts aviary background)
  file(GLOB WX_QML_${dossier} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/${dossier}/qml/*.qml)
  qt_add_resources(wexmoor-core "wexmoor_${dossier}_qml"
    PREFIX "/wexmoor/${dossier}"
    BASE ${CMAKE_SOURCE_DIR}/src/app/${dossier}/qml
    FILES ${WX_QML_${dossier}})
endforeach()

# The video wallpaper plays through QtMultimedia's QML types.
find_package(Qt6 REQUIRED COMPONENTS Multimedia)
target_link_libraries(wexmoor-core PUBLIC Qt6::Multimedia)

# Reduce motion is read from GNOME's settings through GIO.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
target_link_libraries(wexmoor-core PUBLIC PkgConfig::GIO)
