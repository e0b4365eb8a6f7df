import QtQuick
import Wexmoor.Orbe

// An orb of a fixed mood, for the sheet of everything the companion shows.
OrbePensant {
    reduireMouvement: OutilsCompagnon.mouvementReduit()
}
