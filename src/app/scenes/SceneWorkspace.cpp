#include "scenes/SceneWorkspace.h"

#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

namespace {

// Two names match when they fold to the same key: case and diacritics folded, blanks and
// line breaks trimmed at both ends.
QString cleNom(const QString &texte)
{
    return Pliage::plier(texte).trimmed();
}

} // namespace

const SceneWorkspace &SceneWorkspace::principale()
{
    static const SceneWorkspace scene{
        .id = QStringLiteral("principale"),
        .nom = L(QStringLiteral("Scène principale")),
    };
    return scene;
}

QString SceneWorkspace::libelle(const QString &nom, const std::optional<QString> &hote)
{
    if (!hote || hote->isEmpty())
        return nom;
    if (cleNom(*hote) == cleNom(nom))
        return *hote;
    return *hote + QStringLiteral(" · ") + nom;
}
