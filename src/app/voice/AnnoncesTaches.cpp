#include "voice/AnnoncesTaches.h"

#include "shell/Traduction.h"

namespace AnnoncesTaches {

QString enumerer(const QStringList &noms)
{
    if (noms.size() < 2)
        return noms.value(0);
    return noms.mid(0, noms.size() - 1).join(", ") + L(" et ") + noms.last();
}

QString scenePrecision(const EvenementAnnonce &e)
{
    if (e.aLEcran || e.scene.isEmpty())
        return {};
    return Lf(", sur la scène %@", e.scene);
}

QString ligne(const QList<EvenementAnnonce> &evenements)
{
    const QStringList parts = PhrasesRepli::bouts(evenements);
    return parts.isEmpty() ? QString() : parts.join(" · ") + ".";
}

} // namespace AnnoncesTaches

namespace PhrasesRepli {

QStringList bouts(const QList<EvenementAnnonce> &evenements)
{
    QList<EvenementAnnonce> finis, besoins;
    for (const EvenementAnnonce &e : evenements)
        (e.genre == EvenementAnnonce::Genre::fini ? finis : besoins) << e;
    const auto agents = [](const QList<EvenementAnnonce> &l) {
        QStringList noms;
        for (const EvenementAnnonce &e : l)
            noms << e.agent;
        return AnnoncesTaches::enumerer(noms);
    };
    QStringList parts;
    if (finis.size() == 1) {
        const EvenementAnnonce &e = finis.first();
        QString p = Lf("%@ a fini", e.agent);
        if (e.titre)
            p += " — " + *e.titre;
        parts << p + AnnoncesTaches::scenePrecision(e);
    } else if (finis.size() > 1) {
        parts << Lf("%@ ont fini", agents(finis));
    }
    if (besoins.size() == 1)
        parts << Lf("%@ a besoin de vous", besoins.first().agent) +
                     AnnoncesTaches::scenePrecision(besoins.first());
    else if (besoins.size() > 1)
        parts << Lf("%@ ont besoin de vous", agents(besoins));
    return parts;
}

QString phrase(const QList<EvenementAnnonce> &evenements)
{
    QStringList phrases;
    for (const QString &p : bouts(evenements))
        phrases << p + ".";
    return phrases.join(' ');
}

} // namespace PhrasesRepli

QString SourceAnnonce::cle() const
{
    switch (genre) {
    case Genre::mission:
        return "mission:" + id;
    case Genre::hermes:
        return "hermes:" + id;
    case Genre::terminal:
        break;
    }
    return "term:" + id;
}

namespace {
std::optional<QString> nettoye(const std::optional<QString> &t)
{
    if (!t)
        return std::nullopt;
    const QString r = t->trimmed();
    return r.isEmpty() ? std::nullopt : std::optional<QString>(r);
}
} // namespace

EvenementAnnonce EvenementAnnonce::depuis(const ContexteAgent &c, Genre genre, ExactitudeAnnonce exactitude,
                                          const QDateTime &a)
{
    return {c.agent, genre, nettoye(c.titre), c.scene, c.aLEcran, c.source, nettoye(c.resume), exactitude, a};
}

namespace DetecteurAnnonces {

std::pair<PhaseAnnonce, ExactitudeAnnonce> phase(const std::optional<StatutExact> &statut, FenetreEtat ecran,
                                                 bool demarreEncore)
{
    if (statut) {
        switch (*statut) {
        case StatutExact::demarre:
            return {PhaseAnnonce::demarre, ExactitudeAnnonce::exacte};
        case StatutExact::travaille:
            return {PhaseAnnonce::travaille, ExactitudeAnnonce::exacte};
        case StatutExact::besoinDeVous:
            return {PhaseAnnonce::besoin, ExactitudeAnnonce::exacte};
        case StatutExact::fini:
            return {PhaseAnnonce::repos, ExactitudeAnnonce::exacte};
        }
    }
    if (demarreEncore)
        return {PhaseAnnonce::demarre, ExactitudeAnnonce::heuristique};
    switch (ecran) {
    case FenetreEtat::travaille:
        return {PhaseAnnonce::travaille, ExactitudeAnnonce::heuristique};
    case FenetreEtat::besoinDeVous:
        return {PhaseAnnonce::besoin, ExactitudeAnnonce::heuristique};
    case FenetreEtat::idle:
        break;
    }
    return {PhaseAnnonce::repos, ExactitudeAnnonce::heuristique};
}

} // namespace DetecteurAnnonces

