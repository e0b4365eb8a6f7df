#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <sys/types.h>

namespace wxtest {

// A throwaway local account, for what another user of the machine can do to the user's
// files: made with useradd when the tests run as root, removed when the object goes. A
// process of the tests never becomes it: each gesture runs in a child process that does.
class AutreCompte {
public:
    // Nothing, with the reason in `pourquoi`, where no account can be made (not root, no
    // useradd): the caller skips.
    static std::optional<AutreCompte> creer(QString *pourquoi);

    AutreCompte(AutreCompte &&autre) noexcept;
    AutreCompte(const AutreCompte &) = delete;
    AutreCompte &operator=(const AutreCompte &) = delete;
    AutreCompte &operator=(AutreCompte &&) = delete;
    ~AutreCompte();

    uid_t uid() const { return m_uid; }
    gid_t gid() const { return m_gid; }
    const QString &nom() const { return m_nom; }

    // Runs `geste` in a child process under this account (its uid and group, no other group):
    // true when it returned true. Only system calls belong in it: the child is a copy of a
    // process with threads.
    bool faire(const std::function<bool()> &geste) const;
    // A link at `nom` to `cible`, put by this account in one step: made aside, then renamed
    // over whatever `nom` held, as a file is swapped for a link.
    bool lier(const QString &cible, const QString &nom) const;

private:
    AutreCompte(QString nom, uid_t uid, gid_t gid) : m_nom(std::move(nom)), m_uid(uid), m_gid(gid) {}
    QString m_nom;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

// While it lives, `geste` is played between a shared-folder write's new copy and its rename,
// at every such write: where another account's swap comes at the worst moment.
class AvantRenommage {
public:
    explicit AvantRenommage(std::function<void()> geste);
    AvantRenommage(const AvantRenommage &) = delete;
    AvantRenommage &operator=(const AvantRenommage &) = delete;
    ~AvantRenommage();
};

// A folder open to every account (0777, not sticky), as a team's shared folder, inside a
// temporary folder any account may go through.
class DossierOuvert {
public:
    DossierOuvert();
    bool valide() const { return m_valide; }
    const QString &chemin() const { return m_chemin; }
    // Beside the open folder, where only the user writes.
    QString lieu() const { return m_lieu.path(); }

private:
    QTemporaryDir m_lieu;
    QString m_chemin;
    bool m_valide = false;
};

} // namespace wxtest
