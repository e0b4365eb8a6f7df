# The forge mission card's view, loaded by qrc: URL.
file(GLOB WX_QML_forge CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/forge/qml/*.qml)
qt_add_resources(wexmoor-core "wexmoor_forge_qml"
  PREFIX "/wexmoor/forge"
  BASE ${CMAKE_SOURCE_DIR}/src/app/forge/qml
  FILES ${WX_QML_forge})

# Deliverables' digests: OpenSSL's SHA-256 has the processor's hardware path, Qt 6.4's does not.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(wexmoor-core PRIVATE OpenSSL::Crypto)
