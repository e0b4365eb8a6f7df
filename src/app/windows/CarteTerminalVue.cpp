#include "windows/CarteTerminalVue.h"

#include "canvas/Choregraphe.h"
#include "hosts/PosteBecquee.h"
#include "cards/Palette.h"
#include "kit/theme/FormeMarque.h"
#include "kit/theme/MarqueEditeur.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/Horloge.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/SurfaceTerminal.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"
#include "windows/SignesEtat.h"
#include "windows/StageFenetres.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QQmlEngine>

namespace {

// The publisher's mark in white, drawn at twice the header glyph's side for sharp edges.
QString marqueEnImage(const QString &cli)
{
    const auto m = MarqueEditeur::pour(cli);
    if (!m)
        return {};
    constexpr int cote = 40;
    const QPainterPath chemin = FormeMarque::chemin(*m, QRectF(0, 0, cote, cote));
    if (chemin.isEmpty())
        return {};
    QImage image(cote, cote, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(chemin, Qt::white);
    p.end();
    QByteArray png;
    QBuffer tampon(&png);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// The transfer badge: where the file goes or comes from, or why it failed.
QVariantMap pastilleBecquee(const SessionTerminal &s)
{
    if (!s.becquee)
        return {};
    const QString lieu = s.hote ? s.hote->nom : s.nom;
    const QColor muet = Palette::couleur(Palette::Couleur::textMuted);
    return std::visit(
        [&](const auto &b) -> QVariantMap {
            using T = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<T, EtatsBecquee::Echec>)
                return {{QStringLiteral("symbole"), QStringLiteral("exclamationmark.triangle.fill")},
                        {QStringLiteral("texte"), b.texte},
                        {QStringLiteral("couleur"), Palette::couleur(Palette::Couleur::danger)},
                        {QStringLiteral("largeurMax"), 240},
                        {QStringLiteral("eliderAuMilieu"), false},
                        {QStringLiteral("infobulle"), b.texte},
                        {QStringLiteral("libelleAcces"), b.texte}};
            const bool envoi = std::is_same_v<T, EtatsBecquee::Envoi>;
            return {{QStringLiteral("symbole"),
                     envoi ? QStringLiteral("arrow.up.circle") : QStringLiteral("arrow.down.circle")},
                    {QStringLiteral("texte"), b.texte},
                    {QStringLiteral("couleur"), muet},
                    {QStringLiteral("largeurMax"), 150},
                    {QStringLiteral("eliderAuMilieu"), true},
                    {QStringLiteral("infobulle"),
                     Lf(envoi ? QStringLiteral("Becquée en vol vers %@") : QStringLiteral("Rapatriement depuis %@"),
                        lieu)},
                    {QStringLiteral("libelleAcces"), QString()}};
        },
        *s.becquee);
}

} // namespace

CarteTerminalVue::CarteTerminalVue(QObject *parent) : QObject(parent) {}

// The surface outlives the card; its hooks hold the card weakly, and the next card of the
// session puts its own in their place.
CarteTerminalVue::~CarteTerminalVue() = default;

QObject *CarteTerminalVue::appObjet() const { return m_app.get(); }

void CarteTerminalVue::setApp(QObject *app) { setApp(qobject_cast<AppState *>(app)); }

void CarteTerminalVue::setApp(AppState *app)
{
    if (app == m_app)
        return;
    m_app = app;
    brancher();
    emit appChanged();
}

void CarteTerminalVue::setSessionId(const QString &id)
{
    if (id == m_id)
        return;
    m_id = id;
    m_nom = NomEditable{};
    recalculer();
    emit sessionIdChanged();
    emit editionChanged();
}

void CarteTerminalVue::brancher()
{
    for (const auto &l : std::as_const(m_liens))
        disconnect(l);
    m_liens.clear();
    if (!m_app)
        return;
    TerminauxStore &t = m_app->terminaux();
    const auto tout = [this] { recalculer(); };
    m_liens << connect(&t, &TerminauxStore::sessionsChanged, this, tout)
            << connect(&t, &TerminauxStore::surfacesMonteesChanged, this, tout)
            << connect(&t, &TerminauxStore::carteAnimee, this,
                       [this](const QStringList &ids, AnimationCarte animation) {
                           if (ids.contains(m_id))
                               m_v.animation = AnimationsCarte::toRaw(animation);
                       })
            << connect(m_app.get(), &AppState::languageStampChanged, this, tout);
    recalculer();
}

QObject *CarteTerminalVue::surface() const
{
    if (!m_app || m_v.corps != QLatin1StringView("terminal"))
        return nullptr;
    QObject *objet = dynamic_cast<QObject *>(m_app->terminaux().surface(m_id).get());
    // The store's shared pointer owns it; QML's collector must leave it alone.
    if (objet)
        QQmlEngine::setObjectOwnership(objet, QQmlEngine::CppOwnership);
    return objet;
}

void CarteTerminalVue::recalculer()
{
    if (!m_app || m_id.isEmpty())
        return;
    const TerminauxStore &t = m_app->terminaux();
    const auto s = t.session(m_id);
    Valeurs v;
    v.animation = m_v.animation;
    if (s) {
        const bool montee = t.surface(m_id) && t.surfacesMontees().contains(m_id);
        const FenetreEtat etat = t.etatTerminal(m_id, m_app->horloge().maintenant());
        v.presente = true;
        v.nom = s->nom;
        v.symbole = s->cli.symbole;
        if (s->cli.id != m_cliMarque || m_v.marque.isEmpty()) {
            m_cliMarque = s->cli.id;
            v.marque = marqueEnImage(s->cli.id);
        } else {
            v.marque = m_v.marque;
        }
        v.teinte = CarteTerminal::teinte(s->cli.teinte);
        v.infobulle = s->enTete();
        v.detail = CarteTerminal::detail(*s);
        v.resume = s->resume;
        v.cwd = s->cwd;
        v.etat = FenetreEtats::toRaw(etat);
        v.comete = SignesEtat::comete(etat);
        v.flipped = s->flipped;
        v.chat = s->chat;
        v.corps = CarteTerminal::corps(montee, s->vie) == CarteTerminal::Corps::terminal ? QStringLiteral("terminal")
                                                                                         : QStringLiteral("fin");
        v.libelleVie = CycleTerminal::libelle(s->vie);
        v.etiquette = CarteTerminal::etiquette(*s);
        v.surtitreVerso = QStringLiteral("Terminal · ") + s->cli.editeur.toUpper();
        v.becquee = pastilleBecquee(*s);
        for (const QString &chemin : CarteTerminal::fichiersRecents(s->fichiers))
            v.fichiers.append(QVariantMap{{QStringLiteral("chemin"), chemin},
                                          {QStringLiteral("titre"), CarteTerminal::titreFichier(chemin)}});
        v.boutonChat = CarteTerminal::aUnLecteurDeTranscription(s->cli.id);
    }
    equiperSurface();
    m_relecture.reset();
    if (const auto fin = t.finActiviteRecente(m_id, m_app->horloge().maintenant())) {
        const auto delai = std::chrono::milliseconds(m_app->horloge().maintenant().msecsTo(*fin) + 1);
        m_relecture = m_app->horloge().apres(delai, [this] { recalculer(); });
    }
    if (v == m_v)
        return;
    m_v = std::move(v);
    emit change();
}

// While the live terminal shows: a click into it focuses the card, a Ctrl-click on a path
// opens that file. Pastes are the transfers' own: they hook every mounted surface, card or not.
void CarteTerminalVue::equiperSurface()
{
    const auto surface = m_app ? m_app->terminaux().surface(m_id) : nullptr;
    if (!surface || surface == m_surfaceEquipee.lock())
        return;
    m_surfaceEquipee = surface;
    QPointer<CarteTerminalVue> carte(this);
    surface->surPriseDeClavier([carte] {
        if (carte)
            carte->focus();
    });
    surface->surCheminClique([carte](const QString &chemin) {
        if (carte)
            carte->voirFichier(chemin);
    });
}

void CarteTerminalVue::focus()
{
    if (m_app)
        StageFenetres::focusFenetreLibre(*m_app, m_id);
}

void CarteTerminalVue::retourner()
{
    if (m_app)
        m_app->terminaux().retournerTerminal(m_id);
}

void CarteTerminalVue::basculerChat()
{
    if (m_app)
        m_app->terminaux().basculerChatTerminal(m_id);
}

void CarteTerminalVue::fermer(bool inverser)
{
    if (m_app)
        m_app->posteTerminaux().fermerTerminal(m_id, inverser);
}

bool CarteTerminalVue::renommer(const QString &nom)
{
    return m_app && m_app->terminaux().renommerTerminal(m_id, nom);
}

void CarteTerminalVue::voirFichier(const QString &chemin)
{
    if (!m_app)
        return;
    if (const auto &voir = m_app->choregraphe().sources.voirFichierProduit)
        voir(chemin, m_id);
}

void CarteTerminalVue::voirDernierFichier()
{
    if (!m_v.fichiers.isEmpty())
        voirFichier(m_v.fichiers.first().toMap().value(QStringLiteral("chemin")).toString());
}

void CarteTerminalVue::deposer(const QList<QUrl> &urls)
{
    if (m_app && !urls.isEmpty())
        PosteBecquee::de(*m_app).deposerBecquee(urls, m_id);
}

bool CarteTerminalVue::collerImage()
{
    return m_app && PosteBecquee::de(*m_app).collerImageBecquee(m_id);
}

bool CarteTerminalVue::envoyer(const QString &texte)
{
    if (!m_app)
        return false;
    const ResultatEnvoi r = m_app->posteTerminaux().livrerAuTerminal(
        m_id, texte, NaturesLivraison::Collage{true}, false, m_app->horloge().maintenant());
    return !std::holds_alternative<ResultatsEnvoi::Refuse>(r);
}

void CarteTerminalVue::cliquerNom()
{
    m_nom.cliquer(m_v.nom);
    emit editionChanged();
}

void CarteTerminalVue::taperNom(const QString &texte)
{
    if (texte == m_nom.saisie())
        return;
    m_nom.taper(texte);
    emit editionChanged();
}

void CarteTerminalVue::validerNom()
{
    const auto nom = m_nom.valider();
    emit editionChanged();
    // A refused name says nothing: the old one simply stays.
    if (nom)
        renommer(*nom);
}

void CarteTerminalVue::echapperNom()
{
    m_nom.echapper();
    emit editionChanged();
}

void CarteTerminalVue::nomPerdLeFocus()
{
    m_nom.perdreLeFocus();
    emit editionChanged();
}