void PorteAnnonces::retenir(const EvenementAnnonce &e)
{
    if (e.source.genre == SourceAnnonce::Genre::hermes)
        return;
    for (const EvenementAnnonce &w : attente)
        if (w.source == e.source && w.genre == e.genre)
            return;
    attente.append(e);
    while (attente.size() > capacite)
        attente.removeFirst();
}

QList<EvenementAnnonce> PorteAnnonces::flush(bool occupe, const QDateTime &maintenant)
{
    attente.removeIf([&](const EvenementAnnonce &e) { return e.a.msecsTo(maintenant) > 120'000; });
    if (occupe || attente.isEmpty())
        return {};
    if (attente.last().a.msecsTo(maintenant) < 2000)
        return {};
    return std::exchange(attente, {});
}

void SuiviAnnonces::avancer(const ContexteAgent &c, PhaseAnnonce phase, ExactitudeAnnonce exactitude,
                            double calme, const QDateTime &maintenant)
{
    if (c.source.genre == SourceAnnonce::Genre::hermes)
        return;
    const QString cle = c.source.cle();
    const EtatAnnonces e = etats.value(cle);
    EtatAnnonces n = e;
    n.phase = phase;
    if (phase != PhaseAnnonce::travaille)
        n.travailleDepuis.reset();
    std::optional<EvenementAnnonce::Genre> nouvelle;
    switch (phase) {
    case PhaseAnnonce::demarre:
        break;
    case PhaseAnnonce::travaille: {
        n.travailleDepuis = e.travailleDepuis.value_or(maintenant);
        n.aTravaille = true;
        const qint64 etabli = rapide ? 200 : 3000;
        if (exactitude == ExactitudeAnnonce::exacte || n.travailleDepuis->msecsTo(maintenant) >= etabli) {
            n.finiAnnonce = false;
            n.besoinAnnonce = false;
        }
        break;
    }
    case PhaseAnnonce::besoin:
        if (!n.besoinAnnonce) {
            n.besoinAnnonce = true;
            nouvelle = EvenementAnnonce::Genre::besoin;
        }
        break;
    case PhaseAnnonce::repos: {
        const double seuil =
            exactitude == ExactitudeAnnonce::exacte ? (rapide ? 0.2 : 3.0) : (rapide ? 0.5 : 20.0);
        if (n.aTravaille && !n.finiAnnonce && calme >= seuil) {
            n.aTravaille = false;
            n.finiAnnonce = true;
            nouvelle = EvenementAnnonce::Genre::fini;
        }
        break;
    }
    }
    // A request the agent no longer makes is not announced; asked again, it is news again.
    if (phase != PhaseAnnonce::besoin && porte.attente.removeIf([&](const EvenementAnnonce &w) {
            return w.genre == EvenementAnnonce::Genre::besoin && w.source.cle() == cle;
        }) > 0)
        n.besoinAnnonce = false;
    etats.insert(cle, n);
    if (nouvelle)
        porte.retenir(EvenementAnnonce::depuis(c, *nouvelle, exactitude, maintenant));
}

void SuiviAnnonces::garderSeulement(const QSet<QString> &cles)
{
    etats.removeIf([&](const auto &it) { return !cles.contains(it.key()); });
    // News about an agent closed in the meantime would name an agent that is no longer there.
    porte.attente.removeIf([&](const EvenementAnnonce &e) { return !cles.contains(e.source.cle()); });
}

bool SuiviAnnonces::tousAuRepos() const
{
    if (etats.isEmpty())
        return false;
    for (const EtatAnnonces &e : etats)
        if (e.phase != PhaseAnnonce::repos)
            return false;
    return true;
}
