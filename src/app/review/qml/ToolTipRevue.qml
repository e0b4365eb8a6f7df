import QtQuick
import QtQuick.Controls

ToolTip {
    delay: 600
}
