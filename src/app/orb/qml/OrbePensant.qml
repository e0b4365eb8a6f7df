import QtQuick
import Wexmoor.Orbe

// The companion's orb: the thinking orb its mood is drawn as, tinted by the mood, as lively as
// the regime allows. Hidden from accessibility: the sphere around it speaks for it.
ThinkingOrb {
    id: orbe
    property string humeur: "repos"
    property real cote: 60
    property string regimeCompagnon: "devant"
    // Settled: the orb keeps the moment it shows until its model wakes it.
    property bool pose: false
    onPoseChanged: tempsFige = pose ? tempsMontre() : NaN
    readonly property var reglage: OutilsCompagnon.orbe(humeur, cote, reduireMouvement, regimeCompagnon)
    etat: reglage.etat
    taille: reglage.taille
    theme: "dark"
    vitesse: 1
    enPause: reglage.pause
    coteAffiche: cote
    intervalleMin: reglage.intervalle
    teinte: reglage.teinte
    width: cote
    height: cote
    Accessible.ignored: true
}
