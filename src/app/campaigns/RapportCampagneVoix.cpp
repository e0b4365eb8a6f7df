#include "campaigns/RapportCampagneVoix.h"

#include "campaigns/AssertionsCampagneVoix.h"
#include "kit/texte/Pliage.h"
#include "kit/voice/RealtimeProvider.h"
#include "voicecost/PrixRealtime.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace {

double positif(double v) { return std::isfinite(v) ? std::max(v, 0.0) : 0.0; }

// The amount as printed with `decimales` decimals, so the file shows no floating-point noise.
double decimal(double v, int decimales) { return QString::number(positif(v), 'f', decimales).toDouble(); }

double arrondi(double v, int decimales)
{
    const double f = std::pow(10.0, decimales);
    return std::round(v * f) / f;
}

QString oui(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

QString ms(const std::optional<double> &v)
{
    return v ? QString::asprintf("%.0f ms", *v) : QStringLiteral("—");
}

QString celluleStatut(const StatutTourCampagne &s)
{
    if (s.statut.isEmpty())
        return QStringLiteral("—");
    if (s.statut == u"completed")
        return s.statut;
    QString c = QStringLiteral("**") + s.statut + QStringLiteral("** (`") + (s.code.isEmpty() ? s.statut : s.code) +
                QStringLiteral("`)");
    if (!s.message.isEmpty())
        c += QStringLiteral(" — ") + s.message;
    return c;
}

QString celluleOutil(const MesureTourCampagne &m)
{
    if (m.outilNom.isEmpty())
        return QStringLiteral("—");
    return u'`' + m.outilNom + QStringLiteral("` ") + m.outilArgs +
           (m.outilRepondu ? QStringLiteral(" · **répondu**") : QStringLiteral(" · *SANS RÉPONSE*"));
}

} // namespace

QString toRaw(MesureTourCampagne::Genre genre)
{
    switch (genre) {
    case MesureTourCampagne::Genre::audio:
        return QStringLiteral("audio");
    case MesureTourCampagne::Genre::annonce:
        return QStringLiteral("annonce");
    case MesureTourCampagne::Genre::texte:
        break;
    }
    return QStringLiteral("texte");
}

QJsonObject MesureTourCampagne::champs() const
{
    QJsonObject o{{"tour", index},
                  {"genre", toRaw(genre)},
                  {"etiquette", etiquette},
                  {"ms_premier_audio", msPremierAudio ? arrondi(*msPremierAudio, 3) : -1.0},
                  {"ms_done", msDone ? arrondi(*msDone, 3) : -1.0},
                  {"tokens_in", usage.entree},
                  {"tokens_out", usage.sortie},
                  {"cached", usage.cache},
                  {"texte_in", usage.texteEntree},
                  {"audio_in", usage.audioEntree},
                  {"texte_out", usage.texteSortie},
                  {"audio_out", usage.audioSortie},
                  {"cached_texte", usage.cacheTexte},
                  {"cached_audio", usage.cacheAudio},
                  {"usd", decimal(usd, 6)},
                  {"talkover", talkover},
                  {"evenements", QJsonArray::fromStringList(evenements)},
                  {"outil", outilNom},
                  {"outil_args", outilArgs},
                  {"outil_repondu", outilRepondu},
                  {"statut", statut.statut},
                  {"statut_code", statut.code},
                  {"statut_message", statut.message}};
    if (secondesAudioEntree > 0)
        o.insert(QStringLiteral("secondes_audio_in"), arrondi(secondesAudioEntree, 6));
    return o;
}

SeuilsCampagne SeuilsCampagne::depuis(const QProcessEnvironment &env)
{
    SeuilsCampagne s;
    QString brut = Pliage::rognerEspacesTabs(env.value(QStringLiteral("WX_VOIX_LATENCE_MAX")));
    brut.replace(u',', u'.');
    if (const auto v = nombreDecimal(brut); v && std::isfinite(*v) && *v > 0)
        s.latenceMaxMs = *v;
    return s;
}

int RapportCampagne::talkover() const
{
    return int(std::count_if(mesures.begin(), mesures.end(), [](const MesureTourCampagne &m) { return m.talkover; }));
}

double RapportCampagne::latenceMaxMs() const
{
    double max = 0;
    for (const MesureTourCampagne &m : mesures)
        if (m.msPremierAudio)
            max = std::max(max, *m.msPremierAudio);
    return max;
}

bool RapportCampagne::cacheOK() const { return AssertionsCampagne::cacheOK(mesures, seuils); }

QString RapportCampagne::ligne() const
{
    const QString cache = factureALaMinute ? QStringLiteral("n/a") : oui(cacheOK());
    return QStringLiteral("voix-campagne result fournisseur=") + fournisseur +
           QString::asprintf(" tours=%d usd=%.4f", int(mesures.size()), positif(usd)) + QStringLiteral(" cache_ok=") +
           cache + QString::asprintf(" talkover=%d latence_max_ms=%.0f", talkover(), latenceMaxMs()) +
           QStringLiteral(" ok=") + oui(ecarts.isEmpty()) + QStringLiteral(" ecarts=[") +
           ecarts.join(QStringLiteral(" ; ")) + u']';
}

