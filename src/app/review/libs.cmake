# The diff review's views, loaded by qrc: URL.
file(GLOB WX_QML_review CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/review/qml/*.qml)
if(WX_QML_review)
  qt_add_resources(wexmoor-core "wexmoor_review_qml"
    PREFIX "/wexmoor/review"
    BASE ${CMAKE_SOURCE_DIR}/src/app/review/qml
    FILES ${WX_QML_review})
endif()
