#!/usr/bin/env python3
"""scripts/install-deps: which set each package lands in, and that an install leaves no service
of its own running or enabled. apt-get, dpkg-query, systemctl and sudo are stand-ins on PATH:
nothing is installed and no real unit is touched."""

import os
import subprocess
import tempfile
import unittest

ICI = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.normpath(os.path.join(ICI, "..", "..", "scripts", "install-deps"))

# What each stand-in package enables when apt installs it, as its Debian postinst does.
ACTIVE_A_L_INSTALLATION = {
    "openssh-server": ["system ssh.service"],
    "pulseaudio": ["global pulseaudio.service", "global pulseaudio.socket"],
    "gnome-keyring": ["global gnome-keyring-daemon.socket"],
}

FAUX = {
    "dpkg-query": r"""#!/bin/bash
echo "dpkg-query $*" >>"$FAUX/appels"
p=${@: -1}
grep -qx "$p" "$FAUX/installes" 2>/dev/null || exit 1
echo 'install ok installed'
""",
    "apt-get": r"""#!/bin/bash
echo "apt-get $*" >>"$FAUX/appels"
[ "$1" = install ] || exit 0
# What a postinst would meet if it started its service now.
if [ -e "$FAUX/policy-rc.d" ]; then
  "$FAUX/policy-rc.d" ssh start; echo "garde $?" >>"$FAUX/pendant"
else
  echo "garde absente" >>"$FAUX/pendant"
fi
for p in "$@"; do
  case "$p" in -*|install) continue ;; esac
  echo "$p" >>"$FAUX/installes"
  case "$p" in
    openssh-server) echo "system ssh.service" >>"$FAUX/activees" ;;
    pulseaudio) printf 'global pulseaudio.service\nglobal pulseaudio.socket\n' >>"$FAUX/activees" ;;
    gnome-keyring) echo "global gnome-keyring-daemon.socket" >>"$FAUX/activees" ;;
  esac
done
# Interrupted once the units are enabled, as a Ctrl+C in the middle would leave them.
[ -e "$FAUX/interrompu" ] && kill -TERM "$PPID"
[ -e "$FAUX/echec" ] && exit 100
exit 0
""",
    "systemctl": r"""#!/bin/bash
echo "systemctl $*" >>"$FAUX/appels"
portee=system; action=""; unites=()
for a in "$@"; do
  case "$a" in
    --global) portee=global ;;
    --*) ;;
    list-unit-files|disable) action=$a ;;
    *) unites+=("$a") ;;
  esac
done
touch "$FAUX/activees"
case "$action" in
  list-unit-files) awk -v p="$portee" '$1 == p { print $2 "  enabled  enabled" }' "$FAUX/activees" ;;
  disable)
    for u in "${unites[@]}"; do
      grep -vx "$portee $u" "$FAUX/activees" >"$FAUX/activees.n"; mv "$FAUX/activees.n" "$FAUX/activees"
    done ;;
esac
""",
    "sudo": """#!/bin/bash
echo "sudo $*" >>"$FAUX/appels"
exec "$@"
""",
}


class Banc:
    """A folder of stand-ins and the state they share."""

    def __init__(self, installes=(), activees=(), garde=None, echec=None):
        self.tmp = tempfile.TemporaryDirectory(prefix="wx-install-deps-")
        self.dossier = self.tmp.name
        self.bin = os.path.join(self.dossier, "bin")
        os.mkdir(self.bin)
        for nom, texte in FAUX.items():
            chemin = os.path.join(self.bin, nom)
            with open(chemin, "w") as f:
                f.write(texte)
            os.chmod(chemin, 0o755)
        self.ecrire("installes", "".join(p + "\n" for p in installes))
        self.ecrire("activees", "".join(u + "\n" for u in activees))
        if garde is not None:
            self.ecrire("policy-rc.d", garde)
            os.chmod(self.chemin("policy-rc.d"), 0o755)
        if echec:
            self.ecrire(echec, "")

    def chemin(self, nom):
        return os.path.join(self.dossier, nom)

    def ecrire(self, nom, texte):
        with open(self.chemin(nom), "w") as f:
            f.write(texte)

    def lire(self, nom):
        try:
            with open(self.chemin(nom)) as f:
                return f.read()
        except FileNotFoundError:
            return None

    def env(self):
        return dict(os.environ, FAUX=self.dossier, PATH=self.bin + ":" + os.environ["PATH"])

    def lancer(self, *arguments):
        return subprocess.run(["bash", SCRIPT, *arguments], env=self.env(), capture_output=True, text=True)

    def installer(self, *paquets):
        """The script's Debian install, sourced, with its hook path moved into the bench."""
        corps = 'source "$0"; politique_rc="$FAUX/policy-rc.d"; installer_debian "$@"'
        return subprocess.run(["bash", "-c", corps, SCRIPT, *paquets], env=self.env(),
                              capture_output=True, text=True)

    def fermer(self):
        self.tmp.cleanup()


