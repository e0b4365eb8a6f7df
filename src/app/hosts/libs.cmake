# HEIC photos dropped on an agent are decoded with libheif (Qt's HEIF reader is macOS-only).
find_package(PkgConfig REQUIRED)
pkg_check_modules(HEIF REQUIRED IMPORTED_TARGET libheif)
target_link_libraries(wexmoor-core PUBLIC PkgConfig::HEIF)
# The phone's pairing QR code.
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
target_link_libraries(wexmoor-core PUBLIC PkgConfig::QRENCODE)
