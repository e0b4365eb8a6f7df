#include "settings/ModeleRaccourcis.h"

#include "mainwindow/Appeaux.h"
#include "mainwindow/SurfaceStore.h"
#include "shell/Traduction.h"
#include "voice/ToucheGeste.h"

#include <QVariantMap>

namespace Raccourcis {

QList<Rangee> rangeesVoix()
{
    QList<Rangee> rangees;
    for (GesteVoix g : {GesteVoix::commande, GesteVoix::dictee, GesteVoix::conversation}) {
        const ToucheGeste t = ToucheVoix::touche(g);
        if (t.keyCode != ToucheGeste::nonAssignee)
            rangees.append({t.libelle(), GesteVoixTexte::titre(g)});
    }
    return rangees;
}

QList<Groupe> groupes()
{
    QList<Groupe> liste;
    if (const QList<Rangee> voix = rangeesVoix(); !voix.isEmpty())
        liste.append({L(QStringLiteral("LA VOIX")), voix});
    for (const QString &nom : Appeaux::groupesRaccourcis()) {
        Groupe g{L(nom), {}};
        for (const Appeaux::Raccourci &r : Appeaux::raccourcis())
            if (r.groupe == nom)
                g.rangees.append({ToucheAffichee::texte(r.touche), L(r.action)});
        liste.append(g);
    }
    return liste;
}

QList<Piece> decouper(const QString &touche)
{
    // The modifiers as the key texts here write them, each ending at its "+", and the symbols
    // some labels still use.
    static const QStringList modificateurs{QStringLiteral("Ctrl+"), QStringLiteral("Alt+"), QStringLiteral("Shift+"),
                                           QStringLiteral("Super+"), QStringLiteral("⇧+")};
    static const QString symboles = QStringLiteral("⌘⇧⌃⌥");
    QList<Piece> pieces;
    for (QString reste : touche.split(u' ', Qt::SkipEmptyParts)) {
        while (!reste.isEmpty()) {
            const auto m = std::find_if(modificateurs.cbegin(), modificateurs.cend(),
                                        [&](const QString &p) { return reste.startsWith(p); });
            if (m != modificateurs.cend()) {
                pieces.append({true, m->chopped(1)});
                reste.remove(0, m->size());
            } else if (symboles.contains(reste.front())) {
                pieces.append({true, reste.left(1)});
                reste.remove(0, 1);
            } else {
                pieces.append({!reste.startsWith(u'('), reste});
                break;
            }
        }
    }
    return pieces;
}

} // namespace Raccourcis

ModeleRaccourcis::ModeleRaccourcis(QObject *parent) : QObject(parent)
{
    for (const Raccourcis::Groupe &g : Raccourcis::groupes()) {
        QVariantList rangees;
        for (const Raccourcis::Rangee &r : g.rangees) {
            QVariantList pieces;
            for (const Raccourcis::Piece &p : Raccourcis::decouper(r.touche))
                pieces.append(QVariantMap{{QStringLiteral("cap"), p.cap}, {QStringLiteral("texte"), p.texte}});
            rangees.append(QVariantMap{{QStringLiteral("touche"), r.touche},
                                       {QStringLiteral("action"), r.action},
                                       {QStringLiteral("pieces"), pieces},
                                       {QStringLiteral("accessible"), Lf(QStringLiteral("%@ — %@"), r.touche, r.action)}});
        }
        m_groupes.append(QVariantMap{{QStringLiteral("titre"), g.titre}, {QStringLiteral("rangees"), rangees}});
    }
}
