#include "drawing/StoreDessin.h"

#include "drawing/PaletteDessin.h"
#include "kit/fichiers/MiseDeCote.h"
#include "kit/temps/Horloge.h"
#include "platform/UserDefaults.h"
#include "session/FichierSession.h"
#include "shell/ContexteLancement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

const QString cleBarre = QStringLiteral("dessin.barre.visible");
const QString cleAimant = QStringLiteral("dessin.grille.aimant");
const QString cleOutilEnMain = QStringLiteral("dessin.outil.enmain");

bool lireBooleen(const QString &cle)
{
    const QVariant v = UserDefaults::valeur(cle);
    return v.typeId() == QMetaType::Bool && v.toBool();
}

void ecrireBooleen(const QString &cle, bool v)
{
    UserDefaults::ouvrir()->setValue(cle, v);
}

// The tools that hand back to the selection once their shape is drawn.
bool unOutilAUnCoup(OutilDessin o)
{
    return (OutilsDessin::trace(o) && o != OutilDessin::crayon) || o == OutilDessin::texte;
}

} // namespace

StoreDessin::StoreDessin(Options options, QObject *parent)
    : QObject(parent), m_fichier(std::move(options.fichier)), m_horloge(options.horloge),
      m_reglages(options.reglages)
{
    if (!m_horloge) {
        m_horlogePropre = Horloge::systeme();
        m_horloge = m_horlogePropre.get();
    }
    if (m_reglages) {
        m_barreVisible = lireBooleen(cleBarre);
        m_aimant = lireBooleen(cleAimant);
        m_outilEnMain = lireBooleen(cleOutilEnMain);
    }
    charger();
}

StoreDessin::~StoreDessin() = default;

QString StoreDessin::fichierParDefaut()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Harlune/dessins.json");
}

StoreDessin &StoreDessin::partage()
{
    static StoreDessin *store = [] {
        const bool tests = ContexteLancement::runningUnderTests();
        return new StoreDessin({.fichier = tests ? QString() : fichierParDefaut(), .reglages = !tests});
    }();
    return *store;
}

void StoreDessin::annoncer(bool formes)
{
    emit change();
    if (formes)
        emit formesChangees();
}

// ---- Fields ----

void StoreDessin::setBarreVisible(bool v)
{
    if (m_reglages)
        ecrireBooleen(cleBarre, v);
    m_barreVisible = v;
    if (!v) {
        m_outil = OutilDessin::selection;
        m_edition.reset();
    }
    annoncer();
}

void StoreDessin::setAimantGrille(bool v)
{
    if (m_reglages)
        ecrireBooleen(cleAimant, v);
    m_aimant = v;
    annoncer();
}

void StoreDessin::setOutilEnMain(bool v)
{
    if (m_reglages)
        ecrireBooleen(cleOutilEnMain, v);
    m_outilEnMain = v;
    annoncer();
}

void StoreDessin::setOutil(OutilDessin o)
{
    m_outil = o;
    annoncer();
}

void StoreDessin::setSelectionIds(const QSet<QString> &ids)
{
    m_selection = ids;
    annoncer();
}

void StoreDessin::setEditionId(const std::optional<QString> &id)
{
    m_edition = id;
    annoncer();
}

void StoreDessin::setStyle(const Style &s)
{
    const bool opacite = s.opacite != m_style.opacite;
    m_style = s;
    annoncer();
    if (opacite)
        appliquerStyleALaSelection();
}

void StoreDessin::setOpacite(double o)
{
    m_style.opacite = o;
    annoncer();
    appliquerStyleALaSelection();
}

bool StoreDessin::inspecteurVisible() const
{
    return (OutilsDessin::trace(m_outil) || m_outil == OutilDessin::texte) || !m_selection.isEmpty();
}

std::optional<FormeDessin> StoreDessin::selectionUnique() const
{
    if (m_selection.size() != 1)
        return std::nullopt;
    const QString &id = *m_selection.cbegin();
    for (const FormeDessin &f : m_formes)
        if (f.id == id)
            return f;
    return std::nullopt;
}

QList<QRectF> StoreDessin::cadres() const
{
    QList<QRectF> l;
    l.reserve(m_formes.size());
    for (const FormeDessin &f : m_formes)
        l.append(f.cadre());
    return l;
}

PointDessin StoreDessin::aimanter(PointDessin p) const
{
    // std::round takes halves away from zero.
    return {pasGrille * std::round(p.x / pasGrille), pasGrille * std::round(p.y / pasGrille)};
}

