# The crew's memory is one SQLite database with a full-text index (FTS5).
find_package(SQLite3 REQUIRED)
target_link_libraries(wexmoor-core PUBLIC SQLite::SQLite3)
