# The machine's idle time from X11's screen-saver extension.
find_library(XSS_LIB Xss REQUIRED)
target_link_libraries(wexmoor-core PUBLIC ${XSS_LIB})
