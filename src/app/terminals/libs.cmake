# The terminal screen model parses with libvterm.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
target_link_libraries(wexmoor-core PUBLIC PkgConfig::VTERM)

# The system sounds of terminal events (attention, end, failure).
qt_add_resources(wexmoor-core "terminaux_sons"
  PREFIX "/terminals"
  BASE "${CMAKE_CURRENT_LIST_DIR}"
  FILES
    "${CMAKE_CURRENT_LIST_DIR}/sons/Tink.wav"
    "${CMAKE_CURRENT_LIST_DIR}/sons/Glass.wav"
    "${CMAKE_CURRENT_LIST_DIR}/sons/Basso.wav")
# They are played with QSoundEffect.
find_package(Qt6 REQUIRED COMPONENTS Multimedia)
target_link_libraries(wexmoor-core PUBLIC Qt6::Multimedia)

# The views of the terminal layer, loaded by qrc: URL.
qt_add_resources(wexmoor-core "terminaux_qml"
  PREFIX "/wexmoor/terminals"
  BASE "${CMAKE_CURRENT_LIST_DIR}"
  FILES
    "${CMAKE_CURRENT_LIST_DIR}/ChoixPoliceRangee.qml"
    "${CMAKE_CURRENT_LIST_DIR}/CoucheSurvivants.qml"
    "${CMAKE_CURRENT_LIST_DIR}/DialogueFeuVert.qml"
    "${CMAKE_CURRENT_LIST_DIR}/FacesCarteTerminal.qml"
    "${CMAKE_CURRENT_LIST_DIR}/SurvivantsCard.qml")
