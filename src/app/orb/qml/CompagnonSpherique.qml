import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Orbe
import Wexmoor.Console

// The companion proper: the orb of the mood its model decided, read as one image named
// « Compagnon — » and the mood's status.
Item {
    id: sphere
    required property QtObject modele
    property real cote: 60
    property string regimeCompagnon: "devant"
    width: cote
    height: cote

    OrbePensant {
        objectName: "orbeCompagnon"
        anchors.centerIn: parent
        humeur: sphere.modele.humeur
        cote: sphere.cote
        regimeCompagnon: sphere.regimeCompagnon
        reduireMouvement: sphere.modele.reduireMouvement
        pose: sphere.modele.pose
    }
    MouseArea {
        id: survol
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        // Looked at, a settled orb breathes again.
        onContainsMouseChanged: if (containsMouse) sphere.modele.eveiller()
    }
    ToolTip.visible: survol.containsMouse
    ToolTip.delay: 600
    ToolTip.text: OutilsCartes.textef("Maintiens %@ pour parler", [VoixConsole.toucheCommande])
    Accessible.role: Accessible.Graphic
    Accessible.name: sphere.modele.libelleAccessible
}
