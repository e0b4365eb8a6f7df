#include "kit/voice/CatalogueVoix.h"

#include "kit/texte/Pliage.h"
#include "kit/voice/RealtimeProvider.h"

QString SelectionVoix::idBrut() const
{
    if (const auto *c = std::get_if<Catalogue>(&cas))
        return c->voix.id;
    if (const auto *p = std::get_if<Personnalisee>(&cas))
        return p->id;
    return {};
}

namespace CatalogueVoix {

namespace {

VoixOfferte v(const char16_t *id, const char16_t *nom, const char16_t *caractere, const char16_t *famille)
{
    return {QString::fromUtf16(id), QString::fromUtf16(nom), QString::fromUtf16(caractere),
            QString::fromUtf16(famille)};
}

QString plierRequete(const QString &texte)
{
    return Pliage::plier(texte.trimmed());
}

} // namespace

const QList<VoixOfferte> &openai()
{
    static const QList<VoixOfferte> liste{
        v(u"marin", u"Marin", u"claire et posée — le défaut de la maison", familleOpenAIRecentes),
        v(u"cedar", u"Cedar", u"grave, calme, sans emphase", familleOpenAIRecentes),
        v(u"alloy", u"Alloy", u"neutre, la plus sobre du lot", familleOpenAIHistoriques),
        v(u"ash", u"Ash", u"sèche et directe", familleOpenAIHistoriques),
        v(u"ballad", u"Ballad", u"douce, phrasé lent", familleOpenAIHistoriques),
        v(u"coral", u"Coral", u"chaleureuse et enjouée", familleOpenAIHistoriques),
        v(u"echo", u"Echo", u"nette, timbre un peu métallique", familleOpenAIHistoriques),
        v(u"sage", u"Sage", u"posée, ton de conseil", familleOpenAIHistoriques),
        v(u"shimmer", u"Shimmer", u"claire et aérée", familleOpenAIHistoriques),
        v(u"verse", u"Verse", u"expressive, presque jouée", familleOpenAIHistoriques),
    };
    return liste;
}

const QList<VoixOfferte> &grok()
{
    static const QList<VoixOfferte> liste = [] {
        QList<VoixOfferte> l{
            v(u"eve", u"Eve", u"vive et enjouée — le défaut de xAI", familleGrokOrigine),
            v(u"ara", u"Ara", u"chaleureuse, amicale", familleGrokOrigine),
            v(u"rex", u"Rex", u"assurée, nette", familleGrokOrigine),
            v(u"sal", u"Sal", u"souple, équilibrée", familleGrokOrigine),
            v(u"leo", u"Leo", u"grave, affirmée", familleGrokOrigine),
        };
        for (const char *nom : {"Carina",  "Zagan",   "Helix",  "Orion", "Luna",   "Iris",  "Altair",
                                "Zenith",  "Perseus", "Helios", "Lux",   "Kepler", "Rigel", "Cosmo",
                                "Celeste", "Ursa",    "Sirius", "Lumen", "Castor", "Naksh", "Atlas"}) {
            const QString n = QString::fromLatin1(nom);
            l.append({n.toLower(), n, QString(), QString::fromUtf16(familleGrokFlagship)});
        }
        return l;
    }();
    return liste;
}

const QList<VoixOfferte> &live()
{
    static const QList<VoixOfferte> liste{
        v(u"marin", u"Marin", u"la voix de l'exemple officiel — le défaut de la maison", familleLive),
        v(u"quartz", u"Quartz", u"anglais, accent australien, féminine", familleLive),
        v(u"ripple", u"Ripple", u"anglais, accent australien, masculine", familleLive),
        v(u"vesper", u"Vesper", u"anglais, accent britannique, masculine", familleLive),
        v(u"willow", u"Willow", u"anglais, accent irlandais, féminine", familleLive),
        v(u"stone", u"Stone", u"anglais, accent irlandais, masculine", familleLive),
        v(u"gleam", u"Gleam", u"anglais, accent nord-américain, féminine", familleLive),
        v(u"meridian", u"Meridian", u"anglais, accent nord-américain, masculine", familleLive),
        v(u"bossa", u"Bossa", u"portugais du Brésil, féminine", familleLive),
        v(u"tempo", u"Tempo", u"portugais du Brésil, masculine", familleLive),
        v(u"beacon", u"Beacon", u"anglais, accent philippin, masculine", familleLive),
        v(u"delta", u"Delta", u"anglais, accent sud-américain, féminine", familleLive),
        v(u"cinder", u"Cinder", u"anglais, accent sud-américain, masculine", familleLive),
    };
    return liste;
}

const QList<VoixOfferte> &pour(DialecteRealtime dialecte)
{
    switch (dialecte) {
    case DialecteRealtime::openai:
        return openai();
    case DialecteRealtime::xai:
        return grok();
    case DialecteRealtime::live:
        return live();
    }
    return openai();
}

const QList<VoixOfferte> &pour(const RealtimeProvider &provider)
{
    return pour(provider.dialecte);
}

std::optional<VoixOfferte> parId(const std::optional<QString> &id, DialecteRealtime dialecte)
{
    if (!id)
        return std::nullopt;
    const QString cle = id->trimmed().toLower();
    if (cle.isEmpty())
        return std::nullopt;
    for (const VoixOfferte &voix : pour(dialecte))
        if (voix.id == cle)
            return voix;
    return std::nullopt;
}

SelectionVoix selection(const std::optional<QString> &brut, const RealtimeProvider &provider)
{
    const QString texte = brut.value_or(QString()).trimmed();
    if (texte.isEmpty())
        return {SelectionVoix::Defaut{parId(provider.voixParDefaut, provider.dialecte)}};
    if (const auto voix = parId(texte, provider.dialecte))
        return {SelectionVoix::Catalogue{*voix}};
    return {SelectionVoix::Personnalisee{texte}};
}

QList<Groupe> groupes(DialecteRealtime dialecte)
{
    QList<Groupe> resultat;
    for (const VoixOfferte &voix : pour(dialecte)) {
        auto groupe = std::find_if(resultat.begin(), resultat.end(),
                                   [&](const Groupe &g) { return g.famille == voix.famille; });
        if (groupe == resultat.end()) {
            resultat.append({voix.famille, {}});
            groupe = resultat.end() - 1;
        }
        groupe->voix.append(voix);
    }
    return resultat;
}

QList<VoixOfferte> filtrer(const QList<VoixOfferte> &voix, const QString &requete)
{
    const QString cherche = plierRequete(requete);
    if (cherche.isEmpty())
        return voix;
    QList<VoixOfferte> gardees;
    for (const VoixOfferte &candidate : voix) {
        if (plierRequete(candidate.nom).contains(cherche) || plierRequete(candidate.id).contains(cherche) ||
            plierRequete(candidate.caractere).contains(cherche))
            gardees.append(candidate);
    }
    return gardees;
}

} // namespace CatalogueVoix