double StoreDessin::prochainRang() const
{
    if (m_formes.isEmpty())
        return 1;
    double m = m_formes.first().rang;
    for (const FormeDessin &f : m_formes)
        m = std::max(m, f.rang);
    return m + 1;
}

FormeDessin *StoreDessin::trouver(const QString &id)
{
    for (FormeDessin &f : m_formes)
        if (f.id == id)
            return &f;
    return nullptr;
}

QString StoreDessin::nouvelId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// ---- Drawing ----

void StoreDessin::commencer(PointDessin p)
{
    if (!OutilsDessin::trace(m_outil))
        return;
    if (m_aimant && m_outil != OutilDessin::crayon)
        p = aimanter(p);
    FormeDessin f;
    f.id = nouvelId();
    f.outil = m_outil;
    f.points = {p, p};
    f.couleur = m_style.couleur;
    f.epaisseur = m_style.epaisseur;
    f.opacite = m_style.opacite;
    f.styleTrait = m_style.styleTrait;
    f.rugosite = m_style.rugosite;
    f.rang = prochainRang();
    m_enCours = std::move(f);
    annoncer();
}

void StoreDessin::poursuivre(PointDessin p)
{
    if (!m_enCours)
        return;
    if (m_outil == OutilDessin::crayon) {
        m_enCours->points.append(p);
    } else {
        if (m_aimant)
            p = aimanter(p);
        if (m_enCours->points.size() < 2)
            m_enCours->points.resize(2);
        m_enCours->points[1] = p;
    }
    annoncer();
}

void StoreDessin::terminer()
{
    if (!m_enCours)
        return;
    FormeDessin f = std::move(*m_enCours);
    m_enCours.reset();
    const QRectF c = f.cadre();
    if (!(c.width() > 18 || c.height() > 18)) {
        annoncer();
        return;
    }
    poserUndo();
    m_selection = {f.id};
    m_formes.append(std::move(f));
    if (unOutilAUnCoup(m_outil) && !m_outilEnMain)
        m_outil = OutilDessin::selection;
    sauvegarder();
    annoncer(true);
}

void StoreDessin::poserTexte(PointDessin p)
{
    poserUndo();
    FormeDessin f;
    f.id = nouvelId();
    f.outil = OutilDessin::texte;
    f.points = {p};
    f.couleur = m_style.couleur;
    f.epaisseur = m_style.epaisseur;
    f.opacite = m_style.opacite;
    f.tailleTexte = m_style.tailleTexte;
    f.policeTexte = m_style.police;
    f.alignementTexte = m_style.alignement;
    f.rang = prochainRang();
    m_selection = {f.id};
    m_edition = f.id;
    m_formes.append(std::move(f));
    m_outil = OutilDessin::selection;
    sauvegarder();
    annoncer(true);
}

void StoreDessin::majTexte(const QString &id, const QString &texte)
{
    FormeDessin *f = trouver(id);
    if (!f)
        return;
    f->texte = texte;
    sauvegarder();
    annoncer(true);
}

void StoreDessin::majEtiquette(const QString &id, const QString &texte)
{
    FormeDessin *f = trouver(id);
    if (!f)
        return;
    f->etiquette = texte.isEmpty() ? std::nullopt : std::optional<QString>(texte);
    sauvegarder();
    annoncer(true);
}

void StoreDessin::finirEdition()
{
    if (m_edition) {
        const QString id = *m_edition;
        if (const FormeDessin *f = trouver(id); f && f->texte.trimmed().isEmpty()) {
            m_formes.removeIf([&](const FormeDessin &x) { return x.id == id; });
            m_selection.remove(id);
        }
    }
    m_edition.reset();
    sauvegarder();
    annoncer(true);
}

void StoreDessin::gommer(PointDessin p)
{
    for (qsizetype i = m_formes.size() - 1; i >= 0; --i) {
        if (m_formes[i].touche(p)) {
            poserUndo();
            m_formes.removeAt(i);
            sauvegarder();
            annoncer(true);
            return;
        }
    }
}

// ---- Selection and style ----

void StoreDessin::selectionner(const QRectF &dans)
{
    QSet<QString> ids;
    for (const FormeDessin &f : m_formes) {
        // A zero-sized frame (a lone point) still meets a rectangle that holds it.
        const QRectF c = f.cadre();
        if (c.left() <= dans.right() && dans.left() <= c.right() && c.top() <= dans.bottom() &&
            dans.top() <= c.bottom())
            ids.insert(f.id);
    }
    m_selection = ids;
    annoncer();
    adopterStyleDeSelection();
}