QString RapportCampagne::jsonl() const
{
    const QJsonObject entete{
        {"type", "campagne"},
        {"fournisseur", fournisseur},
        {"modele", modele},
        {"dialecte", toRaw(dialecte)},
        {"plan", plan},
        {"tours", int(mesures.size())},
        {"secondes", decimal(secondes, 1)},
        {"usd", decimal(usd, 4)},
        {"cumul_anterieur_usd", decimal(cumulAnterieurUSD, 4)},
        {"plafond_usd", decimal(plafondUSD, 2)},
        {"cache_ok", factureALaMinute ? QStringLiteral("n/a") : oui(cacheOK())},
        {"facturation", factureALaMinute ? "minute" : "token"},
        {"talkover", talkover()},
        {"latence_max_ms", qint64(std::llround(latenceMaxMs()))},
        {"watchdogs", watchdogs},
        {"reconnexions", reconnexions},
        {"a_sec", aSec},
        {"ok", ecarts.isEmpty()},
        {"ecarts", QJsonArray::fromStringList(ecarts)}};
    QStringList lignes{QString::fromUtf8(QJsonDocument(entete).toJson(QJsonDocument::Compact))};
    for (const MesureTourCampagne &m : mesures)
        lignes << QString::fromUtf8(QJsonDocument(m.champs()).toJson(QJsonDocument::Compact));
    return lignes.join(u'\n') + u'\n';
}

QString RapportCampagne::markdown() const
{
    const auto p = RealtimeProvider::parId(fournisseur);
    const bool vert = ecarts.isEmpty();
    QString md = QStringLiteral("# Campagne vocale — ") + (p ? p->titre : fournisseur) + QStringLiteral("\n\n");
    md += QStringLiteral("- Plan : `") + plan + QStringLiteral("`\n");
    md += QStringLiteral("- Modèle : `") + modele + QStringLiteral("` (dialecte `") + toRaw(dialecte) +
          QStringLiteral("`)\n");
    md += QString::asprintf("- Durée : %.1f s · **%.4f $** cette passe\n", secondes, positif(usd));
    md += QString::asprintf("- Budget : %.4f $ déjà dépensés sur %.2f $\n", positif(cumulAnterieurUSD),
                            positif(plafondUSD));
    md += QStringLiteral("- Verdict : **") + (vert ? QStringLiteral("TOUT VERT") : QStringLiteral("ÉCARTS")) +
          QStringLiteral("**");
    if (factureALaMinute)
        md += QString::asprintf(" · cache : n/a (facturation minute) · talk-over=%d · latence max %.0f ms\n\n",
                                talkover(), latenceMaxMs());
    else
        md += QStringLiteral(" · cache_ok=") + (cacheOK() ? QStringLiteral("oui") : QStringLiteral("NON")) +
              QString::asprintf(" · talk-over=%d · latence max %.0f ms\n\n", talkover(), latenceMaxMs());

    if (!vert) {
        md += QStringLiteral("## Écarts\n\n");
        for (const QString &e : ecarts)
            md += QStringLiteral("- `") + e + QStringLiteral("`\n");
        md += u'\n';
    }

    md += QStringLiteral("## Les tours\n\n");
    md += QStringLiteral("| # | genre | 1er audio | done | in | out | cached | $ | talk-over |\n");
    md += QStringLiteral("|---:|---|---:|---:|---:|---:|---:|---:|:--:|\n");
    for (const MesureTourCampagne &m : mesures)
        md += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | ")
                  .arg(m.index)
                  .arg(toRaw(m.genre), ms(m.msPremierAudio), ms(m.msDone))
                  .arg(m.usage.entree)
                  .arg(m.usage.sortie)
                  .arg(m.usage.cache) +
              QString::asprintf("%.4f", m.usd) + QStringLiteral(" | ") +
              (m.talkover ? QStringLiteral("**OUI**") : QStringLiteral("non")) + QStringLiteral(" |\n");
    md += u'\n';
    for (const MesureTourCampagne &m : mesures)
        if (!m.etiquette.isEmpty())
            md += QStringLiteral("- **tour ") + QString::number(m.index) + QStringLiteral("** (") + toRaw(m.genre) +
                  QStringLiteral(") — ") + m.etiquette + u'\n';

    md += QStringLiteral("\n## Les événements serveur par tour\n\n");
    md += QStringLiteral("| # | genre | audio ? | statut | outil | événements |\n|---:|---|:--:|---|---|---|\n");
    for (const MesureTourCampagne &m : mesures)
        md += QStringLiteral("| ") + QString::number(m.index) + QStringLiteral(" | ") + toRaw(m.genre) +
              QStringLiteral(" | ") + (m.msPremierAudio ? QStringLiteral("oui") : QStringLiteral("**MUET**")) +
              QStringLiteral(" | ") + celluleStatut(m.statut) + QStringLiteral(" | ") + celluleOutil(m) +
              QStringLiteral(" | ") +
              (m.evenements.isEmpty() ? QStringLiteral("— *aucune trame*") : m.evenements.join(QStringLiteral(", "))) +
              QStringLiteral(" |\n");

    if (!trames.isEmpty())
        md += u'\n' + QString::number(trames.size()) +
              QStringLiteral(" trame(s) brute(s) capturée(s) (WX_VOIX_DEBUG) — ") +
              QStringLiteral("voir le fichier `…-trames.jsonl` à côté de ce rapport.\n");

    md += QStringLiteral("\n## Ce que cette passe prouve\n\n");
    md += QStringLiteral("Le cache de prompt, la latence premier-audio, la porte d'annonces et le coût réel — sur CE "
                         "fournisseur, CE modèle, à CETTE date.\n");
    return md;
}
