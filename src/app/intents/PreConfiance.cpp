#include "intents/PreConfiance.h"

#include "brains/CLIRunner.h"
#include "kit/fichiers/FichierAtomique.h"
#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/PreConfianceDistante.h"
#include "shell/Traduction.h"

#include <toml++/toml.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringDecoder>

#include <sstream>

namespace PreConfiance {

namespace {

// The file a path names, through its symbolic links, so that a linked file is replaced and
// the link kept.
QString fichierReel(const QString &chemin)
{
    QString courant = chemin;
    for (int i = 0; i < 16; ++i) {
        const QFileInfo info(courant);
        if (!info.isSymLink())
            return courant;
        courant = info.symLinkTarget();
    }
    return courant;
}

std::optional<QByteArray> lire(const QString &chemin, bool &lisible)
{
    lisible = true;
    QFile f(chemin);
    if (!QFileInfo::exists(chemin))
        return std::nullopt;
    if (!f.open(QIODevice::ReadOnly)) {
        lisible = false;
        return std::nullopt;
    }
    return f.readAll();
}

// Replaces the file at once; an existing file keeps its mode, a new one is the owner's only.
bool ecrire(const QString &chemin, const QByteArray &octets)
{
    const bool existait = QFileInfo::exists(chemin);
    const QFile::Permissions mode =
        existait ? QFileInfo(chemin).permissions() : (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSaveFile f(chemin);
    if (!FichierAtomique::ouvrir(f, QIODevice::WriteOnly))
        return false;
    f.setPermissions(mode);
    if (f.write(octets) != octets.size())
        return false;
    return f.commit();
}

// The tool rewrites its own file while it runs: the edit is made on what is there just
// before replacing it, and made again when the file moved in between.
template <class Edition> bool remplacer(const QString &chemin, Edition edition)
{
    for (int essai = 0; essai < 4; ++essai) {
        bool lisible = true;
        const std::optional<QByteArray> avant = lire(chemin, lisible);
        if (!lisible)
            return false;
        const std::optional<QByteArray> apres = edition(avant);
        if (!apres)
            return false;
        bool relisible = true;
        if (lire(chemin, relisible) != avant || !relisible)
            continue;
        return ecrire(chemin, *apres);
    }
    return false;
}

} // namespace

std::optional<QByteArray> jsonAvecConfiance(const std::optional<QByteArray> &contenu, const QString &chemin)
{
    QJsonObject racine;
    if (contenu && !contenu->isEmpty()) {
        QJsonParseError erreur;
        const QJsonDocument doc = QJsonDocument::fromJson(*contenu, &erreur);
        if (erreur.error != QJsonParseError::NoError || !doc.isObject())
            return std::nullopt;
        racine = doc.object();
    }
    QJsonObject projets = racine.value(QStringLiteral("projects")).toObject();
    QJsonObject entree = projets.value(chemin).toObject();
    const QJsonValue drapeau = entree.value(QStringLiteral("hasTrustDialogAccepted"));
    if (drapeau.isBool() && drapeau.toBool())
        return std::nullopt;
    entree.insert(QStringLiteral("hasTrustDialogAccepted"), true);
    projets.insert(chemin, entree);
    racine.insert(QStringLiteral("projects"), projets);
    return QJsonDocument(racine).toJson(QJsonDocument::Indented);
}

namespace {

const std::string cleProjets = "projects";

// What the library writes, with its basic strings: a folder's name is escaped as TOML asks,
// so that no name, however hostile, can close the key and open a table of its own.
std::string ecrit(const toml::table &table)
{
    std::ostringstream flux;
    flux << toml::toml_formatter(table, toml::format_flags::allow_unicode_strings);
    return flux.str();
}

toml::table confiance()
{
    return toml::table{{"trust_level", "trusted"}};
}

// The byte offset of a place the library gives (line and column from 1, columns counted in
// code points), or none past the text.
std::optional<std::size_t> decalage(const std::string &texte, const toml::source_position &place)
{
    std::size_t i = 0;
    for (toml::source_index ligne = 1; ligne < place.line; ++ligne) {
        i = texte.find('\n', i);
        if (i == std::string::npos)
            return std::nullopt;
        ++i;
    }
    for (toml::source_index colonne = 1; colonne < place.column; ++colonne) {
        if (i >= texte.size())
            return std::nullopt;
        ++i;
        while (i < texte.size() && (static_cast<unsigned char>(texte[i]) & 0xC0) == 0x80)
            ++i;
    }
    return i;
}

// The trust table after the whole text, as codex itself writes it.
std::string apresLeTexte(const std::string &texte, const std::string &cle)
{
    std::string resultat = texte;
    if (!resultat.empty() && resultat.back() != '\n')
        resultat += '\n';
    return resultat + '\n' + ecrit(toml::table{{cleProjets, toml::table{{cle, confiance()}}}}) + '\n';
}

// `projects = { … }` cannot be followed by a table of it: the entry goes inside the braces.
std::optional<std::string> dansLesAccolades(const std::string &texte, const toml::table &projets,
                                            const std::string &cle)
{
    const std::optional<std::size_t> fin = decalage(texte, projets.source().end);
    if (!fin || *fin == 0 || texte[*fin - 1] != '}')
        return std::nullopt;
    toml::table entree{{cle, confiance()}};
    entree[cle].as_table()->is_inline(true);
    std::string membre = ecrit(entree);
    while (!membre.empty() && membre.back() == '\n')
        membre.pop_back();
    // After the last member, before the spaces that keep it from the closing brace.
    const std::size_t accolade = *fin - 1;
    std::size_t ici = accolade;
    while (ici > 0 && (texte[ici - 1] == ' ' || texte[ici - 1] == '\t'))
        --ici;
    return texte.substr(0, ici) + (projets.empty() ? " " : ", ") + membre + (ici == accolade ? " " : "") +
           texte.substr(ici);
}

// The edit on the text's own bytes, so that nothing of it (a byte order mark) is lost on the way.
std::expected<std::optional<std::string>, Illisible> edition(const std::string &texte, const QString &chemin)
{
    toml::table avant;
    try {
        avant = toml::parse(texte);
    } catch (const toml::parse_error &erreur) {
        return std::unexpected(Illisible{int(erreur.source().begin.line), int(erreur.source().begin.column)});
    }
    const std::string cle = chemin.toStdString();
    const toml::node *noeud = avant.get(cleProjets);
    // `projects` of another kind is codex's to complain about; an entry for the folder,
    // whatever it holds, is the user's or codex's own answer.
    if (noeud && !noeud->is_table())
        return std::nullopt;
    const toml::table *projets = noeud ? noeud->as_table() : nullptr;
    if (projets && projets->contains(cle))
        return std::nullopt;

    toml::table attendu = avant;
    if (!projets)
        attendu.insert(cleProjets, toml::table{});
    attendu.get_as<toml::table>(cleProjets)->insert(cle, confiance());

    std::vector<std::string> essais{apresLeTexte(texte, cle)};
    if (projets && projets->is_inline())
        if (auto dedans = dansLesAccolades(texte, *projets, cle))
            essais.push_back(std::move(*dedans));
    for (const std::string &essai : essais) {
        try {
            if (toml::parse(essai) == attendu)
                return essai;
        } catch (const toml::parse_error &) {
        }
    }
    // Neither edit reads back as the same document plus the table: the file stays as the user
    // wrote it, and codex asks its own question.
    return std::nullopt;
}

} // namespace

EditionTOML tomlAvecConfiance(const QString &texte, const QString &chemin)
{
    const auto resultat = edition(texte.toStdString(), chemin);
    if (!resultat)
        return std::unexpected(resultat.error());
    if (!*resultat)
        return std::nullopt;
    return QString::fromStdString(**resultat);
}

std::expected<std::optional<QByteArray>, Illisible> octetsAvecConfiance(const QByteArray &octets,
                                                                        const QString &chemin)
{
    auto decodeur = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texte = decodeur.decode(octets);
    if (decodeur.hasError())
        return std::unexpected(Illisible{});
    const auto resultat = edition(octets.toStdString(), chemin);
    if (!resultat)
        return std::unexpected(resultat.error());
    if (!*resultat)
        return std::nullopt;
    return QByteArray::fromStdString(**resultat);
}

QString phraseIllisible(const Illisible &pourquoi, const std::optional<QString> &hote)
{
    const QString fichier = hote ? Lf(QStringLiteral("~/.codex/config.toml sur %@"), *hote)
                                 : QStringLiteral("~/.codex/config.toml");
    if (!pourquoi.ligne)
        return Lf(
            QStringLiteral("%@ n'est pas du texte UTF-8 : le fichier est laissé tel quel, et ce dossier "
                           "n'y est pas déclaré de confiance pour codex."),
            fichier);
    return Lf(QStringLiteral("%@ n'est pas du TOML valide (ligne %@, colonne %@) : le fichier est laissé tel "
                             "quel, et ce dossier n'y est pas déclaré de confiance pour codex."),
              fichier, QString::number(*pourquoi.ligne), QString::number(pourquoi.colonne.value_or(1)));
}

Accord accorder(const AgentCLI &cli, const QString &dossier, const QString &home)
{
    const QString chemin = QDir::cleanPath(QDir(dossier).absolutePath());
    if (cli.id == u"claude") {
        const QString fichier = fichierReel(home + QStringLiteral("/.claude.json"));
        return {remplacer(
                    fichier,
                    [&](const std::optional<QByteArray> &avant) { return jsonAvecConfiance(avant, chemin); }),
                std::nullopt};
    }
    if (cli.id == u"codex") {
        if (!QFileInfo(home + QStringLiteral("/.codex")).isDir())
            return {};
        const QString fichier = fichierReel(home + QStringLiteral("/.codex/config.toml"));
        std::optional<Illisible> illisible;
        const bool ecrit =
            remplacer(fichier, [&](const std::optional<QByteArray> &avant) -> std::optional<QByteArray> {
                const auto nouveau = octetsAvecConfiance(avant.value_or(QByteArray()), chemin);
                illisible = nouveau ? std::nullopt : std::optional(nouveau.error());
                return nouveau ? *nouveau : std::nullopt;
            });
        if (illisible)
            return {false, phraseIllisible(*illisible)};
        return {ecrit, std::nullopt};
    }
    return {};
}

QString dossierSurLHote(const std::optional<QString> &dossier, const QString &maison)
{
    QString texte = dossier ? dossier->trimmed() : QString();
    while (texte.size() > 1 && texte.endsWith(u'/'))
        texte.chop(1);
    if (texte.isEmpty() || texte == u"." || texte == u"~" || texte == u"$HOME")
        return maison;
    if (texte.startsWith(u"~/"))
        return maison + texte.mid(1);
    return texte;
}

QCoro::Task<std::optional<QString>> accorderCodexDistant(HoteSSH hote, std::optional<QString> dossier,
                                                         QMap<QString, QString> env, int timeout)
{
    namespace Codex = PreConfianceDistante::Codex;
    const auto lecture = Codex::argumentsLecture(hote, timeout);
    if (!lecture)
        co_return std::nullopt;
    // codex rewrites its file while it runs: one that moved between reading and writing is
    // read and edited again.
    for (int essai = 0; essai < 4; ++essai) {
        const auto lu = co_await CLIRunner::run(
            CommandeSSH::binaire, *lecture, env, timeout + 2, std::nullopt, std::nullopt, {},
            CLIRunner::Bornes{.sortieMax = Codex::plafond + 65536, .groupes = {}});
        if (!lu || lu->timedOut || lu->parSignal || lu->exitCode != 0)
            co_return std::nullopt;
        const std::optional<Codex::Lu> fichier = Codex::lu(lu->stdoutData);
        if (!fichier)
            co_return std::nullopt;
        const QString chemin = dossierSurLHote(dossier, fichier->maison);
        const auto nouveau = octetsAvecConfiance(fichier->contenu.value_or(QByteArray()), chemin);
        if (!nouveau)
            co_return phraseIllisible(nouveau.error(), hote.nom);
        if (!*nouveau)
            co_return std::nullopt;
        const auto ecriture = Codex::argumentsEcriture(hote, Codex::empreinte(fichier->contenu),
                                                       Codex::empreinte(**nouveau), timeout);
        if (!ecriture)
            co_return std::nullopt;
        const auto ecrit = co_await CLIRunner::run(CommandeSSH::binaire, *ecriture, env, timeout + 2,
                                                   std::nullopt, **nouveau);
        if (!ecrit || ecrit->timedOut || ecrit->parSignal || ecrit->exitCode != Codex::bouge)
            co_return std::nullopt;
    }
    co_return std::nullopt;
}

} // namespace PreConfiance