void StoreDessin::adopterStyleDeSelection()
{
    const auto f = selectionUnique();
    if (!f)
        return;
    m_style.couleur = f->couleur;
    m_style.epaisseur = f->epaisseur;
    if (f->outil == OutilDessin::texte) {
        m_style.tailleTexte = f->tailleTexte.value_or(FormeDessin::tailleParDefaut);
        m_style.police = f->policeTexte.value_or(PoliceDessin::serif);
        m_style.alignement = f->alignementTexte.value_or(AlignementDessin::gauche);
    }
    m_style.styleTrait = f->styleTrait.value_or(StyleTraitDessin::plein);
    m_style.rugosite = f->rugosite.value_or(RugositeDessin::nette);
    m_style.opacite = f->opacite;
    annoncer();
    appliquerStyleALaSelection();
}

void StoreDessin::appliquerStyleALaSelection()
{
    if (m_selection.isEmpty() || m_formes.isEmpty())
        return;
    QList<FormeDessin> apres = m_formes;
    bool ecrit = false;
    for (FormeDessin &f : apres) {
        if (!m_selection.contains(f.id))
            continue;
        FormeDessin g = f;
        g.couleur = m_style.couleur;
        g.epaisseur = m_style.epaisseur;
        g.opacite = m_style.opacite;
        if (f.outil == OutilDessin::texte) {
            g.tailleTexte = m_style.tailleTexte;
            g.policeTexte = m_style.police;
            g.alignementTexte = m_style.alignement;
        } else {
            if (f.styleTrait.value_or(StyleTraitDessin::plein) != m_style.styleTrait)
                g.styleTrait = m_style.styleTrait;
            if (f.rugosite.value_or(RugositeDessin::nette) != m_style.rugosite)
                g.rugosite = m_style.rugosite;
        }
        if (g != f) {
            f = std::move(g);
            ecrit = true;
        }
    }
    if (!ecrit)
        return;
    // A restyle is undone on its own, so that Undo right after it does not take the shape away
    // with it; a slider drag counts once.
    if (!m_gesteStyle || !m_gesteAEmpile) {
        poserUndo();
        m_gesteAEmpile = m_gesteStyle;
    }
    m_formes = std::move(apres);
    sauvegarder();
    annoncer(true);
}

void StoreDessin::debutGesteStyle()
{
    m_gesteStyle = true;
    m_gesteAEmpile = false;
}

void StoreDessin::finGesteStyle()
{
    m_gesteStyle = false;
    m_gesteAEmpile = false;
}

// ---- Arranging ----

void StoreDessin::deplacer(const QString &id, QPointF delta)
{
    FormeDessin *f = trouver(id);
    if (!f)
        return;
    for (PointDessin &p : f->points) {
        p.x += delta.x();
        p.y += delta.y();
    }
    annoncer(true);
}

void StoreDessin::finDeplacement()
{
    sauvegarder();
}

void StoreDessin::supprimerSelection()
{
    if (m_selection.isEmpty())
        return;
    poserUndo();
    m_formes.removeIf([&](const FormeDessin &f) { return m_selection.contains(f.id); });
    m_selection.clear();
    sauvegarder();
    annoncer(true);
}

void StoreDessin::dupliquerSelection()
{
    QList<FormeDessin> choisies;
    for (const FormeDessin &f : m_formes)
        if (m_selection.contains(f.id))
            choisies.append(f);
    if (choisies.isEmpty())
        return;
    std::stable_sort(choisies.begin(), choisies.end(),
                     [](const FormeDessin &a, const FormeDessin &b) { return a.rang < b.rang; });
    poserUndo();
    QSet<QString> copies;
    for (FormeDessin f : choisies) {
        f.id = nouvelId();
        for (PointDessin &p : f.points) {
            p.x += 24;
            p.y += 24;
        }
        f.rang = prochainRang();
        copies.insert(f.id);
        m_formes.append(std::move(f));
    }
    m_selection = copies;
    sauvegarder();
    annoncer(true);
}

void StoreDessin::avancerSelection()
{
    if (m_selection.isEmpty())
        return;
    poserUndo();
    for (const qsizetype i : ordreParRang(m_formes, true))
        if (m_selection.contains(m_formes[i].id))
            m_formes[i].rang = prochainRang();
    sauvegarder();
    annoncer(true);
}

void StoreDessin::reculerSelection()
{
    if (m_selection.isEmpty())
        return;
    poserUndo();
    for (const qsizetype i : ordreParRang(m_formes, false)) {
        if (!m_selection.contains(m_formes[i].id))
            continue;
        double minimum = m_formes.first().rang;
        for (const FormeDessin &f : m_formes)
            minimum = std::min(minimum, f.rang);
        m_formes[i].rang = minimum - 1;
    }
    sauvegarder();
    annoncer(true);
}

