#include "kit/guide/Ambiance.h"

#include "kit/voice/TexteVoix.h"

namespace {

Ambiance preset(const char16_t *id, const char16_t *titre, const char16_t *detail,
                std::initializer_list<const char16_t *> alias, const char16_t *theme, const char16_t *plan,
                const char16_t *ton, bool annonces, OrdreMusiqueAmbiance musique, const char16_t *style,
                std::initializer_list<const char16_t *> eteint)
{
    auto optionnel = [](const char16_t *t) {
        return t ? std::optional<QString>(QString::fromUtf16(t)) : std::nullopt;
    };
    auto liste = [](std::initializer_list<const char16_t *> l) {
        QStringList s;
        for (const char16_t *e : l)
            s.append(QString::fromUtf16(e));
        return s;
    };
    return Ambiance{QString::fromUtf16(id),
                    QString::fromUtf16(titre),
                    QString::fromUtf16(detail),
                    liste(alias),
                    optionnel(theme),
                    optionnel(plan),
                    optionnel(ton),
                    annonces,
                    musique,
                    optionnel(style),
                    liste(eteint)};
}

bool contientUn(const QString &texte, std::initializer_list<const char16_t *> morceaux)
{
    for (const char16_t *m : morceaux) {
        if (texte.contains(QStringView(m)))
            return true;
    }
    return false;
}

} // namespace

const Ambiance &Ambiance::sprint()
{
    static const Ambiance a =
        preset(u"sprint", u"Sprint", u"Quadrants, thème contrasté, voix sobre, musique de travail.",
               {u"concentration", u"focus", u"bosser", u"au travail"}, u"encre", u"grille", u"sobre", true,
               {OrdreMusiqueAmbiance::Lancer{QStringLiteral("lofi hip hop radio beats to study to"), 55}},
               u"vif", {});
    return a;
}

const Ambiance &Ambiance::nuit()
{
    static const Ambiance a =
        preset(u"nuit", u"Nuit", u"Thème sombre, silence complet, musique coupée.",
               {u"nocturne", u"veille", u"silence", u"calme"}, u"chasse", nullptr, u"sobre", false,
               {OrdreMusiqueAmbiance::Couper{}}, u"assoupi", {u"les annonces vocales", u"la musique"});
    return a;
}

const Ambiance &Ambiance::demo()
{
    static const Ambiance a =
        preset(u"demo", u"Démo", u"Une grande fenêtre en scène, thème signature, voix qui commente.",
               {u"présentation", u"montrer", u"vitrine", u"showroom"}, u"neon", u"scene", u"sobre", true,
               {OrdreMusiqueAmbiance::Lancer{QStringLiteral("ambient background music instrumental"), 20}},
               u"avenant", {});
    return a;
}

const Ambiance &Ambiance::dejante()
{
    static const Ambiance a = preset(
        u"dejante", u"Déjanté", u"Registre déjanté, thème vif, musique forte.",
        {u"fun", u"chaos", u"délire", u"gros son"}, u"pixel", nullptr, u"dejante", true,
        {OrdreMusiqueAmbiance::Lancer{QStringLiteral("synthwave retrowave mix"), 80}}, u"survolte", {});
    return a;
}

const QList<Ambiance> &Ambiance::toutes()
{
    static const QList<Ambiance> liste{sprint(), nuit(), demo(), dejante()};
    return liste;
}

QString Ambiance::nomsLisibles()
{
    QStringList titres;
    for (const Ambiance &a : toutes())
        titres.append(a.titre);
    return titres.join(QStringLiteral(", "));
}

std::optional<Ambiance> Ambiance::parId(const std::optional<QString> &id)
{
    if (!id || id->isEmpty())
        return std::nullopt;
    for (const Ambiance &a : toutes()) {
        if (a.id == *id)
            return a;
    }
    return std::nullopt;
}

QString Ambiance::normaliser(const QString &texte)
{
    return TexteVoix::normaliser(texte);
}

std::optional<Ambiance> Ambiance::resoudre(const QString &phrase)
{
    const QString p = normaliser(phrase);
    if (p.isEmpty())
        return std::nullopt;
    for (const Ambiance &a : toutes()) {
        for (const QString &nom : QStringList{a.id, a.titre} + a.alias) {
            const QString n = normaliser(nom);
            if (n.isEmpty())
                continue;
            // After a space the name may run on into a longer word ("ambiance nuitée").
            if (p == n || p.contains(u' ' + n) || p.startsWith(n + u' '))
                return a;
        }
    }
    return std::nullopt;
}

bool Ambiance::demandeEpinglage(const QString &phrase)
{
    const QString p = normaliser(phrase);
    return contientUn(p, {u"garde", u"gardes", u"epingle", u"epingles", u"retiens", u"memorise"}) &&
           contientUn(p, {u"cette musique", u"cette playlist", u"ce morceau", u"cette liste",
                          u"cette chanson", u"ce son"});
}

bool Ambiance::demandeDeSortie(const QString &phrase)
{
    return contientUn(normaliser(phrase), {u"quitte l ambiance", u"sors de l ambiance", u"enleve l ambiance",
                                           u"arrete l ambiance", u"quitte le mode", u"enleve le mode",
                                           u"reviens a la normale", u"ambiance normale", u"plus d ambiance"});
}
