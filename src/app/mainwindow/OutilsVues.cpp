#include "mainwindow/OutilsVues.h"
#include "mainwindow/SurfaceStore.h"

#include "aviary/ModeleApercuFichier.h"
#include "aviary/ModeleDocuments.h"
#include "aviary/ModeleVoliere.h"
#include "background/ModeleRapportNuit.h"
#include "background/ModelesFond.h"
#include "browser/AccesPage.h"
#include "browser/ActionsPage.h"
#include "canvas/CacheFonds.h"
#include "canvas/ChantierCartes.h"
#include "canvas/ControleurCanvas.h"
#include "canvas/DessinsFonds.h"
#include "canvas/FondsCanvas.h"
#include "canvas/ModeleSorties.h"
#include "canvas/NoeudVue.h"
#include "canvas/PalierCanvas.h"
#include "canvas/PileAttente.h"
#include "canvas/RevealBord.h"
#include "canvas/VideoLogicielle.h"
#include "cards/DessinsCartes.h"
#include "cards/EnvironnementCarte.h"
#include "cards/FeuVertHold.h"
#include "cards/MarqueCLI.h"
#include "cards/ModeleClarification.h"
#include "cards/NoeudTaches.h"
#include "cards/PaletteVue.h"
#include "cards/VuesCartes.h"
#include "console/CometesEnVol.h"
#include "console/ConsoleVoix.h"
#include "console/HaloBord.h"
#include "console/ModeleCapacites.h"
#include "console/MoteurTraits.h"
#include "drawing/BrancherDessin.h"
#include "files/ModeleCartesFichiers.h"
#include "files/ModeleFenetreFichiers.h"
#include "files/ModeleRectoFichiers.h"
#include "files/voix/ModeleBadgeFichiers.h"
#include "focus/ControleurFocus.h"
#include "focus/ModeleAmbiancesPanneau.h"
#include "headless/JalonsTerminaux.h"
#include "hermes/ModeleCartesChat.h"
#include "hold/ModeleSoute.h"
#include "kit/theme/SymbolesSysteme.h"
#include "mainwindow/ModeleAccueil.h"
#include "memory/ModeleCartesMemoire.h"
#include "missions/ModeleApprobations.h"
#include "missions/ModeleMissions.h"
#include "orb/ModeleCompagnon.h"
#include "orb/ThinkingOrb.h"
#include "platform/MouvementReduit.h"
#include "review/GouttiereDiff.h"
#include "scenes/FicheRecette.h"
#include "scenes/ModeleGalerieScenes.h"
#include "scenes/PanneauDossier.h"
#include "settings/ComptesCLIPanneau.h"
#include "settings/ReglagesWindow.h"
#include "shell/Cadence.h"
#include "shell/ModeleRetour.h"
#include "shell/Traduction.h"
#include "terminals/VueTerminal.h"
#include "windows/ActionsFenetres.h"
#include "windows/CarteTerminalVue.h"
#include "windows/FenetreEtat.h"
#include "windows/ModeleFenetreAgent.h"
#include "windows/ModeleFlux.h"
#include "windows/ModeleMiniCarte.h"
#include "windows/ModeleSelecteurPlan.h"
#include "windows/ModeleSelecteurScene.h"
#include "windows/OutilsFenetres.h"
#include "windows/TraceComete.h"
#include "windows/ZoomCanvas.h"
#include "workshop/AtelierStore.h"
#include "workshop/CadreTirets.h"
#include "workshop/LignesTableau.h"
#include "workshop/ModeleCarteGeneree.h"
#include "workshop/NaissanceCarte.h"
#include "workshop/OutilsVuesGenerees.h"
#include "workshop/SourceAtelier.h"
#include "workshop/TraceGraphique.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>

#include <cstdio>

