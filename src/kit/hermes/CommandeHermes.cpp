#include "kit/hermes/CommandeHermes.h"

#include "kit/hermes/MetaHermes.h"
#include "kit/ssh/CommandeSSH.h"
#include "kit/texte/Pliage.h"

namespace CommandeDistante {

QString envelopper(const QString &commande)
{
    return QStringLiteral("sh -c ") + CommandeSSH::guillemeter(prefixePATH + u' ' + commande);
}

} // namespace CommandeDistante

namespace CommandeHermes {

namespace {

using CommandeSSH::guillemeter;

// A temporary file of a fixed name could be planted by another user of the host: without
// mktemp the script reports it and stops.
const QString fichierTemporaire =
    QStringLiteral("E=$(mktemp 2>/dev/null) || { printf \"__HARLUNE__ec=1;sid=;err=mktemp impossible\\n\"; exit 0; }");

// Finds the executable, or reports code 127 with the host's name and stops.
QString recherche()
{
    QStringList candidats;
    for (const QString &c : candidatsHermes)
        candidats << u'"' + c + u'"';
    return QStringList{
        QStringLiteral("H="),
        QStringLiteral("for c in ") + candidats.join(u' ') + QStringLiteral("; do"),
        QStringLiteral("[ -x \"$c\" ] && H=\"$c\" && break"),
        QStringLiteral("done"),
        QStringLiteral("[ -n \"$H\" ] || H=$(command -v hermes 2>/dev/null)"),
        QStringLiteral(
            "[ -n \"$H\" ] || { printf \"__HARLUNE__ec=127;sid=;err=hermes introuvable sur %s\\n\" "
            "\"$(uname -n)\"; exit 0; }"),
        QStringLiteral("A="),
        QStringLiteral(
            "[ \"$(uname -s)\" = Darwin ] && command -v arch >/dev/null 2>&1 && A=\"arch -arm64\""),
    }
        .join(u'\n');
}

// One hermes run: its output flows through, its error output feeds the sentinel.
QString tour(const QString &arguments, const QString &sid)
{
    return QStringList{
        fichierTemporaire,
        QStringLiteral("$A \"$H\" ") + arguments + QStringLiteral(" 2>\"$E\""),
        QStringLiteral("c=$?"),
        QStringLiteral("s=$(grep -m1 \"^session_id:\" \"$E\" 2>/dev/null | sed \"s/^session_id:[ ]*//\")"),
        QStringLiteral("e=$(grep -v \"^session_id:\" \"$E\" 2>/dev/null | tail -n 4 | tr \"\\n\" \"|\")"),
        QStringLiteral("rm -f \"$E\""),
        QStringLiteral("printf \"__HARLUNE__ec=%s;sid=%s;err=%s\\n\" \"$c\" \"") + sid +
            QStringLiteral("\" \"$e\""),
    }
        .join(u'\n');
}

QString unTour(const QString &arguments)
{
    return CommandeDistante::envelopper(
        QStringList{recherche(), tour(arguments, QStringLiteral("$s")), QStringLiteral("exit 0")}.join(u'\n'));
}

} // namespace

QString ouvrirFilNeuf(const QString &texte)
{
    return unTour(QStringLiteral("chat -Q -q ") + guillemeter(texte));
}

QString reprendreParId(const QString &texte, const QString &sid)
{
    return unTour(QStringLiteral("chat -Q -r ") + guillemeter(sid) + QStringLiteral(" -q ") + guillemeter(texte));
}

QString distanteAvecMeta(const QString &texte, const QString &conversation)
{
    return unTour(QStringLiteral("chat -Q --continue ") + guillemeter(conversation) + QStringLiteral(" -q ") +
                  guillemeter(texte));
}

QString listerSessions(int limite, const QString &source)
{
    return unTour(QStringLiteral("sessions list --source ") + guillemeter(source) + QStringLiteral(" --limit ") +
                  QString::number(std::max(limite, 1)));
}

QString exporterSession(const QString &sid)
{
    return unTour(QStringLiteral("sessions export --session-id ") + guillemeter(sid) +
                  QStringLiteral(" --format jsonl -"));
}

QString supprimerSession(const QString &sid)
{
    return unTour(QStringLiteral("sessions delete ") + guillemeter(sid) + QStringLiteral(" --yes"));
}

QString creerEtBaptiser(const QString &texte, const QString &conversation)
{
    return CommandeDistante::envelopper(QStringList{
        recherche(),
        tour(QStringLiteral("chat -Q -q ") + guillemeter(texte), QStringLiteral("$s")),
        QStringLiteral("S1=\"$s\""),
        QStringLiteral("[ \"$c\" = 0 ] && [ -n \"$S1\" ] || exit 0"),
        tour(QStringLiteral("sessions rename \"$S1\" ") + guillemeter(conversation), QStringLiteral("$S1")),
        QStringLiteral("exit 0"),
    }
                                            .join(u'\n'));
}

QString nommerParHermes(const QString &sid)
{
    const QString q = guillemeter(sid);
    const QString renommer = QStringLiteral("$A \"$H\" sessions rename ") + q + QStringLiteral(" \"$T\" 2>&1");
    return CommandeDistante::envelopper(QStringList{
        recherche(),
        // A refused request prints its refusal, which is no title.
        QStringLiteral("O=$($A \"$H\" chat -Q -r ") + q + QStringLiteral(" -q ") + guillemeter(consigneTitre) +
            QStringLiteral(" 2>/dev/null) || { printf \"__HARLUNE__ec=1;sid=;err=titre refusé\\n\"; exit 0; }"),
        QStringLiteral("T=$(printf \"%s\\n\" \"$O\" | grep -v \"^session_id:\" | tr -d '\"' | tail -n 1)"),
        QStringLiteral("T=$(printf \"%s\" \"$T\" | sed \"s/^[[:space:]]*//; s/[[:space:]]*$//\")"),
        QStringLiteral("[ -n \"$T\" ] || { printf \"__HARLUNE__ec=1;sid=;err=titre vide\\n\"; exit 0; }"),
        QStringLiteral("R=$(") + renommer + u')',
        QStringLiteral("case \"$R\" in"),
        u'*' + guillemeter(MetaHermes::titreDejaPris) + QStringLiteral("*)"),
        QStringLiteral("T=\"$T $(printf \"%s\" ") + q + QStringLiteral(" | tail -c 7)\""),
        QStringLiteral("R=$(") + renommer + QStringLiteral(");;"),
        QStringLiteral("esac"),
        QStringLiteral("case \"$R\" in"),
        u'*' + guillemeter(MetaHermes::titrePose) + QStringLiteral("*)"),
        QStringLiteral("printf \"__HARLUNE__ec=0;sid=;err=\\n\""),
        QStringLiteral("printf \"%s\\n\" \"$T\";;"),
        QStringLiteral("*)"),
        QStringLiteral("printf \"__HARLUNE__ec=1;sid=;err=%s\\n\" \"$R\";;"),
        QStringLiteral("esac"),
        QStringLiteral("exit 0"),
    }
                                            .join(u'\n'));
}

QString corpsSentinelle(const QString &commande)
{
    return CommandeDistante::envelopper(QStringList{
        fichierTemporaire,
        QStringLiteral("sh -c ") + guillemeter(commande) + QStringLiteral(" 2>\"$E\""),
        QStringLiteral("c=$?"),
        QStringLiteral("e=$(tail -n 4 \"$E\" 2>/dev/null | tr \"\\n\" \"|\")"),
        QStringLiteral("rm -f \"$E\""),
        QStringLiteral("printf \"__HARLUNE__ec=%s;sid=;err=%s\\n\" \"$c\" \"$e\""),
        QStringLiteral("exit 0"),
    }
                                            .join(u'\n'));
}

QString distante(const QString &texte, const QString &conversation)
{
    return CommandeDistante::envelopper(QStringLiteral("hermes chat -Q --continue ") + guillemeter(conversation) +
                                        QStringLiteral(" -q ") + guillemeter(texte));
}

QString reponse(const QString &brute)
{
    QStringList gardees;
    for (const QString &ligne : brute.split(u'\n'))
        if (!Pliage::rognerEspacesTabs(ligne).startsWith(QLatin1String("session_id:")))
            gardees << ligne;
    // Blanks and line breaks only, as hermes prints them.
    const QString joint = gardees.join(u'\n');
    auto blanc = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    qsizetype debut = 0, fin = joint.size();
    while (debut < fin && blanc(joint.at(debut)))
        ++debut;
    while (fin > debut && blanc(joint.at(fin - 1)))
        --fin;
    return joint.mid(debut, fin - debut);
}

QString conversationChoisie(const std::optional<QString> &surcharge)
{
    const QString nom = surcharge ? surcharge->trimmed() : QString();
    return nom.isEmpty() ? conversation : nom;
}

} // namespace CommandeHermes
