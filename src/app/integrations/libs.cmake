# Integration tokens live in the desktop's Secret Service, read through qtkeychain.
find_package(Qt6Keychain REQUIRED)
target_link_libraries(wexmoor-core PUBLIC qt6keychain)
