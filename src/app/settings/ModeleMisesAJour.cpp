#include "settings/ModeleMisesAJour.h"

#include "settings/VersionBuild.h"
#include "shell/Traduction.h"

namespace MisesAJour {

QString texteVersion(const std::optional<QString> &version, const std::optional<QString> &build)
{
    const auto present = [](const std::optional<QString> &t) { return t && !t->trimmed().isEmpty(); };
    if (!present(version))
        return L(QStringLiteral("Hors paquet — lancé depuis ses sources"));
    if (!present(build))
        return *version;
    return *version + QStringLiteral(" (") + *build + u')';
}

QString texteVersion()
{
    return texteVersion(QString::fromLatin1(VersionBuild::projet()), QString::fromLatin1(VersionBuild::commit()));
}

} // namespace MisesAJour
