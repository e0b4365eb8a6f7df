# The brains await their HTTP replies and child processes with QCoro.
find_package(QCoro6 REQUIRED COMPONENTS Core Network)
target_link_libraries(wexmoor-core PUBLIC QCoro6::Core QCoro6::Network)
