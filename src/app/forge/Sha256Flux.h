#pragma once

#include <QByteArray>

#include <memory>

struct evp_md_ctx_st;

// A SHA-256 fed piece by piece, through OpenSSL: Qt 6.4's own digest has no hardware path and
// took ten times as long over a large deliverable.
class Sha256Flux {
public:
    Sha256Flux();
    ~Sha256Flux();
    Sha256Flux(const Sha256Flux &) = delete;
    Sha256Flux &operator=(const Sha256Flux &) = delete;

    void ajouter(const char *octets, qsizetype taille);
    void ajouter(const QByteArray &octets) { ajouter(octets.constData(), octets.size()); }
    // The 32 bytes of the digest of everything added so far (adding may go on after); empty
    // when OpenSSL failed, which only an exhausted memory makes it do.
    QByteArray resultat() const;

private:
    struct Liberer {
        void operator()(evp_md_ctx_st *ctx) const;
    };
    std::unique_ptr<evp_md_ctx_st, Liberer> m_ctx;
};

// A SHA-256 worked out on a thread of its own from the pieces handed to it, so that the digest
// of a large file overlaps its reading and checking. At most `enAttente` pieces wait for the
// digest: past that, `ajouter` holds its caller back, which bounds the memory.
class Sha256EnFond {
public:
    explicit Sha256EnFond(qsizetype enAttente = 2);
    ~Sha256EnFond();
    Sha256EnFond(const Sha256EnFond &) = delete;
    Sha256EnFond &operator=(const Sha256EnFond &) = delete;

    // The bytes are shared, not copied: the caller may reuse its array, which then detaches.
    void ajouter(const QByteArray &morceau);
    // Waits for every piece given, then the 32 bytes of the digest (empty as for Sha256Flux).
    // Nothing may be added after.
    QByteArray resultat();

private:
    struct Fil;
    std::unique_ptr<Fil> fil_;
};
