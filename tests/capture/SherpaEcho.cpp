// A stand-in for the on-device speech library's C interface, for the tests of the cockpit's
// side of it: a "transcription" is the Whisper language the recogniser decodes in at that
// moment.

#include "platform/audio/SherpaOnnxC.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace SherpaOnnxC;

struct Reconnaisseur {
    std::string langue;
};
struct Flux {
    const Reconnaisseur *r;
    std::string texte;
};
// Its text first, as the library's result starts.
struct ResultatEcho {
    const char *text;
    std::string garde;
};

} // namespace

extern "C" {

__attribute__((visibility("default"))) const void *
SherpaOnnxCreateOfflineRecognizer(const ConfigReconnaisseur *c)
{
    return new Reconnaisseur{c->model_config.whisper.language ? c->model_config.whisper.language : ""};
}
__attribute__((visibility("default"))) void SherpaOnnxDestroyOfflineRecognizer(const void *r)
{
    delete static_cast<const Reconnaisseur *>(r);
}
__attribute__((visibility("default"))) void SherpaOnnxOfflineRecognizerSetConfig(const void *r,
                                                                                 const ConfigReconnaisseur *c)
{
    const_cast<Reconnaisseur *>(static_cast<const Reconnaisseur *>(r))->langue =
        c->model_config.whisper.language ? c->model_config.whisper.language : "";
}
__attribute__((visibility("default"))) const void *SherpaOnnxCreateOfflineStream(const void *r)
{
    return new Flux{static_cast<const Reconnaisseur *>(r), {}};
}
__attribute__((visibility("default"))) const void *SherpaOnnxCreateOfflineStreamWithHotwords(const void *r,
                                                                                             const char *)
{
    return SherpaOnnxCreateOfflineStream(r);
}
__attribute__((visibility("default"))) void SherpaOnnxDestroyOfflineStream(const void *f)
{
    delete static_cast<const Flux *>(f);
}
__attribute__((visibility("default"))) void SherpaOnnxAcceptWaveformOffline(const void *, int32_t,
                                                                            const float *, int32_t)
{
}
__attribute__((visibility("default"))) void SherpaOnnxDecodeOfflineStream(const void *, const void *f)
{
    auto *flux = const_cast<Flux *>(static_cast<const Flux *>(f));
    flux->texte = flux->r->langue;
}
__attribute__((visibility("default"))) const ResultatEcho *SherpaOnnxGetOfflineStreamResult(const void *f)
{
    auto *r = new ResultatEcho{nullptr, static_cast<const Flux *>(f)->texte};
    r->text = r->garde.c_str();
    return r;
}
__attribute__((visibility("default"))) void SherpaOnnxDestroyOfflineRecognizerResult(const ResultatEcho *r)
{
    delete r;
}
}
