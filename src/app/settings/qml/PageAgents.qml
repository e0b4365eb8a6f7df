import QtQuick
import QtQuick.Controls
import Wexmoor.Cartes
import Wexmoor.Reglages
import "qrc:/wexmoor/cards"

// The agents page, under the heading the window draws: how agents answer, the launcher card,
// then the accounts, the sessions, the checkpoints and the call signs.
Column {
    id: page
    property QtObject navigation
    spacing: 20

    SectionAgents { id: sectionAgents }

    // While the page shows, a tool installed meanwhile turns ready within two seconds.
    Timer {
        interval: 2000
        repeat: true
        running: page.visible && page.Window.window !== null && page.Window.window.visible
        onTriggered: sectionAgents.rafraichir()
    }

    AgentsCommunication {
        objectName: "groupe.agentsCommunication"
        width: page.width
        modele: sectionAgents
    }
    Rectangle { width: page.width; height: 1; color: PaletteCartes.stroke }

    Column {
        objectName: "groupe.agentsLanceurs"
        width: page.width
        spacing: 20
        AgentsLanceurs {
            width: parent.width
            modele: sectionAgents
        }
        Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
        ComptesPanneau {
            id: comptes
            width: parent.width
            // A tool installed since the page opened shows up as soon as the disk is read again.
            Connections {
                target: sectionAgents
                function onVersionChanged() { comptes.modele.resonder() }
            }
        }
    }
    Rectangle { width: page.width; height: 1; color: PaletteCartes.stroke }

    Column {
        objectName: "groupe.agentsSessions"
        width: page.width
        spacing: 20
        SessionsReprenablesPanneau { width: parent.width }
        Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
        Loader {
            width: parent.width
            source: "qrc:/wexmoor/headless/JalonsPanneau.qml"
        }
        Rectangle { width: parent.width; height: 1; color: PaletteCartes.stroke }
        AgentsIndicatifs { width: parent.width }
    }
}
