import QtQuick
import QtQuick.Controls
import QtQuick.Window
import "qrc:/wexmoor/cards"

// The one main window: the menu bar drawn from `menus`, and the root view.
ApplicationWindow {
    id: fenetre
    objectName: "fenetrePrincipale"
    width: 1440
    height: 900
    // No larger than the screen: at a 2× scale a 1600-pixel screen is 800 points wide.
    minimumWidth: Math.min(1000, Screen.desktopAvailableWidth)
    minimumHeight: Math.min(640, Screen.desktopAvailableHeight)
    title: shell.proprietesRacine.app ? shell.proprietesRacine.app.titreFenetre : "Harlune"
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
        case "quitter": quitter(); return
        case "reduire": fenetre.showMinimized(); return
        case "agrandir":
            if (fenetre.visibility === Window.Maximized) fenetre.showNormal()
            else fenetre.showMaximized()
            return
        }
        // Edit commands go to what held the keyboard when the menu opened: the open menu holds it now.
        if (menus.commandeEditionPossible(cibleEdition, nom))
            cibleEdition[nom]()
    }

    // Once set, the quit goes through whatever the disk still refuses.
    property bool quitterQuandMeme: false

    // Quitting while the disk refuses a write asks first: what is not written would be lost.
    // Whether the quit may go on.
    function ecrituresFaites() {
        const vue = shell.proprietesRacine.vueRacine
        const perdues = !quitterQuandMeme && vue ? vue.ecrituresAvantDeQuitter() : []
        if (perdues.length === 0)
            return true
        avisEcritures.texte = vue.avisEcrituresPerdues(perdues)
        avisEcritures.open()
        return false
    }

    function quitter() {
        if (!ecrituresFaites())
            return
        quitterQuandMeme = true
        Qt.quit()
    }

    onClosing: (fermeture) => {
        if (!ecrituresFaites())
            fermeture.accepted = false
    }

    // What held the keyboard as the last menu opened: the target of the Edit commands.
    property Item cibleEdition: null

    // A closed menu leaves the keyboard on the bar, and a bar holding it shuts the next menu
    // clicked as it opens: the keyboard goes back where it was.
    function rendreLeClavier() {
        for (let i = 0; i < barre.count; ++i)
            if (barre.menuAt(i).visible)
                return
        if (barre.activeFocus)
            (fenetre.cibleEdition || fenetre.contentItem).forceActiveFocus()
        // Closed by Escape under the pointer, a menu leaves its title lit and the bar believing
        // it open: the next click would shut the menu it opens. The title's own trigger settles it.
        for (let i = 0; i < barre.count; ++i)
            if (barre.itemAt(i).highlighted)
                barre.itemAt(i).triggered()
    }

    function dansLaBarre(item) {
        for (let i = item; i; i = i.parent)
            if (i === barre)
                return true
        return false
    }

    function vider(menu) {
        while (menu.count > 0) {
            // A submenu's entry is the menu's own item: it goes with its submenu.
            if (menu.itemAt(0).subMenu) {
                const sous = menu.takeMenu(0)
                vider(sous)
                sous.destroy()
            } else {
                menu.removeItem(menu.itemAt(0))
            }
        }
    }

    // Every item has a parent: one without is the garbage collector's, and a menu whose items
    // it took shows empty.
    function remplir(menu, items) {
        vider(menu)
        for (const it of items) {
            if (it.genre === "separateur") {
                menu.addItem(cSeparateur.createObject(fenetre.contentItem))
            } else if (it.genre === "sousmenu") {
                const sous = cMenu.createObject(menu, { title: it.titre, interne: it.sousMenu })
                if (it.sousMenu === "")
                    remplir(sous, it.items)
                menu.addMenu(sous)
            } else {
                const edition = it.action.startsWith("cadre:") && menus.estCommandeEdition(it.action.substring(6))
                menu.addItem(cItem.createObject(fenetre.contentItem, {
                    text: it.titre, verbe: it.action, objet: it.objet, infobulle: it.infobulle, touche: it.touche,
                    enabled: it.actif && it.genre === "action"
                             && (!edition || menus.commandeEditionPossible(cibleEdition, it.action.substring(6))),
                    checkable: it.cochable, checked: it.coche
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
            onAboutToShow: if (interne !== "") fenetre.remplir(this, menus.contenuVariant(interne))
        }
    }

    menuBar: MenuBar {
        id: barre
        objectName: "barreMenus"
        // The menus are made once; a new language only retitles them. Made again, they would go
        // while one of them opens (a quick click after choosing the language) and leave the bar
        // opening another menu, or one whose items answer no click.
        Instantiator {
            Component.onCompleted: model = menus.barre
            delegate: Menu {
                required property var modelData
                objectName: "menu." + modelData.id
                title: menus.barre.find(m => m.id === modelData?.id)?.titre ?? ""
                onClosed: Qt.callLater(fenetre.rendreLeClavier)
                onAboutToShow: {
                    if (!fenetre.dansLaBarre(fenetre.activeFocusItem))
                        fenetre.cibleEdition = fenetre.activeFocusItem
                    fenetre.remplir(this, menus.contenuVariant(modelData.id))
                }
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
        id: avisEcritures
        objectName: "avisEcritures"
        property string texte
        anchors.centerIn: parent
        width: Math.min(460, fenetre.width - 40)
        title: menus.barre.length >= 0 ? menus.texte("Des écritures attendent") : ""
        modal: true
        Label {
            width: parent.width
            text: avisEcritures.texte
            wrapMode: Text.Wrap
        }
        // « Réessayer » holds the keyboard; Tab goes to « Quitter quand même ».
        onOpened: boutonReessayer.forceActiveFocus()
        footer: Row {
            spacing: 8
            padding: 12
            layoutDirection: Qt.RightToLeft
            width: avisEcritures.width
            Button {
                id: boutonReessayer
                objectName: "avisEcritures.reessayer"
                AnneauFocus { rayon: 2 }
                text: menus.barre.length >= 0 ? menus.texte("Réessayer") : ""
                KeyNavigation.tab: boutonQuitter
                Keys.onReturnPressed: clicked()
                Accessible.onPressAction: clicked()
                onClicked: { avisEcritures.close(); Qt.callLater(fenetre.quitter) }
            }
            Button {
                id: boutonQuitter
                objectName: "avisEcritures.quitter"
                AnneauFocus { rayon: 2 }
                text: menus.barre.length >= 0 ? menus.texte("Quitter quand même") : ""
                KeyNavigation.tab: boutonReessayer
                Keys.onReturnPressed: clicked()
                Accessible.onPressAction: clicked()
                onClicked: { avisEcritures.close(); fenetre.quitterQuandMeme = true; Qt.quit() }
            }
        }
    }

    Dialog {
        id: aPropos
        anchors.centerIn: parent
        title: "Harlune"
        modal: true
        // A footer of our own, as the dialog above: its button takes the cockpit's focus ring.
        onOpened: boutonAProposOk.forceActiveFocus()
        footer: Row {
            padding: 12
            layoutDirection: Qt.RightToLeft
            width: aPropos.width
            Button {
                id: boutonAProposOk
                objectName: "aPropos.ok"
                AnneauFocus { rayon: 2 }
                text: "OK"
                Keys.onReturnPressed: clicked()
                Accessible.onPressAction: clicked()
                onClicked: aPropos.close()
            }
        }
        Column {
            spacing: 8
            Image { source: "qrc:/wexmoor/logo-hub.png"; width: 96; height: 96; anchors.horizontalCenter: parent.horizontalCenter }
            Label { text: "Wexmoor " + Qt.application.version }
            // Read again with the bar, which a new language retitles.
            Label { text: menus.barre.length >= 0 ? menus.texte("Cockpit des agents de code") : "" }
        }
    }
}
