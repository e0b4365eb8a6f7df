import QtQuick
import QtQuick.Controls
import QtQuick.Window

// The one main window: the menu bar drawn from `menus`, and the root view.
ApplicationWindow {
    id: fenetre
    objectName: "fenetrePrincipale"
    width: 1440
    height: 900
    minimumWidth: 1000
    minimumHeight: 640
    title: "Harlune"
    color: "#0d0d10"
    visible: false

    // Menus and dialogs in the cockpit's night colours rather than the desktop's light ones.
    palette {
        window: "#16161b"
        windowText: "#e4e4ec"
        base: "#1c1c22"
        alternateBase: "#202027"
        text: "#e4e4ec"
        button: "#1c1c22"
        buttonText: "#e4e4ec"
        brightText: "#ffffff"
        highlight: "#2e6bd1"
        highlightedText: "#ffffff"
        light: "#2a2a31"
        midlight: "#23232a"
        mid: "#4a4a52"
        dark: "#0d0d10"
        shadow: "#000000"
        toolTipBase: "#23232a"
        toolTipText: "#e4e4ec"
        placeholderText: "#7a7a84"
    }

    function declencher(verbe, objet) {
        if (verbe.startsWith("cadre:"))
            commandeCadre(verbe.substring(6))
        else
            menus.declencherDepuisVue(verbe, objet)
    }

    function commandeCadre(nom) {
        switch (nom) {
        case "apropos": aPropos.open(); return
        case "quitter": Qt.quit(); return
        case "reduire": fenetre.showMinimized(); return
        case "agrandir":
            if (fenetre.visibility === Window.Maximized) fenetre.showNormal()
            else fenetre.showMaximized()
            return
        }
        // Edit commands go to whatever holds the keyboard, when it knows them.
        const cible = fenetre.activeFocusItem
        if (cible && typeof cible[nom] === "function")
            cible[nom]()
    }

    function vider(menu) {
        while (menu.count > 0)
            menu.takeItem(0).destroy()
        for (const objet of menu.crees)
            objet.destroy()
        menu.crees = []
    }

    function remplir(menu, items) {
        vider(menu)
        for (const it of items) {
            if (it.genre === "separateur") {
                menu.addItem(cSeparateur.createObject(null))
            } else if (it.genre === "sousmenu") {
                const sous = cMenu.createObject(null, { title: it.titre, interne: it.sousMenu })
                if (it.sousMenu === "")
                    remplir(sous, it.items)
                menu.crees.push(sous)
                menu.addMenu(sous)
            } else {
                menu.addItem(cItem.createObject(null, {
                    text: it.titre, verbe: it.action, objet: it.objet, infobulle: it.infobulle, touche: it.touche,
                    enabled: it.actif && it.genre === "action", checkable: it.cochable, checked: it.coche
                }))
            }
        }
        let large = 0
        for (let i = 0; i < menu.count; ++i)
            large = Math.max(large, menu.itemAt(i).implicitWidth)
        menu.width = Math.max(200, large + menu.leftPadding + menu.rightPadding + 16)
    }

    Component {
        id: cItem
        MenuItem {
            id: item
            property string verbe
            property string objet
            property string infobulle
            property string touche
            // The title, and the item's key on the right as menus show it elsewhere.
            contentItem: Item {
                // Room for the check mark on the left and the submenu arrow on the right, as the style does.
                readonly property real marge: item.checkable && item.indicator ? item.indicator.width + item.spacing : 0
                readonly property real fleche: item.subMenu && item.arrow ? item.arrow.width + item.spacing : 0
                readonly property real placeTouche: touche.text !== "" ? touche.implicitWidth + 28 : 0
                implicitWidth: marge + libelle.implicitWidth + placeTouche + fleche
                implicitHeight: libelle.implicitHeight
                opacity: item.enabled ? 1 : 0.45
                Text {
                    id: libelle
                    x: parent.marge
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - parent.marge - parent.placeTouche - parent.fleche
                    text: item.text
                    font: item.font
                    elide: Text.ElideRight
                    color: item.highlighted ? item.palette.highlightedText : item.palette.windowText
                }
                Text {
                    id: touche
                    anchors.right: parent.right
                    anchors.rightMargin: parent.fleche
                    anchors.verticalCenter: parent.verticalCenter
                    text: item.touche
                    font: item.font
                    color: item.highlighted ? item.palette.highlightedText : item.palette.placeholderText
                }
            }
            ToolTip.visible: hovered && infobulle !== ""
            ToolTip.text: infobulle
            ToolTip.delay: 600
            onTriggered: fenetre.declencher(verbe, objet)
        }
    }
    Component { id: cSeparateur; MenuSeparator {} }
    Component {
        id: cMenu
        Menu {
            property string interne
            property var crees: []
            onAboutToShow: if (interne !== "") fenetre.remplir(this, menus.contenuVariant(interne))
        }
    }

    menuBar: MenuBar {
        id: barre
        objectName: "barreMenus"
        Instantiator {
            model: menus.barre
            delegate: Menu {
                required property var modelData
                property var crees: []
                objectName: "menu." + modelData.id
                title: modelData.titre
                onAboutToShow: fenetre.remplir(this, menus.contenuVariant(modelData.id))
            }
            onObjectAdded: (index, objet) => barre.insertMenu(index, objet)
            onObjectRemoved: (index, objet) => barre.removeMenu(objet)
        }
    }

    Instantiator {
        model: menus.raccourcis()
        delegate: Shortcut {
            required property var modelData
            sequences: modelData.sequences
            context: Qt.WindowShortcut
            onActivated: fenetre.declencher(modelData.action, modelData.objet)
        }
    }

    Loader {
        id: racine
        objectName: "racine"
        anchors.fill: parent
        Component.onCompleted: setSource(shell.racine, shell.proprietesRacine)
    }

    Dialog {
        id: aPropos
        anchors.centerIn: parent
        title: "Harlune"
        modal: true
        standardButtons: Dialog.Ok
        Column {
            spacing: 8
            Image { source: "qrc:/wexmoor/logo-hub.png"; width: 96; height: 96; anchors.horizontalCenter: parent.horizontalCenter }
            Label { text: "Wexmoor " + Qt.application.version }
            Label { text: menus.texte("Cockpit des agents de code") }
        }
    }
}
