#include "intents/CapacitesCatalogue.h"

#include "mcp/MCPHumanize.h"
#include "shell/Traduction.h"

#include <QMap>
#include <QVariantMap>

namespace CapacitesCatalogue {

namespace {

struct Fixe {
    const char *id;
    const char *titre;
    const char *glyphe;
    enum { toujours, cerveau, instruments, soute } quand;
    QList<const char *> exemples;
    const char *deblocage;
};

const QList<Fixe> &fixes()
{
    static const QList<Fixe> liste{
        {"mission", "Missions", "flag.fill", Fixe::cerveau,
         {"lance une mission : range le dossier Sources", "où en est la mission ?"},
         "configure un cerveau pour débloquer"},
        {"crew", "Le crew", "person.3.fill", Fixe::toujours, {"où en est le crew ?", "qu'est-ce qui bloque ?"}, nullptr},
        {"approbations", "Approbations", "hand.raised.fill", Fixe::toujours,
         {"qu'est-ce qui attend ?", "approuve tout sauf le commit"}, nullptr},
        {"memoire", "Mémoire", "brain.head.profile", Fixe::toujours,
         {"retiens que le build passe par swift build", "qu'est-ce qu'on a déjà vu là-dessus ?"}, nullptr},
        {"quotas", "Quotas", "gauge.with.needle.fill", Fixe::instruments,
         {"combien il reste ?", "quel cerveau tourne ?"}, "configure un cerveau pour débloquer"},
        {"veille", "Veille & jobs", "moon.stars.fill", Fixe::toujours,
         {"raconte la veille", "crée un job de revue toutes les 2 heures"}, nullptr},
        {"soute", "Soute", "shippingbox.fill", Fixe::soute, {"montre la soute", "montre le classeur des mesures"},
         "choisis un dossier soute pour débloquer"},
        {"web", "Web", "globe", Fixe::toujours,
         {"cherche la doc de swift-argument-parser sur internet", "va sur github"}, nullptr},
        {"instruments", "Instruments", "slider.horizontal.3", Fixe::instruments,
         {"fabrique-moi un tableau du crew", "un dashboard des issues de la semaine"},
         "configure un cerveau pour débloquer"},
        {"mainslibres", "Mains-libres", "mic.fill", Fixe::toujours, {"passe en mains-libres"}, nullptr},
    };
    return liste;
}

QString exempleDe(const QList<Section> &sections)
{
    for (const Section &s : sections)
        if (s.actif)
            return s.exemples.isEmpty() ? L(QStringLiteral("passe en mains-libres")) : s.exemples.first();
    return L(QStringLiteral("passe en mains-libres"));
}

} // namespace

QList<Section> sections(const Etat &etat)
{
    QList<Section> liste;
    for (const Fixe &f : fixes()) {
        Section s;
        s.id = QString::fromLatin1(f.id);
        s.titre = L(QString::fromUtf8(f.titre));
        s.glyphe = QString::fromLatin1(f.glyphe);
        switch (f.quand) {
        case Fixe::toujours: s.actif = true; break;
        case Fixe::cerveau: s.actif = etat.cerveau; break;
        case Fixe::instruments: s.actif = etat.instruments; break;
        case Fixe::soute: s.actif = etat.soute; break;
        }
        for (const char *e : f.exemples)
            s.exemples << L(QString::fromUtf8(e));
        if (!s.actif && f.deblocage)
            s.deblocage = L(QString::fromUtf8(f.deblocage));
        liste << s;
    }
    for (const OutilBranche &b : etat.outils) {
        Section s;
        s.id = QStringLiteral("mcp:") + b.serveur;
        s.titre = b.serveur.isEmpty() ? QString() : b.serveur.left(1).toUpper() + b.serveur.mid(1);
        s.glyphe = QStringLiteral("wrench.and.screwdriver.fill");
        s.actif = true;
        if (b.exempleGeste && !b.exempleGeste->isEmpty())
            s.exemples << b.serveur + QStringLiteral(" : ") + b.exempleGeste->toLower();
        else
            s.exemples << Lf(QStringLiteral("demande à %@"), b.serveur);
        if (!b.gestes.isEmpty())
            s.detail = b.gestes.join(QStringLiteral(" · "));
        liste << s;
    }
    return liste;
}

QList<OutilBranche> outils(const QList<MCPTool> &depuis)
{
    // QMap orders the servers by code point, upper case first.
    QMap<QString, QList<MCPTool>> groupes;
    for (const MCPTool &t : depuis)
        if (t.server != u"ledgrim")
            groupes[t.server].append(t);
    QList<OutilBranche> branches;
    for (auto it = groupes.cbegin(); it != groupes.cend(); ++it) {
        if (it->isEmpty())
            continue;
        OutilBranche b;
        b.serveur = it.key();
        for (const MCPTool &t : *it) {
            const QString titre = MCPHumanize::title(it.key() + u'.' + t.name, std::nullopt);
            if (!b.gestes.contains(titre))
                b.gestes << titre;
            if (b.gestes.size() == 8)
                break;
        }
        for (const MCPTool &t : *it)
            if (t.policy == MCPToolPolicy::read) {
                b.exempleGeste = MCPHumanize::title(it.key() + u'.' + t.name, std::nullopt);
                break;
            }
        branches << b;
    }
    return branches;
}

QString enonce(const QList<Section> &sections)
{
    QStringList titres;
    for (const Section &s : sections)
        if (s.actif)
            titres << s.titre;
    return Lf(QStringLiteral("Je gère : %@. Dites par exemple « %@ »."), titres.join(QStringLiteral(", ")),
              exempleDe(sections));
}

QString enonceIncompris(const QList<Section> &sections)
{
    return Lf(QStringLiteral("Pas compris. Dites par exemple « %@ », ou demandez-moi ce que je sais faire."),
              exempleDe(sections));
}

QVariantList pourVue(const QList<Section> &sections)
{
    QVariantList liste;
    for (const Section &s : sections)
        liste.append(QVariantMap{
            {QStringLiteral("id"), s.id},
            {QStringLiteral("titre"), s.titre},
            {QStringLiteral("glyphe"), s.glyphe},
            {QStringLiteral("actif"), s.actif},
            {QStringLiteral("exemples"), s.exemples},
            {QStringLiteral("deblocage"), s.deblocage.value_or(QString())},
            {QStringLiteral("detail"), s.detail.value_or(QString())},
        });
    return liste;
}

} // namespace CapacitesCatalogue
