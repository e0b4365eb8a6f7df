#!/usr/bin/env python3
"""The check of English entries, run on a small tree: it must name every written key the
catalogue lacks in English, join literals as the compiler does, and skip what is no lookup."""

import os
import subprocess
import sys
import unittest

ICI = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(ICI, "..", "..", "scripts", "textes-sans-anglais.py")
ARBRE = os.path.join(ICI, "..", "fixtures", "textes-sans-anglais")
CPP = "src/app/demo/Demo.cpp"
QML = "src/app/demo/qml/Demo.qml"

# (file, line, key) of each key the fixture looks up without an English entry.
MANQUANTS = [
    (CPP, 12, "Première moitié, seconde moitié"),     # adjacent literals, over two lines
    (CPP, 14, "Branche absente"),                      # one branch of a conditional
    (CPP, 15, 'Échappé\u00a0: \\"guillemets\\"\\n'),   # u"…"_s with escapes
    (CPP, 16, "Octets écrits"),                        # a character split over literals
    (CPP, 17, 'Brut \\"tel quel\\"'),                  # raw literal
    (CPP, 21, "Porte — %@"),                           # the door's wrapper
    (QML, 7, "Apostrophes QML"),
    (QML, 8, "Vide QML"),
    (QML, 9, "Menu absent"),
    (QML, 12, "Seulement en français"),                # a French entry is no English one
    (QML, 13, "Masqué par le shell"),                  # the shell's French-only entry wins
]


class TextesSansAnglais(unittest.TestCase):
    def lancer(self, *options):
        return subprocess.run([sys.executable, SCRIPT, *options, ARBRE], capture_output=True, text=True)

    def test_chaque_cle_sans_anglais_est_nommee_avec_son_fichier_et_sa_ligne(self):
        sortie = self.lancer()
        self.assertEqual(sortie.returncode, 1)
        lignes = [l for l in sortie.stdout.splitlines() if "no English entry" in l]
        attendues = [f'{f}:{n}: no English entry for "{cle}"' for f, n, cle in MANQUANTS]
        self.assertEqual(sorted(lignes), sorted(attendues))

    def test_un_anglais_qui_prend_d_autres_arguments_est_signale(self):
        lignes = [l for l in self.lancer().stdout.splitlines() if "does not take the same arguments" in l]
        self.assertEqual(len(lignes), 1)
        self.assertTrue(lignes[0].startswith(f'{CPP}:19: the English of "%d fichiers"'), lignes[0])

    def test_les_cles_faites_a_l_execution_sont_listees_a_part(self):
        lignes = [l for l in self.lancer("--dynamiques").stdout.splitlines() if "built at run time" in l]
        self.assertEqual([l.split(": key")[0] for l in lignes], [f"{CPP}:18", f"{QML}:10"])

    def test_commentaires_declarations_et_autres_appels_ne_sont_pas_des_recherches(self):
        sortie = self.lancer("--dynamiques").stdout
        for texte in ("Dans un commentaire", "Dans un bloc", "Commentaire QML", "Pas une recherche",
                      "Pas le catalogue", "const QString"):
            self.assertNotIn(texte, sortie)


if __name__ == "__main__":
    unittest.main()
