#include "voicecost/JournalVoixRealtime.h"

#include "kit/texte/Graphemes.h"
#include "kit/voice/ContratVoix.h"
#include "kit/voice/RealtimeProvider.h"
#include "platform/StateDirectory.h"
#include "shell/Traduction.h"
#include "voicecost/AjoutLigne.h"
#include "voicecost/MetriquesVoix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QStringDecoder>
#include <QUuid>

#include <cmath>

namespace {

std::function<QDateTime()> &horloge()
{
    static std::function<QDateTime()> h = [] { return QDateTime::currentDateTimeUtc(); };
    return h;
}

QString dialecteBrut(DialecteRealtime d)
{
    switch (d) {
    case DialecteRealtime::openai:
        return QStringLiteral("openai");
    case DialecteRealtime::xai:
        return QStringLiteral("xai");
    case DialecteRealtime::live:
        return QStringLiteral("live");
    }
    return QStringLiteral("openai");
}

} // namespace

JournalVoixRealtime::JournalVoixRealtime(QString u, QString s, QDateTime d)
    : url(std::move(u)), session(std::move(s)), debut(std::move(d))
{
}

void JournalVoixRealtime::setHorloge(std::function<QDateTime()> maintenant) { horloge() = std::move(maintenant); }

bool JournalVoixRealtime::verbeux()
{
    static const bool v = DebugVoix::actif(QProcessEnvironment::systemEnvironment());
    return v;
}

std::unique_ptr<JournalVoixRealtime> JournalVoixRealtime::ouvrir(bool actif)
{
    if (!actif)
        return nullptr;
    const QString dossier = StateDirectory::url();
    if (!QDir().mkpath(dossier))
        return nullptr;
    const QString url = QDir(dossier).filePath(QStringLiteral("voix-realtime.jsonl"));
    const QFileInfo info(url);
    if (info.exists() && info.size() > 2'000'000) {
        QFile::remove(url + QStringLiteral(".old"));
        QFile::rename(url, url + QStringLiteral(".old"));
    }
    const QString session = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
    return std::make_unique<JournalVoixRealtime>(url, session, horloge()());
}

void JournalVoixRealtime::ecrire(QJsonObject e)
{
    e.insert(QStringLiteral("t"), AjoutLigne::horodatage(horloge()()));
    e.insert(QStringLiteral("session"), session);
    AjoutLigne::ajouter(url, AjoutLigne::json(e));
}

void JournalVoixRealtime::connexion(const RealtimeProvider &provider, const QString &model, const QString &voice,
                                    const ContratVoix &contrat)
{
    QJsonArray outils;
    for (const OutilVoix &o : contrat.outils)
        outils.append(o.nom);
    ecrire({{"evt", "connexion"},
            {"fournisseur", provider.id},
            {"dialecte", dialecteBrut(provider.dialecte)},
            {"modele", model},
            {"voix", voice},
            {"outils", outils},
            {"instructions_caracteres", qint64(Graphemes::compter(contrat.instructions))}});
}

void JournalVoixRealtime::appel(const QString &nom, const QString &argsJSON, const QString &callID)
{
    ecrire({{"evt", "appel"}, {"outil", nom}, {"args", argsJSON}, {"call_id", callID}});
}

void JournalVoixRealtime::sortie(const QString &callID, const QString &texte)
{
    ecrire({{"evt", "sortie"}, {"call_id", callID}, {"texte", AjoutLigne::couper(texte)}});
}

void JournalVoixRealtime::erreur(const QString &message)
{
    ecrire({{"evt", "erreur"}, {"message", AjoutLigne::couper(message)}});
}

void JournalVoixRealtime::fin(const QString &raison, const QString &cout)
{
    const double s = double(debut.msecsTo(horloge()())) / 1000.0;
    ecrire({{"evt", "fin"}, {"raison", raison}, {"cout", cout}, {"secondes", qint64(std::llround(s))}});
}

void JournalVoixRealtime::annonce(const QString &texte, DialecteRealtime dialecte, const QString &role)
{
    ecrire({{"evt", "annonce"}, {"dialecte", dialecteBrut(dialecte)}, {"role", role},
            {"texte", AjoutLigne::couper(texte)}});
}

void JournalVoixRealtime::usage(const UsageTourVoix &u)
{
    ecrire({{"evt", "usage"}, {"in", u.entree}, {"out", u.sortie}, {"cached", u.cache}});
}

void JournalVoixRealtime::metriques(const MetriquesVoix &m, double dureeSecondes)
{
    QJsonObject e = m.champs();
    e.insert(QStringLiteral("evt"), QStringLiteral("metriques"));
    e.insert(QStringLiteral("duree"), qint64(std::llround(std::max(dureeSecondes, 0.0))));
    e.insert(QStringLiteral("ligne"), m.ligne(dureeSecondes));
    ecrire(e);
}

void JournalVoixRealtime::brut(const QString &trame)
{
    ecrire({{"evt", "trame"}, {"brut", AjoutLigne::couper(trame, 1200)}});
}

QString JournalVoixRealtime::chemin()
{
    return QDir(StateDirectory::url()).filePath(QStringLiteral("voix-realtime.jsonl"));
}

EtatJournalVoix JournalVoixRealtime::etat(const QString &url)
{
    QFile f(url);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray octets = f.readAll();
    return {true, octets.size(), octets.count('\n')};
}

std::optional<QString> JournalVoixRealtime::pourLePressePapiers(const QString &url)
{
    QFile f(url);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texte = utf8.decode(f.readAll());
    if (utf8.hasError() || texte.trimmed().isEmpty())
        return std::nullopt;
    return DiagnosticJournalVoix::pourLePressePapiers(texte, 120'000);
}

void JournalVoixRealtime::vider(const QString &url)
{
    QFile::remove(url);
    QFile::remove(url + QStringLiteral(".old"));
}

QString DiagnosticJournalVoix::pourLePressePapiers(const QString &texte, int max)
{
    const QStringList lignes = texte.split(u'\n', Qt::SkipEmptyParts);
    qsizetype total = 0;
    qsizetype premier = lignes.size();
    for (qsizetype i = lignes.size() - 1; i >= 0; --i) {
        const qsizetype avec = total + Graphemes::compter(lignes.at(i)) + 1;
        if (avec > max && i != lignes.size() - 1)
            break;
        total = avec;
        premier = i;
    }
    const QString garde = lignes.mid(premier).join(u'\n');
    if (premier == 0)
        return garde;
    return Lf(QStringLiteral("… (journal tronqué : %d événements plus anciens écartés)"), int(premier)) + u'\n' +
           garde;
}

QString DiagnosticJournalVoix::poids(qint64 octets)
{
    if (octets < 1000)
        return Lf(QStringLiteral("%d o"), int(octets));
    if (octets >= 1'000'000)
        return Lf(QStringLiteral("%.1f Mo"), double(octets) / 1'000'000.0);
    return Lf(QStringLiteral("%d Ko"), int((octets + 500) / 1000));
}

QString DiagnosticJournalVoix::resume(const EtatJournalVoix &etat)
{
    const QString nom = QStringLiteral("voix-realtime.jsonl");
    if (etat.existe && etat.lignes > 0)
        return Lf(QStringLiteral("%@ — %d événements, %@."), nom, int(etat.lignes), poids(etat.octets));
    return Lf(QStringLiteral("%@ — aucun journal pour l'instant (il s'écrit en mode temps réel)."), nom);
}
