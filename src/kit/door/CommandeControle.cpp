#include "kit/door/CommandeControle.h"

#include "kit/socle/Verbes.h"
#include "kit/texte/Pliage.h"
#include "kit/voice/RealtimeFrame.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>

namespace {

QStringList listeTextes(const QString &nom, const QJsonObject &args)
{
    const QJsonValue valeur = args.value(nom);
    QStringList brutes;
    if (valeur.isArray()) {
        for (const QJsonValue &element : valeur.toArray()) {
            if (element.isString())
                brutes.append(element.toString());
        }
    } else if (valeur.isString()) {
        brutes.append(valeur.toString());
    }
    static const QRegularExpression separateurs(QStringLiteral("[,;\\n]"));
    QStringList pieces;
    for (const QString &brute : brutes) {
        for (const QString &piece : brute.split(separateurs)) {
            const QString rognee = piece.trimmed();
            if (!rognee.isEmpty())
                pieces.append(rognee);
        }
    }
    return pieces;
}

qint64 entier(const QString &nom, const QJsonObject &args, qint64 defaut)
{
    const QJsonValue valeur = args.value(nom);
    if (valeur.isBool())
        return valeur.toBool() ? 1 : 0;
    if (valeur.isDouble()) {
        const QCborValue nombre = QCborValue::fromJsonValue(valeur);
        if (nombre.isInteger())
            return nombre.toInteger();
        const double partieEntiere = std::trunc(nombre.toDouble());
        // 2^63 itself does not fit; every double below it does.
        constexpr double limite = 9223372036854775808.0;
        if (std::isfinite(partieEntiere) && partieEntiere >= -limite && partieEntiere < limite)
            return static_cast<qint64>(partieEntiere);
        return defaut;
    }
    if (valeur.isString())
        return CommandeControle::entierDecimal(Pliage::rognerEspaces(valeur.toString())).value_or(defaut);
    return defaut;
}

using CC = CommandeControle;

// The request's members, read on first use: the verbs asked most often (etat) read none,
// and the door would otherwise write and parse their text again for nothing.
class Arguments {
public:
    explicit Arguments(const std::function<QString()> &texte) : m_texte(texte) {}

