#include "terminals/AdaptateurEmulateur.h"
#include "terminals/VueTerminal.h"

#include "kit/theme/ThemeCouleurs.h"
#include "platform/pty/ProcessusPty.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "shell/Traduction.h"
#include "terminals/EcranTerminal.h"
#include "terminals/EnvTerminal.h"
#include "terminals/VueEmulateur.h"

#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include <cmath>

AdaptateurEmulateur::AdaptateurEmulateur(QObject *parent) : QObject(parent)
{
    m_ecran = new EcranTerminal(80, 24, this);
    m_pty = new ProcessusPty(this);
    m_vue = new VueEmulateur(m_ecran);

    // The child's output is parsed on a thread of the pty's; this thread only reads the
    // screen, so a flooding child never holds it.
    m_pty->lireSurLeFil(m_ecran->alimentationDepuisUnFil([pty = m_pty](const QByteArray &r) { pty->ecrireDepuisLeFil(r); }));
    connect(m_ecran, &EcranTerminal::change, m_vue, &VueEmulateur::noterSortieRecue);
    connect(m_ecran, &EcranTerminal::aEnvoyer, m_pty, &ProcessusPty::ecrire);
    connect(m_ecran, &EcranTerminal::titreChange, this, [this](const QString &t) { m_titreHote = t; });
    connect(m_vue, &VueEmulateur::grilleVoulue, this, [this](int colonnes, int lignes) {
        // Once the program has ended nothing will draw its screen again: the cells stay as
        // they are, shown cut by a smaller view and whole again by a larger one.
        if (CycleTerminal::estFini(m_etat))
            return;
        m_ecran->redimensionner(colonnes, lignes);
        m_pty->redimensionner(colonnes, lignes);
    });
    connect(m_pty, &ProcessusPty::fini, this, [this](const ProcessusPty::Fin &fin) {
        // The last screen first: whoever hears of the end may read it.
        m_ecran->rattraper();
        signaler(CycleTerminal::transition(m_etat, fin.code));
    });
    m_vue->setSize(QSizeF(largeurInitiale, hauteurInitiale));
}

AdaptateurEmulateur::AdaptateurEmulateur(std::function<ApparenceTerminal()> apparence, QObject *parent)
    : AdaptateurEmulateur(parent)
{
    m_apparence = std::move(apparence);
    // Born in the face and size in force, even when its family is the view's own default.
    m_vue->definirPolice(m_apparence().police);
    appliquerApparence();
    BusWx::observer(QString(NomsWx::wxThemeCouleurs), this,
                    [this](const QVariant &) { appliquerApparence(); });
}

void AdaptateurEmulateur::appliquerApparence()
{
    if (!m_apparence)
        return;
    const ApparenceTerminal a = m_apparence();
    appliquerPolice(a.police);
    if (a.theme)
        appliquerCouleursTheme(*a.theme);
}

AdaptateurEmulateur::~AdaptateurEmulateur()
{
    // The pty's reader thread parses into the screen: it is stopped and joined first.
    delete m_pty;
    m_pty = nullptr;
    // The view may sit in a window's item tree; it goes with the surface all the same.
    delete m_vue;
}

std::optional<qint32> AdaptateurEmulateur::pid() const
{
    const qint64 p = m_pty->pid();
    return p > 0 ? std::optional<qint32>(static_cast<qint32>(p)) : std::nullopt;
}

std::optional<qint32> AdaptateurEmulateur::pidEnCours() const
{
    return m_pty->enCours() ? pid() : std::nullopt;
}

void AdaptateurEmulateur::signaler(const EtatTerminal &etat)
{
    m_etat = etat;
    if (CycleTerminal::estFini(etat))
        m_vue->fermerSaisie();
    if (m_quandEtat)
        m_quandEtat(etat);
}

void AdaptateurEmulateur::demarrer(const ConfigTerminal &config,
                                   std::function<void(const EtatTerminal &)> quandEtat)
{
    m_quandEtat = std::move(quandEtat);
    const QFileInfo binaire(config.binaire);
    if (!binaire.isFile() || !binaire.isExecutable()) {
        signaler(EtatsTerminal::Echec{Lf(QStringLiteral("binaire introuvable : %@"), binaire.fileName())});
        return;
    }
    const GrilleTerminal g = m_ecran->grille();
    const auto lance = m_pty->demarrer({.programme = binaire.absoluteFilePath(),
                                        .arguments = config.arguments,
                                        .environnement = EnvTerminal::enTableau(config.env),
                                        .dossier = config.cwd,
                                        .colonnes = g.cols,
                                        .lignes = g.rows});
    if (!lance) {
        signaler(EtatsTerminal::Echec{Lf(QStringLiteral("binaire introuvable : %@"), binaire.fileName())});
        return;
    }
    signaler(EtatsTerminal::Vivant{});
}

