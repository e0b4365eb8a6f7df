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