// ---- Undo ----

void StoreDessin::poserUndo()
{
    m_pile.append(m_formes);
    if (m_pile.size() > pileMax)
        m_pile.removeFirst();
}

void StoreDessin::annuler()
{
    if (m_pile.isEmpty())
        return;
    m_formes = m_pile.takeLast();
    m_selection.clear();
    m_edition.reset();
    sauvegarder();
    annoncer(true);
}

// ---- The file ----

void StoreDessin::sauvegarder()
{
    if (m_fichier.isEmpty() || m_sauvegardePrevue)
        return;
    m_sauvegardePrevue = true;
    m_echeance = m_horloge->apres(std::chrono::milliseconds(delaiSauvegardeMs), [this] {
        m_sauvegardePrevue = false;
        ecrire();
    });
}

void StoreDessin::ecrireEnAttente()
{
    if (!m_sauvegardePrevue)
        return;
    m_echeance.reset();
    m_sauvegardePrevue = false;
    ecrire();
}

void StoreDessin::ecrire()
{
    if (m_ecritureInterdite)
        return;
    const auto octets = CodecDessins::ecrire(m_formes);
    if (!octets)
        return;
    // Owner-only from its first byte, as the folder's other files, and replaced in one step.
    FichierSession::ecrireAtomique(QFileInfo(m_fichier).absolutePath(), m_fichier, *octets);
}

void StoreDessin::charger()
{
    if (m_fichier.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_fichier).absolutePath());
    QFile f(m_fichier);
    if (!f.exists())
        return;
    const QString nom = QFileInfo(m_fichier).fileName();
    if (!f.open(QIODevice::ReadOnly)) {
        m_ecritureInterdite = true;
        m_avertissement = QStringLiteral("%1 ne se lit pas (%2) : les dessins de cette session ne seront pas "
                                         "enregistrés, pour ne pas l'écraser.")
                              .arg(nom, f.errorString());
        return;
    }
    const auto lu = CodecDessins::lire(f.readAll());
    f.close();
    if (lu) {
        m_formes = *lu;
        return;
    }
    // Set aside rather than overwritten by the first save: the user may want it back.
    if (const auto aCote = MiseDeCote::mettreDeCote(m_fichier, m_horloge->maintenant())) {
        m_avertissement = QStringLiteral("%1 était illisible (%2) : mis de côté sous %3, les dessins repartent "
                                         "d'une page blanche.")
                              .arg(nom, lu.error(), QFileInfo(*aCote).fileName());
    } else {
        m_ecritureInterdite = true;
        m_avertissement = QStringLiteral("%1 est illisible (%2) et n'a pu être mis de côté : les dessins de "
                                         "cette session ne seront pas enregistrés, pour ne pas l'écraser.")
                              .arg(nom, lu.error());
    }
}

// ---- What the views call ----

void StoreDessin::choisirOutil(const QString &raw)
{
    const auto o = OutilsDessin::fromRaw(raw);
    if (!o)
        return;
    m_outil = *o == m_outil ? OutilDessin::selection : *o;
    if (*o != OutilDessin::selection)
        m_edition.reset();
    annoncer();
}

void StoreDessin::choisirStyle(const QString &champ, const QVariant &valeur)
{
    Style s = m_style;
    const QString v = valeur.toString();
    if (champ == QLatin1StringView("couleur"))
        s.couleur = v;
    else if (champ == QLatin1StringView("epaisseur"))
        s.epaisseur = valeur.toDouble();
    else if (champ == QLatin1StringView("tailleTexte"))
        s.tailleTexte = valeur.toDouble();
    else if (champ == QLatin1StringView("policeTexte"))
        s.police = PolicesDessin::fromRaw(v).value_or(s.police);
    else if (champ == QLatin1StringView("alignementTexte"))
        s.alignement = AlignementsDessin::fromRaw(v).value_or(s.alignement);
    else if (champ == QLatin1StringView("styleTrait"))
        s.styleTrait = StylesTraitDessin::fromRaw(v).value_or(s.styleTrait);
    else if (champ == QLatin1StringView("rugosite"))
        s.rugosite = RugositesDessin::fromRaw(v).value_or(s.rugosite);
    else
        return;
    m_style = s;
    annoncer();
    appliquerStyleALaSelection();
}

void StoreDessin::setTailleGlissee(double taille)
{
    m_style.tailleTexte = taille;
    annoncer();
}