namespace {

Q_LOGGING_CATEGORY(lcFond, "wx.fond")

QVariantMap versVue(const PaliersCanvas::MesuresVignette &m)
{
    return {{QStringLiteral("titre"), m.titre},
            {QStringLiteral("corps"), m.corps},
            {QStringLiteral("resume"), m.resume},
            {QStringLiteral("marge"), m.marge},
            {QStringLiteral("espacePile"), m.espacePile},
            {QStringLiteral("espaceRangee"), m.espaceRangee},
            {QStringLiteral("marque"), m.marque},
            {QStringLiteral("symbole"), m.symbole},
            {QStringLiteral("badge"), m.badge}};
}

// The decoded wallpapers of CacheFonds, for Image items ("image://fonds/<path>").
class FournisseurFonds : public QQuickImageProvider {
public:
    FournisseurFonds() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &id, QSize *taille, const QSize &) override
    {
        const QImage image =
            CacheFonds::partage().enCache(QUrl::fromPercentEncoding(id.toUtf8())).value_or(QImage());
        if (taille)
            *taille = image.size();
        return image;
    }
};

} // namespace

// ---- Cards ----

QString OutilsCartesQml::familleSymboles() const
{
    return QString::fromLatin1(SymbolesSysteme::famille);
}
QColor OutilsCartesQml::accentNote() const
{
    return VuesCartes::accentNote();
}
QString OutilsCartesQml::symbole(const QString &nom) const
{
    return SymbolesSysteme::glyphe(nom);
}
QString OutilsCartesQml::texte(const QString &cle) const
{
    return L(cle);
}
QString OutilsCartesQml::touches(const QString &cle) const
{
    return ToucheAffichee::texte(L(cle));
}
QString OutilsCartesQml::textef(const QString &cle, const QVariantList &arguments) const
{
    return Lf(cle, arguments);
}

QVariantMap OutilsCartesQml::pilule(const QString &status, const QColor &accent, double) const
{
    const auto s = agentStatusFromRaw(status).value_or(AgentStatus::Idle);
    const VuesCartes::Pilule p = VuesCartes::pilule(s, accent);
    static const char *glyphes[] = {"point", "pulsation", "symbole"};
    return {
        {QStringLiteral("texte"), p.texte},
        {QStringLiteral("teinte"), p.teinte},
        {QStringLiteral("glyphe"), QString::fromLatin1(glyphes[int(p.glyphe)])},
        {QStringLiteral("symbole"), p.symbole.isEmpty() ? QString() : SymbolesSysteme::glyphe(p.symbole)}};
}

double OutilsCartesQml::secondes() const
{
    return VuesCartes::secondesReference(QDateTime::currentMSecsSinceEpoch());
}

QVariantMap OutilsCartesQml::pouls(double s) const
{
    const VuesCartes::Pouls p = VuesCartes::pouls(s);
    return {{QStringLiteral("opacite"), p.opacite}, {QStringLiteral("angle"), p.angle}};
}

double OutilsCartesQml::rotation(double s) const
{
    return VuesCartes::angleRotation(s);
}

QVariantList OutilsCartesQml::boutons(bool agrandie, bool epinglee, bool a, bool e, bool r, bool f) const
{
    QVariantList liste;
    for (const VuesCartes::Bouton &b : VuesCartes::boutonsEntete(agrandie, epinglee, a, e, r, f))
        liste.append(QVariantMap{{QStringLiteral("symbole"), SymbolesSysteme::glyphe(b.symbole)},
                                 {QStringLiteral("nom"), b.symbole},
                                 {QStringLiteral("libelle"), b.libelle},
                                 {QStringLiteral("teinteAccent"), b.teinteAccent},
                                 {QStringLiteral("action"), b.action}});
    return liste;
}

bool OutilsCartesQml::pastilleVisible(const QString &etat) const
{
    return VuesCartes::pastilleVisible(etat);
}

QVariantMap OutilsCartesQml::role(const QString &raw, double) const
{
    const auto kind = agentKindFromRaw(raw);
    if (!kind)
        return {};
    const VuesCartes::Role r = VuesCartes::role(*kind);
    return {{QStringLiteral("nom"), r.nom},
            {QStringLiteral("symbole"), r.symbole},
            {QStringLiteral("couleur"), Palette::couleur(r.couleur)},
            {QStringLiteral("idCarte"), r.idCarte},
            {QStringLiteral("titre"), AgentKinds::title(*kind)}};
}

QColor OutilsCartesQml::superposer(const QColor &dessous, double o1, const QColor &dessus, double o2) const
{
    return VuesCartes::superposer(dessous, o1, dessus, o2);
}

QVariantMap OutilsCartesQml::estompe(double contenu, double vue, double decalage) const
{
    const VuesCartes::Estompe e = VuesCartes::estompe(contenu, vue, decalage);
    return {{QStringLiteral("debordement"), e.debordement},
            {QStringLiteral("cacheHaut"), e.cacheHaut},
            {QStringLiteral("cacheBas"), e.cacheBas}};
}

