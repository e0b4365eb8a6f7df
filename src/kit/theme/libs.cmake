# The terminal faces ship inside the library, so a terminal draws the same on any machine;
# their licences travel with them.
qt_add_resources(harlunekit-theme "polices"
  PREFIX "/kit/theme"
  BASE "${CMAKE_CURRENT_LIST_DIR}"
  FILES
    "${CMAKE_CURRENT_LIST_DIR}/polices/Iosevka-Regular.woff2"
    "${CMAKE_CURRENT_LIST_DIR}/polices/Iosevka-Bold.woff2"
    "${CMAKE_CURRENT_LIST_DIR}/polices/Iosevka-Italic.woff2"
    "${CMAKE_CURRENT_LIST_DIR}/polices/Iosevka-BoldItalic.woff2"
    "${CMAKE_CURRENT_LIST_DIR}/polices/MapleMono-Regular.woff2"
    "${CMAKE_CURRENT_LIST_DIR}/polices/MapleMono-Bold.woff2"
    "${CMAKE_CURRENT_LIST_DIR}/polices/MapleMono-Italic.woff2"
    "${CMAKE_CURRENT_LIST_DIR}/polices/MapleMono-BoldItalic.woff2"
    "${CMAKE_CURRENT_LIST_DIR}/polices/Iosevka-OFL.txt"
    "${CMAKE_CURRENT_LIST_DIR}/polices/MapleMono-OFL.txt")

# The shipped faces are unpacked once with FreeType, which Qt draws them with anyway.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET GLOBAL freetype2)
target_link_libraries(harlunekit-theme PRIVATE PkgConfig::FREETYPE)