void StoreDessin::traceChangement(QPointF debut, QPointF courant)
{
    if (OutilsDessin::trace(m_outil)) {
        if (!m_enCours)
            commencer({debut.x(), debut.y()});
        poursuivre({courant.x(), courant.y()});
    } else if (m_outil == OutilDessin::gomme) {
        gommer({courant.x(), courant.y()});
    }
}

void StoreDessin::traceFin(QPointF fin)
{
    if (OutilsDessin::trace(m_outil))
        terminer();
    else if (m_outil == OutilDessin::texte)
        poserTexte({fin.x(), fin.y()});
}

void StoreDessin::pressionForme(const QString &id)
{
    if (!m_selection.contains(id))
        m_selection = {id};
    poserUndo();
    annoncer();
}

void StoreDessin::relacheForme(const QString &id, double dx, double dy)
{
    if (std::abs(dx) < 3 && std::abs(dy) < 3) {
        m_selection = {id};
        annoncer();
        adopterStyleDeSelection();
        if (const FormeDessin *f = trouver(id); f && f->outil == OutilDessin::texte)
            setEditionId(id);
        return;
    }
    for (const QString &s : std::as_const(m_selection))
        deplacer(s, {dx, dy});
    finDeplacement();
}

QStringList StoreDessin::selectionListe() const
{
    QStringList l(m_selection.cbegin(), m_selection.cend());
    l.sort();
    return l;
}

QStringList StoreDessin::sectionsInspecteur() const
{
    const auto une = selectionUnique();
    const bool uneTexte = une && une->outil == OutilDessin::texte;
    const bool uneTrait = une && une->outil != OutilDessin::texte;
    QStringList s;
    if (uneTrait)
        s << QStringLiteral("Libellé");
    if (uneTexte)
        s << QStringLiteral("Texte");
    if (m_outil == OutilDessin::texte || uneTexte)
        s << QStringLiteral("Police") << QStringLiteral("Taille") << QStringLiteral("Alignement");
    s << QStringLiteral("Trait") << QStringLiteral("Épaisseur");
    if (OutilsDessin::trace(m_outil) || uneTrait)
        s << QStringLiteral("Style du trait") << QStringLiteral("Sloppiness");
    s << QStringLiteral("Opacité");
    if (!m_selection.isEmpty())
        s << QStringLiteral("Arranger");
    return s;
}

QVariantList StoreDessin::boites() const
{
    QVariantList l;
    if (!m_barreVisible)
        return l;
    for (const FormeDessin &f : m_formes) {
        const QRectF c = f.cadre();
        const double w = std::max(c.width(), 24.0), h = std::max(c.height(), 24.0);
        l.append(QVariantMap{{QStringLiteral("id"), f.id},
                             {QStringLiteral("x"), c.center().x() - w / 2},
                             {QStringLiteral("y"), c.center().y() - h / 2},
                             {QStringLiteral("w"), w},
                             {QStringLiteral("h"), h},
                             {QStringLiteral("texte"), f.outil == OutilDessin::texte},
                             {QStringLiteral("choisie"), m_selection.contains(f.id)}});
    }
    return l;
}

QVariantMap StoreDessin::edition() const
{
    if (!m_edition)
        return {};
    for (const FormeDessin &f : m_formes) {
        if (f.id != *m_edition)
            continue;
        if (f.points.isEmpty())
            return {};
        const PoliceDessin p = f.policeTexte.value_or(PoliceDessin::serif);
        return {{QStringLiteral("id"), f.id},
                {QStringLiteral("x"), f.points.first().x},
                {QStringLiteral("y"), f.points.first().y},
                {QStringLiteral("texte"), f.texte},
                {QStringLiteral("couleur"), PaletteDessin::couleur(f.couleur)},
                {QStringLiteral("famille"), PolicesDessin::famille(p)},
                {QStringLiteral("italique"), PolicesDessin::italique(p)},
                {QStringLiteral("taille"), f.tailleTexte.value_or(FormeDessin::tailleParDefaut)},
                {QStringLiteral("alignement"),
                 AlignementsDessin::toRaw(f.alignementTexte.value_or(AlignementDessin::gauche))}};
    }
    return {};
}

QVariantMap StoreDessin::formeSelectionnee() const
{
    const auto f = selectionUnique();
    if (!f)
        return {};
    return {{QStringLiteral("id"), f->id},
            {QStringLiteral("estTexte"), f->outil == OutilDessin::texte},
            {QStringLiteral("texte"), f->texte},
            {QStringLiteral("etiquette"), f->etiquette.value_or(QString())}};
}