void AdaptateurEmulateur::ecrire(const QString &texte)
{
    if (texte.isEmpty())
        return;
    // Typed from the cockpit (its composer, the voice): the echo is shown as a key's would be.
    m_vue->noterFrappe();
    m_pty->ecrire(texte.toUtf8());
}

void AdaptateurEmulateur::afficherApercu(const QByteArray &png, std::optional<int> colonnes)
{
    QImage image;
    if (png.isEmpty() || !image.loadFromData(png, "PNG") || image.isNull())
        return;
    const GrilleTerminal g = m_ecran->grille();
    const QSizeF cellule = m_vue->tailleCellule();
    const int largeur =
        std::clamp(colonnes.value_or(static_cast<int>(std::ceil(image.width() / cellule.width()))), 1,
                   std::max(1, g.cols));
    const int hauteur = std::max(1, static_cast<int>(std::ceil(largeur * cellule.width() * image.height() /
                                                               image.width() / cellule.height())));
    const CurseurTerminal cur = m_ecran->curseur();
    VueEmulateur::Apercu apercu{.ligneAbsolue = m_ecran->lignesHistorique() + cur.ligne,
                                .colonne = cur.colonne,
                                .colonnes = largeur,
                                .lignes = hauteur,
                                .image = image};
    // Room is made below the cursor on the local screen only, as an inline image would;
    // the child never sees any of it.
    m_ecran->alimenter(QByteArray("\r\n").repeated(hauteur));
    apercu.ligneAbsolue = m_ecran->lignesHistorique() + m_ecran->curseur().ligne - hauteur;
    m_vue->ajouterApercu(apercu);
}

GrilleTerminal AdaptateurEmulateur::grille() const
{
    return m_ecran->grille();
}

QString AdaptateurEmulateur::tampon() const
{
    const GrilleTerminal g = m_ecran->grille();
    return g.cols >= 1 && g.rows >= 1 ? m_ecran->tampon() : QString();
}

void AdaptateurEmulateur::rattraper()
{
    m_ecran->rattraper();
}

bool AdaptateurEmulateur::collageEncadre() const
{
    // Under tmux this is the client's screen: tmux asks for the mode while its pane's program has.
    return m_ecran->collageEncadre();
}

void AdaptateurEmulateur::prendreLeClavier()
{
    // The view may only just have been put in its window: try again a little later, unless the
    // user has since pressed or clicked something and so put the keyboard elsewhere, or the
    // focus has gone to another window meanwhile.
    QPointer<AdaptateurEmulateur> moi(this);
    const quint64 geste = FocusTerminal::gestesUtilisateur();
    const quint64 prise = m_prises;
    for (int delai : {0, 120, 350})
        QTimer::singleShot(delai, this, [moi, geste, prise] {
            if (!moi || !moi->m_vue->window() || moi->m_vue->hasActiveFocus() ||
                FocusTerminal::gestesUtilisateur() != geste || moi->m_prises != prise)
                return;
            moi->m_vue->forceActiveFocus(Qt::OtherFocusReason);
        });
}

void AdaptateurEmulateur::surPriseDeClavier(std::function<void()> action)
{
    m_vue->quandClic = std::move(action);
}
void AdaptateurEmulateur::surCollageImage(std::function<bool()> action)
{
    m_vue->quandCollageImage = std::move(action);
}
void AdaptateurEmulateur::surCheminClique(std::function<void(const QString &)> action)
{
    m_vue->quandCheminClique = std::move(action);
}

void AdaptateurEmulateur::terminer(bool force)
{
    if (force && pid())
        m_pty->tuer();
    else
        m_pty->terminer();
}

void AdaptateurEmulateur::appliquerPolice(const QFont &police)
{
    const QFont actuelle = m_vue->police();
    if (actuelle.family() == police.family() && actuelle.styleName() == police.styleName())
        return;
    m_vue->definirPolice(police);
}

void AdaptateurEmulateur::appliquerCouleursTheme(const ThemeCouleurs &theme)
{
    QList<QColor> ansi;
    if (theme.ansi.size() == 16)
        for (const Teinte &t : theme.ansi)
            ansi.push_back(t.opacite(1).color());
    const QColor fond = theme.terminalFond.opacite(1).color();
    m_ecran->definirCouleurs(theme.terminalEncre.color(), fond, ansi);
    m_vue->definirFond(fond);
}
