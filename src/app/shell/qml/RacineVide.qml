import QtQuick

// Stands in for the root view before the window is given it: the bare canvas.
Rectangle {
    objectName: "racineVide"
    color: "#0d0d10"
}