class LesDeuxEnsembles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        banc = Banc()
        try:
            cls.base = banc.lancer("--lister")
            cls.tests = banc.lancer("--lister", "--tests")
            cls.appels = banc.lire("appels") or ""
        finally:
            banc.fermer()

    def test_lister_installe_rien(self):
        self.assertEqual(self.base.returncode, 0, self.base.stderr)
        self.assertEqual(self.tests.returncode, 0, self.tests.stderr)
        self.assertNotIn("apt-get", self.appels)
        self.assertNotIn("systemctl", self.appels)

    def test_chaque_paquet_dans_son_ensemble(self):
        base = set(self.base.stdout.split())
        tests = set(self.tests.stdout.split())
        # name | in the base set (make run) — every one is in the test set
        cas = [
            ("openssh-server", False), ("xvfb", False), ("xdotool", False), ("pulseaudio", False),
            ("tesseract-ocr", False), ("gnome-keyring", False), ("python3-dbusmock", False),
            ("xterm", False), ("lame", False), ("gnuplot-nox", False), ("xlsx2csv", False),
            ("hyperfine", False), ("npm:agents-reels", False), ("npm:mcp-serveurs", False),
            ("npm:acp-sdk", False),
            # what the build compiles and links, the tests' programs included
            ("qt6-base-dev", True), ("libgtest-dev", True), ("libbenchmark-dev", True),
            ("libxcb1-dev", True), ("nodejs", True), ("npm:sherpa-onnx", True),
            # what the cockpit runs
            ("tmux", True), ("git", True), ("openssh-client", True), ("xdg-utils", True),
            ("bubblewrap", True), ("espeak-ng", True), ("pulseaudio-utils", True), ("python3", True),
        ]
        for paquet, dans_base in cas:
            with self.subTest(paquet=paquet):
                self.assertEqual(paquet in base, dans_base)
                self.assertIn(paquet, tests)
        self.assertLessEqual(base, tests)

    def test_une_seule_fois_chacun(self):
        for sortie in (self.base.stdout, self.tests.stdout):
            lignes = sortie.split()
            self.assertEqual(len(lignes), len(set(lignes)))


class LesErreurs(unittest.TestCase):
    def test_une_marque_inconnue_ou_une_option_inconnue_arretent_tout(self):
        banc = Banc()
        self.addCleanup(banc.fermer)
        listes = banc.chemin("listes")
        os.mkdir(listes)
        with open(os.path.join(listes, "ssh.txt"), "w") as f:
            f.write("# a comment\nopenssh-client\nopenssh-server test\n")
        corps = 'source "$0"; listes="$1"; principal'
        marque = subprocess.run(["bash", "-c", corps, SCRIPT, listes], env=banc.env(),
                                capture_output=True, text=True)
        option = banc.lancer("--test")
        # run | its exit code | words its error names
        for sortie, code, mots in [(marque, 1, ["« test »", "ssh.txt:3"]), (option, 2, ["« --test »"])]:
            with self.subTest(mots=mots):
                self.assertEqual(sortie.returncode, code)
                for mot in mots:
                    self.assertIn(mot, sortie.stderr)
        self.assertNotIn("apt-get", banc.lire("appels") or "")


class AucunServiceLaisse(unittest.TestCase):
    CAS = [
        # name, installed, enabled, hook already there, how apt ends ("echec": it fails,
        #   "interrompu": the script is stopped), asked, hook's answer during the install,
        #   enabled after, exit code
        ("sshd newly installed", [], ["system cron.service"], None, None, ["openssh-server", "tmux"],
         "garde 101", ["system cron.service"], 0),
        ("the user's own hook decides and stays", [], [], "#!/bin/sh\nexit 0\n", None, ["openssh-server"],
         "garde 0", [], 0),
        ("the user's enabled sshd untouched, the new sound daemon off", ["openssh-server"],
         ["system ssh.service"], None, None, ["openssh-server", "pulseaudio"],
         "garde 101", ["system ssh.service"], 0),
        ("a failed install still cleans up", [], [], None, "echec", ["gnome-keyring"],
         "garde 101", [], 100),
        ("an interrupted install still cleans up", [], ["global pulseaudio.socket"], None, "interrompu",
         ["openssh-server"], "garde 101", ["global pulseaudio.socket"], -15),
    ]

    def test_ce_que_l_installation_laisse(self):
        for nom, installes, activees, garde, echec, demandes, pendant, apres, code in self.CAS:
            with self.subTest(nom):
                banc = Banc(installes, activees, garde, echec)
                self.addCleanup(banc.fermer)
                sortie = banc.installer(*demandes)
                self.assertEqual(sortie.returncode, code, sortie.stderr)
                self.assertEqual(banc.lire("pendant").split("\n")[0], pendant)
                self.assertEqual(sorted(banc.lire("activees").split("\n")[:-1]), sorted(apres))
                # Ours is gone, theirs is as it was.
                self.assertEqual(banc.lire("policy-rc.d"), garde)
                manquants = [p for p in demandes if p not in installes]
                appels = [l.split()[2:] for l in banc.lire("appels").splitlines() if l.startswith("apt-get install")]
                self.assertEqual([[a for a in l if not a.startswith("-")] for l in appels], [manquants])
                # Each unit the install enabled is named as turned off again; the user's never are.
                nouvelles = {u.split()[1] for p in manquants for u in ACTIVE_A_L_INSTALLATION.get(p, [])}
                dites = {l.split()[2] for l in sortie.stdout.splitlines() if l.startswith("install-deps: left ")}
                self.assertEqual(dites, nouvelles)

    def test_rien_ne_manque_rien_ne_bouge(self):
        banc = Banc(installes=["tmux"], activees=["system ssh.service"])
        self.addCleanup(banc.fermer)
        sortie = banc.installer("tmux")
        self.assertEqual(sortie.returncode, 0, sortie.stderr)
        self.assertNotIn("apt-get", banc.lire("appels"))
        self.assertIsNone(banc.lire("pendant"))
        self.assertEqual(banc.lire("activees"), "system ssh.service\n")


if __name__ == "__main__":
    unittest.main()
