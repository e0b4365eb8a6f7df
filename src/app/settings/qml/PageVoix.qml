import QtQuick

// The voice page, under the heading the window draws; its rows join here as they are built.
Column {
    property QtObject navigation
    spacing: 16
}
