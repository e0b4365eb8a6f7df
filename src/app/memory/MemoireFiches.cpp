#include "memory/MemoireFiches.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "memory/FichierTexte.h"
#include "memory/KnowledgeSelect.h"
#include "memory/MarkdownKnowledge.h"
#include "memory/Memoire.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace MemoireFiches {

namespace {

constexpr auto commentaire = "# Harlune — mémoire et état locaux du projet";

QStringList notesMd(const QString &racine)
{
    const QDir d(dossier(racine));
    if (!d.exists())
        return {};
    QStringList noms;
    for (const QString &nom :
         d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort))
        if (QFileInfo(nom).suffix() == u"md")
            noms.append(nom);
    return noms;
}

} // namespace

QString dossier(const QString &racine)
{
    return QDir(racine).filePath(QStringLiteral(".harlune/memoire"));
}

QString jourISO(const QDateTime &date)
{
    return date.toUTC().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString amorceDuTexte(const QString &texte, int maximum)
{
    QString amorce;
    for (const QString &mot : KnowledgeSelect::mots(texte)) {
        // Lengths in characters: a letter outside the basic plane is two UTF-16 units.
        if (amorce.isEmpty()) {
            amorce = Graphemes::debut(mot, maximum);
            continue;
        }
        if (Graphemes::compter(amorce) + 1 + Graphemes::compter(mot) > maximum)
            break;
        amorce += u'-' + mot;
    }
    return amorce;
}

QString nomFichier(const QString &texte, const QDateTime &date, const QSet<QString> &existants)
{
    QString base = jourISO(date);
    const QString amorce = amorceDuTexte(texte, 48);
    if (!amorce.isEmpty())
        base += u'-' + amorce;
    if (!existants.contains(base + QStringLiteral(".md")))
        return base + QStringLiteral(".md");
    for (int n = 2;; ++n) {
        const QString nom = base + u'-' + QString::number(n) + QStringLiteral(".md");
        if (!existants.contains(nom))
            return nom;
    }
}

QSet<QString> nomsExistants(const QString &racine)
{
    const QStringList noms = notesMd(racine);
    return {noms.cbegin(), noms.cend()};
}

std::optional<QString> ecrire(const QString &texte, const QString &portee, const QString &scene,
                              const QString &sceneLibelle, const QString &racine, const QDateTime &date)
{
    const QString ou = dossier(racine);
    if (!QDir().mkpath(ou))
        return std::nullopt;
    QStringList lignes{QStringLiteral("---"), QStringLiteral("portee: ") + FichierTexte::uneLigne(portee)};
    if (!scene.isEmpty())
        lignes.append(QStringLiteral("scene: ") + FichierTexte::uneLigne(scene));
    if (!sceneLibelle.isEmpty())
        lignes.append(QStringLiteral("scene_libelle: ") + FichierTexte::uneLigne(sceneLibelle));
    lignes.append(QStringLiteral("ecrit: ") + date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                  u'Z');
    lignes.append(QStringLiteral("---"));
    lignes.append(texte.trimmed());
    const QString contenu = lignes.join(u'\n') + u'\n';

    // Another writer may take the same name meanwhile: the file is created, never replaced,
    // and a taken name moves on to the next one.
    QSet<QString> pris = nomsExistants(racine);
    for (int essai = 0; essai < 1000; ++essai) {
        const QString nom = nomFichier(texte, date, pris);
        bool dejaLa = false;
        if (FichierTexte::creerAtomique(QDir(ou).filePath(nom), contenu, &dejaLa)) {
            assurerGitignore(racine);
            return nom;
        }
        if (!dejaLa)
            return std::nullopt;
        pris.insert(nom);
    }
    return std::nullopt;
}

std::optional<MemoireEntry> entree(const QString &contenu, const QString &nomFichier)
{
    const MarkdownKnowledge::Decoupe d = MarkdownKnowledge::parse(contenu);
    const QString corps = d.body.trimmed();
    if (corps.isEmpty())
        return std::nullopt;
    MemoireEntry e;
    e.source = QStringLiteral("note");
    e.sourceId = nomFichier;
    e.artefact = corps;
    e.brut = corps;
    e.metadata.insert(QStringLiteral("portee"),
                      d.frontMatter.value(QStringLiteral("portee"), QStringLiteral("global")));
    for (const char *cle : {"scene", "scene_libelle", "ecrit"}) {
        const QString valeur = d.frontMatter.value(QString::fromLatin1(cle));
        if (!valeur.isEmpty())
            e.metadata.insert(QString::fromLatin1(cle), valeur);
    }
    e.metadata.insert(QStringLiteral("fiche"), nomFichier);
    return e;
}

QList<MemoireEntry> toutes(const QString &racine)
{
    QStringList noms = notesMd(racine);
    std::sort(noms.begin(), noms.end());
    QList<MemoireEntry> entrees;
    const QDir d(dossier(racine));
    for (const QString &nom : noms) {
        const auto texte = FichierTexte::lireUtf8(d.filePath(nom));
        if (!texte)
            continue;
        if (auto e = entree(*texte, nom))
            entrees.append(std::move(*e));
    }
    return entrees;
}

std::optional<QString> gitignoreComplete(const QString &existant)
{
    const QString cible = QStringLiteral(".harlune");
    for (const QString &ligne : existant.split(u'\n')) {
        QString propre = Pliage::rognerEspacesTabs(ligne);
        while (propre.startsWith(u'/'))
            propre.remove(0, 1);
        while (propre.endsWith(u'/'))
            propre.chop(1);
        if (propre == cible)
            return std::nullopt;
    }
    const QString bloc = QString::fromUtf8(commentaire) + u'\n' + QString::fromLatin1(ligneGitignore) + u'\n';
    if (existant.isEmpty())
        return bloc;
    return existant + (existant.endsWith(u'\n') ? QString() : QStringLiteral("\n")) + u'\n' + bloc;
}

void assurerGitignore(const QString &racine)
{
    const QDir d(racine);
    if (!QFileInfo::exists(d.filePath(QStringLiteral(".git"))) &&
        !QFileInfo(d.filePath(QStringLiteral(".git"))).isSymLink())
        return;
    const QString chemin = d.filePath(QStringLiteral(".gitignore"));
    QString existant;
    if (QFileInfo::exists(chemin)) {
        const auto texte = FichierTexte::lireUtf8(chemin);
        // A file that is not UTF-8 text is someone's: left as it is.
        if (!texte)
            return;
        existant = *texte;
    }
    if (const auto nouveau = gitignoreComplete(existant))
        FichierTexte::ecrireAtomique(chemin, *nouveau);
}

} // namespace MemoireFiches

int Memoire::resyncFiches(const QString &racine, const std::atomic_bool *arret)
{
    int ecrits = 0;
    for (const MemoireEntry &e : MemoireFiches::toutes(racine)) {
        if (arret && arret->load())
            break;
        const auto r = upsert(e);
        if (r && *r)
            ++ecrits;
    }
    return ecrits;
}
