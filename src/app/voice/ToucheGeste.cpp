#include "voice/ToucheGeste.h"

#include "platform/UserDefaults.h"
#include "shell/BusWx.h"
#include "shell/Traduction.h"

#include <atomic>

std::optional<ToucheGeste> ToucheGeste::decoder(const std::optional<QString> &texte)
{
    if (!texte)
        return std::nullopt;
    const QStringList pieces = texte->split(':', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    bool ok1 = false, ok2 = false;
    const qulonglong code = pieces[0].toULongLong(&ok1, 10);
    const qulonglong flags = pieces[1].toULongLong(&ok2, 10);
    // toULongLong accepts signs and spaces that a stored decimal never has.
    const auto decimal = [](const QString &p) {
        return std::all_of(p.begin(), p.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    };
    if (!ok1 || !ok2 || code > 0xFFFF || !decimal(pieces[0]) || !decimal(pieces[1]))
        return std::nullopt;
    return ToucheGeste{quint16(code), quint64(flags)};
}

QString ToucheGeste::encode() const
{
    return QString::number(keyCode) + ':' + QString::number(modificateurs);
}

const QMap<quint16, QString> &ToucheGeste::nomsModificateurs()
{
    static const QMap<quint16, QString> t{{54, "Ctrl droit"},   {55, "Ctrl gauche"}, {56, "⇧ gauche"},
                                          {60, "⇧ droit"},      {58, "Alt gauche"},  {61, "Alt droit"},
                                          {59, "Super gauche"}, {62, "Super droit"}, {57, "Verr. maj"}};
    return t;
}

const QMap<quint16, QString> &ToucheGeste::nomsSpeciaux()
{
    static const QMap<quint16, QString> t{{49, "Espace"},
                                          {36, "Entrée"},
                                          {76, "Entrée (pavé)"},
                                          {48, "Tab"},
                                          {51, "Retour arrière"},
                                          {117, "Suppr"},
                                          {53, "Échap"},
                                          {123, "←"},
                                          {124, "→"},
                                          {125, "↓"},
                                          {126, "↑"},
                                          {115, "Début"},
                                          {119, "Fin"},
                                          {116, "Page ↑"},
                                          {121, "Page ↓"},
                                          {122, "F1"},
                                          {120, "F2"},
                                          {99, "F3"},
                                          {118, "F4"},
                                          {96, "F5"},
                                          {97, "F6"},
                                          {98, "F7"},
                                          {100, "F8"},
                                          {101, "F9"},
                                          {109, "F10"},
                                          {103, "F11"},
                                          {111, "F12"},
                                          {menu, "Menu"}};
    return t;
}

const QMap<quint16, QString> &ToucheGeste::nomsCaracteres()
{
    static const QMap<quint16, QString> t{
        {0, "A"},   {1, "S"},  {2, "D"},  {3, "F"},  {4, "H"},  {5, "G"},  {6, "Z"},  {7, "X"},
        {8, "C"},   {9, "V"},  {11, "B"}, {12, "Q"}, {13, "W"}, {14, "E"}, {15, "R"}, {16, "Y"},
        {17, "T"},  {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {22, "6"}, {23, "5"}, {24, "="},
        {25, "9"},  {26, "7"}, {27, "-"}, {28, "8"}, {29, "0"}, {30, "]"}, {31, "O"}, {32, "U"},
        {33, "["},  {34, "I"}, {35, "P"}, {37, "L"}, {38, "J"}, {39, "'"}, {40, "K"}, {41, ";"},
        {42, "\\"}, {43, ","}, {44, "/"}, {45, "N"}, {46, "M"}, {47, "."}, {50, "`"}};
    return t;
}

namespace {
std::atomic_bool s_altGr{false};
} // namespace

void ToucheGeste::poserAltGr(bool altGrSurAltDroit)
{
    if (s_altGr.exchange(altGrSurAltDroit) != altGrSurAltDroit)
        ToucheVoix::signalerChangement();
}

bool ToucheGeste::altGr()
{
    return s_altGr;
}

ToucheGeste ToucheGeste::parDefaut(GesteVoix g)
{
    return parDefaut(g, s_altGr);
}

ToucheGeste ToucheGeste::parDefaut(GesteVoix g, bool altGrSurAltDroit)
{
    switch (g) {
    case GesteVoix::commande:
        return altGrSurAltDroit ? ToucheGeste{menu, 0} : ToucheGeste{61, option};
    case GesteVoix::dictee:
        return {54, command};
    case GesteVoix::conversation:
        return {62, control};
    }
    return {};
}

QString ToucheGeste::libelle() const
{
    if (keyCode == nonAssignee)
        return L("Non assignée");
    // The names are French in the tables; the label is in the interface language.
    if (const auto it = nomsModificateurs().find(keyCode); it != nomsModificateurs().end())
        return L(*it);
    QStringList prefixe;
    if (modificateurs & command)
        prefixe << "Ctrl";
    if (modificateurs & control)
        prefixe << "Super";
    if (modificateurs & option)
        prefixe << "Alt";
    if (modificateurs & shift)
        prefixe << "⇧";
    QString nom = L(nomsSpeciaux().value(keyCode));
    if (nom.isEmpty())
        nom = nomsCaracteres().value(keyCode);
    if (nom.isEmpty())
        nom = Lf("touche %lld", qlonglong(keyCode));
    return prefixe.isEmpty() ? nom : prefixe.join('+') + '+' + nom;
}

namespace GesteVoixTexte {

QString brut(GesteVoix g)
{
    switch (g) {
    case GesteVoix::dictee:
        return QStringLiteral("dictee");
    case GesteVoix::conversation:
        return QStringLiteral("conversation");
    case GesteVoix::commande:
        break;
    }
    return QStringLiteral("commande");
}

QString titre(GesteVoix g)
{
    switch (g) {
    case GesteVoix::dictee:
        return L("Dictée");
    case GesteVoix::conversation:
        return L("Conversation");
    case GesteVoix::commande:
        break;
    }
    return L("Commande vocale");
}

} // namespace GesteVoixTexte

namespace ValidationTouche {

const QList<Reserve> &reserves()
{
    static const QList<Reserve> liste = [] {
        constexpr quint64 c = ToucheGeste::command, cs = ToucheGeste::command | ToucheGeste::shift;
        QList<Reserve> l{
            {{53, 0}, "Échap — l'annuleur universel"},
            {{40, c}, "Ctrl+K — la surface de commande"},
            {{37, c}, "Ctrl+L — Ranger"},
            {{37, cs}, "Ctrl+⇧+L — la Volière"},
            {{3, c}, "Ctrl+F — la longue-vue"},
            {{3, 0}, "F — le coup d'œil sur les résumés (maintenu)"},
            {{44, c}, "Ctrl+/ — le guide"},
            {{43, c}, "Ctrl+, — les réglages"},
            {{17, c}, "Ctrl+T — un nouveau terminal"},
            {{2, c}, "Ctrl+D — dupliquer"},
            {{13, c}, "Ctrl+W — fermer le nœud au regard"},
            {{24, c}, "Ctrl+= — zoom avant"},
            {{27, c}, "Ctrl+- — zoom arrière"},
            {{33, c}, "Ctrl+[ — reculer dans la chaîne"},
            {{30, c}, "Ctrl+] — avancer dans la chaîne"},
            {{29, c}, "Ctrl+0 — tout voir"},
            {{40, cs}, "Ctrl+⇧+K — la surface de commande, depuis un terminal"},
            {{1, cs}, "Ctrl+⇧+S — le Stage"},
            {{31, cs}, "Ctrl+⇧+O — toutes les scènes"},
            {{48, cs}, "Ctrl+⇧+Tab — la scène suivante"},
            {{5, cs}, "Ctrl+⇧+G — l'aimant de grille"},
            {{14, cs}, "Ctrl+⇧+E — ouvrir .env"},
            {{46, cs}, "Ctrl+⇧+M — ouvrir mcp.json"},
            {{15, cs}, "Ctrl+⇧+R — recharger les connexions"},
            {{6, c}, "Ctrl+Z — annuler"},
            {{6, cs}, "Ctrl+⇧+Z — rétablir"},
            {{8, c}, "Ctrl+C — copier"},
            {{9, c}, "Ctrl+V — coller"},
            {{0, c}, "Ctrl+A — tout sélectionner"},
            {{7, c}, "Ctrl+X — couper"},
        };
        const quint16 chiffres[] = {18, 19, 20, 21, 23, 22, 26, 28, 25};
        for (int d = 1; d <= 9; ++d)
            l.append({{chiffres[d - 1], c}, QStringLiteral("Ctrl+%1 — aller au nœud %1").arg(d)});
        return l;
    }();
    return liste;
}

VerdictTouche valider(const ToucheGeste &candidat, GesteVoix pour, const QMap<GesteVoix, ToucheGeste> &autres)
{
    using G = VerdictTouche::Genre;
    if (candidat.keyCode == ToucheGeste::nonAssignee)
        return {G::valide, {}};
    if (candidat.keyCode == 53)
        return {G::interdite, L("Échap annule ce qui est en cours — cette touche ne se réassigne pas.")};
    for (const Reserve &r : reserves())
        if (r.touche == candidat)
            return {G::interdite, Lf("Déjà pris : %@.", r.quoi)};
    for (auto it = autres.cbegin(); it != autres.cend(); ++it)
        if (it.key() != pour && it->keyCode != ToucheGeste::nonAssignee && *it == candidat)
            return {G::interdite, Lf("Cette touche sert déjà à « %@ ».", GesteVoixTexte::titre(it.key()))};
    if (!(candidat.modificateurs & ToucheGeste::command) &&
        !ToucheGeste::nomsModificateurs().contains(candidat.keyCode) &&
        !ToucheGeste::sansUsageAuClavier(candidat.keyCode))
        return {G::avertissement,
                L("Sans Ctrl, cette touche revient au terminal quand un agent tient le clavier.")};
    return {G::valide, {}};
}

} // namespace ValidationTouche

namespace ToucheVoix {

namespace {
std::optional<ToucheGeste> enregistree(GesteVoix g)
{
    const QVariant v = UserDefaults::ouvrir()->value("toucheVoix." + GesteVoixTexte::brut(g));
    return v.typeId() == QMetaType::QString ? ToucheGeste::decoder(v.toString()) : std::nullopt;
}
} // namespace

ToucheGeste touche(GesteVoix g)
{
    return enregistree(g).value_or(ToucheGeste::parDefaut(g));
}

bool choisie(GesteVoix g)
{
    return enregistree(g).has_value();
}

std::optional<GesteVoix> geste(quint16 keyCode, quint64 modificateurs)
{
    const bool toucheModificatrice = ToucheGeste::nomsModificateurs().contains(keyCode);
    for (GesteVoix g : {GesteVoix::commande, GesteVoix::dictee, GesteVoix::conversation}) {
        const ToucheGeste t = touche(g);
        if (t.keyCode != ToucheGeste::nonAssignee && t.keyCode == keyCode &&
            (toucheModificatrice || t.modificateurs == modificateurs))
            return g;
    }
    return std::nullopt;
}

namespace {
const QString changementTouches = QStringLiteral("wx.touchesVoix");
} // namespace

void signalerChangement()
{
    BusWx::instance().poster(changementTouches);
}

void quandChange(const QObject *contexte, std::function<void()> reaction)
{
    BusWx::observer(changementTouches, contexte,
                    [reaction = std::move(reaction)](const QVariant &) { reaction(); });
}

} // namespace ToucheVoix