    const QJsonObject &objet()
    {
        if (!m_lu) {
            m_objet = RealtimeFrame::objet(m_texte());
            m_lu = true;
        }
        return m_objet;
    }

private:
    const std::function<QString()> &m_texte;
    QJsonObject m_objet;
    bool m_lu = false;
};

CC::Cas decoderCas(const QString &verbe, Arguments &args)
{
    const auto texte = [&](const char *nom) {
        return RealtimeFrame::texte(QString::fromLatin1(nom), args.objet());
    };
    const auto booleen = [&](const char *nom, bool defaut) {
        return RealtimeFrame::booleen(QString::fromLatin1(nom), args.objet(), defaut);
    };
    const auto nombre = [&](const char *nom, qint64 defaut) {
        return entier(QString::fromLatin1(nom), args.objet(), defaut);
    };
    const auto liste = [&](const char *nom) { return listeTextes(QString::fromLatin1(nom), args.objet()); };
    const auto texteOu = [&](const char *nom, const char *repli) {
        const QString t = texte(nom);
        return t.isEmpty() ? texte(repli) : t;
    };

    if (verbe == u"etat")
        return CC::Etat{};
    if (verbe == u"taches")
        return CC::Taches{};
    if (verbe == u"focus")
        return CC::Focus{texte("cible")};
    if (verbe == u"fermer")
        return CC::Fermer{texteOu("cible", "target")};
    if (verbe == u"fermer_tout")
        return CC::FermerTout{(liste("sauf") + liste("except")).join(QStringLiteral(", "))};
    if (verbe == u"aller_scene")
        return CC::AllerScene{texte("nom")};
    if (verbe == u"dicter")
        return CC::Dicter{texte("agent"), texte("texte"), booleen("valider", true)};
    if (verbe == u"ouvrir_agent")
        return CC::OuvrirAgent{texte("cli"), texte("dossier"), texte("hote")};
    if (verbe == u"ouvrir_web")
        return CC::OuvrirWeb{texte("cible"), booleen("externe", false)};
    if (verbe == u"lire")
        return CC::Lire{texte("agent")};
    if (verbe == u"resumer")
        return CC::Resumer{texte("agent")};
    if (verbe == u"relancer_agent")
        return CC::RelancerAgent{texte("agent")};
    if (verbe == u"retiens") {
        const QString portee = texte("portee");
        return CC::Retiens{texte("texte"), portee.isEmpty() ? QStringLiteral("canvas") : portee};
    }
    if (verbe == u"rappelle")
        return CC::Rappelle{texte("requete"), nombre("limite", 5)};
    if (verbe == u"commande")
        return CC::Commande{texte("texte")};
    if (verbe == u"postit")
        return CC::Postit{texte("texte")};
    if (verbe == u"pondre_agent")
        return CC::PondreAgent{texte("cli"), texte("prompt"), texte("verify"), texte("nom"), nombre("nombre", 1)};
    if (verbe == u"souffler")
        return CC::Souffler{texte("agent"), texte("texte")};
    if (verbe == u"lire_terminal")
        return CC::LireTerminal{texte("agent"), booleen("depuis_prompt", false)};
    if (verbe == u"shell")
        return CC::Shell{texte("commande"), texte("cible")};
    if (verbe == u"capture")
        return CC::Capture{texte("cible"), texte("chemin"), booleen("inline", false)};
    if (verbe == u"capture_web")
        return CC::CaptureWeb{texte("chemin"), booleen("inline", false)};
    if (verbe == u"diffuser")
        return CC::Diffuser{texte("texte"), booleen("scene_seulement", false)};
    if (verbe == u"fini")
        return CC::Fini{texte("agent"), texte("note")};
    if (verbe == u"bloque")
        return CC::Bloque{texte("agent"), texte("raison")};
    if (verbe == u"nommer_zone")
        return CC::NommerZone{texte("nom"), texte("cible")};
    if (verbe == u"script")
        return CC::Script{texte("genre"), texte("dossier")};
    if (verbe == u"ouvrir_chat")
        return CC::OuvrirChat{texte("hote"), texte("texte")};
    if (verbe == u"message_chat")
        return CC::MessageChat{texte("texte"), texte("cible")};
    if (verbe == u"attendre")
        return CC::Attendre{texte("agent"), texte("jusqu_a"), texte("motif"), nombre("timeout_s", 0)};
    if (verbe == u"envoyer_touches")
        return CC::EnvoyerTouches{texte("agent"), texte("touches")};
    if (verbe == u"ranger")
        return CC::Ranger{texte("plan"), texteOu("vedette", "cible")};
    if (verbe == u"nommage") {
        const QStringList noms = liste("noms");
        return CC::Nommage{noms.isEmpty() ? liste("call_signs") : noms};
    }
    return CC::Inconnue{};
}

} // namespace

QString CommandeControle::normaliserAction(const QString &action)
{
    return action.trimmed().toLower().replace(u'-', u'_');
}

QString CommandeControle::canonique(const QString &action)
{
    const QString normale = normaliserAction(action);
    return aliasEN().value(normale, normale);
}

const QMap<QString, QString> &CommandeControle::aliasEN()
{
    static const QMap<QString, QString> alias = [] {
        QMap<QString, QString> m;
        for (const auto &[anglais, verbe] : SocleVerbes::aliasAnglais())
            m.insert(QString::fromLatin1(anglais), QString::fromLatin1(verbe));
        return m;
    }();
    return alias;
}

CommandeControle CommandeControle::decoder(const QString &action, const QString &argsJSON)
{
    return decoder(action, std::function<QString()>([&argsJSON] { return argsJSON; }));
}

CommandeControle CommandeControle::decoder(const QString &action, const std::function<QString()> &argsJSON)
{
    // Parsed once for every member the verb reads.
    Arguments args(argsJSON);
    Cas cas = decoderCas(canonique(action), args);
    if (std::holds_alternative<Inconnue>(cas))
        cas = Inconnue{action.trimmed()};
    return {std::move(cas)};
}

QStringList CommandeControle::listeTextes(const QString &nom, const QString &argsJSON)
{
    return ::listeTextes(nom, RealtimeFrame::objet(argsJSON));
}

std::optional<qint64> CommandeControle::entierDecimal(const QString &texte)
{
    return SocleVerbes::entierDecimal(texte.toStdString());
}

qint64 CommandeControle::entier(const QString &nom, const QString &argsJSON, qint64 defaut)
{
    return ::entier(nom, RealtimeFrame::objet(argsJSON), defaut);
}
