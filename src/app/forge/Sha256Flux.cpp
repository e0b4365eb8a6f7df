#include "forge/Sha256Flux.h"

#include <openssl/evp.h>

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
