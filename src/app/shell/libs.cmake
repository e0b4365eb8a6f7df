# The shell's views and resources (string catalogue, logo), built into the program.
qt_add_resources(wexmoor-core "wexmoor_shell_qml"
  PREFIX "/wexmoor/shell"
  BASE ${CMAKE_CURRENT_LIST_DIR}/qml
  FILES ${CMAKE_CURRENT_LIST_DIR}/qml/Main.qml ${CMAKE_CURRENT_LIST_DIR}/qml/RacineVide.qml)
qt_add_resources(wexmoor-core "wexmoor_shell_ressources"
  PREFIX "/wexmoor"
  BASE ${CMAKE_CURRENT_LIST_DIR}/ressources
  FILES ${CMAKE_CURRENT_LIST_DIR}/ressources/Localizable.xcstrings ${CMAKE_CURRENT_LIST_DIR}/ressources/logo-hub.png)
target_link_libraries(wexmoor-core PUBLIC Qt6::QuickControls2)

# Each subsystem keeps its English texts in its own catalogue, src/app/<folder>/i18n/<folder>.xcstrings.
file(GLOB WX_CATALOGUES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*/i18n/*.xcstrings)
if(WX_CATALOGUES)
  set(WX_CATALOGUES_ALIAS)
  foreach(c IN LISTS WX_CATALOGUES)
    get_filename_component(nom ${c} NAME)
    set_source_files_properties(${c} PROPERTIES QT_RESOURCE_ALIAS ${nom})
  endforeach()
  qt_add_resources(wexmoor-core "wexmoor_catalogues"
    PREFIX "/wexmoor/i18n"
    FILES ${WX_CATALOGUES})
endif()

# The problem report shows its journal in the file manager over the session bus.
find_package(Qt6 REQUIRED COMPONENTS DBus)
target_link_libraries(wexmoor-core PUBLIC Qt6::DBus)
