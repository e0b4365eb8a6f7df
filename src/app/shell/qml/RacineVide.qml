import QtQuick

// Stands in for the root view until it exists: the bare canvas.
Rectangle {
    objectName: "racineVide"
    color: "#0d0d10"
}