bool OutilsCartesQml::suivre(const QString &avant, const QString &apres) const
{
    return VuesCartes::suivreDerniereLigne(avant, apres);
}

QVariantMap OutilsCartesQml::marqueLigne(const QString &glyphe, double) const
{
    const VuesCartes::MarqueLigne m = VuesCartes::marqueLigne(glyphe);
    return {{QStringLiteral("nature"), m.nature},
            {QStringLiteral("couleur"), m.couleur ? Palette::couleur(*m.couleur) : QColor()}};
}

OutilsCartesQml::OutilsCartesQml(QObject *parent) : QObject(parent)
{
    connect(&MouvementReduit::avis(), &MouvementReduit::Avis::change, this, &OutilsCartesQml::reduitChange);
}

bool OutilsCartesQml::mouvementReduit() const
{
    return MouvementReduit::actif();
}

// ---- Canvas ----

int OutilsCanvasQml::dureeFondu() const
{
    return ModeleSorties::dureeFondu();
}

namespace {

const char *const marqueTu = "wxTuParSortie";

} // namespace

void OutilsCanvasQml::taireAuLecteur(QQuickItem *racine, bool taire)
{
    if (!racine)
        return;
    for (QObject *enfant : racine->children()) {
        const QMetaObject *meta = enfant->metaObject();
        if (qstrcmp(meta->className(), "QQuickAccessibleAttached") != 0)
            continue;
        const QMetaMethod change = meta->method(meta->indexOfSignal("ignoredChanged()"));
        const QMetaMethod retour = metaObject()->method(metaObject()->indexOfSlot("retaire()"));
        if (taire && !enfant->property("ignored").toBool()) {
            enfant->setProperty(marqueTu, true);
            enfant->setProperty("ignored", true);
            connect(enfant, change, this, retour);
        } else if (!taire && enfant->property(marqueTu).toBool()) {
            disconnect(enfant, change, this, retour);
            enfant->setProperty(marqueTu, QVariant());
            enfant->setProperty("ignored", false);
        }
    }
    for (QQuickItem *item : racine->childItems())
        taireAuLecteur(item, taire);
}

void OutilsCanvasQml::retaire()
{
    QObject *attache = sender();
    if (attache && attache->property(marqueTu).toBool() && !attache->property("ignored").toBool())
        attache->setProperty("ignored", true);
}

QString OutilsCanvasQml::palier(double s, const QString &courant) const
{
    const auto c = PaliersCanvas::fromRaw(courant).value_or(PalierCanvas::terminal);
    return PaliersCanvas::toRaw(PaliersCanvas::choisir(s, c, ReglagePalier::actif()));
}

QVariantMap OutilsCanvasQml::mesuresVignette(double largeur) const
{
    return versVue(PaliersCanvas::mesuresVignette(largeur));
}

QVariantMap OutilsCanvasQml::mesuresPastille(double largeur, double hauteur) const
{
    const PaliersCanvas::MesuresPastille m = PaliersCanvas::mesuresPastille(QSizeF(largeur, hauteur));
    return {{QStringLiteral("point"), m.point},
            {QStringLiteral("titre"), m.titre},
            {QStringLiteral("espace"), m.espace},
            {QStringLiteral("halo"), m.halo}};
}

QPointF OutilsCanvasQml::decalageFond(QPointF o) const
{
    return FondsCanvas::decalageFond(o);
}

QVariantMap OutilsCanvasQml::rangeeAttente(const QVariantMap &s, double) const
{
    const SurfaceAttente surface{
        s.value(QStringLiteral("id")).toString(), s.value(QStringLiteral("titre")).toString(),
        s.value(QStringLiteral("symbole")).toString(), s.value(QStringLiteral("decision")).toBool()};
    const PileAttente::Rangee r = PileAttente::rangee(surface);
    return {{QStringLiteral("teinte"), Palette::couleur(r.teinte)},
            {QStringLiteral("tag"), r.tag},
            {QStringLiteral("libelleAcces"), r.libelleAcces},
            {QStringLiteral("aide"), r.aide},
            {QStringLiteral("point"), r.point},
            {QStringLiteral("symbole"), SymbolesSysteme::glyphe(surface.symbole)}};
}

