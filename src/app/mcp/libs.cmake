# The MCP client awaits its connections with QCoro and checks keys off the GUI thread.
find_package(Qt6 REQUIRED COMPONENTS Concurrent)
find_package(QCoro6 REQUIRED COMPONENTS Core)
target_link_libraries(wexmoor-core PUBLIC Qt6::Concurrent QCoro6::Core)
