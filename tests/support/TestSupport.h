#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Helpers every suite may use. The test main gives each test process its own HOME and
// XDG folders, so nothing a test writes reaches the real user's files.
namespace wxtest {

// A text written in UTF-8 in the test's source (accents, symbols) as a QString.
inline QString u8(const char *texte)
{
    return QString::fromUtf8(texte);
}

// Root of the source tree and of the build tree (for fixtures and built programs).
QString sourceDir();
QString buildDir();
QString fixture(const QString &relative);  // tests/fixtures/<relative>
QString builtProgram(const QString &name); // wexmoor, harlunectl or harlune-mcp of this build
// A Node.js of version 20 or later: the one the agent tools' set brings into the build tree
// (Debian 12's is 18), else the node on PATH; empty when there is none.
QString nodeRecent();
// The resident memory of a process (this one when 0), in bytes; 0 once it is gone.
qint64 memoireResidente(qint64 pid = 0);

// The throw-away home folder of this test process.
QString home();
// Makes `racine` this process's HOME and the root of its XDG data, config, cache and state.
void habiter(const QByteArray &racine);
// A fontconfig file at `chemin` that sees only the fonts scripts/install-deps brings, its cache
// in `cache`: a font the machine has besides (a desktop's Noto, say) would become the default
// face and change every text a test measures or finds on screen.
void ecrirePolices(const QString &chemin, const QString &cache);
// What xdg-open reads, set in `env` so that it finds nothing of the machine's: no display, a
// desktop it knows to be none (rather than one asked of the session bus), an empty mailcap,
// and data and configuration folders of its own under `dossier` (no default applications, no
// MIME database). A file or an address then goes to $BROWSER, or nowhere.
void ouvreurSansBureau(QProcessEnvironment &env, const QString &dossier);

// speech-dispatcher, started on demand by a voice under `dossier` (a test's home), outlives its
// client; this ends the daemons whose socket lies there, and nothing else. A daemon spawned by
// a cockpit as it went may show up a moment later, so by default this looks until two looks in a
// row find none; `retardataires` false stops at a first empty look, for a process whose every
// cockpit was already ended this way (its own voices spawn their daemon before they return).
void arreterSpeechdSous(const QString &dossier, bool retardataires = true);
// Ends the speech daemons started under a test home of the temporary folder that is gone: their
// test has ended without them.
void arreterSpeechdOrphelins();

// A file with these bytes, its folders created; a failure fails the running test.
void ecrireFichier(const QString &chemin, const QByteArray &octets);
// The file's bytes; empty when it cannot be read.
QByteArray lireFichier(const QString &chemin);
// A tool's screen as captured: tests/fixtures/terminals/ecrans/<nom>.txt. A missing one fails
// the running test.
QString ecranReel(const QString &nom);
// The lines of a file another process is appending to, up to its last line break: the line
// it is still writing is not one yet. None when the file cannot be read.
QList<QByteArray> lignesFinies(const QString &chemin);

// git with these arguments in `dossier`, waited for; a failure fails the running test.
void git(const QString &dossier, const QStringList &arguments);
// A new repository in `dossier` (made when missing) on branch main, with a committer set, and
// these files committed (path relative to it → bytes).
void depotGit(const QString &dossier, const QList<QPair<QString, QByteArray>> &fichiers);

} // namespace wxtest
