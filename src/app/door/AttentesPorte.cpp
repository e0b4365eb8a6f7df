#include "app/door/AttentesPorte.h"

#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <re2/re2.h>

#include <QProcessEnvironment>

#include <algorithm>
#include <cmath>

namespace ConditionsAttente {

QString toRaw(ConditionAttente c)
{
    return rawValues().at(static_cast<int>(c));
}

const QStringList &rawValues()
{
    static const QStringList valeurs{QStringLiteral("idle"), QStringLiteral("besoin"), QStringLiteral("fini"),
                                     QStringLiteral("mort"), QStringLiteral("motif")};
    return valeurs;
}

std::optional<ConditionAttente> decoder(const QString &jusquA, const QString &motif)
{
    const QString mot = Pliage::plier(jusquA.trimmed()).toLower();
    if (mot.isEmpty())
        return motif.trimmed().isEmpty() ? ConditionAttente::idle : ConditionAttente::motif;
    const qsizetype i = rawValues().indexOf(mot);
    if (i < 0)
        return std::nullopt;
    return static_cast<ConditionAttente>(i);
}

} // namespace ConditionsAttente

QString toRaw(RaisonAttente r)
{
    if (r == RaisonAttente::timeout)
        return QStringLiteral("timeout");
    return ConditionsAttente::rawValues().at(static_cast<int>(r));
}

bool AttenteTuning::fastTest()
{
    static const bool rapide =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("WX_ATTENTE_FAST")) == u"1";
    return rapide;
}

const AttenteTuning &AttenteTuning::courant()
{
    static const AttenteTuning tuning = fastTest() ? rapide() : normal();
    return tuning;
}

double AttenteTuning::limite(qint64 timeoutS) const
{
    if (timeoutS < 1)
        return defautS;
    return std::min(static_cast<double>(timeoutS), plafondS);
}

PorteJSON ResultatAttente::data() const
{
    return PorteJSON::objet({
        {QStringLiteral("atteint"), PorteJSON::booleen(atteint)},
        {QStringLiteral("raison"), PorteJSON::texte(toRaw(raison))},
        {QStringLiteral("duree_s"), PorteJSON::reel(std::round(dureeS * 10) / 10)},
        {QStringLiteral("etat_final"), PorteJSON::texte(etatFinal)},
    });
}

namespace AttenteJuge {

std::expected<MotifCompile, MotifRefuse> compiler(const QString &motif)
{
    const QString net = motif.trimmed();
    if (net.isEmpty())
        return std::unexpected(MotifRefuse{L(QStringLiteral("Un motif est exigé pour attendre « motif »."))});
    const qsizetype longueur = net.toUcs4().size();
    if (longueur > AttenteTuning::motifMax)
        return std::unexpected(
            MotifRefuse{Lf(QStringLiteral("Motif trop long (%lld caractères, maximum %lld)."),
                           qlonglong(longueur), qlonglong(AttenteTuning::motifMax))});
    RE2::Options options;
    options.set_case_sensitive(false);
    options.set_log_errors(false);
    const QByteArray octets = net.toUtf8();
    auto compile = std::make_shared<const RE2>(re2::StringPiece(octets.constData(), size_t(octets.size())), options);
    if (!compile->ok())
        return std::unexpected(MotifRefuse{
            Lf(QStringLiteral("Motif illisible (expression régulière invalide) : « %@ »."), net)});
    return compile;
}

bool trouve(const MotifCompile &motif, const QString &texte)
{
    if (!motif)
        return false;
    const QByteArray octets = texte.toUtf8();
    return RE2::PartialMatch(re2::StringPiece(octets.constData(), size_t(octets.size())), *motif);
}

FenetreEtat activite(const ObservationAttente &o, const AttenteTuning &tuning)
{
    if (!o.vivante)
        return FenetreEtat::idle;
    std::optional<StatutExact> statut = o.statutExact;
    if (statut == StatutExact::besoinDeVous)
        return FenetreEtat::besoinDeVous;
    if (statut == StatutExact::demarre || statut == StatutExact::fini)
        return FenetreEtat::idle;
    if (statut == StatutExact::travaille) {
        if (o.calmeDepuis.value_or(0) < tuning.travailCruS)
            return FenetreEtat::travaille;
        statut.reset(); // quiet for too long: the screen says more than the status
    }
    if (o.besoinDeVous || o.ecran == FenetreEtat::besoinDeVous)
        return FenetreEtat::besoinDeVous;
    // Work on screen is work, however quiet the screen has been.
    if (o.ecran == FenetreEtat::travaille)
        return FenetreEtat::travaille;
    // A screen never seen to change (a terminal found again after a restart) has no quiet
    // time to count: a prompt at rest on it is at rest, as `etat` says.
    if (!o.calmeDepuis)
        return o.ecran.value_or(FenetreEtat::travaille);
    return *o.calmeDepuis < tuning.seuilCalmeS ? FenetreEtat::travaille : FenetreEtat::idle;
}

VerdictAttente verdict(ConditionAttente condition, const ObservationAttente &o, const MotifCompile &motif,
                       const AttenteTuning &tuning)
{
    if (!o.vivante)
        return VerdictAttente::fin(RaisonAttente::mort, condition == ConditionAttente::mort);
    switch (condition) {
    case ConditionAttente::idle:
        return activite(o, tuning) == FenetreEtat::idle ? VerdictAttente::fin(RaisonAttente::idle, true)
                                                        : VerdictAttente::enCours();
    case ConditionAttente::besoin:
        return activite(o, tuning) == FenetreEtat::besoinDeVous ? VerdictAttente::fin(RaisonAttente::besoin, true)
                                                                : VerdictAttente::enCours();
    case ConditionAttente::fini:
        return o.statutExact == StatutExact::fini && o.statutAuDebut != StatutExact::fini
                   ? VerdictAttente::fin(RaisonAttente::fini, true)
                   : VerdictAttente::enCours();
    case ConditionAttente::mort:
        return VerdictAttente::enCours();
    case ConditionAttente::motif:
        if (!motif || o.tampon.isEmpty())
            return VerdictAttente::enCours();
        return trouve(motif, o.tampon) ? VerdictAttente::fin(RaisonAttente::motif, true) : VerdictAttente::enCours();
    }
    return VerdictAttente::enCours();
}

QString etatFinal(const ObservationAttente &o, const AttenteTuning &tuning)
{
    if (!o.vivante)
        return QStringLiteral("mort");
    switch (activite(o, tuning)) {
    case FenetreEtat::travaille:
        return QStringLiteral("travaille");
    case FenetreEtat::besoinDeVous:
        return QStringLiteral("besoin");
    case FenetreEtat::idle:
        break;
    }
    return QStringLiteral("idle");
}

QString phraseEtat(const QString &etatFinal)
{
    if (etatFinal == u"travaille")
        return L(QStringLiteral("il travaille encore."));
    if (etatFinal == u"besoin")
        return L(QStringLiteral("il attend une réponse."));
    if (etatFinal == u"mort")
        return L(QStringLiteral("il n'est plus là."));
    return L(QStringLiteral("il est au repos."));
}

} // namespace AttenteJuge

QList<RegistreAttentes::Attente> RegistreAttentes::pour(const QString &session) const
{
    QList<Attente> liste;
    for (const Attente &a : m_attentes)
        if (a.session == session)
            liste.append(a);
    return liste;
}

std::optional<RegistreAttentes::Attente> RegistreAttentes::retirer(const QString &id)
{
    for (qsizetype i = 0; i < m_attentes.size(); ++i)
        if (m_attentes[i].id == id)
            return m_attentes.takeAt(i);
    return std::nullopt;
}
