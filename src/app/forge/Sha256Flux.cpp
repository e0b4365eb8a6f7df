#include "forge/Sha256Flux.h"

#include <openssl/evp.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

void Sha256Flux::Liberer::operator()(evp_md_ctx_st *ctx) const
{
    EVP_MD_CTX_free(ctx);
}

Sha256Flux::Sha256Flux() : m_ctx(EVP_MD_CTX_new())
{
    if (m_ctx && EVP_DigestInit_ex(m_ctx.get(), EVP_sha256(), nullptr) != 1)
        m_ctx.reset();
}

Sha256Flux::~Sha256Flux() = default;

void Sha256Flux::ajouter(const char *octets, qsizetype taille)
{
    if (m_ctx && taille > 0 && EVP_DigestUpdate(m_ctx.get(), octets, size_t(taille)) != 1)
        m_ctx.reset();
}

QByteArray Sha256Flux::resultat() const
{
    // Finalising a copy keeps this one open.
    std::unique_ptr<evp_md_ctx_st, Liberer> copie(EVP_MD_CTX_new());
    QByteArray empreinte(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int taille = 0;
    if (!m_ctx || !copie || EVP_MD_CTX_copy_ex(copie.get(), m_ctx.get()) != 1 ||
        EVP_DigestFinal_ex(copie.get(), reinterpret_cast<unsigned char *>(empreinte.data()), &taille) != 1)
        return {};
    empreinte.truncate(int(taille));
    return empreinte;
}

struct Sha256EnFond::Fil {
    explicit Fil(qsizetype n) : enAttente(std::max<qsizetype>(1, n)), fil([this] { travailler(); }) {}

    void travailler()
    {
        for (;;) {
            QByteArray morceau;
            {
                std::unique_lock garde(verrou);
                change.wait(garde, [this] { return !file.empty() || fini; });
                if (file.empty())
                    return;
                morceau = std::move(file.front());
                file.pop_front();
            }
            change.notify_all();
            flux.ajouter(morceau);
        }
    }

    Sha256Flux flux;
    const qsizetype enAttente;
    std::mutex verrou;
    std::condition_variable change;
    std::deque<QByteArray> file;
    bool fini = false;
    std::thread fil; // last: it starts once everything above exists
};

Sha256EnFond::Sha256EnFond(qsizetype enAttente) : fil_(std::make_unique<Fil>(enAttente)) {}

Sha256EnFond::~Sha256EnFond()
{
    resultat();
}

void Sha256EnFond::ajouter(const QByteArray &morceau)
{
    if (morceau.isEmpty())
        return;
    std::unique_lock garde(fil_->verrou);
    fil_->change.wait(garde, [this] { return qsizetype(fil_->file.size()) < fil_->enAttente; });
    fil_->file.push_back(morceau);
    fil_->change.notify_all();
}

QByteArray Sha256EnFond::resultat()
{
    {
        const std::lock_guard garde(fil_->verrou);
        fil_->fini = true;
    }
    fil_->change.notify_all();
    if (fil_->fil.joinable())
        fil_->fil.join();
    return fil_->flux.resultat();
}