QString OutilsCanvasQml::etatLibelle(const QString &etat) const
{
    const auto e = FenetreEtats::fromRaw(etat);
    return e ? FenetreEtats::libelle(*e) : QString();
}

void OutilsCanvasQml::tracerFond(QSizeF bornes, QSizeF calque, QSizeF video, double echelle,
                                 QSizeF affiche) const
{
    if (!qEnvironmentVariableIsSet("WX_TRACE_FOND"))
        return;
    const QRectF rect = FondsCanvas::rectVideoRempli(video, calque);
    std::fputs(
        (FondsCanvas::ligneTraceFond(bornes, calque, rect, echelle, affiche) + u'\n').toUtf8().constData(),
        stderr);
    std::fflush(stderr);
}

void OutilsCanvasQml::signalerFond(const QString &message) const
{
    qCWarning(lcFond).noquote() << message;
}

namespace TypesQml {

void enregistrer()
{
    static bool fait = false;
    if (fait)
        return;
    fait = true;
    // Named apart from Qt Quick's own Palette type, which would otherwise shadow it.
    // Handed to every engine (a test makes several): a registered instance reaches only the first.
    qmlRegisterSingletonType<PaletteVue>(
        "Wexmoor.Cartes", 1, 0, "PaletteCartes", [](QQmlEngine *, QJSEngine *) {
            QQmlEngine::setObjectOwnership(&PaletteVue::instance(), QQmlEngine::CppOwnership);
            return &PaletteVue::instance();
        });
    qmlRegisterSingletonType<OutilsCartesQml>("Wexmoor.Cartes", 1, 0, "OutilsCartes",
                                              [](QQmlEngine *, QJSEngine *) { return new OutilsCartesQml; });
    qmlRegisterType<EnvironnementCarte>("Wexmoor.Cartes", 1, 0, "EnvironnementCarte");
    qmlRegisterType<ModeleClarification>("Wexmoor.Cartes", 1, 0, "ModeleClarification");
    // The one hold, in every engine (a test makes several).
    qmlRegisterSingletonType<FeuVertHold>(
        "Wexmoor.Cartes", 1, 0, "FeuVertHold", [](QQmlEngine *, QJSEngine *) {
            QQmlEngine::setObjectOwnership(&FeuVertHold::shared(), QQmlEngine::CppOwnership);
            return &FeuVertHold::shared();
        });
    qmlRegisterSingletonType<VoixConsoleQml>("Wexmoor.Console", 1, 0, "VoixConsole",
                                             [](QQmlEngine *, QJSEngine *) { return new VoixConsoleQml; });
    ReglagesWindow::enregistrerTypesQml();
    qmlRegisterType<BordDegrade>("Wexmoor.Cartes", 1, 0, "BordDegrade");
    qmlRegisterType<MoteurTraits>("Wexmoor.Console", 1, 0, "MoteurTraits");
    qmlRegisterType<ModeleCapacites>("Wexmoor.Console", 1, 0, "ModeleCapacites");
    qmlRegisterType<HaloBord>("Wexmoor.Console", 1, 0, "HaloBord");
    qmlRegisterType<CometesEnVol>("Wexmoor.Console", 1, 0, "CometesEnVol");
    qmlRegisterType<AnneauOmbre>("Wexmoor.Cartes", 1, 0, "AnneauOmbre");
    qmlRegisterType<OmbreLogicielle>("Wexmoor.Cartes", 1, 0, "OmbreLogicielle");
    qmlRegisterType<MarqueCLI>("Wexmoor.Cartes", 1, 0, "MarqueCLI");
    qmlRegisterType<GouttiereDiff>("Wexmoor.Revue", 1, 0, "GouttiereDiff");
    qmlRegisterSingletonType<OutilsCanvasQml>("Wexmoor.Canvas", 1, 0, "OutilsCanvas",
                                              [](QQmlEngine *, QJSEngine *) { return new OutilsCanvasQml; });
    qmlRegisterSingletonInstance("Wexmoor.Canvas", 1, 0, "CacheFonds", &CacheFonds::partage());
    qmlRegisterType<NoeudVue>("Wexmoor.Canvas", 1, 0, "NoeudVue");
    qmlRegisterType<ModeleSorties>("Wexmoor.Canvas", 1, 0, "ModeleSorties");
    qmlRegisterType<ChantierCartes>("Wexmoor.Canvas", 1, 0, "ChantierCartes");
    qmlRegisterType<ControleurCanvas>("Wexmoor.Canvas", 1, 0, "ControleurCanvas");
    qmlRegisterType<GrillePoints>("Wexmoor.Canvas", 1, 0, "GrillePoints");
    qmlRegisterType<VignetteFond>("Wexmoor.Canvas", 1, 0, "VignetteFond");
    qmlRegisterType<VideoLogicielle>("Wexmoor.Canvas", 1, 0, "VideoLogicielle");
    qmlRegisterType<ActionsFenetres>("Wexmoor.Fenetres", 1, 0, "ActionsFenetres");
    qmlRegisterType<CarteTerminalVue>("Wexmoor.Fenetres", 1, 0, "CarteTerminalVue");
    qmlRegisterType<TraceComete>("Wexmoor.Fenetres", 1, 0, "TraceComete");
    qmlRegisterType<Battement>("Wexmoor.Cartes", 1, 0, "Battement");
    qmlRegisterSingletonType<OutilsFenetresQml>(
        "Wexmoor.Fenetres", 1, 0, "OutilsFenetres",
        [](QQmlEngine *, QJSEngine *) { return new OutilsFenetresQml; });
    VueTerminal::enregistrerTypeQml();
    BrancherDessin::enregistrerTypes();
    qmlRegisterType<ModeleMiniCarte>("Wexmoor.Fenetres", 1, 0, "ModeleMiniCarte");
    qmlRegisterType<ModeleFlux>("Wexmoor.Fenetres", 1, 0, "ModeleFlux");
    qmlRegisterType<ModeleSelecteurPlan>("Wexmoor.Fenetres", 1, 0, "ModeleSelecteurPlan");
    qmlRegisterType<ModeleSelecteurScene>("Wexmoor.Fenetres", 1, 0, "ModeleSelecteurScene");
    qmlRegisterType<ModeleGalerieScenes>("Wexmoor.Fenetres", 1, 0, "ModeleGalerieScenes");
    qmlRegisterType<ModeleFenetreAgent>("Wexmoor.Fenetres", 1, 0, "ModeleFenetreAgent");
    qmlRegisterType<JalonsPanneau>("Wexmoor.Headless", 1, 0, "JalonsPanneau");
    qmlRegisterType<ModeleApprobations>("Wexmoor.Missions", 1, 0, "ModeleApprobations");
    qmlRegisterType<ModeleMissions>("Wexmoor.Missions", 1, 0, "ModeleMissions");
    qmlRegisterType<ModeleJobs>("Wexmoor.Fond", 1, 0, "ModeleJobs");
    qmlRegisterType<SourceAtelier>("Wexmoor.Atelier", 1, 0, "SourceAtelier");
    qmlRegisterUncreatableType<AtelierStore>("Wexmoor.Atelier", 1, 0, "AtelierStore",
                                             QStringLiteral("the state's workshop"));
    qmlRegisterType<ModeleRelais>("Wexmoor.Fond", 1, 0, "ModeleRelais");
    qmlRegisterType<ModeleRapportNuit>("Wexmoor.Fond", 1, 0, "ModeleRapportNuit");
    qmlRegisterType<ModeleCartesMemoire>("Wexmoor.Memoire", 1, 0, "ModeleCartesMemoire");
    qmlRegisterType<ModeleSoute>("Wexmoor.Soute", 1, 0, "ModeleSoute");
    qmlRegisterType<ComptesCLIPanneau>("Wexmoor.Reglages", 1, 0, "ComptesCLIPanneau");
    qmlRegisterType<ModeleRetour>("Wexmoor.Retour", 1, 0, "ModeleRetour");
    qmlRegisterType<ModeleTaches>("Wexmoor.Cartes", 1, 0, "ModeleTaches");
    qmlRegisterType<ModeleAccueil>("Wexmoor.Accueil", 1, 0, "ModeleAccueil");
    qmlRegisterType<ModeleApercuFichier>("Wexmoor.Cartes", 1, 0, "ModeleApercuFichier");
    qmlRegisterType<ModeleFenetreFichiers>("Wexmoor.Fichiers", 1, 0, "ModeleFenetreFichiers");
    qmlRegisterType<ModeleRectoFichiers>("Wexmoor.Fichiers", 1, 0, "ModeleRectoFichiers");
    qmlRegisterType<ModeleCartesFichiers>("Wexmoor.Fichiers", 1, 0, "ModeleCartesFichiers");
    qmlRegisterType<ModeleBadgeFichiers>("Wexmoor.Fenetres", 1, 0, "ModeleBadgeFichiers");
    qmlRegisterType<ModeleDocuments>("Wexmoor.Cartes", 1, 0, "ModeleDocuments");
    qmlRegisterType<ModeleCartesChat>("Wexmoor.Hermes", 1, 0, "ModeleCartesChat");
    qmlRegisterType<ModeleRappelsBord>("Wexmoor.Canvas", 1, 0, "ModeleRappelsBord");
    qmlRegisterType<CadranZoom>("Wexmoor.Fenetres", 1, 0, "CadranZoom");
    qmlRegisterType<SourceVoliere>("Wexmoor.Voliere", 1, 0, "SourceVoliere");
    qmlRegisterType<AccesPage>("Wexmoor.Navigateur", 1, 0, "AccesPage");
    qmlRegisterType<ControleurFocus>("Wexmoor.Focus", 1, 0, "ControleurFocus");
    qmlRegisterType<ModeleAmbiancesPanneau>("Wexmoor.Focus", 1, 0, "ModeleAmbiancesPanneau");
    qmlRegisterSingletonType<FicheRecette>(
        "Wexmoor.Scenes", 1, 0, "FicheRecette", [](QQmlEngine *, QJSEngine *) {
            QQmlEngine::setObjectOwnership(&FicheRecette::partage(), QQmlEngine::CppOwnership);
            return &FicheRecette::partage();
        });
    qmlRegisterSingletonType<PanneauDossier>(
        "Wexmoor.Scenes", 1, 0, "PanneauDossier", [](QQmlEngine *, QJSEngine *) {
            QQmlEngine::setObjectOwnership(&PanneauDossier::partage(), QQmlEngine::CppOwnership);
            return &PanneauDossier::partage();
        });
    qmlRegisterType<ModeleCarteGeneree>("Wexmoor.Atelier", 1, 0, "ModeleCarteGeneree");
    qmlRegisterType<NaissanceCarte>("Wexmoor.Atelier", 1, 0, "NaissanceCarte");
    qmlRegisterType<TraceGraphique>("Wexmoor.Atelier", 1, 0, "TraceGraphique");
    qmlRegisterType<CourbeSpark>("Wexmoor.Atelier", 1, 0, "CourbeSpark");
    qmlRegisterType<CadreTirets>("Wexmoor.Atelier", 1, 0, "CadreTirets");
    qmlRegisterType<ImageDesaturee>("Wexmoor.Atelier", 1, 0, "ImageDesaturee");
    qmlRegisterType<LueurTexte>("Wexmoor.Atelier", 1, 0, "LueurTexte");
    qmlRegisterType<LignesTableau>("Wexmoor.Atelier", 1, 0, "LignesTableau");
    qmlRegisterSingletonType<OutilsVuesGenerees>(
        "Wexmoor.Atelier", 1, 0, "OutilsAtelier",
        [](QQmlEngine *, QJSEngine *) { return new OutilsVuesGenerees; });
    qmlRegisterType<ThinkingOrb>("Wexmoor.Orbe", 1, 0, "ThinkingOrb");
    qmlRegisterType<ModeleCompagnon>("Wexmoor.Orbe", 1, 0, "ModeleCompagnon");
    qmlRegisterSingletonType<OutilsCompagnonQml>(
        "Wexmoor.Orbe", 1, 0, "OutilsCompagnon",
        [](QQmlEngine *, QJSEngine *) { return new OutilsCompagnonQml; });
}

void equiper(QQmlEngine &moteur)
{
    if (!moteur.imageProvider(QStringLiteral("ombres")))
        moteur.addImageProvider(QStringLiteral("ombres"), new OmbresCartes::Fournisseur);
    if (!moteur.imageProvider(QStringLiteral("fonds")))
        moteur.addImageProvider(QStringLiteral("fonds"), new FournisseurFonds);
}

} // namespace TypesQml
